/*
 * Supplies the base value's conversions, which all throw, so only a subclass overriding one
 * returns data; it also provides array indexing and the table's storage. A table always keeps its
 * pairs in a vector. Past the size threshold, Add also fills a hash index from key to vector
 * position, and Find checks that index first.
 */
#include "toml/TOMLTypes.h"

#include "platform/log/Format.h"

namespace tomllib {

const std::string& TTOMLValue::AsString() const { throw ETOMLException("Cannot convert this TOML value to string"); }
int64_t TTOMLValue::AsInteger() const { throw ETOMLException("Cannot convert this TOML value to integer"); }
double TTOMLValue::AsFloat() const { throw ETOMLException("Cannot convert this TOML value to float"); }
bool TTOMLValue::AsBoolean() const { throw ETOMLException("Cannot convert this TOML value to boolean"); }
double TTOMLValue::AsDateTime() const { throw ETOMLException("Cannot convert this TOML value to datetime"); }
TTOMLArray& TTOMLValue::AsArray() { throw ETOMLException("Cannot convert this TOML value to array"); }
TTOMLTable& TTOMLValue::AsTable() { throw ETOMLException("Cannot convert this TOML value to table"); }

TTOMLValue& TTOMLArray::GetItem(int64_t index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("Argument out of range");
  return *Items[static_cast<size_t>(index)];
}

void TTOMLTable::Add(std::string key, TTOMLValuePtr&& value) {
  // The duplicate check comes before any change, so a throw leaves the table as it was and the
  // value unmoved.
  if (Find(key) != nullptr) throw ETOMLParserException(platform::FormatText("Duplicate key \"%s\" found", key));
  if (!index_.empty()) {
    // The index records items_.size() before the push, which is the position the new pair is about
    // to take.
    index_.emplace(key, items_.size());
  } else if (items_.size() + 1 > kIndexThreshold) {
    // With 12 pairs already held, the 13th Add gives 13 > 12: the index maps the old keys to 0..11
    // and the new key to 12.
    index_.reserve(items_.size() * 2);
    for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
    index_.emplace(key, items_.size());
  }
  items_.emplace_back(std::move(key), std::move(value));
}

TTOMLValue* TTOMLTable::Find(std::string_view key) const {
  // An empty index means the table has at most 12 pairs, so Find scans them linearly.
  if (!index_.empty()) {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : items_[found->second].second.get();
  }
  for (const TPair& pair : items_) {
    if (pair.first == key) return pair.second.get();
  }
  return nullptr;
}

}  // namespace tomllib
