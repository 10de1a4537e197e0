#pragma once
// Orvel.ElBeforeAfter: the ::before and ::after pseudo elements, which turn the CSS content
// property into child nodes (words, spaces and url() images), and list numbering.
//
// A pseudo element is an element with tag whose tag is the reserved name of ::before or ::after.
// The cascade makes it (through CreateBeforeAfterElement, the element base's pseudo-element
// factory) when a ::before or ::after rule applies, and hands it each matching style block; a block
// with content rebuilds its children. The pseudo element belongs to its owner and the nodes made
// inside it to the pseudo element; none is registered with the document, so queries never see
// them. Removed, they wait in the document's deferred releases; the refresh removes them all and
// the cascade makes them anew.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElBeforeAfterBase : public TOrvelHtmlTag {
 public:
  TOrvelElBeforeAfterBase(TOrvelDocument* document, bool isBefore);

  // Generated content takes no data.
  void AppendData(std::string_view /*text*/) override {}
  // Merges the block; a content value in it that produces something replaces the children, except
  // while styles are applied again after a change of dynamic state.
  void AddStyle(const TOrvelStyle& style) override;

 private:
  // The content value as written: strings, attr(), counter(), counters() and url(); any other text
  // is dropped.
  void GenerateContent(std::string_view content);
  void EvaluateFunction(std::string_view name, std::string_view arguments);
  // Words, spaces and CSS escapes of a text as word and space nodes.
  void AddContentText(std::string_view text);
  // The node as the element's last child, which it owns; null when it was not kept.
  TOrvelElement* AppendGenerated(std::unique_ptr<TOrvelElement> node);
};

class TOrvelElBefore : public TOrvelElBeforeAfterBase {
 public:
  explicit TOrvelElBefore(TOrvelDocument* document) : TOrvelElBeforeAfterBase(document, true) {}
};

class TOrvelElAfter : public TOrvelElBeforeAfterBase {
 public:
  explicit TOrvelElAfter(TOrvelDocument* document) : TOrvelElBeforeAfterBase(document, false) {}
};

// The pseudo-element factory of the element base: a new ::before (isBefore) or ::after element.
std::unique_ptr<TOrvelElement> CreateBeforeAfterElement(TOrvelDocument& document, bool isBefore);

// The list-style-type keywords; a type is its 0-based index in this list.
inline constexpr std::string_view kListStyleTypes =
    "none;circle;disc;square;armenian;cjk-ideographic;decimal;decimal-leading-zero;georgian;hebrew;hiragana;"
    "hiragana-iroha;katakana;katakana-iroha;lower-alpha;lower-greek;lower-latin;lower-roman;upper-alpha;upper-latin;"
    "upper-roman";

// Above this value roman numbering writes decimal digits: the numerals grow with the value (4000 is
// four m), and a counter of a page can hold any 32-bit number.
inline constexpr int32_t kMaxRomanValue = 99999;

// The text of a list-item number in a list-style type: decimal (with "-" when negative), decimal
// with a leading zero for one-digit texts, bijective alphabetic over the Latin or Greek letters,
// lower or upper roman; the shape and unsupported types give decimal. Alphabetic and roman texts
// of a value below 1 are empty.
std::string ListMarkerText(int32_t value, uint8_t listStyleType);

}  // namespace orvel
