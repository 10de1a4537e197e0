// The SVG renderer's work stays bounded and grows linearly with the file: use elements that fan out,
// pattern fills, repeated gradients and dashed strokes; counted with the engine's work counters,
// never timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SvgCanvasTestSupport.h"
#include "SvgTestSupport.h"
#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererCanvas.h"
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
  // The group, its circle (itself and its six path steps) and its three uses.
  EXPECT_EQ(Draw(SelfUse("")).Work.SvgWork, 1u + 7u + 3u);
  EXPECT_EQ(Draw(SelfUse(LongPath(2000))).Work.SvgWork, 1u + 7u + 1u + 2000u + 3u);

  struct TCase {
    std::string_view Name;
    std::string Markup;
    bool RefuseOffscreen;
    uint64_t Own;  // the work of the document's own elements, which the budget does not cut
    bool Spent;    // the budget ends the drawing (within what the last piece would have cost)
  };
  // The defs and the use of the top level; for the patterns the defs, the filled rect (itself and
  // five path steps) and its fill's offscreen picture and the picture drawn over it.
  const TCase cases[] = {
      {"fan-out", FanOut("<circle r='5'/>"), false, 2, true},
      {"fan-out with a long path", FanOut("<circle r='5'/>" + LongPath(2000)), false, 2, true},
      {"fan-out of faded text", FanOut("<text y='9' opacity='0.5'>Twenty code points ..</text>"), false, 2, true},
      {"nested patterns", NestedPatterns(4, 4), false, 1 + 6 + 2 * kSvgLayerWork, false},
      {"nested patterns tile by tile", NestedPatterns(4, 4), true, 1 + 6 + kSvgLayerWork, true},
      // A clip path is drawn again for every element it clips, the document's own ones too.
      {"a long clip path on many shapes",
       Svg("<clipPath id='c'>" + LongPath(2000) + "</clipPath>",
           Repeat(100, "<rect clip-path='url(#c)' width='9' height='9'/>")),
       false, 1 + 100 * 6, true},
  };
  for (const TCase& c : cases) {
    const uint64_t work = Draw(c.Markup, c.RefuseOffscreen).Work.SvgWork;
    EXPECT_LE(work, DrawingBudget(c.Markup) + c.Own) << c.Name;
    if (c.Spent) {
      EXPECT_GT(work + 2001, DrawingBudget(c.Markup)) << c.Name;
    }
  }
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
  const TDrawn drawn = Draw(PatternShapes(30));
  EXPECT_EQ(CountStarting(drawn.Log, "BeginOffscreen"), 1u);
  EXPECT_EQ(CountStarting(drawn.Log, "DrawImage image 1 "), 30u * 100u) << "each shape shows the tile 10 x 10 times";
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

TEST(SvgWorkBounds, DashPatternsOverBudgetDrawSolid) {
  struct TCase {
    std::string_view Path;
    std::string_view Dashes;
    bool Dashed;
  };
  const TCase cases[] = {
      {"M0 0H200", "4 2", true},
      {"M0 0H200", "0 0", false},            // no length: solid
      {"M0 0H200", "0.001 0.002", false},    // 133,334 dashes and gaps
      {"M0 0H1e6", "1 1", false},            // 1,000,000 of them
      {"M0 0H1e6", "20 20", true},           // 50,000
      {"M0 0C0 1e5 0 1e5 0 0", "1", false},  // a curve counts its control polygon
      {"M0 0h1z", "1e-30", false},
  };
  for (const TCase& c : cases) {
    const TDrawn drawn =
        Draw(Svg("", "<path d='" + std::string(c.Path) + "' fill='none' stroke='black' stroke-dasharray='" +
                         std::string(c.Dashes) + "'/>"));
    EXPECT_EQ(CountStarting(drawn.Log, "SetLineDash"), c.Dashed ? 1u : 0u) << c.Path << " / " << c.Dashes;
    EXPECT_EQ(CountStarting(drawn.Log, "StrokePath"), 1u) << c.Path << " / " << c.Dashes;
  }
  // Every stroke of the drawing shares one budget of 1,000,000: 90,000 each, 11 strokes dashed.
  const TDrawn many = Draw(Svg("", Repeat(20, "<path d='M0 0H90000' stroke='black' stroke-dasharray='1 1'/>")));
  EXPECT_EQ(CountStarting(many.Log, "SetLineDash"), 11u);
  EXPECT_EQ(many.Work.DashSegments, 11u * 90000u);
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
