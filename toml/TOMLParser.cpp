/*
 * Builds a tree of tables, arrays and scalar values from TOML text by recursive descent over the
 * lexer's tokens, with Current as the single token of look-ahead. Parse works line by line: a
 * header moves currentTable_ and currentDepth_ to the table it names, and each key-value pair is
 * added under currentTable_. Before each token where a key or a value may start, the parser sets
 * the lexer's KeyMode, because the same text is lexed differently in each mode. Numbers and
 * date-times are converted here from the text the lexer kept. Depths are checked against
 * kMaxTOMLNestingDepth as keys, headers and nested values are read.
 */
#include "toml/TOMLParser.h"

#include <charconv>
#include <limits>
#include <new>

#include "platform/core/Files.h"
#include "platform/log/Format.h"

namespace tomllib {

namespace {

// Drops every '_' digit separator, so "1_000" becomes "1000", which std::from_chars can read.
std::string WithoutUnderscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '_') out += c;
  }
  return out;
}

// ASCII-only case folding: A to Z are lowered by adding 32, and every other byte is compared as it
// is.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// True when a decimal literal that did not fit a double is too large rather than too small:
// the decimal exponent of its first significant digit is positive.
bool LiteralOverflows(std::string_view text) {
  size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // magnitude ends as the decimal exponent of the first significant digit plus one. Each integer
  // digit from the first non-zero one adds 1, and each zero after the point before it subtracts 1:
  // "123" gives 3 and "0.001" gives -2.
  int64_t magnitude = 0;
  bool significant = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    significant = significant || text[i] != '0';
    if (significant) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Once a significant digit has been seen, further fraction digits no longer move the
      // exponent.
      if (significant) continue;
      if (text[i] != '0')
        significant = true;
      else
        --magnitude;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int64_t exponent = 0;
    // The exponent is capped at 1,000,000 so a long exponent cannot overflow the int64. With
    // "1e400" magnitude is 401, which means overflow; with "1e-400" it is -399, which means
    // underflow.
    for (; i < text.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000);
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude > 0;
}

// Days from 0000-03-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Years are counted from March so that the leap day falls last; January and February therefore
  // belong to the year before.
  year -= month <= 2;
  // era is floor(year / 400); subtracting 399 makes the division round down for negative years.
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  // Maps March to February onto 0 to 11, and (153*m+2)/5 gives the day of the year on which month
  // m starts: m=1 (April) gives 31.
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the number of days in 400 Gregorian years.
  return era * 146097 + dayOfEra;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12 because kDays is indexed by month - 1. The caller checks the range first,
// and its short-circuit test guarantees that order.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A date-time as a day count from 1899-12-30 with the time of day as its fraction, plus which of
// the four TOML forms was written.
struct TDateTimeResult {
  double value;
  TTOMLDateTimeKind kind;
};

// The value and kind of a date-time literal whose shape the lexer has checked. Every failure is
// an ETOMLException with the inner message; the caller wraps it with the token's position.
TDateTimeResult ConvertDateTime(std::string_view s, int32_t line, int32_t column) {
  auto fail = [](const std::string& message) { throw ETOMLException(message); };
  // at returns '\0' past the end, so the shape checks below never read beyond s.
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  // Reads count decimal digits starting at from. Any non-digit fails with the whole literal and
  // its position.
  auto number = [&](size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (at(i) < '0' || at(i) > '9')
        fail(platform::FormatText("Invalid datetime format: %s at line %d, column %d", s, line, column));
      value = value * 10 + (at(i) - '0');
    }
    return value;
  };
  size_t pos = 0;
  bool hasDate = false, hasTime = false, hasOffset = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  // A date is recognised by dashes at bytes 4 and 7. "YYYY-MM-DD" fills year, month and day and
  // leaves pos at 10.
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    hasDate = true;
    year = number(0, 4);
    month = number(5, 2);
    day = number(8, 2);
    pos = 10;
  }
  // A time follows a date only after ' ', 'T' or 't'. Without a date, the text must start with the
  // time itself.
  if (!hasDate || at(pos) == ' ' || at(pos) == 'T' || at(pos) == 't') {
    if (hasDate) ++pos;
    // HH:MM:SS takes 8 bytes, with colons at pos+2 and pos+5.
    if (s.size() >= pos + 8 && s[pos + 2] == ':' && s[pos + 5] == ':') {
      hasTime = true;
      hour = number(pos, 2);
      minute = number(pos + 3, 2);
      second = number(pos + 6, 2);
      pos += 8;
      if (at(pos) == '.') {
        ++pos;
        int digits = 0;
        // Only the first three fraction digits are kept, by truncation; the loop after it scales
        // shorter fractions. ".5" gives 500 and ".123456" gives 123.
        while (at(pos) >= '0' && at(pos) <= '9') {
          if (digits < 3) millisecond = millisecond * 10 + (s[pos] - '0');
          ++digits;
          ++pos;
        }
        for (; digits < 3; ++digits) millisecond *= 10;
      }
    }
  }
  // An offset is read only after both a date and a time. Its hours and minutes are only checked
  // for shape and range; value does not use them, and kind records that an offset was there.
  if (hasDate && hasTime) {
    char c = at(pos);
    if (c == 'Z' || c == 'z') {
      hasOffset = true;
    } else if (c == '+' || c == '-') {
      if (s.size() < pos + 6 || s[pos + 3] != ':') fail("Invalid datetime offset");
      int offsetHours = number(pos + 1, 2);
      int offsetMinutes = number(pos + 4, 2);
      if (offsetHours > 23 || offsetMinutes > 59) fail("Datetime offset is out of range");
      hasOffset = true;
    }
  }
  if (!hasDate && !hasTime)
    fail(platform::FormatText("Invalid datetime format: %s at line %d, column %d", s, line, column));

  double days = 0;
  if (hasDate) {
    // The year is limited to 1..9999 and the day to the month's length, so day 29 of month 2
    // passes only in leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
      fail(platform::FormatText("%d-%d-%d is not a valid date", year, month, day));
    }
    // The day count is taken from 1899-12-30: that day is 0 and 1900-01-01 is 2.
    days = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
  }
  double fraction = 0;
  if (hasTime) {
    if (hour > 23 || minute > 59 || second > 59) {
      fail(platform::FormatText("%d:%d:%d.%d is not a valid time of day", hour, minute, second, millisecond));
    }
    // The time of day as a share of 86,400,000 ms. 06:00:00 gives 0.25, and 12:00:00.500 gives
    // about 0.5000058.
    fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
  }
  // Before the epoch day the time still counts forward within its day: -1.25 is 1899-12-29 06:00.
  double value = days < 0 ? days - fraction : days + fraction;
  // An offset decides the kind first; otherwise the parts found decide it. A time alone is
  // dkLocalTime with days 0.
  TTOMLDateTimeKind kind = hasOffset            ? dkOffsetDateTime
                           : hasDate && hasTime ? dkLocalDateTime
                           : hasDate            ? dkLocalDate
                                                : dkLocalTime;
  return {value, kind};
}

}  // namespace

// Starts in key mode because the first line may begin with a key. It reads the first token so that
// Current is always the look-ahead.
TTOMLParser::TTOMLParser(std::string_view text) : Lexer(text) {
  Lexer.KeyMode = true;
  Advance();
}

bool TTOMLParser::Match(TTokenType type) {
  if (Current.TokenType != type) return false;
  Advance();
  return true;
}

void TTOMLParser::Expect(TTokenType type) {
  if (Current.TokenType != type) {
    Fail(platform::FormatText("Expected token type %s but got %s at line %d, column %d", TokenTypeName(type),
                              TokenTypeName(Current.TokenType), Current.Line, Current.Column));
  }
  Advance();
}

void TTOMLParser::Fail(const std::string& message) const { throw ETOMLParserException(message); }

// depth counts levels from the root. Exactly kMaxTOMLNestingDepth is still allowed.
void TTOMLParser::CheckDepth(int depth) const {
  if (depth > kMaxTOMLNestingDepth) {
    Fail(platform::FormatText("Nesting deeper than %d levels at line %d, column %d", kMaxTOMLNestingDepth, Current.Line,
                              Current.Column));
  }
}

// Each pass handles the start of one line. The lexer skips blanks and comments, so only a newline,
// a header or a key can appear there.
std::unique_ptr<TTOMLTable> TTOMLParser::Parse() {
  root_ = std::make_unique<TTOMLTable>();
  currentTable_ = root_.get();
  currentDepth_ = 0;
  while (Current.TokenType != ttEOF) {
    switch (Current.TokenType) {
      case ttNewLine:
        // The next line may start with a key, so key mode is restored before the newline is
        // consumed and the following token is lexed.
        Lexer.KeyMode = true;
        Advance();
        break;
      case ttLBracket:
        ReadHeader();
        break;
      case ttString:
      case ttIdentifier:
      // Number and date-time tokens are sent to ReadKeyValue, where ReadKeyPart reports them as a
      // wrong key token.
      case ttInteger:
      case ttFloat:
      case ttDateTime:
        ReadKeyValue(*currentTable_, currentDepth_);
        // A pair must be the last thing on its line, so the next token has to be a newline or the
        // end.
        if (Current.TokenType != ttEOF && Current.TokenType != ttNewLine) {
          Fail(platform::FormatText("Key-value pair must end at line %d, column %d", Current.Line, Current.Column));
        }
        break;
      default:
        Fail(platform::FormatText("Unexpected token type: %s at line %d, column %d", TokenTypeName(Current.TokenType),
                                  Current.Line, Current.Column));
    }
  }
  // currentTable_ points into root_, so it is cleared before the tree is handed over. Calling
  // Parse again gives an empty table, because Current is already ttEOF.
  currentTable_ = nullptr;
  return std::move(root_);
}

std::string TTOMLParser::ReadKeyPart() {
  if (Current.TokenType != ttString && Current.TokenType != ttIdentifier) {
    Fail(platform::FormatText("Expected string or identifier but got %s at line %d, column %d",
                              TokenTypeName(Current.TokenType), Current.Line, Current.Column));
  }
  // The text is moved out before Advance reuses the token's buffer.
  std::string part = std::move(Current.Value);
  Advance();
  return part;
}

// "a.b.c" gives three parts. Depth is checked as each part is added, so a very long chain fails
// before all of it is read.
std::vector<std::string> TTOMLParser::ReadKeyParts() {
  std::vector<std::string> parts;
  parts.push_back(ReadKeyPart());
  while (Match(ttDot)) {
    parts.push_back(ReadKeyPart());
    CheckDepth(static_cast<int>(parts.size()));
  }
  return parts;
}

void TTOMLParser::ReadKeyValue(TTOMLTable& target, int targetDepth) {
  try {
    std::vector<std::string> parts = ReadKeyParts();
    CheckDepth(targetDepth + static_cast<int>(parts.size()));
    // Value mode must be set before Expect(ttEqual), because Expect advances and the token after
    // '=' has to be lexed as a value.
    Lexer.KeyMode = false;
    Expect(ttEqual);
    // The value sits one level below the table per key part: "x.y = [1]" in the root reads the
    // array at depth 2.
    TTOMLValuePtr value = ReadValue(targetDepth + static_cast<int>(parts.size()));
    AssignDottedKey(target, parts, std::move(value));
  } catch (const ETOMLException&) {
    throw;
  } catch (const std::exception& e) {
    throw ETOMLParserException(platform::FormatText("Error adding key-value pair: %s at line %d, column %d", e.what(),
                                                    Current.Line, Current.Column));
  }
}

// Walks every part except the last, creating each missing table and refusing any non-table. For
// "a.b = 1" in an empty table, it creates table a and adds b to it.
void TTOMLParser::AssignDottedKey(TTOMLTable& target, std::vector<std::string>& parts, TTOMLValuePtr&& value) {
  TTOMLTable* table = &target;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    TTOMLValue* existing = table->Find(parts[i]);
    if (existing == nullptr) {
      auto created = std::make_unique<TTOMLTable>();
      existing = created.get();
      table->Add(parts[i], std::move(created));
    }
    if (existing->Kind != vkTable) {
      throw ETOMLParserException(platform::FormatText("Key \"%s\" cannot be extended with a dotted key", parts[i]));
    }
    table = &existing->AsTable();
  }
  table->Add(std::move(parts.back()), std::move(value));
}

// Handles [a.b] and [[a.b]] lines. The path is always resolved from the root, never from
// currentTable_.
void TTOMLParser::ReadHeader() {
  Advance();  // "["
  const bool arrayOfTables = Match(ttLBracket);
  std::vector<std::string> parts = ReadKeyParts();
  // Parse switches back to key mode when it consumes the newline that must follow.
  Lexer.KeyMode = false;
  Expect(ttRBracket);
  if (arrayOfTables) Expect(ttRBracket);
  if (Current.TokenType != ttEOF && Current.TokenType != ttNewLine) {
    Fail(platform::FormatText("Table header must end at line %d, column %d", Current.Line, Current.Column));
  }

  // Steps into an existing array: its last element, which must exist.
  auto lastOfArray = [&](TTOMLValue* value, const std::string& part, int& depth) {
    // Any kind other than an array is returned as it is; the caller checks that it is a table.
    if (value->Kind != vkArray) return value;
    TTOMLArray& array = value->AsArray();
    if (array.Count() == 0) {
      Fail(platform::FormatText("Array %s is empty at line %d, column %d", part, Current.Line, Current.Column));
    }
    // The element is one level below its array, so depth counts that level too.
    ++depth;
    return array.Items.back().get();
  };
  // A missing key is created as an empty table, which is why [a.b.c] works with no [a] before it.
  auto findOrCreateTable = [&](TTOMLTable& table, const std::string& part) {
    TTOMLValue* value = table.Find(part);
    if (value == nullptr) {
      auto created = std::make_unique<TTOMLTable>();
      value = created.get();
      table.Add(part, std::move(created));
    }
    return value;
  };

  TTOMLTable* table = root_.get();
  int depth = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // For [[a.b]] after [[a]], the step through a lands on a's last element, so the new entry goes
    // under the table added most recently.
    TTOMLValue* value = lastOfArray(findOrCreateTable(*table, parts[i]), parts[i], depth);
    if (value->Kind != vkTable) {
      Fail(platform::FormatText("Key %s is not a table or array of tables at line %d, column %d", parts[i],
                                Current.Line, Current.Column));
    }
    table = &value->AsTable();
    CheckDepth(++depth);
  }
  const std::string& last = parts.back();
  // A plain [x] reopens an existing table, or the last element of an array of tables; nothing
  // marks a table as already defined.
  if (!arrayOfTables) {
    TTOMLValue* value = lastOfArray(findOrCreateTable(*table, last), last, depth);
    if (value->Kind != vkTable) {
      Fail(platform::FormatText("Key %s is not a table at line %d, column %d", last, Current.Line, Current.Column));
    }
    currentTable_ = &value->AsTable();
    currentDepth_ = depth + 1;
  } else {
    // Here the last part is not created as a table: a missing x becomes an empty array, and an
    // existing x must already be an array.
    TTOMLValue* value = table->Find(last);
    if (value == nullptr) {
      auto created = std::make_unique<TTOMLArray>();
      value = created.get();
      table->Add(last, std::move(created));
    }
    if (value->Kind != vkArray) {
      Fail(platform::FormatText("Key %s is not an array at line %d, column %d", last, Current.Line, Current.Column));
    }
    auto element = std::make_unique<TTOMLTable>();
    currentTable_ = element.get();
    value->AsArray().Add(std::move(element));
    // Two levels below the parent: one for the array and one for its new element, which becomes
    // the target of the following pairs.
    currentDepth_ = depth + 2;
  }
  CheckDepth(currentDepth_);
}

// Arrays and inline tables check depth before recursing, so nesting stops at the limit before the
// stack grows further.
TTOMLValuePtr TTOMLParser::ReadValue(int depth) {
  switch (Current.TokenType) {
    case ttString: {
      auto value = std::make_unique<TTOMLString>(std::move(Current.Value));
      Advance();
      return value;
    }
    case ttInteger:
    case ttFloat:
      return ReadNumber();
    case ttDateTime:
      return ReadDateTime();
    case ttLBracket:
      CheckDepth(depth);
      return ReadArray(depth);
    case ttLBrace:
      CheckDepth(depth);
      return ReadInlineTable(depth);
    case ttIdentifier: {
      TTOMLValuePtr value;
      // Booleans arrive as identifiers, and only the exact lowercase words are accepted.
      if (Current.Value == "true") {
        value = std::make_unique<TTOMLBoolean>(true);
      } else if (Current.Value == "false") {
        value = std::make_unique<TTOMLBoolean>(false);
      } else {
        Fail(platform::FormatText("Unexpected identifier: %s at line %d, column %d", Current.Value, Current.Line,
                                  Current.Column));
      }
      Advance();
      return value;
    }
    default:
      Fail(platform::FormatText("Unexpected token type: %s at line %d, column %d", TokenTypeName(Current.TokenType),
                                Current.Line, Current.Column));
  }
}

TTOMLValuePtr TTOMLParser::ReadNumber() {
  // Underscores are removed first, so the parsing and the error messages below both see the bare
  // text.
  std::string text = WithoutUnderscores(Current.Value);
  TTOMLValuePtr value;
  if (Current.TokenType == ttFloat) {
    if (EqualsIgnoringCase(text, "inf") || EqualsIgnoringCase(text, "+inf")) {
      value = std::make_unique<TTOMLFloat>(std::numeric_limits<double>::infinity());
    } else if (EqualsIgnoringCase(text, "-inf")) {
      value = std::make_unique<TTOMLFloat>(-std::numeric_limits<double>::infinity());
    } else if (EqualsIgnoringCase(text, "nan") || EqualsIgnoringCase(text, "+nan") ||
               EqualsIgnoringCase(text, "-nan")) {
      value = std::make_unique<TTOMLFloat>(std::numeric_limits<double>::quiet_NaN());
    } else {
      // std::from_chars reads "." whatever the user's locale says, and takes no "+".
      std::string_view digits = text;
      if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
      double parsed = 0;
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
      // from_chars reports result_out_of_range both for literals that are too large and for those
      // too small; LiteralOverflows tells them apart. "1e-400" becomes 0.0 and "-1e-400" becomes
      // -0.0, while "1e400" still fails.
      if (error == std::errc::result_out_of_range && end == digits.data() + digits.size() && !LiteralOverflows(text)) {
        // Too small for a double: it rounds to zero, as the hardware would.
        parsed = !digits.empty() && digits[0] == '-' ? -0.0 : 0.0;
        error = std::errc();
      }
      if (error != std::errc() || end != digits.data() + digits.size()) {
        Fail(platform::FormatText("Invalid float value: %s at line %d, column %d", text, Current.Line, Current.Column));
      }
      value = std::make_unique<TTOMLFloat>(parsed);
    }
  } else {
    // The sign is split off so the magnitude can be read as a uint64. This admits the magnitude
    // 2^63 that INT64_MIN needs.
    bool negative = !text.empty() && text[0] == '-';
    std::string_view rest = text;
    if (negative) rest.remove_prefix(1);
    int base = 10;
    std::string_view digits = rest;
    // 0b, 0o and 0x prefixes select the base and are removed; any other text after a leading zero
    // stays in base 10.
    if (rest.size() >= 2 && rest[0] == '0') {
      char prefix = rest[1];
      if (prefix == 'b' || prefix == 'B') base = 2;
      if (prefix == 'o' || prefix == 'O') base = 8;
      if (prefix == 'x' || prefix == 'X') base = 16;
      if (base != 10) digits.remove_prefix(2);
    }
    // A '+' is removed only in base 10, because from_chars itself accepts no sign.
    if (base == 10 && !digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // The limit is INT64_MAX, plus one for a negative decimal only, so "-9223372036854775808" is
    // accepted and "9223372036854775808" fails.
    const uint64_t limit =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative && base == 10 ? 1 : 0);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || magnitude > limit) {
      Fail(platform::FormatText("Invalid integer value: %s at line %d, column %d", rest, Current.Line, Current.Column));
    }
    // 0 - magnitude wraps in unsigned arithmetic, and the conversion to int64 is modular, so 2^63
    // becomes INT64_MIN.
    int64_t result = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    value = std::make_unique<TTOMLInteger>(result);
  }
  Advance();
  return value;
}

// bad_alloc passes through unchanged, so a memory failure is not reported as bad input; every
// other error is rewrapped with the position.
TTOMLValuePtr TTOMLParser::ReadDateTime() {
  TDateTimeResult result;
  try {
    result = ConvertDateTime(Current.Value, Current.Line, Current.Column);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    Fail(platform::FormatText("Error parsing datetime: %s at line %d, column %d", e.what(), Current.Line,
                              Current.Column));
  }
  // The literal's text is kept with the value, and the serializer prefers it over the number.
  auto value = std::make_unique<TTOMLDateTime>(result.value, result.kind, std::move(Current.Value));
  Advance();
  return value;
}

// Newlines may stand before and after each element. Breaking at a ']' that follows a comma accepts
// a trailing comma.
TTOMLValuePtr TTOMLParser::ReadArray(int depth) {
  Expect(ttLBracket);
  auto array = std::make_unique<TTOMLArray>();
  while (Current.TokenType != ttRBracket) {
    while (Current.TokenType == ttNewLine) Advance();
    if (Current.TokenType == ttRBracket) break;
    array->Add(ReadValue(depth + 1));
    while (Current.TokenType == ttNewLine) Advance();
    // Without a comma the array has to end here, and Expect reports anything else.
    if (!Match(ttComma)) break;
  }
  Expect(ttRBracket);
  return array;
}

TTOMLValuePtr TTOMLParser::ReadInlineTable(int depth) {
  auto table = std::make_unique<TTOMLTable>();
  // Expect advances, so key mode must be set first for the first key to be lexed as a key.
  Lexer.KeyMode = true;
  Expect(ttLBrace);
  if (Current.TokenType != ttRBrace) {
    do {
      ReadKeyValue(*table, depth);
      // Key mode is restored before Match(ttComma) advances to the token that should be the next
      // key.
      Lexer.KeyMode = true;
    } while (Match(ttComma));
  }
  // Value mode is set before '}' is consumed, since the table may sit inside an array whose next
  // token is a value.
  Lexer.KeyMode = false;
  Expect(ttRBrace);
  return table;
}

std::unique_ptr<TTOMLTable> ParseTOML(std::string_view text) {
  TTOMLParser parser(text);
  return parser.Parse();
}

std::unique_ptr<TTOMLTable> ParseFile(std::string_view fileName) {
  return ParseTOML(platform::ReadFileBytes(fileName));
}

}  // namespace tomllib
