/*
 * Interns lists of matched selectors: FLists owns every list in the thread's arena, and FIndex,
 * with transparent hash and equality over contents, lets Intern look up a span being made without
 * copying it first. Naming and Free let a sheet's owner drop the lists that name its selectors.
 */
#include "engine/style/UsedSelectorLists.h"

#include <algorithm>
#include <functional>

#include "engine/base/CacheSwitch.h"

namespace orvel {

const TOrvelUsedSelectorLists::TList* TOrvelUsedSelectorLists::Empty() {
  static const TList empty;
  return &empty;
}

const TOrvelUsedSelectorLists::TList* TOrvelUsedSelectorLists::Intern(std::span<const TOrvelUsedSelector> list) {
  if (list.empty()) return Empty();
  // Each call gets a list of its own, owned but not indexed, so no later Intern returns it.
  if (!OrvelCachesEnabled) {
    // A list of its own for every element, kept here all the same.
    FLists.push_back(MakeInThreadArena<TList>(list.begin(), list.end()));
    return FLists.back().get();
  }
  if (const auto found = FIndex.find(list); found != FIndex.end()) return *found;
  FLists.push_back(MakeInThreadArena<TList>(list.begin(), list.end()));
  const TList* kept = FLists.back().get();
  FIndex.insert(kept);
  return kept;
}

std::unordered_set<const TOrvelUsedSelectorLists::TList*> TOrvelUsedSelectorLists::Naming(
    const std::function<bool(const TOrvelCssSelector*)>& names) const {
  std::unordered_set<const TList*> found;
  for (const TOrvelArenaPtr<TList>& list : FLists) {
    if (std::any_of(list->begin(), list->end(), [&](const TOrvelUsedSelector& used) { return names(used.Selector); }))
      found.insert(list.get());
  }
  return found;
}

void TOrvelUsedSelectorLists::Free(const std::unordered_set<const TList*>& lists) {
  if (lists.empty()) return;
  // The index entries go first: hashing and comparing them reads the lists, which erase_if frees.
  for (const TList* list : lists) FIndex.erase(list);
  std::erase_if(FLists, [&](const TOrvelArenaPtr<TList>& list) { return lists.contains(list.get()); });
}

size_t TOrvelUsedSelectorLists::THash::operator()(std::span<const TOrvelUsedSelector> list) const {
  size_t hash = list.size();
  for (const TOrvelUsedSelector& used : list) {
    // The address times four leaves the low two bits for the flags: Used adds 1 and ViaOwner 2, so
    // the same selector with either flag alone makes two different items.
    const size_t item = std::hash<const void*>()(used.Selector) * 4 + (used.Used ? 1 : 0) + (used.ViaOwner ? 2 : 0);
    hash ^= item + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  }
  return hash;
}

bool TOrvelUsedSelectorLists::TEqual::Equal(std::span<const TOrvelUsedSelector> a,
                                            std::span<const TOrvelUsedSelector> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const TOrvelUsedSelector& x = a[i];
    const TOrvelUsedSelector& y = b[i];
    if (x.Selector != y.Selector || x.Used != y.Used || x.ViaOwner != y.ViaOwner) return false;
  }
  return true;
}

}  // namespace orvel
