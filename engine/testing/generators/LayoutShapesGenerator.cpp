#include "engine/testing/generators/LayoutShapesGenerator.h"

#include <array>
#include <string_view>

#include "engine/testing/generators/SeededChoices.h"

namespace orvel {
namespace {

constexpr std::string_view kRules = "body{margin:0}td,th{border:1px solid #444}";

// Percentages a box reads from the box that measures it, negative margins among them.
constexpr std::array<std::string_view, 14> kPercentages = {"",
                                                           "",
                                                           "",
                                                           "width:40%;",
                                                           "width:75%;",
                                                           "width:100%;",
                                                           "padding:3%;",
                                                           "padding:1px 6%;",
                                                           "margin:4%;",
                                                           "margin-left:-8%;",
                                                           "margin:0 -5%;",
                                                           "max-width:60%;",
                                                           "min-width:30%;",
                                                           "margin-top:-3%;padding:2%;"};
// Self-alignment that keeps a grid item from stretching, and stretching for comparison.
constexpr std::array<std::string_view, 4> kSelf = {"start", "end", "center", "stretch"};
constexpr std::array<std::string_view, 6> kGrowth = {"0.25", "0.5", "0.3", "1", "2", "0"};
constexpr std::array<std::string_view, 4> kDirections = {"row", "row-reverse", "column", "column-reverse"};
constexpr std::array<std::string_view, 3> kWraps = {"nowrap", "wrap", "wrap-reverse"};
constexpr std::array<std::string_view, 6> kGaps = {
    "", "gap:3%;", "gap:5% 2%;", "column-gap:4px;", "gap:7px 10%;", "row-gap:2%;"};
constexpr std::array<std::string_view, 9> kColumnTracks = {
    "0.5fr", "0.25fr", "minmax(20px,0.3fr)", "minmax(0,1fr)", "40px", "20%", "auto", "1fr", "minmax(30px,60px)"};
constexpr std::array<std::string_view, 10> kWords = {"a",  "word", "longer", "text",     "xy",
                                                     "hh", "i",    "gg",     "wrapping", "bbbbbbbb"};
// Widths of table cells, whose percentages add up to 100 % or more as often as not.
constexpr std::array<std::string_view, 10> kCellWidths = {
    "",           "",           "width:100%;", "width:84%;",  "width:38%;",
    "width:50%;", "width:60%;", "width:0%;",   "width:120%;", "width:33%;"};
// Percentage paddings and margins of flex and grid items.
constexpr std::array<std::string_view, 7> kItemPercentages = {"padding:6%;",
                                                              "padding:1px 10%;",
                                                              "margin:5%;",
                                                              "margin-left:-4%;",
                                                              "padding-top:12%;",
                                                              "margin:0 3%;padding:4%;",
                                                              ""};
// Margins and paddings of a child of a box whose width may resolve negative.
constexpr std::array<std::string_view, 4> kMixedEdges = {"margin:12%;", "padding-left:10%;", "margin:0 -5%;",
                                                         "padding:calc(4% + 2px);"};
// Automatic margins across a flex item: inline ones in a column container, block ones in a row.
constexpr std::array<std::string_view, 3> kInlineAutoMargins = {"margin-left:auto;", "margin:0 auto;",
                                                                "margin-right:auto;"};
constexpr std::array<std::string_view, 3> kBlockAutoMargins = {"margin-top:auto;", "margin:auto 0;",
                                                               "margin-bottom:auto;"};
// Percentage columns of tables of automatic width: tiny ones and ones that add up past 100 %.
constexpr std::array<std::string_view, 8> kColumnPercentages = {"99%", "1%",  "0.01%", "0.0001%",
                                                                "70%", "60%", "50%",   "calc(30% + 5px)"};
constexpr std::array<std::string_view, 6> kItemFlex = {"flex:2 1 134px;", "flex:1;",      "",
                                                       "flex:none;",      "flex-grow:1;", "flex-shrink:0;"};

class TShapesMaker : TOrvelSeededChoices {
 public:
  // With room, about half the shapes are those of a measure of the content's widest and of boxes
  // that shrink around content wider than their room (RoomShape); without it the pages are those
  // of GenerateLayoutShapesPage, seed for seed as they always were.
  explicit TShapesMaker(uint64_t seed, bool room = false)
      : TOrvelSeededChoices(seed * 0xD1B54A32D192ED03ULL + 0x8CB92BA72F3D8DD7ULL + (room ? 0x5851F42D4C957F2DULL : 0)),
        FRoom(room) {}

  std::string Make() {
    FBudget = 3 + static_cast<int>(Below(8));
    std::string body;
    while (FBudget > 0) Shape(body, 0);
    return Page(body);
  }

  // A page of boxes of percentage heights in boxes sized border-box with percentage paddings, each in
  // a box laid out at more than one width.
  std::string MakePercentHeights() {
    std::string body;
    for (uint32_t shapes = 1 + Below(4); shapes > 0; --shapes) PercentHeights(body);
    return Page(body);
  }

  // A page of tables whose cells span columns and rows, in boxes measured for their content.
  std::string MakeSpanningTables() {
    std::string body;
    for (uint32_t shapes = 1 + Below(4); shapes > 0; --shapes) {
      const std::string close = OpenAroundTable(body);
      SpanningTable(body, 0);
      body += close;
    }
    return Page(body);
  }

 private:
  template <size_t N>
  std::string Pick(const std::array<std::string_view, N>& from) {
    return std::string(TOrvelSeededChoices::Pick(from));
  }
  std::string Px(uint32_t least, uint32_t range) { return std::to_string(least + Below(range)) + "px"; }

  static std::string Page(const std::string& body) {
    return "<!DOCTYPE html><style>" + std::string(kRules) + "</style><body>" + body + "</body>";
  }

  std::string Open(std::string_view tag, const std::string& style, std::string_view attributes = {}) {
    std::string text = "<" + std::string(tag) + " id=e" + std::to_string(FIds++);
    if (!attributes.empty()) text += " " + std::string(attributes);
    if (!style.empty()) text += " style='" + style + "'";
    return text + ">";
  }

  void Words(std::string& out) {
    for (uint32_t i = 1 + Below(5); i > 0; --i) {
      out += Pick(kWords);
      if (i > 1) out += ' ';
    }
  }

  // What goes inside a shape: words, a float beside them, and further shapes while the budget and
  // the depth allow.
  void Content(std::string& out, int depth) {
    if (depth >= 3 || FBudget <= 0 || Chance(25)) {
      Words(out);
      if (Chance(25)) {
        out +=
            Open("span", std::string(Chance(50) ? "float:right;" : "float:left;") + (Chance(30) ? "clear:both;" : ""));
        Words(out);
        out += "</span>";
      }
      return;
    }
    for (uint32_t i = 1 + Below(3); i > 0 && FBudget > 0; --i) Shape(out, depth + 1);
    if (Chance(30)) Words(out);
  }

  // A box measured for its content, with a child that reads percentages of it.
  void Measured(std::string& out, int depth) {
    const auto child = [this] { return Open("div", Pick(kPercentages) + Pick(kPercentages)); };
    switch (Below(5)) {
      case 0:
        out +=
            Open("div", std::string(Chance(50) ? "float:left;" : "float:right;") + (Chance(30) ? "clear:both;" : ""));
        break;
      case 1:
        out += Open("div", "display:inline-block;" + Pick(kPercentages));
        break;
      case 2:
        out += Open("div", "display:flex;" + Pick(kGaps));
        out += Open("div", Chance(50) ? "flex-grow:" + Pick(kGrowth) + ";" : "");
        out += child();
        Content(out, depth);
        out += "</div></div></div>";
        return;
      case 3:
        out += Open("div", "display:grid;justify-items:" + Pick(kSelf) + ";");
        break;
      default:
        out += Open("table", Chance(50) ? "width:" + std::to_string(20 + Below(80)) + "%;" : "");
        out += "<tr>" + Open("td", Pick(kPercentages));
        out += child();
        Content(out, depth);
        out += "</div></td>" + std::string(Chance(50) ? "<td>x</td>" : "") + "</tr></table>";
        return;
    }
    out += child();
    Content(out, depth);
    out += "</div></div>";
  }

  // A table whose cells hold content, a table nested in one of them, positioned boxes in others.
  void Table(std::string& out, int depth, bool nested) {
    out += Open("table", (Chance(60) ? "width:" + std::to_string(30 + Below(70)) + "%;" : std::string()) +
                             (Chance(30) ? "border-spacing:" + Px(0, 6) + ";" : ""));
    const uint32_t rows = 1 + Below(2);
    for (uint32_t r = 0; r < rows; ++r) {
      out += "<tr>";
      for (uint32_t c = 1 + Below(3); c > 0; --c) {
        std::string style = Pick(kPercentages);
        if (Chance(25)) style += "width:" + (Chance(50) ? std::to_string(10 + Below(50)) + "%;" : Px(10, 60) + ";");
        if (Chance(20)) style += "vertical-align:middle;";
        const bool positioned = Chance(20);
        if (positioned) style += "position:relative;";
        out += Open("td", style);
        if (positioned) {
          out += Open("div", "position:absolute;" + std::string(Chance(50) ? "left:" : "right:") +
                                 std::to_string(Below(60)) + "%;top:" + Px(0, 20) + ";");
          Words(out);
          out += "</div>";
        }
        if (!nested && FBudget > 0 && Chance(25)) {
          --FBudget;
          Table(out, depth + 1, true);
        } else {
          Content(out, depth);
        }
        out += "</td>";
      }
      out += "</tr>";
    }
    out += "</table>";
  }

  // Opens a box measured for its content (its content's widest, or its narrowest), one of each way
  // into such a measure; returns what closes it.
  std::string OpenMeasured(std::string& out) {
    switch (Below(11)) {
      case 0:
        out += Open("div", "display:flex;") + Open("div", "flex-shrink:0;");
        return "</div></div>";
      case 1:
        out += Open("div", "display:flex;") + Open("div", "flex:none;");
        return "</div></div>";
      case 2:
        out += Open("div", "display:inline-block;");
        return "</div>";
      case 3:
        out += Open("div", Chance(50) ? "float:left;" : "float:right;");
        return "</div>";
      case 4:
        out += Open("div", "display:inline-grid;");
        return "</div>";
      case 5:
        out += Open("div", "display:inline-flex;");
        return "</div>";
      case 6:
        out += Open("div", "display:flex;flex-direction:column;") + Open("div", "display:flex;");
        return "</div></div>";
      case 7:
        out += Open("div", "display:grid;justify-items:start;") + Open("div", "");
        return "</div></div>";
      case 8:
        out += Open("table", "") + "<tr>" + Open("td", "");
        return "</td></tr></table>";
      case 9:
        out += Open("div", "position:relative;") +
               Open("div", "position:absolute;top:0;" + std::string(Chance(50) ? "left:" : "right:") + Px(0, 40) + ";");
        return "</div></div>";
      default:
        out += Open("div", "display:flex;") + Open("div", "");
        return "</div></div>";
    }
  }

  // A table of percentage columns, a spanning cell below them at times.
  void PercentTable(std::string& out) {
    out += Open("table", Chance(30) ? "border-spacing:" + Px(0, 6) + ";" : "") + "<tr>";
    const uint32_t cells = 1 + Below(3);
    for (uint32_t c = 0; c < cells; ++c) {
      out += Open("td", Pick(kCellWidths));
      if (Chance(70)) Words(out);
      out += "</td>";
    }
    out += "</tr>";
    if (Chance(40))
      out += "<tr>" + Open("td", "", "colspan=" + std::to_string(cells)) + (Chance(50) ? "wide" : "") + "</td></tr>";
    out += "</table>";
  }

  // Flex or grid items with percentage paddings and margins.
  void ItemsWithPercentages(std::string& out, int depth) {
    const bool grid = Chance(30);
    out += Open("div", grid ? "display:grid;" + std::string(Chance(50) ? "grid-template-columns:auto 1fr;" : "")
                            : "display:flex;" + std::string(Chance(25) ? "flex-direction:column;" : ""));
    for (uint32_t i = 1 + Below(3); i > 0; --i) {
      out += Open("div", (grid ? std::string() : Pick(kItemFlex)) + Pick(kItemPercentages));
      if (depth < 2 && Chance(25)) {
        ItemsWithPercentages(out, depth + 1);
      } else if (Chance(60)) {
        Words(out);
      }
      out += "</div>";
    }
    out += "</div>";
  }

  // Cells of 0 % under a cell that spans them.
  void ZeroPercentCells(std::string& out) {
    const uint32_t columns = 2 + Below(2);
    out += Open("table", "") + "<tr>";
    for (uint32_t c = 0; c < columns; ++c) {
      out += Open("td", "width:0%;");
      if (Chance(60)) Words(out);
      out += "</td>";
    }
    out += "</tr><tr>" + Open("td", "", "colspan=" + std::to_string(columns));
    Words(out);
    out += "</td></tr></table>";
  }

  // A word of count glyphs.
  static std::string Word(uint32_t count) { return std::string(count, 'w'); }

  // A right float or a box positioned against the right around a word that may be wider than its
  // room, in a container that may be narrower than the view.
  void WiderThanRoom(std::string& out) {
    const std::string width = Chance(50) ? "width:" + Px(100, 700) + ";" : "";
    const std::string word = Word(10 + Below(60));
    switch (Below(3)) {
      case 0:
        out += Open("div", width + (Chance(30) ? "margin-left:" + Px(0, 400) + ";" : "")) +
               Open("div", std::string("float:right;") + (Chance(30) ? "padding:0 " + Px(0, 8) + ";" : "")) + word +
               "</div></div>";
        break;
      case 1:
        out += Open("div", "position:relative;height:20px;" + width) +
               Open("div", "position:absolute;top:0;right:" + Px(0, 300) + ";") + word + "</div></div>";
        break;
      default:
        // A heading's mark: anchored to the right of a box of no width.
        out += Open("h2", "position:relative;margin:0;" + width) + "Title" +
               Open("span", "position:absolute;display:block;top:0;right:0;") +
               Open("a", "position:absolute;top:0;right:0;padding:0 3px;") + (Chance(50) ? "#" : word) +
               "</a></span></h2>";
        break;
    }
  }

  // Opens a box that measures a table inside it for its content (a table's cell, an inline block,
  // a float, a flex item that shrinks or not, a grid item aligned to the start, an absolutely
  // positioned box), or none; returns what closes it.
  std::string OpenAroundTable(std::string& out) {
    switch (Below(8)) {
      case 0:
      case 1:
        out += Open("table", Chance(30) ? "border-spacing:" + Px(0, 5) + ";" : "") + "<tr>" + Open("td", "");
        return "</td>" + std::string(Chance(30) ? "<td>" + Pick(kWords) + "</td>" : "") + "</tr></table>";
      case 2:
        out += Open("div", "display:inline-block;");
        return "</div>";
      case 3:
        out += Open("div", Chance(50) ? "float:left;" : "float:right;");
        return "</div>";
      case 4:
        out += Open("div", "display:flex;") + Open("div", Chance(50) ? "flex-shrink:0;" : "");
        return "</div></div>";
      case 5:
        out += Open("div", "display:grid;justify-items:start;") + Open("div", "");
        return "</div></div>";
      case 6:
        out += Open("div", "position:relative;") + Open("div", "position:absolute;top:0;left:" + Px(0, 40) + ";");
        return "</div></div>";
      default:
        return "";
    }
  }

  // A table of a few columns whose cells span columns and rows, over columns of automatic widths,
  // of lengths and of percentages, with words that wrap in some rooms and not in others; at times a
  // table of the same kind, in a box that measures it, in one of its cells.
  void SpanningTable(std::string& out, int depth) {
    const uint32_t columns = 2 + Below(3);
    out += Open("table", (Chance(15) ? "width:" + Px(60, 200) + ";" : std::string()) +
                             (Chance(30) ? "border-spacing:" + Px(0, 5) + ";" : "") +
                             (Chance(15) ? "border-collapse:collapse;" : ""));
    for (uint32_t rows = 1 + Below(3); rows > 0; --rows) {
      out += "<tr>";
      for (uint32_t column = 0; column < columns;) {
        const uint32_t colSpan = Chance(45) ? 2 + Below(columns) : 1;
        std::string attributes;
        if (colSpan > 1) attributes = "colspan=" + std::to_string(colSpan);
        if (Chance(20)) attributes += (attributes.empty() ? "rowspan=" : " rowspan=") + std::to_string(2 + Below(2));
        std::string style;
        if (colSpan == 1 && Chance(50)) style = "width:" + Px(0, 60) + ";";
        if (Chance(10)) style = "width:" + std::to_string(5 + Below(60)) + "%;";
        if (Chance(15)) style += "padding:" + Px(0, 6) + ";";
        out += Open("td", style, attributes);
        if (depth < 1 && Chance(25)) {
          const std::string close = OpenAroundTable(out);
          SpanningTable(out, depth + 1);
          out += close;
        } else if (Chance(85)) {
          Words(out);
          // A cell that spans columns holds more: it wraps where a column of a length of its own
          // keeps the share that spreading its widest gives that column.
          if (colSpan > 1) {
            out += ' ';
            Words(out);
          }
        }
        out += "</td>";
        column += colSpan;
      }
      out += "</tr>";
    }
    out += "</table>";
  }

  // A box of a height of its own, sized border-box, whose top and bottom paddings are percentages of
  // a width that changes between the layouts of the box around it (beside a float it may not fit
  // beside, in a flex or grid item, a cell, an inline block); inside it, boxes that start a
  // formatting context with percentage heights and height limits, which count from its height less
  // those paddings.
  void PercentHeights(std::string& out) {
    std::string close;
    switch (Below(6)) {
      case 0:
        out += Open("div", "float:left;width:" + Px(100, 500) + ";height:" + Px(5, 20) + ";") + "</div>" +
               Open("div", "overflow:hidden;min-width:" + Px(200, 500) + ";");
        close = "</div>";
        break;
      case 1:
        out += Open("div", "display:flex;") + Open("div", Chance(50) ? "flex:1;" : "");
        close = "</div></div>";
        break;
      case 2:
        out += Open("table", "") + "<tr>" + Open("td", "");
        close = "</td><td>" + Pick(kWords) + "</td></tr></table>";
        break;
      case 3:
        out += Open("div", "display:inline-block;");
        close = "</div>";
        break;
      case 4:
        out += Open("div", "display:grid;justify-items:start;") + Open("div", "");
        close = "</div></div>";
        break;
      default:
        break;
    }
    const std::string percent = std::to_string(2 + Below(20)) + "%";
    out += Open("div", "box-sizing:border-box;height:" + Px(40, 120) + ";" +
                           (Chance(60) ? "width:" + Px(50, 250) + ";" : "") + "padding:" + percent + " " +
                           (Chance(50) ? "0" : Px(0, 6)) + " " + (Chance(50) ? percent : "0") + ";" +
                           (Chance(30) ? "border:" + Px(1, 4) + " solid;" : ""));
    constexpr std::array<std::string_view, 5> kOwnContexts = {
        "display:flow-root;", "overflow:hidden;", "display:inline-block;", "display:flex;", "display:table;"};
    for (uint32_t boxes = 1 + Below(2); boxes > 0; --boxes) {
      std::string style = Pick(kOwnContexts);
      switch (Below(3)) {
        case 0:
          style += "height:" + std::to_string(10 + Below(90)) + "%;";
          break;
        case 1:
          style += "min-height:" + std::to_string(10 + Below(90)) + "%;";
          break;
        default:
          style += "max-height:" + std::to_string(10 + Below(90)) + "%;height:" + Px(20, 100) + ";";
          break;
      }
      out += Open("div", style);
      if (Chance(70)) Words(out);
      out += "</div>";
    }
    out += "</div>" + close;
  }

  // calc() widths mixing a percentage and a length, negative where the length outweighs the
  // percentage, around children whose margins and paddings are percentages of them.
  void MixedWidths(std::string& out) {
    const std::string mixed =
        "calc(" + std::to_string(5 + Below(60)) + "% " + (Chance(60) ? "- " : "+ ") + Px(0, 400) + ")";
    out += Open("div", (Chance(70) ? "width:" : "max-width:") + mixed + ";" +
                           (Chance(30) ? "height:calc(" + std::to_string(Below(50)) + "% - " + Px(0, 60) + ");" : ""));
    out +=
        Open("p", Pick(kMixedEdges) +
                      (Chance(30) ? "margin-left:calc(" + std::to_string(Below(30)) + "% - " + Px(0, 80) + ");" : ""));
    Words(out);
    out += "</p></div>";
  }

  // A flex item larger than its line with automatic margins across it: wider than a column, or
  // taller than a row of a stated height.
  void AutoMarginsPastTheLine(std::string& out) {
    const uint32_t room = 40 + Below(200);
    const std::string larger = std::to_string(room + 1 + Below(200)) + "px;";
    if (Chance(50)) {
      out += Open("div", "display:flex;flex-direction:column;width:" + std::to_string(room) + "px;" +
                             (Chance(30) ? "align-items:" + Pick(kSelf) + ";" : ""));
      out += Open("div", Pick(kInlineAutoMargins) + "width:" + larger);
    } else {
      out += Open("div", "display:flex;height:" + std::to_string(room / 4) + "px;" +
                             (Chance(30) ? "align-items:" + Pick(kSelf) + ";" : ""));
      out += Open("div", Pick(kBlockAutoMargins) + "height:" + std::to_string(room / 4 + 1 + Below(60)) + "px;");
    }
    Words(out);
    out += "</div></div>";
  }

  // A cell whose content is wider than the cell: a long word in a box of a stated width, a wide
  // block, or a box positioned past the page's width.
  void OverflowingCell(std::string& out) {
    out += Open("table", "") + "<tr>";
    switch (Below(3)) {
      case 0:
        out += Open("td", "") + Open("div", "width:" + Px(20, 200) + ";") + "<span>" + Word(10 + Below(70)) +
               "</span></div></td>";
        break;
      case 1:
        out += Open("td", "") + Open("div", "width:" + Px(300, 1400) + ";height:4px;") + "</div>";
        Words(out);
        out += "</td>";
        break;
      default:
        out += Open("td", "position:relative;") +
               Open("div", "position:absolute;top:0;" + std::string(Chance(50) ? "left:" : "right:") +
                               Px(Chance(50) ? 0 : 700, 800) + ";") +
               "x</div>";
        Words(out);
        out += "</td>";
        break;
    }
    if (Chance(50)) out += "<td>y</td>";
    out += "</tr></table>";
  }

  // A table of automatic width whose percentage columns add up past 100 %, or one of tiny
  // percentages beside a large one.
  void PercentColumnsPastTheRoom(std::string& out) {
    out += Open("table", "") + "<tr>";
    const uint32_t cells = 2 + Below(2);
    for (uint32_t c = 0; c < cells; ++c) {
      out += Open("td", "width:" + Pick(kColumnPercentages) + ";");
      if (Chance(60)) out += Word(1 + Below(12));
      out += "</td>";
    }
    out += "</tr></table>";
  }

  // A table whose cell's width mixes a percentage with a length, in a flex item beside one that
  // does not shrink.
  void MixedCellInFlexItem(std::string& out) {
    out += Open("div", "display:flex;") + Open("div", "") + Open("table", "") + "<tr>" +
           Open("td", "width:calc(" + std::to_string(10 + Below(80)) + "% + " + Px(1, 60) + ");") +
           "a</td></tr></table>" + "</div>" + Open("div", "flex:none;width:" + Px(100, 800) + ";") + "y</div></div>";
  }

  // A box positioned against the right of a containing block narrower than what it holds.
  void RightAgainstNarrowBlock(std::string& out) {
    out += Open("div",
                "position:relative;width:" + Px(0, 120) + ";" + (Chance(50) ? "margin-left:" + Px(0, 300) + ";" : "")) +
           Open("div", "position:absolute;top:0;right:" + Px(0, 40) + ";" + (Chance(30) ? "padding:0 3px;" : "")) +
           Word(4 + Below(40)) + "</div></div>";
  }

  // The shapes of room at its edges: sizes that resolve negative, margins and percentages past
  // the room, content past its cell, and boxes against the right of a narrow block.
  void EdgeOfRoom(std::string& out) {
    switch (Below(6)) {
      case 0:
        MixedWidths(out);
        break;
      case 1:
        AutoMarginsPastTheLine(out);
        break;
      case 2:
        OverflowingCell(out);
        break;
      case 3:
        PercentColumnsPastTheRoom(out);
        break;
      case 4:
        MixedCellInFlexItem(out);
        break;
      default:
        RightAgainstNarrowBlock(out);
        break;
    }
  }

  // The shapes of a measure of the content's widest and of boxes wider than their room.
  void RoomShape(std::string& out, int depth) {
    if (Chance(25)) {
      EdgeOfRoom(out);
      return;
    }
    if (Chance(25)) {
      WiderThanRoom(out);
      return;
    }
    std::string close;
    for (uint32_t levels = 1 + Below(2); levels > 0; --levels) close.insert(0, OpenMeasured(out));
    switch (Below(4)) {
      case 0:
        PercentTable(out);
        break;
      case 1:
        ItemsWithPercentages(out, depth);
        break;
      case 2:
        ZeroPercentCells(out);
        break;
      default:
        Content(out, depth);
        break;
    }
    out += close;
  }

  void Shape(std::string& out, int depth) {
    --FBudget;
    if (FRoom && Chance(50)) {
      RoomShape(out, depth);
      return;
    }
    switch (Below(10)) {
      case 0: {
        // A flex item that grows inside a grid item that does not stretch.
        out += Open("div", "display:grid;" + std::string(Chance(40) ? "grid-template-columns:" + Pick(kColumnTracks) +
                                                                          " " + Pick(kColumnTracks) + ";"
                                                                    : ""));
        out += Open("div", "justify-self:" + Pick(kSelf) + ";align-self:" + Pick(kSelf) + ";" + Pick(kPercentages));
        out += Open("div", "display:flex;flex-direction:" + Pick(kDirections) + ";" + Pick(kGaps));
        for (uint32_t i = 1 + Below(2); i > 0; --i) {
          out += Open("div", "flex-grow:" + Pick(kGrowth) + ";" + (Chance(30) ? Pick(kPercentages) : ""));
          Content(out, depth);
          out += "</div>";
        }
        out += "</div></div></div>";
        break;
      }
      case 1:
        // A table in a self-aligned grid item.
        out += Open("div", "display:grid;" + std::string(Chance(30) ? "grid-template-columns:1fr;" : ""));
        out += Open("div", "justify-self:" + Pick(kSelf) + ";align-self:" + Pick(kSelf) + ";");
        Table(out, depth, false);
        out += "</div></div>";
        break;
      case 2:
      case 3:
        Measured(out, depth);
        break;
      case 4: {
        // Reverse directions and wrapping, percentage gaps, fractional growth.
        out += Open("div", "display:flex;flex-direction:" + Pick(kDirections) + ";flex-wrap:" + Pick(kWraps) + ";" +
                               Pick(kGaps) + (Chance(40) ? "width:" + std::to_string(40 + Below(60)) + "%;" : ""));
        for (uint32_t i = 1 + Below(4); i > 0; --i) {
          std::string style = "flex-grow:" + Pick(kGrowth) + ";";
          if (Chance(30))
            style += "flex-basis:" + (Chance(50) ? std::to_string(10 + Below(50)) + "%;" : Px(10, 90) + ";");
          if (Chance(20)) style += "flex-shrink:0;";
          out += Open("div", style + (Chance(30) ? Pick(kPercentages) : ""));
          Content(out, depth);
          out += "</div>";
        }
        out += "</div>";
        break;
      }
      case 5: {
        // Floats with clearance inside a flex item or a cell.
        const bool cell = Chance(50);
        out += cell ? Open("table", "") + "<tr>" + Open("td", Pick(kPercentages))
                    : Open("div", "display:flex;") + Open("div", Chance(50) ? "flex-grow:" + Pick(kGrowth) + ";" : "");
        for (uint32_t i = 1 + Below(3); i > 0; --i) {
          out +=
              Open("div", std::string(Chance(50) ? "float:left;" : "float:right;") + (Chance(50) ? "clear:both;" : "") +
                              (Chance(50) ? "width:" + std::to_string(10 + Below(60)) + "%;" : "") +
                              "height:" + Px(5, 30) + ";");
          if (Chance(50)) Words(out);
          out += "</div>";
        }
        Content(out, depth);
        out += cell ? "</td></tr></table>" : "</div></div>";
        break;
      }
      case 6: {
        // A grid of tracks below 1fr, minmax() and spanning items.
        std::string tracks;
        for (uint32_t i = 2 + Below(3); i > 0; --i) tracks += Pick(kColumnTracks) + (i > 1 ? " " : "");
        out += Open("div", "display:grid;grid-template-columns:" + tracks + ";" +
                               (Chance(40) ? "grid-template-rows:" + Pick(kColumnTracks) + ";" : "") + Pick(kGaps));
        for (uint32_t i = 1 + Below(4); i > 0; --i) {
          std::string style;
          if (Chance(40)) style += "grid-column:span " + std::to_string(2 + Below(2)) + ";";
          if (Chance(20)) style += "grid-row:span 2;";
          if (Chance(50)) style += "justify-self:" + Pick(kSelf) + ";";
          if (Chance(30)) style += "align-self:" + Pick(kSelf) + ";";
          out += Open("div", style + (Chance(30) ? Pick(kPercentages) : ""));
          Content(out, depth);
          out += "</div>";
        }
        out += "</div>";
        break;
      }
      case 7:
        // Positioned boxes inside an inline box.
        out += Open("p", "");
        Words(out);
        out += ' ' + Open("span", "position:relative;" + std::string(Chance(30) ? "left:" + Px(0, 10) + ";" : ""));
        Words(out);
        out += Open("b", "position:absolute;" + std::string(Chance(50) ? "left:" : "right:") +
                             std::to_string(Below(80)) + "%;top:" + Px(0, 20) + ";" +
                             (Chance(30) ? "width:" + std::to_string(10 + Below(40)) + "%;" : ""));
        Words(out);
        out += "</b></span> ";
        Words(out);
        out += "</p>";
        break;
      case 8:
        Table(out, depth, false);
        break;
      default:
        out += Open("div", Pick(kPercentages) + (Chance(20) ? "border:" + Px(1, 4) + " solid;" : ""));
        Content(out, depth);
        out += "</div>";
        break;
    }
  }

  int FBudget = 0;   // shapes still to make
  int FIds = 0;      // ids given so far (e0, e1, ...)
  const bool FRoom;  // RoomShape among the shapes
};

}  // namespace

std::string GenerateLayoutShapesPage(uint64_t seed) { return TShapesMaker(seed).Make(); }

std::string GenerateRoomShapesPage(uint64_t seed) { return TShapesMaker(seed, true).Make(); }

std::string GenerateSpanningTablesPage(uint64_t seed) { return TShapesMaker(~seed).MakeSpanningTables(); }

std::string GeneratePercentHeightsPage(uint64_t seed) {
  return TShapesMaker(~seed ^ 0x9E3779B97F4A7C15ULL).MakePercentHeights();
}

}  // namespace orvel
