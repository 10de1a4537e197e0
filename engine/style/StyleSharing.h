#pragma once
// Orvel.StyleSharing: the document's cache of computed-value blocks by their cascade inputs.
//
// An element's computed values follow from its parent's values, its declared values, its element
// class (which says whether it is replaced, and adjusts values of its own) and the media features
// (lengths in viewport units). Where the declared values come from the matched rules and the
// presentational attributes alone (no inline style) they follow from the interned list of matched
// rules (for a ::before or ::after element, its owner's rules for it among them), the interned text
// that names the presentational declarations and the place where those were merged; so elements
// with the same parent block, the same of these, the same class and tag under the same media
// compute the same block: the first computes it, the others read it. Siblings in a paragraph, the
// cells and rows of a table, the items of a list and the generated content of each mostly do.
//
// Two inputs no key can hold: the custom properties that var() reads (the element's and its
// ancestors', which no computed value holds) and the ancestors' widths that container-query units
// measure. An element whose declared values hold var() neither reads nor keeps a block by key, and
// a block whose computation measured an ancestor is not kept by key; both still share by equal
// values. Nor does an element whose calc() waits for its font's metrics: the computation resolves
// it in the element's declared values, which a twin's block would leave unresolved.
//
// An element that misses computes its block and then looks for a kept block with equal values:
// elements whose inputs differ (other parents, other rules) often compute the same, and once they
// read one block their children's inputs are equal again. The block is then kept under both keys.
//
// Blocks are never written once computed and shared (see SharedValues.h), so a restyle that changes
// one element's inputs gives that element another block and leaves its twins alone. The cache holds
// no link: a block leaves it when its last reader goes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/NodeArena.h"
#include "engine/base/Types.h"
#include "engine/css/Style.h"
#include "engine/style/SharedValues.h"

namespace orvel {

class TOrvelStyleSharing final : public TOrvelSharedValuesIndex {
 public:
  TOrvelStyleSharing() = default;
  ~TOrvelStyleSharing();
  TOrvelStyleSharing(const TOrvelStyleSharing&) = delete;
  TOrvelStyleSharing& operator=(const TOrvelStyleSharing&) = delete;

  // The media part of a key: one number for each run of computations with the same media
  // features (lengths in viewport units follow them; a resized view computes anew).
  uint32_t MediaKey(const TOrvelMediaFeatures& media);
  // The block computed from the inputs; null when none is kept.
  TOrvelValuesRef Find(const TOrvelSharingKey& key) const;
  // A kept block with values equal to these; null when none.
  TOrvelValuesRef FindEqual(const TOrvelCssProperties& values) const;
  // Keeps values, computed from the inputs of key (whose parent block is parent) or equal to what
  // they compute, for the next element with the same inputs or values. A block that another link
  // reads and this cache does not keep is left out (it may be a private copy about to change).
  void Keep(const TOrvelValuesRef& values, const TOrvelSharingKey& key, const TOrvelValuesRef& parent);
  // Keeps values for elements with equal values only (their inputs make no key).
  void KeepValues(const TOrvelValuesRef& values);
  size_t Size() const { return FBlocks.size(); }
  // Lets go of every kept block at once (the cache empties): the blocks' readers that go afterwards
  // free them without looking each up in the cache. For a document that goes as a whole.
  void LetGoOfBlocks();
  // Forgets the keys for which names holds, keeping their blocks for elements with equal values:
  // for the owner of what keys name by address (the lists of matched rules), before that goes,
  // since something made at its address must not find the blocks of the keys.
  void ForgetKeys(const std::function<bool(const TOrvelSharingKey&)>& names);

  // The one copy of a text that names an element's presentational declarations, and the one copy of
  // those declarations (declarations, moved in, the first time the name comes).
  std::pair<const std::string*, const TOrvelStyle*> InternPresentation(const std::string& text,
                                                                       TOrvelStyle&& declarations) {
    const auto [at, added] = FPresentations.try_emplace(text, std::move(declarations));
    return {&at->first, &at->second};
  }
  const std::string* InternPresentation(const std::string& text) { return InternPresentation(text, {}).first; }

  void Forget(const TOrvelSharedValues& values) override;
  TOrvelSharedValues* FindTextBlock(const TOrvelTextKey& key) const override;
  void KeepTextBlock(const TOrvelTextKey& key, TOrvelSharedValues& values) override;

 private:
  struct THash {
    size_t operator()(const TOrvelSharingKey& key) const;
  };

  // Find in the table, past the recent keys: out of line, so that the recent keys, which answer
  // most elements, are asked without the table's setup.
  [[gnu::noinline]] TOrvelSharedValues* FindKept(const TOrvelSharingKey& key) const;
  // Remembers that key found values, for the next Find.
  void Recall(const TOrvelSharingKey& key, TOrvelSharedValues* values) const {
    FRecent[FRecentNext] = {key, values};
    FRecentNext = (FRecentNext + 1) % kRecent;
  }

  // The most blocks kept under one hash of their values.
  static constexpr size_t kMostPerHash = 4;
  // A few fields' hash: blocks with equal values have equal hashes.
  static size_t HashOfValues(const TOrvelCssProperties& values);

  // The tables' entries come from the thread's arena, as the elements do: they go with the page, by the
  // hundred, and the arena takes each back without the heap.
  template <class TKey, class TValue>
  using TInThreadArena = TOrvelThreadAllocator<std::pair<const TKey, TValue>>;
  std::unordered_map<TOrvelSharingKey, TOrvelSharedValues*, THash, std::equal_to<>,
                     TInThreadArena<TOrvelSharingKey, TOrvelSharedValues*>>
      FBlocks;  // not owned
  std::unordered_multimap<size_t, TOrvelSharedValues*, std::hash<size_t>, std::equal_to<>,
                          TInThreadArena<size_t, TOrvelSharedValues*>>
      FByValues;  // the kept blocks, not owned
  std::unordered_map<TOrvelTextKey, TOrvelSharedValues*, TOrvelTextKeyHash, std::equal_to<>,
                     TInThreadArena<TOrvelTextKey, TOrvelSharedValues*>>
      FTextBlocks;  // not owned
  std::unordered_map<std::string, TOrvelStyle, std::hash<std::string>, std::equal_to<>,
                     TInThreadArena<std::string, TOrvelStyle>>
      FPresentations;
  // The last few keys that found a block, each with its block as FBlocks holds it: the elements of
  // a page's runs of alike content take turns with a few keys (a paragraph, its ::before and its
  // ::after), which are told by comparing them rather than hashing. A block leaves it as it leaves
  // FBlocks.
  static constexpr size_t kRecent = 4;
  struct TRecent {
    TOrvelSharingKey Key;
    TOrvelSharedValues* Values = nullptr;  // null for an empty entry
  };
  mutable std::array<TRecent, kRecent> FRecent{};
  mutable size_t FRecentNext = 0;
  TOrvelMediaFeatures FMedia;  // of the last MediaKey
  uint32_t FMediaKey = 0;
};

}  // namespace orvel
