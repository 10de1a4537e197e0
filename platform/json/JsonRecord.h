#pragma once
// Streaming between JSON and records by published property name.
//
// A record lists its published properties once, in DefineProperties; the same list serves
// reading and writing:
//
//   class TPackage : public platform::JsonRecord {
//    public:
//     std::string Id;
//     std::string Scope = "machine";
//     void DefineProperties(platform::JsonProperties& p) override {
//       p.Text("Id", Id);
//       p.Text("Scope", Scope);
//     }
//   };
//   class TPackages : public platform::JsonList<TPackage> {};
//
// Reading: member names match exactly (case-sensitive); a JSON null or a missing member leaves
// the field unchanged; members without a property are ignored; a value is converted to the
// field's type where its text allows (numbers and booleans into text fields, numeric or boolean
// text into number or boolean fields); anything else is an EJsonError. A collection is read from
// a JSON array of objects or from an object whose member "Items" is such an array; it is cleared
// first and gets one new item per element, in order.
//
// Writing: an object with the properties in ascending byte order of their names (text fields as
// JSON strings); a collection inside a record is a plain array, a top-level collection is wrapped
// as { "Items" : [...] }. Text in the one-line format of JsonText.h.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/JsonText.h"

namespace platform {

class JsonRecord;
class JsonCollection;

// The visitor a record hands its fields to. Reading and writing each implement it.
class JsonProperties {
 public:
  virtual ~JsonProperties() = default;
  virtual void Text(std::string_view name, std::string& field) = 0;
  virtual void Integer(std::string_view name, int32_t& field) = 0;
  virtual void Integer(std::string_view name, int64_t& field) = 0;
  virtual void Number(std::string_view name, double& field) = 0;
  virtual void Boolean(std::string_view name, bool& field) = 0;
  // A field that keeps any JSON scalar as its text form (a string as it is, a number or boolean as
  // written in JSON), written back as a JSON string: exactly what a text field does.
  void ScalarText(std::string_view name, std::string& field) { Text(name, field); }
  // A nested object, filled in place.
  virtual void Record(std::string_view name, JsonRecord& field) = 0;
  // A nested collection, filled in place.
  virtual void Collection(std::string_view name, JsonCollection& field) = 0;
};

class JsonRecord {
 public:
  virtual ~JsonRecord() = default;
  // Hands every published property to the visitor. Writers never change the fields, so
  // a const record may be written.
  virtual void DefineProperties(JsonProperties& properties) = 0;

 protected:
  JsonRecord() = default;
  JsonRecord(const JsonRecord&) = default;
  JsonRecord& operator=(const JsonRecord&) = default;
};

// A collection of records as the JSON layer sees it.
class JsonCollection {
 public:
  virtual ~JsonCollection() = default;
  virtual size_t Count() const = 0;
  virtual void Clear() = 0;
  // Appends a new default item and returns it.
  virtual JsonRecord& AddNewRecord() = 0;
  virtual const JsonRecord& RecordAt(size_t index) const = 0;
};

// An owned list of records of one class, in insertion order; frees its items with itself.
template <class T>
class JsonList : public JsonCollection {
 public:
  JsonList() = default;
  JsonList(const JsonList&) = delete;
  JsonList& operator=(const JsonList&) = delete;
  JsonList(JsonList&&) noexcept = default;
  JsonList& operator=(JsonList&&) noexcept = default;

  size_t Count() const override { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  void Clear() override { items_.clear(); }
  JsonRecord& AddNewRecord() override { return Add(); }
  const JsonRecord& RecordAt(size_t index) const override { return *items_.at(index); }

  T& Add() { return Add(std::make_unique<T>()); }
  T& Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return *items_.back();
  }
  T& operator[](size_t index) { return *items_.at(index); }
  const T& operator[](size_t index) const { return *items_.at(index); }
  const std::vector<std::unique_ptr<T>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

// Reading. All throw EJsonError; a record or collection may then be partly filled.
void ReadJsonRecord(const nlohmann::json& value, JsonRecord& record);  // value must be an object
void ReadJsonCollection(const nlohmann::json& value, JsonCollection& collection);
void ReadJsonRecordText(std::string_view text, JsonRecord& record);
void ReadJsonCollectionText(std::string_view text, JsonCollection& collection);

// Writing.
nlohmann::json JsonRecordValue(const JsonRecord& record);              // an object
nlohmann::json JsonCollectionValue(const JsonCollection& collection);  // a plain array
std::string WriteJsonRecordText(const JsonRecord& record);
std::string WriteJsonCollectionText(const JsonCollection& collection);  // { "Items" : [...] }

}  // namespace platform
