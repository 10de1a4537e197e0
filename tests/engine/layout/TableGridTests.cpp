/*
 * Tests the table grid in the order a table box drives it: AddRowGroup, AddRow and AddCell
 * describe the table, and Finish places the cells, merges columns into records and folds collapsed
 * borders. Tests then write measured widths or heights straight into the cells or records that
 * Finish made, and call the layout steps in turn: CalcColumnMinMax, ResolveColumnWidths,
 * CalcColumnPositions, CalcRowHeights, DistributeRowHeights, CalcRowPositions. Tables are written
 * as nested vectors of CellSpec and built by one helper. Results are compared as space-separated
 * strings of one field per cell, record or row, so that a failure prints the whole grid.
 */
#include "engine/layout/TableGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace orvel {
namespace {

// The keyword length used wherever a cell or row has no given width or height; IsKeyword() on a
// column's CssWidth is how the tests below tell automatic columns from given ones.
const TOrvelCssLength kAuto = TOrvelCssLength::CreateKeyword(0);

TOrvelCssLength Px(float v) { return TOrvelCssLength::Create(v, cssUnitsPx); }
TOrvelCssLength Percent(float v) { return TOrvelCssLength::Create(v, cssUnitsPercentage); }
// A width that mixes a length with a percentage of the room; Calc(20, 50) in 300 px of room comes
// to 20 + 150 = 170, as one ResolveColumnWidths case shows.
TOrvelCssLength Calc(float px, float percent) { return TOrvelCssLength::CreateCalc(px, percent); }

// A cell of a table written as text: "colspan x rowspan", e.g. {2, 1}.
struct CellSpec {
  // With every argument defaulted, a CellSpec is a 1 x 1 automatic cell with no borders, so {{},
  // {}} is a row of two plain cells.
  CellSpec(int32_t colSpan = 1, int32_t rowSpan = 1, TOrvelCssLength width = kAuto, TOrvelMargins borders = {})
      : colSpan(colSpan), rowSpan(rowSpan), width(width), borders(borders) {}
  int32_t colSpan;
  int32_t rowSpan;
  TOrvelCssLength width;
  TOrvelMargins borders;
};

// Rows of cells; a row that is only {-1} starts a new row group instead.
using TableSpec = std::vector<std::vector<CellSpec>>;

// Every row gets kAuto as its CSS height and every cell kAuto as its height, so only spans, widths
// and borders vary between cases. Finish comes last, after every row and cell, because the
// placement and records that tests read exist only after it.
void Build(TOrvelTableGrid& grid, const TableSpec& rows) {
  for (const auto& row : rows) {
    // The cases pass colspans of 0 and 5000 on purpose, so only -1 can serve as the group marker;
    // a row holding one real cell is still built as a row.
    if (row.size() == 1 && row[0].colSpan == -1) {
      grid.AddRowGroup();
      continue;
    }
    grid.AddRow(nullptr, kAuto);
    for (const CellSpec& c : row) grid.AddCell(nullptr, c.colSpan, c.rowSpan, c.borders, c.width, kAuto);
  }
  grid.Finish();
}

const CellSpec kGroup{-1, 1};

// Rows separated by " / ": each cell as its first column, with "x<colspan>" and "y<rowspan>" when
// it spans.
std::string Placement(const TOrvelTableGrid& grid) {
  // Each cell is written with a space in front of it, and rows are joined by " /", so an empty row
  // leaves nothing between its separators: rows of three, one and no cells print " 0 1 2 / 0 /".
  std::ostringstream out;
  for (int32_t r = 0; r < grid.RowCount(); ++r) {
    if (r > 0) out << " /";
    for (const TOrvelTableCell& cell : grid.CellsOfRow(r)) {
      out << " " << cell.Column;
      if (cell.ColSpan > 1) out << "x" << cell.ColSpan;
      if (cell.RowSpan > 1) out << "y" << cell.RowSpan;
    }
  }
  return out.str();
}

std::string Spans(const TOrvelTableGrid& grid) {
  std::string out;
  // A record's Span is how many grid columns it stands for. For example, {{3, 1}} above {{}, {2,
  // 1}} has cell edges at columns 1 and 3, so it prints "1 2 ".
  for (const TOrvelTableColumn& c : grid.Columns()) out += std::to_string(c.Span) + " ";
  return out;
}

template <class T, class F>
std::string Join(std::span<T> items, F field) {
  std::ostringstream out;
  for (const auto& item : items) out << field(item) << " ";
  return out.str();
}

TEST(OrvelTableGrid, CellsArePlacedAroundRowSpans) {
  struct Case {
    const char* name;
    TableSpec table;
    std::string expected;
    int64_t columns;
  };
  // Worked cases. A rowspan of 5 with only two rows prints y2. A rowspan of 0 over three rows and
  // a group marker prints y3, and the row after the marker starts at column 0 again. A colspan of
  // 0 becomes one column and 5000 becomes 1000, for 1001 columns. A cell whose column is covered
  // from above moves right past the covering span.
  const Case cases[] = {
      {"rows of different lengths", {{{}, {}, {}}, {{}}, {}}, " 0 1 2 / 0 /", 3},
      {"rowspan 3 in column 0", {{{1, 3}, {}}, {{}, {}}, {{}}, {{}}}, " 0y3 1 / 1 2 / 1 / 0", 3},
      {"colspan 2 rowspan 2", {{{2, 2}, {}}, {{}}}, " 0x2y2 2 / 2", 3},
      {"rowspan past the last row", {{{1, 5}, {}}, {{}}}, " 0y2 1 / 1", 2},
      {"rowspan in the last row counts one row", {{{}}, {{1, 2}}}, " 0 / 0", 1},
      {"rowspan 0 reaches the end of the group",
       {{{1, 0}, {}}, {{}}, {{}}, {kGroup}, {{}, {}}},
       " 0y3 1 / 1 / 1 / 0 1",
       2},
      {"no row span crosses into the next group", {{{1, 4}}, {{}}, {kGroup}, {{}}}, " 0y2 / 1 / 0", 2},
      {"a span covered from above pushes later cells right",
       {{{}, {1, 3}}, {{}, {}}, {{}, {}}},
       " 0 1y3 / 0 2 / 0 2",
       3},
      // Malformed: the second row's wide cell overlaps the first row's span; both keep covering.
      {"overlapping spans keep the longer cover",
       {{{}, {1, 4}}, {{3, 2}}, {{}, {}}, {{}, {}}},
       " 0 1y4 / 0x3y2 / 3 4 / 0 2",
       5},
      {"colspan clamped", {{{0, 1}, {5000, 1}}}, " 0 1x1000", 1001},
      {"negative rowspan counts as 1", {{{1, -3}}, {{}}}, " 0 / 0", 1},
      {"empty rows stay rows", {{}, {{}}, {}}, " / 0 /", 1},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    Build(grid, c.table);
    EXPECT_EQ(Placement(grid), c.expected) << c.name;
    // ColumnCount counts grid columns, not records, so spans and pushed cells widen it even where
    // the records stay few.
    EXPECT_EQ(grid.ColumnCount(), c.columns) << c.name;
  }
}

TEST(OrvelTableGrid, RowSpanIsClampedTo65534) {
  TOrvelTableGrid grid;
  grid.AddRow(nullptr, kAuto);
  grid.AddCell(nullptr, 1, 70000, {}, kAuto, kAuto);
  // The loop starts at 1, so there are 70000 rows in all and the end of the table does not cut the
  // span; only kMaxRowSpan limits it.
  for (int i = 1; i < 70000; ++i) grid.AddRow(nullptr, kAuto);
  grid.Finish();
  EXPECT_EQ(grid.Cells()[0].RowSpan, TOrvelTableGrid::kMaxRowSpan);
}

// Columns that no cell edge separates share one record; a col width splits it.
TEST(OrvelTableGrid, ColumnRecordsFollowTheCellEdges) {
  struct Case {
    const char* name;
    TableSpec table;
    std::string spans;
  };
  const Case cases[] = {
      {"one column per cell", {{{}, {}}, {{}, {}}}, "1 1 "},
      {"a wide cell alone", {{{1000, 1}}}, "1000 "},
      {"edges of other rows split", {{{3, 1}}, {{}, {2, 1}}}, "1 2 "},
      {"aligned wide cells", {{{1000, 1}, {1000, 1}}, {{1000, 1}, {1000, 1}}}, "1000 1000 "},
      {"no cells", {{}}, ""},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    Build(grid, c.table);
    EXPECT_EQ(Spans(grid), c.spans) << c.name;
  }

  // One cell of 50px at column 0, then a cell covering columns 1 to 4. The 30% col width over
  // columns 0 to 2 leaves column 0 its own 50 and splits a record at column 3. The 99px col width
  // over 1 and 2 comes after that and is not used. The 7px col width from column 4 splits column 4
  // off. The records are [0], [1-2], [3], [4], and [3] has no width, so it prints 0.
  TOrvelTableGrid grid;
  grid.AddRow(nullptr, kAuto);
  grid.AddCell(nullptr, 1, 1, {}, Px(50), kAuto);
  grid.AddCell(nullptr, 4, 1, {}, kAuto, kAuto);
  grid.AddColumnWidth(0, 3, Percent(30));  // column 0 keeps the cell's own width
  grid.AddColumnWidth(1, 2, Px(99));       // too late: columns 1 and 2 have a width already
  grid.AddColumnWidth(4, 100, Px(7));      // reaches past the grid
  grid.Finish();
  EXPECT_EQ(Spans(grid), "1 2 1 1 ");
  EXPECT_EQ(Join(grid.Columns(), [](const TOrvelTableColumn& c) { return c.CssWidth.Value(); }), "50 30 0 7 ");
  // FirstColumn and LastColumn index records, not grid columns: the wide cell covers grid columns
  // 1 to 4, which are records 1 to 3.
  const TOrvelTableCell& wide = grid.Cells()[1];
  EXPECT_EQ(wide.FirstColumn, 1);
  EXPECT_EQ(wide.LastColumn, 3);
}

// A staircase of wide cells pushed right by row spans: two million columns in 2000 records.
TEST(OrvelTableGrid, ColumnRecordsGrowWithTheCellsNotTheColumns) {
  TOrvelTableGrid grid;
  constexpr int kRows = 2000;
  // Each row's one cell spans 1000 columns with rowspan 0, so it covers every later row of the
  // single group. Row r's cell is pushed right by the r cells above it, to column r * 1000, and
  // each cell adds one record.
  for (int r = 0; r < kRows; ++r) {
    grid.AddRow(nullptr, kAuto);
    grid.AddCell(nullptr, 1000, 0, {}, kAuto, kAuto);
  }
  grid.Finish();
  EXPECT_EQ(grid.ColumnCount(), int64_t{kRows} * 1000);
  EXPECT_EQ(grid.Columns().size(), static_cast<size_t>(kRows));
  EXPECT_EQ(grid.Cells()[kRows - 1].Column, int64_t{kRows - 1} * 1000);
  EXPECT_EQ(grid.Cells()[0].RowSpan, kRows);
}

TEST(OrvelTableGrid, CollapsedBordersFoldInColumnThenRowOrder) {
  struct Case {
    float first, second;  // left borders of two cells in one column, top to bottom
    float expected;
  };
  // In each of the four cases, column 0 ends with the lower cell's left border whether it is
  // wider, thinner or zero: 2 then 1 gives 1, 3 then 0 gives 0.
  const Case cases[] = {{2, 1, 1}, {0, 3, 3}, {3, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    Build(grid, {{{1, 1, kAuto, {c.first, 0, 0, 0}}}, {{1, 1, kAuto, {c.second, 0, 0, 0}}}});
    EXPECT_EQ(grid.Columns()[0].BorderLeft, c.expected) << "borders " << c.first << ", " << c.second;
  }
  // A spanning cell counts for its first column and first row only.
  TOrvelTableGrid grid;
  // The 2 x 2 cell covers columns 0 and 1 of both rows, so the second row's only cell lands in
  // column 2. It then shares column 2's record with the first row's second cell, leaving two
  // records and two rows.
  Build(grid, {{{2, 2, kAuto, {1, 5, 2, 6}}, {1, 1, kAuto, {4, 4, 4, 4}}}, {{}}});
  // The second cell's 4 and the third row's 0 fold to 0.
  EXPECT_EQ(Join(grid.Columns(), [](const TOrvelTableColumn& c) { return c.BorderRight; }), "5 0 ");
  EXPECT_EQ(Join(grid.Rows(), [](const TOrvelTableRow& r) { return r.BorderBottom; }), "4 0 ");
  EXPECT_EQ(Join(grid.Rows(), [](const TOrvelTableRow& r) { return r.BorderTop; }), "2 0 ");
}

TEST(OrvelTableGrid, TheTopmostSingleColumnCellGivesItsWidth) {
  TOrvelTableGrid grid;
  // Column 0 skips its automatic top cell and takes the 40px in the row below, not the later 10px.
  // The 80px cell spans two columns and gives no width, so column 1 takes the 20%. Column 2 has
  // only the spanning cell and prints -1 from the lambda below.
  Build(grid, {{{1, 1, kAuto}, {2, 1, Px(80)}}, {{1, 1, Px(40)}, {1, 1, Percent(20)}}, {{1, 1, Px(10)}}});
  EXPECT_EQ(
      Join(grid.Columns(), [](const TOrvelTableColumn& c) { return c.CssWidth.IsKeyword() ? -1 : c.CssWidth.Value(); }),
      "40 20 -1 ");
}

// Measured cell widths as (min, max); columns' minima and maxima after CalcColumnMinMax.
TEST(OrvelTableGrid, SpanningCellsSpreadTheirShortfall) {
  struct Case {
    const char* name;
    TableSpec table;
    std::vector<std::pair<float, float>> measured;  // per cell in row order
    std::string minima, maxima;
  };
  // First case traced: the single-column cells give minima 10, 10 and maxima 50, 150. The spanning
  // cell's minimum of 100 is short by 80, and spread 50:150 that adds 20 and 60, giving 30 and 70.
  // Its maximum of 200 equals 50 + 150, so the maxima stay. In the third case the 46 short of 66
  // is spread 2:50, giving 2 + 1.77; the maxima get 14 spread the same way, giving 2 + 0.54.
  const Case cases[] = {
      {"in proportion to the maxima", {{{}, {}}, {{2, 1}}}, {{10, 50}, {10, 150}, {100, 200}}, "30 70 ", "50 150 "},
      {"largest single-column cell", {{{}}, {{}}}, {{10, 20}, {30, 5}}, "30 ", "20 "},
      // Spread by the maxima, the spanning cell's minimum takes the narrow column's past its maximum,
      // which stays: the two columns hold the cell at their maxima together.
      {"a spanning cell's minimum past a column's maximum",
       {{{}, {}}, {{2, 1}}},
       {{2, 2}, {18, 50}, {66, 66}},
       "3.76923 62.2308 ",
       "2.53846 63.4615 "},
      {"equally per column without maxima", {{{3, 1}}, {{}, {2, 1}}}, {{90, 90}, {0, 0}, {0, 0}}, "30 60 ", "30 60 "},
      {"the maximum spread follows the old maxima",
       {{{}, {}}, {{2, 1}}},
       {{0, 10}, {0, 30}, {0, 80}},
       "0 0 ",
       "20 60 "},
      // Columns 1 and 2 are one record: the colspan-2 cell of the second row counts like a
      // single-column cell of it before the colspan-3 cell spreads its shortfall.
      {"a cell covering one record counts before cells spanning records",
       {{{3, 1}}, {{}, {2, 1}}},
       {{52, 52}, {12, 12}, {22, 22}},
       "18.3529 33.6471 ",
       "18.3529 33.6471 "},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    Build(grid, c.table);
    // Finish has made exactly one cell per CellSpec, and the measured widths are assigned by index
    // in row order, so the counts must match before indexing.
    ASSERT_EQ(grid.Cells().size(), c.measured.size()) << c.name;
    for (size_t i = 0; i < c.measured.size(); ++i) {
      grid.Cells()[i].MinWidth = c.measured[i].first;
      grid.Cells()[i].MaxWidth = c.measured[i].second;
    }
    grid.CalcColumnMinMax();
    EXPECT_EQ(Join(grid.Columns(), [](const TOrvelTableColumn& col) { return col.MinWidth; }), c.minima) << c.name;
    EXPECT_EQ(Join(grid.Columns(), [](const TOrvelTableColumn& col) { return col.MaxWidth; }), c.maxima) << c.name;
  }
}

struct ColumnSpec {
  // min and max become the MinWidth and MaxWidth of the column's single cell, and width becomes
  // that cell's CSS width.
  ColumnSpec(float min, float max, TOrvelCssLength width = kAuto) : min(min), max(max), width(width) {}
  float min, max;
  TOrvelCssLength width;
};

// A grid of single-column cells whose columns have the given minima, maxima and widths.
void BuildColumns(TOrvelTableGrid& grid, const std::vector<ColumnSpec>& columns) {
  // No cell spans, so after CalcColumnMinMax each column's minimum and maximum are those of its
  // one cell.
  grid.AddRow(nullptr, kAuto);
  for (const ColumnSpec& c : columns) grid.AddCell(nullptr, 1, 1, {}, c.width, kAuto);
  grid.Finish();
  for (size_t i = 0; i < columns.size(); ++i) {
    grid.Cells()[i].MinWidth = columns[i].min;
    grid.Cells()[i].MaxWidth = columns[i].max;
  }
  grid.CalcColumnMinMax();
}

TEST(OrvelTableGrid, ResolveColumnWidths) {
  struct Case {
    const char* name;
    std::vector<ColumnSpec> columns;
    float available;
    bool autoWidth;
    std::string widths;
    float result;
  };
  // Traces. With fixed width and 300 px of room, the surplus of 150 over the maxima is spread
  // 100:50, giving 200 and 100. With 90 px of room, the 60 above the minima is spread by max - min
  // 90:30, giving 55 and 35. The two 60% columns ask for 120%, so each counts 50% of 200. The
  // returned width can exceed the room: 5 gives 30, and 200 gives 250 where the minima add to
  // that.
  const Case cases[] = {
      {"auto width keeps the maxima", {{10, 100}, {20, 50}}, 500, true, "100 50 ", 150},
      {"fixed width: surplus by the maxima", {{10, 100}, {20, 50}}, 300, false, "200 100 ", 300},
      {"between minima and maxima: by max - min", {{10, 100}, {20, 50}}, 90, true, "55 35 ", 90},
      {"exactly the minima", {{10, 100}, {20, 50}}, 30, true, "10 20 ", 30},
      {"too narrow without percentages overflows", {{10, 100}, {20, 50}}, 5, true, "10 20 ", 30},
      {"no auto columns: three passes, all columns", {{10, 20, Px(50)}, {10, 40, Px(50)}}, 160, false, "65 95 ", 160},
      {"a specified width below the minimum", {{80, 100, Px(30)}, {0, 0}}, 300, true, "80 0 ", 80},
      {"60% and 60% in too little room count 50% each",
       {{0, 10, Percent(60)}, {0, 10, Percent(60)}},
       200,
       true,
       "100 100 ",
       200},
      {"an automatic width keeps to the room too: a share below its minimum takes the minimum, the others the rest",
       {{150, 150, Percent(50)}, {0, 0, Percent(50)}},
       200,
       true,
       "150 50 ",
       200},
      {"a small percentage with a wide minimum does not stretch the table",
       {{0, 0, Percent(99)}, {160, 160, Percent(1)}},
       794,
       true,
       "634 160 ",
       794},
      {"... nor a tiny one", {{0, 0, Percent(99.9999f)}, {160, 160, Percent(0.0001f)}}, 794, true, "634 160 ", 794},
      {"an automatic width below every minimum grows as far as the minima",
       {{150, 150, Percent(50)}, {100, 100, Percent(50)}},
       200,
       true,
       "150 100 ",
       250},
      {"a width that mixes a percentage with a length gives back what the table lacks, down to its minimum",
       {{18, 39, Calc(20, 50)}, {0, 0}},
       22,
       true,
       "22 0 ",
       22},
      {"... and no further", {{18, 39, Calc(20, 50)}, {10, 10}}, 22, true, "18 10 ", 28},
      {"... and holds its layout's width where the table has room",
       {{18, 39, Calc(20, 50)}, {0, 0}},
       300,
       true,
       "170 0 ",
       170},
      {"a table with percentages fills the room", {{0, 0, Percent(50)}, {0, 0, Px(40)}}, 200, true, "160 40 ", 200},
      {"a given width is kept: a share below its minimum takes the minimum, the others the rest",
       {{250, 250, Percent(10)}, {10, 10, Percent(90)}},
       294,
       false,
       "250 44 ",
       294},
      {"a given width below the minima overflows by them",
       {{150, 150, Percent(50)}, {0, 0, Percent(50)}},
       200,
       false,
       "150 50 ",
       200},
      {"a given width below every minimum",
       {{150, 150, Percent(50)}, {100, 100, Percent(50)}},
       200,
       false,
       "150 100 ",
       250},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    BuildColumns(grid, c.columns);
    float minTotal = -1;
    float maxTotal = -1;
    // The return value is the table's width from the resolved columns. minTotal and maxTotal are
    // outputs, checked in a later test.
    const float result = grid.ResolveColumnWidths(c.available, c.autoWidth, minTotal, maxTotal);
    EXPECT_EQ(Join(grid.Columns(), [](const TOrvelTableColumn& col) { return col.Width; }), c.widths)
        << c.name << " (available " << c.available << ")";
    EXPECT_EQ(result, c.result) << c.name;
  }
}

// Where the automatic columns take their maxima, the widths come out the same with the maxima
// standing in for the cells' minima (within the slack when the room is short by that): the minima
// need not be measured.
TEST(OrvelTableGrid, AutoColumnsTakeTheirMaximaWhateverTheMinima) {
  struct Case {
    const char* name;
    std::vector<ColumnSpec> columns;
    float available;
    bool expected;
  };
  const Case cases[] = {
      {"room for the maxima", {{10, 100}, {20, 50}}, 150, true},
      {"more room", {{10, 100}, {20, 50}}, 400, true},
      {"short of the maxima by less than the slack", {{10, 100}, {20, 50}}, 149.995f, true},
      {"short of the maxima", {{10, 100}, {20, 50}}, 149, false},
      {"a length column takes its width beside the maxima", {{10, 100}, {30, 30, Px(40)}}, 140, true},
      {"... or its minimum when that is wider", {{10, 100}, {60, 60, Px(40)}}, 159, false},
      {"a percentage column", {{10, 100}, {0, 0, Percent(10)}}, 1000, false},
  };
  const auto width = [](const TOrvelTableColumn& column) { return column.Width; };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    BuildColumns(grid, c.columns);
    EXPECT_EQ(grid.AutoColumnsTakeTheirMaxima(c.available), c.expected) << c.name;
    if (!c.expected) continue;
    // Only automatic columns get their minimum raised to their maximum; columns with a length or a
    // percentage keep their measured minimum.
    std::vector<ColumnSpec> standIns = c.columns;
    for (ColumnSpec& column : standIns) {
      if (column.width.IsKeyword()) column.min = column.max;
    }
    for (const bool autoWidth : {true, false}) {
      TOrvelTableGrid standInGrid;
      BuildColumns(standInGrid, standIns);
      float minTotal = 0;
      float maxTotal = 0;
      // Both grids are resolved with the same room and mode, and every column must agree within
      // kMaximaSlack.
      grid.ResolveColumnWidths(c.available, autoWidth, minTotal, maxTotal);
      standInGrid.ResolveColumnWidths(c.available, autoWidth, minTotal, maxTotal);
      for (size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_NEAR(standInGrid.Columns()[i].Width, grid.Columns()[i].Width, TOrvelTableGrid::kMaximaSlack)
            << c.name << ", column " << i << (autoWidth ? ", automatic width: " : ": ") << Join(grid.Columns(), width)
            << "with the minima, " << Join(standInGrid.Columns(), width) << "with the maxima";
      }
    }
  }

  // A cell spanning column records spreads its minimum by the maxima: a column's minimum may come
  // out above its maximum, and the widths follow it.
  TOrvelTableGrid spanning;
  // CellSpec(1) is a 1 x 1 cell and CellSpec(2) spans both columns of the second row.
  Build(spanning, {{CellSpec(1), CellSpec(1)}, {CellSpec(2)}});
  EXPECT_FALSE(spanning.AutoColumnsTakeTheirMaxima(1000));
}

TEST(OrvelTableGrid, ResolveColumnWidthsReportsTotalsAndPercentages) {
  TOrvelTableGrid grid;
  BuildColumns(grid, {{10, 100}, {20, 50, Percent(10)}});
  float minTotal = 0;
  float maxTotal = 0;
  grid.ResolveColumnWidths(400, true, minTotal, maxTotal);
  // The totals are the sums over the columns: 10 + 20 minima and 100 + 50 maxima. The 10% column
  // makes HasPercentColumn true.
  EXPECT_EQ(minTotal, 30);
  EXPECT_EQ(maxTotal, 150);
  EXPECT_TRUE(grid.HasPercentColumn());

  TOrvelTableGrid empty;
  // An empty grid is finished with no rows or cells. The calls below must still run, and its width
  // resolves to 0.
  empty.Finish();
  EXPECT_EQ(empty.ResolveColumnWidths(300, false, minTotal, maxTotal), 0);
  EXPECT_FALSE(empty.HasPercentColumn());
  empty.CalcColumnPositions({}, true, 2);
  empty.CalcRowPositions({}, true, 2);
  // With separate borders there is one spacing more than there are columns, so no columns still
  // leave one spacing of 2; collapsed borders leave none.
  EXPECT_EQ(empty.HorizontalSpacing({}, true, 2), 2);
  EXPECT_EQ(empty.HorizontalSpacing({}, false, 2), 0);

  // A record for two columns with a col width of 30px each.
  TOrvelTableGrid wide;
  wide.AddRow(nullptr, kAuto);
  wide.AddCell(nullptr, 2, 1, {}, kAuto, kAuto);
  // The col width covers the two columns of the single record.
  wide.AddColumnWidth(0, 2, Px(30));
  wide.Finish();
  // The 30px counts once per column the record covers, 2 x 30 = 60, and room of 0 does not shrink
  // it.
  EXPECT_EQ(wide.ResolveColumnWidths(0, true, minTotal, maxTotal), 60);
}

std::string Edges(const TOrvelTableGrid& grid) {
  std::ostringstream out;
  for (const TOrvelTableColumn& c : grid.Columns()) out << c.Left << ".." << c.Right << " ";
  return out.str();
}

TEST(OrvelTableGrid, ColumnEdgesRoundHalvesToEven) {
  struct Case {
    const char* name;
    TableSpec table;
    std::vector<float> widths;  // per record
    bool separate;
    float spacing;
    TOrvelMargins tableBorders;
    std::string edges;
    float spacingTotal;  // HorizontalSpacing
    float leftOut = 0;   // of the overlaps that spacing counts, what CalcColumnPositions leaves out
  };
  const TOrvelMargins b1{1, 1, 1, 1};
  // Halves round to even: 10.5 gives a 10-wide first column at 2..12, and 11.5 gives a 12-wide
  // one. Separate spacing is counted once per gap including both ends, so two columns with spacing
  // 2 total 6. A record for two columns with spacing 3 is 20 + 3 wide at 3..26, and the table
  // still counts three spacings, 9.
  const Case cases[] = {
      {"separate", {{{}, {}}}, {10.5f, 10.5f}, true, 2, {}, "2..12 14..24 ", 6},
      {"separate, 11.5", {{{}, {}}}, {11.5f, 11.5f}, true, 0, {}, "0..12 12..24 ", 0},
      {"a record for two columns encloses their spacing", {{{2, 1}}}, {20}, true, 3, {}, "3..26 ", 9},
      {"collapsed 1px borders overlap",
       {{{1, 1, kAuto, b1}, {1, 1, kAuto, b1}}},
       {10, 10},
       false,
       0,
       b1,
       "-1..9 8..18 ",
       -3},
      {"collapsed: the thinner border of a pair",
       {{{1, 1, kAuto, {4, 3, 0, 0}}, {1, 1, kAuto, {1, 1, 0, 0}}}},
       {10, 10},
       false,
       0,
       {2, 0, 0, 0},
       "-2..8 7..17 ",
       -3},
      // The spanning cell's right border sits on its first column, not on the one touching the next.
      {"collapsed after a spanning cell",
       {{{2, 1, kAuto, b1}, {1, 1, kAuto, b1}}},
       {20, 10},
       false,
       0,
       {},
       "0..20 20..30 ",
       0},
      // A column 0 wide (its only cell spans on past it) cannot overlap the next one: that one would
      // start before it.
      {"collapsed after a column of no width",
       {{{1, 1, kAuto, b1}, {1, 1, kAuto, b1}, {1, 1, kAuto, b1}}},
       {10, 0, 10},
       false,
       0,
       {},
       "0..10 9..9 9..19 ",
       -2,
       1},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    Build(grid, c.table);
    ASSERT_EQ(grid.Columns().size(), c.widths.size()) << c.name;
    // Widths are set per record after Finish has made the records; the case's width count must
    // match the record count checked just above.
    for (size_t i = 0; i < c.widths.size(); ++i) grid.Columns()[i].Width = c.widths[i];
    // CalcColumnPositions returns the part of the collapsed overlaps that HorizontalSpacing counts
    // but the positions leave out; it is 1 only for the case with a zero-width column.
    EXPECT_EQ(grid.CalcColumnPositions(c.tableBorders, c.separate, c.spacing), c.leftOut) << c.name;
    EXPECT_EQ(Edges(grid), c.edges) << c.name;
    EXPECT_EQ(grid.HorizontalSpacing(c.tableBorders, c.separate, c.spacing), c.spacingTotal) << c.name;
  }
}

// Cells as (outer height, specified height); rows' heights after CalcRowHeights.
TEST(OrvelTableGrid, RowHeightsFromTheCells) {
  struct Case {
    const char* name;
    TableSpec table;
    std::vector<std::pair<float, float>> heights;
    std::string rows;
  };
  // Second case traced: the rowspan-2 cell needs 100, and rows of 30 and 20 give 50, so the last
  // row it covers grows by 50 to 70. In the third case 40 fits within 50, so nothing changes.
  const Case cases[] = {
      {"the larger of outer and specified", {{{}, {}}, {{}}}, {{20, 30}, {25, 0}, {5, 0}}, "30 5 "},
      {"rowspan taller than its rows grows the last", {{{1, 2}, {}}, {{}}}, {{100, 0}, {30, 0}, {20, 0}}, "30 70 "},
      {"rowspan shorter than its rows changes nothing", {{{1, 2}, {}}, {{}}}, {{40, 0}, {30, 0}, {20, 0}}, "30 20 "},
      {"a spanning cell's specified height is not counted",
       {{{1, 2}, {}}, {{}}},
       {{10, 500}, {30, 0}, {20, 0}},
       "30 20 "},
      {"rowspan 2 in the last row counts like one row", {{{}}, {{1, 2}}}, {{10, 0}, {50, 0}}, "10 50 "},
      // Column 0's span grows row 2 first; column 1's span then sees rows 1 and 2 tall enough.
      {"spans grow in column order", {{{1, 3}, {}}, {{1, 2}}, {}}, {{90, 0}, {10, 0}, {60, 0}}, "10 0 80 "},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    Build(grid, c.table);
    ASSERT_EQ(grid.Cells().size(), c.heights.size()) << c.name;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      // OuterHeight is the cell's measured height and SpecifiedHeight its given height. A row
      // takes the larger of the two only from cells that do not span rows.
      grid.Cells()[i].OuterHeight = c.heights[i].first;
      grid.Cells()[i].SpecifiedHeight = c.heights[i].second;
    }
    grid.CalcRowHeights();
    EXPECT_EQ(Join(grid.Rows(), [](const TOrvelTableRow& r) { return r.Height; }), c.rows) << c.name;
  }
}

TEST(OrvelTableGrid, DistributeRowHeights) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, TOrvelCssLength>> rows;  // height and CSS height
    float target;
    std::string heights;
  };
  // Traces. One automatic row among rows held at 30 and 10 takes the remaining 60 of 100. Without
  // automatic rows, 20 and 30 (after the CSS lengths) share the remaining 50 equally, giving 45
  // and 55. A target below the rows' total leaves them as they are.
  const Case cases[] = {
      {"auto rows share the rest", {{20, kAuto}, {20, kAuto}}, 100, "50 50 "},
      {"one auto row among fixed rows", {{20, Px(30)}, {20, kAuto}, {10, Px(10)}}, 100, "30 60 10 "},
      {"without auto rows all rows grow", {{20, Px(20)}, {20, Px(30)}}, 100, "45 55 "},
      {"a percentage row takes its share", {{10, Percent(50)}, {10, kAuto}}, 100, "50 50 "},
      {"too much for the percentages: taken back from the last row",
       {{10, Percent(90)}, {10, Percent(80)}, {10, kAuto}},
       100,
       "80 10 10 "},
      {"target below the rows", {{60, kAuto}, {50, kAuto}}, 100, "60 50 "},
      {"a CSS length raises its row", {{10, Px(70)}}, 0, "70 "},
  };
  for (const Case& c : cases) {
    TOrvelTableGrid grid;
    // AddRow takes the row's CSS height directly, so these grids need no cells.
    for (const auto& [height, css] : c.rows) grid.AddRow(nullptr, css);
    grid.Finish();
    for (size_t i = 0; i < c.rows.size(); ++i) grid.Rows()[i].Height = c.rows[i].first;
    grid.DistributeRowHeights(c.target);
    EXPECT_EQ(Join(grid.Rows(), [](const TOrvelTableRow& r) { return r.Height; }), c.heights) << c.name;
  }
  TOrvelTableGrid empty;
  empty.Finish();
  // Distributing over a grid with no rows must do nothing and must not fail.
  empty.DistributeRowHeights(100);
  EXPECT_EQ(empty.RowCount(), 0);
}

TEST(OrvelTableGrid, RowEdgesAndSpacing) {
  TOrvelTableGrid grid;
  const TOrvelMargins b2{2, 2, 2, 2};
  Build(grid, {{{1, 1, kAuto, b2}}, {{1, 1, kAuto, {0, 0, 1, 1}}}});
  grid.Rows()[0].Height = 10.5f;
  grid.Rows()[1].Height = 10;
  // Separate borders with spacing 2 put the first row at 2 and leave 2 between rows. int()
  // truncates the edges for printing, and the total for two rows is three spacings, 6.
  grid.CalcRowPositions({}, true, 2);
  EXPECT_EQ(
      Join(grid.Rows(),
           [](const TOrvelTableRow& r) { return std::to_string(int(r.Top)) + ".." + std::to_string(int(r.Bottom)); }),
      "2..12 14..24 ");
  EXPECT_EQ(grid.VerticalSpacing({}, true, 2), 6);
  // The same rows with collapsed borders and a 2px table border start above 0, and the rows
  // overlap by a pixel, so the vertical spacing is negative.
  grid.CalcRowPositions(b2, false, 0);
  EXPECT_EQ(
      Join(grid.Rows(),
           [](const TOrvelTableRow& r) { return std::to_string(int(r.Top)) + ".." + std::to_string(int(r.Bottom)); }),
      "-2..8 7..17 ");
  EXPECT_EQ(grid.VerticalSpacing(b2, false, 0), -4);
}

TEST(OrvelTableGrid, CaptionsAndRowIndexes) {
  TOrvelTableGrid grid;
  // The buffer supplies an address for the caption and is never used as a box; the grid keeps the
  // pointer, which is compared by identity.
  alignas(8) char boxes[2] = {};
  auto* caption = reinterpret_cast<TOrvelRenderItem*>(&boxes[0]);
  grid.AddCaption(caption);
  grid.AddCell(nullptr, 1, 1, {}, kAuto, kAuto);  // before any row: starts one
  grid.Finish();
  ASSERT_EQ(grid.Captions().size(), 1u);
  EXPECT_EQ(grid.Captions()[0], caption);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.CellsOfRow(0).size(), 1u);
  // Only row 0 exists, so asking for row 1 throws std::out_of_range instead of returning an empty
  // list.
  EXPECT_THROW(grid.CellsOfRow(1), std::out_of_range);
}

}  // namespace
}  // namespace orvel
