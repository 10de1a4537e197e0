#pragma once
// Orvel.AttributeMap: an element's attributes by name, sorted by name (exact, byte-wise) in one
// array from the thread's arena, held by one pointer. An element has a few attributes: one array is cheaper to build, to
// search and to free than a node per attribute, and a page frees them by the thousand when it goes.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/CompactVector.h"

namespace orvel {

class TOrvelAttributeMap {
 public:
  using value_type = std::pair<std::string, std::string>;  // name, value
  using TItems = TOrvelCompactVector<value_type>;
  using iterator = TItems::iterator;
  using const_iterator = TItems::const_iterator;

  TOrvelAttributeMap() = default;
  // The attributes by name; of a name given twice the first stays.
  TOrvelAttributeMap(std::initializer_list<std::pair<std::string_view, std::string_view>> attributes) {
    FItems.reserve(attributes.size());
    for (const auto& [name, value] : attributes) emplace(name, value);
  }

  iterator begin() { return FItems.begin(); }
  iterator end() { return FItems.end(); }
  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }
  size_t size() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  // Room for count attributes, so that adding as many moves none.
  void reserve(size_t count) { FItems.reserve(count); }

  // The attribute of the name; end() when there is none. The value may be changed in place.
  iterator find(std::string_view name) {
    const auto at = LowerBound(name);
    return at != FItems.end() && at->first == name ? at : FItems.end();
  }
  const_iterator find(std::string_view name) const { return const_cast<TOrvelAttributeMap*>(this)->find(name); }
  bool contains(std::string_view name) const { return find(name) != end(); }

  // Replaces the attributes with those of the list, whose elements have a Name and a Value, in any
  // order; of a name given twice the first stays. One sort: adding them one by one would move every
  // later attribute for each one that comes out of the order of the names, and a tag may have
  // thousands.
  template <class TList>
  void AssignNamed(const TList& attributes) {
    FItems.clear();
    FItems.reserve(std::size(attributes));
    for (const auto& attribute : attributes) FItems.emplace_back(attribute.Name, attribute.Value);
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const value_type& a, const value_type& b) { return a.first < b.first; });
    FItems.erase(std::unique(FItems.begin(), FItems.end(),
                             [](const value_type& a, const value_type& b) { return a.first == b.first; }),
                 FItems.end());
  }

  // Adds the attribute unless the name has one; the name's attribute and whether it was added.
  std::pair<iterator, bool> emplace(std::string_view name, std::string_view value) {
    const auto at = LowerBound(name);
    if (at != FItems.end() && at->first == name) return {at, false};
    if (at == FItems.end()) {
      FItems.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(value));
      return {FItems.end() - 1, true};
    }
    return {FItems.insert(at, value_type(std::string(name), std::string(value))), true};
  }
  // Adds the attribute, or sets the value of the name's attribute.
  std::pair<iterator, bool> insert_or_assign(std::string_view name, std::string_view value) {
    auto [at, added] = emplace(name, value);
    if (!added) at->second = value;
    return {at, added};
  }
  // Removes the name's attribute; how many went (0 or 1).
  size_t erase(std::string_view name) {
    const auto at = find(name);
    if (at == FItems.end()) return 0;
    FItems.erase(at);
    return 1;
  }

 private:
  iterator LowerBound(std::string_view name) {
    // Attributes mostly come in the order of their names (from another map): the end first.
    if (FItems.empty() || std::string_view(FItems.back().first) < name) return FItems.end();
    return std::lower_bound(FItems.begin(), FItems.end(), name,
                            [](const value_type& item, std::string_view key) { return item.first < key; });
  }

  TItems FItems;
};

}  // namespace orvel
