#pragma once
// Orvel.StyleSharing: the document's cache of computed-value blocks by their cascade inputs.
//
// An element's computed values follow from its parent's values, its declared values and, for a few
// element classes, its tag. Where the declared values come from the matched rules alone (no inline
// style, no presentational attributes, not generated) they follow from the interned list of matched
// rules, so elements with the same parent block, the same list and the same tag compute the same
// block: the first computes it, the others read it. Siblings in a paragraph, the rows of a table
// and the items of a list mostly do.
//
// Blocks are never written once computed and shared (see SharedValues.h), so a restyle that changes
// one element's inputs gives that element another block and leaves its twins alone. The cache holds
// no link: a block leaves it when its last reader goes.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/style/SharedValues.h"

namespace orvel {

class TOrvelStyleSharing final : public TOrvelSharedValuesIndex {
 public:
  TOrvelStyleSharing() = default;
  ~TOrvelStyleSharing();
  TOrvelStyleSharing(const TOrvelStyleSharing&) = delete;
  TOrvelStyleSharing& operator=(const TOrvelStyleSharing&) = delete;

  // The block computed for the inputs; null when none is kept.
  TOrvelValuesRef Find(const TOrvelValuesRef& parent, const void* rules, int32_t tag) const;
  // Keeps values, just computed from the inputs, for the next element with the same.
  void Keep(const TOrvelValuesRef& values, const TOrvelValuesRef& parent, const void* rules, int32_t tag);
  size_t Size() const { return FBlocks.size(); }

  void Forget(const TOrvelSharedValues& values) override;

 private:
  struct TKey {
    const TOrvelSharedValues* Parent;
    const void* Rules;
    int32_t Tag;
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& key) const;
  };

  std::unordered_map<TKey, TOrvelSharedValues*, THash> FBlocks;  // not owned
};

}  // namespace orvel
