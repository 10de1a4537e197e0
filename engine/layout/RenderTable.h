#pragma once
// Orvel.RenderTable: the table box and the row-group and row boxes. Row groups and rows are
// transparent for positions: a cell's position is relative to the table's content box.
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/dom/RenderItem.h"

namespace orvel {

// table, inline-table
class TOrvelRenderTable : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderTable(TOrvelElement* element);
};

// row groups, header and footer groups, columns and column groups
class TOrvelRenderTablePart : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderTablePart(TOrvelElement* element);
};

// table-row
class TOrvelRenderTableRow : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderTableRow(TOrvelElement* element);
};

}  // namespace orvel
