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
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dom/Element.h"

namespace orvel {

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
  std::string Text;             // the piece as it came from the splitter (raw text)
  // What is displayed where it differs from Text (transformed, tabs expanded, line breaks
  // dropped); null otherwise, and for a collapsible white-space node, which shows one space.
  std::unique_ptr<std::string> Transformed;
  float Width = 0;   // the displayed text's width in CSS pixels
  float Height = 0;  // the font's line height

  const std::string& DisplayedText() const {
    static const std::string kSpace = " ";
    return CollapsedSpace ? kSpace : Transformed != nullptr ? *Transformed : Text;
  }

  // Copies the parent's text values, builds the displayed text and measures it; nothing without a
  // parent. The argument is not used: a text node has no children.
  void ComputeStyles(bool recursive) override;
  bool IsText() const override { return true; }
  // A refresh styles the node again: what its last computation left (a change made to it alone,
  // as a closed details element hides it, and its measures) goes, so that the cascade sees the
  // node as in a page just loaded.
  void ClearStyle() override;
  // The raw text, not the displayed one.
  void AppendTextContent(std::string& text) const override { text += Text; }
  std::string GetText() const override { return DisplayedText(); }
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
  // than a text that fits in the string itself or a transformed text. A private copy of the values
  // holds a counted link, which only the destructor gives back.
  if (!FollowerInDocumentMemory()) return false;
  const auto& text = static_cast<const TOrvelElText&>(*this);
  // The text is in place when its bytes lie within the string itself.
  const uintptr_t offset = reinterpret_cast<uintptr_t>(text.Text.data()) - reinterpret_cast<uintptr_t>(&text.Text);
  return HoldsOnlyItsValues() && text.Transformed == nullptr && offset < sizeof(text.Text);
}

}  // namespace orvel
