// The table box: the grid it builds from its row groups, rows, cells, captions and col elements,
// its layout through the grid (cell widths, row heights, spans, captions, spacing, collapsed
// borders, heights), and hit testing through the grid. Pages laid out with the fixed-metric host
// (every character 1 em wide, the content area 1 em high).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/layout/RenderInlineContext.h"
#include "engine/layout/RenderTable.h"
#include "engine/layout/TableGrid.h"
#include "tests/engine/layout/DocumentTestPage.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace orvel {
namespace {

constexpr std::string_view kTableCss =
    "html { font-size: 10px; line-height: 10px } body { margin: 0 }"
    "thead { display: table-header-group } tfoot { display: table-footer-group }"
    "table { border-spacing: 0 } td { padding: 0 }";

TOrvelRenderTable& Table(TLayoutTestPage& page, std::string_view id) {
  return dynamic_cast<TOrvelRenderTable&>(page.Item(id));
}

// The ids of the grid's rows' elements, in grid order.
std::string RowIds(const TOrvelTableGrid& grid) {
  std::string ids;
  for (const TOrvelTableRow& row : grid.Rows()) ids += row.RenderItem->Element->GetAttribute("id", "?") + " ";
  return ids;
}

// Each cell as "column,row colspan x rowspan".
std::string Placement(const TOrvelTableGrid& grid) {
  std::string text;
  for (const TOrvelTableCell& cell : grid.Cells()) {
    text += std::to_string(cell.Column) + "," + std::to_string(cell.Row) + " " + std::to_string(cell.ColSpan) + "x" +
            std::to_string(cell.RowSpan) + "; ";
  }
  return text;
}

TEST(RenderTable, GridListsHeaderRowsFirstAndFooterRowsLast) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t><tfoot><tr id=f><td>f</td></tr></tfoot>"
                                      "<tbody><tr id=b1><td>1</td></tr></tbody>"
                                      "<thead><tr id=h><td>h</td></tr></thead>"
                                      "<tbody><tr id=b2><td>2</td></tr></tbody></table>"),
                       kTableCss);
  EXPECT_EQ(RowIds(*Table(page, "t").Grid), "h b1 b2 f ");
}

// layout-dump's boxes of elements that have no box of their own: a column's and a column group's
// rectangle across the rows; an empty inline box's point before the block that follows it.
TEST(RenderTable, ColumnsAndEmptyInlinesHaveBoxesInTheDump) {
  TLayoutTestPage page(
      LayoutTestHtml("<table id=t><colgroup id=g><col id=c1><col id=c2 span=2></colgroup><colgroup id=g2 span=2>"
                     "<tr><td>aaaa</td><td>b</td><td>c</td><td>d</td><td>e</td></tr><tr><td>x</td></tr></table>"
                     "<div><span id=s></span><p>x</p></div>"),
      "body { margin: 0; font-size: 10px; line-height: 10px } table { border-spacing: 2px } td { padding: 1px }");
  page.Layout();
  EXPECT_EQ(page.Box("t"), "0 0 102 30");
  EXPECT_EQ(page.Box("c1"), "2 2 42 26") << "the first column, both rows and the spacing between them";
  EXPECT_EQ(page.Box("c2"), "46 2 26 26") << "columns 2 and 3";
  EXPECT_EQ(page.Box("g"), "2 2 70 26");
  EXPECT_EQ(page.Box("g2"), "74 2 26 26") << "a group without cols spans its own span";
  EXPECT_EQ(page.Box("s"), "0 30 0 0");
}

TEST(RenderTable, SpanAttributes) {
  struct Case {
    const char* cells;  // the first row's cells; a second row of two cells follows
    const char* expected;
  };
  const Case cases[] = {
      {"<td colspan=abc>a</td><td>b</td>", "0,0 1x1; 1,0 1x1; 0,1 1x1; 1,1 1x1; "},
      {"<td colspan=' 2 '>a</td>", "0,0 2x1; 0,1 1x1; 1,1 1x1; "},
      {"<td colspan=0>a</td><td colspan=-3>b</td>", "0,0 1x1; 1,0 1x1; 0,1 1x1; 1,1 1x1; "},
      {"<td colspan=99999999999>a</td>", "0,0 1000x1; 0,1 1x1; 1,1 1x1; "},
      {"<td rowspan=2>a</td>", "0,0 1x2; 1,1 1x1; 2,1 1x1; "},
      {"<td rowspan=0>a</td>", "0,0 1x2; 1,1 1x1; 2,1 1x1; "},
      {"<td rowspan=-1>a</td>", "0,0 1x1; 0,1 1x1; 1,1 1x1; "},
      {"<td rowspan=9>a</td>", "0,0 1x2; 1,1 1x1; 2,1 1x1; "},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<table id=t><tr>") + c.cells + "</tr><tr><td>c</td><td>d</td></tr></table>"),
        kTableCss);
    EXPECT_EQ(Placement(*Table(page, "t").Grid), c.expected) << c.cells;
  }
}

TEST(RenderTable, RowSpansEndWithTheirGroup) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t><tbody><tr><td rowspan=5>a</td><td>b</td></tr></tbody>"
                                      "<tbody><tr><td>c</td></tr></tbody></table>"),
                       kTableCss);
  EXPECT_EQ(Placement(*Table(page, "t").Grid), "0,0 1x1; 1,0 1x1; 0,1 1x1; ");
}

TEST(RenderTable, ColWidthsFromTheColElementsOfColumnGroups) {
  struct Case {
    const char* cols;
    const char* expected;  // CssWidth of each of four columns: value and unit, "auto" for none
  };
  const Case cases[] = {
      {"<colgroup><col span=2 width='30%'></colgroup>", "30% 30% auto 5px "},
      {"<colgroup><col width=' 120 '><col width=12em><col width=-5><col width=1.2.3></colgroup>",
       "120px 12px auto 5px "},
      {"<colgroup><col span=0 width=7><col width=8></colgroup>", "7px 8px auto 5px "},
      {"<colgroup></colgroup><colgroup><col><col width=9></colgroup>", "auto 9px auto 5px "},
      // A cell's own width wins over a col width.
      {"<colgroup><col span=4 width=6></colgroup>", "6px 6px 6px 5px "},
      // The parser puts a col written in the table into a column group of its own.
      {"<col width=50>", "50px auto auto 5px "},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<table id=t>") + c.cols +
                                        "<tr><td>a</td><td>b</td><td>c</td><td style='width: 5px'>d</td></tr></table>"),
                         kTableCss);
    std::string widths;
    for (const TOrvelTableColumn& column : Table(page, "t").Grid->Columns()) {
      const TOrvelCssLength& width = column.CssWidth;
      if (width.IsKeyword()) {
        widths += "auto ";
        continue;
      }
      char text[32];
      std::snprintf(text, sizeof text, "%g%s ", static_cast<double>(width.Value()),
                    width.Units() == cssUnitsPercentage ? "%" : "px");
      widths += text;
    }
    EXPECT_EQ(widths, c.expected) << c.cols;
  }
}

TEST(RenderTable, BorderSpacingIsZeroWithCollapsedBorders) {
  TLayoutTestPage page(LayoutTestHtml("<table id=s><tr><td>a</td></tr></table>"
                                      "<table id=c style='border-collapse: collapse'><tr><td>a</td></tr></table>"),
                       "table { border-spacing: 3px 4px } td { padding: 0 }");
  EXPECT_EQ(Table(page, "s").BorderSpacingX, 3);
  EXPECT_EQ(Table(page, "s").BorderSpacingY, 4);
  EXPECT_EQ(Table(page, "c").BorderSpacingX, 0);
  EXPECT_EQ(Table(page, "c").BorderSpacingY, 0);
}

TEST(RenderTable, Layouts) {
  struct Case {
    const char* name;
    const char* html;  // inside the body
    const char* css;   // after kTableCss
    const char* id;
    const char* expected;  // the border box "x y w h"
  };
  const Case cases[] = {
      {"a table without rows is its spacing wide and high (separate)", "<table id=t></table>",
       "table { border-spacing: 3px 4px }", "t", "0 0 3 4"},
      {"a table without rows is empty (collapsed)", "<table id=t></table>",
       "table { border-spacing: 3px 4px; border-collapse: collapse }", "t", "0 0 0 0"},
      {"an automatic table is as wide as its columns' maxima and the spacing",
       "<table id=t><tr><td>aa</td><td>bbb</td></tr></table>", "table { border-spacing: 2px }", "t", "0 0 56 14"},
      {"a table with a width fills it",
       "<table id=t style='width: 500px'><tr><td id=a>aa</td><td>bbb</td></tr></table>", "", "a", "0 0 200 10"},
      {"the excess of a row-spanning cell goes to its last row",
       "<table><tr id=r1><td rowspan=2 style='height: 50px'>r</td><td>a</td></tr><tr id=r2><td>b</td></tr></table>", "",
       "r2", "0 10 20 40"},
      {"... and the first row keeps its height",
       "<table><tr id=r1><td rowspan=2 style='height: 50px'>r</td><td>a</td></tr><tr id=r2><td>b</td></tr></table>", "",
       "r1", "0 0 20 10"},
      {"a cell's height counts its padding and border",
       "<table><tr id=r><td style='height: 40px; padding: 5px; border: 1px solid'>a</td></tr></table>", "", "r",
       "0 0 22 52"},
      {"... not with border-box sizing",
       "<table><tr id=r><td style='height: 40px; padding: 5px; border: 1px solid; box-sizing: border-box'>a</td>"
       "</tr></table>",
       "", "r", "0 0 22 40"},
      {"a cell's height with a percentage part counts as automatic in a table of automatic height",
       "<div><table><tr id=r><td style='height: calc(10px + 50%)'>a</td></tr></table></div>", "", "r", "0 0 10 10"},
      {"a rowspan in the last row counts like a single-row cell",
       "<table><tr><td>a</td></tr><tr id=r><td rowspan=3 style='height: 30px'>b</td></tr></table>", "", "r",
       "0 10 10 30"},
      {"min-height as a percentage of the containing block",
       "<div style='height: 400px'><table id=t style='min-height: 50%'><tr><td>a</td></tr></table></div>", "", "t",
       "0 0 10 200"},
      {"... and none of a containing block whose height comes from its content",
       "<div><table id=t style='min-height: 50%'><tr><td>a</td></tr></table></div>", "", "t", "0 0 10 10"},
      {"a top caption above a bordered table: the cells start below it",
       "<table style='border: 1px solid'><caption style='height: 20px'>c</caption><tr><td id=a>a</td></tr></table>", "",
       "a", "1 21 10 10"},
      {"... and the caption spans the border box from the table's top",
       "<table style='border: 1px solid'><caption id=c style='height: 20px'>c</caption><tr><td>a</td></tr></table>", "",
       "c", "0 0 12 20"},
      {"a bottom caption written first is laid out below the grid, at the table's width",
       "<table><caption id=c style='caption-side: bottom'>below</caption><tr><td>a</td></tr></table>", "", "c",
       "0 10 10 10"},
      {"collapsed borders: neighbouring cells overlap by the thinner border",
       "<table id=t style='border-collapse: collapse'><tr><td id=b style='border: 1px solid'>a</td>"
       "<td id=c style='border: 1px solid'>b</td></tr></table>",
       "", "c", "11 0 12 12"},
      {"vertical-align middle centres the content in a taller row",
       "<table><tr><td style='height: 30px'>a</td><td style='vertical-align: middle'><span id=s "
       "class=block>m</span></td></tr></table>",
       "", "s", "10 10 10 10"},
      {"vertical-align baseline leaves the content at the top",
       "<table><tr><td style='height: 30px'>a</td><td style='vertical-align: baseline'><span id=s "
       "class=block>m</span></td></tr></table>",
       "", "s", "10 0 10 10"},
      {"rows without cells at the end add nothing to the grid height",
       "<table id=t><tr><td>a</td></tr><tr style='height: 50px'></tr></table>", "", "t", "0 0 10 10"},
      {"a relatively positioned cell moves by its offsets",
       "<table><tr><td id=a style='position: relative; left: 5px; top: 3px'>a</td><td>b</td></tr></table>", "", "a",
       "5 3 10 10"},
      {"a relatively positioned row moves with its cells",
       "<table><tr><td>a</td></tr><tr id=r style='position: relative; left: 20px; top: 4px'><td>b</td>"
       "<td id=c style='position: relative; right: 5px'>c</td></tr></table>",
       "", "c", "25 14 10 10"},
      {"... and the row's box with them",
       "<table><tr><td>a</td></tr><tr id=r style='position: relative; left: 20px; top: 4px'><td>b</td>"
       "<td>c</td></tr></table>",
       "", "r", "20 14 20 10"},
      {"a relatively positioned row group moves its rows' cells",
       "<table><tbody id=g style='position: relative; left: 30px'><tr><td id=a>a</td></tr></tbody></table>", "", "a",
       "30 0 10 10"},
      {"a relatively positioned caption moves by its offsets",
       "<table><caption id=c style='position: relative; left: 5px; top: 2px'>c</caption><tr><td>a</td></tr></table>",
       "", "c", "5 2 10 10"},
      {"a table height is shared among auto rows",
       "<table style='height: 100px'><tr id=r><td>a</td></tr><tr><td>b</td></tr></table>", "", "r", "0 0 10 50"},
      // A cell holds its floats: centring in a taller row counts them as content and moves them
      // with the rest (the browser's boxes).
      {"a float deep in a cell's blocks counts for the centring",
       "<table><tr><td style='vertical-align: middle'><div><div id=f></div></div></td>"
       "<td style='height: 60px'>t</td></tr></table>",
       "#f { float: left; width: 40px; height: 20px }", "f", "0 20 40 20"},
      {"a float among a cell's lines moves with them",
       "<table><tr><td style='vertical-align: middle; width: 100px'>text<span id=f></span></td>"
       "<td style='height: 60px'>t</td></tr></table>",
       "#f { float: left; width: 40px; height: 20px }", "f", "0 20 40 20"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(c.html), std::string(kTableCss) + c.css);
    page.Layout();
    EXPECT_EQ(page.Box(c.id), c.expected) << c.name << "\n  " << c.html;
  }
}

// Whole documents (text split into words and spaces) with the user-agent sheet and this one.
constexpr std::string_view kDocumentCss = "html { font-size: 10px; line-height: 10px } body { margin: 0 }";

// A cell is measured (its maximum; its minimum only where the columns need it) and laid out at its
// column's width: at most twice in one table layout. A cell laid out at its column's width while
// it was measured (a width of its own, a table of one column) keeps that layout, and cells of
// plain words are measured without one: once.
// A table with percentage columns measured for its content: in a box that shrinks to fit it (here a
// float) at the width its columns' maxima need at their shares, in a cell or a flex item at its
// maxima alone, as the browser does; the layout at that width gives each column its share.
TEST(RenderTable, PercentageColumnsMeasuredForTheirContent) {
  struct Case {
    const char* around;  // the box around the table, up to "|"
    const char* cells;   // of the one row of a table 100% wide
    const char* table;   // its border box
    const char* first;   // of #a
  };
  const char* const kFloat = "<div style='float: left'>|</div>";
  const Case cases[] = {
      // "bbbbbbbb" takes its 80 px in the 70% left: 114.286 px, of which 30% (in whole pixels) for #a.
      {kFloat, "<td id=a style='width: 30%'>aa</td><td>bbbbbbbb</td>", "0 0 114.286 10", "0 0 34 10"},
      // The wider of the two at its half: 80 px is half of 160.
      {kFloat, "<td id=a style='width: 50%'>aa</td><td style='width: 50%'>bbbbbbbb</td>", "0 0 160 10", "0 0 80 10"},
      // No share left for the auto column: the float takes its room.
      {kFloat, "<td id=a style='width: 100%'>aa</td><td>bbbbbbbb</td>", "0 0 400 10", "0 0 320 10"},
      // In a cell or a flex item the maxima alone: 100 px, too narrow for 30% beside the 80 px word,
      // so the percentage column takes what is left.
      {"<table><tr><td>|</td><td>c</td></tr></table>", "<td id=a style='width: 30%'>aa</td><td>bbbbbbbb</td>",
       "0 0 100 10", "0 0 20 10"},
      {"<div style='display: flex'><div>|</div><div style='flex: 1'>c</div></div>",
       "<td id=a style='width: 30%'>aa</td><td>bbbbbbbb</td>", "0 0 100 10", "0 0 20 10"},
  };
  for (const Case& c : cases) {
    const std::string_view around = c.around;
    const size_t bar = around.find('|');
    TLayoutTestPage page(LayoutTestHtml("<div style='width: 400px'>" + std::string(around.substr(0, bar)) +
                                        "<table id=t style='width: 100%'><tr>" + c.cells + "</tr></table>" +
                                        std::string(around.substr(bar + 1)) + "</div>"),
                         kTableCss);
    page.Layout();
    EXPECT_EQ(page.Box("t"), c.table) << c.around << c.cells;
    EXPECT_EQ(page.Box("a"), c.first) << c.around << c.cells;
  }
}

// The border box of a document's element as "x y w h".
std::string DocumentBox(const TDocumentPage& page, std::string_view id) {
  const std::optional<TOrvelPosition> box = ElementPageBox(*page.Get(id));
  if (!box) return "none";
  char text[96];
  std::snprintf(text, sizeof text, "%g %g %g %g", static_cast<double>(box->X), static_cast<double>(box->Y),
                static_cast<double>(box->Width), static_cast<double>(box->Height));
  return text;
}

TEST(RenderTable, AFloatedPictureAmongACellsLinesMovesWithThem) {
  // Centred in the 60 px row, the cell's 20 px of content (the picture beside the line) moves 20 px
  // down, the picture with the line.
  auto host = std::make_unique<TOrvelTestContainer>();
  host->AddImage("p.png", TOrvelTestImage::Solid(40, 20, TOrvelWebColor::Black()));
  const TDocumentPage page("<table><tr><td style='vertical-align: middle; width: 100px'>text<img id=f src=p.png "
                           "style='float: left'></td><td style='height: 60px'>t</td></tr></table>",
                           std::string(kDocumentCss) + "table { border-spacing: 0 } td { padding: 0 }",
                           std::move(host));
  EXPECT_EQ(DocumentBox(page, "f"), "0 20 40 20");
}

// A cell that spans columns is measured for its content whatever widths its columns have from
// other cells: the width of its first column is that column's, not the cell's. Its own width
// holds as it does for a cell of one column. What its maximum needs beyond its columns' goes to
// them in proportion to their maxima, a column of a length width included, which keeps its width:
// the auto column gets only its share, and the table, laid out again at the width it answered,
// measures the spanning text wrapped in that narrower room.
TEST(RenderTable, CellsSpanningColumnsAreMeasuredForTheirOwnContent) {
  struct Case {
    const char* name;
    const char* rows;
    const char* id;
    const char* expected;  // its border box
  };
  const Case cases[] = {
      {"the first column has a width",
       "<tr><td style='width: 50px'>a</td><td>b</td></tr>"
       "<tr><td id=s colspan=2>aaaa bbbb cccc</td></tr>",
       "s", "0 10 60 30"},
      {"... the column beside it takes its share",
       "<tr><td style='width: 50px'>a</td><td id=b>b</td></tr>"
       "<tr><td colspan=2>aaaa bbbb cccc</td></tr>",
       "b", "50 0 10 10"},
      {"the last column has a width",
       "<tr><td>a</td><td style='width: 50px'>b</td></tr>"
       "<tr><td id=s colspan=2>aaaa bbbb cccc</td></tr>",
       "s", "0 10 60 30"},
      {"a minimum beyond the columns' raises the column of a length width by its share",
       "<tr><td style='width: 50px'>a</td><td id=b>b</td></tr>"
       "<tr><td id=s colspan=2>aaaaaaaaaaaaaaaaaaaa</td></tr>",
       "s", "0 10 200 10"},
      {"a heading over a percentage column between empty ones: the percentage holds",
       "<tr><td colspan=3>aaaaaaaaaaaaaaaaaaaa</td></tr>"
       "<tr><td></td><td id=b style='width: 60%'></td><td></td></tr>",
       "b", "80 10 240 0"},
      {"the spanning cell's own width holds",
       "<tr><td style='width: 50px'>a</td><td>b</td></tr>"
       "<tr><td id=s colspan=2 style='width: 100px'>aaaa bbbb cccc</td></tr>",
       "s", "0 10 100 20"},
  };
  for (const Case& c : cases) {
    TDocumentPage page(std::string("<div style='width: 400px'><table id=t style='width: ") +
                           (std::string(c.rows).find('%') != std::string::npos ? "100%" : "auto") + "'>" + c.rows +
                           "</table></div>",
                       std::string(kDocumentCss) + "table { border-spacing: 0 } td { padding: 0 }");
    EXPECT_EQ(DocumentBox(page, c.id), c.expected) << c.name << "\n  " << c.rows;
  }
}

// A cell's maximum is measured in the table's room: text that wraps there counts as the widest
// line it wraps into, so an automatic table whose text is wider than its room may stay narrower
// than the room.
TEST(RenderTable, CellMaximaAreMeasuredInTheTablesRoom) {
  struct Case {
    const char* room;
    const char* cells;
    const char* table;  // its border box
  };
  const Case cases[] = {
      // "aaaaa bbbbbbb" wraps in 100 px into lines of 50 and 70: maxima 70 and 10.
      {"100px", "<td>aaaaa bbbbbbb</td><td>c</td>", "0 0 80 20"},
      {"300px", "<td>aaaaa bbbbbbb</td><td>c</td>", "0 0 140 10"},
      // Too little room for the maxima (70 and the 80 of "cc dd ee"): the column with room between
      // its minimum and maximum takes what is left above the minima.
      {"100px", "<td>aaaaa bbbbbbb</td><td>cc dd ee ff</td>", "0 0 100 40"},
  };
  for (const Case& c : cases) {
    TDocumentPage page(
        std::string("<div style='width: ") + c.room + "'><table id=t><tr>" + c.cells + "</tr></table></div>",
        std::string(kDocumentCss) + "table { border-spacing: 0 } td { padding: 0 }");
    EXPECT_EQ(DocumentBox(page, "t"), c.table) << c.cells << " in " << c.room;
  }
}

TEST(RenderTable, EachCellIsLaidOutAtMostTwicePerTableLayout) {
  struct Case {
    const char* name;
    const char* room;   // the width of the table's container
    const char* table;  // the table's attributes
    const char* cells;  // one row's; the table has four
    uint64_t times;     // the most layouts per cell and table layout
  };
  const Case cases[] = {
      {"the columns have room for their maxima", "800px", "", "<td>aa bb</td><td>c <b>d</b></td><td>eee</td>", 1},
      {"the columns wrap: plain words give their minima", "50px", "", "<td>aa bb cc</td><td>d e</td><td>fff ggg</td>",
       1},
      {"the columns have room: cells of other content", "800px", "",
       "<td>aa <img width=5 height=5> bb</td><td><div>d e</div></td>", 2},
      {"a table of a given width", "800px", " style='width: 300px'", "<td>aa bb</td><td>c <b>d</b></td>", 1},
      {"a table shrunk in a float", "800px", " style='float: left'", "<td>aa bb</td><td>c d</td>", 1},
      {"cells of given widths", "800px", " style='width: 80px'",  // 32 + 42 and three spacings
       "<td style='width: 30px'>aa bb</td><td style='width: 40px'>c</td>", 1},
      {"a table of one column and a given width", "800px", " style='width: 200px'", "<td>aa <i>b</i></td>", 1},
  };
  for (const Case& c : cases) {
    std::string rows;
    for (int i = 0; i < 4; ++i) rows += std::string("<tr>") + c.cells + "</tr>";
    TDocumentPage page(
        std::string("<div style='width: ") + c.room + "'><table" + c.table + ">" + rows + "</table></div>",
        kDocumentCss);
    OrvelWork.Reset();
    page.Document->Layout(800);
    EXPECT_GT(OrvelWork.TableLayouts, 0u) << c.name;
    EXPECT_LE(OrvelWork.TableCellLayouts, c.times * OrvelWork.TableCells)
        << c.name << ": " << OrvelWork.TableCellLayouts << " layouts of " << OrvelWork.TableCells
        << " cells in the table layouts";
  }
}

// A cell of plain words answers what its measuring layout answers without that layout, in any room:
// the runs of words that no line breaks fill the lines one after the other. Content that the
// shortcut does not cover takes the layout.
TEST(RenderTable, PlainWordsGiveWhatTheirMeasuringLayoutGives) {
  struct Case {
    const char* cell;  // a td in a table in a narrow room
    float room;        // the content box's room in the measuring layout
    bool byWords;      // the words give the answer
  };
  const Case cases[] = {
      {"<td id=c>aa bbbb c</td>", 0, true},
      {"<td id=c>aa bbbb c</td>", 1e6f, true},
      {"<td id=c>aa bbbb c</td>", 90, true},  // just on one line
      {"<td id=c>  lead   and trail  </td>", 0, true},
      {"<td id=c>  lead   and trail  </td>", 1e6f, true},
      {"<td id=c style='padding: 0 3px; border-left: 2px solid'>aa bbbbb</td>", 0, true},
      {"<td id=c style='padding: 0 3px; border-left: 2px solid'>aa bbbbb</td>", 1e6f, true},
      {"<td id=c>abc defgh</td>", 25, true},
      {"<td id=c></td>", 0, true},
      {"<td id=c>aa&nbsp;bbbb c</td>", 0, true},                     // a no-break space joins its words
      {"<td id=c style='font-size: 0.04px'>aa bbbb</td>", 0, true},  // words of no width share a line
      {"<td id=c>aa <b>bbbb</b> c</td>", 0, true},
      {"<td id=c>aa <b>bbbb </b> <i> c</i></td>", 1e6f, true},  // spaces collapse across the boxes
      {"<td id=c>bbbb x<b>y</b>z</td>", 0, true},               // words glued across a box: "xyz" and "bbbb"
      {"<td id=c>bb x<b>y</b>zz</td>", 0, true},                // ... the glued run the widest
      {"<td id=c>bb x<b></b>zz</td>", 0, true},                 // an empty box glues too
      {"<td id=c>bb <a><b>xx</b></a>yy</td>", 0, true},
      {"<td id=c>aa b</td>", 25, true},       // "b" shares a line in 25 px
      {"<td id=c>aa bbbb c</td>", 60, true},  // lines of one and of more words
      {"<td id=c>aa bb cc dd ee</td>", 50, true},
      {"<td id=c>aa bb cc dd ee</td>", 49.5f, true},  // "aa bb" ends within half a pixel past the room
      {"<td id=c>aa bb cc dd ee</td>", 49.4f, true},
      {"<td id=c>a bbbbbbb c d</td>", 30, true},        // a run wider than the room on a line of its own
      {"<td id=c>aa bb x<b>y</b>zz c</td>", 60, true},  // the glued run moves to the next line whole
      {"<td id=c>aa x<b>y</b>zzzzzz c</td>", 40, true},
      {"<td id=c>aa <b>bbbb </b>c dd</td>", 70, false},  // the space at the end of "bbbb" stays in its box
      {"<td id=c>aa <i>c</i> dd</td>", 20, true},
      {"<td id=c>aa<b> bbbb</b> cc</td>", 50, true},
      {"<td id=c>aa <b style='padding: 0 2px'>bbbb</b> c</td>", 0, false},
      {"<td id=c>aa <b style='margin-left: 1px'>bbbb</b> c</td>", 1e6f, false},
      {"<td id=c>aa <b style='white-space: nowrap'>b b</b></td>", 0, false},
      {"<td id=c>aaaa<!---->b cc</td>", 0, true},  // a comment splits no word: "aaaab"
      {"<td id=c>aa<!---->bb<!---->c d</td>", 0, true},
      {"<td id=c>aaaa<!---->b cc</td>", 55, true},
      {"<td id=c>\xe4\xb8\x80\xe4\xb8\x80<!---->b</td>", 0, true},  // ideographs break, also beside pieces
      {"<td id=c>aa<b>b<!---->b</b>b c</td>", 0, true},
      {"<td id=c>aa <span style='display: inline-block'>bbbb</span></td>", 0, false},
      {"<td id=c>aa<br>bbbb</td>", 0, false},
      {"<td id=c style='white-space: nowrap'>aa bbbb</td>", 1e6f, false},
      {"<td id=c style='text-indent: 30px'>aa bbbb</td>", 1e6f, false},
      {"<td id=c><div>aa bbbb</div></td>", 1e6f, false},
  };
  for (const Case& c : cases) {
    TDocumentPage page(std::string("<div style='width: 1px'><table><tr>") + c.cell + "</tr></table></div>",
                       kDocumentCss);
    TOrvelRenderItem& cell = *page.Get("c")->GetRenderItem();
    const auto* text = dynamic_cast<const TOrvelRenderInlineContext*>(&cell);
    TOrvelRenderInlineContext::TPlainWords words;
    const float byWords = text != nullptr && text->MeasurePlainWords(words) ? words.ContentWidth(c.room) : -1;
    if (!c.byWords) {
      EXPECT_LT(byWords, 0) << c.cell << " in " << c.room << " px";
      continue;
    }
    // The question the table asks: the margin box in a room of the insets and the room asked.
    TOrvelContainingBlock question;
    question.Width.Value = 0;
    question.InnerWidth.Value = 0;
    const float insets = cell.HorizontalInsets();
    const float measured =
        cell.MeasuringLayout(question.WithWidth(insets + c.room, TOrvelContainingBlock::kMeasuring), nullptr, false);
    EXPECT_NE(cell.Children.size(), 1u) << c.cell << ": the words are items of their own";
    EXPECT_EQ(byWords, measured - cell.HorizontalInsets()) << c.cell << " in " << c.room << " px";
  }
}

// The table measures cells of plain words by their words only while the caches are on: it must
// answer what the cells' measuring layouts answer, so that where words stand glued (pieces of one
// word that the document split, or words across an inline box's edge with no space between) the
// minimum keeps them whole either way.
TEST(RenderTable, CellsMeasuredByTheirWordsGiveTheTableTheirLayoutsWidth) {
  struct Case {
    const char* name;
    std::string css;    // besides the document's own
    const char* body;   // a table #t
    const char* table;  // its border box
  };
  const std::string kNarrow = "table { border-spacing: 0 } td { padding: 0 }";
  const Case cases[] = {
      // A 50 px column and "b" below "aaaab", which takes 80 px and its padding.
      {"text on both sides of a comment", "html { font-size: 16px; line-height: normal }",
       "<table id=t><tr><td style='width:50px'>a<td>b<tr><td colspan=2>aaaa<!---->b</table>", "0 0 88 42"},
      {"... in a narrow room", kNarrow,
       "<div style='width: 1px'><table id=t><tr><td>aaaa<!---->b</td><td>c</td></tr></table></div>", "0 0 60 10"},
      {"pieces of generated content", kNarrow + " td::before { content: 'aaaa' 'b' }",
       "<div style='width: 1px'><table id=t><tr><td>c d</td></tr></table></div>", "0 0 60 20"},
      {"pieces of generated content and an attribute", kNarrow + " td::after { content: 'aa' attr(title) 'b' }",
       "<div style='width: 1px'><table id=t><tr><td title=aa>c</td></tr></table></div>", "0 0 60 10"},
      {"words across the edges of a box", kNarrow,
       "<div style='width: 1px'><table id=t><tr><td>aaaa<span>b</span> c</td></tr></table></div>", "0 0 50 20"},
      {"words across an empty box", kNarrow,
       "<div style='width: 1px'><table id=t><tr><td>aaaa<span></span>b c</td></tr></table></div>", "0 0 50 20"},
      {"ideographs, split wherever they meet", kNarrow,
       "<div style='width: 1px'><table id=t><tr><td>\xe4\xb8\x80\xe4\xb8\x80<!---->\xe4\xb8\x80</td></tr>"
       "</table></div>", "0 0 10 30"},
  };
  for (const Case& c : cases) {
    std::string widths[2];
    for (const bool caches : {true, false}) {
      std::optional<TOrvelCachesOff> off;
      if (!caches) off.emplace();
      const TDocumentPage page(c.body, std::string(kDocumentCss) + c.css);
      widths[caches ? 0 : 1] = DocumentBox(page, "t");
    }
    EXPECT_EQ(widths[0], c.table) << c.name << " (caches on)\n  " << c.body;
    EXPECT_EQ(widths[1], c.table) << c.name << " (caches off)\n  " << c.body;
  }
}

TEST(RenderTable, QuirksModeCellHeightsCountPaddingAndBorder) {
  TLayoutTestPage page(
      LayoutTestHtml("<table><tr id=r><td style='height: 40px; padding: 5px; border: 1px solid'>a</td></tr></table>"),
      kTableCss);
  page.Page.Document.QuirksMode = 1;
  page.Layout();
  EXPECT_EQ(page.Box("r"), "0 0 22 40");
}

TEST(RenderTable, CaptionHeightsAreLeftOutOfTheBackground) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t><caption style='height: 20px'>c</caption>"
                                      "<caption style='caption-side: bottom; height: 7px'>d</caption>"
                                      "<tr><td>a</td></tr></table>"),
                       kTableCss);
  page.Layout();
  TOrvelRenderTable& table = Table(page, "t");
  EXPECT_EQ(table.TopCaptionHeight(), 20);
  EXPECT_EQ(table.BottomCaptionHeight(), 7);
  EXPECT_EQ(page.Box("t"), "0 0 10 37");
}

TEST(RenderTable, RowFragmentsAreItsCellsBorderBoxes) {
  TLayoutTestPage page(LayoutTestHtml("<table><tr id=r><td style='padding: 2px'>a</td><td>bb</td></tr></table>"),
                       kTableCss);
  page.Layout();
  std::vector<TOrvelPosition> rects;
  page.Item("r").GetFragmentRects(rects);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].X, 0);
  EXPECT_EQ(rects[0].Width, 14);
  EXPECT_EQ(rects[1].X, 14);
  EXPECT_EQ(rects[1].Width, 20);
  EXPECT_EQ(rects[1].Height, 14);
}

TEST(RenderTable, PaintsCaptionsThenEachRowsBackgroundAndItsCellsFromTheLeft) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t style='background: #000001'><caption style='background: #000002'>"
                                      "c</caption><tr style='background: #000003'><td style='background: #000004'>a"
                                      "</td><td style='background: #000005'>b</td></tr><tr><td "
                                      "style='background: #000006'>d</td></tr></table>"),
                       kTableCss);
  page.Layout();
  page.Host.Canvas().ClearLog();
  Table(page, "t").PaintLayer(0, 0, 0, nullptr, 1, 0);
  std::string fills;
  for (const std::string& line : page.Host.Canvas().TakeLog()) {
    if (line.rfind("FillRoundRect", 0) == 0) fills += line + "\n";
  }
  // The row's background is drawn over its cells' rectangles.
  EXPECT_EQ(fills,
            "FillRoundRect 0 0 20 10 radii 0 #000002FF\n"
            "FillRoundRect 0 10 10 10 radii 0 #000003FF\n"
            "FillRoundRect 10 10 10 10 radii 0 #000003FF\n"
            "FillRoundRect 0 10 10 10 radii 0 #000004FF\n"
            "FillRoundRect 10 10 10 10 radii 0 #000005FF\n"
            "FillRoundRect 0 20 10 10 radii 0 #000006FF\n");
  // The floats' layer has nothing here to paint.
  Table(page, "t").PaintLayer(0, 0, 0, nullptr, 2, 0);
  EXPECT_TRUE(page.Host.Canvas().TakeLog().empty());
}

// The texts a layer of the table draws, in order.
std::string TextsOfLayer(TLayoutTestPage& page, TOrvelRenderTable& table, uint8_t layer) {
  page.Host.Canvas().ClearLog();
  table.PaintLayer(0, 0, 0, nullptr, layer, 0);
  std::string texts;
  for (const std::string& line : page.Host.Canvas().TakeLog()) {
    if (line.starts_with("DrawText")) texts += line.substr(9, line.find('"', 10) - 8) + " ";
  }
  return texts;
}

TEST(RenderTable, EachLayerPaintsWhatOfTheCaptionsAndCellsBelongsToIt) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t><caption>c<div style='float: left'>f</div></caption><tr><td>a</td>"
                                      "<td>b<div style='float: left'>g</div></td></tr><tr><td>d</td></tr></table>"),
                       kTableCss);
  page.Layout();
  TOrvelRenderTable& table = Table(page, "t");
  // The block layer draws the boxes, the floats' layer the floats, the inline layer the text.
  EXPECT_EQ(TextsOfLayer(page, table, 1), "");
  EXPECT_EQ(TextsOfLayer(page, table, 2), "\"f\" \"g\" ");
  EXPECT_EQ(TextsOfLayer(page, table, 3), "\"c\" \"a\" \"b\" \"d\" ");
}

// Each table of a nest is searched once per layer, not once per layer of every table around it.
TEST(RenderTable, HitTestingWorkGrowsWithTheNestingDepthNotPerLevel) {
  const auto stepsAt = [](int depth) {
    std::string html;
    for (int i = 0; i < depth; ++i) html += "<table><tr><td>";
    html += "x";
    for (int i = 0; i < depth; ++i) html += "</td></tr></table>";
    TLayoutTestPage page(LayoutTestHtml(html), kTableCss);
    page.Layout();
    const uint64_t before = OrvelWork.HitTestSteps;
    // Below the nest: every cell is passed by and none is hit.
    page.Page.Document.RootItem->ElementAtPoint(5, 500, 5, 500, nullptr);
    return OrvelWork.HitTestSteps - before;
  };
  const uint64_t shallow = stepsAt(4);
  const uint64_t deep = stepsAt(8);
  EXPECT_GT(shallow, 0u);
  EXPECT_LE(deep, 2 * shallow + 8) << shallow << " steps at depth 4, " << deep << " at depth 8";
}

TEST(RenderTable, TextNearestToAPointAmongTheCells) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t><tr><td id=a>x</td><td id=b>y</td></tr></table>"), kTableCss);
  page.Layout();
  TOrvelRenderTable& table = Table(page, "t");
  const auto cellOf = [&](float x, float y) {
    const TOrvelElement* run = table.NearestTextElement(x, y);
    return run == nullptr || run->GetParent() == nullptr ? std::string("none")
                                                         : run->GetParent()->GetAttribute("id", "?");
  };
  EXPECT_EQ(cellOf(5, 50), "a");
  EXPECT_EQ(cellOf(15, 50), "b");
  EXPECT_EQ(cellOf(100, 5), "b");
}

bool RejectCellB(const TOrvelRenderItem& item) { return item.Element->GetAttribute("id", "") != "b"; }

TEST(RenderTable, HitTestingFindsCellsFromTheBottomRight) {
  TLayoutTestPage page(LayoutTestHtml("<table id=t><tr><td id=a style='width: 30px'></td>"
                                      "<td id=b style='width: 30px; height: 20px'></td></tr></table>"),
                       kTableCss);
  page.Layout();
  TOrvelRenderTable& table = Table(page, "t");
  // A cell whose content does not cover the point is still hit.
  EXPECT_EQ(table.HitTestLayer(40, 5, 40, 5, 1, 0, nullptr), page.Element("b"));
  EXPECT_EQ(table.HitTestLayer(5, 15, 5, 15, 1, 0, nullptr), page.Element("a"));
  EXPECT_EQ(table.HitTestLayer(40, 5, 40, 5, 1, 0, RejectCellB), nullptr);
  EXPECT_EQ(table.HitTestLayer(65, 5, 65, 5, 1, 0, nullptr), nullptr);
}

}  // namespace
}  // namespace orvel
