#pragma once
// Orvel.Style: a block of declared CSS values keyed by property id (an interned name,
// StringId.h). The style sheet makes one per style rule; an element keeps its own for its inline
// style, its presentational attributes and the merged result of the cascade.
//
// Values enter through the parsers (a declaration list as text or as component values, one value
// as text or tokens) and through SetProperty, which applies the importance rule: a stored
// important value is kept against a later normal one; otherwise the later value replaces the
// earlier. Parsing never raises: a value that does not parse stores nothing, and an earlier value
// of the property stays.
//
// The block owns its values. GetProperty and Properties hand out references that stay valid until
// the block next changes (any non-const call).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/base/NodeArena.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/base/WebColor.h"
#include "engine/css/CssKeywords.h"
#include "engine/css/CssTokenList.h"
#include "engine/css/PropertyValue.h"

namespace orvel {

class TOrvelCustomPropertySource;

// A set of known property ids (those below kPredefinedNameCount), one bit each, for asking a block
// whether it declares any property of a group at once.
class TOrvelPropertyIdSet {
 public:
  constexpr TOrvelPropertyIdSet(std::initializer_list<int32_t> ids) {
    for (const int32_t id : ids) Words[static_cast<size_t>(id) / 64] |= uint64_t{1} << (static_cast<uint32_t>(id) % 64);
  }
  std::array<uint64_t, (kPredefinedNameCount + 63) / 64> Words{};
};

// The entries' allocator: the general heap, and a value whose payload owns nothing is dropped
// without its destructor.
template <class T>
struct TOrvelStyleAllocator {
  using value_type = T;
  TOrvelStyleAllocator() = default;
  template <class U>
  TOrvelStyleAllocator(const TOrvelStyleAllocator<U>&) {}
  T* allocate(size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
  void deallocate(T* memory, size_t /*count*/) { ::operator delete(memory); }
  template <class U>
  bool operator==(const TOrvelStyleAllocator<U>&) const {
    return true;
  }

  // Values are dropped by the hundred thousand when a page goes; most hold a keyword, a length or
  // a colour, whose destructor has nothing to do.
  template <class U>
  void destroy(U* item) {
    if constexpr (requires { item->Value.HoldsPlainPayload(); }) {
      if (item->Value.HoldsPlainPayload()) return;
    }
    item->~U();
  }
};

class TOrvelStyle {
 public:
  // The most tracks a grid template may hold, repeat() included; a longer template is refused.
  static constexpr int32_t kMaxGridTracks = 10000;
  // Grid line numbers and spans are clamped to this.
  static constexpr int32_t kMaxGridLine = 10000;

  struct TEntry {
    int32_t Id = 0;
    TOrvelPropertyValue Value;
  };
  using TEntryList = std::vector<TEntry, TOrvelStyleAllocator<TEntry>>;

  // Every stored value, in ascending id order.
  std::span<const TEntry> Properties() const { return Entries; }
  bool IsEmpty() const { return Entries.empty(); }
  // The stored value, or a pvkNone value (not important) when the property has none. A property
  // the block does not hold (most of the computation's questions) is answered by one bit.
  // A known property's value is found by its place: the entries of the ids before it in its word
  // of bits follow the entries of the words before.
  const TOrvelPropertyValue& GetProperty(int32_t propertyId) const {
    if (!IsPredefined(propertyId)) return FindProperty(propertyId);
    const size_t word = Word(propertyId);
    if ((FPresent[word] & Bit(propertyId)) == 0) return kNoValue;
    return Entries[PlaceOf(propertyId)].Value;
  }

  // The block holds a value of some property of the set.
  bool HoldsAny(const TOrvelPropertyIdSet& set) const {
    uint64_t any = 0;
    for (size_t i = 0; i < FPresent.size(); ++i) any |= FPresent[i] & set.Words[i];
    return any != 0;
  }

  // The block holds a value of the property (for a known property: one bit).
  bool Holds(int32_t propertyId) const {
    if (IsPredefined(propertyId)) return (FPresent[Word(propertyId)] & Bit(propertyId)) != 0;
    return &FindProperty(propertyId) != &kNoValue;
  }

  // Removes every value.
  void Clear() {
    Entries.clear();
    FPresent.fill(0);
    FWordStart.fill(0);
    FMayDefer = false;
  }

  // A declaration list as text (a style attribute).
  void ParseDeclarationsText(std::string_view text, std::string_view baseUrl);
  // A declaration list as component values (a rule's block); the tokens stay the caller's. Each
  // declaration's value loses its whitespace tokens at every depth before it is parsed (copied
  // without them; a sheet tokenized with kCssStripDeclarationWhitespace has none to lose, and no
  // value is copied); nested rules are ignored.
  void ParseDeclarations(TOrvelCssTokenSpan tokens, std::string_view baseUrl);
  // One value as text for a known property (a presentational attribute).
  void AddProperty(int32_t propertyId, std::string_view text, std::string_view baseUrl, bool important);
  // One value as component values without whitespace tokens: a value holding var() and one whose
  // calc() needs metrics that are not current are stored raw; "inherit" is stored for the
  // property or each longhand of a shorthand; otherwise the property's grammar decides, and a
  // custom property ("--name") keeps its tokens. The tokens stay the caller's; what is kept is
  // copied. BaseUrl is stored beside values that hold URLs.
  void AddParsedProperty(int32_t propertyId, TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important);

  // Stores the value under the importance rule (see the file comment).
  void SetProperty(int32_t propertyId, TOrvelPropertyValue value);
  // Every value of the other block, stored here with SetProperty in the order of its ids.
  void MergeFrom(const TOrvelStyle& other);
  // MergeFrom of each block in turn, in one pass that copies each winning value once.
  void MergeFrom(std::span<const TOrvelStyle* const> others);
  // "inherit" for the property, or for each longhand when the id is a shorthand (CssKeywords.h).
  void SetInherit(int32_t propertyId, bool important);
  // ParseLengthToken of the token with the flags and keywords, stored as a length; false, storing
  // nothing, when the token is refused.
  bool SetLengthProperty(int32_t propertyId, TOrvelCssToken token, TOrvelCssKeywordList keywords, uint32_t flags,
                         bool important);
  // One to four values on the ids firstId (top), +1 (right), +2 (bottom), +3 (left): one value
  // sets all four; two set top and bottom, then right and left; three set top, right and left,
  // bottom; four go in that order. Corner radii use the same rule (top-left, top-right,
  // bottom-right, bottom-left). Another count stores nothing.
  void SetBoxSides(int32_t firstId, std::span<const TOrvelCssLength> lengths, bool important);
  void SetBoxSideKeywords(int32_t firstId, std::span<const int32_t> indices, bool important);
  void SetBoxSideColors(int32_t firstId, std::span<const TOrvelWebColor> colors, bool important);

  // Substitutes var() in every raw value that holds one and parses the value again (an empty base
  // URL, its own importance). A value that does not parse after substitution stays raw with the
  // substituted tokens, no longer marked as holding var(); one whose substitution fails stays as
  // it was. Runs on an element's own merged style, never on a rule's. True when some value held
  // var(): the style then reads the custom properties in the element's sight.
  bool ResolveVariables(const TOrvelCustomPropertySource& element);
  // Parses the raw value of the property whose calc() waits for metrics again, with the metrics
  // current. The parsed value replaces a longhand's raw value; a shorthand's raw value stays
  // beside the longhands it now set. Nothing changes when the value still does not parse. True when
  // the value measured the viewport (the metrics' viewport size).
  bool ResolveDeferredCalc(int32_t propertyId, const TOrvelCalcMetrics& metrics);
  // ResolveDeferredCalc for every property that has such a value; true when any measured the
  // viewport.
  bool ResolveAllDeferredCalc(const TOrvelCalcMetrics& metrics);
  // Whether resolving could change the block: some value waits for var() substitution, or was
  // stored waiting for calc() metrics since the last Clear (it may be resolved since).
  bool HoldsVar() const;
  bool MayDefer() const { return FMayDefer; }

 private:
  // The grammar of the property: stores what the grammar accepts from the tokens (possibly
  // nothing). False when the property has no grammar, so the caller goes on with the custom
  // property rule. (StyleGrammar.cpp)
  bool ParseByGrammar(int32_t propertyId, TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important);

  // Grammars of their own; each stores what it accepts and nothing when it refuses. (StyleGrammar.cpp)
  // underline, overline, line-through and none as a bit set; any other token refuses the value.
  void ParseTextDecorationLine(TOrvelCssTokenSpan tokens, bool important);
  // over, under, left, right as a bit set ("over" is the sign bit); other tokens set nothing.
  void ParseTextEmphasisPosition(TOrvelCssTokenSpan tokens, bool important);
  // A position word, "first"/"last" with baseline, or "safe"/"unsafe" with a position word.
  void ParseAlignValue(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important);
  // none, or track sizes, minmax() and repeat(); at most kMaxGridTracks tracks in all.
  void ParseGridTemplate(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important);

  // The shorthands and the background lists. Unless said otherwise a shorthand stores every one
  // of its longhands, defaults included, or nothing at all. (StyleShorthands.cpp)
  void ParseBackgroundShorthand(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important);
  void ParseBackgroundImage(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important);
  void ParseBackgroundKeywordList(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important);
  void ParseBackgroundPosition(TOrvelCssTokenSpan tokens, bool important);
  void ParseBackgroundSize(TOrvelCssTokenSpan tokens, bool important);
  // border, outline, border-top, border-right, border-bottom, border-left.
  void ParseBorderSideShorthand(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important);
  void ParseBorderRadiusShorthand(TOrvelCssTokenSpan tokens, bool important);
  void ParseListStyleShorthand(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool important);
  void ParseFontShorthand(TOrvelCssTokenSpan tokens, bool important);
  // Stores each part it reads as it reads it.
  void ParseTextDecorationShorthand(TOrvelCssTokenSpan tokens, bool important);
  // Stores each part it reads as it reads it.
  void ParseTextEmphasisShorthand(TOrvelCssTokenSpan tokens, bool important);
  void ParseFlexShorthand(TOrvelCssTokenSpan tokens, bool important);
  void ParseFlexFlowShorthand(TOrvelCssTokenSpan tokens, bool important);
  // grid-column, grid-row: each half is declared by itself.
  void ParseGridLineShorthand(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important);

  // SetProperty of one value of a kind.
  void StoreKeyword(int32_t propertyId, int32_t keyword, bool important);
  void StoreLength(int32_t propertyId, const TOrvelCssLength& length, bool important);
  void StoreNumber(int32_t propertyId, float number, bool important);
  void StoreColor(int32_t propertyId, const TOrvelWebColor& color, bool important);
  void StoreString(int32_t propertyId, std::string text, bool important);
  // The answer of GetProperty for a property without value.
  static const TOrvelPropertyValue kNoValue;
  static bool IsPredefined(int32_t propertyId) { return propertyId >= 0 && propertyId < kPredefinedNameCount; }
  static size_t Word(int32_t propertyId) { return static_cast<size_t>(propertyId) / 64; }
  static uint64_t Bit(int32_t propertyId) { return uint64_t{1} << (static_cast<uint32_t>(propertyId) % 64); }
  // The set bits of the word, counted without the instruction that the targets may lack.
  static size_t CountBits(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<size_t>((bits * 0x0101010101010101ULL) >> 56);
  }
  // The index of a known property's entry, or where it would go.
  size_t PlaceOf(int32_t propertyId) const {
    const size_t word = Word(propertyId);
    return FWordStart[word] + CountBits(FPresent[word] & (Bit(propertyId) - 1));
  }
  // FWordStart from FPresent, after the entries changed wholesale.
  void RecountWordStarts();
  // GetProperty by searching the entries.
  const TOrvelPropertyValue& FindProperty(int32_t propertyId) const;
  // The index of the entry of the id, or of the place where it would go.
  size_t LowerBound(int32_t propertyId, size_t from = 0) const;
  // Where a value of the importance goes under the importance rule: the entry at the index for
  // the id (inserted, empty, when there is none), or null when the stored value stays.
  TOrvelPropertyValue* SlotFor(size_t index, int32_t propertyId, bool important);
  // The ids of the stored values for which the predicate holds, taken before the caller changes
  // the block while it walks them.
  template <typename Predicate>
  std::vector<int32_t> IdsWhere(Predicate predicate) const;

  TEntryList Entries;  // ascending id, one entry per id
  // One bit per predefined property id (the ids of the known properties): set when Entries holds it.
  std::array<uint64_t, (kPredefinedNameCount + 63) / 64> FPresent{};
  // Per word of FPresent, the number of entries of known ids in the words before it: the index of
  // the entry of the word's lowest id. (Custom properties, whose ids are not known, come after all.)
  std::array<uint16_t, (kPredefinedNameCount + 63) / 64> FWordStart{};
  // Some value stored since the last Clear waited for calc() metrics (it may be resolved since):
  // without it, resolving deferred calc() has nothing to look for.
  bool FMayDefer = false;
};

// A block of declared values held by several owners that only read it (the elements that merged the
// same blocks in the same order, see TOrvelDeclaredBlocks), or by one owner that may write it. An
// owner writes through Mutable, which first gives it a copy of its own when another holder reads the
// block, so that a change never reaches the others. The count is plain: the blocks of a document
// stay on its thread.
class TOrvelStyleRef {
 public:
  TOrvelStyleRef() = default;
  // A block of one holder, with the values of style.
  static TOrvelStyleRef Make(TOrvelStyle style) {
    ++OrvelWork.DeclaredBlocks;
    TOrvelStyleRef made;
    made.FBlock = new TBlock{std::move(style)};
    return made;
  }
  TOrvelStyleRef(const TOrvelStyleRef& other) : FBlock(other.FBlock) {
    if (FBlock != nullptr) ++FBlock->Holders;
  }
  TOrvelStyleRef(TOrvelStyleRef&& other) noexcept : FBlock(std::exchange(other.FBlock, nullptr)) {}
  TOrvelStyleRef& operator=(TOrvelStyleRef other) noexcept {
    std::swap(FBlock, other.FBlock);
    return *this;
  }
  ~TOrvelStyleRef() {
    if (FBlock != nullptr && --FBlock->Holders == 0) delete FBlock;
  }

  // The block; null for none (no values).
  const TOrvelStyle* Get() const { return FBlock != nullptr ? &FBlock->Style : nullptr; }
  explicit operator bool() const { return FBlock != nullptr; }
  // The values, empty for none.
  const TOrvelStyle& operator*() const { return FBlock != nullptr ? FBlock->Style : Empty(); }
  const TOrvelStyle* operator->() const { return &**this; }
  // Another holder reads the block too.
  bool Shared() const { return FBlock != nullptr && FBlock->Holders > 1; }
  // The table of merges that made the block keeps it (TOrvelDeclaredBlocks): it knows the block by
  // its address, so the block is one of its holders and never changes.
  bool Kept() const { return FBlock != nullptr && FBlock->Kept; }
  void SetKept(bool kept) {
    if (FBlock != nullptr) FBlock->Kept = kept;
  }
  // The block to write: this holder's own, made (empty) or copied first when there is none or
  // another holder reads it.
  TOrvelStyle& Mutable() {
    if (FBlock == nullptr)
      *this = Make({});
    else if (FBlock->Holders > 1)
      *this = Make(FBlock->Style);
    return FBlock->Style;
  }
  void Reset() { *this = TOrvelStyleRef(); }

  static const TOrvelStyle& Empty() {
    static const TOrvelStyle empty;
    return empty;
  }

 private:
  // A page has a block per element that wrote its own: from the thread's arena, like the elements.
  struct TBlock {
    ORVEL_THREAD_NODE
    TOrvelStyle Style;
    uint32_t Holders = 1;
    bool Kept = false;
  };
  TBlock* FBlock = nullptr;
};

}  // namespace orvel
