#pragma once
// Orvel.Stylesheet: CSS text turned into the selectors of its style rules, each pointing to its
// rule's declared values and media conditions, ordered by specificity and source order and
// indexed by the key of their rightmost compound; plus the media query lists the rules depend on
// and the @font-face rules met on the way. The document keeps three sheets (user agent, user,
// author), feeds them text, sorts them, and evaluates their media conditions when the medium
// changes; the cascade asks a sheet for an element's candidate selectors by id, class, tag and the
// universal list.
//
// Rules nested in a style rule are parsed and dropped; @media rules make media chains; @layer and
// @supports blocks apply without condition; @import, @charset and every other at-rule are ignored.
// Nothing is raised.
//
// Ownership: the sheet owns every selector, style block, media query list and media chain it
// holds. A chain refers to its lists and a selector to its style and chain by plain pointers.
#include "engine/css/CssSelector.h"
#include "engine/css/FontFace.h"
#include "engine/css/MediaQuery.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvel {

class TOrvelStyle;

class TOrvelStylesheet {
 public:
  // The selectors of one index key, in the order of Selectors (the cascade order): a run of the
  // sheet's one flat index array, valid until the next BuildIndex or ClearIndex.
  class TSelectorBucket {
   public:
    const TOrvelCssSelector* const* begin() const { return First; }
    const TOrvelCssSelector* const* end() const { return First + Count; }
    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }

   private:
    friend class TOrvelStylesheet;
    const TOrvelCssSelector* const* First = nullptr;
    size_t Count = 0;
  };

  TOrvelStylesheet();
  ~TOrvelStylesheet();
  TOrvelStylesheet(const TOrvelStylesheet&) = delete;
  TOrvelStylesheet& operator=(const TOrvelStylesheet&) = delete;

  // A number no other sheet of the process had: what a table that remembers the sheet's blocks by
  // their addresses holds on to, so that it can tell a later sheet at the same address from this one.
  const uint64_t Serial;

  // Every selector of every style rule: in source order until SortSelectors, then ascending by
  // specificity and, for equal specificity, by source order.
  TOrvelCssSelectorList Selectors;
  std::vector<std::unique_ptr<TOrvelStyle>> Styles;  // one declared-value block per style rule
  // Every chain of media lists that some selector refers to, and every list those chains hold.
  std::vector<std::unique_ptr<TOrvelMediaQueryListList>> MediaListLists;
  std::vector<std::unique_ptr<TOrvelMediaQueryList>> MediaLists;
  int32_t NextOrder = 0;  // the source order the next selector receives

  // Where @font-face rules go (a document's registry, not owned); null ignores them. The document
  // sets it only while the author text is parsed.
  TOrvelFontFaceEntryList* FontFaceEntries = nullptr;

  // Tokenizes the text and adds its rules with AddRules. The document passes topLevel set, and for
  // a style or link element with a media attribute a chain made by AddMediaChain.
  void ParseText(std::string_view text, std::string_view baseUrl, bool quirks, const TOrvelMediaQueryListList* media,
                 bool topLevel);
  // Adds the rules of the tokens (flat or component values) under the media chain, which is null
  // or one of this sheet's MediaListLists.
  void AddRules(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool quirks, const TOrvelMediaQueryListList* media,
                bool topLevel);
  // Takes the list, and makes and keeps a chain of the enclosing chain's lists (when given) and
  // then this list; returns the chain.
  const TOrvelMediaQueryListList* AddMediaChain(std::unique_ptr<TOrvelMediaQueryList> list,
                                                const TOrvelMediaQueryListList* enclosing);
  // Gives the selector the next source order and appends it.
  void AddSelector(std::unique_ptr<TOrvelCssSelector> selector);

  // Orders Selectors by specificity, then source order (stably), and rebuilds the index. Needed
  // before the sheet is queried and after rules were added since.
  void SortSelectors();
  // Puts every selector into exactly one bucket, by its rightmost compound: its first id
  // condition, else its first class condition, else its type, else the universal list.
  void BuildIndex();
  void ClearIndex();
  bool Indexed() const { return FIndexed; }

  // The bucket of the key; null when there is none or no index.
  const TSelectorBucket* SelectorsByTag(int32_t tagId) const { return Find(TKeyKind::Tag, tagId); }
  const TSelectorBucket* SelectorsByClass(int32_t classId) const { return Find(TKeyKind::Class, classId); }
  const TSelectorBucket* SelectorsById(int32_t idId) const { return Find(TKeyKind::Id, idId); }
  // The selectors without an id, class or type key; null before the first BuildIndex.
  const TSelectorBucket* UniversalSelectors() const { return FIndexed ? &FUniversal : nullptr; }

  // Evaluates every media chain, which keeps its result for the selectors that refer to it.
  void EvaluateMedia(const TOrvelMediaFeatures& media);
  // True when some chain matches under one of the media and not under the other; the kept results
  // stay as they are.
  bool MediaResultDiffers(const TOrvelMediaFeatures& a, const TOrvelMediaFeatures& b) const;

 private:
  // The kind of a bucket's key; a selector goes to the first of its id, class and type.
  enum class TKeyKind : uint32_t { Id, Class, Tag, Universal };
  // A bucket under its kind and key; an empty bucket marks a free slot of the table.
  struct TSlot {
    uint64_t Key = 0;
    TSelectorBucket Bucket;
  };
  static uint64_t SlotKey(TKeyKind kind, int32_t key) {
    return static_cast<uint64_t>(kind) << 32 | static_cast<uint32_t>(key);
  }

  void AddStyleRule(const TOrvelCssRawRule& rule, std::string_view baseUrl, bool quirks,
                    const TOrvelMediaQueryListList* media);
  void AddMediaRule(const TOrvelCssRawRule& rule, std::string_view baseUrl, bool quirks,
                    const TOrvelMediaQueryListList* enclosing);
  const TSelectorBucket* Find(TKeyKind kind, int32_t key) const;

  // The index is two arrays, so that a sheet's index is made and freed in a few allocations
  // rather than two per key: every indexed selector once, grouped by key (the buckets' runs), and
  // an open-addressed table of the keyed buckets (a power of two of slots, at most half full).
  std::vector<const TOrvelCssSelector*> FIndexEntries;
  std::vector<TSlot> FSlots;
  uint32_t FSlotShift = 64;  // 64 minus the log2 of the slot count
  TSelectorBucket FUniversal;
  bool FIndexed = false;  // BuildIndex ran and ClearIndex did not since
};

}  // namespace orvel
