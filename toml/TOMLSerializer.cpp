/*
 * Writes a value tree back as TOML text into the Builder string. A root table is written as a
 * block: its plain pairs come first as key = value lines, then each sub-table as a [path] section
 * and each non-empty array of tables as repeated [[path]] sections. The block recurses, and
 * KeyPath holds the keys from the root so that headers carry full dotted paths. Values anywhere
 * else, including tables inside arrays, are written inline, and a non-table root becomes one
 * inline value. Every line ends with CR LF.
 */
#include "toml/TOMLSerializer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Files.h"

namespace tomllib {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Keys made only of ASCII letters, digits, '_' and '-' are written bare. An empty key or any other
// byte forces a quoted key.
bool IsBareKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// An empty array is not treated as an array of tables, so it stays an inline "[]" pair; a single
// non-table item makes the whole array inline.
bool IsArrayOfTables(const TTOMLValue& value) {
  if (value.Kind != vkArray) return false;
  const TTOMLArray& array = value.AsArray();
  if (array.Items.empty()) return false;
  for (const TTOMLValuePtr& item : array.Items) {
    if (item->Kind != vkTable) return false;
  }
  return true;
}

// Year, month and day of a day number counted from 0000-03-01 (inverse of the parser's count).
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // era is floor(days / 146097); subtracting 146096 makes the division round down for negative
  // days.
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  // Year within the era: the subtracted and added terms take out the leap days that the 4-, 100-
  // and 400-year rules add.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Month index from March (0) to February (11), the inverse of the (153*m+2)/5 month starts.
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February belong to the following civil year.
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// Day number of 1899-12-30 in the count above.
constexpr int64_t kEpochDays = 693899;

}  // namespace

// Both buffers are cleared first, so the serializer can be used again after Builder has been moved
// out.
std::string TTOMLSerializer::Serialize(const TTOMLValue& value) {
  Builder.clear();
  KeyPath.clear();
  if (value.Kind == vkTable) {
    WriteTableBlock(value.AsTable());
  } else {
    WriteValue(value);
  }
  return std::move(Builder);
}

void TTOMLSerializer::WriteString(std::string_view text, bool isKey) {
  static const char kHex[] = "0123456789ABCDEF";
  Builder += '"';
  for (char c : text) {
    switch (c) {
      case '\b':
        Builder += "\\b";
        break;
      case '\t':
        Builder += "\\t";
        break;
      case '\n':
        Builder += "\\n";
        break;
      case '\r':
        Builder += "\\r";
        break;
      case '"':
        Builder += "\\\"";
        break;
      case '\\':
        Builder += "\\\\";
        break;
      default: {
        auto b = static_cast<unsigned char>(c);
        if (c == '\f' && isKey) {
          Builder += "\\f";
        } else if (b < 32 || b == 127) {
          Builder += "\\u00";
          Builder += kHex[b >> 4];
          Builder += kHex[b & 15];
        } else {
          Builder += c;
        }
      }
    }
  }
  Builder += '"';
}

void TTOMLSerializer::WriteKey(std::string_view key) {
  if (IsBareKey(key)) {
    Builder += key;
  } else {
    WriteString(key, true);
  }
}

void TTOMLSerializer::WriteFloat(double value) {
  if (std::isnan(value)) {
    Builder += "nan";
  } else if (std::isinf(value)) {
    Builder += value < 0 ? "-inf" : "inf";
  } else {
    // The shortest text that reads back as the same double, always with "." and never the locale's
    // separator; a whole number gets ".0" so that it stays a float.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    Builder += text;
    // to_chars writes 3.0 as "3", which becomes "3.0"; "1e+100" already has an exponent and gets
    // nothing added.
    if (text.find_first_of(".eE") == std::string_view::npos) Builder += ".0";
  }
}

void TTOMLSerializer::WriteDateTime(const TTOMLDateTime& value) {
  // Text kept from parsing is written back, with a ' ' or 't' at byte 10 turned into 'T' and a
  // final 'z' into 'Z'.
  if (!value.Text.empty()) {
    std::string text = value.Text;
    if (text.size() > 10 && (text[10] == ' ' || text[10] == 't')) text[10] = 'T';
    if (text.back() == 'z') text.back() = 'Z';
    Builder += text;
    return;
  }
  // Negative values count the time forward within the day, as the parser builds them.
  double whole = std::trunc(value.Value);
  // Milliseconds come from the rounded absolute fraction, so -1.25 gives days -1 and 21,600,000
  // ms, which is 06:00.
  auto milliseconds = static_cast<int64_t>(std::nearbyint(std::fabs(value.Value - whole) * 86400000.0));
  auto days = static_cast<int64_t>(whole);
  // Rounding can reach a full day; the extra day carries into the day count, away from zero.
  if (milliseconds >= 86400000) {
    milliseconds -= 86400000;
    days += value.Value < 0 ? -1 : 1;
  }
  int year = 0, month = 0, day = 0;
  // kEpochDays turns a count from 1899-12-30 into one from 0000-03-01, so value 2 gives
  // 1900-01-01.
  CivilFromDays(days + kEpochDays, year, month, day);
  auto hour = static_cast<int>(milliseconds / 3600000), minute = static_cast<int>(milliseconds / 60000 % 60),
       second = static_cast<int>(milliseconds / 1000 % 60), millisecond = static_cast<int>(milliseconds % 1000);
  char buffer[64];
  int length = 0;
  // No offset is stored in the value, so a computed offset date-time is written with Z. Times
  // always get three millisecond digits.
  switch (value.DateTimeKind) {
    case dkOffsetDateTime:
      length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day, hour,
                             minute, second, millisecond);
      break;
    case dkLocalDateTime:
      length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour,
                             minute, second, millisecond);
      break;
    case dkLocalDate:
      length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
      break;
    case dkLocalTime:
      length = std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
      break;
  }
  // snprintf returns a negative value on error, and nothing is appended then.
  if (length > 0) Builder.append(buffer, static_cast<size_t>(length));
}

void TTOMLSerializer::WriteValue(const TTOMLValue& value) {
  switch (value.Kind) {
    case vkString:
      WriteString(value.AsString(), false);
      break;
    case vkInteger:
      Builder += std::to_string(value.AsInteger());
      break;
    case vkFloat:
      WriteFloat(value.AsFloat());
      break;
    case vkBoolean:
      Builder += value.AsBoolean() ? "true" : "false";
      break;
    case vkDateTime:
      // The cast relies on every vkDateTime value being a TTOMLDateTime object.
      WriteDateTime(static_cast<const TTOMLDateTime&>(value));
      break;
    case vkArray:
      WriteArray(value.AsArray());
      break;
    case vkTable:
      WriteInlineTable(value.AsTable());
      break;
  }
}

// In value position every nested table is inline, so arrays that mix tables with other values and
// arrays of tables inside arrays stay valid TOML.
void TTOMLSerializer::WriteArray(const TTOMLArray& array) {
  Builder += '[';
  for (size_t i = 0; i < array.Items.size(); ++i) {
    if (i > 0) Builder += ", ";
    WriteValue(*array.Items[i]);
  }
  Builder += ']';
}

void TTOMLSerializer::WriteInlineTable(const TTOMLTable& table) {
  Builder += '{';
  bool first = true;
  for (const auto& [key, value] : table.Items()) {
    if (!first) Builder += ", ";
    first = false;
    WriteKey(key);
    Builder += " = ";
    WriteValue(*value);
  }
  Builder += '}';
}

// Writes the keys in KeyPath and then key, joined by '.', each quoted as needed: path {a, "b c"}
// with key d gives a."b c".d.
void TTOMLSerializer::WritePath(std::string_view key) {
  for (std::string_view part : KeyPath) {
    WriteKey(part);
    Builder += '.';
  }
  WriteKey(key);
}

// Plain pairs have to come before any header, because a pair written after [x] would belong to x.
// The first loop therefore writes the pairs, and the second loop writes the sections.
void TTOMLSerializer::WriteTableBlock(const TTOMLTable& table) {
  for (const auto& [key, value] : table.Items()) {
    if (value->Kind == vkTable || IsArrayOfTables(*value)) continue;
    WriteKey(key);
    Builder += " = ";
    WriteValue(*value);
    Builder += kLineBreak;
  }
  for (const auto& [key, value] : table.Items()) {
    if (IsArrayOfTables(*value)) {
      const TTOMLArray& array = value->AsArray();
      for (size_t i = 0; i < array.Items.size(); ++i) {
        // Elements after the first are preceded by a blank line, and a [table] section always
        // starts with one.
        if (i > 0) Builder += kLineBreak;
        Builder += "[[";
        WritePath(key);
        Builder += "]]";
        Builder += kLineBreak;
        // KeyPath grows while the child block is written and shrinks afterwards, so headers inside
        // the child get the full path.
        KeyPath.push_back(key);
        WriteTableBlock(array.Items[i]->AsTable());
        KeyPath.pop_back();
      }
    } else if (value->Kind == vkTable) {
      Builder += kLineBreak;
      Builder += '[';
      WritePath(key);
      Builder += ']';
      Builder += kLineBreak;
      KeyPath.push_back(key);
      WriteTableBlock(value->AsTable());
      KeyPath.pop_back();
    }
  }
}

std::string SerializeTOML(const TTOMLValue& value) {
  TTOMLSerializer serializer;
  return serializer.Serialize(value);
}

bool SaveToFile(const TTOMLValue& value, std::string_view fileName) {
  std::string text = SerializeTOML(value);
  // A final CR LF is added unless the text is empty or already ends with one. The result is always
  // true.
  if (!text.empty() && !text.ends_with(kLineBreak)) text += kLineBreak;
  platform::WriteFileAtomic(fileName, text);
  return true;
}

}  // namespace tomllib
