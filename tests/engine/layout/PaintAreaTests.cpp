// Painting and hit testing leave out the subtrees whose ink lies outside the area being drawn (the
// point being tested). What is left out must never have drawn anything there: every page here is
// painted area by area, once as it is and once with every box looked at, and the canvas calls must
// be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/testing/doubles/RecordingCanvas.h"
#include "tests/engine/layout/DocumentTestPage.h"

namespace orvel {
namespace {

// Forgets the ink of every box: painting and hit testing then look at every box.
void ForgetInk(TOrvelRenderItem& item) {
  item.InkKnown = false;
  for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) ForgetInk(*child);
}

// The calls that drew something when the page was drawn in the area: clips and opacity groups
// with nothing drawn inside them draw nothing, nor does making a font or a picture (an SVG makes
// the fonts of its text when its reach is measured, in the first frame its box misses).
std::string PaintLog(TDocumentPage& page, const TOrvelPosition& area, float scrollY) {
  page.Host->Canvas().ClearLog();
  page.Document->Draw(0, 0, -scrollY, &area);
  std::vector<std::string> lines = page.Host->Canvas().TakeLog();
  std::erase_if(lines, TOrvelRecordingCanvas::IsResourceLine);
  for (bool removed = true; removed;) {
    removed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      size_t length = 0;
      if (i + 2 < lines.size() && lines[i] == "SaveState" && lines[i + 1].starts_with("ClipRect") &&
          lines[i + 2] == "RestoreState") {
        length = 3;
      } else if (i + 1 < lines.size() && lines[i].starts_with("PushOpacity") && lines[i + 1] == "PopOpacity") {
        length = 2;
      }
      if (length == 0) continue;
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                  lines.begin() + static_cast<std::ptrdiff_t>(i + length));
      removed = true;
      break;
    }
  }
  std::string log;
  for (const std::string& line : lines) log += line + "\n";
  return log;
}

// Pages whose ink reaches past the boxes' own rectangles, or whose boxes lie outside their parents.
struct TInkPage {
  const char* Name;
  const char* Body;
  const char* Css;
};

const TInkPage kInkPages[] = {
    {"an outline wider than the gap to the next box", "<div id=a>A</div><div style='height: 300px'></div>",
     "#a { outline: 40px solid red; margin-top: 60px; height: 20px }"},
    {"bullets and numbers outside their items",
     "<ul><li>one</li><li>two</li></ul><ol start=1000000><li>three</li><li style='height: 0'>four<p "
     "style='margin-top: 80px'>five</p></li></ol>",
     "ul, ol { padding-left: 200px } li { line-height: 40px }"},
    {"a child pulled out of a box of no height",
     "<div style='height: 0'><div style='margin-top: 150px; background: blue'>down</div></div>"
     "<div style='margin-left: -100px; position: relative; top: -40px'>up</div>",
     ""},
    {"positioned boxes far from their parents",
     "<div style='position: relative; height: 10px'><div id=abs>far</div></div><div id=rel>moved</div>",
     "#abs { position: absolute; top: 300px; left: 500px; background: red } "
     "#rel { position: relative; top: 200px; left: 300px; background: green }"},
    {"a fixed box, an inline border over lines and a float",
     "<div id=fix>fixed</div><p style='width: 120px'>a <span id=s>bordered span over several lines</span> b</p>"
     "<div style='float: right; width: 50px; margin-top: 100px'>floated text</div>",
     "#fix { position: fixed; top: 250px; left: 20px; background: red } "
     "#s { border: 3px solid blue; background: yellow }"},
    {"an inline box whose padding reaches past its negative margins",
     "<p style='margin-top: 150px'>a <span id=s>b</span> c</p>",
     "#s { padding: 28px; margin: -15px; background: red }"},
    {"inline svgs drawing past their view boxes, one scaled down, one clipped to it",
     "<div style='height: 100px'></div><svg width='100' height='20' viewBox='0 0 100 20'><rect y='-90' "
     "width='50' height='200' fill='blue'/><circle cx='300' cy='10' r='30' stroke='red' stroke-width='20'/></svg>"
     "<svg width='50.5' height='10.25' viewBox='0 0 100 20'><path d='M0 0L10 500' stroke='green'/></svg>"
     "<svg width='100' height='20' overflow='hidden'><rect y='-90' width='50' height='200'/></svg>"
     "<div style='height: 300px'></div>",
     ""},
    {"an inline svg whose text reaches past its view box",
     "<div style='height: 150px'></div><svg width='100' height='20'><text x='-30' y='-40' font-size='30'>far "
     "up</text></svg><div style='height: 300px'></div>",
     ""},
    {"cells, rows and a scrolling box",
     "<table><tr style='background: gray'><td>a</td><td style='padding: 50px'>b</td></tr>"
     "<tr><td colspan=2>c d e</td></tr></table>"
     "<div style='overflow: auto; height: 60px'><div style='height: 200px; background: blue'>tall</div></div>",
     "td { border: 2px solid black }"},
};

// A box with enough children for the ink index (TOrvelInkIndex::kIndexedChildren): plain
// paragraphs, and among them children whose ink reaches far from where they stand in the list,
// from its start, its middle and its end.
std::string ManyChildren() {
  const std::pair<int, const char*> farReaching[] = {
      {10,
       "<div style='height: 0; padding-top: 1px'><div style='margin-top: 1500px; background: blue'>down</div></div>"},
      {20, "<p style='outline: 300px solid green; height: 5px'></p>"},
      {50, "<div style='position: absolute; top: 5px; left: 300px; background: red'>absolute, far up</div>"},
      {70, "<p style='position: relative; top: -1400px; left: 200px; background: yellow'>moved up</p>"},
      {90, "<div style='float: right; margin-top: -1800px; width: 80px; height: 600px; background: gray'>float</div>"},
      {100,
       "<div style='height: 0; padding-top: 1px'><div style='margin-top: -2000px; background: blue'>up</div></div>"},
      {265,
       "<div style='height: 0; padding-top: 1px'><div style='margin-top: -6000px; background: blue'>up</div></div>"},
  };
  std::string body;
  for (int i = 0; i < 270; ++i) {
    const auto* special = std::find_if(std::begin(farReaching), std::end(farReaching),
                                       [i](const auto& entry) { return entry.first == i; });
    body += special != std::end(farReaching) ? std::string(special->second)
                                             : "<p>paragraph " + std::to_string(i) + " <em>with</em> words</p>";
  }
  return body;
}

// The ink pages, and the box with many children.
std::vector<TInkPage> InkPages() {
  static const std::string many = ManyChildren();
  std::vector<TInkPage> pages(std::begin(kInkPages), std::end(kInkPages));
  pages.push_back({"many children, some reaching far", many.c_str(), "p { margin: 8px 0 }"});
  return pages;
}

// Horizontal bands down the page, a narrow strip and the whole view, at a few scroll offsets.
std::vector<TOrvelPosition> Areas() {
  std::vector<TOrvelPosition> areas;
  for (float y = -20; y < 600; y += 35) areas.push_back(TOrvelPosition::Create(0, y, 800, 30));
  areas.push_back(TOrvelPosition::Create(0, 0, 15, 600));
  areas.push_back(TOrvelPosition::Create(0, 0, 800, 600));
  return areas;
}
constexpr float kScrollOffsets[] = {0, 70, 1400, 2300};

// Paints every area of the page at every scroll offset, once as it is and once with every box
// looked at, and expects the same calls.
void ExpectAreasPaintAsEverywhere(TDocumentPage& page, const std::string& name) {
  std::vector<std::string> culled;
  for (const float scrollY : kScrollOffsets) {
    for (const TOrvelPosition& area : Areas()) culled.push_back(PaintLog(page, area, scrollY));
  }
  ForgetInk(*page.Document->RootItem);
  size_t i = 0;
  for (const float scrollY : kScrollOffsets) {
    for (const TOrvelPosition& area : Areas()) {
      EXPECT_EQ(culled[i++], PaintLog(page, area, scrollY))
          << name << ", area at " << area.X << " " << area.Y << ", scrolled " << scrollY;
    }
  }
}

// Hit-tests points all over the page down to height, dy apart down and dx across, once as it is and
// once with every box looked at.
void ExpectHitsAsEverywhere(TDocumentPage& page, const std::string& name, float height, float dy, float dx) {
  std::vector<std::string> culled;
  for (float y = 0; y < height; y += dy) {
    for (float x = 0; x < 800; x += dx) culled.push_back(page.HitAt(x, y));
  }
  ForgetInk(*page.Document->RootItem);
  size_t i = 0;
  for (float y = 0; y < height; y += dy) {
    for (float x = 0; x < 800; x += dx) EXPECT_EQ(culled[i++], page.HitAt(x, y)) << name << " at " << x << " " << y;
  }
}

TEST(PaintArea, WhatIsLeftOutDrawsNothingInTheArea) {
  for (const TInkPage& ink : InkPages()) {
    TDocumentPage page(ink.Body, ink.Css);
    ASSERT_NE(page.Document->RootItem, nullptr);
    ExpectAreasPaintAsEverywhere(page, ink.Name);
  }
}

TEST(PaintArea, HitTestingFindsWhatItFoundLookingEverywhere) {
  for (const TInkPage& ink : InkPages()) {
    TDocumentPage page(ink.Body, ink.Css);
    // The long page more coarsely.
    const bool many = std::string_view(ink.Name).starts_with("many");
    ExpectHitsAsEverywhere(page, ink.Name, many ? 3000 : 400, many ? 29 : 7, many ? 97 : 37);
  }
}

// A hover restyles without a layout: boxes that then paint elsewhere (moved by a relative offset
// the layout never applied, or with an outline) are painted and hit there, not left out by the ink
// of the last layout.
TEST(PaintArea, ARestyleWithoutLayoutIsPaintedAndHitWhereItNowDraws) {
  const std::string body =
      "<div id=h>hover here</div><div style='height: 1000px'></div><p id=x>moved up</p>"
      "<p id=y style='height: 5px'></p>" +
      ManyChildren();
  const char* const css =
      "#h:hover ~ #x { position: relative; top: -990px; background: red } "
      "#h:hover ~ #y { outline: 1200px solid blue }";
  TDocumentPage page(body, css);
  ASSERT_TRUE(page.Document->OnMouseOver(12, 12, 12, 12)) << "the hover restyles";
  // Where x stands now: its laid-out place moved up by the offset.
  const float xNow = page.Get("x")->GetRenderItems().front()->PageContentOrigin(false).Y - 990 + 2;
  EXPECT_EQ(page.HitAt(12, xNow), "x");
  TDocumentPage fresh(body, css);
  ASSERT_TRUE(fresh.Document->OnMouseOver(12, 12, 12, 12));
  ExpectAreasPaintAsEverywhere(fresh, "after the hover");
  TDocumentPage hit(body, css);
  ASSERT_TRUE(hit.Document->OnMouseOver(12, 12, 12, 12));
  ExpectHitsAsEverywhere(hit, "after the hover", 1200, 29, 97);
}

// Compares the ink that each box of kept answers with against the ink of its twin in fresh, a page
// laid out and restyled with the caches off, where every box keeps the ink it was given; counts in
// sources the boxes of kept by where they read their ink from.
void ExpectSameInk(const TOrvelRenderItem& kept, const TOrvelRenderItem& fresh, const std::string& where,
                   std::array<size_t, 4>& sources) {
  ASSERT_EQ(kept.InkKnown, fresh.InkKnown) << where;
  ASSERT_EQ(kept.Children.size(), fresh.Children.size()) << where;
  EXPECT_TRUE(fresh.InkSource == TOrvelRenderItem::ikKept) << where << ": with the caches off every ink is kept";
  if (kept.InkKnown) {
    ++sources[kept.InkSource];
    const TOrvelPosition a = kept.InkOverflow();
    const TOrvelPosition b = fresh.InkOverflow();
    const auto bits = [](const TOrvelPosition& r) {
      return std::array{std::bit_cast<uint32_t>(r.X), std::bit_cast<uint32_t>(r.Y), std::bit_cast<uint32_t>(r.Width),
                        std::bit_cast<uint32_t>(r.Height)};
    };
    EXPECT_EQ(bits(a), bits(b)) << where << " " << IdOf(kept.Element) << " (source " << kept.InkSource << "): " << a.X
                                << " " << a.Y << " " << a.Width << " " << a.Height << " against " << b.X << " " << b.Y
                                << " " << b.Width << " " << b.Height;
  }
  for (size_t i = 0; i < kept.Children.size(); ++i)
    ExpectSameInk(*kept.Children[i], *fresh.Children[i], where, sources);
}

// Where box stands in its tree: the index among its parent's children of each box from the root's
// child down.
std::vector<size_t> PathOf(const TOrvelRenderItem* box) {
  std::vector<size_t> path;
  for (; box->Parent != nullptr; box = box->Parent) {
    const TOrvelRenderItemList& siblings = box->Parent->Children;
    const auto at = std::find_if(siblings.begin(), siblings.end(), [box](const auto& s) { return s.get() == box; });
    path.push_back(static_cast<size_t>(at - siblings.begin()));
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Compares what the walks after a layout leave in each box of kept (its positioned mark, the
// positioned boxes registered with it, its scroll view) with its twin in fresh.
void ExpectSameWalks(const TOrvelRenderItem& kept, const TOrvelRenderItem& fresh, const std::string& where) {
  ASSERT_EQ(kept.Children.size(), fresh.Children.size()) << where;
  const std::string box = where + " " + IdOf(kept.Element);
  EXPECT_EQ(kept.IsPositioned, fresh.IsPositioned) << box;
  std::vector<std::vector<size_t>> keptItems;
  std::vector<std::vector<size_t>> freshItems;
  for (const TOrvelRenderItem* item : kept.PositionedItems()) keptItems.push_back(PathOf(item));
  for (const TOrvelRenderItem* item : fresh.PositionedItems()) freshItems.push_back(PathOf(item));
  EXPECT_EQ(keptItems, freshItems) << box << ": the positioned boxes registered with it";
  const TOrvelScrollView* a = kept.ScrollView();
  const TOrvelScrollView* b = fresh.ScrollView();
  ASSERT_EQ(a != nullptr, b != nullptr) << box << ": a scroll view";
  if (a != nullptr) {
    const auto fields = [](const TOrvelScrollView& view) {
      return std::array{view.Box.X,        view.Box.Y,         view.Box.Width, view.Box.Height,
                        view.ContentWidth, view.ContentHeight, view.ScrollX(), view.ScrollY()};
    };
    EXPECT_EQ(fields(*a), fields(*b)) << box << ": its scroll view";
  }
  for (size_t i = 0; i < kept.Children.size(); ++i) ExpectSameWalks(*kept.Children[i], *fresh.Children[i], where);
}

// The ink of every box and what the other walks after a layout leave, and the content's extent.
void ExpectSameAfterLayout(const TOrvelDocument& kept, const TOrvelDocument& fresh, const std::string& where,
                           std::array<size_t, 4>& sources) {
  ExpectSameInk(*kept.RootItem, *fresh.RootItem, where, sources);
  ExpectSameWalks(*kept.RootItem, *fresh.RootItem, where);
  EXPECT_EQ(kept.ContentWidth, fresh.ContentWidth) << where;
  EXPECT_EQ(kept.ContentHeight, fresh.ContentHeight) << where;
}

// A box keeps its ink only where it is not its own (a text run's rectangle, a border box, or an
// inline box's border box and its one fragment, each grown by the rounding of text); every other
// box works it out again when painting or hit testing reads it. What is read is what was worked
// out, for every box of pages whose ink reaches past their boxes, after the first layout, a hover
// that restyles without a layout, a layout at another width, one after the pointer left and a
// change of the page; and the pages take every source. The layout collects the positioned boxes,
// measures the extent and works the ink out in shared walks, and with the caches off in a walk
// each: the positioned boxes, their marks, the scroll views and the extents are the same.
TEST(PaintArea, TheInkReadIsTheInkWorkedOut) {
  std::vector<TInkPage> pages = InkPages();
  pages.push_back({"generated content and inline boxes", "<div id=h>hover</div><p>a <b>b <i>c</i></b> d</p><p></p>",
                   "p::before, p::after { content: 'x' } #h:hover ~ p { outline: 30px solid red } "
                   "#h:hover ~ p b { position: relative; top: 40px }"});
  pages.push_back({"inline boxes with paddings, borders and margins on one line",
                   "<div id=h>hover</div><p>a <span id=s>b</span> <em>c <b>d</b></em> e</p>",
                   "#s { padding: 3px; border: 1px solid; margin: 0 4px } em { padding: 0 5px } "
                   "#h:hover ~ p #s { margin: 0 -6px } #h:hover ~ p em { padding: 9px }"});
  pages.push_back(
      {"scrolling boxes in scrolling boxes, positioned boxes inside",
       "<div id=h>hover</div><div id=o style='overflow: scroll; height: 50px; width: 300px'>"
       "<div style='overflow: auto; height: 30px'><p style='width: 900px'>wide</p>"
       "<div style='position: absolute; top: 400px'>far</div></div>"
       "<div style='position: relative; z-index: 2'><b style='position: absolute; left: 700px'>a</b>"
       "<i style='position: fixed; top: 5px'>f</i></div></div>"
       "<div style='overflow: hidden; height: 10px'><div style='overflow: auto; height: 5px'>"
       "<p style='height: 80px'>clipped</p></div></div>"
       "<span style='overflow: auto'>inline <em style='position: relative; z-index: -1'>e</em></span>"
       "<table><tr><td style='overflow: auto; height: 8px'><p style='height: 50px'>cell</p></td></tr></table>"
       "<table><caption><div style='position: absolute; top: 3000px'>below</div></caption><tr><td>c</td></tr></table>"
       "<div style='visibility: hidden; overflow: auto; height: 5px'><p style='height: 50px'>x</p></div>",
       "#h:hover ~ #o { width: 200px }"});
  std::array<size_t, 4> sources{};
  for (const TInkPage& ink : pages) {
    TDocumentPage kept(ink.Body, ink.Css);
    TDocumentPage fresh(ink.Body, ink.Css, TDocumentPage::TLayout::No);
    const auto freshly = [&](const auto& change) {
      const TOrvelCachesOff off;
      change(*fresh.Document);
    };
    const auto both = [&](const auto& change) {
      change(*kept.Document);
      freshly(change);
    };
    freshly([](TOrvelDocument& document) { document.Layout(800); });
    ExpectSameAfterLayout(*kept.Document, *fresh.Document, std::string(ink.Name) + ", laid out", sources);
    both([](TOrvelDocument& document) { document.OnMouseOver(12, 12, 12, 12); });
    ExpectSameAfterLayout(*kept.Document, *fresh.Document, std::string(ink.Name) + ", hovered", sources);
    both([](TOrvelDocument& document) { document.Layout(500); });
    ExpectSameAfterLayout(*kept.Document, *fresh.Document, std::string(ink.Name) + ", at 500 px", sources);
    both([](TOrvelDocument& document) {
      document.OnMouseLeave();
      document.Layout(500);
    });
    ExpectSameAfterLayout(*kept.Document, *fresh.Document, std::string(ink.Name) + ", left", sources);
    // A change of the page in one batch: the first paragraph taken out of the flow, the last one
    // given other words.
    both([](TOrvelDocument& document) {
      const std::vector<TOrvelElement*> paragraphs = document.QuerySelectorAll("p");
      document.BeginUpdate();
      if (!paragraphs.empty()) {
        paragraphs.front()->SetAttribute("style", "position: absolute; left: 30px");
        document.SetElementText(paragraphs.back(), "other words, more of them than before");
      }
      document.Changed();
      document.EndUpdate();
      document.Layout(500);
    });
    ExpectSameAfterLayout(*kept.Document, *fresh.Document, std::string(ink.Name) + ", changed", sources);
  }
  EXPECT_GT(sources[TOrvelRenderItem::ikKept], 0u);
  EXPECT_GT(sources[TOrvelRenderItem::ikTextRun], 0u);
  EXPECT_GT(sources[TOrvelRenderItem::ikBorderBox], 0u);
  EXPECT_GT(sources[TOrvelRenderItem::ikBoxAndFragment], 0u);
}

// A fixed box is painted from the viewport and hit at the client point however far from the frame
// the layout put its parent: the ink of the boxes around it reaches everywhere, not only as far as
// a number the parent's place could move out of the frame.
TEST(PaintArea, AFixedBoxIsPaintedAndHitWhereverItsParentLies) {
  const TOrvelPosition frame = TOrvelPosition::Create(0, 0, 800, 200);
  for (const char* spacer : {"0", "500000000", "1500000000", "1e12", "1e30"}) {
    TDocumentPage page("<div style='height: " + std::string(spacer) +
                           "px'></div><div><div><div id=f style='position: fixed; left: 0; top: 0; width: 100px; "
                           "height: 100px; background: red'></div></div></div>",
                       "body { margin: 0 }");
    const std::string log = PaintLog(page, frame, 0);
    EXPECT_NE(log.find("FillRoundRect 0 0 100 100 radii 0 #FF0000FF"), std::string::npos)
        << "below a spacer of " << spacer << " px:\n"
        << log;
    EXPECT_EQ(page.HitAt(50, 50), "f") << "below a spacer of " << spacer << " px";
  }
}

// What an element draws past its border box counts where the frame is drawn, wherever the box
// itself lies: an outline reaching into the frame from a box above or below it, and an inline SVG
// drawing past its view box. The element is drawn exactly when what it draws meets the frame.
TEST(PaintArea, WhatReachesIntoTheFrameIsDrawnWhereverItsBoxLies) {
  struct TCase {
    const char* What;
    std::string Body;
    std::string_view Drawn;  // the line that draws the part reaching past the box
    float Top;               // what the element draws, from the page's top
    float Bottom;
  };
  const std::string above = "<div style='height: 215px; background: #eee'></div>";
  const TCase cases[] = {
      {"an outline",
       above + "<div style='outline: 40px solid #f00; margin-left: 60px; width: 100px; height: 20px'>"
               "</div><div style='height: 1000px'></div>",
       "DrawBorders 20 ", 175, 275},
      {"an inline svg drawing past its view box",
       above + "<svg width='100' height='20' viewBox='0 0 100 20' style='display: block'><rect y='-60' "
               "width='50' height='140' fill='#00f'/></svg><div style='height: 1000px'></div>",
       "#0000FFFF", 155, 295},
  };
  for (const TCase& c : cases) {
    TDocumentPage page(c.Body, "body { margin: 0 }");
    for (const float scrollY : {0.0f, 150.0f, 170.0f, 240.0f, 280.0f, 290.0f, 300.0f}) {
      const TOrvelPosition frame = TOrvelPosition::Create(0, 0, 800, 200);
      const std::string log = PaintLog(page, frame, scrollY);
      const bool reaches = c.Top < scrollY + 200 && c.Bottom > scrollY;
      EXPECT_EQ(log.find(c.Drawn) != std::string::npos, reaches)
          << c.What << ", scrolled " << scrollY << ": drawn from " << c.Top << " to " << c.Bottom << "\n"
          << log;
    }
  }
}

// An SVG drawing past its view box, its box from 215 to 235 px down the page and its drawing from
// 155 to 295.
const std::string kReachingSvg =
    "<div style='height: 215px'></div><svg width='100' height='20' viewBox='0 0 100 20' style='display: block'>"
    "<rect y='-60' width='50' height='140' fill='#00f'/></svg><div style='height: 1000px'></div>";

// How far an SVG reaches past its box is found by drawing it once more, on a canvas that only
// measures: not in the layout, nor in a frame that its box meets (which draws it anyway), but in the
// first frame that its box misses, once. Each frame is 200 px high, one after the other.
TEST(PaintArea, AnSvgsReachIsMeasuredOnlyInAFrameItsBoxMisses) {
  struct TFrame {
    float ScrollY;
    uint64_t Renders;  // drawings of the SVG document whole, the measuring one included
  };
  const TFrame frames[] = {
      {100, 1},  // the box in the frame: drawn, nothing measured
      {200, 1},  // still in it
      {0, 2},    // the box below the frame, the drawing reaching in: measured, then drawn
      {0, 1},    // measured already
      {400, 0},  // neither in the frame
      {250, 1},  // the box above the frame, the drawing reaching in
  };
  OrvelWork.Reset();
  TDocumentPage page(kReachingSvg, "body { margin: 0 }");
  EXPECT_EQ(OrvelWork.SvgRenders, 0u) << "drawings of the SVG in the layout";
  for (const TFrame& frame : frames) {
    OrvelWork.Reset();
    PaintLog(page, TOrvelPosition::Create(0, 0, 800, 200), frame.ScrollY);
    EXPECT_EQ(OrvelWork.SvgRenders, frame.Renders) << "scrolled " << frame.ScrollY;
  }
}

// Painting and hit testing do not depend on the frames drawn before: an SVG whose reach one of them
// measured is painted and hit as on a fresh page that measured nothing, with the caches on and off.
TEST(PaintArea, AFrameIsTheSameWhateverWasDrawnBefore) {
  std::vector<std::string> pages = {kReachingSvg};
  for (const TInkPage& page : kInkPages) {
    if (std::string_view(page.Name).find("svg") != std::string_view::npos) pages.emplace_back(page.Body);
  }
  ASSERT_EQ(pages.size(), 3u);
  const TOrvelPosition frame = TOrvelPosition::Create(0, 0, 800, 200);
  const auto hits = [](TDocumentPage& page) {
    std::string found;
    for (float y = 0; y < 400; y += 9) found += page.HitAt(40, y) + " ";
    return found;
  };
  for (const std::string& body : pages) {
    TDocumentPage scrolled(body, "body { margin: 0 }");
    for (const float scrollY : {100.0f, 0.0f, 400.0f, 60.0f, 250.0f, 0.0f}) {
      const std::string log = PaintLog(scrolled, frame, scrollY);
      TDocumentPage fresh(body, "body { margin: 0 }");
      EXPECT_EQ(log, PaintLog(fresh, frame, scrollY)) << body << "\nscrolled " << scrollY;
      EXPECT_EQ(hits(scrolled), hits(fresh)) << body << "\nscrolled " << scrollY;
      // Without the caches the fonts are made anew: the same but for their handles.
      const TOrvelCachesOff off;
      TDocumentPage uncached(body, "body { margin: 0 }");
      const std::regex handle("font [0-9]+");
      EXPECT_EQ(std::regex_replace(log, handle, "font"),
                std::regex_replace(PaintLog(uncached, frame, scrollY), handle, "font"))
          << body << "\nscrolled " << scrollY << ", caches off";
      EXPECT_EQ(hits(scrolled), hits(uncached)) << body << "\nscrolled " << scrollY << ", caches off";
    }
  }
}

// Once a frame has measured an SVG's reach, the frames that neither its box nor its drawing meets
// leave it out again, with the boxes around it: they visit as many boxes as they would for an SVG
// that clips to its view box, whose reach is known without drawing it. The SVG stands among enough
// paragraphs for the ink index.
TEST(PaintArea, AMeasuredSvgIsLeftOutOfTheFramesItMisses) {
  std::string paragraphs;
  for (int i = 0; i < 300; ++i) paragraphs += "<p>paragraph " + std::to_string(i) + "</p>";
  const auto stepsFarBelow = [&](const std::string& overflow) {
    TDocumentPage page("<div><svg width='100' height='20' viewBox='0 0 100 20' overflow='" + overflow +
                           "'><rect y='-10' width='50' height='40'/></svg></div>" + paragraphs,
                       "p { margin: 0; height: 20px }");
    const TOrvelPosition frame = TOrvelPosition::Create(0, 0, 800, 200);
    PaintLog(page, frame, 0);     // the box in the frame
    PaintLog(page, frame, 3000);  // out of it: measured
    OrvelWork.Reset();
    PaintLog(page, frame, 3000);
    return OrvelWork.PaintSteps;
  };
  EXPECT_EQ(stepsFarBelow("visible"), stepsFarBelow("hidden"));
}

// The boxes below the view are passed over: a frame of a page twice as long visits the same boxes.
TEST(PaintArea, AFrameCostsWhatItShowsNotThePagesLength) {
  const auto stepsOfFrame = [](int paragraphs) {
    std::string body;
    for (int i = 0; i < paragraphs; ++i) body += "<p>Some <em>words</em> of paragraph " + std::to_string(i) + "</p>";
    TDocumentPage page(body, "");
    const TOrvelPosition view = TOrvelPosition::Create(0, 0, 800, 600);
    OrvelWork.Reset();
    page.Document->Draw(0, 0, 0, &view);
    return OrvelWork.PaintSteps;
  };
  const uint64_t shorter = stepsOfFrame(300);
  EXPECT_GT(shorter, 0u);
  EXPECT_EQ(stepsOfFrame(600), shorter);
}

}  // namespace
}  // namespace orvel
