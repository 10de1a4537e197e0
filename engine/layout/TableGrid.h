#pragma once
// Orvel.Table: the grid of one table box and the table algorithms that work on numbers only:
// placing cells with their column and row spans, folding the cells' border widths into collapsed
// row and column borders, spreading the widths of spanning cells over their columns, resolving the
// used column widths (automatic table layout), distributing row heights, and rounding column and
// row edges to whole pixels.
//
// Storage grows with the number of cells, not with the area they span: cells are kept in one list
// in row order, and adjacent columns that no cell edge and no col width separates share one column
// record (a cell with colspan 1000 makes one record, not a thousand). Placing a cell costs
// O(log n) whatever its spans, Finish sorts the column edges once, and each layout step is linear in
// the cells, plus at most the records a spanning cell covers when its widths are spread.
//
// Building (the table box's Prepare): per row group AddRowGroup, per row AddRow followed by its
// cells' AddCell, AddCaption for the captions, AddColumnWidth for col elements, then Finish once.
// Each layout: measure the cells into their MinWidth and MaxWidth, CalcColumnMinMax,
// ResolveColumnWidths, CalcColumnPositions, lay the cells out at their widths and fill their
// OuterHeight and SpecifiedHeight, CalcRowHeights, DistributeRowHeights, CalcRowPositions.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/base/NodeArena.h"
#include "engine/base/Types.h"

namespace orvel {

struct TOrvelTableRow {
  float Height = 0;                        // used height
  float BorderTop = 0;                     // collapsed border widths folded from the row's cells by Finish
  float BorderBottom = 0;                  //
  float Top = 0;                           // edges relative to the table's content box, whole pixels (CalcRowPositions)
  float Bottom = 0;                        //
  float MinHeight = 0;                     // what DistributeRowHeights starts from; the floor when it takes height back
  TOrvelRenderItem* RenderItem = nullptr;  // the row box; owned by the render tree
  TOrvelCssLength CssHeight = TOrvelCssLength::CreateKeyword(0);  // the row element's computed height

  static TOrvelTableRow Init(float height, TOrvelRenderItem* renderItem, const TOrvelCssLength& cssHeight);
};

// One record per column, or per run of adjacent columns that share every cell edge (Span > 1).
// Widths are those of the whole run; CssWidth is that of each of its columns.
struct TOrvelTableColumn {
  float MinWidth = 0;  // minimum and maximum outer widths, from the cells (CalcColumnMinMax)
  float MaxWidth = 0;
  float Width = 0;        // used width (ResolveColumnWidths)
  float BorderLeft = 0;   // collapsed border widths folded from the cells starting here by Finish
  float BorderRight = 0;  //
  float Left = 0;         // edges relative to the table's content box, whole pixels
  float Right = 0;        // (CalcColumnPositions); a run's edges enclose its inner spacing
  // The specified width of each column of the record: the keyword auto unless a single-column cell
  // or a col element gave one.
  TOrvelCssLength CssWidth = TOrvelCssLength::CreateKeyword(0);
  int64_t Span = 1;  // how many of the table's columns the record stands for

  static TOrvelTableColumn Init(float minWidth, float maxWidth);
};

struct TOrvelTableCell {
  TOrvelRenderItem* RenderItem = nullptr;  // the cell box; owned by the render tree
  int32_t ColSpan = 1;                     // 1...kMaxColSpan
  // 1 or more after Finish, ending within the cell's row group; 0 before it means "to the end of
  // the group".
  int32_t RowSpan = 1;
  int32_t Row = 0;            // the cell's first row
  int64_t Column = 0;         // the cell's first column, counted as colspan counts
  int32_t FirstColumn = 0;    // the column records it covers, set by Finish
  int32_t LastColumn = 0;     //
  float MinWidth = 0;         // measured minimum and maximum outer widths (the table layout)
  float MaxWidth = 0;         //
  float OuterHeight = 0;      // outer height at the final width (the table layout)
  float SpecifiedHeight = 0;  // the height its CSS height asks for, outer; 0 without (the table layout)
  TOrvelMargins Borders;      // the cell box's used border widths
  TOrvelCssLength CssWidth = TOrvelCssLength::CreateKeyword(0);   // the cell element's computed width
  TOrvelCssLength CssHeight = TOrvelCssLength::CreateKeyword(0);  // and height

  int32_t LastRow() const { return Row + RowSpan - 1; }
};

class TOrvelTableGrid {
 public:
  static constexpr int32_t kMaxColSpan = 1000;
  static constexpr int32_t kMaxRowSpan = 65534;

  TOrvelTableGrid();
  ~TOrvelTableGrid();
  TOrvelTableGrid(const TOrvelTableGrid&) = delete;
  TOrvelTableGrid& operator=(const TOrvelTableGrid&) = delete;

  // --- Building, before Finish ---

  // The rows added from now on form a new row group: no row span crosses into it, and a row span
  // of 0 reaches the last row of its group. Without this call all rows form one group.
  void AddRowGroup();
  void AddRow(TOrvelRenderItem* rowItem, const TOrvelCssLength& cssHeight);
  // Adds a cell to the row added last, in the first column at or after the row's previous cell
  // that no row span from above covers. colSpan is clamped to 1...kMaxColSpan and rowSpan to
  // 0...kMaxRowSpan; a negative rowSpan, which is no valid span, counts as 1. A cell added before
  // any row starts a row without a box.
  void AddCell(TOrvelRenderItem* cellItem, int32_t colSpan, int32_t rowSpan, const TOrvelMargins& borders,
               const TOrvelCssLength& cssWidth, const TOrvelCssLength& cssHeight);
  void AddCaption(TOrvelRenderItem* captionItem) { FCaptions.push_back(captionItem); }
  // A col element's width for columns first...first + count - 1. Finish gives it to the columns of
  // that range that exist and have no width yet after the cells' own widths; earlier calls win.
  void AddColumnWidth(int64_t first, int64_t count, const TOrvelCssLength& width);
  // Completes the grid: the column records, the cells' column indexes, the row spans cut at their
  // groups' ends, the collapsed border widths and the columns' specified widths.
  void Finish();
  // The column records, the columns' specified widths and the collapsed border widths derived again
  // from the cells and col widths, as Finish derives them: after a cell's CssWidth or Borders
  // changed.
  void DeriveColumns();

  // --- The grid ---

  int32_t RowCount() const { return static_cast<int32_t>(FRows.size()); }
  int64_t ColumnCount() const { return FColumnCount; }  // columns, as colspan counts them
  // Records; see TOrvelTableColumn. The layout edits the rows' and columns' fields in place.
  std::span<TOrvelTableColumn> Columns() { return FColumns; }
  std::span<const TOrvelTableColumn> Columns() const { return FColumns; }
  std::span<TOrvelTableRow> Rows() { return FRows; }
  std::span<const TOrvelTableRow> Rows() const { return FRows; }
  // Every cell, rows from the top and within a row from the left.
  std::span<TOrvelTableCell> Cells() { return FCells; }
  std::span<const TOrvelTableCell> Cells() const { return FCells; }
  // The cells starting in one row, from the left.
  std::span<TOrvelTableCell> CellsOfRow(int32_t row);
  std::span<const TOrvelTableCell> CellsOfRow(int32_t row) const;
  std::span<TOrvelRenderItem* const> Captions() const { return FCaptions; }
  // The summed outer heights of the captions above and below the grid, written by the table layout.
  float TopCaptionHeight = 0;
  float BottomCaptionHeight = 0;
  // Whether a column has a percentage width.
  bool HasPercentColumn() const;
  // Whether a cell spans column records (other cells separate the columns it spans).
  bool SpansColumnRecords() const;
  // Whether a column's width counts from the table's room: a percentage, or a width that mixes one
  // with a length.
  bool ColumnsReadTheRoom() const;

  // --- Each layout ---

  // Column minima and maxima from the cells' measured widths: each record's largest of the cells
  // that cover that record alone, then for each cell spanning records (columns from the left, rows
  // from the top) the shortfall of its records spread over them in proportion to their maxima.
  void CalcColumnMinMax();
  // Whether ResolveColumnWidths in availableWidth gives every column of automatic width its maximum
  // whatever the minima of its cells, as long as none exceeds its maximum: no column has a
  // percentage width, no cell spans column records, and there is room for the automatic columns'
  // maxima beside the other columns' widths (short of it by at most kMaximaSlack px, which the
  // rounding of the table's own width to its columns' maxima may take away). Then the cells'
  // minima need not be measured.
  bool AutoColumnsTakeTheirMaxima(float availableWidth) const;
  static constexpr float kMaximaSlack = 0.01f;
  // Sets every column's Width and returns their sum (without spacing): the automatic table layout
  // for a table that may fill availableWidth; autoWidth for a table of automatic width, which is
  // not stretched beyond its columns' maxima unless it has percentage columns. Where the columns'
  // widths ask for more than availableWidth, the table stays within it as far as its columns'
  // minima allow.
  float ResolveColumnWidths(float availableWidth, bool autoWidth, float& minTotal, float& maxTotal);
  // Left and Right of every column in whole pixels, halves to even. Separate borders start at
  // spacing and leave spacing between columns; collapsed ones overlap the thinner of two touching
  // borders and start outside by the thinner of the first column's and the table's left border,
  // no column overlapping the next by more than its own width. Returns the overlaps that this leaves
  // out: what the columns reach further than HorizontalSpacing counts.
  float CalcColumnPositions(const TOrvelMargins& tableBorders, bool separate, float spacing);
  // What the columns' spacing adds to the table's width: (ColumnCount + 1) x spacing for separate
  // borders; for collapsed ones minus every overlap of touching borders, as if each column were
  // wide enough to make it (CalcColumnPositions returns what the narrower ones leave out).
  float HorizontalSpacing(const TOrvelMargins& tableBorders, bool separate, float spacing) const;
  // Row heights from the cells' OuterHeight and SpecifiedHeight: each row the largest of its
  // single-row cells, then for each cell spanning rows (columns from the left, rows from the top)
  // its last row grown by what its rows lack.
  void CalcRowHeights();
  // Rows with a CSS length height are raised to it; when targetHeight (without spacing) is larger
  // than the rows, percentage rows take their share and auto rows (else all rows) the rest.
  void DistributeRowHeights(float targetHeight);
  // Top and Bottom of every row, as CalcColumnPositions does for columns.
  float CalcRowPositions(const TOrvelMargins& tableBorders, bool separate, float spacing);
  float VerticalSpacing(const TOrvelMargins& tableBorders, bool separate, float spacing) const;

 private:
  void CloseRowGroup();
  std::vector<int64_t> BuildColumns();
  void FoldBordersAndWidths();
  void AssignColumnWidths(const std::vector<int64_t>& edges);
  bool IsColumnRange(int32_t first, int32_t last) const;
  void SpreadOverColumns(float amount, int32_t first, int32_t last, float TOrvelTableColumn::*size);
  void DistributeWidth(float amount, int32_t first, int32_t last);
  void DistributeToAutoColumns(float amount, int32_t first, int32_t last);
  float SumOfWidths() const;
  // The columns whose width mixes a percentage with a length give up to lacking px of their widths
  // above their minima, in proportion to what each has above; whether that covered it all.
  bool GiveBackMixedWidths(float lacking);

  // The grid's lists take their memory from the thread's arena, as the boxes' lists do: they go with the page.
  template <class T>
  using TList = std::vector<T, TOrvelThreadAllocator<T>>;

  TList<TOrvelTableCell> FCells;
  TList<int32_t> FRowCellStart;  // index of each row's first cell in FCells
  TList<TOrvelTableRow> FRows;
  TList<TOrvelTableColumn> FColumns;
  TList<TOrvelRenderItem*> FCaptions;  // the table box's caption children, in child order
  // Cell indexes ordered by first column, then row: the order in which column borders fold and
  // spanning cells spread.
  TList<int32_t> FCellsByColumn;
  int64_t FColumnCount = 0;

  // Building state.
  struct TColumnWidthRange {
    int64_t First;
    int64_t End;
    TOrvelCssLength Width;
  };
  class TRowSpanCover;
  int64_t FRowLength = 0;              // the column after the last row's last cell
  TList<int32_t> FGroupSpanningCells;  // cells of the open row group that span rows
  TList<TColumnWidthRange> FColumnWidths;
  std::unique_ptr<TRowSpanCover> FCover;  // columns covered by row spans from the rows above
};

}  // namespace orvel
