#pragma once
// Orvel.UsedSelectorLists: the lists of selectors that matched elements, shared by the elements that
// matched the same ones. Alike elements (the items of a long list, the words of a page's paragraphs'
// spans) match the same rules; a copy of the list per element made a sheet of n rules on n alike
// elements cost n² of memory.
//
// A list is kept, unchanged, as long as its table: an element that matches differently after a
// restyle asks for the list it now has, and the old one stays for the elements that still share it.
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/css/CssSelector.h"

namespace orvel {

class TOrvelUsedSelectorLists {
 public:
  using TList = std::vector<TOrvelUsedSelector>;

  // The kept list equal to list (the same selectors with the same Used and ViaOwner flags, in order:
  // an owner's rule that a pseudo element keeps is matched against the owner on a restyle).
  const TList* Intern(const TList& list);
  // The empty list, shared by every table.
  static const TList* Empty();

 private:
  struct THash {
    size_t operator()(const TList* list) const;
  };
  struct TEqual {
    bool operator()(const TList* a, const TList* b) const;
  };

  std::vector<std::unique_ptr<const TList>> FLists;  // every kept list, owned here
  std::unordered_set<const TList*, THash, TEqual> FIndex;
};

}  // namespace orvel
