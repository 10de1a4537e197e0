#pragma once
// Pages of one repeated shape at a chosen size, for the test that checks that the engine's work
// grows linearly with the page and for the driver that measures the shapes in the optimised build.
// Each shape names the work it is about: layout alone, or painting and hit testing as well.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

struct TOrvelWorkShape {
  std::string_view Name;
  bool Paints;       // the shape is about painting: paint the page once
  bool HitTests;     // the shape is about hit testing: test a point over empty space
  float HitX, HitY;  // that point, in page coordinates
  std::string (*Make)(int size);
};

namespace work_shapes {

inline std::string Repeat(int count, const auto& piece) {
  std::string html;
  for (int i = 0; i < count; ++i) html += piece(i);
  return html;
}

inline std::string Page(std::string_view style, const std::string& body) {
  return "<!DOCTYPE html><html><head><style>body{margin:0}" + std::string(style) + "</style></head><body>" + body +
         "</body></html>";
}

// Every box its own z-index, so that every z value is a layer of its own.
inline std::string ZIndices(int size) {
  return Page("div{position:relative;width:10px;height:10px}", Repeat(size, [](int i) {
                return "<div style=\"z-index:" + std::to_string(i % 2 == 0 ? i : -i) + "\"></div>";
              }));
}

// Left and right floats in turn, as many as fit side by side, then the next row.
inline std::string AlternatingFloats(int size) {
  return Page(".l{float:left;width:7px;height:9px}.r{float:right;width:5px;height:13px}",
              Repeat(size, [](int i) { return std::string(i % 2 == 0 ? "<i class=l></i>" : "<i class=r></i>"); }));
}

// Floats whose heights fall, each next to the one before until the row is full: a staircase.
inline std::string FloatStairs(int size) {
  return Page("i{float:left;width:3px}", Repeat(size, [size](int i) {
                return "<i style=\"height:" + std::to_string(size - i + 1) + "px\"></i>";
              }));
}

// A float and a block that clears it, over and over.
inline std::string ClearedFloats(int size) {
  return Page("i{float:left;width:20px;height:10px}p{clear:left;margin:0;height:3px}",
              Repeat(size, [](int) { return std::string("<i></i><p></p>"); }));
}

// Floats met inside the text of one paragraph.
inline std::string FloatsInText(int size) {
  return Page("i{float:left;width:4px;height:30px}p{width:400px}",
              "<p>" + Repeat(size, [](int) { return std::string("word <i></i>text "); }) + "</p>");
}

// One word glued together from many inline elements.
inline std::string GluedWord(int size) {
  return Page("", "<p>" + Repeat(size, [](int) { return std::string("a<b>b</b>"); }) + "</p>");
}

// One line that may not break, with a float after every word.
inline std::string NowrapFloats(int size) {
  return Page("p{white-space:nowrap}i{float:left;width:2px;height:2px}",
              "<p>" + Repeat(size, [](int) { return std::string("word <i></i>"); }) + "</p>");
}

// One paragraph of empty inline boxes, white space between them, then words between more of them:
// every line holds many boxes that have no content.
inline std::string EmptyInlineBoxes(int size) {
  return Page("", "<p>" + Repeat(size, [](int) { return std::string("<b></b> "); }) +
                      Repeat(size, [](int) { return std::string("<b></b>word "); }) + "</p>");
}

// Text of many lines inside spans nested as deep as the lines are many (both grow with size),
// painted and hit over the empty space to the right of the lines.
inline std::string NestedSpans(int size) {
  const int depth = std::min(size, 500);
  return Page("p{width:200px}", "<p>" + Repeat(depth, [](int) { return std::string("<span>"); }) +
                                    Repeat(size, [](int) { return std::string("word word word word "); }) +
                                    Repeat(depth, [](int) { return std::string("</span>"); }) + "</p>");
}

// Table cells and text in turn inside an ordinary block: each cell gets anonymous boxes of its own.
inline std::string CellsAndText(int size) {
  return Page("b{display:table-cell}",
              "<div>" + Repeat(size, [](int) { return std::string("<b>c</b>t "); }) + "</div>");
}

// Grid items that span the most rows and columns there may be.
inline std::string GridSpans(int size) {
  return Page("div{display:grid}i{grid-row:span 10000;grid-column:span 10000}",
              "<div>" + Repeat(size, [](int) { return std::string("<i></i>"); }) + "</div>");
}

// Floats of no width on both sides, each taller than the one before, all at the top of a padded
// block: every float reaches down past the edges of all the floats before it.
inline std::string ZeroWidthFloats(int size) {
  return Page("body{padding-left:5px}i{width:0}.l{float:left}.r{float:right}", Repeat(size, [](int i) {
                return std::string(i % 2 == 0 ? "<i class=l" : "<i class=r") +
                       " style=\"height:" + std::to_string(i + 1) + "px\"></i>";
              }));
}

// Many floats, then blocks whose width a maximum narrows: each such block lays its content out a
// second time and takes back the float its first layout placed.
inline std::string RelaidFloats(int size) {
  return Page("i{float:left;width:1px;height:1px}div{max-width:300px}",
              Repeat(size, [](int) { return std::string("<i></i>"); }) +
                  Repeat(size, [](int) { return std::string("<div><i></i></div>"); }));
}

// Siblings deep in a nest of floats, each of them one whose width is settled by a second look: an
// absolutely positioned box, a fit-content width, a maximum in pixels.
inline std::string DeepSiblings(int size) {
  return Page(".a{position:absolute}.f{width:fit-content}.m{max-width:300px}.n{float:left}",
              Repeat(500, [](int) { return std::string("<div class=n>"); }) + Repeat(size, [](int i) {
                static const char* const kinds[] = {"a", "f", "m"};
                return std::string("<div class=") + kinds[i % 3] + ">x</div>";
              }) + Repeat(500, [](int) { return std::string("</div>"); }));
}

// Blocks one after another inside 500 nested spans, a line feed after each: the spans are split
// around every block.
inline std::string BlocksInSpans(int size) {
  return Page("", Repeat(500, [](int) { return std::string("<span>"); }) + Repeat(size, [](int) {
                    return std::string("<div>x</div>\n");
                  }) + Repeat(500, [](int) { return std::string("</span>"); }));
}

// Siblings that the structural pseudo-classes count, styled again when the pointer enters the
// first of them (every list item then asks for its place again).
inline std::string StructuralSiblings(int size) {
  return Page(
      "li{height:2px}li:first-child{color:red}li:nth-child(2n+1){color:blue}li:last-child{color:green}"
      "li:nth-last-of-type(3){color:gray}li:only-child{color:navy}li:hover{color:teal}",
      "<ul>" + Repeat(size, [](int) { return std::string("<li></li>"); }) + "</ul>");
}

// Rows striped by the subsequent-sibling combinator: the first rule finds its sibling at the
// start of the list, the second none at all.
inline std::string SubsequentSiblings(int size) {
  return Page("p{margin:0;height:2px}h1~p{color:red}.none~p{color:blue}p:hover{color:teal}",
              "<h1></h1>" + Repeat(size, [](int) { return std::string("<p></p>"); }));
}

// A selector list whose selectors each need an ancestor that no element has, around a descendant
// combinator, matched by the paragraphs at the bottom of a nest as deep as the size.
inline std::string IsListInNest(int size) {
  return Page(":is(.a *, .b *, .c *, .d *) p{color:red}",
              Repeat(std::min(size, 500), [](int) { return std::string("<div>"); }) +
                  Repeat(10, [](int) { return std::string("<p></p>"); }));
}

// Siblings counted among those that match a selector list.
inline std::string NthChildOf(int size) {
  return Page("li{height:2px}.x:nth-child(odd of .x){color:red}li:nth-last-child(2 of .x,.y){color:blue}",
              "<ul>" + Repeat(size, [](int i) { return std::string(i % 3 == 0 ? "<li class=x></li>" : "<li></li>"); }) +
                  "</ul>");
}

// A flat list numbered by counters().
inline std::string CountersList(int size) {
  return Page("ol{counter-reset:c}li{counter-increment:c}li::before{content:counters(c,\".\")}",
              "<ol>" + Repeat(size, [](int) { return std::string("<li>x</li>"); }) + "</ol>");
}

// Paragraphs with generated content before and after each: per paragraph an element, two pseudo
// elements and their two words. What a paragraph costs in memory is what such a page costs.
inline std::string GeneratedParagraphs(int size) {
  return "<!DOCTYPE html><style>p::before, p::after { content: \"x\" }</style>" +
         Repeat(size, [](int) { return std::string("<p>"); });
}

// As many rules of one class as elements of that class, each rule setting the same property to
// another length: every rule matches every element.
inline std::string ClassRules(int size) {
  return Page(Repeat(size, [](int i) { return ".c{margin-left:" + std::to_string(i) + "px}"; }),
              Repeat(size, [](int) { return std::string("<div class=c></div>"); }));
}

// Custom properties whose references multiply, past the bound of var() substitution, used by every
// paragraph.
inline std::string VarBomb(int size) {
  std::string style = ":root{--v0:1px 1px 1px 1px";
  for (int level = 1; level <= 8; ++level) {
    const std::string below = "var(--v" + std::to_string(level - 1) + ")";
    style += ";--v" + std::to_string(level) + ":" + below + " " + below + " " + below + " " + below;
  }
  return Page(style + "}p{margin:var(--v8);height:1px}", Repeat(size, [](int) { return std::string("<p></p>"); }));
}

// Boxes nested depth deep, each opened with open and closed with close, the innermost holding a
// word: the nests whose every level could multiply the layouts of the levels inside it.
inline std::string Nest(std::string_view style, std::string_view open, std::string_view close, int depth) {
  return Page(style, Repeat(depth, [open](int) { return std::string(open); }) + "x" +
                         Repeat(depth, [close](int) { return std::string(close); }));
}

inline std::string NestedTables(int depth) { return Nest("", "<table><tr><td>", "</td></tr></table>", depth); }

inline std::string NestedTableCells(int depth) { return Nest("b{display:table-cell}", "<b>", "</b>", depth); }

inline std::string NestedInlineTables(int depth) { return Nest("b{display:inline-table}", "<b>", "</b>", depth); }

inline std::string NestedGrids(int depth) { return Nest("div{display:grid}", "<div>", "</div>", depth); }

inline std::string NestedPercentMaxWidths(int depth) { return Nest("div{max-width:99%}", "<div>", "</div>", depth); }

inline std::string NestedPercentMinWidths(int depth) {
  return Nest("div{width:0;min-width:99%}", "<div>", "</div>", depth);
}

inline std::string NestedFloatPercentMargins(int depth) {
  return Nest("div{float:left;margin-left:1%}", "<div>", "</div>", depth);
}

// Boxes that shrink to fit, nested, each with a percentage inset that its content resolves
// against the width it shrinks to.
inline std::string NestedInlineBlocks(int depth) {
  return Nest("div{display:inline-block;margin-left:1%}", "<div>", "</div>", depth);
}

inline std::string NestedFitContents(int depth) {
  return Nest("div{width:fit-content;margin-left:1%}", "<div>", "</div>", depth);
}

// Fit-content boxes nested, each beside a float that narrows its lines.
inline std::string NestedFitContentsBesideFloats(int depth) {
  return Nest("i{float:left;width:10px;height:10px}div{width:fit-content;margin-left:1%}", "<i></i><div>", "</div>",
              depth);
}

// Blocks nested beside a tall float, each after a line and starting with an empty block whose top
// margin collapses with its own: each level's content ends up lower than where it started, beside
// the float.
inline std::string NestedMarginsBesideAFloat(int depth) {
  return Page("i{float:left;width:10px;height:5000px}p{margin:5px 0 0}",
              "<i></i>" + Repeat(depth, [](int) { return std::string("<div>x<div><p></p>"); }) + "x" +
                  Repeat(depth, [](int) { return std::string("</div></div>"); }));
}

inline std::string NestedAbsolutes(int depth) {
  return Nest("div{position:absolute;margin-left:1%}", "<div>", "</div>", depth);
}

inline std::string NestedFloatPercentMaxWidths(int depth) {
  return Nest("div{float:left;max-width:99%;margin-left:1%}", "<div>", "</div>", depth);
}

// Floats nested, each holding a block of a percentage width: a float's measure counts that
// percentage from the room the float stands in, which differs from level to level.
inline std::string NestedFloatPercentWidths(int depth) {
  return Nest("div{float:left}b{display:block;width:99%}", "<div><b>", "</b></div>", depth);
}

// Grid items nested that are not stretched: each is measured in its area and laid out at the width
// found.
inline std::string NestedSelfAlignedGridItems(int depth) {
  return Nest("div{display:grid;justify-items:start}", "<div>", "</div>", depth);
}

inline std::string NestedFlexRows(int depth) { return Nest("div{display:flex}", "<div>", "</div>", depth); }

inline std::string NestedFlexColumns(int depth) {
  return Nest("div{display:flex;flex-direction:column}", "<div>", "</div>", depth);
}

// An inline block holding a wrapping flex container holding a block, nested: each level measures
// the level inside it in a few rooms and lays it out at the width found.
inline std::string NestedWrappingFlexInInlineBlocks(int depth) {
  return Nest("span{display:inline-block}b{display:flex;flex-wrap:wrap}", "<span><b><div>", "</div></b></span>", depth);
}

// Inline SVG of n shapes filled with one pattern whose tiles are larger than the drawing.
inline std::string SvgPatternFills(int size) {
  return Page("",
              "<svg width='300' height='150'><defs><pattern id='p' patternUnits='userSpaceOnUse' width='5000' "
              "height='5000'><circle cx='2500' cy='2500' r='2000' fill='red'/></pattern></defs>" +
                  Repeat(size,
                         [](int i) {
                           return "<rect x='-" + std::to_string(i) + "' width='20000' height='20000' fill='url(#p)'/>";
                         }) +
                  "</svg>");
}

// Inline SVG of n shapes sharing one repeated gradient of n stops, twenty periods of 15 pixels
// across each.
inline std::string SvgRepeatedGradients(int size) {
  return Page("", "<svg width='300' height='150'><defs><linearGradient id='g' x2='0.05' spreadMethod='repeat'>" +
                      Repeat(size,
                             [size](int i) {
                               return "<stop offset='" + std::to_string(static_cast<double>(i) / size) +
                                      "' stop-color='#" + (i % 2 == 0 ? "f00" : "00f") + "'/>";
                             }) +
                      "</linearGradient></defs>" +
                      Repeat(size,
                             [](int i) {
                               return "<rect y='" + std::to_string(i % 150) +
                                      "' width='300' height='1' fill='url(#g)'/>";
                             }) +
                      "</svg>");
}

// Inline SVG of n long strokes with a tiny dash pattern.
inline std::string SvgTinyDashes(int size) {
  return Page("", "<svg width='300' height='150'>" + Repeat(size, [](int i) {
                    return "<path d='M0 " + std::to_string(i % 150) +
                           "H100000' stroke='black' stroke-dasharray='0.05'/><path d='M0 0H300' stroke='blue' "
                           "stroke-dasharray='3 1'/>";
                  }) + "</svg>");
}

}  // namespace work_shapes

inline const std::vector<TOrvelWorkShape>& WorkShapes() {
  static const std::vector<TOrvelWorkShape> shapes = {
      {"z-indices", true, true, 900, 5, work_shapes::ZIndices},
      {"alternating-floats", false, false, 0, 0, work_shapes::AlternatingFloats},
      {"float-stairs", false, false, 0, 0, work_shapes::FloatStairs},
      {"cleared-floats", false, false, 0, 0, work_shapes::ClearedFloats},
      {"floats-in-text", false, false, 0, 0, work_shapes::FloatsInText},
      {"glued-word", false, false, 0, 0, work_shapes::GluedWord},
      {"nowrap-floats", false, false, 0, 0, work_shapes::NowrapFloats},
      {"nested-spans", true, true, 500, 20, work_shapes::NestedSpans},
      {"empty-inline-boxes", false, false, 0, 0, work_shapes::EmptyInlineBoxes},
      {"cells-and-text", false, false, 0, 0, work_shapes::CellsAndText},
      {"grid-spans", false, false, 0, 0, work_shapes::GridSpans},
      {"zero-width-floats", false, false, 0, 0, work_shapes::ZeroWidthFloats},
      {"relaid-floats", false, false, 0, 0, work_shapes::RelaidFloats},
      {"deep-siblings", false, false, 0, 0, work_shapes::DeepSiblings},
      {"blocks-in-spans", false, false, 0, 0, work_shapes::BlocksInSpans},
      {"structural-siblings", false, true, 1, 1, work_shapes::StructuralSiblings},
      {"subsequent-siblings", false, true, 1, 1, work_shapes::SubsequentSiblings},
      {"nth-child-of", false, false, 0, 0, work_shapes::NthChildOf},
      {"is-list-in-nest", false, false, 0, 0, work_shapes::IsListInNest},
      {"counters-list", false, false, 0, 0, work_shapes::CountersList},
      {"var-bomb", false, false, 0, 0, work_shapes::VarBomb},
      {"generated-paragraphs", false, false, 0, 0, work_shapes::GeneratedParagraphs},
      {"class-rules", false, false, 0, 0, work_shapes::ClassRules},
      {"nested-tables", false, false, 0, 0, work_shapes::NestedTables},
      {"nested-table-cells", false, false, 0, 0, work_shapes::NestedTableCells},
      {"nested-inline-tables", false, false, 0, 0, work_shapes::NestedInlineTables},
      {"nested-grids", false, false, 0, 0, work_shapes::NestedGrids},
      {"nested-percent-max-widths", false, false, 0, 0, work_shapes::NestedPercentMaxWidths},
      {"nested-percent-min-widths", false, false, 0, 0, work_shapes::NestedPercentMinWidths},
      {"nested-float-percent-margins", false, false, 0, 0, work_shapes::NestedFloatPercentMargins},
      {"nested-inline-blocks", false, false, 0, 0, work_shapes::NestedInlineBlocks},
      {"nested-fit-contents", false, false, 0, 0, work_shapes::NestedFitContents},
      {"nested-fit-contents-beside-floats", false, false, 0, 0, work_shapes::NestedFitContentsBesideFloats},
      {"nested-margins-beside-a-float", false, false, 0, 0, work_shapes::NestedMarginsBesideAFloat},
      {"nested-absolutes", false, false, 0, 0, work_shapes::NestedAbsolutes},
      {"nested-float-percent-max-widths", false, false, 0, 0, work_shapes::NestedFloatPercentMaxWidths},
      {"nested-float-percent-widths", false, false, 0, 0, work_shapes::NestedFloatPercentWidths},
      {"nested-self-aligned-grid-items", false, false, 0, 0, work_shapes::NestedSelfAlignedGridItems},
      {"nested-flex-rows", false, false, 0, 0, work_shapes::NestedFlexRows},
      {"nested-flex-columns", false, false, 0, 0, work_shapes::NestedFlexColumns},
      {"nested-wrapping-flex-in-inline-blocks", false, false, 0, 0, work_shapes::NestedWrappingFlexInInlineBlocks},
      {"svg-pattern-fills", true, false, 0, 0, work_shapes::SvgPatternFills},
      {"svg-repeated-gradients", true, false, 0, 0, work_shapes::SvgRepeatedGradients},
      {"svg-tiny-dashes", true, false, 0, 0, work_shapes::SvgTinyDashes},
  };
  return shapes;
}

}  // namespace orvel
