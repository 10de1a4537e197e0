#pragma once
// Where the document model gets the computed values of its elements from, and the one call through
// which an element computes them.
//
// Until the computed-value code exists, TOrvelCssProperties is a stand-in holding the fields that
// the element classes and the render-item factory read, at their values after creation, and
// ComputeValues leaves them as they are. Once the computed values land, this header includes their
// class instead and ComputeValues calls TOrvelCssProperties::Compute.
#include <cstdint>

namespace orvel {

class TOrvelDeclaredValueSource;
class TOrvelDocument;

// The display keywords by their index, as layout and painting compare them.
enum TOrvelDisplay : uint8_t {
  dispNone = 0,
  dispBlock = 1,
  dispInline = 2,
  dispInlineBlock = 3,
  dispInlineTable = 4,
  dispListItem = 5,
  dispTable = 6,
  dispTableCaption = 7,
  dispTableCell = 8,
  dispTableColumn = 9,
  dispTableColumnGroup = 10,
  dispTableFooterGroup = 11,
  dispTableHeaderGroup = 12,
  dispTableRow = 13,
  dispTableRowGroup = 14,
  dispInlineText = 15,  // runs of inline text: the word and space nodes
  dispFlex = 16,
  dispInlineFlex = 17,
  dispGrid = 18,
  dispInlineGrid = 19,
  dispFlowRoot = 20,
};

// Stand-in (see the file comment).
class TOrvelCssProperties {
 public:
  uint8_t Position = 0;  // 0 static, 1 relative, 2 absolute, 3 fixed
  uint8_t Display = dispInline;
  uint8_t Overflow = 0;  // 0 visible
  uint8_t Float = 0;     // 0 none
};

// Computes css from the element's declared values and its parent's computed values.
void ComputeValues(TOrvelCssProperties& css, TOrvelDeclaredValueSource& element, TOrvelDocument* document);

}  // namespace orvel
