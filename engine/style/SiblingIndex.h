#pragma once
// Orvel.SiblingIndex: where a node stands among its siblings, known without walking them.
//
// The structural pseudo-classes (:first-child, :nth-child(), :last-of-type and their kin) ask for
// a child's place among the element children of its parent, counted from either end and among the
// children of its type. Walking the siblings for every such question makes a list of n children
// cost n² during the cascade and again on every hover restyle. The parent keeps these places for
// its child list instead, built on the first question and again after the list changed.
//
// The searches that have to test siblings one by one (the subsequent-sibling combinator and
// counters()) remember how far they got while a sibling scope lives: a cascade or a restyle asks
// about the siblings of one list in document order, so each search continues where the previous
// one for the same list ended. Nothing that a search depends on changes while the scope lives
// (pseudo-class states, attributes and classes change between restyles, never during one; a change
// of the child list is seen through its version).
#include <cstdint>
#include <vector>

#include "engine/base/CacheSwitch.h"

namespace orvel {

// The places of one child list's element children: text runs and ::before/::after elements are
// not counted.
struct TOrvelChildPositions {
  // A child's place; all zero for a node that is not counted.
  struct TPlace {
    int32_t Ordinal = 0;      // 1 for the first counted child
    int32_t TypeOrdinal = 0;  // 1 for the first counted child with its tag
    int32_t TypeCount = 0;    // counted children with its tag
  };
  uint32_t Version = 0;        // the version of the child list the places were built for
  int32_t Count = 0;           // counted children
  std::vector<TPlace> Places;  // by position in the child list
};

// While one lives, sibling searches may continue from their previous progress (see above). Scopes
// nest; the outermost starts a new generation, and what was remembered under another is forgotten.
class TOrvelSiblingScope {
 public:
  TOrvelSiblingScope() {
    if (FDepth++ == 0) ++FGeneration;
  }
  ~TOrvelSiblingScope() {
    if (--FDepth == 0) ++FGeneration;
  }
  TOrvelSiblingScope(const TOrvelSiblingScope&) = delete;
  TOrvelSiblingScope& operator=(const TOrvelSiblingScope&) = delete;

  // While a scope lives and caches may keep answers (CacheSwitch.h).
  static bool Active() { return FDepth > 0 && OrvelCachesEnabled; }
  // Changes whenever an outermost scope starts or ends.
  static uint64_t Generation() { return FGeneration; }

 private:
  static inline thread_local int32_t FDepth = 0;
  static inline thread_local uint64_t FGeneration = 0;
};

}  // namespace orvel
