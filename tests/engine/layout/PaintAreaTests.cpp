// Painting and hit testing leave out the subtrees whose ink lies outside the area being drawn (the
// point being tested). What is left out must never have drawn anything there: every page here is
// painted area by area, once as it is and once with every box looked at, and the canvas calls must
// be the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WorkCounters.h"
#include "tests/engine/layout/DocumentTestPage.h"

namespace orvel {
namespace {

// Forgets the ink of every box: painting and hit testing then look at every box.
void ForgetInk(TOrvelRenderItem& item) {
  item.InkKnown = false;
  for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) ForgetInk(*child);
}

// The calls that drew something when the page was drawn in the area: clips and opacity groups
// with nothing drawn inside them draw nothing.
std::string PaintLog(TDocumentPage& page, const TOrvelPosition& area, float scrollY) {
  page.Host->Canvas().ClearLog();
  page.Document->Draw(0, 0, -scrollY, &area);
  std::vector<std::string> lines = page.Host->Canvas().TakeLog();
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
    {"cells, rows and a scrolling box",
     "<table><tr style='background: gray'><td>a</td><td style='padding: 50px'>b</td></tr>"
     "<tr><td colspan=2>c d e</td></tr></table>"
     "<div style='overflow: auto; height: 60px'><div style='height: 200px; background: blue'>tall</div></div>",
     "td { border: 2px solid black }"},
};

// Horizontal bands down the page, a narrow strip and the whole view, at a few scroll offsets.
std::vector<TOrvelPosition> Areas() {
  std::vector<TOrvelPosition> areas;
  for (float y = -20; y < 600; y += 35) areas.push_back(TOrvelPosition::Create(0, y, 800, 30));
  areas.push_back(TOrvelPosition::Create(0, 0, 15, 600));
  areas.push_back(TOrvelPosition::Create(0, 0, 800, 600));
  return areas;
}

TEST(PaintArea, WhatIsLeftOutDrawsNothingInTheArea) {
  for (const TInkPage& ink : kInkPages) {
    TDocumentPage page(ink.Body, ink.Css);
    ASSERT_NE(page.Document->RootItem, nullptr);
    std::vector<std::string> culled;
    for (const float scrollY : {0.0f, 70.0f}) {
      for (const TOrvelPosition& area : Areas()) culled.push_back(PaintLog(page, area, scrollY));
    }
    ForgetInk(*page.Document->RootItem);
    size_t i = 0;
    for (const float scrollY : {0.0f, 70.0f}) {
      for (const TOrvelPosition& area : Areas()) {
        EXPECT_EQ(culled[i++], PaintLog(page, area, scrollY))
            << ink.Name << ", area at " << area.X << " " << area.Y << ", scrolled " << scrollY;
      }
    }
  }
}

TEST(PaintArea, HitTestingFindsWhatItFoundLookingEverywhere) {
  for (const TInkPage& ink : kInkPages) {
    TDocumentPage page(ink.Body, ink.Css);
    std::vector<std::string> culled;
    for (float y = 0; y < 400; y += 7) {
      for (float x = 0; x < 800; x += 37) culled.push_back(page.HitAt(x, y));
    }
    ForgetInk(*page.Document->RootItem);
    size_t i = 0;
    for (float y = 0; y < 400; y += 7) {
      for (float x = 0; x < 800; x += 37)
        EXPECT_EQ(culled[i++], page.HitAt(x, y)) << ink.Name << " at " << x << " " << y;
    }
  }
}

// The boxes below the view are passed over: a frame of a page twice as long costs a look at each
// further paragraph in each of the three layers that walk the body's children, not the paragraphs'
// insides.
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
  const uint64_t shorter = stepsOfFrame(200);
  EXPECT_GT(shorter, 0u);
  EXPECT_LE(stepsOfFrame(400) - shorter, 3u * 200);
}

}  // namespace
}  // namespace orvel
