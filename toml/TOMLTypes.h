#pragma once
// The in-memory form of a TOML document: a tree whose inner nodes are arrays and tables and whose
// leaves are strings, integers, floats, booleans and date-times, plus the library's exceptions.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tomllib {

// Any failure of the TOML library; conversions of a value to the wrong kind raise this one.
class ETOMLException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Malformed input, and a key added twice to one table.
class ETOMLParserException : public ETOMLException {
 public:
  using ETOMLException::ETOMLException;
};

enum TTOMLValueKind : int32_t {
  vkString = 0,
  vkInteger = 1,
  vkFloat = 2,
  vkBoolean = 3,
  vkDateTime = 4,
  vkArray = 5,
  vkTable = 6,
};

enum TTOMLDateTimeKind : int32_t {
  dkOffsetDateTime = 0,  // date and time with "Z" or a numeric offset
  dkLocalDateTime = 1,   // date and time
  dkLocalDate = 2,       // date only
  dkLocalTime = 3,       // time only
};

class TTOMLArray;
class TTOMLTable;

class TTOMLValue {
 public:
  explicit TTOMLValue(TTOMLValueKind kind) : Kind(kind) {}
  virtual ~TTOMLValue() = default;
  TTOMLValue(const TTOMLValue&) = delete;
  TTOMLValue& operator=(const TTOMLValue&) = delete;

  // Each raises ETOMLException unless the value is of the matching kind (an integer also
  // converts to float); nothing is ever parsed, truncated or reinterpreted.
  virtual const std::string& AsString() const;
  virtual int64_t AsInteger() const;
  virtual double AsFloat() const;
  virtual bool AsBoolean() const;
  virtual double AsDateTime() const;
  virtual TTOMLArray& AsArray();
  virtual TTOMLTable& AsTable();
  const TTOMLArray& AsArray() const { return const_cast<TTOMLValue*>(this)->AsArray(); }
  const TTOMLTable& AsTable() const { return const_cast<TTOMLValue*>(this)->AsTable(); }

  const TTOMLValueKind Kind;
};

using TTOMLValuePtr = std::unique_ptr<TTOMLValue>;

class TTOMLString final : public TTOMLValue {
 public:
  explicit TTOMLString(std::string value) : TTOMLValue(vkString), Value(std::move(value)) {}
  const std::string& AsString() const override { return Value; }
  std::string Value;  // UTF-8 bytes as read, never validated
};

class TTOMLInteger final : public TTOMLValue {
 public:
  explicit TTOMLInteger(int64_t value) : TTOMLValue(vkInteger), Value(value) {}
  int64_t AsInteger() const override { return Value; }
  double AsFloat() const override { return static_cast<double>(Value); }
  int64_t Value;
};

class TTOMLFloat final : public TTOMLValue {
 public:
  explicit TTOMLFloat(double value) : TTOMLValue(vkFloat), Value(value) {}
  double AsFloat() const override { return Value; }
  double Value;
};

class TTOMLBoolean final : public TTOMLValue {
 public:
  explicit TTOMLBoolean(bool value) : TTOMLValue(vkBoolean), Value(value) {}
  bool AsBoolean() const override { return Value; }
  bool Value;
};

class TTOMLDateTime final : public TTOMLValue {
 public:
  TTOMLDateTime(double value, TTOMLDateTimeKind dateTimeKind, std::string text)
      : TTOMLValue(vkDateTime), Value(value), DateTimeKind(dateTimeKind), Text(std::move(text)) {}
  double AsDateTime() const override { return Value; }
  double Value;                    // whole days since 1899-12-30 plus the fraction of the day
  TTOMLDateTimeKind DateTimeKind;  // which of the four date-time forms
  std::string Text;                // the literal as it stood in the source; empty for built values
};

class TTOMLArray final : public TTOMLValue {
 public:
  TTOMLArray() : TTOMLValue(vkArray) {}
  using TTOMLValue::AsArray;
  TTOMLArray& AsArray() override { return *this; }

  void Add(TTOMLValuePtr value) { Items.push_back(std::move(value)); }
  // The value at a 0-based index; throws std::out_of_range "Argument out of range" outside.
  TTOMLValue& GetItem(int64_t index) const;
  int64_t Count() const { return static_cast<int64_t>(Items.size()); }

  std::vector<TTOMLValuePtr> Items;  // owned
};

// A table keeps its pairs in the order they were added: the writer then puts keys out in a
// fixed, predictable order. Keys are byte strings compared exactly; "" is a valid key.
class TTOMLTable final : public TTOMLValue {
 public:
  using TPair = std::pair<std::string, TTOMLValuePtr>;

  TTOMLTable() : TTOMLValue(vkTable) {}
  using TTOMLValue::AsTable;
  TTOMLTable& AsTable() override { return *this; }

  // Takes ownership of the value. When the key is present already, raises ETOMLParserException
  // "Duplicate key "<key>" found", keeps its old value and leaves the new one with the caller.
  void Add(std::string key, TTOMLValuePtr&& value);
  // The stored value (not a copy), or nullptr.
  TTOMLValue* Find(std::string_view key) const;
  bool TryGetValue(std::string_view key, TTOMLValue*& value) const {
    value = Find(key);
    return value != nullptr;
  }
  int64_t Count() const { return static_cast<int64_t>(items_.size()); }

  // The pairs in insertion order, for enumeration.
  const std::vector<TPair>& Items() const { return items_; }

 private:
  // Small tables are searched linearly; past this size a hash index is kept beside the list.
  static constexpr size_t kIndexThreshold = 12;
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::vector<TPair> items_;
  std::unordered_map<std::string, size_t, TKeyHash, std::equal_to<>> index_;
};

}  // namespace tomllib
