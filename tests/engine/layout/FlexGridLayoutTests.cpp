// Flex and grid containers: the arithmetic of flexible lengths and auto margins on lines of bare
// items, and whole pages laid out with the fixed-metric host (items made from the children, lines,
// baselines, placement into grid areas, track sizing). The browser comparison of the flex-* and
// grid-* pages runs in the layout reference test.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/layout/FlexItem.h"
#include "engine/layout/RenderFlex.h"
#include "engine/layout/RenderGrid.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace orvel {
namespace {

// --- Flexible lengths ----------------------------------------------------------------------------

struct TBareItem {
  float Base;
  float Grow;
  float Shrink;
  float Min = 0;
  float Max = -1;  // none
};

// Resolves a line of items that have no box (only the numbers matter) and prints the main sizes.
std::string Resolve(const std::vector<TBareItem>& bare, float available, float gap = 0) {
  TOrvelFlexLine line(false, false);
  line.Gap = gap;
  for (const TBareItem& b : bare) {
    auto item = std::make_unique<TOrvelFlexItemRow>(nullptr);
    item->BaseSize = b.Base;
    item->Grow = ScaledFlexFactor(b.Grow);
    item->Shrink = ScaledFlexFactor(b.Shrink);
    item->ScaledShrink = static_cast<float>(item->Shrink) * b.Base;
    item->MinMainSize = b.Min;
    if (b.Max >= 0) item->MaxMainSize.Assign(b.Max);
    item->MainSize = std::max(b.Base, b.Min);
    if (b.Base >= b.Min) item->MaxMainSize.LimitMax(item->MainSize);
    line.Items.push_back(std::move(item));
  }
  line.ResolveFlexibleLengths(available - line.TotalGap());
  std::string text;
  for (const auto& item : line.Items) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%g", text.empty() ? "" : " ", static_cast<double>(item->MainSize));
    text += number;
  }
  return text;
}

TEST(FlexLine, ResolvesFlexibleLengths) {
  struct Case {
    const char* name;
    std::vector<TBareItem> items;
    float available;
    float gap;
    const char* expected;
  };
  const Case cases[] = {
      {"grow 2 and 1 share 90 px", {{0, 2, 1}, {0, 1, 1}}, 90, 0, "60 30"},
      {"a single factor of 0.5 takes half the free space", {{100, 0.5f, 1}}, 200, 0, "150"},
      {"factors summing to 0.5 take half of it together", {{100, 0.25f, 1}, {100, 0.25f, 1}}, 300, 0, "125 125"},
      {"a factor below 1/1000 is 0", {{100, 0.0004f, 1}}, 200, 0, "100"},
      {"a maximum freezes its item and the rest is shared again",
       {{0, 1, 1}, {0, 1, 1, 0, 50}, {0, 1, 1}},
       300,
       0,
       "125 50 125"},
      {"shrinking is weighted by the base size", {{200, 0, 1}, {200, 0, 3}}, 300, 0, "175 125"},
      {"a minimum stops the shrinking", {{200, 0, 1, 190}, {200, 0, 1}}, 300, 0, "190 110"},
      {"flex-shrink 0 keeps its size", {{200, 0, 0}, {200, 0, 1}}, 300, 0, "200 100"},
      // The free space leaves the gaps out on both sides of the comparison: 5 px to grow by here,
      // which items that may not shrink still get.
      {"free space just above the gaps grows the items", {{140, 1, 0}, {140, 3, 0}}, 295, 10, "141.25 143.75"},
      {"free space equal to the gaps changes nothing", {{140, 1, 0}, {140, 1, 0}}, 290, 10, "140 140"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.items, c.available, c.gap), c.expected) << c.name;
}

TEST(FlexLine, FactorsAreHeldAsThousandthsWithinRange) {
  EXPECT_EQ(ScaledFlexFactor(1.5f), 1500);
  EXPECT_EQ(ScaledFlexFactor(0.0004f), 0);
  EXPECT_EQ(ScaledFlexFactor(-1), -1000);
  EXPECT_EQ(ScaledFlexFactor(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ScaledFlexFactor(-1e20f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ScaledFlexFactor(std::numeric_limits<float>::quiet_NaN()), std::numeric_limits<int32_t>::min());
}

TEST(FlexLine, AutoMarginsTakeTheRestInWholePixels) {
  struct Case {
    const char* name;
    int32_t count;  // items; the first has margin-left auto
    float free;
    float firstMargin;  // expected
  };
  const Case cases[] = {
      {"one item: half at once, the other half pixel by pixel", 1, 100, 100},
      {"three items: a sixth at once, then whole pixels past the free space", 3, 250, 250 / 6.0f + 209},
      {"a huge free space finishes", 1, 1e12f, 1e12f},
  };
  for (const Case& c : cases) {
    TOrvelFlexLine line(false, false);
    for (int32_t i = 0; i < c.count; ++i) line.Items.push_back(std::make_unique<TOrvelFlexItemRow>(nullptr));
    line.Items[0]->MainStartMargin.Assign(0);
    line.MainStartAutoMargins = 1;
    EXPECT_TRUE(line.DistributeAutoMargins(c.free)) << c.name;
    const float margin = line.Items[0]->MainStartMargin.GetValue();
    EXPECT_FLOAT_EQ(margin, c.firstMargin) << c.name;
    EXPECT_LT(margin - c.free, 1.0f) << c.name;
  }
  TOrvelFlexLine without(false, false);
  without.Items.push_back(std::make_unique<TOrvelFlexItemRow>(nullptr));
  EXPECT_FALSE(without.DistributeAutoMargins(100)) << "no auto margin";
}

// --- Flex pages ----------------------------------------------------------------------------------

constexpr std::string_view kFlexCss = "html { font-size: 10px; line-height: 10px } body { margin: 0 }";

// The item boxes of a container: "tag" for an element's box, "(anon:text)" for an anonymous block.
std::string ItemShapes(TOrvelRenderItem& container) {
  std::string text;
  for (const auto& child : container.Children) {
    if (!text.empty()) text += ' ';
    const std::string tag = child->Element->GetTagName();
    if (!tag.empty()) {
      text += tag;
      continue;
    }
    text += "(anon:";
    for (const auto& run : child->Children) text += run->Element->GetText();
    text += ')';
  }
  return text;
}

TEST(RenderFlex, ChildrenBecomeItems) {
  struct Case {
    const char* html;
    const char* expected;
  };
  const Case cases[] = {
      {"<div id=c> two words <span>s</span> </div>", "(anon: two words ) span"},
      {"<div id=c>\n <p></p>\n <p></p>\n</div>", "p p"},
      {"<div id=c><p></p>   </div>", "p"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(c.html), "#c { display: flex }");
    EXPECT_EQ(ItemShapes(page.Item("c")), c.expected) << c.html;
  }
}

TEST(RenderFlex, BaselinesAndPreferredWidth) {
  // The last baseline is the last line's.
  TLayoutTestPage wrapped(
      LayoutTestHtml("<div id=c><p>a</p><p style='padding-top: 7px'>b</p></div>"),
      std::string(kFlexCss) +
          "#c { display: flex; flex-wrap: wrap; width: 100px; align-items: baseline } p { width: 60px }");
  wrapped.Layout();
  auto& flex = dynamic_cast<TOrvelRenderFlex&>(wrapped.Item("c"));
  ASSERT_EQ(flex.Lines.size(), 2u);
  EXPECT_FLOAT_EQ(flex.FirstBaseline(), 8);
  EXPECT_FLOAT_EQ(flex.LastBaseline(), 10 + 7 + 8);

  // Minimum widths 5 and 8 (a 5 px border, an 8 px padding) with a 4 px gap.
  const std::string items =
      "<div id=c><p style='border-left: 5px solid; width: 10px'></p>"
      "<p style='padding-left: 8px; width: 20px'></p></div>";
  for (const auto& [wrap, expected] : {std::pair{"nowrap", 17.0f}, std::pair{"wrap", 8.0f}}) {
    TLayoutTestPage page(LayoutTestHtml(items),
                         std::string(kFlexCss) + "#c { display: flex; column-gap: 4px; flex-wrap: " + wrap + " }");
    page.Layout();
    EXPECT_FLOAT_EQ(page.Item("c").PreferredWidthValue(), expected) << wrap;
  }
}

TEST(RenderFlex, ColumnWithoutHeightHoldsItsGaps) {
  TLayoutTestPage page(LayoutTestHtml("<div id=c><p id=a></p><p id=b></p></div>"),
                       std::string(kFlexCss) +
                           "#c { display: flex; flex-direction: column; row-gap: 10px; justify-content: center; "
                           "flex-wrap: wrap } p { height: 20px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "0 0 800 20");
  EXPECT_EQ(page.Box("b"), "0 30 800 20");
  EXPECT_EQ(page.Box("c"), "0 0 800 50");
}

// A column item that is not stretched takes the width its content asks for. A box in it with a
// percentage max-width asks for what its content needs at the bounded width, not at the width
// before the bound (which made the item, and every box beside the bounded one, far wider than the
// browser makes them).
TEST(RenderFlex, ColumnItemHoldsABoundedBoxAtItsBoundedWidth) {
  // Built by the document from its text, so that the words wrap.
  RegisterLayoutClasses();
  TOrvelTestContainer host;
  host.SetViewport(800, 600);
  const auto document = TOrvelDocument::CreateFromHtml(
      "<!DOCTYPE html><html><head><style>body { margin: 0 } #c { display: flex; flex-direction: column } "
      "#i { align-self: baseline } #b, #t { max-width: 50% }</style></head><body><div id=c><div id=i><div id=b>"
      "<div id=t>sit elit sed consectetur elit adipiscing consectetur consectetur consectetur dolor elit elit</div>"
      "</div><div id=w>dolor sit dolor adipiscing dolor consectetur sit</div></div></div></body></html>",
      &host, "", "");
  document->Layout(800);
  const auto box = [&document](std::string_view id) {
    const std::optional<TOrvelPosition> found = ElementPageBox(*document->GetElementById(id));
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", static_cast<double>(found->X), static_cast<double>(found->Y),
                  static_cast<double>(found->Width), static_cast<double>(found->Height));
    return std::string(text);
  };
  // The browser: the item 769 px wide (its widest line of text), the bounded boxes half and a
  // quarter of it.
  EXPECT_EQ(box("i"), "0 0 768 160");
  EXPECT_EQ(box("b"), "0 0 384 144");
  EXPECT_EQ(box("t"), "0 0 192 144");
  EXPECT_EQ(box("w"), "0 144 768 16");
}

TEST(RenderFlex, AutoMarginsLeaveNothingToJustify) {
  // In a reverse row flex-start packs at the end; an auto margin takes the free space first.
  TLayoutTestPage page(LayoutTestHtml("<div id=c><p id=a style='margin-right: auto'></p><p id=b></p></div>"),
                       std::string(kFlexCss) +
                           "#c { display: flex; flex-direction: row-reverse; width: 300px; justify-content: center }"
                           "p { width: 50px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("b"), "0 0 50 10");
  EXPECT_EQ(page.Box("a"), "50 0 50 10");
}

// The whole pixels that auto margins take beyond their shares make a column item's margins larger,
// never its box smaller: an item of a given height keeps it, whichever margins are auto.
TEST(RenderFlex, ColumnItemsKeepTheirHeightsBesideAutoMargins) {
  for (const char* style : {"margin-top: auto", "margin: auto 0", "margin-bottom: auto"}) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=c><p id=a style='") + style +
                                        "'></p><p id=b style='margin: auto'></p><p id=z></p></div>"),
                         std::string(kFlexCss) +
                             "#c { display: flex; flex-direction: column; width: 200px; height: 80px }"
                             "p { width: 50px; height: 10px }");
    page.Layout();
    for (const char* id : {"a", "b", "z"}) {
      const std::string box = page.Box(id);
      EXPECT_EQ(box.substr(box.size() - 5), "50 10") << style << ": #" << id << " " << box;
    }
  }
}

// A percentage gap counts as that number of px, as a grid's does, whatever the container's size
// and whether or not it shrinks to fit.
TEST(RenderFlex, PercentageGapsCountAsPixels) {
  struct Case {
    const char* container;  // style of #c, holding two items 80 px wide and 10 px high
    const char* around;     // style of the box around it
    const char* second;     // the second item's border box
  };
  const Case cases[] = {
      {"display: flex; width: 300px; column-gap: 10%", "", "90 0 80 10"},
      {"display: flex; width: 300px; flex-wrap: wrap; row-gap: 10%; column-gap: 200px", "", "0 20 80 10"},
      {"display: flex; width: 300px; height: 100px; flex-wrap: wrap; row-gap: 10%; column-gap: 200px; "
       "align-content: flex-start",
       "", "0 20 80 10"},
      {"display: flex; flex-direction: column; row-gap: 10%", "", "0 20 80 10"},
      {"display: flex; flex-direction: column; height: 100px; row-gap: 10%", "", "0 20 80 10"},
      {"display: flex; column-gap: 10%", "float: left", "90 0 80 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div style='") + c.around + "'><div id=c style='" + c.container +
                                        "'><p></p><p id=b></p></div></div>"),
                         std::string(kFlexCss) + "p { width: 80px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.second) << c.container << " in " << c.around;
  }
}

// A row container whose height comes from its lines has no free cross space, also where a
// min-height makes it taller: the lines are as high as their items, items centre and stretch in
// them, and align-content has nothing to place them in.
TEST(RenderFlex, RowLinesKeepTheirItemsHeightsWhateverTheMinHeight) {
  struct Case {
    const char* container;  // style of #c, 300 px wide, holding two items 80 px wide and 10 px high
    const char* item;       // style of the second item
    const char* second;     // its border box
  };
  const Case cases[] = {
      {"min-height: 40px; align-items: center", "", "80 0 80 10"},
      {"min-height: 40px", "height: auto", "80 0 80 10"},
      {"min-height: 40px; box-sizing: border-box; padding: 5px; align-items: flex-end", "", "85 5 80 10"},
      {"min-height: 40px; flex-wrap: wrap; align-content: center", "width: 250px", "0 10 250 10"},
      {"min-height: 5px; align-items: center", "", "80 0 80 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=c style='") + c.container + "'><p></p><p id=b style='" +
                                        c.item + "'></p></div>"),
                         std::string(kFlexCss) + "#c { display: flex; width: 300px } p { width: 80px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.second) << c.container << " / " << c.item;
  }
}

// A column whose height comes from its items resolves no flexible lengths, also where a min-height
// makes it taller: the items keep their hypothetical sizes and stand from the top.
TEST(RenderFlex, ColumnItemsDoNotGrowIntoAMinHeight) {
  struct Case {
    const char* container;  // style of #c, a column with min-height 50px holding #a and #b
    const char* first;      // style of #a
    const char* second;     // #b's border box
    const char* box;        // #c's
  };
  const Case cases[] = {
      // A basis of 0% leaves #a its content's height, nothing.
      {"", "flex: 1", "0 0 80 10", "0 0 200 50"},
      {"", "flex-grow: 1", "0 10 80 10", "0 0 200 50"},
      {"justify-content: center", "", "0 10 80 10", "0 0 200 50"},
      {"justify-content: flex-end; gap: 5px", "", "0 15 80 10", "0 0 200 50"},
      {"", "height: 60px", "0 60 80 10", "0 0 200 70"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=c style='") + c.container + "'><p id=a style='" + c.first +
                                        "'></p><p id=b></p></div>"),
                         std::string(kFlexCss) +
                             "#c { display: flex; flex-direction: column; width: 200px; min-height: 50px }"
                             "p { width: 80px; height: 10px }");
    page.Layout();
    EXPECT_EQ(page.Box("b"), c.second) << c.container << " / " << c.first;
    EXPECT_EQ(page.Box("c"), c.box) << c.container << " / " << c.first;
  }
}

// An item stretched across its line takes the line's cross size exactly, past its limits on that
// axis, as a grid item stretched in its area does.
TEST(RenderFlex, StretchedItemsTakeTheLinesCrossSizeExactly) {
  struct Case {
    const char* container;  // style of #c, 300 px wide, holding #a and a 40 px high item
    const char* item;       // style of #a
    const char* box;        // its border box
  };
  const Case cases[] = {
      {"", "max-height: 15px", "0 0 80 40"},
      {"", "max-height: 15px; padding: 2px", "0 0 84 40"},
      {"height: 60px", "max-height: 50%", "0 0 80 60"},
      {"flex-direction: column", "max-width: 100px; height: 10px", "0 0 300 10"},
      {"flex-direction: column", "min-width: 400px; max-width: 100px; height: 10px", "0 0 300 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=c style='") + c.container + "'><p id=a style='" + c.item +
                                        "'></p><p style='height: 40px'></p></div>"),
                         std::string(kFlexCss) +
                             "#c { display: flex; width: 300px } p { width: 80px }"
                             "#c[style*=column] p { width: auto }");
    page.Layout();
    EXPECT_EQ(page.Box("a"), c.box) << c.container << " / " << c.item;
  }
}

TEST(RenderFlex, ShrinkToFitRowHoldsItsItemsWithinTheirMinimumWidths) {
  // The inner row's width in the outer one is what its items take after their min-width, not
  // their narrower text: the last button must end at the outer container's right edge.
  TLayoutTestPage page(LayoutTestHtml("<div id=c><p id=t>ab</p><div id=r><p id=a>xy</p><p id=b>xyz</p></div></div>"),
                       std::string(kFlexCss) +
                           "#c { display: flex; justify-content: space-between; width: 400px } #r { display: flex; "
                           "gap: 10px } #r p { min-width: 120px; padding: 0 20px; box-sizing: border-box }");
  page.Layout();
  EXPECT_EQ(page.Box("r"), "150 0 250 10");
  EXPECT_EQ(page.Box("b"), "280 0 120 10");
}

// An item's size from its content is measured with percentage margins and paddings at 0; its box
// then takes them at their values against the container, and its size grows by them.
TEST(RenderFlex, ContentSizeHoldsPercentageMarginsAndPaddings) {
  struct TCase {
    const char* item;  // style of #a, the first of two items in a 200 px row
    const char* box;   // of #a
  };
  const TCase cases[] = {
      {"padding-left: 10%", "0 0 30 10"},
      {"margin-left: 10%", "20 0 10 10"},
      {"padding: 0 5%; margin-right: 10%", "0 0 30 10"},
      // The automatic minimum: the min-content width holds the padding too.
      {"padding-left: 10%; flex: 0 1 300px", "0 0 30 10"},
  };
  for (const TCase& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div id=c><p id=a style='") + c.item +
                                        "'>x</p><p id=b style='flex: none; width: 190px'>y</p></div>"),
                         std::string(kFlexCss) + "#c { display: flex; width: 200px }");
    page.Layout();
    EXPECT_EQ(page.Box("a"), c.box) << c.item;
  }
}

// A row container that shrinks to fit (here in a float) is measured for its items' content: a
// percentage of that measuring room is no basis, width, minimum or maximum of an item's own.
TEST(RenderFlex, ShrinksToFitItsItemsContentBesidePercentages) {
  struct TCase {
    const char* item;  // style of #a ("aaaa"), beside an item "bb"
    const char* box;   // of the float
    const char* a;     // of #a
  };
  const TCase cases[] = {
      {"flex: 1 1 50%", "0 0 60 10", "0 0 40 10"},
      {"width: 50%", "0 0 60 10", "0 0 30 10"},
      {"min-width: 50%", "0 0 60 10", "0 0 40 10"},
      {"max-width: 50%", "0 0 60 10", "0 0 30 10"},
  };
  for (const TCase& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div style='width: 300px'><div id=f style='float: left'>"
                                                    "<div style='display: flex'><p id=a style='") +
                                        c.item + "'>aaaa</p><p>bb</p></div></div></div>"),
                         std::string(kFlexCss) + "p { margin: 0 }");
    page.Layout();
    EXPECT_EQ(page.Box("f"), c.box) << c.item;
    EXPECT_EQ(page.Box("a"), c.a) << c.item;
  }
}

TEST(RenderFlex, ColumnItemKeepsAPercentageWidth) {
  TLayoutTestPage page(
      LayoutTestHtml("<div id=c><p id=a style='width: 50%'>x</p></div>"),
      std::string(kFlexCss) + "#c { display: flex; flex-direction: column; width: 300px; align-items: flex-start }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "0 0 150 10");
}

// A stretched column item adds to its line the size its layout at its flexible length ends at,
// which is not always the size it is given: a border box is never smaller than its paddings, and a
// table grows to its rows. The line's length places the items by justify-content.
TEST(RenderFlex, ColumnLineHoldsItemsAtTheSizesTheirLayoutsEndAt) {
  struct Case {
    const char* item;
    const char* expectedItem;
    const char* expectedNext;
  };
  const Case cases[] = {
      {"<div id=a style='box-sizing: border-box; padding: 10px; max-height: 5px; min-height: 0'>x</div>", "0 70 300 20",
       "0 90 300 10"},
      {"<div id=a style='padding: 10px; max-height: 5px; min-height: 0'>x</div>", "0 65 300 25", "0 90 300 10"},
      {"<table id=a style='height: 1px'><tr><td>cell</td></tr></table>", "0 80 300 10", "0 90 300 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=c>" + std::string(c.item) + "<p id=b>y</p></div>"),
                         std::string(kFlexCss) +
                             "#c { display: flex; flex-direction: column; width: 300px; height: 100px; "
                             "justify-content: flex-end }");
    page.Layout();
    EXPECT_EQ(page.Box("a"), c.expectedItem) << c.item;
    EXPECT_EQ(page.Box("b"), c.expectedNext) << c.item;
  }
}

// A flex container that counts its layouts, and the measuring ones apart.
class TCountingFlex : public TOrvelRenderFlex {
 public:
  static inline int64_t Layouts = 0;
  static inline int64_t MeasuringLayouts = 0;
  using TOrvelRenderFlex::TOrvelRenderFlex;
  float Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
               bool secondPass) override {
    ++Layouts;
    if ((cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0) ++MeasuringLayouts;
    return TOrvelRenderFlex::Layout(x, y, cb, fc, secondPass);
  }
};

struct TNestedFlexLayouts {
  int64_t Layouts;
  int64_t MeasuringLayouts;
  std::string InnermostBox;
};

// The flex layouts of one document layout of depth nested containers of the direction. Each
// measuring layout of an item that is a container measures that one's items again; unless a box
// answers a question it was asked before from what it found then, the measuring layouts multiply
// with every level.
TNestedFlexLayouts NestedFlexLayouts(int depth, const char* direction) {
  std::string html;
  for (int i = 0; i < depth; ++i) html += "<div id=d" + std::to_string(i) + ">";
  html += "x";
  for (int i = 0; i < depth; ++i) html += "</div>";
  TLayoutTestPage page(LayoutTestHtml(html),
                       std::string(kFlexCss) + "div { display: flex; flex-direction: " + direction + " }",
                       [](TOrvelTestContainer&) {
                         RegisterRenderItemClass(rikFlex, [](TOrvelElement& element) {
                           return std::unique_ptr<TOrvelRenderItem>(std::make_unique<TCountingFlex>(&element));
                         });
                       });
  TCountingFlex::Layouts = 0;
  TCountingFlex::MeasuringLayouts = 0;
  page.Layout();
  RegisterLayoutClasses();
  return {TCountingFlex::Layouts, TCountingFlex::MeasuringLayouts, page.Box("d" + std::to_string(depth - 1))};
}

TEST(RenderFlex, NestedContainersAreNotMeasuredOverAndOver) {
  for (const char* direction : {"row", "column"}) {
    const TNestedFlexLayouts shallow = NestedFlexLayouts(4, direction);
    const TNestedFlexLayouts deep = NestedFlexLayouts(8, direction);
    std::printf("%s: %lld flex layouts (%lld measuring) at depth 4, %lld (%lld) at depth 8\n", direction,
                static_cast<long long>(shallow.Layouts), static_cast<long long>(shallow.MeasuringLayouts),
                static_cast<long long>(deep.Layouts), static_cast<long long>(deep.MeasuringLayouts));
    EXPECT_EQ(shallow.InnermostBox, deep.InnermostBox) << direction;
    // A real layout of a container asks each item a few sizing questions, and an item answers the
    // ones it was asked before from what it found then, so the measuring layouts stay within a
    // small multiple of the real ones instead of multiplying by themselves per level.
    const int64_t real = deep.Layouts - deep.MeasuringLayouts;
    EXPECT_LE(deep.MeasuringLayouts, 2 * real)
        << direction << ": " << deep.MeasuringLayouts << " measuring layouts at depth 8, " << real << " real ones";
  }
}

// A measuring layout of a container may take an item's layout in its line from an earlier layout
// at the same question while the item's children are still where a later layout of it put them
// (a percentage padding counts there, and is 0 in a measuring layout). The container's baseline,
// which reads them, is still the measuring layout's own.
TEST(RenderFlex, BaselineAfterAMeasuringLayoutIsThatLayouts) {
  TLayoutTestPage page(LayoutTestHtml("<div id=c><div id=i><p id=p>x</p></div></div>"),
                       std::string(kFlexCss) + "#c { display: flex; width: 100px } #p { padding-top: 20% }");
  page.Layout();
  TOrvelRenderItem& flex = page.Item("c");
  const auto question = [](float room, int32_t mode) {
    TOrvelContainingBlock cb;
    cb.Width = TOrvelSizeValue::Create(room, skAuto);
    cb.InnerWidth = cb.Width;
    cb.Height = TOrvelSizeValue::Create(600, skAuto);
    cb.SizeMode = mode;
    return cb;
  };
  flex.PlaceAndLayout(0, 0, question(500, TOrvelContainingBlock::kMeasuring), nullptr, false);
  const float measured = flex.FirstBaseline();
  flex.PlaceAndLayout(0, 0, question(800, 0), nullptr, false);
  // The item is one letter wide: its paragraph's padding is 2 px.
  EXPECT_FLOAT_EQ(flex.FirstBaseline(), measured + 2);
  // Another room, the same questions for the item: its line layout is the first one's.
  flex.PlaceAndLayout(0, 0, question(400, TOrvelContainingBlock::kMeasuring), nullptr, false);
  EXPECT_FLOAT_EQ(flex.FirstBaseline(), measured);
}

// One p element per style in items ("|" between), with the ids i0, i1, ... in order; an entry that
// starts with "<" is markup of its own, taking its place in the count.
std::string ItemParagraphs(const std::string& items) {
  std::string html;
  int index = 0;
  for (size_t start = 0;; ++index) {
    const size_t bar = items.find('|', start);
    const std::string entry = items.substr(start, bar - start);
    html += entry.starts_with('<') ? entry : "<p id=i" + std::to_string(index) + " style='" + entry + "'></p>";
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return html;
}

// --- Grid placement ------------------------------------------------------------------------------

// The areas of the grid's items as "row,col" (single cells) or "r0-r1,c0-c1", in item order.
std::string Areas(TOrvelRenderItem& item) {
  auto& grid = dynamic_cast<TOrvelRenderGrid&>(item);
  std::string text;
  for (const auto& gridItem : grid.Items) {
    const TOrvelGridArea& a = gridItem->Area;
    char cell[64];
    if (a.RowEnd - a.RowStart == 1 && a.ColumnEnd - a.ColumnStart == 1) {
      std::snprintf(cell, sizeof cell, "%d,%d", a.RowStart, a.ColumnStart);
    } else {
      std::snprintf(cell, sizeof cell, "%d-%d,%d-%d", a.RowStart, a.RowEnd, a.ColumnStart, a.ColumnEnd);
    }
    text += (text.empty() ? "" : " ") + std::string(cell);
  }
  return text;
}

// The flex and grid layouts' own worked examples, with the numbers they give: one container #c
// holding the items, each item's border box checked where the example states it. Items are p
// elements 10 px high; a width in an item's style is its main size.
TEST(FlexAndGrid, WorkedExamples) {
  struct Case {
    const char* name;
    const char* container;  // style of #c
    const char* items;      // the style of each item, "|" between
    int item;               // the item checked, counting from 0
    const char* box;        // its border box
  };
  const Case cases[] = {
      {"order -1 comes first", "display: flex; width: 300px", "width: 40px|width: 50px; order: -1", 1, "0 0 50 10"},
      {"items of 60, 50 and 50 px in 150 px wrap before the third", "display: flex; flex-wrap: wrap; width: 150px",
       "width: 60px|width: 50px|width: 50px", 2, "0 10 50 10"},
      {"items of 60, 50 and 40 px in 150 px stay on one line", "display: flex; flex-wrap: wrap; width: 150px",
       "width: 60px|width: 50px|width: 40px", 2, "110 0 40 10"},
      {"space-between with one item acts as flex-start", "display: flex; width: 300px; justify-content: space-between",
       "width: 40px", 0, "0 0 40 10"},
      {"flex-start in a row-reverse line packs at the end", "display: flex; width: 300px; flex-direction: row-reverse",
       "width: 40px", 0, "260 0 40 10"},
      {"justify-content left in a column acts as start",
       "display: flex; flex-direction: column; height: 100px; width: 300px; justify-content: left", "height: 20px", 0,
       "0 0 300 20"},
      {"wrap-reverse with flex-start puts the lines at the cross end, the first line last",
       "display: flex; flex-wrap: wrap-reverse; align-content: flex-start; width: 100px; height: 100px",
       "width: 60px|width: 60px", 0, "0 90 60 10"},
      {"align-self center in a 100 px line puts a 40 px item 30 px down", "display: flex; width: 300px",
       "width: 40px; height: 100px|width: 40px; height: 40px; align-self: center", 1, "40 30 40 40"},
      {"max-height 50px limits the line's cross size of a 100 px container",
       "display: flex; width: 300px; height: 100px; max-height: 50px; align-content: flex-start",
       "width: 40px; height: 80px|width: 40px; height: auto", 1, "40 0 40 50"},
      // Text in the items: its baseline lies 8 px down its 10 px line, below their top paddings.
      {"baseline items of ascents 10 and 20 and descents 5 and 3: a line 25 high, its baseline 20 down",
       "display: flex; width: 300px; align-items: baseline",
       "<p style='width: 40px; padding: 2px 0 3px'>x</p>|<p style='width: 40px; padding: 12px 0 1px'>x</p>|"
       "width: 40px; height: auto; align-self: stretch",
       2, "80 0 40 25"},
      {"... the first item's baseline on the line's", "display: flex; width: 300px; align-items: baseline",
       "<p id=i0 style='width: 40px; padding: 2px 0 3px'>x</p>|<p style='width: 40px; padding: 12px 0 1px'>x</p>", 0,
       "0 10 40 15"},
      {"a base size below the minimum makes the minimum the hypothetical size, past a smaller maximum",
       "display: flex; width: 300px", "width: 10px; min-width: 50px; max-width: 30px; flex-shrink: 0", 0, "0 0 50 10"},
      {"flex-grow 0.5 on the only item takes half of the 100 px free", "display: flex; width: 200px",
       "width: 100px; flex-grow: 0.5", 0, "0 0 150 10"},
      {"a stretched item takes the line's cross size past its max-height", "display: flex; width: 300px",
       "width: 40px; height: 60px|width: 40px; height: auto; max-height: 20px", 1, "40 0 40 60"},
      {"a column of automatic height grows nothing into its min-height",
       "display: flex; flex-direction: column; min-height: 100px; width: 300px", "height: 10px; flex-grow: 1", 0,
       "0 0 300 10"},
      {"a percentage gap counts as that number of px", "display: flex; width: 400px; column-gap: 10%",
       "width: 40px|width: 40px", 1, "50 0 40 10"},
      {"fr factors below 1 share all of the free space in proportion",
       "display: grid; width: 400px; "
       "grid-template-columns: 100px 0.25fr 0.5fr",
       "|||", 2, "200 0 200 10"},
      {"100px 1fr 2fr in 400 px with a 10 px gap: the third track at 213.33, 186.67 wide",
       "display: grid; width: 400px; column-gap: 10px; grid-template-columns: 100px 1fr 2fr", "||", 2,
       "213.333 0 186.667 10"},
      {"justify-self end in a 200 px column puts an 80 px item 120 px in",
       "display: grid; width: 400px; grid-template-columns: 200px 200px", "|width: 80px; justify-self: end", 1,
       "320 0 80 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=c>" + ItemParagraphs(c.items) + "</div>"),
                         std::string(kFlexCss) + "p { height: 10px } #c { " + c.container + " }");
    page.Layout();
    EXPECT_EQ(page.Box("i" + std::to_string(c.item)), c.box) << c.name;
  }
}

TEST(RenderGrid, PlacesItems) {
  struct Case {
    const char* name;
    const char* columns;  // grid-template-columns
    const char* items;    // the style of each item, "|" between
    const char* expected;
  };
  const Case cases[] = {
      {"no template: one implicit column", "none", "||", "0,0 1,0 2,0"},
      {"three columns, five auto items", "repeat(3, 10px)", "||||", "0,0 0,1 0,2 1,0 1,1"},
      {"start and span end", "repeat(4, 10px)", "grid-row-start: 1; grid-column-start: 2; grid-column-end: span 2",
       "0-1,1-3"},
      {"span start and end line", "repeat(4, 10px)", "grid-row-start: 1; grid-column-start: span 2; grid-column-end: 4",
       "0-1,1-3"},
      {"two spans: the start's span, placed automatically", "repeat(4, 10px)",
       "grid-column-start: span 3; grid-column-end: span 2", "0-1,0-3"},
      {"definite row, first free column of that row", "repeat(3, 10px)",
       "grid-row-start: 2; grid-column-start: 1|grid-row-start: 2", "1,0 1,1"},
      {"wider than the grid: column 0 and implicit columns", "repeat(2, 10px)", "grid-column-end: span 3", "0-1,0-3"},
      {"auto items around an explicit one, the cursor only moves forward", "repeat(3, 10px)",
       "grid-row: 1; grid-column: 2||||", "0,1 0,0 0,2 1,0 1,1"},
      {"a definite row keeps the span of an automatic column", "repeat(3, 10px)",
       "grid-row-start: 1; grid-column-start: span 2", "0-1,0-2"},
      {"line numbers are clamped", "10px", "grid-column-start: 20000; grid-row-start: 1", "0,9999"},
      {"spans are clamped (no room in the row: after its last column), and so are the implicit tracks", "10px",
       "grid-row-start: 1; grid-column-end: span 30000", "0-1,1-10000"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=g>" + ItemParagraphs(c.items) + "</div>"),
                         std::string("#g { display: grid; grid-template-columns: ") + c.columns + " }");
    page.Layout();
    EXPECT_EQ(Areas(page.Item("g")), c.expected) << c.name;
  }
}

// An absolutely positioned child of a grid takes no area, so the items after it take the areas it
// would have taken; until its offsets place it, it stands at the start of the grid's padding box.
TEST(RenderGrid, AbsolutelyPositionedChildrenTakeNoArea) {
  TLayoutTestPage page(
      LayoutTestHtml("<div id=g><p id=a></p><p id=p style='position: absolute; width: 5px'></p>"
                     "<p id=b></p><p id=q style='position: absolute; left: 3px; width: 5px'></p></div>"),
      std::string(kFlexCss) +
          "#g { display: grid; grid-template-columns: 20px 30px; padding: 4px 6px; position: relative }"
          "p { height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("b"), "26 4 30 10") << "beside #a in the first row";
  EXPECT_EQ(page.Box("g"), "0 0 800 18") << "one row";
  EXPECT_EQ(page.Box("p"), "0 0 5 10") << "static position: the padding box's start";
  EXPECT_EQ(page.Box("q"), "3 0 5 10");
}

// A relatively positioned item moves by its offsets from the place its area gives it, percentages
// counting from the area.
TEST(RenderGrid, RelativelyPositionedItemsMoveFromTheirAreas) {
  TLayoutTestPage page(
      LayoutTestHtml("<div id=g><p id=a style='left: 5px; top: -2px'></p><p id=b style='left: 10%; top: 50%'></p>"
                     "<p id=c style='right: 10px; bottom: 25%; position: static'></p></div>"),
      std::string(kFlexCss) +
          "#g { display: grid; grid-template-columns: 100px 200px; grid-template-rows: 40px 40px }"
          "p { position: relative; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "5 -2 100 10");
  EXPECT_EQ(page.Box("b"), "120 20 200 10");
  EXPECT_EQ(page.Box("c"), "0 40 100 10") << "a static item stays in its area";
}

TEST(RenderGrid, OccupancyMap) {
  TOrvelGridOccupancy map;
  EXPECT_FALSE(map.IsAreaOccupied(0, 0, 5, 5)) << "an empty map is free";
  map.MarkArea(1, 1, 2, 3);
  EXPECT_EQ(map.RowCount, 2);
  EXPECT_EQ(map.ColumnCount, 3);
  EXPECT_TRUE(map.IsAreaOccupied(0, 0, 2, 2));
  EXPECT_FALSE(map.IsAreaOccupied(0, 0, 1, 9)) << "row 0 stays free";
  EXPECT_EQ(map.FindFreeColumn(1, 1, 5), 0);
  EXPECT_EQ(map.FindFreeColumn(1, 2, 5), 3) << "cells past the map are free";
  EXPECT_EQ(map.FindFreeColumn(1, 2, 4), 4) << "no room below the limit";
  map.Clear();
  EXPECT_FALSE(map.IsAreaOccupied(1, 1, 2, 2));
}

// --- Grid track sizing ---------------------------------------------------------------------------

// Track sizes and offsets as "size@offset" in order.
std::string Tracks(const std::vector<TOrvelGridTrack>& tracks) {
  std::string text;
  for (const TOrvelGridTrack& t : tracks) {
    char track[48];
    std::snprintf(track, sizeof track, "%s%.2f@%.2f", text.empty() ? "" : " ", static_cast<double>(t.BaseSize),
                  static_cast<double>(t.Offset));
    text += track;
  }
  return text;
}

TEST(RenderGrid, SizesTracks) {
  struct Case {
    const char* name;
    const char* css;  // of #g, 400 px wide
    const char* columns;
    const char* rows;
  };
  const Case cases[] = {
      {"px and fr with a gap", "grid-template-columns: 100px 1fr 2fr; column-gap: 10px",
       "100.00@0.00 93.33@110.00 186.67@213.33", "10.00@0.00"},
      {"a percentage and an auto column measured over the whole width", "grid-template-columns: 50% auto",
       "200.00@0.00 40.00@200.00", "10.00@0.00"},
      {"the minimum of minmax() is not fixed room", "grid-template-columns: minmax(100px, 1fr) 300px; width: 350px",
       "100.00@0.00 300.00@100.00", "10.00@0.00"},
      {"minmax() with a fixed maximum stays at its minimum", "grid-template-columns: minmax(50px, 200px)", "50.00@0.00",
       "10.00@0.00 10.00@10.00"},
      {"fr factors below 1 in all still share all the free space", "grid-template-columns: 0.25fr 0.25fr",
       "200.00@0.00 200.00@200.00", "10.00@0.00"},
      {"an fr factor below 1 beside a px track", "grid-template-columns: 100px 0.5fr", "100.00@0.00 300.00@100.00",
       "10.00@0.00"},
      {"fr rows share a definite height", "grid-template-columns: 1fr 1fr; grid-template-rows: 1fr 2fr; height: 300px",
       "200.00@0.00 200.00@200.00", "100.00@0.00 200.00@100.00"},
      {"rows of an auto height: fr as tall as the items, percentages 0",
       "grid-template-columns: 1fr 1fr; grid-template-rows: 1fr 50%", "200.00@0.00 200.00@200.00",
       "10.00@0.00 0.00@10.00"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=g><p>a</p><p>bbbb</p></div>"),
                         std::string(kFlexCss) + "#g { display: grid; width: 400px; " + c.css + " }");
    page.Layout();
    auto& grid = dynamic_cast<TOrvelRenderGrid&>(page.Item("g"));
    EXPECT_EQ(Tracks(grid.ColumnTracks), c.columns) << c.name;
    EXPECT_EQ(Tracks(grid.RowTracks), c.rows) << c.name;
  }
}

// A grid that shrinks to fit (here in a float) is measured for its content: percentage and fr
// tracks take what their items need, fr tracks in their factors' proportions, and the layout at the
// width found shares it out.
TEST(RenderGrid, ShrinksToFitItsTracksContent) {
  struct Case {
    const char* columns;  // grid-template-columns of #g, whose items are "aaaa" and "bb"
    const char* box;      // of the float
    const char* columnTracks;
  };
  const Case cases[] = {
      {"50% 50%", "0 0 60 10", "30.00@0.00 30.00@30.00"},
      {"1fr 1fr", "0 0 80 10", "40.00@0.00 40.00@40.00"},
      {"1fr 2fr", "0 0 120 10", "40.00@0.00 80.00@40.00"},
      {"30px 1fr", "0 0 50 10", "30.00@0.00 20.00@30.00"},
      {"minmax(50px, 1fr) auto", "0 0 70 10", "50.00@0.00 20.00@50.00"},
      // A minimum of its own below the content: the content sizes the track.
      {"minmax(5px, 1fr) 1fr", "0 0 80 10", "40.00@0.00 40.00@40.00"},
      {"25% auto", "0 0 60 10", "15.00@0.00 20.00@15.00"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml("<div style='width: 300px'><div id=f style='float: left'><div id=g><div>aaaa</div>"
                       "<div>bb</div></div></div></div>"),
        std::string(kFlexCss) + "#g { display: grid; grid-template-columns: " + c.columns + " }");
    page.Layout();
    EXPECT_EQ(page.Box("f"), c.box) << c.columns;
    auto& grid = dynamic_cast<TOrvelRenderGrid&>(page.Item("g"));
    EXPECT_EQ(Tracks(grid.ColumnTracks), c.columnTracks) << c.columns;
  }
}

// A grid measured for its narrowest content (here a flex item's automatic minimum, beside an item
// that leaves it 10 px): plain fr tracks need their items' narrowest widths, without growing to a
// common size per fr, and an fr track of minmax() with a minimum of its own needs only that.
TEST(RenderGrid, NarrowestContentKeepsFrMinimums) {
  struct Case {
    const char* columns;  // of #g, whose items are "aaaa" and "bb"
    const char* box;      // of #g
  };
  const Case cases[] = {
      {"1fr 1fr", "0 0 60 10"},
      {"1fr 2fr", "0 0 60 10"},
      {"minmax(0, 1fr) minmax(0, 1fr)", "0 0 10 10"},
      {"minmax(5px, 1fr) 1fr", "0 0 25 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div style='display: flex; width: 200px'><div id=g style='"
                                                    "display: grid; grid-template-columns: ") +
                                        c.columns +
                                        "'><div>aaaa</div><div>bb</div></div>"
                                        "<div style='flex: none; width: 190px'>c</div></div>"),
                         kFlexCss);
    page.Layout();
    EXPECT_EQ(page.Box("g"), c.box) << c.columns;
  }
}

// An fr factor far below 1 still shares out the free space, and a grid measured for its content
// beside it stays finite: the free space per fr of such a factor, or the width its proportions ask
// of the other tracks, would overflow to an infinite track and push what follows out of the page.
// Measured for its widest, a track of a factor below 1 asks its items' size per fr, as one of
// factor 1 does.
TEST(RenderGrid, TinyFrFactorsKeepTheTracksFinite) {
  const std::string tiny = "0.000000000000000000000000000000000000001fr";
  struct Case {
    std::string html;
    const char* id;
    const char* box;
  };
  const Case cases[] = {
      {"<div style='display: grid; width: 400px; grid-template-columns: " + tiny +
           " 100px'><div id=a>aaaa</div><div id=b>bb</div></div>",
       "b", "300 0 100 10"},
      {"<div style='display: grid; width: 400px; height: 100px; grid-template-rows: " + tiny +
           " 1px'><div>aaaa</div><div id=b></div></div>",
       "b", "0 99 40 1"},
      // Measured as a flex item beside a 10 px one: the 1fr track takes the 40 px per fr that the tiny
      // one's item needs, and the grid 80 px.
      {"<div style='display: flex; width: 300px'><div id=g style='display: grid; grid-template-columns: " + tiny +
           " 1fr'><div>aaaa</div><div>bb</div></div><div id=b style='width: 10px'>c</div></div>",
       "b", "80 0 10 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(c.html), kFlexCss);
    page.Layout();
    EXPECT_EQ(page.Box(c.id), c.box) << c.html;
  }
}
// An inline flex or grid container of automatic width shrinks to fit its content like an inline
// block: percentages and fr tracks inside it share the width found, not the line's room.
TEST(RenderGrid, InlineContainersShrinkToFitTheirContent) {
  struct Case {
    const char* container;  // #c, inside a block 300 px wide, holding "aaaa" and "bb"
    const char* box;        // of #c
  };
  const Case cases[] = {
      {"display: inline-flex' class=pct '", "0 0 60 10"},
      {"display: inline-grid; grid-template-columns: 1fr 30%", "0 0 60 10"},
      {"display: inline-grid; grid-template-columns: 1fr 1fr", "0 0 80 10"},
      {"display: inline-flex; flex-direction: column' class=pct '", "0 0 40 20"},
      // Percentage paddings of the items count nothing while the container is measured.
      {"display: inline-flex' class=pad '", "0 0 60 10"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<div style='width: 300px'><div id=c style='") + c.container +
                                        "'><div>aaaa</div><div>bb</div></div></div>"),
                         std::string(kFlexCss) + ".pct > div { width: 50% } .pad > div { padding-left: 10% }");
    page.Layout();
    EXPECT_EQ(page.Box("c"), c.box) << c.container;
  }
}

TEST(RenderGrid, AlignsItemsAndSizesRowsByTheirContent) {
  TLayoutTestPage page(
      LayoutTestHtml("<div id=g><p id=a>a</p><p id=b>b</p><p id=c style='height: 100px'></p>"
                     "<p id=d>aa bb</p></div>"),
      std::string(kFlexCss) +
          "#g { display: grid; width: 400px; grid-template-columns: 200px 200px 0px auto } p { width: 80px }"
          "#a { justify-self: center } #b { justify-self: end; align-self: end }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "60 0 80 100") << "stretched to the row the tall item makes";
  EXPECT_EQ(page.Box("b"), "320 90 80 10");
  // The first item of an auto column sizes its row too, and a stretched item keeps the row's height.
  TLayoutTestPage autoColumn(LayoutTestHtml("<div id=g><p id=a><span>aaa</span> <span>bbb</span></p></div>"),
                             std::string(kFlexCss) + "#g { display: grid; width: 30px; grid-template-columns: auto }");
  autoColumn.Layout();
  EXPECT_EQ(autoColumn.Box("a"), "0 0 30 20");
  EXPECT_EQ(autoColumn.Box("g"), "0 0 30 20");
  TLayoutTestPage empty(LayoutTestHtml("<div id=g></div>"), "#g { display: grid; grid-template-columns: 10px }");
  empty.Layout();
  EXPECT_EQ(empty.Box("g"), "0 0 800 0");
}

}  // namespace
}  // namespace orvel
