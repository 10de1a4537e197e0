// The SVG renderer's work on pattern fills, repeated gradients and dashed strokes stays bounded and
// grows linearly with the file: counted with the engine's work counters, never timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SvgCanvasTestSupport.h"
#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "engine/testing/RecordingCanvas.h"

namespace orvel {
namespace {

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

TDrawn Draw(const std::string& svg) {
  TSvgTestCanvas canvas;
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

// n rectangles of one repeated gradient with 100 stops, 1000 periods across each.
std::string GradientShapes(int n) {
  std::string stops;
  for (int i = 0; i < 100; ++i) stops += "<stop offset='" + std::to_string(i / 100.0) + "' stop-color='red'/>";
  return Svg("<linearGradient id='g' x2='0.001' spreadMethod='reflect'>" + stops + "</linearGradient>",
             Repeat(n, "<rect width='200' height='100' fill='url(#g)'/>"));
}

// n dashed lines.
std::string DashShapes(int n) {
  return Svg("", Repeat(n, "<path d='M0 5H200' stroke='black' stroke-dasharray='4 2'/>"));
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

TEST(SvgWorkBounds, RepeatedGradientPointsAreBounded) {
  struct TCase {
    int Stops;
    std::string_view Spread;
    size_t Expected;  // colour points of the layer
  };
  const TCase cases[] = {
      {2, "repeat", 512},       // 256 periods, the most there are
      {100, "reflect", 25600},  // 256 periods too, however many stops each has
      {5000, "repeat", 5000},   // 256 periods would pass the rendering's budget: the stops once
  };
  for (const TCase& c : cases) {
    std::string stops;
    for (int i = 0; i < c.Stops; ++i) {
      stops += "<stop offset='" + std::to_string(static_cast<double>(i) / c.Stops) + "' stop-color='blue'/>";
    }
    const TDrawn drawn = Draw(Svg("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='1' spreadMethod='" +
                                      std::string(c.Spread) + "'>" + stops + "</linearGradient>",
                                  "<rect width='2000' height='10' fill='url(#g)'/>"));
    EXPECT_EQ(PointsOfFirstLayer(drawn.Log), c.Expected) << c.Stops << " stops";
  }
  // A gradient much finer than the pixels it paints still gets every period the box covers, within
  // the cap of 256: its stripes reach both ends.
  const TDrawn fine =
      Draw(Svg("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='0.0625' "
               "spreadMethod='repeat'><stop stop-color='red'/><stop offset='1'/></linearGradient>",
               "<rect width='3' height='10' fill='url(#g)'/>"));
  EXPECT_EQ(PointsOfFirstLayer(fine.Log), 96u) << "48 periods";
}

TEST(SvgWorkBounds, RepeatedGradientsShareOneBudget) {
  // 300 gradients of 16 stops, each 256 periods (4096 points): the budget of 2^20 points holds 256
  // of them; the others draw their stops once.
  std::string defs;
  std::string shapes;
  for (int i = 0; i < 300; ++i) {
    defs += "<linearGradient id='g" + std::to_string(i) + "' x2='0.001' spreadMethod='repeat'>" +
            Repeat(16, "<stop stop-color='red'/>") + "</linearGradient>";
    shapes += "<rect width='1000' height='10' fill='url(#g" + std::to_string(i) + ")'/>";
  }
  const TDrawn drawn = Draw(Svg(defs, shapes));
  EXPECT_EQ(drawn.Work.ColourPoints, 256u * 4096u);
  size_t once = 0;
  for (const std::string& line : drawn.Log) {
    if (line.starts_with("FillPathLinearGradient") && std::count(line.begin(), line.end(), '#') == 16) ++once;
  }
  EXPECT_EQ(once, 300u - 256u);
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
  for (int i = 0; i < 50; ++i) stops += "<stop offset='" + std::to_string(i / 50.0) + "' stop-color='red'/>";
  const std::string defs = "<linearGradient id='pad'>" + stops + "</linearGradient><radialGradient id='round'>" +
                           stops + "</radialGradient><linearGradient id='again' x2='0.1' spreadMethod='repeat'>" +
                           stops + "</linearGradient>";
  struct TCase {
    std::string_view Fill;
    size_t Colours;  // the colours the log writes, for any number of shapes
  };
  const TCase cases[] = {
      {"fill='url(#pad)'", 50},
      {"fill='url(#round)'", 50},
      {"fill='url(#again)'", 10 * 50},  // ten periods across each shape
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
