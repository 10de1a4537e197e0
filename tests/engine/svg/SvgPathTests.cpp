#include "engine/svg/SvgPathData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#include "SvgTestSupport.h"

namespace orvel {
namespace {

using testing::Lines;
using testing::TRecordedCall;
using testing::TRecordingSvgRenderer;

std::string PathLog(std::string_view d) {
  TRecordingSvgRenderer renderer;
  EmitPathData(ParsePathData(d), renderer);
  return renderer.Log();
}

TEST(SvgPathData, Commands) {
  struct Case {
    std::string_view d;
    std::string expected;
  };
  const Case cases[] = {
      {"M10 10 20 20 30 10", Lines({"MoveTo 10 10", "LineTo 20 20", "LineTo 30 10"})},
      {"M10,10L20,20z", Lines({"MoveTo 10 10", "LineTo 20 20", "ClosePath"})},
      {"m 5 5 10 0", Lines({"MoveTo 5 5", "LineTo 15 5"})},
      // Relative forms and implicit repeats of the line commands; z returns to the subpath start.
      {"M1 1 l1 0 0 1 h2 3 v-1 -1 H0 V0 z l5 5",
       Lines({"MoveTo 1 1", "LineTo 2 1", "LineTo 2 2", "LineTo 4 2", "LineTo 7 2", "LineTo 7 1", "LineTo 7 0",
              "LineTo 0 0", "LineTo 0 0", "ClosePath", "LineTo 6 6"})},
      {"M0 0 C10 0 20 10 20 20 S30 40 40 40",
       Lines({"MoveTo 0 0", "CurveTo 10 0 20 10 20 20", "CurveTo 20 30 30 40 40 40"})},  // (20,10) reflected
      {"M0 0 L10 10 S20 20 30 30", Lines({"MoveTo 0 0", "LineTo 10 10", "CurveTo 10 10 20 20 30 30"})},
      {"M0 0 c1 1 2 2 3 3 1 1 2 2 3 3 s1 1 2 2",
       Lines({"MoveTo 0 0", "CurveTo 1 1 2 2 3 3", "CurveTo 4 4 5 5 6 6", "CurveTo 7 7 7 7 8 8"})},
      // An S without a complete group leaves the previous letter: the next s still reflects.
      {"M0 0 C1 1 2 2 3 3 S s4 4 5 5", Lines({"MoveTo 0 0", "CurveTo 1 1 2 2 3 3", "CurveTo 4 4 7 7 8 8"})},
      // Quadratics become cubics with the factor 0.6666667; T reflects the last control point.
      {"M0 0 Q10 10 20 0 T40 0", Lines({"MoveTo 0 0", "CurveTo 6.6667 6.6667 13.3333 6.6667 20 0",
                                        "CurveTo 26.6667 -6.6667 33.3333 -6.6667 40 0"})},
      {"M0 0 q10 10 20 0 t20 0 20 0",
       Lines({"MoveTo 0 0", "CurveTo 6.6667 6.6667 13.3333 6.6667 20 0", "CurveTo 26.6667 -6.6667 33.3333 -6.6667 40 0",
              "CurveTo 46.6667 6.6667 53.3333 6.6667 60 0"})},
      {"M0 0 L10 0 T20 0", Lines({"MoveTo 0 0", "LineTo 10 0", "CurveTo 10 0 13.3333 0 20 0"})},
      {"M0 0 A0 10 0 0 1 20 0", Lines({"MoveTo 0 0", "LineTo 20 0"})},  // a zero radius is a line
      {"M5 5 A10 10 0 0 1 5 5", "MoveTo 5 5"},                          // an arc to the current point
      {"M0 0 a10 10 0 011 20", "MoveTo 0 0"},                           // 011 is one number: incomplete
      // Numbers: exponents, a sign or a second point starts the next number.
      {"M1e2 0 L1.5.5 10-5", Lines({"MoveTo 100 0", "LineTo 1.5 0.5", "LineTo 10 -5"})},
      {"M1e1,-2.5E-1", "MoveTo 10 -0.25"},
      {"5 5 M1 1 X 7 L2 2 3", Lines({"MoveTo 1 1", "LineTo 2 2"})},  // stray numbers and letters are skipped
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PathLog(c.d), c.expected) << "d: " << c.d;
}

TEST(SvgPathData, QuarterCircleConstant) { EXPECT_EQ(std::bit_cast<uint32_t>(0.55228478f), 0x3F0D6289u); }

// The curve ends of the recorded calls, after the first MoveTo.
void ExpectCurves(std::string_view d, const std::vector<std::vector<float>>& expected) {
  TRecordingSvgRenderer renderer;
  EmitPathData(ParsePathData(d), renderer);
  ASSERT_EQ(renderer.Calls.size(), expected.size() + 1) << "d: " << d << "\n" << renderer.Log();
  for (size_t i = 0; i < expected.size(); ++i) {
    const TRecordedCall& call = renderer.Calls[i + 1];
    ASSERT_EQ(call.Name, "CurveTo") << "d: " << d;
    for (size_t k = 0; k < 6; ++k) {
      EXPECT_NEAR(call.Args[k], expected[i][k], 2e-4) << "d: " << d << ", segment " << i << ", value " << k;
    }
  }
}

TEST(SvgPathData, HalfCircleArcIsThreeSegments) {
  // The sweep held as a 32-bit float is a hair above pi, so the quarter-turn count rounds up to 3.
  // The arc runs from (0, 0) over the top of the circle around (10, 0) to (20, 0).
  const std::vector<std::vector<float>> expected = {
      {0, -3.5727f, 1.9060f, -6.8739f, 5, -8.6603f},
      {8.0940f, -10.4466f, 11.9060f, -10.4466f, 15, -8.6603f},
      {18.0940f, -6.8739f, 20, -3.5727f, 20, 0},
  };
  ExpectCurves("M0 0 A10 10 0 0 1 20 0", expected);
  ExpectCurves("M0 0 a1 1 0 0 1 20 0", expected);  // radii too small for the end points are scaled up
}

TEST(SvgPathData, QuarterCircleArcIsTwoSegments) {
  // Centre (0, 10): from the top of the circle to its right in two eighths of a turn.
  const float h = 10 * 1.3333334f * static_cast<float>(std::tan(std::numbers::pi / 16));  // control distance
  const float c = 10 * static_cast<float>(std::cos(std::numbers::pi / 4));
  const float d = h * static_cast<float>(std::cos(std::numbers::pi / 4));
  ExpectCurves("M0 0 A10 10 0 0 1 10 10",
               {{h, 0, c - d, 10 - c - d, c, 10 - c}, {c + d, 10 - c + d, 10, 10 - h, 10, 10}});
}

// Every curve of the path ends on the axis-aligned ellipse around (cx, cy) with semi-axes a and b,
// and the last one at the arc's end.
void ExpectEndsOnEllipse(std::string_view d, float cx, float cy, float a, float b, float endX, float endY) {
  TRecordingSvgRenderer renderer;
  EmitPathData(ParsePathData(d), renderer);
  ASSERT_GE(renderer.Calls.size(), 2u) << "d: " << d;
  for (size_t i = 1; i < renderer.Calls.size(); ++i) {
    const std::vector<float>& args = renderer.Calls[i].Args;
    EXPECT_NEAR(std::hypot((args[4] - cx) / a, (args[5] - cy) / b), 1, 1e-5) << "d: " << d << "\n" << renderer.Log();
  }
  EXPECT_NEAR(renderer.Calls.back().Args[4], endX, 1e-4) << "d: " << d;
  EXPECT_NEAR(renderer.Calls.back().Args[5], endY, 1e-4) << "d: " << d;
}

TEST(SvgPathData, LargeArcAndSweepChooseTheCentre) {
  ExpectEndsOnEllipse("M0 0 A10 10 0 0 0 10 10", 10, 0, 10, 10, 10, 10);
  ExpectEndsOnEllipse("M0 0 A10 10 0 1 0 10 10", 0, 10, 10, 10, 10, 10);
  ExpectEndsOnEllipse("M0 0 A10 10 0 1 1 10 10", 10, 0, 10, 10, 10, 10);
  ExpectEndsOnEllipse("M0 0 A20 10 90 0 1 0 40", 0, 20, 10, 20, 0, 40);  // x axis of the ellipse turned to y
}

// Shapes through the renderer's shape frame.
std::string ShapeLog(std::string_view element, bool withStroke = false, float opacity = 1) {
  TRecordingSvgRenderer renderer;
  const TDOMElement* root = renderer.LoadMarkup("<svg>" + std::string(element) + "</svg>");
  EXPECT_TRUE(root);
  const auto* shape = static_cast<const TDOMElement*>(root->FirstChild());
  TOrvelSvgState state;
  state.HasStroke = withStroke;
  state.Opacity = opacity;
  const std::string name = shape->NodeName;
  if (name == "rect") renderer.RenderRect(shape, state);
  if (name == "circle") renderer.RenderCircle(shape, state);
  if (name == "ellipse") renderer.RenderEllipse(shape, state);
  if (name == "line") renderer.RenderLine(shape, state);
  if (name == "polyline") renderer.RenderPolyline(shape, state, false);
  if (name == "polygon") renderer.RenderPolyline(shape, state, true);
  if (name == "path") renderer.RenderPath(shape, state);
  return renderer.Log();
}

std::string Framed(std::initializer_list<std::string_view> path) {
  std::string text = "SaveState\n" + Lines(path);
  return text + "\nDrawPath\nRestoreState";
}

TEST(SvgShapes, Paths) {
  struct Case {
    std::string_view element;
    std::string expected;
  };
  const Case cases[] = {
      {"<rect x='1' y='2' width='10' height='20'/>",
       Framed({"MoveTo 1 2", "LineTo 11 2", "LineTo 11 22", "LineTo 1 22", "ClosePath"})},
      {"<rect width='30' height='20' rx='5'/>",  // ry takes rx
       Framed({"MoveTo 5 0", "LineTo 25 0", "CurveTo 27.7614 0 30 2.2386 30 5", "LineTo 30 15",
               "CurveTo 30 17.7614 27.7614 20 25 20", "LineTo 5 20", "CurveTo 2.2386 20 0 17.7614 0 15", "LineTo 0 5",
               "CurveTo 0 2.2386 2.2386 0 5 0", "ClosePath"})},
      {"<rect width='30' height='20' rx='5' ry='0'/>",  // an explicit 0 stays
       Framed({"MoveTo 5 0", "LineTo 25 0", "CurveTo 27.7614 0 30 0 30 0", "LineTo 30 20",
               "CurveTo 30 20 27.7614 20 25 20", "LineTo 5 20", "CurveTo 2.2386 20 0 20 0 20", "LineTo 0 0",
               "CurveTo 0 0 2.2386 0 5 0", "ClosePath"})},
      {"<rect width='30' height='40' ry='20'/>",  // rx takes ry, then is cut to half the width
       Framed({"MoveTo 15 0", "LineTo 15 0", "CurveTo 23.2843 0 30 8.9543 30 20", "LineTo 30 20",
               "CurveTo 30 31.0457 23.2843 40 15 40", "LineTo 15 40", "CurveTo 6.7157 40 0 31.0457 0 20", "LineTo 0 20",
               "CurveTo 0 8.9543 6.7157 0 15 0", "ClosePath"})},
      {"<circle cx='10' cy='10' r='5'/>",
       Framed({"MoveTo 10 5", "CurveTo 12.7614 5 15 7.2386 15 10", "CurveTo 15 12.7614 12.7614 15 10 15",
               "CurveTo 7.2386 15 5 12.7614 5 10", "CurveTo 5 7.2386 7.2386 5 10 5", "ClosePath"})},
      {"<ellipse cx='0' cy='0' rx='10' ry='5'/>",
       Framed({"MoveTo 0 -5", "CurveTo 5.5228 -5 10 -2.7614 10 0", "CurveTo 10 2.7614 5.5228 5 0 5",
               "CurveTo -5.5228 5 -10 2.7614 -10 0", "CurveTo -10 -2.7614 -5.5228 -5 0 -5", "ClosePath"})},
      {"<polyline points='0,0 10,0 10'/>", Framed({"MoveTo 0 0", "LineTo 10 0"})},
      {"<polygon points='1e1 0 2e1 0 2e1 1e1'/>", Framed({"MoveTo 10 0", "LineTo 20 0", "LineTo 20 10", "ClosePath"})},
      {"<path d='M0 0 h5'/>", Framed({"MoveTo 0 0", "LineTo 5 0"})},
      // A failed size or presence test draws nothing at all, not even the frame.
      {"<rect width='0' height='10'/>", ""},
      {"<rect width='10' height='-1'/>", ""},
      {"<circle r='0'/>", ""},
      {"<circle r='-3'/>", ""},
      {"<ellipse rx='3'/>", ""},
      {"<line x2='10'/>", ""},  // no stroke
      {"<polyline points='5 5'/>", ""},
      {"<polygon/>", ""},
      {"<path/>", ""},
      {"<path d=''/>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeLog(c.element), c.expected) << c.element;
}

TEST(SvgShapes, LinesNeedAStrokeAndTheFrameWrapsTransformAndOpacity) {
  EXPECT_EQ(ShapeLog("<line x1='1' y1='2' x2='3' y2='4'/>", true), Framed({"MoveTo 1 2", "LineTo 3 4"}));
  EXPECT_EQ(ShapeLog("<rect transform='translate(5)' width='1' height='1'/>", false, 0.5f),
            Lines({"SaveState", "Transform 1 0 0 1 5 0", "BeginOpacityLayer 0.5", "MoveTo 0 0", "LineTo 1 0",
                   "LineTo 1 1", "LineTo 0 1", "ClosePath", "DrawPath", "EndOpacityLayer", "RestoreState"}));
}

}  // namespace
}  // namespace orvel
