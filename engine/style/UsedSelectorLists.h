#pragma once
// Orvel.UsedSelectorLists: the lists of selectors that matched elements, shared by the elements that
// matched the same ones. Alike elements (the items of a long list, the words of a page's paragraphs'
// spans) match the same rules; a copy of the list per element made a sheet of n rules on n alike
// elements cost n² of memory.
//
// A list is kept, unchanged, while the selectors it names live: an element that matches differently
// after a restyle asks for the list it now has, and the old one stays for the elements that still
// share it. A list names its selectors by their addresses, and so does the table that finds it by
// its contents: once a sheet goes, a new sheet's selectors may stand at the addresses of its ones,
// and a list of the old rules would pass for a list of the new (and its identity, a key of the
// style sharing, for theirs). So the owner of a sheet frees the lists that name its selectors (and
// forgets the keys that name those lists first) before it frees the sheet.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/base/NodeArena.h"
#include "engine/css/CssSelector.h"

namespace orvel {

class TOrvelUsedSelectorLists {
 public:
  // The lists and the table's entries come from the thread's arena, as the elements that read them do:
  // a page keeps them by the hundred and lets go of them when it goes.
  using TList = std::vector<TOrvelUsedSelector, TOrvelThreadAllocator<TOrvelUsedSelector>>;
  // A list being made, before it is kept (from the general heap: a scratch list the cascade reuses
  // holds on to its memory).
  using TScratch = std::vector<TOrvelUsedSelector>;

  // The kept list equal to list (the same selectors with the same Used and ViaOwner flags, in order:
  // an owner's rule that a pseudo element keeps is matched against the owner on a restyle).
  const TList* Intern(std::span<const TOrvelUsedSelector> list);
  // The empty list, shared by every table.
  static const TList* Empty();
  // The kept lists that name a selector for which names holds.
  std::unordered_set<const TList*> Naming(const std::function<bool(const TOrvelCssSelector*)>& names) const;
  // Frees these kept lists, which no element reads any more.
  void Free(const std::unordered_set<const TList*>& lists);
  size_t Size() const { return FLists.size(); }

 private:
  // Over kept lists and lists being made alike.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::span<const TOrvelUsedSelector> list) const;
    size_t operator()(const TList* list) const { return (*this)(std::span<const TOrvelUsedSelector>(*list)); }
  };
  struct TEqual {
    using is_transparent = void;
    static bool Equal(std::span<const TOrvelUsedSelector> a, std::span<const TOrvelUsedSelector> b);
    bool operator()(const TList* a, const TList* b) const { return Equal(*a, *b); }
    bool operator()(std::span<const TOrvelUsedSelector> a, const TList* b) const { return Equal(a, *b); }
    bool operator()(const TList* a, std::span<const TOrvelUsedSelector> b) const { return Equal(*a, b); }
  };

  std::vector<TOrvelArenaPtr<TList>> FLists;  // every kept list, owned here
  std::unordered_set<const TList*, THash, TEqual, TOrvelThreadAllocator<const TList*>> FIndex;
};

}  // namespace orvel
