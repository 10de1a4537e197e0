// The bounds invariant (engine/testing/bounds/LayoutBounds.h): pages whose own lengths carry boxes far out
// stay within the bound those lengths justify, and a box or extent moved into the measuring room
// is found.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/bounds/LayoutBounds.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

struct TPage {
  explicit TPage(const std::string& body) {
    RegisterLayoutClasses();
    Host.SetViewport(800, 600);
    Document = TOrvelDocument::CreateFromHtml("<!DOCTYPE html><body style='margin:0'>" + body, &Host, "", "");
  }
  TOrvelTestContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Each page lays a box out past 100,000 px by what it states, most of them with lengths that each
// stay small; and the ink around a fixed box reaches without end, which is no extent. Along an axis
// where its own lengths reach past the measuring room a page holds the negative control off (and
// only along that axis); along every other one the control finds its box.
TEST(LayoutBounds, PagesCarriedFarByTheirOwnLengthsStayWithinTheirBound) {
  struct TCase {
    const char* Name;
    std::string Body;
    TOrvelBoundsControl Controlled;  // the axes the negative control moves a box along
  };
  constexpr TOrvelBoundsControl kBoth = {true, true};
  constexpr TOrvelBoundsControl kDown = {false, true};
  constexpr TOrvelBoundsControl kAcross = {true, false};
  const TCase cases[] = {
      {"a long page", Repeated("<p>some words on a line that wraps at the narrow width</p>", 3000), kAcross},
      {"a long word", "<p>" + std::string(7000, 'w') + "</p>", kBoth},
      {"words that do not wrap", "<p style='white-space:nowrap'>" + Repeated("word ", 2000) + "</p>", kBoth},
      {"a large width", "<div style='width:150000px;height:5px'></div>", kBoth},
      {"large negative margins", "<div style='margin-left:-120000px;height:5px'></div>", kBoth},
      {"large offsets", "<div style='position:absolute;left:130000px;top:-140000px'>x</div>", kBoth},
      {"negative percentage margins, nested",
       Repeated("<div style='margin:0 -50%'>", 12) + "x" + Repeated("</div>", 12), kDown},
      {"percentage widths above 100, nested", Repeated("<div style='width:300%'>", 8) + "x" + Repeated("</div>", 8),
       kDown},
      {"percentage paddings, nested",
       Repeated("<div style='width:800px;padding-left:100%'>", 150) + "x" + Repeated("</div>", 150), kBoth},
      {"a small aspect ratio", "<div style='width:50%;aspect-ratio:0.002'></div>", kBoth},
      {"grid items on far lines with gaps",
       "<div style='display:grid;column-gap:40px;row-gap:50px'><i style='grid-column:3000;grid-row:2500'>x</i></div>",
       kBoth},
      {"many grid tracks", "<div style='display:grid;grid-template-columns:repeat(9000,20px)'><i>x</i></div>", kBoth},
      {"flex items that do not shrink",
       "<div style='display:flex'>" + Repeated("<i style='flex:none;width:9000px'>x</i>", 20) + "</div>", kBoth},
      {"table cells with wide spacing",
       "<table style='border-spacing:9000px'><tr>" + Repeated("<td>x</td>", 15) + "</tr></table>", kBoth},
      {"tall line heights", Repeated("<p style='line-height:9000px'>x</p>", 15), kBoth},
      {"large fonts", "<p style='font-size:8000px'>xx xx</p>", kBoth},
      {"a fixed box", "<div style='position:relative;height:9px'><p style='position:fixed;top:5px'>x</p></div>", kBoth},
      {"floats in a column", Repeated("<div style='float:left;clear:left;width:10px;height:9000px'></div>", 15), kBoth},
      {"a width past the measuring room", "<div style='text-align:center;width:2e30px'><span>ab</span></div>", kDown},
      {"floats side by side past the measuring room",
       "<div style='width:1300000px'>" + Repeated("<div style='float:left;width:400000px;height:5px'></div>", 3) +
           "</div>",
       kDown},
  };
  for (const TCase& c : cases) {
    TPage page(c.Body);
    for (const float width : {800.0F, 157.0F}) {
      page.Document->Layout(width);
      const TOrvelLayoutBound bound = LayoutBound(*page.Document, width);
      EXPECT_EQ(LayoutBeyondBounds(*page.Document, width), "")
          << c.Name << " at " << width << " px: bound " << bound.Across << " across, " << bound.Down << " down";
      const TOrvelBoundsControl axes = BoundsControlAxes(*page.Document, width);
      EXPECT_EQ(axes.Across, c.Controlled.Across) << c.Name << " at " << width << " px: bound " << bound.Across;
      EXPECT_EQ(axes.Down, c.Controlled.Down) << c.Name << " at " << width << " px: bound " << bound.Down;
      EXPECT_EQ(BoundsControlMissed(*page.Document, width), "") << c.Name << " at " << width << " px";
    }
  }
}

// A page of small lengths is held to 100,000 px; a box of it that kept a position of the measuring
// room, a content size of that room, and an edge that is no number are findings, named by the box.
TEST(LayoutBounds, ABoxOrExtentInTheMeasuringRoomIsAFinding) {
  struct TCase {
    const char* Name;
    void (*Break)(TOrvelDocument& document);
    const char* Found;  // the start of the finding
  };
  const TCase cases[] = {
      {"a box", [](TOrvelDocument& d) { d.GetElementById("b")->GetRenderItem()->Pos.X = 999984; },
       "border box of /html/body/div#a/span#b at 999984 "},
      {"a box far up", [](TOrvelDocument& d) { d.GetElementById("a")->GetRenderItem()->Pos.Y = -250000; },
       "border box of /html/body/div#a at 0 -250000 "},
      {"a box's height", [](TOrvelDocument& d) { d.GetElementById("a")->GetRenderItem()->Pos.Height = 690000; },
       "border box of /html/body/div#a at 0 0 "},
      {"an edge that is no number",
       [](TOrvelDocument& d) {
         d.GetElementById("a")->GetRenderItem()->Pos.Width = std::numeric_limits<float>::quiet_NaN();
       },
       "border box of /html/body/div#a at 0 0 nan "},
      {"the content size", [](TOrvelDocument& d) { d.ContentWidth = 690008; },
       "content size of the page at 0 0 690008 "},
  };
  for (const TCase& c : cases) {
    TPage page("<div id=a style='width:50%'>text <span id=b style='float:right'>x</span></div>");
    page.Document->Layout(800);
    EXPECT_EQ(LayoutBound(*page.Document, 800).Across, 100000);
    EXPECT_EQ(LayoutBound(*page.Document, 800).Down, 100000);
    ASSERT_EQ(LayoutBeyondBounds(*page.Document, 800), "") << c.Name;
    c.Break(*page.Document);
    const std::string found = LayoutBeyondBounds(*page.Document, 800);
    EXPECT_EQ(found.substr(0, std::string(c.Found).size()), c.Found) << c.Name << ": " << found;
  }
}

// A long page's lengths add up past the measuring room, but it is held across to about its widest
// paragraph: a box thrown out across by a fraction of the room shows, and so does one moved into it
// (the negative control). Down, its lines reach as far as they go: a page of one-line paragraphs
// 960,000 px long is sound, and its control moves a box across only.
TEST(LayoutBounds, ALongPageIsHeldAcrossToItsWidestParagraphAndDownToItsLines) {
  struct TCase {
    const char* Name;
    std::string Body;
    float Height;  // of the page's content
  };
  const TCase cases[] = {
      {"paragraphs that wrap", Repeated("<p>some words on a line that wraps at the narrow width</p>", 3000), 0},
      {"one-line paragraphs", "<style>p{margin:0;line-height:160px}</style>" + Repeated("<p>line</p>", 6000), 960000},
  };
  for (const TCase& c : cases) {
    TPage page(c.Body + "<p><span id=b>x</span></p>");
    page.Document->Layout(800);
    if (c.Height > 0) {
      EXPECT_EQ(page.Document->GetContentHeight(), c.Height + 160) << c.Name;
    }
    const TOrvelLayoutBound bound = LayoutBound(*page.Document, 800);
    EXPECT_EQ(bound.Across, 100000) << c.Name;
    EXPECT_GT(bound.Down, TOrvelContainingBlock::kUnboundedRoom) << c.Name;
    ASSERT_EQ(LayoutBeyondBounds(*page.Document, 800), "") << c.Name;
    const TOrvelBoundsControl axes = BoundsControlAxes(*page.Document, 800);
    EXPECT_TRUE(axes.Across && !axes.Down) << c.Name;
    EXPECT_EQ(BoundsControlMissed(*page.Document, 800), "") << c.Name;
    page.Document->GetElementById("b")->GetRenderItem()->Pos.X = 120134;
    const std::string found = LayoutBeyondBounds(*page.Document, 800);
    EXPECT_EQ(found.substr(0, 43), "border box of /html/body/p/span#b at 120134") << c.Name << ": " << found;
  }
}

}  // namespace
}  // namespace orvel
