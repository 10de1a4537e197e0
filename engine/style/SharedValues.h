#pragma once
// Orvel.SharedValues: a block of computed values that several nodes read.
//
// Elements whose cascade inputs are equal compute equal values, and text nodes only ever inherit
// theirs: so a page needs far fewer blocks than it has nodes. A block counts the links to it and
// frees itself with the last one. Once computed it is never written again while other nodes may
// read it: a node that must change its values after the computation takes a private copy first
// (TOrvelElement::MutableCss), and a new computation fills a new block.
//
// Who writes values, and when: a computation fills its new block (the cascade, with the element
// classes' adjustments of what it just computed); after that only TOrvelElement::MutableCss
// writes, at style time (an element class that hides its content) and in layout (an image box
// sets its line height to its outer height, the only layout result kept in the values). Such a
// write never moves values from under a reader: it writes in place only into a block that no
// other link reads, and where the node takes a copy instead, the block it read before stays good
// to the end of the document's call (TOrvelDocument::KeepValuesToCallEnd). A layout may so hold a
// reference to a child's values across the child's own layout, which may write them.
//
// Each block gets, on first request, the block its text children read (the parent's font, line
// height and white-space handling, the rest at the initial values). Parents that hand the same down
// get the same text block: the index that keeps the parent keeps text blocks by what they took over.
//
// An index (the document's style-sharing cache) may keep a block under the inputs it was computed
// from; the block then tells the index when it goes, so the index never hands out a freed block.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/base/CompactVector.h"
#include "engine/style/CssProperties.h"

namespace orvel {

class TOrvelSharedValues;

// What a block was computed from, in the terms of the index that keeps it: the parent's block,
// identities of the declared values, the element's class and the media it was computed for (the
// index gives them their meaning).
struct TOrvelSharingKey {
  const TOrvelSharedValues* Parent = nullptr;
  const void* Rules = nullptr;
  const void* Presentation = nullptr;
  const void* Class = nullptr;
  int32_t Tag = 0;
  uint32_t PresentationAt = 0;
  uint32_t Media = 0;
  bool operator==(const TOrvelSharingKey&) const = default;
};

// A counted link to a block; null or one link's worth of the block's count.
class TOrvelValuesRef {
 public:
  TOrvelValuesRef() = default;
  explicit TOrvelValuesRef(TOrvelSharedValues* values);
  TOrvelValuesRef(const TOrvelValuesRef& other) : TOrvelValuesRef(other.FValues) {}
  TOrvelValuesRef(TOrvelValuesRef&& other) noexcept : FValues(std::exchange(other.FValues, nullptr)) {}
  TOrvelValuesRef& operator=(TOrvelValuesRef other) noexcept {
    std::swap(FValues, other.FValues);
    return *this;
  }
  ~TOrvelValuesRef() { Reset(); }

  TOrvelSharedValues* Get() const { return FValues; }
  TOrvelSharedValues* operator->() const { return FValues; }
  TOrvelSharedValues& operator*() const { return *FValues; }
  explicit operator bool() const { return FValues != nullptr; }
  void Reset();

  // A link that is not counted, for a holder whose block another link keeps alive for as long as
  // the holder reads it; the holder gives it up with Forget, never with Reset.
  static TOrvelValuesRef Uncounted(TOrvelSharedValues* values) {
    TOrvelValuesRef link;
    link.FValues = values;
    return link;
  }
  // Lets go of the block without counting down (an uncounted link); the block it was.
  TOrvelSharedValues* Forget() { return std::exchange(FValues, nullptr); }

 private:
  TOrvelSharedValues* FValues = nullptr;
};

// What a text block takes from its parent's values, as the bits of each field: parents with the
// same bits make the same text block, and most of a page's parents do (the same font and
// white-space handling under different boxes, colours and margins).
using TOrvelTextKey = std::array<uint32_t, 19>;
struct TOrvelTextKeyHash {
  size_t operator()(const TOrvelTextKey& key) const;
};

// What keeps blocks by their inputs; told when a block it keeps is freed.
class TOrvelSharedValuesIndex {
 public:
  virtual void Forget(const TOrvelSharedValues& values) = 0;
  // The text block kept for the key; null when none (or when the index keeps none).
  virtual TOrvelSharedValues* FindTextBlock(const TOrvelTextKey& /*key*/) const { return nullptr; }
  // Keeps a text block just made, for the parents whose values give the same key.
  virtual void KeepTextBlock(const TOrvelTextKey& /*key*/, TOrvelSharedValues& /*values*/) {}

 protected:
  ~TOrvelSharedValuesIndex() = default;
};

class TOrvelSharedValues {
 public:
  // The values; written only by the one who made the block (or holds its only link).
  TOrvelCssProperties Values;

  TOrvelSharedValues(const TOrvelSharedValues&) = delete;
  TOrvelSharedValues& operator=(const TOrvelSharedValues&) = delete;

  // A new block at the values before the first computation.
  static TOrvelValuesRef Create();
  // The block of a node before it is computed (elements) or attached (text nodes): never freed
  // and never written.
  static const TOrvelValuesRef& Initial();
  // A new block with this one's values, for a node that must change them.
  TOrvelValuesRef Copy() const;

  // The block that this one's text children read; made from Values on the first call, so ask only
  // once Values are computed. (Every word and space node asks on its way into the page.)
  const TOrvelValuesRef& TextChild() { return FTextChild ? FTextChild : MakeTextChild(); }
  // What a text block made from values takes over from them.
  static TOrvelTextKey TextKeyOf(const TOrvelCssProperties& values);
  // Sets the text values from a parent's: the fields a text node takes over, the rest untouched.
  static void InheritForText(TOrvelCssProperties& text, const TOrvelCssProperties& parent);

  // Another link than the caller's reads the block, an index keeps it, or it is an initial one.
  bool IsShared() const { return Permanent || Links > 1 || Index != nullptr; }

  // The index that keeps this block (one index per block).
  void KeepIn(TOrvelSharedValuesIndex* index) { Index = index; }
  bool IsKeptBy(const TOrvelSharedValuesIndex* index) const { return Index == index; }
  // The index keeps this block under key too; parent, the key's parent block, is kept alive
  // meanwhile, so that its address is never reused while the key names it.
  void AddKey(const TOrvelSharingKey& key, TOrvelValuesRef parent) { FKeys.push_back({key, std::move(parent)}); }
  // The keys the index keeps this block under.
  template <class TVisit>
  void ForEachKey(TVisit visit) const {
    for (const TKeyed& keyed : FKeys) visit(keyed.Key);
  }
  // Makes the block writable in place where only the caller reads it (an index that keeps it lets
  // go first), so that references into it stay good across the write; false where another reader,
  // an initial block or a text block made from it while kept needs a copy instead.
  bool MakePrivate();
  // The index keeps the block no longer under the keys for which names holds (it may still keep it
  // under others, and by its values).
  template <class TNames>
  void ForgetKeys(TNames names) {
    for (size_t i = FKeys.size(); i-- > 0;) {
      if (names(FKeys[i].Key)) FKeys.erase(FKeys.begin() + i);
    }
  }
  // The index lets go of the block (the index goes first).
  void LeaveIndex() {
    Index = nullptr;
    FKeys.clear();
  }

  // What the layout works out of Values alone, once for all the boxes that read them (a page has a
  // box per word, and few blocks): the margins, paddings and border widths of a box, when no
  // percentage makes them depend on its containing block. The layout fills it (EdgesKind 0 until it
  // does) and gives it its meaning; MakePrivate forgets it, as Values may be written afterwards, and
  // a copy starts without it.
  uint8_t EdgesKind = 0;
  // Values measured the viewport's size (TOrvelComputedReads::Viewport): they hold for that size
  // only, and a resize computes them again. Set with the computation; a block of equal values that
  // stands in for such a computation takes it on too, and a copy keeps it.
  bool ReadsViewport = false;
  TOrvelMargins EdgeMargins, EdgePaddings, EdgeBorders;

 private:
  friend class TOrvelValuesRef;
  TOrvelSharedValues() = default;
  explicit TOrvelSharedValues(const TOrvelCssProperties& values) : Values(values) {}
  // TextChild's first call.
  const TOrvelValuesRef& MakeTextChild();
  // A block from the thread's arena (freed there by Release).
  template <class... TArgs>
  static TOrvelValuesRef Make(TArgs&&... args);
  // Frees the block once its last link went (Reset counts the links down in place: a page's nodes
  // give theirs up by the hundred thousand, and nearly every one leaves others behind).
  void Free();

  uint32_t Links = 0;
  bool Permanent = false;                    // Initial and its text block: never counted nor freed
  TOrvelValuesRef FTextChild;                // null until asked for
  TOrvelSharedValuesIndex* Index = nullptr;  // not owned; null when no index keeps the block
  struct TKeyed {
    TOrvelSharingKey Key;
    TOrvelValuesRef Parent;
  };
  TOrvelCompactVector<TKeyed> FKeys;  // while an index keeps the block
};

inline TOrvelValuesRef::TOrvelValuesRef(TOrvelSharedValues* values) : FValues(values) {
  if (FValues != nullptr && !FValues->Permanent) ++FValues->Links;
}

inline void TOrvelValuesRef::Reset() {
  if (FValues != nullptr && !FValues->Permanent && --FValues->Links == 0) std::exchange(FValues, nullptr)->Free();
  FValues = nullptr;
}

}  // namespace orvel
