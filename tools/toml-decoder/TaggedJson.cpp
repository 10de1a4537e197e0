/*
 * Converts a parsed TOML value into tagged JSON, in which each scalar becomes an object holding a
 * type name and a text value, while arrays and tables map onto JSON arrays and objects. It also
 * compares two such trees. Floats and integers are compared as numbers, and date-times after their
 * separator and zone letter are folded, so texts that differ only in spelling still match. On a
 * mismatch inside an array or table, the path in where is built from the innermost step outward as
 * the recursion unwinds.
 */
#include "tools/toml-decoder/TaggedJson.h"

#include <charconv>
#include <cmath>

#include "toml/TOMLSerializer.h"

namespace tomllib {

namespace {

nlohmann::json Tagged(const char* type, std::string value) {
  return nlohmann::json{{"type", type}, {"value", std::move(value)}};
}

const char* DateTimeType(TTOMLDateTimeKind kind) {
  switch (kind) {
    case dkOffsetDateTime:
      return "datetime";
    case dkLocalDateTime:
      return "datetime-local";
    case dkLocalDate:
      return "date-local";
    case dkLocalTime:
      return "time-local";
  }
  return "datetime";
}

// from_chars takes no leading plus, so the sign is removed first and applied afterwards: "+1.5"
// gives 1.5 and "-inf" gives -INFINITY. The whole remaining text must be used.
bool ReadDouble(const std::string& text, double& value) {
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t == "inf") {
    value = negative ? -INFINITY : INFINITY;
    return true;
  }
  if (t == "nan") {
    value = NAN;
    return true;
  }
  auto result = std::from_chars(t.data(), t.data() + t.size(), value);
  if (negative) value = -value;
  return result.ec == std::errc() && result.ptr == t.data() + t.size();
}

// A space or a lower-case t anywhere in the text becomes T, and z becomes Z, so "07:32:00z" and
// "07:32:00Z" compare equal.
std::string NormalDateTime(std::string text) {
  for (char& c : text) {
    if (c == 't' || c == ' ') c = 'T';
    if (c == 'z') c = 'Z';
  }
  return text;
}

// Only an object of exactly two string members named type and value counts as a scalar, so a table
// holding just those two string keys is compared as a scalar as well.
bool IsTaggedScalar(const nlohmann::json& value) {
  return value.is_object() && value.size() == 2 && value.contains("type") && value.contains("value") &&
         value["type"].is_string() && value["value"].is_string();
}

}  // namespace

nlohmann::json ToTaggedJson(const TTOMLValue& value) {
  switch (value.Kind) {
    case vkString:
      return Tagged("string", value.AsString());
    case vkInteger:
      return Tagged("integer", std::to_string(value.AsInteger()));
    case vkFloat: {
      // The writer's own float text: shortest round trip, "inf", "-inf", "nan".
      TTOMLFloat copy(value.AsFloat());
      return Tagged("float", SerializeTOML(copy));
    }
    case vkBoolean:
      return Tagged("bool", value.AsBoolean() ? "true" : "false");
    case vkDateTime: {
      const auto& dateTime = static_cast<const TTOMLDateTime&>(value);
      return Tagged(DateTimeType(dateTime.DateTimeKind), SerializeTOML(dateTime));
    }
    case vkArray: {
      nlohmann::json array = nlohmann::json::array();
      for (const TTOMLValuePtr& item : value.AsArray().Items) array.push_back(ToTaggedJson(*item));
      return array;
    }
    case vkTable: {
      nlohmann::json object = nlohmann::json::object();
      for (const auto& [key, item] : value.AsTable().Items()) object[key] = ToTaggedJson(*item);
      return object;
    }
  }
  return nullptr;
}

bool SameTaggedJson(const nlohmann::json& expected, const nlohmann::json& actual, std::string& where) {
  if (IsTaggedScalar(expected)) {
    // The tags must agree first, so integer 1 and float 1.0 are never equal.
    if (!IsTaggedScalar(actual) || expected["type"] != actual["type"]) return false;
    const std::string type = expected["type"];
    const std::string want = expected["value"], got = actual["value"];
    if (type == "float") {
      double a = 0, b = 0;
      if (!ReadDouble(want, a) || !ReadDouble(got, b)) return false;
      // NaN matches NaN here, unlike with ==, and 0.0 matches -0.0.
      return (std::isnan(a) && std::isnan(b)) || a == b;
    }
    if (type == "integer") {
      int64_t a = 0, b = 0;
      auto ra = std::from_chars(want.data(), want.data() + want.size(), a);
      auto rb = std::from_chars(got.data(), got.data() + got.size(), b);
      // Compared as values, so "007" and "7" are equal.
      return ra.ec == std::errc() && rb.ec == std::errc() && a == b;
    }
    if (type == "datetime" || type == "datetime-local" || type == "date-local" || type == "time-local") {
      return NormalDateTime(want) == NormalDateTime(got);
    }
    return want == got;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The deeper call has already written its part of the path, so the index goes in front of
      // it: a mismatch inside item 2 under key a ends as .a[2].
      if (!SameTaggedJson(expected[i], actual[i], where)) {
        std::string step = std::to_string(i);
        step.insert(step.begin(), '[');
        step += ']';
        where.insert(0, step);
        return false;
      }
    }
    return true;
  }
  if (expected.is_object()) {
    // Sizes are compared first, so an extra key in actual fails with no where text.
    if (!actual.is_object() || expected.size() != actual.size()) return false;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      if (!actual.contains(it.key())) {
        where = it.key();
        where.insert(0, 1, '.');
        where += " (missing)";
        return false;
      }
      if (!SameTaggedJson(it.value(), actual[it.key()], where)) {
        where.insert(0, it.key());
        where.insert(0, 1, '.');
        return false;
      }
    }
    return true;
  }
  // Any other JSON value, such as a plain string or number, is compared directly.
  return expected == actual;
}

}  // namespace tomllib
