// The SVG renderer's work stays bounded and grows linearly with the file: use elements that fan out,
// pattern fills, repeated gradients and dashed strokes; counted with the engine's work counters,
// never timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "SvgCanvasTestSupport.h"
#include "SvgTestSupport.h"
#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "engine/svg/SvgValues.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel {
namespace {

using testing::DrawingBudget;
using testing::TSvgTestCanvas;

std::string Repeat(int count, std::string_view piece) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// The file drawn once with Render into a 300 x 150 box; the canvas keeps the log and the counters
// hold the work of this drawing only.
struct TDrawn {
  std::vector<std::string> Log;
  TOrvelWorkCounters Work;
};

// The pixels of that box.
constexpr int64_t kBoxPixels = 300 * 150;

TDrawn Draw(const std::string& svg, bool refuseOffscreen = false) {
  TSvgTestCanvas canvas;
  canvas.RefuseOffscreen = refuseOffscreen;
  TOrvelSvgCanvasRenderer renderer(canvas);
  float width = 0, height = 0;
  EXPECT_TRUE(renderer.Load(svg, width, height)) << svg.substr(0, 200);
  OrvelWork.Reset();
  renderer.Render(0, 0, 300, 150);
  EXPECT_TRUE(canvas.Balanced());
  EXPECT_EQ(canvas.LiveImageCount(), 0u) << "the drawing's tiles are released when it ends";
  return {canvas.Log(), OrvelWork};
}

size_t CountStarting(const std::vector<std::string>& log, std::string_view start) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

// The colour points of the first gradient layer the log shows.
size_t PointsOfFirstLayer(const std::vector<std::string>& log) {
  for (const std::string& line : log) {
    if (!line.starts_with("FillPathLinearGradient")) continue;
    return static_cast<size_t>(std::count(line.begin(), line.end(), '#'));
  }
  return 0;
}

std::string Svg(std::string_view defs, const std::string& shapes) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='150'><defs>" + std::string(defs) + "</defs>" +
         shapes + "</svg>";
}

// n rectangles of one pattern, each its own size so that its tiles are in bounding-box units.
std::string PatternShapes(int n) {
  return Svg("<pattern id='p' width='0.1' height='0.1'><rect width='3' height='3' fill='red'/></pattern>",
             Repeat(n, "<rect width='200' height='100' fill='url(#p)'/>"));
}

// n rectangles of one repeated gradient with 100 stops, 100 periods of two pixels across each.
std::string GradientShapes(int n) {
  std::string stops;
  for (int i = 0; i < 100; ++i)
    stops += "<stop offset='" + std::to_string(i / 100.0) + "' stop-color='" + (i % 2 == 0 ? "red" : "blue") + "'/>";
  return Svg("<linearGradient id='g' x2='0.01' spreadMethod='reflect'>" + stops + "</linearGradient>",
             Repeat(n, "<rect width='200' height='100' fill='url(#g)'/>"));
}

// n dashed lines.
std::string DashShapes(int n) {
  return Svg("", Repeat(n, "<path d='M0 5H200' stroke='black' stroke-dasharray='4 2'/>"));
}

// A path of that many steps across the picture.
std::string LongPath(int steps) {
  std::string d = "M0 0";
  for (int i = 1; i < steps; ++i) d += " L" + std::to_string(i * 7 % 100) + " " + std::to_string(i * 13 % 100);
  return "<path d='" + d + "'/>";
}

// A group of a circle (and more) that uses itself three times.
std::string SelfUse(std::string_view more) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g id='p'><circle r='5'/>" +
         std::string(more) + "<use href='#p'/><use href='#p'/><use href='#p'/></g></svg>";
}

// The same fan-out without the cycle: ten levels, each a group of three uses of the level below,
// 3^9 copies of the bottom one.
std::string FanOut(std::string_view bottom) {
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><defs><g id='l0'>" +
                    std::string(bottom) + "</g>";
  for (int level = 1; level < 10; ++level) {
    svg += "<g id='l" + std::to_string(level) + "'>" + Repeat(3, "<use href='#l" + std::to_string(level - 1) + "'/>") +
           "</g>";
  }
  return svg + "</defs><use href='#l9'/></svg>";
}

// Patterns whose tiles are filled with the pattern below, levels deep, with shapes of several sizes
// in each (patternContentUnits in bounding-box units make every size a tile of its own).
std::string NestedPatterns(int levels, int shapes) {
  std::string defs =
      "<pattern id='p0' width='0.01' height='0.01' patternContentUnits='objectBoundingBox'><rect width='0.005' "
      "height='0.005'/></pattern>";
  for (int level = 1; level <= levels; ++level) {
    defs += "<pattern id='p" + std::to_string(level) + "' width='0.1' height='0.1'>";
    for (int k = 0; k < shapes; ++k) {
      defs += "<rect x='" + std::to_string(k) + "' width='" + std::to_string(20 + k) + "' height='" +
              std::to_string(10 + k) + "' fill='url(#p" + std::to_string(level - 1) + ")'/>";
    }
    defs += "</pattern>";
  }
  return Svg(defs, "<rect width='300' height='150' fill='url(#p" + std::to_string(levels) + ")'/>");
}

// The shapes that drew without bound: a group that uses itself three times (3^10 copies when followed
// to the use depth), the same with a path of 2,000 steps beside the circle, and pattern tiles filled
// with patterns. A use that leads back to itself draws nothing of its reference, so the first two
// draw their own elements once; written as fan-outs without the cycle, and the patterns, they draw
// what their budget allows and no more.
TEST(SvgWorkBounds, FanOutsSpendAtMostTheirBudget) {
  // The group and what it holds, drawn once, and its three uses.
  for (const std::string& more : {std::string(), LongPath(2000)}) {
    const std::string once =
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><g><circle r='5'/>" + more + "</g></svg>";
    EXPECT_EQ(Draw(SelfUse(more)).Work.SvgWork, Draw(once).Work.SvgWork + 3u) << more.size();
  }

  struct TCase {
    std::string_view Name;
    std::string Markup;
    bool RefuseOffscreen;
    bool Spent;  // the budget ends the drawing (within what the last piece would have cost)
    size_t RunWork = 0;  // the least that each run of text drawn pays (the budget bounds the runs)
  };
  // Text of sizes in turn, 20 to 35 units high (as many device rows: the test canvas keeps no
  // transform): each run of two glyphs pays at least their outlines' steps and edges.
  std::string sizes;
  for (const int size : {20, 23, 26, 35}) sizes += "<text y='40' font-size='" + std::to_string(size) + "'>Aa</text>";
  const TCase cases[] = {
      {"fan-out", FanOut("<circle r='5'/>"), false, true},
      {"fan-out with a long path", FanOut("<circle r='5'/>" + LongPath(2000)), false, true},
      {"fan-out of faded text", FanOut("<text y='9' opacity='0.5'>Twenty code points ..</text>"), false, true},
      {"fan-out of text of sizes in turn", FanOut(sizes), false, true,
       2 * (kSvgGlyphOutlineSteps + kSvgGlyphOutlineEdges * 20 / kSvgEdgeRowsPerUnit)},
      {"nested patterns", NestedPatterns(4, 4), false, false},
      {"nested patterns tile by tile", NestedPatterns(4, 4), true, true},
      // A clip path is given to the canvas again for every element it clips.
      {"a long clip path on many shapes",
       Svg("<clipPath id='c'>" + LongPath(2000) + "</clipPath>",
           Repeat(100, "<rect clip-path='url(#c)' width='9' height='9'/>")),
       false, true},
  };
  for (const TCase& c : cases) {
    const TDrawn drawn = Draw(c.Markup, c.RefuseOffscreen);
    const TOrvelWorkCounters& work = drawn.Work;
    const size_t budget = DrawingBudget(c.Markup, kBoxPixels);
    EXPECT_LE(work.SvgWork, budget) << c.Name;
    EXPECT_EQ(work.SvgRefusals, c.Spent ? 1u : 0u) << c.Name;
    if (c.Spent) {
      EXPECT_GT(work.SvgWork + 2100, budget) << c.Name;
    }
    if (c.RunWork > 0) {
      const size_t runs = CountStarting(drawn.Log, "DrawText");
      EXPECT_GT(runs, 0u) << c.Name;
      EXPECT_LE(runs * c.RunWork, work.SvgWork) << c.Name;
    }
  }
}

// A run of text pays for its glyphs' outlines as a path pays for its own: for each glyph its steps,
// and the device rows its em square spans (where the run can be seen) as that many edges, for the
// fill and for the stroke's two sides grown by the stroke's width. Besides: the text element, a unit
// for each glyph and the pixels of the run's box (the test canvas keeps no transform, and its fonts
// are an em wide for each glyph, an em above the baseline and half an em below it).
TEST(SvgWorkBounds, TextRunsPayForTheirGlyphsOutlines) {
  struct TCase {
    std::string_view Markup;
    int64_t Glyphs;
    int64_t BoxPixels;  // of the run's box that can be seen
    int64_t EdgeRows;   // the device rows of all the edges the fill and the stroke outline
  };
  constexpr int64_t kEdges = kSvgGlyphOutlineEdges;
  const TCase cases[] = {
      {"<text x='10' y='50' font-size='20'>Aa</text>", 2, 40 * 30, 2 * kEdges * 20},
      {"<text x='10' y='50' font-size='40'>Aa</text>", 2, 80 * 60, 2 * kEdges * 40},
      {"<text x='10' y='50' font-size='20'>AaAa</text>", 4, 80 * 30, 4 * kEdges * 20},
      // The stroke alone: both sides of every edge, grown by its width.
      {"<text x='10' y='50' font-size='20' fill='none' stroke='black' stroke-width='2'>Aa</text>", 2, 44 * 34,
       2 * 2 * kEdges * 22},
      // Where half of the em square can be seen, and where none of it can.
      {"<text x='10' y='5' font-size='20'>Aa</text>", 2, 40 * 15, 2 * kEdges * 15},
      {"<text x='10' y='-100' font-size='20'>Aa</text>", 2, 0, 0},
  };
  const uint64_t none = Draw(Svg("", "")).Work.SvgWork;
  for (const TCase& c : cases) {
    const TDrawn drawn = Draw(Svg("", std::string(c.Markup)));
    const int64_t expected = 1 + c.Glyphs + (c.BoxPixels + kSvgPaintPixelsPerUnit - 1) / kSvgPaintPixelsPerUnit +
                             c.Glyphs * kSvgGlyphOutlineSteps + c.EdgeRows / kSvgEdgeRowsPerUnit;
    EXPECT_EQ(drawn.Work.SvgWork - none, static_cast<uint64_t>(expected)) << c.Markup;
    EXPECT_EQ(drawn.Work.SvgRefusals, 0u) << c.Markup;
  }
}

// The paints of the log that no clip holds: a fill or a stroke with no ClipToPath since the
// SaveState of any level still open.
size_t UnclippedPaints(const std::vector<std::string>& log) {
  std::vector<bool> clipped{false};
  size_t unclipped = 0;
  for (const std::string& line : log) {
    if (line.starts_with("SaveState")) {
      clipped.push_back(clipped.back());
    } else if (line.starts_with("RestoreState")) {
      if (clipped.size() > 1) clipped.pop_back();
    } else if (line.starts_with("ClipToPath")) {
      clipped.back() = true;
    } else if ((line.starts_with("FillPath") || line.starts_with("FillAndStrokePath") ||
                line.starts_with("StrokePath")) &&
               !clipped.back()) {
      ++unclipped;
    }
  }
  return unclipped;
}

// The points of a star around the middle of the picture, its corners by turns at the outer and the
// inner radius.
std::string StarPoints(int corners, double outer, double inner) {
  std::string points;
  for (int i = 0; i < corners; ++i) {
    const double radius = i % 2 == 0 ? outer : inner;
    const double angle = 2 * std::numbers::pi * i / corners;
    points +=
        std::to_string(150 + radius * std::cos(angle)) + "," + std::to_string(75 + radius * std::sin(angle)) + " ";
  }
  return points;
}

// A fan-out of ten levels, each a group of three uses of the level below (3^9 copies of the
// bottom one), under the defs given.
std::string FanOutWithDefs(std::string_view defs, std::string_view bottom) {
  std::string groups = "<g id='l0'>" + std::string(bottom) + "</g>";
  for (int level = 1; level < 10; ++level) {
    groups += "<g id='l" + std::to_string(level) + "'>" +
              Repeat(3, "<use href='#l" + std::to_string(level - 1) + "'/>") + "</g>";
  }
  return Svg(std::string(defs) + groups, "<use href='#l9'/>");
}

// Shapes that each name one clip path of a 200-point polygon: the clip's geometry is made once in
// a drawing and paid once (its 201 steps), and every shape pays for the clip given to the canvas
// again. A shape whose clip the budget refuses is not drawn: never drawn unclipped.
TEST(SvgWorkBounds, ClipsArePreparedOnceAndNeverDroppedFromWhatTheyClip) {
  const std::string clipPath = "<clipPath id='c'><polygon points='" + StarPoints(200, 70, 60) + "'/></clipPath>";
  auto clipped = [&](int shapes) {
    std::string rects;
    for (int i = 0; i < shapes; ++i) {
      rects += "<rect x='" + std::to_string(i % 15 * 20) + "' y='" + std::to_string(i / 15 % 8 * 20) +
               "' width='18' height='18' clip-path='url(#c)'/>";
    }
    return Svg(clipPath, rects);
  };
  const uint64_t one = Draw(clipped(1)).Work.SvgWork;
  const uint64_t two = Draw(clipped(2)).Work.SvgWork;
  const uint64_t three = Draw(clipped(3)).Work.SvgWork;
  EXPECT_EQ(three - two, two - one) << "each shape pays the same";
  EXPECT_EQ(one - (two - one), 1u + 201u) << "the defs, and the clip's geometry made once";

  const TDrawn all = Draw(clipped(150));
  EXPECT_EQ(all.Work.SvgRefusals, 0u);
  EXPECT_EQ(CountStarting(all.Log, "FillPath"), 150u);
  EXPECT_EQ(UnclippedPaints(all.Log), 0u);
  // Through use, 3^9 of them: the budget ends the drawing, and what it draws is clipped.
  const TDrawn many = Draw(FanOutWithDefs(clipPath, "<rect width='18' height='18' clip-path='url(#c)'/>"));
  EXPECT_EQ(many.Work.SvgRefusals, 1u);
  EXPECT_GT(CountStarting(many.Log, "FillPath"), 0u);
  EXPECT_EQ(UnclippedPaints(many.Log), 0u);
}

// The pixels each draw covers are work, counted where they can be seen: a half-transparent rect far
// larger than the picture pays for the picture's pixels, once as its layer and once as its fill.
// Three to the ninth copies of it through nested uses spend the budget, which follows the pixels of
// the box the picture is drawn into, and draw no further.
TEST(SvgWorkBounds, PixelsAreWorkWhereTheyCanBeSeen) {
  const std::string rect = "<rect x='-10' y='-10' width='4000' height='4000' fill='red' opacity='0.5'/>";
  // The defs, the rect, its steps, its layer, its fill (a part of a unit up) and the rows of its two
  // upright edges.
  EXPECT_EQ(Draw(Svg("", rect)).Work.SvgWork,
            static_cast<uint64_t>(1 + 1 + 5 + kSvgLayerWork + kBoxPixels / kSvgLayerPixelsPerUnit +
                                  (kBoxPixels + kSvgPaintPixelsPerUnit - 1) / kSvgPaintPixelsPerUnit +
                                  2 * 150 / kSvgEdgeRowsPerUnit));
  // Also inside a clip to a path without a figure, which clips nothing.
  for (const std::string& fanOut : {FanOutWithDefs("", rect),
                                    FanOutWithDefs("<clipPath id='z'><path d='Z'/></clipPath>",
                                                   "<g clip-path='url(#z)'>" + rect + "</g>")}) {
    for (const float size : {300.0f, 2000.0f}) {
      TSvgTestCanvas canvas;
      TOrvelSvgCanvasRenderer renderer(canvas);
      float width = 0, height = 0;
      ASSERT_TRUE(renderer.Load(fanOut, width, height));
      OrvelWork.Reset();
      renderer.Render(0, 0, size, size);
      const auto pixels = static_cast<int64_t>(size * size);
      EXPECT_LE(OrvelWork.SvgWork, DrawingBudget(fanOut, pixels)) << size;
      EXPECT_EQ(OrvelWork.SvgRefusals, 1u) << size;
      // Each layer pays for the box's pixels (the test canvas keeps no transform: the picture's units
      // are its pixels).
      const size_t layers = CountStarting(canvas.Log(), "PushOpacity");
      EXPECT_GT(layers, 0u) << size;
      EXPECT_LE(layers, DrawingBudget(fanOut, pixels) / (pixels / kSvgLayerPixelsPerUnit)) << size;
    }
  }
}

// Entities declared in the document type expand before the document is read, into at most a
// length that follows the document as written, and the drawing's budget follows the bytes as
// written too: a few hundred bytes that expand to a thousand half-transparent rects of the
// picture's size draw what those bytes pay for, and the rest is neither drawn nor read for
// drawing. Two levels more, 100,000 rects, expand no further than that length.
TEST(SvgWorkBounds, EntitiesAreDrawnOnTheBudgetOfTheBytesAsWritten) {
  // Entities l<levels> to l1 each ten of the one below, l0 the rect.
  auto bomb = [](int levels) {
    std::string markup = "<!DOCTYPE svg [";
    for (int level = levels; level >= 1; --level) {
      markup +=
          "<!ENTITY l" + std::to_string(level) + " \"" + Repeat(10, "&l" + std::to_string(level - 1) + ";") + "\">";
    }
    return markup +
           "<!ENTITY l0 \"<rect width='300' height='150' fill='red' opacity='0.5'/>\">]>"
           "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='150'>" +
           Repeat(10, "&l" + std::to_string(levels) + ";") + "</svg>";
  };
  const std::string thousand = bomb(2);
  const TDrawn drawn = Draw(thousand);
  EXPECT_LE(drawn.Work.SvgWork, DrawingBudget(thousand, kBoxPixels));
  EXPECT_EQ(drawn.Work.SvgRefusals, 1u);
  const size_t rects = CountStarting(drawn.Log, "FillPath");
  EXPECT_GT(rects, 0u);
  EXPECT_LE(rects, DrawingBudget(thousand, kBoxPixels) / (kBoxPixels / kSvgLayerPixelsPerUnit));
  EXPECT_LT(drawn.Work.SvgPrepared, rects + 10) << "the rects past the budget are not even read";

  const std::string more = bomb(4);
  TSvgTestCanvas canvas;
  TOrvelSvgCanvasRenderer renderer(canvas);
  float width = 0, height = 0;
  ASSERT_TRUE(renderer.Load(more, width, height));
  size_t elements = 0;
  for (std::vector<const TDOMNode*> open{renderer.Root}; !open.empty();) {
    const TDOMNode* node = open.back();
    open.pop_back();
    elements += node->NodeKind == kXmlElementNode ? 1 : 0;
    for (const auto& child : node->Children) open.push_back(child.get());
  }
  EXPECT_LT(elements, DtdExpansionLimit(more.size()) / 50) << "the document read is that long at most";
}

// Clips nested deep, each holding a shape and the next: each shape pays for the clip it is drawn
// under, not for every clip around it, so that each level adds the same work however deep it lies.
TEST(SvgWorkBounds, NestedClipsCostEachShapeOneClip) {
  const std::string star = StarPoints(60, 70, 40);
  auto nested = [&](int depth) {
    std::string groups;
    for (int i = 0; i < depth; ++i) {
      groups += "<g clip-path='url(#s)' transform='rotate(1)'><rect width='300' height='150' fill='red'/>";
    }
    return Svg("<clipPath id='s'><polygon points='" + star + "'/></clipPath>", groups + Repeat(depth, "</g>"));
  };
  const TDrawn one = Draw(nested(1));
  const TDrawn ten = Draw(nested(10));
  const TDrawn twenty = Draw(nested(20));
  EXPECT_EQ(twenty.Work.SvgRefusals, 0u);
  EXPECT_EQ(CountStarting(twenty.Log, "FillPath"), 20u);
  EXPECT_EQ(UnclippedPaints(twenty.Log), 0u);
  // What each level adds, in the first ten and in the next ten.
  const double first = static_cast<double>(ten.Work.SvgWork - one.Work.SvgWork) / 9;
  const double next = static_cast<double>(twenty.Work.SvgWork - ten.Work.SvgWork) / 10;
  EXPECT_LE(next, first * 1.05) << first << ", " << next;
  EXPECT_GE(next, 61) << "at least the clip's steps";
}

// Work grows at most linearly with the file: twice the path, or twice the shapes in each level of
// patterns (eight times the tiles), at most twice the work.
TEST(SvgWorkBounds, FanOutsGrowLinearly) {
  struct TCase {
    std::string_view Name;
    std::string (*Make)(int);
    bool RefuseOffscreen = false;
  };
  const TCase cases[] = {
      {"self-use with a long path", [](int n) { return SelfUse(LongPath(n)); }},
      {"fan-out with a long path", [](int n) { return FanOut(LongPath(n)); }},
      {"nested patterns", [](int n) { return NestedPatterns(3, n / 250); }},
      {"nested patterns tile by tile", [](int n) { return NestedPatterns(3, n / 250); }, true},
  };
  for (const TCase& c : cases) {
    const uint64_t small = Draw(c.Make(1000), c.RefuseOffscreen).Work.SvgWork;
    const uint64_t large = Draw(c.Make(2000), c.RefuseOffscreen).Work.SvgWork;
    EXPECT_LE(static_cast<double>(large), 2.1 * static_cast<double>(small)) << c.Name << ": " << small << ", " << large;
  }
}

// An element drawn many times through use is read, styled and parsed once: fifty uses of a symbol
// prepare the uses, the symbol and its three elements once each, and another drawing prepares
// nothing; with the caches off every reading prepares it again.
TEST(SvgWorkBounds, ElementsDrawnManyTimesArePreparedOnce) {
  const std::string svg = Svg("<symbol id='s'><path d='M0 0L10 10L20 0z'/><circle r='3'/><text>label</text></symbol>",
                              Repeat(50, "<use href='#s'/>"));
  TSvgTestCanvas canvas;
  TOrvelSvgCanvasRenderer renderer(canvas);
  float width = 0, height = 0;
  ASSERT_TRUE(renderer.Load(svg, width, height));
  OrvelWork.Reset();
  renderer.Render(0, 0, 300, 150);
  EXPECT_EQ(OrvelWork.SvgPrepared, 1u + 50u + 1u + 3u) << "the defs, the uses, the symbol and its content";
  renderer.Render(0, 0, 300, 150);
  EXPECT_EQ(OrvelWork.SvgPrepared, 55u) << "nothing more in another drawing";
  const TOrvelCachesOff fresh;
  OrvelWork.Reset();
  renderer.Render(0, 0, 300, 150);
  EXPECT_GT(OrvelWork.SvgPrepared, 50u * 4u);
}

TEST(SvgWorkBounds, SharedFillsGrowLinearly) {
  struct TCase {
    std::string_view Name;
    std::string (*Make)(int);
    uint64_t TOrvelWorkCounters::*Count;
    bool Shared;  // drawn once for all shapes: the count does not grow at all
  };
  const TCase cases[] = {
      {"pattern tiles", PatternShapes, &TOrvelWorkCounters::TilePixels, true},
      {"repeated gradient", GradientShapes, &TOrvelWorkCounters::ColourPoints, true},
      {"dashes", DashShapes, &TOrvelWorkCounters::DashSegments, false},
  };
  for (const TCase& c : cases) {
    const uint64_t small = Draw(c.Make(20)).Work.*c.Count;
    const uint64_t large = Draw(c.Make(40)).Work.*c.Count;
    EXPECT_GT(small, 0u) << c.Name;
    if (c.Shared) {
      EXPECT_EQ(large, small) << c.Name;
    } else {
      EXPECT_LE(static_cast<double>(large), 2.1 * static_cast<double>(small))
          << c.Name << ": " << small << ", " << large;
    }
  }
}

TEST(SvgWorkBounds, OnePatternTileForEveryShapeOfTheSameSize) {
  const TDrawn drawn = Draw(PatternShapes(10));
  EXPECT_EQ(CountStarting(drawn.Log, "BeginOffscreen"), 1u);
  EXPECT_EQ(CountStarting(drawn.Log, "DrawImage image 1 "), 10u * 100u) << "each shape shows the tile 10 x 10 times";
  // Another size of box is another tile (its content is laid out in bounding-box units).
  const TDrawn sizes =
      Draw(Svg("<pattern id='p' width='0.1' height='0.1' patternContentUnits='objectBoundingBox'>"
               "<rect width='0.05' height='0.05'/></pattern>",
               "<rect width='100' height='100' fill='url(#p)'/><rect width='50' height='100' "
               "fill='url(#p)'/><rect y='5' width='100' height='100' fill='url(#p)'/>"));
  EXPECT_EQ(CountStarting(sizes.Log, "BeginOffscreen"), 2u);
}

// A tile larger than the box the file is drawn in gets no more pixels than that box has.
TEST(SvgWorkBounds, TilesAreNoLargerThanTheDrawing) {
  struct TCase {
    std::string_view Tile;   // width and height of a user-space tile
    std::string_view Shape;  // width and height of the filled rectangle
    std::string_view Expected;
  };
  const TCase cases[] = {
      {"width='50' height='20'", "width='500' height='200'", "BeginOffscreen 50 20 -> true"},
      {"width='5000' height='5000'", "width='20000' height='20000'", "BeginOffscreen 300 150 -> true"},
      {"width='100000' height='10'", "width='20000' height='200'", "BeginOffscreen 300 10 -> true"},
  };
  for (const TCase& c : cases) {
    const TDrawn drawn = Draw(Svg("<pattern id='p' patternUnits='userSpaceOnUse' " + std::string(c.Tile) +
                                      "><rect width='3' height='3'/></pattern>",
                                  "<rect " + std::string(c.Shape) + " fill='url(#p)'/>"));
    std::string offscreen;
    for (const std::string& line : drawn.Log) {
      if (line.starts_with("BeginOffscreen")) offscreen = line;
    }
    EXPECT_EQ(offscreen, c.Expected) << c.Tile;
  }
}

// A pattern whose content is filled with a pattern of tiny tiles: the test canvas lets the inner
// tile be drawn offscreen inside the outer one, as the program's canvases do, so it is rendered once
// instead of tile by tile (10,000 clips and contents here).
TEST(SvgWorkBounds, PatternsInsidePatternsRenderTheirTilesOffscreen) {
  const TDrawn drawn =
      Draw(Svg("<pattern id='inner' width='0.01' height='0.01'><rect width='1' height='1'/></pattern>"
               "<pattern id='outer' width='0.1' height='0.1'><rect width='20' height='10' fill='url(#inner)'/>"
               "</pattern>",
               "<rect width='200' height='100' fill='url(#outer)'/>"));
  EXPECT_EQ(CountStarting(drawn.Log, "BeginOffscreen"), 2u);
  EXPECT_EQ(CountStarting(drawn.Log, "ClipToPath"), 2u) << "the outer shape's and the inner shape's";
  EXPECT_LT(drawn.Log.size(), 200u);
}

// The points of a repeated gradient follow the pixels it covers (the test canvas's units are its
// pixels), never its stops: every period the box covers, at most 256, each with its stops or with
// two points a pixel where its stops lie closer together; a period narrower than a pixel paints the
// colour it averages to.
TEST(SvgWorkBounds, RepeatedGradientPointsAreBounded) {
  struct TCase {
    int Stops;
    std::string_view Spread;
    std::string_view Period;  // x2, in pixels
    size_t Expected;          // colour points of the layer
  };
  const TCase cases[] = {
      {2, "repeat", "1", 512},           // 256 periods, the most there are
      {100, "reflect", "1", 512},        // 256 periods too, each with two points for its pixel
      {5000, "repeat", "1", 512},        // the same, however many stops a period has
      {100, "repeat", "100", 20 * 100},  // twenty periods of 100 pixels: every stop
      {300, "repeat", "100", 20 * 200},  // two hundred points stand for each period's 300 stops
      {100, "repeat", "0.5", 2},         // the colour of a period, from edge to edge
  };
  // Only the ends of a run of stops of one colour count: 80 stops of two colours are four points.
  std::string halves;
  for (int i = 0; i < 80; ++i) {
    halves += "<stop offset='" + std::to_string(i / 79.0) + "' stop-color='" + (i < 40 ? "red" : "blue") + "'/>";
  }
  EXPECT_EQ(PointsOfFirstLayer(Draw(Svg("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='4' "
                                        "spreadMethod='repeat'>" +
                                            halves + "</linearGradient>",
                                        "<rect width='300' height='10' fill='url(#g)'/>"))
                                   .Log),
            75u * 4u);
  for (const TCase& c : cases) {
    std::string stops;
    for (int i = 0; i < c.Stops; ++i) {
      stops += "<stop offset='" + std::to_string(static_cast<double>(i) / c.Stops) + "' stop-color='" +
               (i % 2 == 0 ? "blue" : "red") + "'/>";
    }
    const TDrawn drawn = Draw(Svg("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='" + std::string(c.Period) +
                                      "' spreadMethod='" + std::string(c.Spread) + "'>" + stops + "</linearGradient>",
                                  "<rect width='2000' height='10' fill='url(#g)'/>"));
    EXPECT_EQ(PointsOfFirstLayer(drawn.Log), c.Expected) << c.Stops << " stops, period " << c.Period;
  }
}

// Periods narrower than a pixel paint the colour they average to, mixed with premultiplied alpha:
// opaque red fading into transparent blue averages to red at half alpha (the transparent end adds
// no blue).
TEST(SvgWorkBounds, PeriodsNarrowerThanAPixelPaintTheirAverage) {
  const TDrawn drawn =
      Draw(Svg("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='0.25' "
               "spreadMethod='reflect'><stop stop-color='#ff0000'/><stop offset='1' "
               "stop-color='#0000ff' stop-opacity='0'/></linearGradient>",
               "<rect width='30' height='10' fill='url(#g)'/>"));
  std::string layer;
  for (const std::string& line : drawn.Log) {
    if (line.starts_with("FillPathLinearGradient")) layer = line;
  }
  EXPECT_EQ(std::count(layer.begin(), layer.end(), '#'), 2) << layer;
  EXPECT_NE(layer.find("#FF000080"), std::string::npos) << layer;
}

TEST(SvgWorkBounds, RepeatedGradientsShareOneBudget) {
  // 300 gradients of 16 stops, each 256 periods of 8 pixels (4096 points): the budget of 2^20
  // points holds 256 of them; the others are not drawn (their layers have no points).
  std::string defs;
  std::string shapes;
  for (int i = 0; i < 300; ++i) {
    defs += "<linearGradient id='g" + std::to_string(i) + "' x2='0.00390625' spreadMethod='repeat'>" +
            Repeat(8, "<stop stop-color='red'/><stop stop-color='blue'/>") + "</linearGradient>";
    shapes += "<rect width='2048' height='10' fill='url(#g" + std::to_string(i) + ")'/>";
  }
  const TDrawn drawn = Draw(Svg(defs, shapes));
  EXPECT_EQ(drawn.Work.ColourPoints, 256u * 4096u);
  size_t empty = 0;
  for (const std::string& line : drawn.Log) {
    if (line.starts_with("FillPathLinearGradient") && std::count(line.begin(), line.end(), '#') == 0) ++empty;
  }
  EXPECT_EQ(empty, 300u - 256u);
}

// Text of sizes and faces in turn through use elements makes one font for each kind, however many
// text elements there are.
TEST(SvgWorkBounds, FontsAreMadeOncePerKindOfText) {
  const TDrawn drawn =
      Draw(Svg("<text id='a' font-size='11'>A</text><text id='b' font-size='13'>B</text>"
               "<text id='c' font-size='13' font-weight='bold'>C</text>"
               "<text id='d' font-size='13' font-style='italic'>D</text>"
               "<g id='r'><use href='#a'/><use href='#b'/><use href='#c'/><use href='#d'/></g>",
               Repeat(100, "<use href='#r'/>")));
  EXPECT_EQ(CountStarting(drawn.Log, "DrawText"), 400u);
  EXPECT_EQ(CountStarting(drawn.Log, "CreateFont"), 4u);
  EXPECT_EQ(CountStarting(drawn.Log, "ReleaseFont"), 0u);
}

// An image that cannot be loaded (a picture the canvas refuses, a file that is not there) is tried
// once for the whole drawing, however many uses draw it.
TEST(SvgWorkBounds, ImagesThatCannotBeLoadedAreTriedOnce) {
  const TDrawn drawn =
      Draw(Svg("<image id='refused' width='10' height='10' href='data:image/png;base64,iVBORw0KGgo='/>"
               "<image id='missing' width='10' height='10' href='missing.png'/>",
               Repeat(50, "<use href='#refused'/><use href='#missing'/>")));
  EXPECT_EQ(CountStarting(drawn.Log, "LoadImageStream"), 1u);
  EXPECT_EQ(CountStarting(drawn.Log, "LoadImageFile"), 1u);
}

// A dash is a unit of work: a shape whose dashes are more than a stroke may make, or than the budget
// can pay, is not painted at all, never painted with a solid stroke instead.
TEST(SvgWorkBounds, DashPatternsPastTheirBoundAreNotPainted) {
  struct TCase {
    std::string_view Path;
    std::string_view Dashes;
    int Painted;  // 0 not painted, 1 dashed, 2 solid
  };
  const TCase cases[] = {
      {"M0 0H200", "4 2", 1},           {"M0 0H200", "0 0", 2},  // no length: solid
      {"M0 0H200", "0.001 0.002", 0},                            // 133,334 dashes and gaps
      {"M0 0H1e6", "1 1", 0},                                    // 1,000,000 of them
      {"M0 0H1e5", "20 20", 1},                                  // 5,000
      {"M0 0H1e6", "20 20", 0},                                  // 50,000: more than the budget
      {"M0 0C0 1e5 0 1e5 0 0", "1", 0},                          // a curve counts its control polygon
      {"M0 0h1z", "1e-30", 0},
  };
  for (const TCase& c : cases) {
    const TDrawn drawn =
        Draw(Svg("", "<path d='" + std::string(c.Path) + "' fill='red' stroke='black' stroke-dasharray='" +
                         std::string(c.Dashes) + "'/>"));
    EXPECT_EQ(CountStarting(drawn.Log, "SetLineDash"), c.Painted == 1 ? 1u : 0u) << c.Path << " / " << c.Dashes;
    EXPECT_EQ(CountStarting(drawn.Log, "FillAndStrokePath"), c.Painted != 0 ? 1u : 0u) << c.Path << " / " << c.Dashes;
  }
  // Every stroke of the drawing spends the one budget: 5,000 dashes each, as many strokes as it pays.
  const std::string markup =
      Svg("", Repeat(20, "<path d='M0 0H5000' fill='none' stroke='black' stroke-dasharray='1 1'/>"));
  const TDrawn many = Draw(markup);
  const size_t dashed = CountStarting(many.Log, "SetLineDash");
  EXPECT_GT(dashed, 0u);
  EXPECT_EQ(CountStarting(many.Log, "StrokePath"), dashed);
  EXPECT_EQ(many.Work.DashSegments, dashed * 5000u);
  EXPECT_GT((dashed + 1) * 5000u, DrawingBudget(markup, kBoxPixels));
}

// Shapes filled with one gradient hand the canvas one list of its points, plain or repeated, for
// each opacity they use: a canvas that keeps what it drew writes each list once, however many
// shapes there are.
TEST(SvgWorkBounds, ShapesOfOneGradientShareItsPoints) {
  std::string stops;
  for (int i = 0; i < 50; ++i)
    stops += "<stop offset='" + std::to_string(i / 50.0) + "' stop-color='" + (i % 2 == 0 ? "red" : "blue") + "'/>";
  const std::string defs = "<linearGradient id='pad'>" + stops + "</linearGradient><radialGradient id='round'>" +
                           stops + "</radialGradient><linearGradient id='again' x2='0.2' spreadMethod='repeat'>" +
                           stops + "</linearGradient>";
  struct TCase {
    std::string_view Fill;
    size_t Colours;  // the colours the log writes, for any number of shapes
  };
  const TCase cases[] = {
      {"fill='url(#pad)'", 50},
      {"fill='url(#round)'", 50},
      {"fill='url(#again)'", 5 * 50},  // five periods across each shape
  };
  for (const TCase& c : cases) {
    for (const int shapes : {1, 30}) {
      const std::string shape = "<rect width='200' height='100' " + std::string(c.Fill) + "/>";
      const std::string halfShape = "<rect width='200' height='100' fill-opacity='0.5' " + std::string(c.Fill) + "/>";
      TOrvelRecordingCanvas canvas;
      TOrvelSvgCanvasRenderer renderer(canvas);
      float width = 0, height = 0;
      ASSERT_TRUE(renderer.Load(Svg(defs, Repeat(shapes, shape) + Repeat(shapes, halfShape)), width, height));
      renderer.Render(0, 0, 300, 150);
      size_t fills = 0;
      size_t colours = 0;
      for (const std::string_view line : canvas.Log()) {
        if (!line.starts_with("Fill") || line.find("Gradient") == std::string::npos) continue;
        ++fills;
        colours += static_cast<size_t>(std::count(line.begin(), line.end(), '#'));
      }
      EXPECT_EQ(fills, 2u * shapes) << c.Fill;
      EXPECT_EQ(colours, 2 * c.Colours) << c.Fill << ", " << shapes << " shapes: once per opacity";
    }
  }
}

}  // namespace
}  // namespace orvel
