// The SVG renderer on the engine canvas, seen through the calls it makes on a recording canvas.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "SvgCanvasTestSupport.h"
#include "SvgTestSupport.h"
#include "engine/svg/SvgRendererCanvas.h"

namespace orvel {
namespace {

using testing::Lines;
using testing::Only;
using testing::TSvgTestCanvas;

const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);

class SvgCanvasRenderer : public ::testing::Test {
 protected:
  // Loads the document; false when it does not load.
  bool Load(std::string_view markup) {
    float width = 0, height = 0;
    return Renderer->Load(markup, width, height);
  }
  // The calls that drawing the document's content makes, without the placing that Render adds.
  std::string Paint(std::string_view markup) {
    EXPECT_TRUE(Load(markup)) << markup;
    Canvas.ClearLog();
    Renderer->RenderDocument();
    EXPECT_TRUE(Canvas.Balanced()) << markup;
    return Canvas.LogText();
  }
  std::vector<std::string> PaintLog(std::string_view markup) {
    Paint(markup);
    return Canvas.Log();
  }

  TSvgTestCanvas Canvas;
  std::unique_ptr<TOrvelSvgCanvasRenderer> Renderer = std::make_unique<TOrvelSvgCanvasRenderer>(Canvas);
};

constexpr std::string_view kSquarePath = "MoveTo 0 0\nLineTo 10 0\nLineTo 10 10\nLineTo 0 10\nClosePath";

TEST(SvgColorWithOpacity, RoundsHalvesToEvenWithinTheByte) {
  struct Case {
    uint8_t alpha;
    float opacity;
    uint8_t expected;
  };
  for (const Case c : {Case{255, 0.5f, 128}, Case{101, 0.5f, 50}, Case{255, 1, 255}, Case{200, 0, 0}, Case{255, 2, 255},
                       Case{255, -1, 0}}) {
    TOrvelWebColor color = TOrvelWebColor::CreateCurrentColor();
    color.A = c.alpha;
    const TOrvelWebColor result = SvgColorWithOpacity(color, c.opacity);
    EXPECT_EQ(result.A, c.expected) << "alpha " << int{c.alpha} << " x " << c.opacity;
    EXPECT_TRUE(result.IsCurrentColor);
  }
}

// Solid paint: the stroke settings around every path, one call for a fill with a stroke, the
// recorded geometry given again when the stroke goes first, and a refused blend mode dropping
// only the fill.
TEST_F(SvgCanvasRenderer, SolidPaintAndStrokeSettings) {
  struct Case {
    std::string_view attributes;
    bool acceptBlendModes;
    std::string expected;  // after the square's path
  };
  const Case cases[] = {
      {R"(fill="red" stroke="blue" stroke-width="3" stroke-linecap="round" stroke-linejoin="bevel"
          stroke-dasharray="4 2" stroke-dashoffset="1")",
       false,
       Lines({"SetLineStyle 1 2", "SetLineDash [4 2] 1", "FillAndStrokePath #FF0000FF #0000FFFF width 3 rule 0",
              "SetLineStyle 0 0", "ClearLineDash"})},
      {R"(fill="red" stroke="blue" paint-order="stroke" fill-rule="evenodd")", false,
       Lines({"SetLineStyle 0 0", "StrokePath #0000FFFF width 1", kSquarePath, "FillPath #FF0000FF rule 1",
              "SetLineStyle 0 0", "ClearLineDash"})},
      {R"(fill="red" fill-opacity="0.5")", false,
       Lines({"FillPath #FF000080 rule 0", "SetLineStyle 0 0", "ClearLineDash"})},
      {R"(fill="none" stroke="blue" stroke-opacity="0.5")", false,
       Lines({"SetLineStyle 0 0", "StrokePath #0000FF80 width 1", "SetLineStyle 0 0", "ClearLineDash"})},
      {R"(fill="none")", false, Lines({"BeginPath", "SetLineStyle 0 0", "ClearLineDash"})},
      {R"(fill="red" stroke="blue" mix-blend-mode="multiply")", false,
       Lines({"SetLineStyle 0 0", "PushBlendMode 1", "StrokePath #0000FFFF width 1", "SetLineStyle 0 0",
              "ClearLineDash"})},
      {R"(fill="red" mix-blend-mode="multiply")", false,
       Lines({"PushBlendMode 1", "BeginPath", "SetLineStyle 0 0", "ClearLineDash"})},
      {R"(fill="red" stroke="blue" mix-blend-mode="screen")", true,
       Lines({"SetLineStyle 0 0", "PushBlendMode 2", "FillAndStrokePath #FF0000FF #0000FFFF width 1 rule 0",
              "PopBlendMode", "SetLineStyle 0 0", "ClearLineDash"})},
  };
  for (const Case& c : cases) {
    Canvas.AcceptBlendModes = c.acceptBlendModes;
    const std::string markup = "<svg><rect width='10' height='10' " + std::string(c.attributes) + "/></svg>";
    EXPECT_EQ(Paint(markup), Lines({"SaveState", kSquarePath, c.expected, "RestoreState"})) << c.attributes;
  }
}

constexpr std::string_view kRedBlue = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";

std::string WithDefs(std::string_view gradient, std::string_view shapes) {
  return "<svg><defs>" + std::string(gradient) + "</defs>" + std::string(shapes) + "</svg>";
}

// Gradient layers: units, transform, spread emulation of linear gradients, opacity, and strokes
// given in user space.
TEST_F(SvgCanvasRenderer, GradientLayers) {
  struct Case {
    std::string gradient;
    std::string_view shape;
    std::string expected;
  };
  const std::string stops(kRedBlue);
  const Case cases[] = {
      // Bounding-box units: the points stay in the unit square and the layer maps it onto the bounds;
      // the gradient transform applies inside the square.
      {"<linearGradient id='g'>" + stops + "</linearGradient>",
       "<rect x='10' y='20' width='100' height='50' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 1 0 bbox 100 0 0 50 10 20 points [0 #FF0000FF, 1 #0000FFFF] rule 0"},
      {"<linearGradient id='g' gradientTransform='translate(0.5 0)'>" + stops + "</linearGradient>",
       "<rect x='10' y='20' width='100' height='50' fill='url(#g)' fill-opacity='0.5' fill-rule='evenodd'/>",
       "FillPathLinearGradient line 0.5 0 1.5 0 bbox 100 0 0 50 10 20 points [0 #FF000080, 1 #0000FF80] rule 1"},
      // A stroke gets user-space geometry and no layer transform; its gradient transform applies
      // after the box.
      {"<linearGradient id='g' gradientTransform='translate(5 0)'>" + stops + "</linearGradient>",
       "<rect x='10' y='20' width='100' height='50' fill='none' stroke='url(#g)' stroke-width='2' "
       "stroke-opacity='0.5'/>",
       "StrokePathLinearGradient line 15 20 115 20 points [0 #FF000080, 1 #0000FF80] width 2"},
      // A diagonal gradient keeps its lines of equal colour parallel to the box's other diagonal:
      // from the top-left corner to where the bottom-right corner's line meets the normal.
      {"<linearGradient id='g' x2='1' y2='1'>" + stops + "</linearGradient>",
       "<rect x='10' y='20' width='100' height='50' fill='none' stroke='url(#g)'/>",
       "StrokePathLinearGradient line 10 20 50 100 points [0 #FF0000FF, 1 #0000FFFF] width 1"},
      // So does a gradient transform that stretches one axis (user space; also inside the unit
      // square of a fill).
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' y2='10' gradientTransform='scale(2 1)'>" + stops +
           "</linearGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 8 16 points [0 #FF0000FF, 1 #0000FFFF] rule 0"},
      // A transform that flattens everything maps both points as they are.
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' y2='10' gradientTransform='scale(0 1)'>" + stops +
           "</linearGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 0 10 points [0 #FF0000FF, 1 #0000FFFF] rule 0"},
      // No spread, or pad: the stops once between the gradient's own points.
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' spreadMethod='pad'>" + stops +
           "</linearGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 10 0 points [0 #FF0000FF, 1 #0000FFFF] rule 0"},
      // Repeat and reflect: one copy of the stops per period over the covered range; reflected
      // periods run backwards, -1 counting as odd.
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='25' spreadMethod='repeat'>" + stops +
           "</linearGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 100 0 points [0 #FF0000FF, 0.25 #0000FFFF, 0.25 #FF0000FF, 0.5 #0000FFFF, "
       "0.5 #FF0000FF, 0.75 #0000FFFF, 0.75 #FF0000FF, 1 #0000FFFF] rule 0"},
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='25' spreadMethod='reflect'>" + stops +
           "</linearGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 100 0 points [0 #FF0000FF, 0.25 #0000FFFF, 0.25 #0000FFFF, 0.5 #FF0000FF, "
       "0.5 #FF0000FF, 0.75 #0000FFFF, 0.75 #0000FFFF, 1 #FF0000FF] rule 0"},
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' spreadMethod='reflect'>" + stops +
           "</linearGradient>",
       "<rect x='-20' width='30' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line -20 0 10 0 points [0 #FF0000FF, 0.333 #0000FFFF, 0.333 #0000FFFF, "
       "0.667 #FF0000FF, 0.667 #FF0000FF, 1 #0000FFFF] rule 0"},
      // In bounding-box units the unit square is the box to cover.
      {"<linearGradient id='g' spreadMethod='repeat' x2='0.5'>" + stops + "</linearGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathLinearGradient line 0 0 1 0 bbox 100 0 0 10 0 0 points [0 #FF0000FF, 0.5 #0000FFFF, "
       "0.5 #FF0000FF, 1 #0000FFFF] rule 0"},
      // A radial gradient's spread is not emulated; its radii scale with the transform's axes.
      {"<radialGradient id='g' spreadMethod='repeat'>" + stops + "</radialGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathRadialGradient center 0.5 0.5 radius 0.5 0.5 bbox 100 0 0 10 0 0 points [0 #FF0000FF, 1 #0000FFFF] "
       "rule 0"},
      {"<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='10' cy='10' r='5' "
       "gradientTransform='scale(2 3)'>" +
           stops + "</radialGradient>",
       "<rect width='100' height='10' fill='url(#g)'/>",
       "FillPathRadialGradient center 20 30 radius 10 15 points [0 #FF0000FF, 1 #0000FFFF] rule 0"},
      {"<radialGradient id='g'>" + stops + "</radialGradient>",
       "<rect x='10' width='100' height='10' fill='none' stroke='url(#g)'/>",
       "StrokePathRadialGradient center 60 5 radius 50 5 points [0 #FF0000FF, 1 #0000FFFF] width 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Only(PaintLog(WithDefs(c.gradient, c.shape)), {"FillPathLinearGradient", "FillPathRadialGradient",
                                                             "StrokePathLinearGradient", "StrokePathRadialGradient"}),
              c.expected)
        << c.gradient << "\n"
        << c.shape;
  }
}

TEST_F(SvgCanvasRenderer, RepeatedGradientCopiesAreBounded) {
  // 1000 periods across the box: 256 copies around the middle (periods 372 to 628), the rest padded.
  const std::vector<std::string> log =
      PaintLog(WithDefs("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' spreadMethod='repeat'>" +
                            std::string(kRedBlue) + "</linearGradient>",
                        "<rect width='10000' height='10' fill='url(#g)'/>"));
  const std::string line = Only(log, {"FillPathLinearGradient"});
  EXPECT_TRUE(line.starts_with("FillPathLinearGradient line 3720 0 6280 0 points [0 #FF0000FF, 0.004 #0000FFFF"))
      << line;
  size_t points = 0;
  for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) ++points;
  EXPECT_EQ(points, 512u);
}

// Unusable gradients paint nothing, leave no canvas path behind and no bounds to the next shape.
TEST_F(SvgCanvasRenderer, UnusableGradientsPaintNothing) {
  const std::string gradient = "<linearGradient id='g'>" + std::string(kRedBlue) + "</linearGradient>" +
                               "<linearGradient id='u' gradientUnits='userSpaceOnUse'>" + std::string(kRedBlue) +
                               "</linearGradient><linearGradient id='one'><stop/></linearGradient>";
  const std::vector<std::string> log = PaintLog(WithDefs(gradient,
                                                         "<rect width='10' height='10' fill='url(#missing)'/>"
                                                         "<rect width='10' height='10' fill='url(#one)'/>"
                                                         "<line x2='100' y1='5' y2='5' stroke='url(#g)'/>"
                                                         "<line x2='100' y1='5' y2='5' stroke='url(#u)'/>"
                                                         "<rect x='20' width='10' height='10' fill='url(#g)'/>"));
  EXPECT_EQ(Only(log, {"BeginPath", "FillPathLinearGradient", "StrokePathLinearGradient"}),
            Lines({"BeginPath", "BeginPath", "BeginPath", "BeginPath",
                   "FillPathLinearGradient line 0 0 1 0 bbox 10 0 0 10 20 0 points [0 #FF0000FF, 1 #0000FFFF] "
                   "rule 0"}));
}

// A server fill is painted first; the stroke follows on the recorded geometry.
TEST_F(SvgCanvasRenderer, StrokeAfterServerFill) {
  EXPECT_EQ(Paint(WithDefs("<linearGradient id='g'>" + std::string(kRedBlue) + "</linearGradient>",
                           "<rect width='10' height='10' fill='url(#g)' stroke='red' paint-order='stroke'/>")),
            Lines({"SaveState", kSquarePath, "SetLineStyle 0 0",
                   "FillPathLinearGradient line 0 0 1 0 bbox 10 0 0 10 0 0 points [0 #FF0000FF, 1 #0000FFFF] rule 0",
                   kSquarePath, "StrokePath #FF0000FF width 1", "SetLineStyle 0 0", "ClearLineDash", "RestoreState"}));
}

// Render: the view box fitted whole and centred into the box, clipped only with overflow hidden.
TEST_F(SvgCanvasRenderer, RenderFitsTheViewBox) {
  struct Case {
    std::string_view root;
    std::string expected;  // between the SaveState and the RestoreState
  };
  const Case cases[] = {
      {R"(viewBox="0 0 100 50" overflow="hidden")", Lines({"Transform 1 0 0 1 10 20", "Transform 1 0 0 1 0 50",
                                                           "Transform 2 0 0 2 0 0", "ClipRect 0 0 100 50 radii 0"})},
      {R"(viewBox="0 0 100 50")",
       Lines({"Transform 1 0 0 1 10 20", "Transform 1 0 0 1 0 50", "Transform 2 0 0 2 0 0"})},
      {R"(viewBox="-10 5 200 200" overflow="hidden")",
       Lines({"Transform 1 0 0 1 10 20", "Transform 1 0 0 1 0 0", "ClipRect 0 0 200 200 radii 0",
              "Transform 1 0 0 1 10 -5"})},
      {R"(viewBox="0 0 0.005 0.005" overflow="hidden")", Lines({"Transform 1 0 0 1 10 20"})},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Load("<svg " + std::string(c.root) + "><rect width='1' height='1'/></svg>")) << c.root;
    Canvas.ClearLog();
    Renderer->Render(10, 20, 200, 200);
    const std::vector<std::string>& log = Canvas.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "SaveState");
    EXPECT_EQ(log.back(), "RestoreState");
    const auto content = std::find(log.begin(), log.end(), "MoveTo 0 0");
    ASSERT_NE(content, log.end()) << "the document is drawn";
    std::string placing;
    for (auto line = log.begin() + 1; line != content - 1; ++line) placing += (placing.empty() ? "" : "\n") + *line;
    EXPECT_EQ(placing, c.expected) << c.root;
  }
}

constexpr std::string_view kRedTilePattern =
    "<pattern id='p' patternUnits='userSpaceOnUse' width='50' height='50'><rect width='10' height='10' "
    "fill='red'/></pattern>";

// Up to 4 tiles: the content once per tile under the tile's clip; from 5 tiles on, once into an
// offscreen tile that the canvas repeats (one by one when it can make none).
TEST_F(SvgCanvasRenderer, PatternTiles) {
  const std::string tileClip = "BeginPath\nMoveTo 0 0\nLineTo 50 0\nLineTo 50 50\nLineTo 0 50\nClosePath";
  EXPECT_EQ(Only(PaintLog(WithDefs(kRedTilePattern, "<rect width='200' height='50' fill='url(#p)'/>")),
                 {"Transform", "ClipToPath", "FillPath", "BeginOffscreen"}),
            Lines({"ClipToPath rule 0", "Transform 1 0 0 1 0 0", "ClipToPath rule 0", "FillPath #FF0000FF rule 0",
                   "Transform 1 0 0 1 50 0", "ClipToPath rule 0", "FillPath #FF0000FF rule 0",
                   "Transform 1 0 0 1 100 0", "ClipToPath rule 0", "FillPath #FF0000FF rule 0",
                   "Transform 1 0 0 1 150 0", "ClipToPath rule 0", "FillPath #FF0000FF rule 0"}));
  EXPECT_NE(Canvas.LogText().find("Transform 1 0 0 1 50 0\n" + tileClip + "\nClipToPath rule 0"), std::string::npos);

  EXPECT_EQ(Only(PaintLog(WithDefs(kRedTilePattern, "<rect width='250' height='50' fill='url(#p)'/>")),
                 {"BeginOffscreen", "Transform", "FillPath", "EndOffscreen", "DrawImage", "ReleaseImage"}),
            Lines({"BeginOffscreen 50 50 -> true", "Transform 1 0 0 1 0 0", "FillPath #FF0000FF rule 0",
                   "EndOffscreen -> image 1", "DrawImage image 1 0 0 50 50", "DrawImage image 1 50 0 50 50",
                   "DrawImage image 1 100 0 50 50", "DrawImage image 1 150 0 50 50", "DrawImage image 1 200 0 50 50",
                   "ReleaseImage image 1"}));
  EXPECT_EQ(Canvas.LiveImageCount(), 0u);

  // A canvas that makes no offscreen target inside another: the inner pattern's tiles one by one.
  Canvas.RefuseNestedOffscreen = true;
  const std::string inner =
      "<pattern id='q' patternUnits='userSpaceOnUse' width='10' height='10'><rect width='1' height='1'/></pattern>"
      "<pattern id='p' patternUnits='userSpaceOnUse' width='50' height='50'><rect width='50' height='50' "
      "fill='url(#q)'/></pattern>";
  const std::vector<std::string> nested = PaintLog(WithDefs(inner, "<rect width='250' height='50' fill='url(#p)'/>"));
  EXPECT_EQ(Only(nested, {"BeginOffscreen"}), Lines({"BeginOffscreen 50 50 -> true", "BeginOffscreen 10 10 refused"}));
  EXPECT_EQ(std::count(nested.begin(), nested.end(), "FillPath #000000FF rule 0"), 25);
  Canvas.RefuseNestedOffscreen = false;

  Canvas.RefuseOffscreen = true;
  const std::vector<std::string> log =
      PaintLog(WithDefs(kRedTilePattern, "<rect width='250' height='50' fill='url(#p)'/>"));
  EXPECT_EQ(Only(log, {"BeginOffscreen"}), "BeginOffscreen 50 50 refused");
  EXPECT_EQ(std::count(log.begin(), log.end(), "FillPath #FF0000FF rule 0"), 5);
}

// The pattern's placing: patternTransform (the bounds mapped back into the pattern's space), a
// view box stretched onto the tile, content in bounding-box units, bounding-box tiles, fill opacity
// and the stroke after the fill.
TEST_F(SvgCanvasRenderer, PatternPlacing) {
  struct Case {
    std::string_view pattern;
    std::string_view shape;
    std::string expected;
  };
  const Case cases[] = {
      {"<pattern id='p' patternUnits='userSpaceOnUse' width='25' height='25' patternTransform='scale(2)'>"
       "<rect width='1' height='1'/></pattern>",
       "<rect width='100' height='50' fill='url(#p)'/>",
       // 100 x 50 is 50 x 25 in the pattern's space: two tiles.
       Lines({"Transform 2 0 0 2 0 0", "Transform 1 0 0 1 0 0", "Transform 1 0 0 1 25 0"})},
      {"<pattern id='p' patternUnits='userSpaceOnUse' width='20' height='10' viewBox='5 0 2 1'>"
       "<rect width='1' height='1'/></pattern>",
       "<rect width='20' height='10' fill='url(#p)' fill-opacity='0.5'/>",
       Lines({"PushOpacity 0.5", "Transform 1 0 0 1 0 0", "Transform 10 0 0 10 -50 0", "PopOpacity"})},
      {"<pattern id='p' width='0.5' height='1' patternContentUnits='objectBoundingBox'>"
       "<rect width='1' height='1'/></pattern>",
       "<rect x='10' width='40' height='20' fill='url(#p)' stroke='red'/>",
       Lines({"Transform 1 0 0 1 10 0", "Transform 40 0 0 20 0 0", "Transform 1 0 0 1 30 0", "Transform 40 0 0 20 0 0",
              "StrokePath #FF0000FF width 1"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Only(PaintLog(WithDefs(c.pattern, c.shape)), {"Transform", "PushOpacity", "PopOpacity", "StrokePath"}),
              c.expected)
        << c.pattern;
  }
}

// Pattern content is drawn for three nested pattern fills; the fourth draws only the pattern's
// image, or nothing without one.
TEST_F(SvgCanvasRenderer, NestedPatternFillsStopAtThree) {
  Canvas.AddImageFile("tile.png", TOrvelTestImage::Solid(1, 1, kRed));
  const std::string withImage =
      "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><image href='tile.png' x='2' width='5' "
      "height='5'/><rect width='10' height='10' fill='url(#p)'/></pattern>";
  EXPECT_EQ(Only(PaintLog(WithDefs(withImage, "<rect width='10' height='10' fill='url(#p)'/>")),
                 {"LoadImageFile", "DrawImage", "BeginPath"}),
            Lines({"BeginPath", "LoadImageFile \"tile.png\" -> image 1", "DrawImage image 1 2 0 5 5", "BeginPath",
                   "DrawImage image 1 2 0 5 5", "BeginPath", "DrawImage image 1 2 0 5 5", "DrawImage image 1 2 0 5 5"}))
      << "three tiles of content (each with its clip's BeginPath), then the image alone";

  const std::string withoutImage =
      "<pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10'><rect width='10' height='10' "
      "fill='url(#p)'/></pattern>";
  EXPECT_EQ(Only(PaintLog(WithDefs(withoutImage, "<rect width='10' height='10' fill='url(#p)'/>")),
                 {"BeginPath", "ClipToPath"}),
            Lines({"ClipToPath rule 0", "BeginPath", "ClipToPath rule 0", "ClipToPath rule 0", "BeginPath",
                   "ClipToPath rule 0", "ClipToPath rule 0", "BeginPath", "ClipToPath rule 0", "BeginPath"}));
}

// A pattern whose content fills itself with many small tiles: without a total budget three nested
// levels of 2500 tiles would draw 2500^3 tiles; with it the tiles and their content spend the
// drawing's budget: a tile and its clip 4 units, the rect in it 6 (whose own fill, three patterns
// deep, draws nothing).
TEST(SvgCanvasRendererBudget, SelfFillingPatternsEndWithinIt) {
  testing::TSvgCountingCanvas canvas;
  TOrvelSvgCanvasRenderer renderer(canvas);
  float width = 0, height = 0;
  const std::string markup = WithDefs(
      "<pattern id='p' patternUnits='userSpaceOnUse' width='1' height='1'>"
      "<rect width='50' height='50' fill='url(#p)'/></pattern>",
      "<rect width='50' height='50' fill='url(#p)'/><rect width='5' height='5'/>");
  ASSERT_TRUE(renderer.Load(markup, width, height));
  renderer.RenderDocument();
  const auto budget = static_cast<int64_t>(testing::DrawingBudget(markup));
  EXPECT_LE(canvas.PathClips, budget / 10 + 10);
  EXPECT_GT(canvas.PathClips, budget / 11);
  EXPECT_EQ(canvas.PathFills, 1) << "the document's own elements are still drawn";
  EXPECT_EQ(canvas.StateDepth, 0);
}

// Text runs: one font while the request stays, letter spacing per code point, the baseline moved
// by dominant-baseline, paint order and decorations.
TEST_F(SvgCanvasRenderer, TextRuns) {
  TOrvelSvgState state;
  state.LetterSpacing = 2;
  EXPECT_EQ(Renderer->MeasureText("abc", state), 52) << "three 16 px code points and two spacings";
  Renderer->DrawTextRun("abc", 10, 20, state);
  EXPECT_EQ(Canvas.LogText(), Lines({"CreateFont \"sans-serif\" 16 weight 400 style 0 variant 0 -> font 1",
                                     "DrawText \"a\" font 1 #000000FF 10 7.2 1000000 16",
                                     "DrawText \"b\" font 1 #000000FF 28 7.2 1000000 16",
                                     "DrawText \"c\" font 1 #000000FF 46 7.2 1000000 16"}));

  struct Case {
    std::string_view name;
    void (*change)(TOrvelSvgState&);
    std::string expected;
  };
  const Case cases[] = {
      {"underline", [](TOrvelSvgState& s) { s.TextDecoration = 1; },
       Lines({"DrawText \"ab\" font 1 #000000FF 10 7.2 1000000 16",
              "DrawLine 10 22.4 42 22.4 #000000FF width 0.8 style 0"})},
      {"overline and line-through on a stroke",
       [](TOrvelSvgState& s) {
         s.TextDecoration = 6;
         s.HasFill = false;
         s.HasStroke = true;
         s.StrokeColor = kRed;
       },
       Lines({"StrokeText \"ab\" font 1 #FF0000FF width 1 at 10 20",
              "DrawLine 10 7.2 42 7.2 #FF0000FF width 0.8 style 0",
              "DrawLine 10 13.6 42 13.6 #FF0000FF width 0.8 style 0"})},
      {"central", [](TOrvelSvgState& s) { s.DominantBaseline = 3; },
       Lines({"DrawText \"ab\" font 1 #000000FF 10 12 1000000 16"})},
      {"hanging", [](TOrvelSvgState& s) { s.DominantBaseline = 1; },
       Lines({"DrawText \"ab\" font 1 #000000FF 10 17.44 1000000 16"})},
      {"stroke first",
       [](TOrvelSvgState& s) {
         s.HasStroke = true;
         s.StrokeFirst = true;
         s.FillOpacity = 0.5f;
       },
       Lines({"StrokeText \"ab\" font 1 #000000FF width 1 at 10 20",
              "DrawText \"ab\" font 1 #00000080 10 7.2 1000000 16"})},
      {"stroke of width 0 and no fill",
       [](TOrvelSvgState& s) {
         s.HasFill = false;
         s.HasStroke = true;
         s.StrokeWidth = 0;
       },
       ""},
  };
  for (const Case& c : cases) {
    TOrvelSvgState s;
    c.change(s);
    Canvas.ClearLog();
    Renderer->DrawTextRun("ab", 10, 20, s);
    EXPECT_EQ(Canvas.LogText(), c.expected) << c.name;
  }

  // Within 0.01 px the font stays; another size, weight or style makes another font and keeps the
  // first, which the first size takes again.
  TOrvelSvgState other;
  other.FontSize = 16.005f;
  Canvas.ClearLog();
  EXPECT_EQ(Renderer->MeasureText("ab", other), 32);
  other.FontSize = 20;
  other.FontWeight = 700;
  other.Italic = true;
  EXPECT_EQ(Renderer->MeasureText("ab", other), 40);
  EXPECT_EQ(Renderer->MeasureText("ab", TOrvelSvgState()), 32);
  EXPECT_EQ(Renderer->MeasureText("ab", other), 40);
  EXPECT_EQ(Canvas.LogText(), Lines({"CreateFont \"sans-serif\" 20 weight 700 style 1 variant 0 -> font 2"}));
  // Past kSvgKeptFonts fonts the one used longest ago goes (here font 1: font 2 was used since).
  Canvas.ClearLog();
  for (size_t i = 0; i + 2 < kSvgKeptFonts; ++i) {
    other.FontSize = 30 + static_cast<float>(i);
    Renderer->MeasureText("ab", other);
  }
  EXPECT_EQ(Canvas.LiveFontCount(), kSvgKeptFonts);
  other.FontSize = 99;
  Renderer->MeasureText("ab", other);
  EXPECT_EQ(Canvas.LiveFontCount(), kSvgKeptFonts);
  EXPECT_EQ(Only(Canvas.Log(), {"ReleaseFont"}), Lines({"ReleaseFont font 1"}));
  Canvas.ClearLog();
  ASSERT_TRUE(Load("<svg/>"));
  EXPECT_EQ(Canvas.LogText(), "") << "loading keeps the font";
  Renderer.reset();
  EXPECT_EQ(Canvas.LiveFontCount(), 0u);
}

// Text filled by a gradient takes the first stop's colour, unless that one is transparent.
TEST_F(SvgCanvasRenderer, TextWithAGradientFill) {
  const std::vector<std::string> log = PaintLog(WithDefs(
      "<linearGradient id='g'><stop stop-color='lime'/><stop offset='1' stop-color='blue'/></linearGradient>"
      "<linearGradient id='t'><stop stop-color='lime' stop-opacity='0'/><stop offset='1' stop-color='blue'/>"
      "</linearGradient>",
      "<text fill='url(#g)' fill-opacity='0.5'>a</text><text fill='url(#t)'>b</text><text fill='url(#none)'>c</text>"));
  EXPECT_EQ(Only(log, {"DrawText"}), Lines({"DrawText \"a\" font 1 #00FF0080 0 -12.8 1000000 16",
                                            "DrawText \"b\" font 1 #000000FF 0 -12.8 1000000 16",
                                            "DrawText \"c\" font 1 #000000FF 0 -12.8 1000000 16"}));
}

// Images: file names as written, cached once loaded or failed, network paths refused;
// data: URIs decoded into bytes for the canvas, with the raster readers as the last resort.
// visibility: a hidden element paints nothing of its own, its descendants inherit that and may be
// visible again, and hidden text keeps its room.
TEST_F(SvgCanvasRenderer, HiddenElementsPaintNothingOfTheirOwn) {
  Canvas.AddImageFile("a.png", TOrvelTestImage::Solid(2, 2, kRed));
  const std::vector<std::string> log = PaintLog(
      "<svg><rect width='1' height='1' fill='#010101' visibility='hidden'/>"
      "<g visibility='hidden'><rect width='1' height='1' fill='#020202'/>"
      "<rect width='1' height='1' fill='#030303' visibility='visible'/>"
      "<image href='a.png' width='5' height='5'/></g>"
      "<rect width='1' height='1' fill='#040404' style='visibility: collapse'/>"
      "<text y='20'><tspan visibility='hidden'>ab</tspan>c</text>"
      "<rect width='1' height='1' fill='#050505' visibility='inherit'/></svg>");
  EXPECT_EQ(Only(log, {"FillPath", "DrawImage", "DrawText"}),
            Lines({"FillPath #030303FF rule 0", "DrawText \"c\" font 1 #000000FF 32 7.2 1000000 16",
                   "FillPath #050505FF rule 0"}))
      << Canvas.LogText();
}

TEST_F(SvgCanvasRenderer, ImagesAreLoadedByReferenceAndCached) {
  Canvas.AddImageFile("pics/a.png", TOrvelTestImage::Solid(2, 2, kRed));
  for (int i = 0; i < 2; ++i) {
    Renderer->DrawImage("pics/a.png", 1, 2, 30, 40);
    Renderer->DrawImage("b.png", 1, 2, 30, 40);
    Renderer->DrawImage("\\\\server\\share\\c.png", 1, 2, 30, 40);
    Renderer->DrawImage("//server/share/c.png", 1, 2, 30, 40);
  }
  EXPECT_EQ(Canvas.LogText(), Lines({"LoadImageFile \"pics/a.png\" -> image 1", "DrawImage image 1 1 2 30 40",
                                     "LoadImageFile \"b.png\" -> image 0", "DrawImage image 1 1 2 30 40"}))
      << "a missing file is looked for once";

  Canvas.ClearLog();
  Canvas.Streams["PNG bytes"] = TOrvelTestImage::Solid(1, 1, kRed);
  Canvas.SetRasterImageReader([](std::string_view bytes, TOrvelRasterImage& image) {
    if (bytes != "PNM bytes") return false;
    image = {1, 2, {65535, 0, 0, 65535, 0, 0, 65535, 32768}, {}};
    return true;
  });
  Renderer->DrawImage("data:image/png;base64,UE5HIGJ5dGVz", 0, 0, 1, 1);
  Renderer->DrawImage("data:image/png;base64,UE5HIGJ5dGVz", 0, 0, 1, 1);
  Renderer->DrawImage("data:,PNM%20bytes", 0, 0, 1, 1);
  Renderer->DrawImage("data:,other", 0, 0, 1, 1);
  Renderer->DrawImage("data:no comma", 0, 0, 1, 1);
  Renderer->DrawImage("data:,other", 0, 0, 1, 1);  // decoded once
  EXPECT_EQ(Canvas.LogText(),
            Lines({"CreateImage 1 1 -> image 2", "LoadImageStream \"PNG bytes\" -> image 2",
                   "DrawImage image 2 0 0 1 1", "DrawImage image 2 0 0 1 1", "LoadImageStream \"PNM bytes\" -> image 0",
                   "CreateImage 1 2 -> image 3", "DrawImage image 3 0 0 1 1", "LoadImageStream \"other\" -> image 0"}));
  EXPECT_EQ(Canvas.Image(3)->Pixels, (std::vector<uint8_t>{0, 0, 255, 255, 128, 0, 0, 128}));

  EXPECT_EQ(Canvas.LiveImageCount(), 3u);
  ASSERT_TRUE(Load("<svg/>"));
  EXPECT_EQ(Canvas.LiveImageCount(), 0u) << "a new document releases the images of the last";
}

// Long data: URIs are cached under a short key that still tells different texts apart.
TEST_F(SvgCanvasRenderer, LongDataUrisHaveShortKeysOfTheirOwn) {
  const std::string tail(32, 'z');
  const std::string first = "data:," + std::string(262, 'a') + tail;
  const std::string second = "data:," + std::string(131, 'a') + std::string(131, 'b') + tail;
  ASSERT_EQ(first.size(), 300u);
  ASSERT_EQ(second.size(), first.size());
  Canvas.Streams[first.substr(6)] = TOrvelTestImage::Solid(1, 1, kRed);
  Canvas.Streams[second.substr(6)] = TOrvelTestImage::Solid(1, 1, kRed);
  for (const std::string& href : {first, second, first, second}) Renderer->DrawImage(href, 0, 0, 1, 1);
  EXPECT_EQ(Only(Canvas.Log(), {"DrawImage"}), Lines({"DrawImage image 1 0 0 1 1", "DrawImage image 2 0 0 1 1",
                                                      "DrawImage image 1 0 0 1 1", "DrawImage image 2 0 0 1 1"}))
      << "same length and ending, different images";
  const std::vector<std::string>& log = Canvas.Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) { return line.starts_with("LoadImageStream"); }),
            2);
}

// Each end of an image mask pops only a mask that its own begin pushed.
TEST_F(SvgCanvasRenderer, ImageMasksNest) {
  Canvas.AddImageFile("m.png", TOrvelTestImage::Solid(1, 1, kRed));
  Renderer->BeginImageMask("m.png", 1, 2, 3, 4);
  Renderer->BeginImageMask("missing.png", 0, 0, 1, 1);
  Renderer->EndImageMask();
  EXPECT_EQ(Canvas.MaskDepth, 1);
  Renderer->EndImageMask();
  Renderer->EndImageMask();
  EXPECT_EQ(Canvas.LogText(), Lines({"LoadImageFile \"m.png\" -> image 1", "PushMask image 1 1 2 3 4",
                                     "LoadImageFile \"missing.png\" -> image 0", "PopMask"}));
}

// A failure inside a pattern's offscreen tile, under a masked, faded group: the canvas is left
// balanced, the offscreen target is closed and its image released, and the next render draws the
// whole document again as a renderer that never failed does.
TEST_F(SvgCanvasRenderer, FailuresLeaveTheCanvasBalanced) {
  const std::string document =
      "<svg width='100' height='100'><defs><pattern id='p' patternUnits='userSpaceOnUse' width='40' height='40'>"
      "<image href='a.png' width='10' height='10'/><rect width='5' height='5' fill='red'/></pattern>"
      "<mask id='m'><image href='m.png' width='100' height='100'/></mask></defs>"
      "<g mask='url(#m)' opacity='0.5'><rect width='100' height='100' fill='url(#p)' fill-opacity='0.5' "
      "stroke='blue'/></g><circle r='5' fill='red'/></svg>";
  // Renders once per failure given, then once more without one; the log of that last render.
  auto renderAfter = [&](TSvgTestCanvas& canvas, std::initializer_list<std::string_view> failures) {
    canvas.AddImageFile("a.png", TOrvelTestImage::Solid(1, 1, kRed));
    canvas.AddImageFile("m.png", TOrvelTestImage::Solid(1, 1, kRed));
    TOrvelSvgCanvasRenderer renderer(canvas);
    float width = 0, height = 0;
    EXPECT_TRUE(renderer.Load(document, width, height));
    for (std::string_view operation : failures) {
      canvas.FailOn = operation;
      renderer.Render(0, 0, 100, 100);
      EXPECT_TRUE(canvas.FailOn.empty()) << operation << " was reached";
      EXPECT_TRUE(canvas.Balanced()) << "failing on " << operation;
      EXPECT_EQ(renderer.PatternDepth, 0);
    }
    canvas.ClearLog();
    renderer.Render(0, 0, 100, 100);
    return canvas.LogText();
  };
  TSvgTestCanvas failing;
  TSvgTestCanvas sound;
  // Both failures happen inside the offscreen tile: in an image element's frame and in a shape's.
  const std::string afterFailures = renderAfter(failing, {"DrawImage", "FillPath"});
  const std::string neverFailed = renderAfter(sound, {"", ""});
  EXPECT_EQ(afterFailures, neverFailed);
  EXPECT_NE(afterFailures.find("EndOffscreen"), std::string::npos);
  EXPECT_EQ(failing.LiveImageCount(), 0u);
}

}  // namespace
}  // namespace orvel
