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
// stay small; and the ink around a fixed box reaches without end, which is no extent.
TEST(LayoutBounds, PagesCarriedFarByTheirOwnLengthsStayWithinTheirBound) {
  struct TCase {
    const char* Name;
    std::string Body;
  };
  const TCase cases[] = {
      {"a long page", Repeated("<p>some words on a line that wraps at the narrow width</p>", 3000)},
      {"a long word", "<p>" + std::string(7000, 'w') + "</p>"},
      {"words that do not wrap", "<p style='white-space:nowrap'>" + Repeated("word ", 2000) + "</p>"},
      {"a large width", "<div style='width:150000px;height:5px'></div>"},
      {"large negative margins", "<div style='margin-left:-120000px;height:5px'></div>"},
      {"large offsets", "<div style='position:absolute;left:130000px;top:-140000px'>x</div>"},
      {"negative percentage margins, nested",
       Repeated("<div style='margin:0 -50%'>", 12) + "x" + Repeated("</div>", 12)},
      {"percentage widths above 100, nested", Repeated("<div style='width:300%'>", 8) + "x" + Repeated("</div>", 8)},
      {"percentage paddings, nested",
       Repeated("<div style='width:800px;padding-left:100%'>", 150) + "x" + Repeated("</div>", 150)},
      {"a small aspect ratio", "<div style='width:50%;aspect-ratio:0.002'></div>"},
      {"grid items on far lines with gaps",
       "<div style='display:grid;column-gap:40px;row-gap:50px'><i style='grid-column:3000;grid-row:2500'>x</i></div>"},
      {"many grid tracks", "<div style='display:grid;grid-template-columns:repeat(9000,20px)'><i>x</i></div>"},
      {"flex items that do not shrink",
       "<div style='display:flex'>" + Repeated("<i style='flex:none;width:9000px'>x</i>", 20) + "</div>"},
      {"table cells with wide spacing",
       "<table style='border-spacing:9000px'><tr>" + Repeated("<td>x</td>", 15) + "</tr></table>"},
      {"tall line heights", Repeated("<p style='line-height:9000px'>x</p>", 15)},
      {"large fonts", "<p style='font-size:8000px'>xx xx</p>"},
      {"a fixed box", "<div style='position:relative;height:9px'><p style='position:fixed;top:5px'>x</p></div>"},
      {"floats in a column", Repeated("<div style='float:left;clear:left;width:10px;height:9000px'></div>", 15)},
      {"a width past the measuring room", "<div style='text-align:center;width:2e30px'><span>ab</span></div>"},
      {"floats side by side past the measuring room",
       "<div style='width:1300000px'>" + Repeated("<div style='float:left;width:400000px;height:5px'></div>", 3) +
           "</div>"},
  };
  for (const TCase& c : cases) {
    TPage page(c.Body);
    for (const float width : {800.0F, 157.0F}) {
      page.Document->Layout(width);
      const TOrvelLayoutBound bound = LayoutBound(*page.Document, width);
      EXPECT_EQ(LayoutBeyondBounds(*page.Document, width), "")
          << c.Name << " at " << width << " px: bound " << bound.Across << " across, " << bound.Down << " down";
      // (On the pages whose own lengths reach past the measuring room it finds nothing to miss.)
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
// paragraph, and down to less than the room: a box thrown out by a fraction of the room shows, and so
// does one moved into it (the negative control).
TEST(LayoutBounds, ALongPageIsHeldAcrossToItsWidestParagraphAndShortOfTheRoom) {
  TPage page(Repeated("<p>some words on a line that wraps at the narrow width</p>", 3000) +
             "<p><span id=b>x</span></p>");
  page.Document->Layout(800);
  const TOrvelLayoutBound bound = LayoutBound(*page.Document, 800);
  EXPECT_EQ(bound.Across, 100000);
  EXPECT_EQ(bound.Down, 900000);
  ASSERT_EQ(LayoutBeyondBounds(*page.Document, 800), "");
  EXPECT_EQ(BoundsControlMissed(*page.Document, 800), "");
  page.Document->GetElementById("b")->GetRenderItem()->Pos.X = 120134;
  const std::string found = LayoutBeyondBounds(*page.Document, 800);
  EXPECT_EQ(found.substr(0, 43), "border box of /html/body/p/span#b at 120134") << found;
}

}  // namespace
}  // namespace orvel
