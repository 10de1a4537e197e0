#pragma once
// Orvel.ElText: the word nodes (TOrvelElText) and white-space nodes (TOrvelElSpace) that hold the
// text of a document. The document makes them from the host's splitting of each parsed text; the
// element with tag makes one when its text is replaced; ::before/::after make them for generated
// content.
//
// A text node has no cascade of its own: its computed display is inline-text (so the cascade and
// the structural selectors pass over it), it takes its text values from its parent, builds the
// text it displays (text-transform, tabs, line breaks, collapsed white space) and measures it when
// styles are computed, and paints its text, the selection highlight and, under a parent that is not
// an inline box, the decoration lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dom/Element.h"

namespace orvel {

// The raw text of a word or space node and, where it differs, the text the node displays, in two
// words of memory: a page has a node for every word. A raw text of up to 15 bytes with nothing
// displayed in its place stays within these two words, with no memory of its own; otherwise one
// block holds the raw text and then the displayed one.
class TOrvelNodeText {
 public:
  explicit TOrvelNodeText(std::string_view raw) {
    if (raw.size() <= kMostInPlace) {
      CopySmall(FBytes, raw);
      FBytes[kTagByte] = static_cast<unsigned char>(raw.size());
    } else {
      Assign(raw, nullptr);
    }
  }
  ~TOrvelNodeText() { FreeBlock(); }
  TOrvelNodeText(const TOrvelNodeText&) = delete;
  TOrvelNodeText& operator=(const TOrvelNodeText&) = delete;

  // The piece as it came from the splitter.
  std::string_view Raw() const {
    if (const THeader* block = Block()) return {Chars(block), block->RawSize};
    return {reinterpret_cast<const char*>(FBytes), FBytes[kTagByte]};
  }
  // A displayed text of its own is kept (SetTransformed).
  bool IsTransformed() const {
    const THeader* block = Block();
    return block != nullptr && block->TransformedSize != kNone;
  }
  // The displayed text: the one kept, else the raw text.
  std::string_view Displayed() const {
    const THeader* block = Block();
    if (block == nullptr) return Raw();
    if (block->TransformedSize == kNone) return {Chars(block), block->RawSize};
    return {Chars(block) + block->RawSize, block->TransformedSize};
  }
  void SetTransformed(std::string_view text) { Assign(Raw(), &text); }
  void ClearTransformed() {
    if (IsTransformed()) Assign(Raw(), nullptr);
  }
  // Holds no memory outside its two words.
  bool InPlace() const { return FBytes[kTagByte] != kBlockTag; }

 private:
  static constexpr size_t kTagByte = 15;  // the length of a text in place, or kBlockTag
  static constexpr size_t kMostInPlace = kTagByte;
  static constexpr unsigned char kBlockTag = 0xFF;
  static constexpr size_t kNone = SIZE_MAX;  // TransformedSize without a displayed text of its own
  struct THeader {
    size_t RawSize;
    size_t TransformedSize;  // kNone for none
  };
  static const char* Chars(const THeader* block) { return reinterpret_cast<const char*>(block + 1); }
  const THeader* Block() const {
    if (InPlace()) return nullptr;
    const THeader* block;
    std::memcpy(&block, FBytes, sizeof block);
    return block;
  }
  // Copies a text of at most kMostInPlace bytes with a few copies of fixed size, which compile to
  // plain loads and stores instead of a call: a page makes a node for every word.
  static void CopySmall(unsigned char* to, std::string_view text) {
    const char* from = text.data();
    const size_t size = text.size();
    if (size >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
      to[0] = static_cast<unsigned char>(from[0]);
      to[size / 2] = static_cast<unsigned char>(from[size / 2]);
      to[size - 1] = static_cast<unsigned char>(from[size - 1]);
    }
  }
  // raw with the displayed text transformed (null: none). Either may lie in the memory it replaces.
  void Assign(std::string_view raw, const std::string_view* transformed);
  void FreeBlock() {
    if (const THeader* block = Block()) ::operator delete(const_cast<THeader*>(block));
  }

  alignas(8) unsigned char FBytes[16] = {};  // starts as an empty text in place
};

// A class derived from it adds no member that owns memory: a document going as a whole ends a
// text node's life without its destructors when the node holds nothing but its values link and a
// short text (TOrvelElement::EndWithDocument).
class TOrvelElText : public TOrvelElement {
 public:
  TOrvelElText(std::string_view text, TOrvelDocument* document);

  // (The two flags come first, in the bytes the node leaves at its end: a page has a text node
  // per word.)
  bool CollapsedSpace = false;  // a collapsible white-space node: displayed as one space
  bool PaintWhiteSpace = true;  // a collapsible white-space node is painted only when set
  // The piece as it came from the splitter (Raw), and what is displayed where it differs
  // (transformed, tabs expanded, line breaks dropped); nothing of the kind for a collapsible
  // white-space node, which shows one space.
  TOrvelNodeText Text;
  float Width = 0;   // the displayed text's width in CSS pixels
  float Height = 0;  // the font's line height

  std::string_view DisplayedText() const { return CollapsedSpace ? std::string_view(" ") : Text.Displayed(); }

  // Copies the parent's text values, builds the displayed text and measures it; nothing without a
  // parent. The argument is not used: a text node has no children.
  void ComputeStyles(bool recursive) override;
  bool IsText() const override { return true; }
  // A refresh styles the node again: what its last computation left (a change made to it alone,
  // as a closed details element hides it, and its measures) goes, so that the cascade sees the
  // node as in a page just loaded.
  void ClearStyle() override;
  // The raw text, not the displayed one.
  void AppendTextContent(std::string& text) const override { text += Text.Raw(); }
  std::string GetText() const override { return std::string(DisplayedText()); }
  // The size measured when styles were computed.
  TOrvelSize GetContentSize(float availableWidth) override;
  // Selection highlight, text and decoration lines in the item's box.
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::string GetDebugName() const override;

 protected:
  // The text with LF, CR and tab written as \n, \r and \t, in double quotes.
  std::string QuotedText() const;
};

class TOrvelElSpace final : public TOrvelElText {
 public:
  using TOrvelElText::TOrvelElText;

  // Collapsible: white-space normal, nowrap or pre-line.
  bool IsWhiteSpace() const override;
  bool IsSpace() const override { return true; }
  // A single line feed under white-space pre, pre-line or pre-wrap.
  bool IsLineBreak() const override;
  std::string GetDebugName() const override;
};

inline bool TOrvelElement::EndsWithItsMemory() const {
  // Only the word and space node class makes text nodes, and it adds no member that owns more
  // than its text. A private copy of the values holds a counted link, which only the destructor
  // gives back.
  if (!FollowerInDocumentMemory()) return false;
  return HoldsOnlyItsValues() && static_cast<const TOrvelElText&>(*this).Text.InPlace();
}

}  // namespace orvel
