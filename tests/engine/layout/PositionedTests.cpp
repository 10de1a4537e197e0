// Positioned boxes, paint order, hit testing and the scrollable extent on pages laid out with the
// fixed-metric test host. Painting is read from the recording canvas as a short trace: background
// fills by colour name, text, opacity groups and clips.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/tree/RenderItem.h"
#include "tests/engine/layout/DocumentTestPage.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace orvel {
namespace {

// The page painted from the origin, as a trace: "red" for a background fill of that colour, the
// quoted text of a DrawText, "opacity 0.5"/"/opacity", "clip x y w h radii ..."/"/clip". Borders
// and other calls are left out.
std::string PaintTrace(TLayoutTestPage& page) {
  static const std::map<std::string, std::string, std::less<>> kColors = {
      {"#FF0000FF", "red"},  {"#008000FF", "green"},   {"#0000FFFF", "blue"}, {"#FFFF00FF", "yellow"},
      {"#00FFFFFF", "aqua"}, {"#FF00FFFF", "fuchsia"}, {"#808080FF", "gray"}, {"#000000FF", "black"}};
  page.Host.Canvas().ClearLog();
  page.Page.Document.Draw(0, 0, 0, nullptr);
  const std::vector<std::string> log = page.Host.Canvas().TakeLog();
  std::string trace;
  std::vector<bool> clips;  // per open SaveState: whether it is a clip of the layout's
  for (size_t i = 0; i < log.size(); ++i) {
    const std::string& line = log[i];
    std::string item;
    if (line == "SaveState") {
      const bool layoutClip =
          i + 2 < log.size() && log[i + 1].starts_with("ClipRect") && !log[i + 2].starts_with("Fill");
      clips.push_back(layoutClip);
      if (layoutClip) item = "clip" + log[i + 1].substr(8);
    } else if (line == "RestoreState") {
      if (!clips.empty() && clips.back()) item = "/clip";
      if (!clips.empty()) clips.pop_back();
    } else if (line.starts_with("FillRoundRect")) {
      const auto color = kColors.find(line.substr(line.rfind(' ') + 1));
      item = color != kColors.end() ? color->second : line;
    } else if (line.starts_with("DrawText")) {
      item = line.substr(9, line.find('"', 10) - 8);
    } else if (line.starts_with("PushOpacity")) {
      item = "opacity" + line.substr(11);
    } else if (line == "PopOpacity") {
      item = "/opacity";
    }
    if (item.empty()) continue;
    if (!trace.empty()) trace += ", ";
    trace += item;
  }
  return trace;
}

// The element under a page point (the client point the same: the page is not scrolled).
std::string HitAt(TLayoutTestPage& page, float x, float y) {
  return IdOf(page.Page.Document.RootItem->ElementAtPoint(x, y, x, y, nullptr));
}

constexpr std::string_view kFont = "html { font: 10px KorvaneBox; line-height: 10px } body { margin: 0 } ";

// --- Positioned boxes -------------------------------------------------------------------------------

TEST(PositionedBoxes, PlacedAgainstTheirContainingBlocks) {
  struct Case {
    const char* name;
    const char* css;       // for #cb (position relative, 300 x 200 content) and #a inside it
    const char* expected;  // #a's border box
  };
  const Case cases[] = {
      {"offsets from the padding edge, width shrunk to the content",
       "#cb { padding: 5px } #a { left: 10px; top: 20px }", "10 20 30 10"},
      {"left and right stretch an auto width", "#a { left: 10px; right: 10px }", "10 10 280 10"},
      {"auto margins centre a sized box", "#a { left: 0; right: 0; width: 100px; margin: 0 auto }", "100 10 100 10"},
      {"a sized box too wide keeps its left edge",
       "#cb { width: 50px } #a { left: 0; right: 0; width: 100px; margin: 0 auto }", "0 10 100 10"},
      {"vertical auto margins share a negative free space",
       "#cb { height: 20px } #a { top: 0; bottom: 0; height: 40px; margin: auto 0 }", "0 -10 30 40"},
      {"all offsets auto: the static position", "#cb { padding: 5px } #a { }", "5 15 30 10"},
      {"right and bottom", "#a { right: 0; bottom: 0; width: 20px; height: 10px }", "280 190 20 10"},
      {"percentages of the padding box", "#cb { padding: 10px } #a { left: 10%; top: 50%; width: 50% }",
       "32 110 160 10"},
      {"a percentage max-width with left and right", "#a { left: 0; right: 0; max-width: 10% }", "0 10 30 10"},
      {"a border-box width counts paddings and borders",
       "#a { left: 0; width: 50px; padding: 5px; border: 2px solid; box-sizing: border-box }", "0 10 50 24"},
      {"percentages of margins count from the containing block",
       "#cb { padding: 50px } #a { left: 0; top: 0; margin-left: 10% }", "40 0 30 10"},
      {"min-height wins over max-height", "#a { top: 0; height: 50px; max-height: 10px; min-height: 30px }",
       "0 0 30 30"},
      {"a min-width wins over the room between left and right", "#a { left: 200px; right: 0; min-width: 150px }",
       "200 10 150 10"},
      {"percentage paddings of a box that shrinks to fit count from the containing block",
       "#a { left: 50%; top: 0; padding: 0 5% }", "150 0 60 10"},
      {"a min-height wins over the room between top and bottom", "#a { top: 10px; bottom: 150px; min-height: 60px }",
       "0 10 30 60"},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=cb><div id=s>xx</div><div id=a>abc</div></div>"),
                         std::string(kFont) +
                             "#cb { position: relative; width: 300px; height: 200px } "
                             "#a { position: absolute } " +
                             c.css);
    page.Layout();
    // The static position lies below the first child; the page's origin is the containing block's
    // content box, so the boxes read relative to its padding box.
    const TOrvelPoint origin = page.Item("cb").PageContentOrigin(false);
    const TOrvelRenderItem& cb = page.Item("cb");
    const std::string box = page.Box("a");
    float x = 0, y = 0, w = 0, h = 0;
    std::sscanf(box.c_str(), "%g %g %g %g", &x, &y, &w, &h);
    char relative[96];
    std::snprintf(relative, sizeof relative, "%g %g %g %g", static_cast<double>(x - origin.X + cb.Paddings.Left),
                  static_cast<double>(y - origin.Y + cb.Paddings.Top), static_cast<double>(w), static_cast<double>(h));
    EXPECT_EQ(std::string(relative), c.expected) << c.name << "\n  css: " << c.css;
  }
}

TEST(PositionedBoxes, ContainingBlockIsTheNearestPositionedAncestor) {
  TLayoutTestPage page(LayoutTestHtml("<div id=g><div id=p><div id=a></div></div></div>"),
                       std::string(kFont) +
                           "#g { position: relative; margin: 7px; padding: 3px; width: 200px } "
                           "#p { margin: 20px; padding: 10px; height: 50px } "
                           "#a { position: absolute; left: 1px; top: 2px; width: 10px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "8 9 10 10");
  // Without a positioned ancestor the viewport is the containing block.
  TLayoutTestPage root(LayoutTestHtml("<div id=p><div id=a></div></div>"),
                       std::string(kFont) +
                           "#p { margin: 20px; height: 50px } "
                           "#a { position: absolute; right: 0; bottom: 0; width: 10px; height: 10px }");
  root.Host.SetViewport(400, 300);
  root.Layout(400);
  EXPECT_EQ(root.Box("a"), "390 290 10 10");
}

// The percentage limits of a height from the content are shares of the containing block's height,
// also where that height comes from the containing block's own content: it is known once the flow
// is laid out.
TEST(PositionedBoxes, PercentageLimitsOfAnAutoHeightCountFromTheContainingBlock) {
  struct Case {
    const char* css;       // of #a, at the top left of #cb (an auto height of 40 px, padding 5px)
    const char* expected;  // its height
  };
  const Case cases[] = {
      {"min-height: 100%", "50"},
      {"min-height: 50%; padding: 5px", "35"},
      {"min-height: 80%; padding: 5px; box-sizing: border-box", "40"},
      {"max-height: 10%", "5"},
      {"min-height: 10%", "20"},  // its two lines hold more
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml("<div id=cb><div id=s></div><div id=a><p>a</p><p>b</p></div></div>"),
                         std::string(kFont) +
                             "#cb { position: relative; width: 300px; padding: 5px } #s { height: 40px } "
                             "#a { position: absolute; left: 0; top: 0; width: 50px; " +
                             c.css + " }");
    page.Layout();
    const std::string box = page.Box("a");
    EXPECT_EQ(box.substr(box.rfind(' ') + 1), c.expected) << c.css << ": " << box;
  }
}

// A relatively positioned inline box makes the containing block of the absolute boxes inside it from
// its line fragments: from the top left of its padding box on its first line to the bottom right on
// its last, no wider than nothing where that lies further left.
TEST(PositionedBoxes, InlineBoxesMakeContainingBlocksOfTheirFragments) {
  struct Case {
    const char* text;      // "[" and "]" for the span's start and end, the absolute box at its end
    const char* css;       // of the absolute box #a
    const char* expected;  // its border box
  };
  const Case cases[] = {
      // The span's padding box: 5 px of padding beside "bbbb" after "aaaa ", 2 px above and below.
      {"aaaa [bbbb] cc", "left: 0; top: 0", "50 -2 10 10"},
      {"aaaa [bbbb] cc", "right: 0; bottom: 0", "90 2 10 10"},
      {"aaaa [bbbb] cc", "left: 0; right: 0; top: 50%; width: auto; height: 1px", "50 5 50 1"},
      // Over two lines: from "dddd" at the end of the first to "ee" starting the second.
      {"aaaa bbbb cc [dddd eeee]", "left: 0; top: 0", "130 -2 10 10"},
      {"aaaa bbbb cc [dddd eeee]", "left: 0; right: 0; bottom: 0; width: auto; height: 1px", "130 21 0 1"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    text.replace(text.find('['), 1, "<span id=s>");
    text.replace(text.find(']'), 1, "<span id=a></span></span>");
    TDocumentPage page("<div style='width: 200px'>" + text + "</div>",
                       std::string(kFont) +
                           "#s { position: relative; padding: 2px 5px } #a { position: absolute; width: 10px; "
                           "height: 10px; " +
                           c.css + " }");
    const std::optional<TOrvelPosition> box = ElementPageBox(*page.Get("a"));
    ASSERT_TRUE(box.has_value()) << c.text;
    char text2[96];
    std::snprintf(text2, sizeof text2, "%g %g %g %g", static_cast<double>(box->X), static_cast<double>(box->Y),
                  static_cast<double>(box->Width), static_cast<double>(box->Height));
    EXPECT_EQ(std::string(text2), c.expected) << c.text << " / " << c.css;
  }
}

TEST(PositionedBoxes, AnAutoHeightFollowsTheContentAtTheNewWidth) {
  // Stretched narrower than its static width, its floats stack: three rows, not the one of the
  // static layout.
  TLayoutTestPage page(LayoutTestHtml("<div id=cb><div id=a><div></div><div></div><div></div></div></div>"),
                       std::string(kFont) +
                           "#cb { position: relative; width: 300px; height: 100px } "
                           "#a { position: absolute; left: 0; right: 250px; top: 0 } "
                           "#a div { float: left; width: 40px; height: 10px }");
  page.Layout();
  EXPECT_EQ(page.Box("a"), "0 0 50 30");
}

TEST(PositionedBoxes, AnAutoWidthTakesItsContentsWidthsNotTheRoom) {
  // Content whose widths follow the room it is laid out in (fr and percentage tracks, flex items
  // that start from nothing, percentage columns) must not make the box fill the room.
  struct Case {
    const char* name;
    const char* style;  // on #a, absolutely positioned in a 400 px wide containing block
    const char* html;   // inside #a
    float width;        // #a's border box width
  };
  const Case cases[] = {
      {"fr columns", "",
       "<div style='display: grid; grid-template-columns: 1fr 1fr'><div>aaaa</div><div>bb</div></div>", 80},
      {"percentage columns", "",
       "<div style='display: grid; grid-template-columns: 30% 70%'><div>aaaa</div><div>bb</div></div>", 60},
      {"flex items of no base size", "",
       "<div style='display: flex'><div style='flex: 1 1 0'>aaaa</div><div style='flex: 1 1 0'>bbbbbb</div></div>",
       100},
      {"a table of percentage columns", "",
       "<table style='border-spacing: 0'><tr><td style='width: 25%; padding: 0'>aa</td>"
       "<td style='width: 75%; padding: 0'>bbbb</td></tr></table>",
       80},
      {"a minimum width wins", "right: 50px; min-width: 120px",
       "<div style='display: grid; grid-template-columns: 1fr 1fr'><div>aaaa</div><div>bb</div></div>", 120},
      {"a maximum width bounds", "left: 10px; max-width: 60px",
       "<div style='display: flex'><div style='flex: 1 1 0'>aaaa</div><div style='flex: 1 1 0'>bbbbbb</div></div>", 60},
      {"percentage paddings count from the containing block", "left: 10%; padding: 0 5%",
       "<div style='display: grid; grid-template-columns: 30% 70%'><div>aaaa</div><div>bbbbbbbb</div></div>", 160},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(
        LayoutTestHtml(std::string("<div id=cb><div id=a style='") + c.style + "'>" + c.html + "</div></div>"),
        std::string(kFont) +
            "#cb { position: relative; width: 400px; height: 100px } "
            "#a { position: absolute; top: 0 }");
    page.Layout();
    const std::optional<TOrvelPosition> box = ElementPageBox(*page.Element("a"));
    ASSERT_TRUE(box.has_value()) << c.name;
    EXPECT_FLOAT_EQ(box->Width, c.width) << c.name;
  }
}

// An automatic width between offsets that are not both set is the width the box's static layout
// gave it: shrunk to fit the content box it stands in, in that box's final layout. Where its content
// can wrap it reaches no further than its containing block from its offset, and a box anchored to
// the right holds its narrowest content (growing to the left, up to the containing block's start)
// rather than let it overflow past its right edge. Every page has a 210 px wide positioned #cb
// (padding 5px) at the page's origin.
TEST(PositionedBoxes, AnAutoWidthIsTheOneOfItsStaticLayout) {
  struct Case {
    const char* name;
    const char* html;      // inside #cb
    const char* css;       // more rules
    const char* expected;  // #a's border box
  };
  const Case cases[] = {
      {"in a narrower block: its width, five lines (the browser: the room between the offsets)",
       "<div style='width: 40px'><div id=a style='left: 10px; top: 20px'>aaaa bbbb cccc dddd eeee</div></div>", "",
       "10 20 40 50"},
      {"no offset set: the static position and width",
       "<div style='width: 40px; margin-left: 30px'><div id=a>aaaa bbbb</div></div>", "", "35 5 40 20"},
      {"in a float, at the width the float took after measuring its content",
       "<div style='float: left'>xxxxxx<div id=a style='left: 0; top: 0'>aaaa bbbb cccc</div></div>", "", "0 0 60 30"},
      {"in a flex item, at the item's final width",
       "<div style='display: flex; width: 100px'><div style='flex: 1'><div id=a style='left: 0; top: 0'>aaaa bbbb "
       "cccc</div>x</div><div style='flex: 1'>y</div></div>",
       "", "0 0 50 30"},
      {"a child of a flex container, shrunk in its content box",
       "<div style='display: flex; width: 100px'><div id=a style='left: 0; top: 0'>aaaa bbbb</div></div>", "",
       "0 0 90 10"},
      {"inside an inline box: the room of the block holding the lines",
       "<div style='width: 60px'>aa <span><span id=a style='left: 0; top: 0'>aaaa bbbb cccc</span></span></div>", "",
       "0 0 60 30"},
      {"in a box the positioned pass widened after the flow laid it out narrower",
       "<div style='width: 20px'><div id=o style='left: 0; right: 0; top: 0'>xx<div id=a style='left: 0'>aaaa "
       "bbbb cccc</div></div></div>",
       "", "0 10 140 10"},
      {"no further than the containing block from its offset, where its content wraps",
       "<div id=a style='left: 150px; top: 0'>aaaa bbbb cccc</div>", "", "150 0 60 30"},
      {"anchored to the right: no further left than the containing block, where its content wraps",
       "<div id=a style='right: 150px; top: 0'>aaaa bbbb cccc</div>", "", "0 0 60 30"},
      {"anchored to the right: its narrowest content, growing to the left",
       "<div style='width: 30px'><div id=a style='right: 100px; top: 0; padding: 0 3px'>aaaaaa</div></div>", "",
       "44 0 66 10"},
      {"... no further than the containing block's start: past that its content overflows it to the right",
       "<div style='width: 30px'><div id=a style='right: 200px; top: 0; padding: 0 3px'>aaaaaa</div></div>", "",
       "0 0 10 10"},
      {"anchored to the left: its narrowest overflows it to the right",
       "<div style='width: 30px'><div id=a style='left: 0; top: 0; padding: 0 3px'>aaaaaa</div></div>", "",
       "0 0 30 10"},
      {"a maximum width bounds the narrowest content of a box anchored to the right",
       "<div style='width: 30px'><div id=a style='right: 0; top: 0; max-width: 40px'>aaaaaa</div></div>", "",
       "170 0 40 10"},
  };
  for (const Case& c : cases) {
    const TDocumentPage page(
        std::string("<div id=cb>") + c.html + "</div>",
        std::string(kFont) + "#cb { position: relative; width: 200px; padding: 5px } #a, #o { position: absolute } " +
            c.css);
    EXPECT_EQ(PageBoxText(*page.Get("a")), c.expected) << c.name << "\n  html: " << c.html;
  }
}

// A box out of flow inside an inline box, which no line holds, is laid out at every layout where its
// line starts: the first layout gives a picture its size, and a fixed box, kept in viewport
// coordinates by the positioned pass, takes its static position anew instead of adding the offset
// again. Each page laid out three times, at 800 px and at 200 px in between.
TEST(PositionedBoxes, BoxesOutOfFlowInsideInlineBoxesTakeTheirStaticPositionsAtEveryLayout) {
  struct Case {
    const char* name;
    const char* html;
    const char* expected;  // #a's border box after each layout
  };
  const Case cases[] = {
      {"a fixed box", "<span><div id=a style='position: fixed'>fixed</div></span>", "0 0 50 10"},
      {"a fixed box on the second line, in a relatively positioned inline box",
       "<div style='margin: 7px; width: 30px'>aa bb <b style='position: relative; left: 4px'><i><div id=a "
       "style='position: fixed'>x</div></i></b></div>",
       "11 17 10 10"},
      {"an absolute picture anchored to the right",
       "<span><img id=a src=wide.png style='position: absolute; right: 0'></span>", "700 0 100 8"},
      {"a fixed picture anchored to the bottom right",
       "<p>aa <span>bb <img id=a src=wide.png style='position: fixed; right: 0; bottom: 0'></span></p>",
       "700 592 100 8"},
      {"an absolute box of automatic width anchored to the right",
       "<span><div id=a style='position: absolute; right: 0'>aa bb</div></span>", "750 0 50 10"},
  };
  for (const Case& c : cases) {
    auto host = std::make_unique<TOrvelTestContainer>();
    host->AddImage("wide.png", TOrvelTestImage::Solid(100, 8, TOrvelWebColor::Create(255, 0, 0, 255)));
    host->SetViewport(800, 600);
    TDocumentPage page(c.html, kFont, TDocumentPage::TLayout::No, std::move(host));
    for (int layout = 0; layout < 3; ++layout) {
      if (layout == 1) page.Document->Layout(200);
      page.Document->Layout(800);
      EXPECT_EQ(PageBoxText(*page.Get("a")), c.expected) << c.name << ", layout " << layout + 1;
    }
  }
}

TEST(PositionedBoxes, FixedBoxesCountFromTheViewportAndReportTheirArea) {
  TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=f><div id=c></div></div></div>"),
                       std::string(kFont) +
                           "#p { position: relative; margin: 50px; height: 2000px } "
                           "#f { position: fixed; left: 10px; bottom: 0; width: 100px; height: 20px } "
                           "#c { margin-left: -5px; width: 200px; height: 40px }");
  page.Host.SetViewport(800, 600);
  page.Layout();
  EXPECT_EQ(page.Box("f"), "10 580 100 20");
  EXPECT_EQ(page.Box("c"), "5 580 200 40");
  ASSERT_EQ(page.Page.Document.FixedBoxes.size(), 1U);
  const TOrvelPosition& area = page.Page.Document.FixedBoxes[0];
  EXPECT_EQ(area.X, 5);
  EXPECT_EQ(area.Y, 580);
  EXPECT_EQ(area.Width, 200);
  EXPECT_EQ(area.Height, 40);
}

TEST(PositionedBoxes, RegisteredInZIndexOrderWithDocumentOrderAmongEquals) {
  TLayoutTestPage page(LayoutTestHtml("<div id=cb><div id=a></div><div id=b></div><div id=c></div><div id=d></div>"
                                      "<div id=r></div></div>"),
                       "#cb { position: relative } #a, #b, #c, #d { position: absolute } "
                       "#a { z-index: 2 } #b { z-index: 1 } #c { z-index: -3 } #d { z-index: 1 } "
                       "#r { position: relative; top: 5px; height: 10px }");
  page.Layout();
  std::string order;
  for (const TOrvelRenderItem* item : page.Item("cb").PositionedItems()) order += IdOf(item->Element) + " ";
  EXPECT_EQ(order, "c r b d a ");
  // The relative box keeps the shift of the normal flow.
  EXPECT_EQ(page.Item("r").Pos.Y, 5);
}

// --- Boxes that shrink to fit around content that cannot wrap ---------------------------------------

// A box that shrinks to fit keeps to its room where even its narrowest content is wider, and the
// content overflows it on the side away from where it stands, where nothing lands on it. An atomic
// inline holds that content instead, or the next item on its line would be drawn over it; so does
// a box positioned against the right, or its content would run out past that edge: it grows to the
// left, but never past its containing block's start (past the page's left edge the view could not
// scroll to it). A right float's room is its containing block: it keeps to it.
TEST(ShrinkToFit, ContentThatCannotWrapStaysClearOfTheNextItemAndOfTheEdgeItStandsAgainst) {
  struct Case {
    const char* name;
    const char* body;
    const char* css;
    std::vector<std::pair<const char*, const char*>> boxes;  // id, border box
    float hitX, hitY;                                        // a point on the content
    const char* hit;                                         // the element there
  };
  const Case cases[] = {
      {"an inline-block on an unwrapped line holds its word; the next item follows it",
       "<div id=w style='width: 100px; white-space: nowrap'><span id=ib style='display: inline-block'><span "
       "id=in>aaaaaaaaaaaaaaa</span></span><span id=t>bb</span></div>",
       "",
       {{"ib", "0 0 150 10"}, {"in", "0 0 150 10"}, {"t", "150 0 20 10"}},
       105,
       5,
       "in"},
      {"an inline flex container likewise",
       "<div id=w style='width: 100px; white-space: nowrap'><span id=ib style='display: inline-flex'><span "
       "id=in>aaaaaaaaaaaaaaa</span></span><span id=t>bb</span></div>",
       "",
       {{"ib", "0 0 150 10"}, {"t", "150 0 20 10"}},
       105,
       5,
       "in"},
      {"an inline-block whose content wraps keeps to the room",
       "<div id=w style='width: 100px'><span id=ib style='display: inline-block'>aaaa bbbb cccc</span> <span "
       "id=t>bb</span></div>",
       "",
       {{"ib", "0 0 100 20"}, {"t", "0 20 20 10"}},
       5,
       15,
       "ib"},
      {"a left float keeps to the room: its word overflows to the right",
       "<div id=c style='margin-left: 480px; width: 300px'><div id=f style='float: left'><span "
       "id=wd>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</span></div></div>",
       "",
       {{"f", "480 0 300 10"}, {"wd", "480 0 360 10"}},
       790,
       5,
       "wd"},
      {"a right float keeps to its containing block, from its start: its word overflows it to the right",
       "<div id=c style='margin-left: 480px; width: 300px'><div id=f style='float: right'><span "
       "id=wd>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</span></div></div>",
       "",
       {{"f", "480 0 300 10"}, {"wd", "480 0 360 10"}},
       790,
       5,
       "wd"},
      {"a right float whose content wraps keeps to the room",
       "<div id=c style='margin-left: 480px; width: 300px'><div id=f style='float: right'>aaaaaaaaaaaaaaaaaaaa "
       "bbbbbbbbbbbbbbbbbbbb</div></div>",
       "",
       {{"f", "480 0 300 20"}},
       490,
       15,
       "f"},
      {"a heading's mark anchored to the right of a box of no width, its containing block, holds its text, "
       "growing to the left past that box's start",
       "<h2 id=h style='position: relative'>Title<span id=s style='position: absolute; display: block; top: 0; "
       "right: 0'><a id=a style='position: absolute; top: 0; right: 0; padding: 0 3px'>#</a></span></h2>",
       "body { margin: 8px } h2 { font-size: 32px; line-height: 40px; margin: 0 }",
       {{"s", "792 8 0 0"}, {"a", "754 8 38 40"}},
       770,
       20,
       "a"},
      {"a box anchored to the right holds its word wider than the box it stands in, growing to the left within "
       "its containing block",
       "<div style='position: relative; margin-left: 400px; width: 300px; height: 10px'><div style='width: 30px'>"
       "<div id=a style='position: absolute; top: 0; right: 100px'><span id=wd>aaaaaaaaaa</span></div></div></div>",
       "",
       {{"a", "500 0 100 10"}, {"wd", "500 0 100 10"}},
       510,
       5,
       "wd"},
  };
  for (const Case& c : cases) {
    const TDocumentPage page(c.body, std::string(kFont) + c.css);
    for (const auto& [id, box] : c.boxes) EXPECT_EQ(PageBoxText(*page.Get(id)), box) << c.name << ": #" << id;
    EXPECT_EQ(page.HitAt(c.hitX, c.hitY), c.hit) << c.name << " at " << c.hitX << ", " << c.hitY;
  }
}

// --- Paint order ------------------------------------------------------------------------------------

TEST(PaintOrder, LayersOfAStackingContext) {
  TLayoutTestPage page(LayoutTestHtml("<div id=neg>N</div><div id=blk>B<div id=flt>F</div></div><div id=auto>A</div>"
                                      "<div id=two>Z</div><div id=one1>P</div><div id=one2>Q</div>"),
                       std::string(kFont) +
                           "#neg { position: absolute; z-index: -1; background: red } #blk { background: green } "
                           "#flt { float: left; background: blue } #auto { position: relative; background: yellow } "
                           "#two { position: absolute; z-index: 2; background: aqua } "
                           "#one1 { position: absolute; z-index: 1; background: fuchsia } "
                           "#one2 { position: absolute; z-index: 1; background: gray }");
  page.Layout();
  EXPECT_EQ(PaintTrace(page),
            "red, \"N\", green, blue, \"F\", \"B\", yellow, \"A\", fuchsia, \"P\", gray, \"Q\", aqua, \"Z\"");
}

TEST(PaintOrder, AnInlineBlockIsPaintedWholeInTheInlineLayer) {
  TLayoutTestPage page(LayoutTestHtml("<div id=p>a<span id=ib><div id=in>I</div></span><div id=f>F</div></div>"),
                       std::string(kFont) +
                           "#ib { display: inline-block; background: red } "
                           "#in { background: green } #f { float: right; background: blue }");
  page.Layout();
  EXPECT_EQ(PaintTrace(page), "blue, \"F\", \"a\", red, green, \"I\"");
}

TEST(PaintOrder, OverflowClipsToTheContentBoxWithShrunkRadii) {
  TLayoutTestPage page(LayoutTestHtml("<div id=c><div id=in>x</div></div>"),
                       std::string(kFont) +
                           "#c { overflow: hidden; border: 2px solid; padding: 3px; "
                           "border-radius: 10px; width: 100px; height: 50px } "
                           "#in { background: red }");
  page.Layout();
  // Once per layer, pushed and popped in pairs.
  EXPECT_EQ(PaintTrace(page),
            "clip 5 5 100 50 radii 5 5 5 5 5 5 5 5, red, /clip, clip 5 5 100 50 radii 5 5 5 5 5 5 5 5, /clip, "
            "clip 5 5 100 50 radii 5 5 5 5 5 5 5 5, \"x\", /clip");
}

TEST(PaintOrder, AnOpacityGroupHoldsTheBoxsTextAndFloats) {
  TLayoutTestPage page(LayoutTestHtml("<div id=t>W<div id=f>F</div></div><div id=after>X</div>"),
                       std::string(kFont) +
                           "#t { opacity: 0.5; background: red } "
                           "#f { float: left; background: blue } #after { background: green }");
  page.Layout();
  EXPECT_EQ(PaintTrace(page), "opacity 0.5, red, blue, \"F\", \"W\", /opacity, green, \"X\"");
  // Hit testing takes the box whole in the block layer as well.
  EXPECT_EQ(HitAt(page, 1, 1), "f");
}

TEST(PaintOrder, FixedBoxesArePaintedFromTheViewportOrigin) {
  TLayoutTestPage page(LayoutTestHtml("<div id=p><div id=f>F</div></div>"),
                       std::string(kFont) +
                           "#p { position: relative; margin: 30px } "
                           "#f { position: fixed; left: 5px; top: 6px; background: red }");
  page.Layout();
  page.Host.Canvas().ClearLog();
  page.Page.Document.Draw(0, 0, -100, nullptr);  // scrolled down by 100
  std::string fills;
  for (const std::string& line : page.Host.Canvas().TakeLog()) {
    if (line.starts_with("FillRoundRect")) fills += line;
  }
  EXPECT_EQ(fills, "FillRoundRect 5 6 10 10 radii 0 #FF0000FF");
}

// Cells and captions are painted as block children of the table: each one's element in the block
// layer, what lies inside it in the layer it belongs to.
TEST(PaintOrder, TheContentOfTableCellsInEveryLayer) {
  struct Case {
    const char* name;
    const char* table;  // the table's content
    const char* expected;
  };
  const Case cases[] = {
      {"a relative box in a cell comes after the cells", "<tr><td class=g><div id=r>R</div></td><td class=b>B</td>",
       "gray, blue, \"B\", red, \"R\""},
      {"an absolute box with a negative z-index comes first",
       "<tr><td class=g>G<div id=a></div></td><td class=b>B</td>", "red, gray, blue, \"G\", \"B\""},
      {"overflowing text lies over the next cell's background",
       "<tr><td class=g id=narrow>overflowing</td><td class=b>B</td>", "gray, blue, \"overflowing\", \"B\""},
      {"a positioned cell is painted whole with what is positioned inside it",
       "<tr><td class=g id=pc>G<div id=in>I</div></td><td class=b>B</td>", "blue, \"B\", gray, \"G\", red, \"I\""},
      {"a caption like a cell", "<caption class=g>C<div id=r>R</div></caption><tr><td class=b>B</td>",
       "gray, blue, \"C\", \"B\", red, \"R\""},
      {"a translucent cell is painted whole in one opacity group",
       "<tr><td class=g style='opacity: 0.5'>G</td><td class=b>B</td>",
       "opacity 0.5, gray, \"G\", /opacity, blue, \"B\""},
      {"what is positioned in a positioned row is painted with the row",
       "<tr style='position: relative'><td class=g id=pc>G<div id=in>I</div></td><td class=b>B<div id=r>R</div></td>",
       "blue, \"B\", gray, \"G\", red, \"I\", red, \"R\""},
  };
  for (const Case& c : cases) {
    TLayoutTestPage page(LayoutTestHtml(std::string("<table>") + c.table + "</table>"),
                         std::string(kFont) +
                             "table { border-spacing: 0; table-layout: fixed; width: 100px } td { padding: 0 } "
                             ".g { background: gray } .b { background: blue } #narrow { white-space: nowrap } "
                             "#r { position: relative; background: red } #pc { position: relative } "
                             "#a { position: absolute; z-index: -1; width: 5px; height: 5px; background: red } "
                             "#in { position: absolute; left: 40px; background: red }");
    page.Layout();
    EXPECT_EQ(PaintTrace(page), c.expected) << c.name;
  }
}

// --- Hit testing ------------------------------------------------------------------------------------

TEST(HitTesting, TheReverseOfPaintOrder) {
  TLayoutTestPage page(
      LayoutTestHtml("<div id=p><div id=neg></div><div id=blk><span id=s>abcdefg</span></div><div id=auto></div>"
                     "<div id=two></div></div><div id=edge></div><div id=clip><div id=inner></div></div>"),
      std::string(kFont) +
          "#p { position: relative; height: 50px } "
          "#neg, #auto, #two { position: absolute; left: 0; top: 0; width: 40px; height: 40px } "
          "#neg { z-index: -1; width: 200px } #two { z-index: 2; width: 20px } #blk { height: 30px } "
          "#edge { width: 50px; height: 10px } "
          "#clip { overflow: hidden; width: 50px; height: 10px } #inner { margin-left: 60px; width: 50px; height: 10px "
          "}");
  page.Layout();
  struct Case {
    float x, y;
    const char* expected;
  };
  const Case cases[] = {
      {5, 5, "two"},                       // z-index 2 over z-index auto over the in-flow block over z-index -1
      {30, 5, "auto"},                     // z-index auto over the inline content and the block
      {45, 5, "s"},                        // the inline box's fragment, over its block
      {45, 15, "blk"},                     // below the text: the block
      {150, 35, "neg"},                    // below the block: the negative box over its stacking context's own box
      {150, 45, "p"},   {49, 55, "edge"},  // the last pixel column inside
      {50, 55, "body"},                    // the right edge is outside
      {65, 62, "body"},                    // the clipped child reaches here, but not the clipping box's content box
  };
  for (const Case& c : cases) EXPECT_EQ(HitAt(page, c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
}

TEST(HitTesting, BoxesInsideTableCells) {
  TLayoutTestPage page(LayoutTestHtml("<table><tr><td id=c1><div id=r>R</div><div id=a></div></td>"
                                      "<td id=c2><div id=in></div></td></tr></table>"),
                       std::string(kFont) +
                           "table { border-spacing: 0 } td { padding: 0; width: 50px } "
                           "#r { position: relative; width: 20px } #c2 { position: relative } "
                           "#a, #in { position: absolute; left: 200px; top: 0; width: 10px; height: 10px }");
  page.Layout();
  struct Case {
    float x, y;
    const char* expected;
  };
  const Case cases[] = {
      {5, 5, "r"},      // a relative box inside a cell
      {45, 5, "c1"},    // the cell beside it
      {60, 5, "c2"},    // a positioned cell
      {205, 5, "a"},    // an absolute box of a cell, placed outside the table
      {255, 5, "in"},   // one whose containing block is a positioned cell
      {300, 5, "body"}  // nothing of the table
  };
  for (const Case& c : cases) EXPECT_EQ(HitAt(page, c.x, c.y), c.expected) << c.x << " " << c.y;
}

// What is positioned inside a positioned row or row group is registered with it: the table reaches
// it through the row.
TEST(HitTesting, BoxesInsidePositionedRows) {
  TLayoutTestPage page(LayoutTestHtml("<table><tbody style='position: relative'><tr style='position: relative'>"
                                      "<td id=c1><div id=r>R</div></td><td id=c2><div id=in></div></td></tr>"
                                      "</tbody></table>"),
                       std::string(kFont) +
                           "table { border-spacing: 0 } td { padding: 0; width: 50px } "
                           "#r { position: relative; width: 20px } #c2 { position: relative } "
                           "#in { position: absolute; left: 200px; top: 0; width: 10px; height: 10px }");
  page.Layout();
  EXPECT_EQ(HitAt(page, 5, 5), "r");
  EXPECT_EQ(HitAt(page, 45, 5), "c1");
  EXPECT_EQ(HitAt(page, 60, 5), "c2");
  EXPECT_EQ(HitAt(page, 255, 5), "in");
}

TEST(HitTesting, InlineBoxesAreHitOnlyInTheirFragments) {
  const TDocumentPage page("<div id=p>aaaa <span id=s>bb cc</span></div>", std::string(kFont) + "#p { width: 70px }");
  // Line 1: "aaaa bb" (s from 50 to 70); line 2: "cc" (s from 0 to 20).
  EXPECT_EQ(page.HitAt(55, 5), "s");
  EXPECT_EQ(page.HitAt(5, 15), "s");
  EXPECT_EQ(page.HitAt(30, 15), "p");  // inside the fragments' bounding box, outside both
}

TEST(HitTesting, FixedBoxesAreHitByTheirClientPoint) {
  TLayoutTestPage page(LayoutTestHtml("<div id=tall></div><div id=f></div>"),
                       std::string(kFont) +
                           "#tall { height: 3000px } "
                           "#f { position: fixed; left: 0; top: 0; width: 50px; height: 50px }");
  page.Layout();
  TOrvelRenderItem& root = *page.Page.Document.RootItem;
  // The page scrolled by 1000: document y 1010 is client y 10.
  EXPECT_EQ(IdOf(root.ElementAtPoint(10, 1010, 10, 10, nullptr)), "f");
  EXPECT_EQ(IdOf(root.ElementAtPoint(10, 10, 10, 1010, nullptr)), "tall");
}

// --- Scroll extent ----------------------------------------------------------------------------------

TEST(ScrollExtent, FixedSubtreesNegativeMarginsAndClippedContent) {
  TLayoutTestPage page(LayoutTestHtml("<div id=a><div id=deep><div id=f><div id=big></div></div></div></div>"
                                      "<div id=neg></div><div id=h><div id=inner></div></div>"),
                       std::string(kFont) +
                           "#a { height: 100px } #f { position: fixed; bottom: 0; width: 10px; height: 10px } "
                           "#big { height: 5000px; width: 5000px } "
                           "#neg { height: 10px; width: 10px; margin-left: -30px } "
                           "#h { overflow: hidden; height: 20px; width: 20px } #inner { height: 900px; width: 900px }");
  page.Layout();
  EXPECT_EQ(page.Page.Document.ContentWidth, 800);
  EXPECT_EQ(page.Page.Document.ContentHeight, 130);
}

}  // namespace
}  // namespace orvel
