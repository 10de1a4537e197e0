// The render item's placement (containing blocks, auto margins, relative offsets), the block box
// (sizing, list numbering, anonymous blocks, inline boxes split around blocks, floats) and the
// block formatting context (margin collapsing, clearance, float avoidance, vertical alignment), on
// pages of block boxes without text, laid out with the fixed-metric host.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/layout/tree/FormattingContext.h"
#include "engine/layout/RenderBlock.h"
#include "engine/layout/RenderBlockContext.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace orvel {
namespace {

std::string Describe(const TOrvelSizeValue& value) {
  static constexpr const char* kKinds[] = {"abs", "pct", "auto", "none"};
  char text[48];
  std::snprintf(text, sizeof text, "%g %s", static_cast<double>(value.Value), kKinds[value.Kind]);
  return text;
}

// The containing block an item hands its children: "Width / InnerWidth / Height / MinWidth / MaxWidth".
std::string ChildBlock(const TOrvelRenderItem& item, const TOrvelContainingBlock& parent) {
  TOrvelContainingBlock child;
  item.CalcChildContainingBlock(child, parent);
  return Describe(child.Width) + " / " + Describe(child.InnerWidth) + " / " + Describe(child.Height) + " / " +
         Describe(child.MinWidth) + " / " + Describe(child.MaxWidth);
}

TOrvelContainingBlock Block(float width, TOrvelSizeKind widthKind, float height, TOrvelSizeKind heightKind) {
  TOrvelContainingBlock cb;
  cb.Width = TOrvelSizeValue::Create(width, widthKind);
  cb.InnerWidth = cb.Width;
  cb.Height = TOrvelSizeValue::Create(height, heightKind);
  return cb;
}

// --- Render item ---------------------------------------------------------------------------------

TEST(RenderItem, ContainingBlocksHandedToChildren) {
  struct Case {
    const char* name;
    const char* css;  // of #b, whose parent's containing block is 400 (auto) x 300 (absolute)
    int32_t parentMode;
    const char* expected;
  };
  const Case cases[] = {
      {"auto width: the width available less the insets", "margin: 0 10px; padding: 0 5px", 0,
       "370 auto / 370 auto / 300 auto / 0 none / 0 none"},
      {"percentage width", "width: 50%", 0, "200 pct / 200 pct / 300 auto / 0 none / 0 none"},
      {"calc with a percent part", "width: calc(50% + 10px)", 0, "210 pct / 210 pct / 300 auto / 0 none / 0 none"},
      {"border-box width and limits lose padding and border",
       "box-sizing: border-box; width: 300px; padding: 10px; border: 5px solid; min-width: 100px; max-width: 350px", 0,
       "300 abs / 270 abs / 270 auto / 70 abs / 320 abs"},
      {"exact width from the parent, limits not resolved", "width: 50%; min-width: 10px", 1,
       "400 abs / 400 abs / 300 auto / 0 none / 0 none"},
      {"aspect ratio gives the height", "width: 300px; aspect-ratio: 2", 0,
       "300 abs / 300 abs / 150 abs / 0 none / 0 none"},
      {"percentage height of a definite parent", "height: 50%", 0, "400 auto / 400 auto / 150 pct / 0 none / 0 none"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=b></div>"), std::string("#b {") + c.css + "}");
    TOrvelContainingBlock parent = Block(400, skAuto, 300, skAbsolute);
    parent.SizeMode = c.parentMode;
    TOrvelRenderItem& item = page.Item("b");
    item.CalcBoxMetrics(400);
    EXPECT_EQ(ChildBlock(item, parent), c.expected) << c.name << ": " << c.css;
  }
}

TEST(RenderItem, PercentageHeightInAnAutoHeightParentStaysAuto) {
  TLayoutTestPage page(LayoutTestHtml("<div id=b></div>"), "#b { height: 50%; min-height: 10%; max-height: 20px }");
  TOrvelContainingBlock child;
  page.Item("b").CalcChildContainingBlock(child, Block(400, skAuto, 300, skAuto));
  EXPECT_EQ(Describe(child.Height), "300 auto");
  EXPECT_EQ(Describe(child.MinHeight), "0 none");
  EXPECT_EQ(Describe(child.MaxHeight), "20 abs");
}

TEST(RenderItem, PercentageHeightsResolveAgainstTheParentsContentBox) {
  // #p: 100 px high, border-box or not; its children's border boxes.
  struct Case {
    const char* parent;
    const char* child;
    const char* box;
  };
  const Case cases[] = {
      {"box-sizing: border-box; padding: 10px 0 6px; border-top: 4px solid", "height: 100%", "0 14 800 80"},
      {"box-sizing: border-box; padding: 10px 0", "height: 50%; min-height: 60%", "0 10 800 48"},
      {"box-sizing: border-box; padding: 10px 0", "height: 100px; max-height: 10%", "0 10 800 8"},
      {"padding: 10px 0", "height: 50%", "0 10 800 50"},
      {"box-sizing: border-box; padding: 10px 0; display: flex", "height: 100%; width: 10px", "0 10 10 80"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div></div>"),
                         std::string("body { margin: 0 } #p { height: 100px; ") + c.parent + "} #c {" + c.child + "}");
    page.Layout();
    EXPECT_EQ(page.Box("c"), c.box) << c.parent << " / " << c.child;
  }
}

TEST(RenderItem, TableCellHeightLosesItsInsetsOnlyInQuirksMode) {
  TLayoutTestPage page(LayoutTestHtml("<table><tr><td id=c></td></tr></table>"),
                       "#c { height: 100px; padding: 10px; border: 1px solid }");
  const TOrvelRenderItem& cell = page.Item("c");
  TOrvelContainingBlock child;
  for (const auto& [quirks, height] : {std::pair{uint8_t{1}, "78 abs"}, std::pair{uint8_t{0}, "100 abs"}}) {
    page.Page.Document.QuirksMode = quirks;
    cell.CalcChildContainingBlock(child, Block(400, skAuto, 500, skAbsolute));
    EXPECT_EQ(Describe(child.Height), height) << "quirks mode " << int{quirks};
  }
}

// The margins, paddings and borders of every box of the subtree, bit for bit, resolved against
// refWidth through CalcBoxMetrics and afresh from the computed values; "" when all agree.
std::string EdgesDifferingFromFresh(TOrvelRenderItem& item, float refWidth) {
  const auto bits = [](const TOrvelBoxMetrics& m) {
    std::string text;
    for (const TOrvelMargins* side : {&m.Margins, &m.Paddings, &m.Borders}) {
      for (float value : {side->Left, side->Right, side->Top, side->Bottom})
        text += std::to_string(std::bit_cast<uint32_t>(value)) + " ";
    }
    return text;
  };
  std::string differences;
  if (item.Element != nullptr) {
    item.CalcBoxMetrics(refWidth);
    TOrvelBoxMetrics fresh;
    TOrvelRenderItem::ResolveBoxEdges(item.Css(), refWidth, fresh.Margins, fresh.Paddings, fresh.Borders);
    if (bits(item.Metrics()) != bits(fresh))
      differences += item.Element->GetAttribute("id", "?") + " at " + std::to_string(refWidth) + ": " +
                     bits(item.Metrics()) + "instead of " + bits(fresh) + "\n";
  }
  for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children)
    differences += EdgesDifferingFromFresh(*child, refWidth);
  return differences;
}

TEST(RenderItem, EdgesKeptByTheValuesBlockEqualFreshOnes) {
  // Two elements of each style share a values block: the first box to read it leaves the edges
  // there when no percentage is among them, and the second reads them from it. Each style in turn
  // is the first to be read at each reference width, the others after it at the others.
  const char* const styles[] = {
      "margin: 10px 2em 1rem 3ex; padding: 1ch 2vw 3vh 4pt; border: 1cm solid",
      "margin: -7px auto 0 0.5in; padding: 0; border: thin solid; border-left: medium dashed",
      "border: thick double; border-right: 0.3em solid; border-top-style: none",
      "margin: 5%; padding: 0%",
      "padding: 10%; margin: 1px; border: 2px solid",
      "margin: calc(10% + 3px) calc(2em - 1px); padding: calc(5px * 2)",
      "margin: calc(0% + 4px); border: calc(1px + 1px) solid",
      "margin: 0 auto; padding: 1.5px 0 0 2.25px",
      "display: inline-block; margin: 3px 50% 4px; padding: 2px",
      "display: inline; margin: 0 7px; padding: 1px 2%; border: 1px solid",
      "display: table-cell; margin: 9px; padding: 3px",
      "display: table-row; margin: 10% 4px",
      "float: left; margin: 1e38px; padding: 1e38px",
  };
  const float widths[] = {0, 123.456f, 800, 1e38f, std::numeric_limits<float>::infinity()};
  std::string html;
  std::string css = "span { display: block }\n";
  for (size_t i = 0; i < std::size(styles); ++i) {
    const std::string id = "s" + std::to_string(i);
    html += "<span id=" + id + "a class=" + id + ">x</span><span id=" + id + "b class=" + id + ">x</span>";
    css += "." + id + " { " + styles[i] + " }\n";
  }
  for (float first : widths) {
    TLayoutTestPage page(LayoutTestHtml(html), css);
    TOrvelRenderItem& root = *page.Page.Document.RootItem;
    EXPECT_EQ(EdgesDifferingFromFresh(root, first), "") << "first read at " << first;
    for (float width : widths) EXPECT_EQ(EdgesDifferingFromFresh(root, width), "") << "first read at " << first;
    page.Layout(first);
    EXPECT_EQ(EdgesDifferingFromFresh(root, first), "") << "after a layout at " << first;
  }
}

TEST(RenderItem, EdgesKeptByTheValuesBlockFollowAChangeOfItsValues) {
  TLayoutTestPage page(LayoutTestHtml("<div id=a class=c></div><div id=b class=c></div>"), ".c { margin: 4px }");
  TOrvelRenderItem& a = page.Item("a");
  TOrvelRenderItem& b = page.Item("b");
  a.CalcBoxMetrics(100);
  EXPECT_EQ(a.Margins.Left, 4);
  // Written in place (the block is b's alone once a has a copy of its own) and through a copy.
  for (TOrvelRenderItem* item : {&a, &b}) {
    item->Element->MutableCss().MarginLeft = TOrvelCssLength::Create(9, cssUnitsPx);
    item->CalcBoxMetrics(100);
    EXPECT_EQ(item->Margins.Left, 9) << item->Element->GetAttribute("id", "");
    item->Element->MutableCss().MarginLeft = TOrvelCssLength::Create(10, cssUnitsPercentage);
    item->CalcBoxMetrics(100);
    EXPECT_EQ(item->Margins.Left, 10) << item->Element->GetAttribute("id", "");
  }
}

TEST(RenderItem, TableRowsNeverHaveMargins) {
  TLayoutTestPage page(LayoutTestHtml("<table><tr id=r><td></td></tr></table>"), "#r { margin: 10px 5% }");
  TOrvelRenderItem& row = page.Item("r");
  EXPECT_EQ(row.Margins.Horizontal() + row.Margins.Vertical(), 0);
  row.CalcBoxMetrics(500);
  EXPECT_EQ(row.Margins.Horizontal() + row.Margins.Vertical(), 0);
}

TEST(RenderItem, MeasuringPassResolvesPercentagesAgainstZero) {
  TLayoutTestPage page(LayoutTestHtml("<div id=b></div>"), "#b { margin: 10%; padding: 4% }");
  TOrvelRenderItem& item = page.Item("b");
  TOrvelContainingBlock cb = Block(500, skAbsolute, 300, skAbsolute);
  TOrvelFormattingContext fc;
  item.PlaceAndLayout(0, 0, cb, &fc, false);
  EXPECT_EQ(item.Margins.Left, 50);
  EXPECT_EQ(item.Paddings.Top, 20);
  cb.SizeMode = TOrvelContainingBlock::kMeasuring;
  item.PlaceAndLayout(0, 0, cb, &fc, false);
  EXPECT_EQ(item.Margins.Left, 0);
  EXPECT_EQ(item.Paddings.Top, 0);
}

TEST(RenderItem, AutoMarginsAndWebkitAlignment) {
  struct Case {
    const char* parentCss;
    const char* childCss;
    const char* expected;  // the child's border box
    float marginLeft, marginRight;
  };
  const Case cases[] = {
      {"", "width: 300px; margin: 0 auto", "100 0 300 0", 100, 100},
      {"text-align: -webkit-right", "width: 300px", "200 0 300 0", 200, 0},
      {"text-align: -webkit-center", "width: 300px; margin-left: 20px", "100 0 300 0", 100, 100},
      {"text-align: -webkit-left", "width: 300px; margin-left: 20px", "0 0 300 0", 0, 200},
      {"", "width: 600px; margin: 0 auto", "0 0 600 0", 0, 0},
      {"", "width: 300px; margin-left: auto; margin-right: 20px", "180 0 300 0", 180, 20},
      {"", "width: 300px; margin-left: 20px; margin-right: auto", "20 0 300 0", 20, 180},
      {"text-align: center", "width: 300px", "0 0 300 0", 0, 0},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml("<div id=p><div id=c></div></div>"),
        std::string("body { margin: 0 } #p { width: 500px;") + c.parentCss + "} #c {" + c.childCss + "}");
    page.Layout();
    EXPECT_EQ(page.Box("c"), c.expected) << c.parentCss << " / " << c.childCss;
    EXPECT_EQ(page.Item("c").Margins.Left, c.marginLeft) << c.parentCss << " / " << c.childCss;
    EXPECT_EQ(page.Item("c").Margins.Right, c.marginRight) << c.parentCss << " / " << c.childCss;
  }
}

TEST(RenderItem, RelativeOffsetIsAppliedOncePerLayout) {
  TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div></div>"),
                       "body { margin: 0 } #p { width: 400px; height: 200px } "
                       "#c { position: relative; left: 10%; top: 5px; bottom: 100px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("c"), "40 5 400 10");
  TOrvelContainingBlock cb = Block(400, skAbsolute, 200, skAbsolute);
  page.Item("c").ApplyRelativeOffset(cb);
  EXPECT_EQ(page.Box("c"), "40 5 400 10") << "a second call in the same layout";
  page.Layout();
  EXPECT_EQ(page.Box("c"), "40 5 400 10") << "the next layout";
}

TEST(RenderItem, BaseBaselineIsTheBorderBoxBottom) {
  TOrvelRenderItem item(nullptr);
  item.Margins = {1, 2, 3, 4};
  item.Borders = {0, 0, 5, 6};
  item.Paddings = {0, 0, 7, 8};
  item.Pos.Height = 10;
  EXPECT_EQ(item.FirstBaseline(), 3 + 5 + 7 + 10 + 8 + 6);
  EXPECT_EQ(item.LastBaseline(), item.FirstBaseline());
}

// --- Block box -------------------------------------------------------------------------------------

// The box tree below an item: ids, '_' for white space, 'text' for a word, the tag name of other
// elements, "(display)" for anonymous ones; children in brackets.
std::string Shape(const TOrvelRenderItem& item) {
  static constexpr const char* kDisplays[] = {"none",
                                              "block",
                                              "inline",
                                              "inline-block",
                                              "inline-table",
                                              "list-item",
                                              "table",
                                              "table-caption",
                                              "table-cell",
                                              "table-column",
                                              "table-column-group",
                                              "table-footer-group",
                                              "table-header-group",
                                              "table-row",
                                              "table-row-group",
                                              "inline-text",
                                              "flex",
                                              "inline-flex",
                                              "grid",
                                              "inline-grid",
                                              "flow-root"};
  const TOrvelElement& element = *item.Element;
  std::string text = element.GetAttribute("id", "");
  if (!text.empty()) {
  } else if (element.IsSpace()) {
    text = "_";
  } else if (element.IsText()) {
    text = element.GetText();
  } else if (!element.GetTagName().empty()) {
    text = element.GetTagName();
  } else {
    text = std::string("(") + kDisplays[element.GetCss()->Display] + ")";
  }
  if (item.Children.empty()) return text;
  text += '[';
  for (size_t i = 0; i < item.Children.size(); ++i) text += (i > 0 ? " " : "") + Shape(*item.Children[i]);
  return text + ']';
}

bool IsBlockContext(const TOrvelRenderItem& item) {
  return dynamic_cast<const TOrvelRenderBlockContext*>(&item) != nullptr;
}

TEST(RenderBlock, ListItemsAreNumberedFromTheListStart) {
  struct Case {
    const char* html;
    const char* id;
    const char* expected;
  };
  const Case cases[] = {
      {"<ol start=5><li></li><li></li><li id=x></li></ol>", "x", "7"},
      {"<ol><li></li><p></p><li id=x></li></ol>", "x", "2"},
      {"<ol start=abc><li></li><li id=x></li></ol>", "x", "2"},
      {"<ol start=-3><li id=x></li></ol>", "x", "-3"},
      {"<ol start=2147483647><li></li><li id=x></li></ol>", "x", "2147483647"},
      {"<ol><li></li><li style='display: none'></li><li id=x></li></ol>", "x", "2"},
      {"<ol><li style='list-style-type: none'></li><li id=x></li></ol>", "x", "2"},
      // Not a child of the list's box: it counts its own siblings.
      {"<ol start=3><li></li><span><li></li><li id=x></li></span></ol>", "x", "2"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(c.html), "li { list-style-type: decimal }");
    EXPECT_EQ(page.Element(c.id)->GetAttribute("list_index", "none"), c.expected) << c.html;
  }
  TLayoutTestPage shapes(LayoutTestHtml("<ul><li id=x></li></ul>"), "li { list-style-type: disc }");
  EXPECT_EQ(shapes.Element("x")->GetAttribute("list_index", "none"), "none") << "a list of shapes is not numbered";
}

TEST(RenderBlock, EmptyListItemIsOneLineHigh) {
  TLayoutTestPage page(LayoutTestHtml("<ul><li id=x></li></ul>"), "body { margin: 0 } li { line-height: 20px }");
  page.Layout();
  EXPECT_EQ(page.Box("x"), "0 0 800 20");
}

TEST(RenderBlock, ListItemIsAtLeastAsHighAsItsMarkerImage) {
  TLayoutTestPage page(LayoutTestHtml("<ul><li id=x></li><li id=y><div style='height: 40px'></div></li></ul>"),
                       "body { margin: 0 } li { line-height: 10px; list-style-image: url(dot.png) }",
                       [](TOrvelTestContainer& host) {
                         host.AddImage("dot.png", TOrvelTestImage::Solid(20, 30, TOrvelWebColor::Black()));
                       });
  page.Layout();
  EXPECT_EQ(page.Box("x"), "0 0 800 30");
  EXPECT_EQ(page.Box("y"), "0 30 800 40");
}

TEST(RenderBlock, MeasuringPassTakesTheContentWidth) {
  TLayoutTestPage page(LayoutTestHtml("<div id=b><div id=w></div></div>"),
                       "#b { padding: 0 5px } #w { width: 120px; height: 10px }");
  TOrvelRenderItem& item = page.Item("b");
  TOrvelContainingBlock cb = Block(500, skAbsolute, 300, skAbsolute);
  cb.SizeMode = TOrvelContainingBlock::kMeasuring;
  TOrvelFormattingContext fc;
  EXPECT_EQ(item.PlaceAndLayout(0, 0, cb, &fc, false), 130);
  EXPECT_EQ(item.Pos.Width, 120);
}

TEST(RenderBlock, InlineRunsAmongBlocksGoIntoAnonymousBlocks) {
  struct Case {
    const char* html;
    const char* expected;
  };
  const Case cases[] = {
      {"<div id=d>a<p id=p></p>b</div>", "d[(block)[a] p (block)[b]]"},
      {"<div id=d><p id=p1></p> <p id=p2></p></div>", "d[p1 p2]"},
      {"<div id=d><span id=s>a<div id=b>b</div>c</span></div>", "d[(block)[s[a]] b[b] (block)[s[c]]]"},
      {"<div id=d><span id=s>a<span id=t>x<div id=b>b</div>y</span>c</span></div>",
       "d[(block)[s[a t[x]]] b[b] (block)[s[t[y] c]]]"},
      {"<div id=d><span id=s>a<div id=b1></div><div id=b2></div>c</span></div>",
       "d[(block)[s[a]] b1 (block)[s] b2 (block)[s[c]]]"},
      // Blocks one after another deep inside: the boxes inside are not cloned between them.
      {"<div id=d><span id=s><span id=t><div id=b1></div><div id=b2></div>x<div id=b3></div></span></span></div>",
       "d[(block)[s[t]] b1 (block)[s] b2 (block)[s[t[x]]] b3 (block)[s[t]]]"},
      // White space that collapses between them goes into that one piece.
      {"<div id=d><span id=s><span id=t><div id=b1></div> <div id=b2></div></span></span></div>",
       "d[(block)[s[t]] b1 (block)[s[_]] b2 (block)[s[t]]]"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(c.html), "");
    EXPECT_EQ(Shape(page.Item("d")), c.expected) << c.html;
    EXPECT_TRUE(IsBlockContext(page.Item("d"))) << c.html;
  }
}

TEST(RenderBlock, AFloatAmongInlineContentBesideBlocksStaysOnItsLine) {
  // The block #b makes the inline run before it an anonymous block; the float met inside the run
  // belongs to it and goes to the start of the line it is met on, beside the inline-block before
  // it, as in the browser (not below the run's last line).
  TLayoutTestPage page(LayoutTestHtml("<div id=w><i id=a></i><div id=f></div><i id=c></i><div id=b></div></div>"),
                       "body { margin: 0; width: 250px; font-size: 0 } i { display: inline-block; width: 100px; "
                       "height: 10px } #c { width: 60px } #f { float: left; width: 100px; height: 10px } "
                       "#b { height: 5px }");
  page.Layout();
  EXPECT_EQ(page.Box("f"), "0 0 100 10");
  EXPECT_EQ(page.Box("a"), "100 0 100 10");
  EXPECT_EQ(page.Box("c"), "0 10 60 10");
  EXPECT_EQ(page.Box("b"), "0 20 250 5");
}

TEST(RenderBlock, FloatsAndInlineContentMakeNoBlockContext) {
  TLayoutTestPage page(LayoutTestHtml("<div id=d><span>a</span><div id=f></div></div>"), "#f { float: left }");
  EXPECT_FALSE(IsBlockContext(page.Item("d")));
  EXPECT_EQ(Shape(page.Item("d")), "d[span[a] f]");
}

TEST(RenderBlock, WidthLimitsAndFitContentLayTheContentOutAgain) {
  struct Case {
    const char* css;  // of #b, in an 800 px body; #w is 120 px wide, #a auto
    const char* box;
    const char* autoChild;
  };
  const Case cases[] = {
      {"width: fit-content", "0 0 120 20", "0 10 120 10"},
      {"max-width: 200px", "0 0 200 20", "0 10 200 10"},
      {"max-width: 200px; min-width: 300px", "0 0 300 20", "0 10 300 10"},
      {"width: 500px; max-width: 50%", "0 0 400 20", "0 10 400 10"},
      {"width: 100px; min-width: 150px; box-sizing: border-box; padding: 0 5px", "0 0 150 20", "5 10 140 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml("<div id=b><div id=w></div><div id=a></div></div>"),
        std::string("body { margin: 0 } #w, #a { height: 10px } #w { width: 120px } #b {") + c.css + "}");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.box) << c.css;
    EXPECT_EQ(page.Box("a"), c.autoChild) << c.css;
  }
}

// A fit-content box takes its max-content width when the room holds it, else the room, also when
// its min-content width is wider (its content then overflows it, as it would a box of that width):
// two 60 px inline blocks, no space between them at font size 0, so 120 px unwrapped and 60 px at
// the narrowest.
TEST(RenderBlock, FitContentTakesTheRoomBetweenItsContentMeasures) {
  struct Case {
    const char* room;
    const char* box;
  };
  const Case cases[] = {
      {"200px", "0 0 120 10"},  // the content unwrapped
      {"100px", "0 0 100 20"},  // the room, not the wrapped lines' widest
      {"40px", "0 0 40 20"},    // the room, narrower than the widest piece that cannot wrap
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=o><div id=b><span></span> <span></span></div></div>"),
                         std::string("body { margin: 0 } #o { font-size: 0; width: ") + c.room +
                             " } #b { width: fit-content } span { display: inline-block; width: 60px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.box) << c.room;
  }
}

// A box that shrinks to fit is bounded by its percentage min- and max-width, resolved against the
// room (200 px), after its content's measures, in which they count as no limit (as the browser
// does): three 60 px inline blocks, 180 px unwrapped, 60 px at the narrowest.
TEST(RenderBlock, ShrinkToFitBoxesObeyTheirPercentageLimits) {
  struct Case {
    const char* style;
    const char* box;
  };
  const Case cases[] = {
      {"float: left; max-width: 50%", "0 0 100 30"},
      {"float: left; min-width: 100%", "0 0 200 10"},
      {"float: left; max-width: 50%; box-sizing: border-box; padding-left: 10px", "0 0 100 30"},
      {"display: inline-block; max-width: 50%", "0 0 100 30"},
      {"display: inline-block; min-width: 95%", "0 0 190 10"},
      {"width: fit-content; max-width: 25%", "0 0 50 30"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=o><div id=b><span></span> <span></span> <span></span></div></div>"),
                         std::string("body { margin: 0 } #o { font-size: 0; width: 200px } #b { ") + c.style +
                             " } span { display: inline-block; width: 60px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.box) << c.style;
  }
}

// A float measured for the float around it counts its own percentage limits as none: the outer
// float takes the inner one's content unwrapped, and the inner limit is resolved against that.
TEST(RenderBlock, PercentageLimitsInsideAShrinkToFitBoxDoNotBoundItsMeasures) {
  struct Case {
    const char* limit;
    const char* outer;
    const char* inner;
  };
  const Case cases[] = {
      {"max-width: 50%", "0 0 180 30", "0 0 90 30"},
      {"min-width: 90%", "0 0 180 10", "0 0 180 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml("<div id=o><div id=a><div id=b><span></span> <span></span> <span></span></div></div></div>"),
        std::string("body { margin: 0 } #o { font-size: 0; width: 200px } #a { float: left } #b { float: left; ") +
            c.limit + " } span { display: inline-block; width: 60px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("a"), c.outer) << c.limit;
    EXPECT_EQ(page.Box("b"), c.inner) << c.limit;
  }
}

// A block reports the width its content takes past its own max-width, so that a box shrinking to
// fit around it holds the content that overflows it; its min-width bounds what it reports (a box
// around it narrower than the block would leave the block out of it). Words of 100 px.
TEST(RenderBlock, ABlockReportsItsContentPastItsMaxWidth) {
  struct Case {
    const char* outer;  // style of #a, around #b
    const char* inner;  // style of #b, holding the word
    const char* outerBox;
    const char* innerBox;
  };
  const Case cases[] = {
      {"float: left", "max-width: 50px", "0 0 100 10", "0 0 50 10"},
      {"display: inline-block", "max-width: 50px", "0 0 100 10", "0 0 50 10"},
      {"width: fit-content", "max-width: 50px", "0 0 100 10", "0 0 50 10"},
      {"float: left", "max-width: 50px; padding: 0 5px", "0 0 110 10", "0 0 60 10"},
      {"float: left", "min-width: 200px", "0 0 200 10", "0 0 200 10"},
      {"float: left", "width: 50px", "0 0 50 10", "0 0 50 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=o><div id=a><div id=b>aaaaaaaaaa</div></div></div>"),
                         std::string("body { margin: 0 } #o { font-size: 10px; line-height: 10px; width: 300px } "
                                     "#a { ") +
                             c.outer + " } #b { " + c.inner + " }");
    page.Layout();
    EXPECT_EQ(page.Box("a"), c.outerBox) << c.outer << " around " << c.inner;
    EXPECT_EQ(page.Box("b"), c.innerBox) << c.outer << " around " << c.inner;
  }
}

// What a box that shrinks to fit measures of a float and a block after it, as the browser does:
// the wider of the two when the block joins the float's context (the float narrows its lines, not
// its measure), both side by side when the block keeps out of the float's way; a fit-content block
// beside the float likewise takes its content's width, not the narrowed lines'.
TEST(RenderBlock, ContentWidthsOfABlockBesideAFloat) {
  struct Case {
    const char* outer;
    const char* block;
    const char* outerBox;
    const char* blockBox;
  };
  const Case cases[] = {
      {"float: left", "", "0 0 180 30", "0 0 180 30"},
      {"float: left", "overflow: hidden", "0 0 280 30", "100 0 180 10"},
      {"width: 200px", "width: fit-content", "0 0 200 30", "0 0 180 30"},
      {"width: fit-content", "width: fit-content", "0 0 180 30", "0 0 180 30"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml("<div id=o><i></i><div id=b><span></span> <span></span> <span></span></div></div>"),
        std::string("body { margin: 0 } #o { font-size: 0; ") + c.outer + " } #b { " + c.block +
            " } i { float: left; width: 100px; height: 30px } span { display: inline-block; width: "
            "60px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("o"), c.outerBox) << c.outer << " / " << c.block;
    EXPECT_EQ(page.Box("b"), c.blockBox) << c.outer << " / " << c.block;
  }
}

TEST(RenderBlock, ContentLaidOutAgainKeepsTheFloatsOfEarlierBoxes) {
  // #f floats inside the block before #b, as deep as #b's children; #b's second layout (for its
  // maximum) takes back only the floats its own first layout placed, so #f still narrows the boxes
  // that avoid floats, inside #b and after it.
  const char* const limits[] = {"max-width: 300px", "width: fit-content"};
  for (const char* css : limits) {
    TLayoutTestPage page(
        LayoutTestHtml("<div><div id=f></div></div><div id=b><div id=i></div><div id=w></div></div><div id=n></div>"),
        std::string("body { margin: 0 } #f { float: left; width: 50px; height: 100px } "
                    "#i, #n { overflow: hidden; height: 10px } #w { width: 320px; height: 10px } #b {") +
            css + "}");
    page.Layout();
    EXPECT_EQ(page.Box("f"), "0 0 50 100") << css;
    EXPECT_EQ(page.Box("i"), std::string(css[0] == 'm' ? "50 0 250 10" : "50 0 270 10")) << css;
    EXPECT_EQ(page.Box("n"), "50 20 750 10") << css;
  }
}

// The limits bound the width before the content is laid out, so the content is laid out once, at
// the width the box ends up with: an absolutely positioned child takes its static position below
// the text as it wraps there, not below the text as it would run in the unbounded width.
TEST(RenderBlock, PositionedChildOfABoundedBoxStaysBelowTheWrappedText) {
  struct Case {
    const char* css;  // of #b, in an 800 px body; its two 60 px inline blocks share a line only when wider than 120 px
    const char* box;
    const char* positioned;
  };
  const Case cases[] = {
      {"max-width: 100px", "0 0 100 20", "0 20 5 5"},
      {"max-width: 12.5%", "0 0 100 20", "0 20 5 5"},
      {"width: 0; min-width: 100px", "0 0 100 20", "0 20 5 5"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=b><i></i> <i></i><div id=p></div></div>"),
                         std::string("body { margin: 0 } i { display: inline-block; width: 60px; height: 10px } "
                                     "#p { position: absolute; width: 5px; height: 5px } #b {") +
                             c.css + "}");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.box) << c.css;
    EXPECT_EQ(page.Box("p"), c.positioned) << c.css;
  }
}

TEST(RenderBlock, HeightFromAspectRatioAndLimits) {
  struct Case {
    const char* css;
    const char* box;
  };
  const Case cases[] = {
      {"width: 300px; aspect-ratio: 2", "0 0 300 150"},
      {"width: 300px; aspect-ratio: 2; max-height: 100px", "0 0 300 100"},
      {"height: 50px; min-height: 80px", "0 0 800 80"},
      {"height: 50px; padding: 5px; box-sizing: border-box", "0 0 800 50"},
      {"height: 50%", "0 0 800 300"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=b></div>"),
                         std::string("html, body { margin: 0; height: 100% } #b {") + c.css + "}");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.box) << c.css;
  }
}

TEST(RenderBlock, FloatsStackSideBySideAndMoveDownWhenTheyDoNotFit) {
  TLayoutTestPage page(LayoutTestHtml("<div id=a></div><div id=b></div><div id=c><div id=k></div></div>"
                                      "<div id=r></div><div></div>"),
                       "body { margin: 0 } #a, #b, #c { float: left; width: 300px; height: 50px } "
                       "#b { height: 30px } #k { height: 10px; margin-top: 5px; border: 1px solid } "
                       "#r { float: right; width: 100px; height: 10px; margin-left: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "0 0 300 50");
  EXPECT_EQ(page.Box("b"), "300 0 300 30");
  EXPECT_EQ(page.Box("c"), "300 30 300 50") << "below b, the first float edge where 300 px are free";
  EXPECT_EQ(page.Box("k"), "300 35 300 12") << "moved with its float";
  EXPECT_EQ(page.Box("r"), "700 30 100 10") << "no float starts above an earlier one";
}

TEST(RenderBlock, FloatOfAutomaticWidthShrinksWithinItsContainingBlockNotBesideOtherFloats) {
  // Inline blocks 60 px wide: a float of automatic width holding more than the 300 px containing
  // block takes that width, not the 200 px left beside the right float, and so goes below that
  // float, as in the browser; content that fits beside the right float stays there.
  struct Case {
    int pieces;
    const char* box;
  };
  const Case cases[] = {
      {6, "0 15 300 20"},
      {4, "0 15 240 10"},
      {3, "0 0 180 10"},
  };
  for (const Case& c : cases) {
    std::string pieces;
    for (int i = 0; i < c.pieces; ++i) pieces += "<span></span> ";
    TLayoutTestPage page(LayoutTestHtml("<div id=r></div><div id=l>" + pieces + "</div>"),
                         "body { margin: 0; width: 300px; font-size: 0 } #r { float: right; width: 100px; "
                         "height: 15px } #l { float: left } span { display: inline-block; width: 60px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("l"), c.box) << c.pieces;
  }
}

TEST(RenderBlock, InlineBlockShrinksWithinItsContainingBlockNotBesideFloats) {
  // Six 60 px pieces need more than the 300 px containing block: the inline-block takes the 300 px,
  // not the 200 px the floats leave, and its line goes below the floats, as in the browser.
  std::string pieces;
  for (int i = 0; i < 6; ++i) pieces += "<span></span> ";
  TLayoutTestPage page(LayoutTestHtml("<div id=l></div><div id=r></div><i id=ib>" + pieces + "</i>"),
                       "body { margin: 0; width: 300px; font-size: 0 } #l { float: left; width: 50px; height: 12px } "
                       "#r { float: right; width: 50px; height: 30px } #ib { display: inline-block } "
                       "span { display: inline-block; width: 60px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("ib"), "0 30 300 20");
}

TEST(RenderBlock, BorderBoxFloatShrinksToItsContentOnce) {
  TLayoutTestPage page(LayoutTestHtml("<div id=f><div id=w></div></div><div></div>"),
                       "body { margin: 0 } #f { float: left; box-sizing: border-box; padding: 10px; "
                       "border: 5px solid; margin-left: 3px } #w { width: 100px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("f"), "3 0 130 40");
  EXPECT_EQ(page.Box("w"), "18 15 100 10");
}

TEST(RenderBlock, FloatOfAutomaticWidthHoldsTheFloatsOfEachSide) {
  // A float of automatic width holding floats is as wide as the floats of either side need, and as
  // its lines with the left floats before them: a left and a right float count each on its own, so
  // the right one goes below the left one, and so does a right float beside a line. Two left floats
  // count side by side, at most the 300 px the body has: the second, 340 px with its margin, goes
  // below the first and reaches past the float's edge.
  struct Case {
    const char* inner;  // the floats inside #f
    const char* css;
    const char* outer;  // #f's border box, in a 300 px wide body
  };
  const Case cases[] = {
      {"<div id=a></div><div id=b></div>", "#a { float: left; width: 70px } #b { float: right; width: 50px }",
       "0 0 70 20"},
      {"<div id=a></div><div id=b></div><div id=c></div>",
       "#a { float: left; width: 70px } #b { float: right; width: 50px } #c { width: 40px }", "0 0 70 20"},
      {"<div id=a></div><div id=b></div>",
       "#a { float: left; width: 40px } #b { float: left; width: 30px; margin-left: 10px }", "0 0 80 10"},
      {"<div id=a></div><div id=b></div>",
       "#a { float: left; width: 40px } #b { float: left; width: 330px; margin-left: 10px }", "0 0 300 20"},
      {"<div id=a></div><div id=b></div>",
       "#a { float: left; width: 40px } #b { float: left; width: 230px; margin-left: 10px }", "0 0 280 10"},
      {"<div id=a></div><div id=b></div><span></span>",
       "#a { float: left; width: 40px } #b { float: right; width: 30px } "
       "span { display: inline-block; width: 20px; height: 10px }",
       "0 0 60 20"},
      {"<span></span><div id=b></div>",
       "#b { float: right; width: 20px } span { display: inline-block; width: 40px; height: 10px }", "0 0 40 20"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<div id=f>") + c.inner + "</div>"),
        std::string("body { margin: 0; width: 300px } #f { float: left } #f div { height: 10px } ") + c.css);
    page.Layout();
    EXPECT_EQ(page.Box("f"), c.outer) << c.css;
  }
}

TEST(RenderBlock, PercentageTextIndentCountsAsNothingInAContentMeasure) {
  // The float's widest line is the 100 px paragraph; the first paragraph's indent of 50% takes half
  // of the float's width afterwards, not half of the unbounded room of the measure.
  TLayoutTestPage page(LayoutTestHtml("<div id=f><p id=a>aaaa</p><p id=b>bbbbbbbbbb</p></div>"),
                       "body { margin: 0; font-size: 10px; line-height: 10px } #f { float: left } "
                       "#a { text-indent: 50% }");
  page.Layout();
  EXPECT_EQ(page.Box("f"), "0 0 100 20");
  EXPECT_EQ(page.Box("a"), "0 0 100 10");
}

// --- Block formatting context ----------------------------------------------------------------------

TEST(BlockContext, SiblingMarginsCollapse) {
  struct Case {
    const char* first;
    const char* second;
    float secondTop;  // below a first box at 0..10
  };
  const Case cases[] = {
      {"margin-bottom: 20px", "margin-top: 30px", 40},
      {"margin-bottom: 20px", "margin-top: -10px", 20},
      {"margin-bottom: -10px", "margin-top: -20px", -20},  // a top margin of 0 or less is simply added
      {"margin-bottom: 30px", "margin-top: 0", 40},
      {"margin-bottom: 1.5em", "margin-top: 2em; font-size: 20px", 50},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=w><div id=a></div><div id=b></div></div>"),
                         std::string("body { margin: 0; font-size: 10px } #w { border-top: 1px solid } "
                                     "#a, #b { height: 10px } #a {") +
                             c.first + "} #b {" + c.second + "}");
    page.Layout();
    EXPECT_EQ(page.Box("b"), "0 " + std::to_string(static_cast<int>(c.secondTop) + 1) + " 800 10")
        << c.first << " / " << c.second;
  }
}

TEST(BlockContext, EmptyBoxesLetMarginsCollapseThroughThem) {
  // Margins 16, 10, 40 and 16: the empty box leaves the running y where the first paragraph's 16 put
  // it and only raises the pending margin to 40, of which the second paragraph takes back its own 16:
  // the paragraphs are 16 apart.
  TLayoutTestPage page(LayoutTestHtml("<div id=w><p id=a></p><div id=e></div><p id=b></p></div>"),
                       "body { margin: 0 } #w { border: 1px solid } p { margin: 16px 0; height: 10px } "
                       "#e { margin: 10px 0 40px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "1 17 798 10");
  EXPECT_EQ(page.Box("e"), "1 43 798 0");
  EXPECT_EQ(page.Box("b"), "1 43 798 10");
  EXPECT_EQ(page.Box("w"), "0 0 800 70");
}

TEST(BlockContext, MarginsCollapseThroughEveryBoxWithoutHeightPaddingsAndBorders) {
  // A box is empty by its measures alone: a formatting context root or a table without height lets
  // the margins through like any empty box (margins 10 and 40 between paragraphs with 16), and so
  // does a box whose only child is such a root: the paragraphs are 16 apart.
  struct Case {
    const char* html;  // the empty box between the paragraphs
    const char* css;
  };
  const Case cases[] = {
      {"<div id=e></div>", "#e { overflow: hidden }"},
      {"<div id=e></div>", "#e { display: flow-root }"},
      {"<div id=e></div>", "#e { display: flex }"},
      {"<div id=e><div id=r></div></div>", "#r { overflow: hidden }"},
      {"<div id=e></div>", "#e { display: table; border-spacing: 0 }"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=w><p id=a></p>") + c.html + "<p id=b></p></div>"),
                         std::string("body { margin: 0 } #w { border: 1px solid } p { margin: 16px 0; height: 10px } "
                                     "#e, #r { margin: 10px 0 40px } ") +
                             c.css);
    page.Layout();
    EXPECT_EQ(page.Box("b"), "1 43 798 10") << c.html << " " << c.css;
  }
}

TEST(BlockContext, ParentAndFirstChildMarginsCollapseUnlessBlocked) {
  struct Case {
    const char* parentCss;
    const char* child;   // the child's border box
    const char* parent;  // the parent's border box
    float parentMarginTop;
  };
  const Case cases[] = {
      {"margin-top: 10px", "0 25 800 10", "0 25 800 10", 25},
      {"margin-top: 30px", "0 30 800 10", "0 30 800 10", 30},
      {"margin-top: 10px; border-top: 1px solid", "0 36 800 10", "0 10 800 36", 10},
      {"margin-top: 10px; padding-top: 5px", "0 40 800 10", "0 10 800 40", 10},
      {"margin-top: 10px; overflow: hidden", "0 35 800 10", "0 10 800 35", 10},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div></div>"),
                         std::string("body { margin: 0; border-top: 0 } #c { margin-top: 25px; height: 10px } #p {") +
                             c.parentCss + "}");
    page.Layout();
    EXPECT_EQ(page.Box("c"), c.child) << c.parentCss;
    EXPECT_EQ(page.Box("p"), c.parent) << c.parentCss;
    EXPECT_EQ(page.Item("p").Margins.Top, c.parentMarginTop) << c.parentCss;
  }
}

TEST(BlockContext, LastChildBottomMarginMovesToTheParent) {
  struct Case {
    const char* parentCss;
    const char* parent;
    const char* next;
  };
  const Case cases[] = {
      {"", "0 0 800 10", "0 40 800 10"},                     // taken over: 30 below the parent
      {"margin-bottom: 5px", "0 0 800 10", "0 40 800 10"},   // the larger of 5 and 30
      {"height: 100px", "0 0 800 100", "0 100 800 10"},      // a fixed height keeps it inside
      {"min-height: 40px", "0 0 800 40", "0 40 800 10"},     // so does a minimum height
      {"padding-bottom: 1px", "0 0 800 41", "0 41 800 10"},  // blocked by padding
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div></div><div id=n></div>"),
                         std::string("body { margin: 0 } #c { margin-bottom: 30px; height: 10px } #n { height: 10px } "
                                     "#p {") +
                             c.parentCss + "}");
    page.Layout();
    EXPECT_EQ(page.Box("p"), c.parent) << c.parentCss;
    EXPECT_EQ(page.Box("n"), c.next) << c.parentCss;
  }
  TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div></div>"),
                       "body { border: 1px solid } #c { margin-bottom: 30px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Item("c").Margins.Bottom, 0) << "the last child's margin now belongs to its parent";
  EXPECT_EQ(page.Item("p").Margins.Bottom, 30);
}

TEST(BlockContext, EmptyBoxesAfterTheLastChildRaiseTheMarginLeavingTheBox) {
  // #e's 15 px bottom margin leaves #p with #c's 0 (the larger of the two), and #p still holds #c:
  // its height loses only the margin its content counted, not the 15 px the empty box raised it to.
  TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div><div id=e></div></div><div id=n></div>"),
                       "body { margin: 0 } #p { border-top: 1px solid } #c, #n { height: 10px } "
                       "#e { margin-bottom: 15px }");
  page.Layout();
  EXPECT_EQ(page.Box("p"), "0 0 800 11");
  EXPECT_EQ(page.Box("c"), "0 1 800 10");
  EXPECT_EQ(page.Box("n"), "0 26 800 10");
}

TEST(BlockContext, HeightLimitsThatChangeTheHeightDropTheLastMargins) {
  // #c is 10 px high with a 15 px bottom margin. When a minimum or maximum height changes #p's
  // height, the browser neither counts that margin in #p's height nor lets it out; otherwise it
  // collapses with #p's own bottom margin (and #n's 10 px top margin).
  struct Case {
    const char* parentCss;
    const char* parent;
    const char* next;
  };
  const Case cases[] = {
      {"min-height: 20px", "0 0 800 20", "0 30 800 10"},
      {"min-height: 5px", "0 0 800 10", "0 25 800 10"},
      {"max-height: 5px", "0 0 800 5", "0 15 800 10"},
      {"max-height: 50px", "0 0 800 10", "0 25 800 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=c></div></div><div id=n></div>"),
                         std::string("body { margin: 0 } #c { margin-bottom: 15px; height: 10px } "
                                     "#n { margin-top: 10px; height: 10px } #p {") +
                             c.parentCss + "}");
    page.Layout();
    EXPECT_EQ(page.Box("p"), c.parent) << c.parentCss;
    EXPECT_EQ(page.Box("n"), c.next) << c.parentCss;
  }
}

TEST(BlockContext, ClearanceCountsFromWhereTheMarginsBeforeTheBoxStart) {
  // The float ends at 56, below #a3's border box (51) but above where #a3's bottom margin puts the
  // empty clearing box (61): the browser still gives that box clearance, so #a3's margin stays in
  // #w, which ends at 61; without the float, the margin leaves #w (51).
  for (const bool withFloat : {true, false}) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<div id=w><div id=a1></div>") + (withFloat ? "<div id=f></div>" : "") +
                       "<div id=a3></div><div id=e></div></div>"),
        "body { margin: 0 } #w { padding-top: 1px } #a1, #a3 { height: 10px; margin: 10px 0 } #a3 { margin-top: 20px } "
        "#f { float: left; width: 50px; height: 20px; margin-top: 5px } #e { clear: both }");
    page.Layout();
    EXPECT_EQ(page.Box("a3"), "0 41 800 10") << withFloat;
    EXPECT_EQ(page.Box("w"), withFloat ? "0 0 800 61" : "0 0 800 51") << withFloat;
  }
}

TEST(BlockContext, MarginsAfterAnEmptyBoxWithClearanceCountFromItsTopMargin) {
  // #e clears the 20 px float: its border box starts at 21. Its own margins (5) and #b's top margin
  // (10) collapse into 10 counted from where its top margin starts (16), as in the browser; as the
  // last child it keeps its margins inside its parent.
  TLayoutTestPage page(LayoutTestHtml("<div id=w><div id=f></div><div id=e></div><div id=b></div></div>"
                                      "<div id=w2><div id=f2></div><div id=e2></div></div><div id=n></div>"),
                       "body { margin: 0 } #w, #w2 { padding-top: 1px } #f, #f2 { float: left; width: 40px; "
                       "height: 20px } #e, #e2 { clear: left; margin: 5px 0 } #b { margin-top: 10px; height: 10px } "
                       "#n { height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("e"), "0 21 800 0");
  EXPECT_EQ(page.Box("b"), "0 26 800 10");
  EXPECT_EQ(page.Box("w2"), "0 36 800 21");
  EXPECT_EQ(page.Box("n"), "0 57 800 10");
}

TEST(BlockContext, ALastChildsNegativeMarginGivesWayToItsParentsOwn) {
  // The last child's -15 leaves #p, whose bottom margin is the larger of its own 5 and -15.
  TLayoutTestPage page(LayoutTestHtml("<div id=w><div id=p><div id=c></div></div><div id=n></div></div>"),
                       "body { margin: 0 } #w { border: 1px solid } #p { margin-bottom: 5px } "
                       "#c { margin-bottom: -15px; height: 10px } #n { height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("p"), "1 1 798 10");
  EXPECT_EQ(page.Box("n"), "1 16 798 10");
}

TEST(BlockContext, NegativeMarginsMeetOthersOnlyAsTheirSum) {
  // A negative margin collapses with nothing: a negative top margin is added, a box with one keeps
  // its first child's margins inside, a negative bottom margin is taken back by a positive top
  // margin after it, and empty boxes raise the pending margin only to the larger ones. #a is 0..10
  // inside a 1 px top border, at 10 when it has a top margin of 10.
  struct Case {
    const char* name;
    const char* between;  // the boxes between #a and #b
    const char* css;
    float bTop;
  };
  const Case cases[] = {
      {"20 and -30 inside an empty box give it 20 on either side, of which #b's 10 takes back 10",
       "<div id=e><div id=e1></div><div id=e2></div></div>",
       "#a, #b { margin: 10px 0 } #e { margin: 10px 0 } #e1 { margin: 20px 0 } #e2 { margin: -30px 0 5px }", 31},
      {"an empty box with a negative top margin keeps its child's -10 inside", "<div id=e><div id=e1></div></div>",
       "#a { margin-bottom: 12px } #e { margin-top: -4px } #e1 { margin-top: -10px; height: 10px }", 23},
      {"a last child's -30 gives way to its parent's 20, which #b's 10 collapses with",
       "<div id=e><div id=e1></div></div>",
       "#e { margin-bottom: 20px } #e1 { margin-bottom: -30px; height: 10px } #b { margin-top: 10px }", 41},
      {"an empty box with a negative top margin leaves #a's 10 pending, of which #b's 8 takes back 8",
       "<div id=e></div>", "#a { margin-bottom: 10px } #e { margin: -15px 0 5px } #b { margin-top: 8px }", 21},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<div id=w><div id=a></div>") + c.between + "<div id=b></div></div>"),
        std::string("body { margin: 0 } #w { border-top: 1px solid } #a, #b { height: 10px } ") + c.css);
    page.Layout();
    EXPECT_EQ(page.Box("b"), "0 " + std::to_string(static_cast<int>(c.bTop)) + " 800 10") << c.name;
  }
}

TEST(BlockContext, FormattingContextRootsAvoidFloats) {
  struct Case {
    const char* css;  // of #b, after a left float 200 px wide and 50 px high
    const char* box;
    const char* next;  // a plain 10 px block after #b
  };
  const Case cases[] = {
      {"overflow: hidden; height: 20px", "200 0 600 20", "0 20 800 10"},
      // The border box starts at the float's edge whatever the left margin, and is 200 px narrower than
      // it would be without the float: its margins still take their room on the right.
      {"overflow: hidden; height: 20px; margin-left: 30px; margin-right: 10px", "200 0 560 20", "0 20 800 10"},
      {"overflow: hidden; height: 20px; margin-left: 230px", "200 0 370 20", "0 20 800 10"},
      // A negative left margin makes it wider than the band: it goes below the float.
      {"overflow: hidden; height: 20px; margin-left: -30px", "-30 50 830 20", "0 70 800 10"},
      // Too wide beside the float: its border box moves to the float's bottom and the next box
      // starts below its margin box.
      {"overflow: hidden; height: 20px; width: 700px; margin-top: 10px; margin-bottom: 5px", "0 50 700 20",
       "0 75 800 10"},
      {"display: flow-root; height: 20px; width: 100px", "200 0 100 20", "0 20 800 10"},
      // A negative right margin reaches past the container's edge beside the float as below it.
      {"overflow: hidden; height: 20px; margin-right: -30px", "200 0 630 20", "0 20 800 10"},
      {"overflow: hidden; height: 20px; clear: left; margin: 0 -30px 0 -10px", "-10 50 840 20", "0 70 800 10"},
      // Auto margins share the band beside the float, not the whole width.
      {"overflow: hidden; height: 20px; width: 100px; margin: 0 auto", "450 0 100 20", "0 20 800 10"},
      {"overflow: hidden; height: 20px; width: 100px; margin-left: auto", "700 0 100 20", "0 20 800 10"},
      // An automatic width too wide beside the float for its minimum is the width below it.
      {"overflow: hidden; height: 20px; min-width: 700px", "0 50 800 20", "0 70 800 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=f></div><div id=b></div><div id=n></div>"),
                         std::string("body { margin: 0 } #f { float: left; width: 200px; height: 50px } "
                                     "#n { height: 10px } #b {") +
                             c.css + "}");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.box) << c.css;
    EXPECT_EQ(page.Box("n"), c.next) << c.css;
  }
}

// A block that reaches out of its formatting context root's content box by a negative margin starts
// its lines at its own edge: the root's edge is no float. So a box that shrinks to fit (a float, a
// table cell) measures the text that far in too.
TEST(BlockContext, LinesStartAtTheEdgeOfABlockWithANegativeMargin) {
  struct Case {
    const char* root;     // style of #r, the root holding #b (margin-left -5px) and its text #t
    const char* text;     // #t's border box
    const char* rootBox;  // #r's border box
  };
  const Case cases[] = {
      {"overflow: hidden; margin-left: 20px; width: 200px", "15 0 30 10", "20 0 200 10"},
      {"float: left; margin-left: 20px", "15 0 30 10", "20 0 25 10"},
      {"display: table-cell; padding-left: 20px", "15 0 30 10", "0 0 45 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=r style='") + c.root +
                                        "'><div id=b style='margin-left: -5px'><span id=t>neg</span></div></div>"),
                         "body { margin: 0; font-size: 10px; line-height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("t"), c.text) << c.root;
    EXPECT_EQ(page.Box("r"), c.rootBox) << c.root;
  }
}

TEST(BlockContext, AFirstChildRootAvoidsTheFloatsWhereItsCollapsedMarginPutsIt) {
  // #a's 20 px margin collapses with its parent's 10: the parent, and #a with it, start 20 px down,
  // where the 20 px float ends, so #a takes the whole width, as in the browser.
  TLayoutTestPage page(LayoutTestHtml("<div id=w><div id=f></div><div id=p><div id=a></div></div></div>"),
                       "body { margin: 0 } #w { width: 250px; display: flow-root; padding-top: 1px } "
                       "#f { float: left; width: 50px; height: 20px } #p { margin-top: 10px } "
                       "#a { overflow: hidden; margin-top: 20px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "0 21 250 10");
}

TEST(BlockContext, FloatsMoveWithTheBoxesTheirCollapsedMarginsMove) {
  // A float inside a box whose top margin collapses with its first child's is placed before the
  // collapsed margin is known; the box then moves, and the float with it. The root grows to hold
  // the float where it stands, and later boxes meet it there (the browser's boxes).
  struct Case {
    const char* name;
    const char* html;  // inside #r, a 300 px flow-root
    const char* css;
    const char* id;
    const char* box;
  };
  const Case cases[] = {
      {"an empty first child's margin moves its parent down", "<div><div id=m></div><div><div id=f></div></div></div>",
       "#m { margin-top: 2px } #f { float: left; width: 50px; height: 20px }", "r", "0 0 300 22"},
      {"a negative margin does not collapse with its parent's",
       "<div id=p><div id=m></div><div><div id=f></div></div></div>",
       "#p { margin-top: 5px } #m { margin-top: -3px } #f { float: right; width: 30px; height: 12px; margin-bottom: "
       "3px }",
       "r", "0 0 300 20"},
      {"a box too wide for the band beside the float goes below where it ends",
       "<div><div id=m></div><div><div id=f></div></div></div><div id=o></div>",
       "#m { margin-top: 10px } #f { float: left; width: 50px; height: 20px } "
       "#o { overflow: hidden; width: 260px; height: 5px; margin-top: 20px }",
       "o", "0 30 260 5"},
      {"... and a box after the empty one starts above the float when its margin takes back the pending one",
       "<div><div id=m></div><div><div id=f></div></div></div><div id=o></div>",
       "#m { margin-top: 10px } #f { float: left; width: 50px; height: 20px } "
       "#o { overflow: hidden; width: 260px; height: 5px }",
       "o", "0 0 260 5"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=r>") + c.html + "</div>"),
                         std::string("body { margin: 0 } #r { display: flow-root; width: 300px } ") + c.css);
    page.Layout();
    EXPECT_EQ(page.Box(c.id), c.box) << c.name;
  }
}

TEST(BlockContext, ContentMovedByCollapsedMarginsMeetsTheFloatsBeforeItWhereItStands) {
  // #o, a 100 x 10 float, ends above where #p's content stands once #p's top margin has collapsed
  // with #m's 15 px: what #p holds is laid out there, clear of #o (the browser's boxes), not where
  // #p started before its margin was known.
  struct Case {
    const char* name;
    const char* html;  // the content of #p
    const char* css;
    const char* id;
    const char* box;
  };
  const Case cases[] = {
      {"a float goes to the left edge below the float before it", "<div id=m></div><div><div id=f></div></div>",
       "#f { float: left; width: 50px; height: 20px }", "f", "0 15 50 20"},
      {"a float that clears stays where the margins put it", "<div id=m></div><div><div id=f></div></div>",
       "#f { float: left; clear: left; width: 50px; height: 20px }", "f", "0 15 50 20"},
      {"a line starts at the left edge", "<div id=m></div><div><span id=t>words</span></div>", "", "t", "0 15 50 10"},
      {"... also after a box that only its layout finds empty",
       "<div><i></i></div><div id=m></div><div><span id=t>words</span></div>", "", "t", "0 15 50 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<div id=r><div id=o></div><div id=p>") + c.html + "</div></div>"),
        std::string("body { margin: 0; font-size: 10px; line-height: 10px } #r { display: flow-root; width: 300px } "
                    "#o { float: left; width: 100px; height: 10px } #m { margin-top: 15px } ") +
            c.css);
    page.Layout();
    EXPECT_EQ(page.Box(c.id), c.box) << c.name;
  }
}

TEST(BlockContext, FloatsOfNoWidthTakeNoRoom) {
  // #o (a box that avoids floats) below the 100 px float #f and beside #z: a float whose margin box
  // has no width takes no room, as in the browser; one whose margin makes it wide does.
  struct Case {
    const char* css;  // of #z
    const char* box;  // of #o
  };
  const Case cases[] = {
      {"float: left; width: 0", "0 30 800 10"},
      {"float: right; width: 0", "0 30 800 10"},
      {"float: left; width: 1px", "101 30 699 10"},
      {"float: left; width: 0; margin-left: 50px", "150 30 650 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=f></div><div id=z></div><div id=s></div><div id=o></div>"),
                         std::string("body { margin: 0 } #f { float: left; width: 100px; height: 20px } "
                                     "#s { height: 30px } #o { overflow: hidden; height: 10px } #z { height: 60px; ") +
                             c.css + "}");
    page.Layout();
    EXPECT_EQ(page.Box("o"), c.box) << c.css;
  }
}

TEST(BlockContext, ClearanceMovesBelowTheFloats) {
  TLayoutTestPage page(LayoutTestHtml("<div id=f></div><div id=r></div><div id=a></div><div id=b></div>"),
                       "body { margin: 0 } #f { float: left; width: 100px; height: 50px } "
                       "#r { float: right; width: 100px; height: 70px } "
                       "#a { clear: left; height: 10px } #b { clear: both; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "0 50 800 10");
  EXPECT_EQ(page.Box("b"), "0 70 800 10");
}

TEST(BlockContext, AbsolutelyPositionedChildDoesNotMoveItsSiblings) {
  TLayoutTestPage page(LayoutTestHtml("<div id=a></div><div id=x></div><div id=b></div>"),
                       "body { margin: 0 } #a, #b { height: 10px } "
                       "#x { position: absolute; height: 30px; width: 40px }");
  page.Layout();
  EXPECT_EQ(page.Box("b"), "0 10 800 10");
}

TEST(BlockContext, ContentMovesDownForVerticalAlign) {
  // Content 40 px high in a 100 px box. A child's top insets count twice, in its content box's top and
  // in its outer height: with a 10 px top margin and a 30 px height it reaches to 50, so middle moves
  // it 25 px and bottom 50 px, below its own margin.
  struct Case {
    const char* align;
    const char* child;  // #c's style
    float top;          // #c's content-box top
  };
  const Case cases[] = {
      {"middle", "height: 40px", 30},
      {"bottom", "height: 40px", 60},
      {"top", "height: 40px", 0},
      {"middle", "margin-top: 10px; height: 30px", 35},
      {"bottom", "margin-top: 10px; height: 30px", 60},
      {"middle", "padding-top: 4px; border-top: 6px solid; height: 30px", 35},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=cell><div id=c></div></div>"),
                         std::string("body { margin: 0 } #c {") + c.child +
                             "} #cell { display: flow-root; height: 100px; vertical-align: " + c.align + "}");
    page.Layout();
    page.Item("cell").AlignContentVertically();
    EXPECT_EQ(page.Item("c").Pos.Y, c.top) << c.align << " " << c.child;
  }
}

TEST(BlockContext, AnInlineBlockHoldingOnlyPositionedBoxesSitsOnItsMarginBottom) {
  // Without a line, the inline-block's baseline is the bottom of its margin box, as for an empty
  // one: its border box ends 5 px above the line's baseline (8), and the line stays 10 px high.
  TLayoutTestPage page(LayoutTestHtml("<div id=w>aa <span id=ib><span id=p>y</span></span> bb</div>"),
                       "body { margin: 0; font-size: 10px; line-height: 10px } "
                       "#ib { display: inline-block; margin-bottom: 5px } #p { display: block; position: absolute }");
  page.Layout();
  EXPECT_EQ(page.Box("ib"), "30 3 0 0");
  EXPECT_EQ(page.Box("w"), "0 0 800 10");
}

TEST(BlockContext, AnInlineBlocksBaselineIsItsLastChildsInFlow) {
  // The inline-block's blocks after "aa " (#t) on a 10 px line (baseline 8): it sits on the last
  // baseline of its last child in flow, a float too; a block that clips its overflow gives its
  // lines, and an empty block (a float too) after the last line gives its own baseline, the bottom
  // of its margin box: the inline-block then stands on its content's bottom (the browser passes
  // such blocks and stays on the last line). The line's height and where "aa" stands on it tell
  // where the baseline went.
  struct Case {
    const char* inside;
    const char* line;  // #w, one line high
    const char* text;  // #t
  };
  const Case cases[] = {
      // An empty block after the last line: the baseline at its bottom, 10, so "aa" at 2 and the
      // line 12 high.
      {"<span class=bl>x</span><span class=bl></span>", "0 0 800 12", "0 2 20 10"},
      {"<span class=bl>x</span><span class=bl style='height: 20px'></span>", "0 0 800 32", "0 22 20 10"},
      {"<span class=bl>x</span><span class=bl style='float: left; width: 10px; height: 20px'></span>", "0 0 800 32",
       "0 22 20 10"},
      // Empty blocks inside the last block count as well; positioned boxes do not.
      {"<span class=bl>x</span><span class=bl><span class=bl style='height: 5px'></span></span>"
       "<span class=bl style='position: absolute'>y</span>",
       "0 0 800 17", "0 7 20 10"},
      {"<span class=bl>x</span><span class=bl style='float: left; width: 10px'><span class=bl>y</span><span "
       "class=bl>z</span></span>",
       "0 0 800 30", "0 20 20 10"},
      {"<span class=bl style='overflow: hidden; height: 12px'>y</span>", "0 0 800 12", "0 0 20 10"},
      {"<span class=bl>x</span><span class=bl style='overflow: hidden; height: 12px'>y</span>", "0 0 800 22",
       "0 10 20 10"},
      {"<span class=bl style='overflow: hidden; height: 30px; margin-bottom: 7px'>y</span>"
       "<span class=bl style='height: 20px'></span>",
       "0 0 800 59", "0 49 20 10"},
      {"<span class=bl style='float: left; width: 10px; height: 20px'></span>"
       "<span class=bl style='overflow: hidden'>y</span>",
       "0 0 800 20", "0 0 20 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<div id=w><span id=t>aa</span> <span id=ib>") + c.inside + "</span></div>"),
        "body { margin: 0; font-size: 10px; line-height: 10px } #ib { display: inline-block } .bl { display: block }");
    page.Layout();
    EXPECT_EQ(page.Box("w"), c.line) << c.inside;
    EXPECT_EQ(page.Box("t"), c.text) << c.inside;
    EXPECT_EQ(page.Box("ib").substr(0, 5), "30 0 ") << c.inside;
  }
}

TEST(BlockContext, BaselinesComeFromTheFirstAndLastChild) {
  TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=a></div><div id=b></div></div>"),
                       "body { margin: 0 } #p { margin-top: 3px; padding-top: 4px } "
                       "#a { height: 10px; margin-top: 5px } #b { height: 20px; padding: 1px }");
  page.Layout();
  EXPECT_EQ(page.Item("p").FirstBaseline(), 3 + 4 + 5 + 10);
  EXPECT_EQ(page.Item("p").LastBaseline(), 3 + 4 + 5 + 10 + 22);
}

// --- Document ---------------------------------------------------------------------------------------

TEST(BlockContext, AnInlineBoxSplitByABlockReportsTheBlocksBandAndNoEmptyPieces) {
  // The box of an inline box that holds a block: its line fragments and the band the block takes
  // across its containing block (the block's border box, the content box's width). The pieces that
  // hold nothing and have no padding or border on their sides add nothing, margins or not.
  struct TCase {
    const char* body;  // in a 200 px box at 10 px from the left edge
    const char* box;   // of #s
  };
  const TCase cases[] = {
      {"<span id=s>aa<div style='width: 50px'>b</div>cc</span>", "10 0 200 30"},
      {"<span id=s><div style='width: 50px; margin: 5px 0'>b</div></span>", "10 5 200 10"},
      {"<span id=s style='margin-right: 10px'>aa<div style='width: 50px'>b</div></span>x", "10 0 200 20"},
      {"<span id=s style='padding-right: 5px'>aa<div style='width: 50px'>b</div></span>", "10 0 200 30"},
      {"<span><span id=s>a<div style='margin-left: 30px; width: 50px'>b</div></span></span>", "10 0 200 20"},
      // A float or a box out of flow is no band.
      {"<span id=s>aa<div style='float: left; width: 50px'>f</div></span>", "60 0 20 10"},
  };
  for (const TCase& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div style='width: 200px'>") + c.body + "</div>"),
                         "body { margin: 0 10px; font-size: 10px; line-height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("s"), c.box) << c.body;
  }
}

TEST(DocumentLayout, LayoutWithoutHostIsAnError) {
  TLayoutTestPage page(LayoutTestHtml("<div></div>"), "");
  page.Page.Document.Container = nullptr;
  EXPECT_THROW(page.Layout(), EOrvelNoContainer);
}

TEST(DocumentLayout, LayoutStartsANewListOfFixedBoxes) {
  TLayoutTestPage page(LayoutTestHtml("<div></div>"), "");
  page.Page.Document.AddFixedBox(TOrvelPosition::Create(1, 2, 3, 4));
  page.Layout();
  EXPECT_TRUE(page.Page.Document.FixedBoxes.empty());
}

TEST(DocumentLayout, TableFixUpShapes) {
  struct Case {
    const char* name;
    const char* html;
    const char* expected;
  };
  const Case cases[] = {
      {"rows directly in a table get one group", "<div id=t><div id=r1></div> <div id=r2></div></div>",
       "t[(table-row-group)[r1 _ r2]]"},
      {"a caption between rows is passed over", "<div id=t><div id=r1></div><div id=cap></div><div id=r2></div></div>",
       "t[(table-row-group)[r1 r2] cap]"},
      {"columns stay where they are", "<div id=t><div id=col></div><div id=r1></div></div>",
       "t[col (table-row-group)[r1]]"},
      {"column groups and their columns are passed over like captions",
       "<div id=t><div id=r1></div><div id=cg><div id=col></div></div><div id=r2></div></div>",
       "t[(table-row-group)[r1 r2] cg[col]]"},
      {"cells directly in a table get a group and a row", "<div id=t><div id=c1></div><div id=c2></div></div>",
       "t[(table-row-group)[(table-row)[c1 c2]]]"},
      {"white space in a row starts no cell", "<div id=t><div id=r1> <div id=c1></div> <div id=c2></div> </div></div>",
       "t[(table-row-group)[r1[_ c1 _ c2 _]]]"},
      {"white space after a non-cell goes into its anonymous cell",
       "<div id=t><div id=r1><div id=c1></div><p id=p></p> <div id=c2></div></div></div>",
       "t[(table-row-group)[r1[c1 table_cell[p] c2]]]"},
      {"a row in a block gets a group and a table", "<section id=s><div id=r1><div id=c1></div></div></section>",
       "s[(table)[(table-row-group)[r1[c1]]]]"},
  };
  const char* css =
      "#t { display: table } #r1, #r2 { display: table-row } #c1, #c2 { display: table-cell } "
      "#cap { display: table-caption } #col { display: table-column } #cg { display: table-column-group }";
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(c.html), css);
    const char* id = std::string_view(c.html).starts_with("<section") ? "s" : "t";
    EXPECT_EQ(Shape(page.Item(id)), c.expected) << c.name << ": " << c.html;
  }
}

}  // namespace
}  // namespace orvel
