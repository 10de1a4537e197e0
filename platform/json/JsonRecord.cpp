/*
 * Streams records to and from JSON through one visitor: a record's DefineProperties runs against a
 * Reader, which looks up each named member of a JSON object and converts it into the field, or
 * against a Writer, which collects the fields into a new object. Nested records and collections
 * recurse through ReadJsonRecord and ReadJsonCollection, or through JsonRecordValue and
 * JsonCollectionValue. A failed conversion throws EJsonError with an excerpt of the value, and
 * fields read before it keep their new values.
 */
#include "platform/json/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/log/Format.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// The value as it is written in JSON, shortened for messages.
std::string Excerpt(const Json& value) {
  // Objects and arrays show only their kind; a scalar longer than 60 characters is cut and gets
  // "...".
  if (value.is_structured()) return std::string(JsonKindName(value));
  std::string text = WriteJsonText(value);
  constexpr size_t kMaxShown = 60;
  if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
  return text;
}

[[noreturn]] void ThrowConversion(std::string_view name, const Json& value, std::string_view target) {
  throw EJsonError(FormatText("Cannot convert JSON value %s of \"%s\" to %s", Excerpt(value), name, target));
}

// Folds only A to Z, so the result does not depend on the locale.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The whole text as a decimal integer (optional leading '-'), else nothing.
std::optional<int64_t> ParseInteger(std::string_view text) {
  int64_t result = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  // The whole text must be consumed, so "12abc", " 5" and "+5" give nothing; an empty text also
  // gives nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return result;
}

// A JSON number or numeric text as a 64-bit integer; nothing when the value is not integral or out
// of range.
std::optional<int64_t> IntegerOf(const Json& value) {
  // nlohmann::json stores non-negative integers as unsigned, so the unsigned branch is the usual
  // one; 9223372036854775808 is out of range. A float such as 3.0 gives nothing.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<int64_t>();
  if (value.is_number_unsigned()) {
    uint64_t u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (value.is_string()) return ParseInteger(value.get_ref<const std::string&>());
  return std::nullopt;
}

// Text form of a scalar: strings as they are, numbers and booleans as written in JSON.
std::optional<std::string> ScalarTextOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Written as in JSON, e.g. 1.5 becomes "1.5" and true becomes "true".
  if (value.is_number() || value.is_boolean()) return value.dump();
  return std::nullopt;
}

class Reader final : public JsonProperties {
 public:
  explicit Reader(const Json& object) : object_(object) {}

  void Text(std::string_view name, std::string& field) override {
    if (const Json* value = Find(name)) {
      auto text = ScalarTextOf(*value);
      if (!text) ThrowConversion(name, *value, "text");
      field = std::move(*text);
    }
  }

  void Integer(std::string_view name, int32_t& field) override {
    if (const Json* value = Find(name)) {
      auto number = IntegerOf(*value);
      // 3000000000 is a valid 64-bit integer but lies outside int32_t, so it throws.
      if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max())
        ThrowConversion(name, *value, "a 32-bit integer");
      field = static_cast<int32_t>(*number);
    }
  }

  void Integer(std::string_view name, int64_t& field) override {
    if (const Json* value = Find(name)) {
      auto number = IntegerOf(*value);
      if (!number) ThrowConversion(name, *value, "a 64-bit integer");
      field = *number;
    }
  }

  void Number(std::string_view name, double& field) override {
    if (const Json* value = Find(name)) {
      // Any JSON number is accepted, integers included.
      if (value->is_number()) {
        field = value->get<double>();
        return;
      }
      if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        double result = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // "1e3" gives 1000; "inf" and "nan" parse but are rejected as not finite, and any leftover
        // characters fail.
        if (!text.empty() && error == std::errc() && end == text.data() + text.size() && std::isfinite(result)) {
          field = result;
          return;
        }
      }
      ThrowConversion(name, *value, "a number");
    }
  }

  void Boolean(std::string_view name, bool& field) override {
    if (const Json* value = Find(name)) {
      if (value->is_boolean()) {
        field = value->get<bool>();
        return;
      }
      if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // Matched without case, so "TRUE" and "False" are accepted.
        if (EqualsAsciiNoCase(text, "true")) {
          field = true;
          return;
        }
        if (EqualsAsciiNoCase(text, "false")) {
          field = false;
          return;
        }
      }
      // Numeric text or an integral number: zero is false, anything else true.
      if (auto number = IntegerOf(*value)) {
        field = *number != 0;
        return;
      }
      // Reached for floats, other text and any object or array.
      ThrowConversion(name, *value, "a boolean");
    }
  }

  void Record(std::string_view name, JsonRecord& field) override {
    if (const Json* value = Find(name)) {
      // Checked here as well as in ReadJsonRecord, so the message names the member.
      if (!value->is_object()) ThrowConversion(name, *value, "an object");
      ReadJsonRecord(*value, field);
    }
  }

  void Collection(std::string_view name, JsonCollection& field) override {
    // No shape check here: ReadJsonCollection accepts an array or an object with "Items", and
    // throws otherwise.
    if (const Json* value = Find(name)) ReadJsonCollection(*value, field);
  }

 private:
  // The member of that exact name; nothing when it is missing or null.
  const Json* Find(std::string_view name) const {
    auto it = object_.find(std::string(name));
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
  }

  // Refers to the caller's value, so the Reader must not outlive it; it lives only inside
  // ReadJsonRecord.
  const Json& object_;
};

class Writer final : public JsonProperties {
 public:
  Json object = Json::object();

  void Text(std::string_view name, std::string& field) override { Set(name, field); }
  void Integer(std::string_view name, int32_t& field) override { Set(name, field); }
  void Integer(std::string_view name, int64_t& field) override { Set(name, field); }
  void Number(std::string_view name, double& field) override { Set(name, field); }
  void Boolean(std::string_view name, bool& field) override { Set(name, field); }
  void Record(std::string_view name, JsonRecord& field) override { Set(name, JsonRecordValue(field)); }
  void Collection(std::string_view name, JsonCollection& field) override { Set(name, JsonCollectionValue(field)); }

 private:
  // nlohmann::json keeps object members in a std::map, so names come out in byte order; a repeated
  // name keeps the last value.
  void Set(std::string_view name, Json value) { object[std::string(name)] = std::move(value); }
};

}  // namespace

void ReadJsonRecord(const nlohmann::json& value, JsonRecord& record) {
  if (!value.is_object()) throw EJsonError(FormatText("Expected a JSON object, found %s", JsonKindName(value)));
  Reader reader(value);
  record.DefineProperties(reader);
}

void ReadJsonCollection(const nlohmann::json& value, JsonCollection& collection) {
  const Json* array = &value;
  // An object without "Items" falls through and fails the array check below.
  if (value.is_object()) {
    auto items = value.find("Items");
    if (items != value.end()) array = &*items;
  }
  if (!array->is_array())
    throw EJsonError(FormatText("Expected a JSON array or an object with \"Items\", found %s", JsonKindName(value)));
  // Cleared only after the shape check, so a wrongly shaped value leaves the collection untouched.
  collection.Clear();
  for (const Json& element : *array) {
    // The item is added before it is read, so an element that throws stays in the collection,
    // partly filled.
    JsonRecord& item = collection.AddNewRecord();
    // A null element is an item left at its defaults, as a null member leaves a field.
    if (!element.is_null()) ReadJsonRecord(element, item);
  }
}

void ReadJsonRecordText(std::string_view text, JsonRecord& record) { ReadJsonRecord(ParseJson(text), record); }

void ReadJsonCollectionText(std::string_view text, JsonCollection& collection) {
  ReadJsonCollection(ParseJson(text), collection);
}

nlohmann::json JsonRecordValue(const JsonRecord& record) {
  Writer writer;
  // Writing only reads the fields; DefineProperties is one list for both directions.
  const_cast<JsonRecord&>(record).DefineProperties(writer);
  return std::move(writer.object);
}

nlohmann::json JsonCollectionValue(const JsonCollection& collection) {
  Json array = Json::array();
  // Items are written in RecordAt order, each as a full object.
  for (size_t i = 0; i < collection.Count(); ++i) array.push_back(JsonRecordValue(collection.RecordAt(i)));
  return array;
}

std::string WriteJsonRecordText(const JsonRecord& record) { return WriteJsonText(JsonRecordValue(record)); }

std::string WriteJsonCollectionText(const JsonCollection& collection) {
  // The "Items" wrapper is a form ReadJsonCollection accepts, so the text reads back.
  return WriteJsonText(Json{{"Items", JsonCollectionValue(collection)}});
}

}  // namespace platform
