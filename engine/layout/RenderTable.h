#pragma once
// Orvel.RenderTable: the table box and the row-group and row boxes.
//
// The table box builds its grid (Orvel.Table) once in Prepare from its row groups, rows, cells,
// captions and col elements, and lays the whole table out in one Layout call: it measures the
// cells, resolves the column widths through the grid, lays every cell out at its column width,
// works out the row heights, places cells, rows, row groups and captions, and sizes its content box
// (the grid and the captions). Cells and captions are ordinary block boxes.
//
// Row groups and rows are transparent for positions: a cell's position is relative to the table's
// content box, and every conversion of a box position into an ancestor's coordinates skips them.
// The table layout gives them rectangles only, for row backgrounds and hit testing.
//
// Painting and hit testing walk the captions and the cells through the grid, not the child list:
// rows from the top, cells from the left (hit testing the other way round), each caption and cell
// taken in every layer like a block child. Only the walk of the positioned boxes of one z-index
// follows the child list, down the ways to those boxes.
#include <memory>
#include <vector>

#include "engine/layout/tree/RenderItem.h"

namespace orvel {

class TOrvelTableGrid;

// table, inline-table
class TOrvelRenderTable : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderTable(TOrvelElement* element);
  ~TOrvelRenderTable() override;

  // The grid of the table, owned; null until Prepare.
  std::unique_ptr<TOrvelTableGrid> Grid;
  // Horizontal and vertical border spacing in pixels; 0 with collapsed borders.
  float BorderSpacingX = 0;
  float BorderSpacingY = 0;

  // Overrides of the render item.
  // Lays out the whole table with its margin box at (x, y); returns the used outer width. A table
  // of automatic width without percentage columns answers no more than its columns' maxima need.
  float Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
               bool secondPass) override;
  // Builds the grid: header rows first, then the body rows, then the footer rows; prepares the
  // cells and captions; reads colspan, rowspan and the col elements' span and width. Returns null:
  // the table box stays.
  std::unique_ptr<TOrvelRenderItem> Prepare() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  // The base's checks, and no column with a percentage width.
  bool OwnSizesIgnoreRoom() const override;
  // The base's, and percentage columns, which share the real room in the unbounded one.
  bool OwnSizesReadPercentBase() const override;
  float TopCaptionHeight() override;
  float BottomCaptionHeight() override;
  // The captions from the last, then the cells from the bottom right; (x, y) in the coordinates
  // of the table's parent content box.
  TOrvelElement* TextElementAt(float x, float y) override;
  // The text run nearest to the point among the captions' and cells' runs: a vertical gap of 1 px
  // weighs like a horizontal gap of 10000 px; ties keep the earlier run.
  TOrvelElement* NearestTextElement(float x, float y) override;

  // Painting and hit testing of one paint layer. Captions, then each row's background (in the
  // block layer) and its cells from the left, each caption and cell taken as a block child of the
  // table: its element in the block layer, what of its subtree belongs to the layer in every layer.
  // The table's own background and border are the parent's to draw. Hit testing goes the other
  // way round and searches only the layer asked for; a walk of the positioned boxes of one z-index
  // goes only into the captions and cells on the way to them, in tree order.
  void PaintLayer(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, uint8_t layer, int32_t zIndex) override;
  TOrvelElement* HitTestLayer(float x, float y, float clientX, float clientY, uint8_t layer, int32_t zIndex,
                              TOrvelRenderItemFilter filter) override;

 private:
  // The document's LayoutValuesGeneration when the values were last copied (ValuesCopiedNow).
  uint32_t FValuesCopiedAt = 0;
  // A candidate of NearestTextElement: a run's element and its weighted distance.
  struct TNearestText {
    TOrvelElement* Element = nullptr;
    float Distance = 0;
  };
  // Whether the values the grid copied when it was built (the cells' widths, heights and borders,
  // the rows' heights) are still the values of the boxes: no restyle changed what a layout reads
  // since. (The spacing, which the table copies too, rebuilds the boxes when it changes.) Never
  // with the caches off, which copy them for every layout.
  bool ValuesCopiedNow() const;
  // Copies those values again, resolves the edges of the rows and row groups again, and derives the
  // grid's columns again when a cell's width or borders changed.
  void CopyValuesAgain();
  void AddRowsOfGroup(TOrvelRenderItem& group);
  void AddCellsOfRow(TOrvelRenderItem& row);
  void AddCell(TOrvelRenderItem& row, size_t index);
  void AssignColumnWidths();
  // The box is prepared and its replacement, if any, takes its place in its parent's child list.
  static TOrvelRenderItem& PrepareInPlace(std::unique_ptr<TOrvelRenderItem>& slot);
  // The captions and cells under box (the table, a row group or a row) that a guided walk of the
  // layer goes into, in tree order, passing through row groups and rows; a row or row group that is
  // positioned itself is listed instead of gone into.
  void PartsOnWay(const TOrvelRenderItem& box, uint8_t layer, std::vector<TOrvelRenderItem*>& parts);
  // The guided walks of the positioned layer of one z-index below from (the table, or a positioned
  // row or row group): (ox, oy) is the table's content origin, (lx, ly) the point local to it.
  void PaintPartsOnWay(const TOrvelRenderItem& from, TOrvelDC dc, float ox, float oy, const TOrvelPosition* clip,
                       int32_t zIndex);
  TOrvelElement* HitPartsOnWay(const TOrvelRenderItem& from, float lx, float ly, float clientX, float clientY,
                               int32_t zIndex, TOrvelRenderItemFilter filter);
  static void NearestTextInCell(TNearestText& best, TOrvelRenderItem& box, float x, float y);
  // Lays out the captions of one side from top (table content coordinates) and returns their
  // summed outer height.
  float LayoutCaptions(uint8_t side, float top, float width, const TOrvelContainingBlock& cb,
                       TOrvelFormattingContext* fc);
};

// Row groups, header and footer groups, columns and column groups: records of the grid, not laid
// out themselves.
class TOrvelRenderTablePart : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderTablePart(TOrvelElement* element);
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;
};

// table-row
class TOrvelRenderTableRow : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderTableRow(TOrvelElement* element);
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;
  // One rectangle per cell: the cell's border box in x, grown by the row's own top and bottom
  // padding and border in y; the point test and the row background go by them.
  void GetFragmentRects(std::vector<TOrvelPosition>& rects) override;
};

}  // namespace orvel
