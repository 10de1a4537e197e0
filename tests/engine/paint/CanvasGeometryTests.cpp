// The arithmetic both canvases draw with: snapping, rounded outlines, border lines, conic wedges, stroke
// styles and masks.
#include "engine/paint/CanvasGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/paint/Canvas.h"

namespace orvel {
namespace {

// kGrey's channels 100, 150, 200 are what the inset test's shaded colours are worked from.
const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);
const TOrvelWebColor kBlue = TOrvelWebColor::Create(0, 0, 255, 255);
const TOrvelWebColor kGrey = TOrvelWebColor::Create(100, 150, 200, 255);

// Prints the four edges, so the third and fourth numbers are right and bottom, not width and
// height.
std::string Describe(const TOrvelEdgeRect& r) {
  std::ostringstream text;
  text << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom;
  return text.str();
}

// Prints a border line as its end points, width, style number and colour in hex, one text line per
// planned line.
std::string Describe(const TOrvelBorderLine& line) {
  std::ostringstream text;
  text << "(" << line.From.X << "," << line.From.Y << ")-(" << line.To.X << "," << line.To.Y << ") w" << line.Width
       << " s" << int(line.Style) << " " << line.Color.ToHexString();
  return text.str();
}

std::string Describe(const std::vector<TOrvelBorderLine>& lines) {
  std::string text;
  for (const TOrvelBorderLine& line : lines) text += Describe(line) + "\n";
  return text;
}

TEST(OrvelCanvasGeometry, SnapRectMovesEachEdgeToTheNearestDevicePixel) {
  struct Case {
    float x, y, w, h, scale;
    const char* expected;
  };
  const Case cases[] = {
      // 10.3 x 1.5 = 15.45 rounds to 15 (10.0); 30.7 x 1.5 = 46.05 rounds to 46 (30.6667).
      {10.3f, 0, 20.4f, 2, 1.5f, "10 0 30.6667 2"},
      // Halves go to the even pixel: 0.5 to 0, 1.5 to 2, 2.5 to 2.
      {0.5f, 1.5f, 2.0f, 1.0f, 1, "0 2 2 2"},
      // The far edges round from x + w: boxes that touch keep touching.
      {0.4f, 0.4f, 1.2f, 1.2f, 1, "0 0 2 2"},
      {1.6f, 0, 1.0f, 1, 1, "2 0 3 1"},
      // Scale 2: half pixels exist.
      {0.3f, 0.7f, 1.0f, 1.0f, 2, "0.5 0.5 1.5 1.5"},
      // No usable scale: left as it is.
      {0.3f, 0.7f, 1.0f, 1.0f, 0, "0.3 0.7 1.3 1.7"},
  };
  // At scale 2, 0.3 × 2 = 0.6 rounds to 1, giving 0.5, and the right edge 1.3 × 2 = 2.6 rounds to
  // 3, giving 1.5. In the second case the top 1.5 and the bottom 2.5 both go to 2, so that box
  // snaps to no height.
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(SnapRect(c.x, c.y, c.w, c.h, c.scale)), c.expected)
        << "box " << c.x << " " << c.y << " " << c.w << " " << c.h << " at scale " << c.scale;
  }
}

TEST(OrvelCanvasGeometry, RoundRectFigureHasCurvesOnlyWhereBothRadiiArePositive) {
  TOrvelBorderRadii radii;
  radii.TopLeftX = radii.TopLeftY = 5;
  radii.TopRightX = 4;  // no vertical radius: a square corner
  radii.BottomRightX = 4;
  radii.BottomRightY = 2;
  // The figure starts on the left edge where the top-left curve ends, 5 below the top, and runs
  // clockwise round the box.
  const TOrvelRoundRectFigure figure = BuildRoundRectFigure(10, 20, 100, 50, radii);
  EXPECT_EQ(figure.Start.X, 10);
  EXPECT_EQ(figure.Start.Y, 25);
  // With 5 × 0.5523 ≈ 2.76 the top-left controls are 25 − 2.76 = 22.24 and 15 − 2.76 = 12.24; the
  // bottom-right ones are 68 + 2 × 0.5523 ≈ 69.1 and 106 + 4 × 0.5523 ≈ 108.2. The other two
  // corners become plain lines, the bottom-left one of no length.
  std::ostringstream text;
  text.precision(4);
  for (const TOrvelFigureSegment& s : figure.Segments) {
    if (s.IsCurve)
      text << "curve " << s.Control1.X << "," << s.Control1.Y << " " << s.Control2.X << "," << s.Control2.Y << " ";
    text << "to " << s.To.X << "," << s.To.Y << "; ";
  }
  // A quarter ellipse: the control points lie 0.5523 of the radius from the ends, towards the corner.
  EXPECT_EQ(text.str(),
            "curve 10,22.24 12.24,20 to 15,20; to 106,20; to 110,20; to 110,68; "
            "curve 110,69.1 108.2,70 to 106,70; to 10,70; to 10,70; ");
}

// All four sides get this width, bsSolid and kGrey; the tests then change single sides.
TOrvelBorders SolidBorders(float width) {
  TOrvelBorders borders;
  borders.SetAll(width, bsSolid, kGrey);
  return borders;
}

// Sides come out top, right, bottom, left, each the full length of its edge and centred half its
// width inside: top y 20 + 1 = 21, right x 110 − 2 = 108, bottom 70 − 1 = 69, left 10 + 1 = 11.
// Groove reports the same style number as solid.
TEST(OrvelCanvasGeometry, SidesRunAlongWholeEdgesHalfTheirWidthInside) {
  TOrvelBorders borders = SolidBorders(2);
  borders.Right.Width = 4;
  borders.Right.Style = bsGroove;  // drawn solid
  borders.Bottom.Style = bsDotted;
  borders.Left.Style = bsDashed;
  const TOrvelBorderPlan plan = PlanBorders(borders, TOrvelPosition::Create(10, 20, 100, 50));
  EXPECT_FALSE(plan.IsOutline);
  EXPECT_EQ(Describe(plan.Lines),
            "(10,21)-(110,21) w2 s4 6496C8FF\n"
            "(108,20)-(108,70) w4 s4 6496C8FF\n"
            "(10,69)-(110,69) w2 s2 6496C8FF\n"
            "(11,20)-(11,70) w2 s3 6496C8FF\n");
}

// bsNone, bsHidden and width 0 each remove a side, leaving only the left one at x 3 / 2 = 1.5; a
// default TOrvelBorders plans no lines at all.
TEST(OrvelCanvasGeometry, InvisibleSidesDrawNothing) {
  TOrvelBorders borders = SolidBorders(3);
  borders.Top.Style = bsNone;
  borders.Right.Style = bsHidden;
  borders.Bottom.Width = 0;
  const TOrvelBorderPlan plan = PlanBorders(borders, TOrvelPosition::Create(0, 0, 10, 10));
  EXPECT_EQ(Describe(plan.Lines), "(1.5,0)-(1.5,10) w3 s4 6496C8FF\n");
  EXPECT_TRUE(PlanBorders(TOrvelBorders(), TOrvelPosition::Create(0, 0, 10, 10)).Lines.empty());
}

TEST(OrvelCanvasGeometry, DoubleSideIsTwoLinesFlushWithItsEdges) {
  struct Case {
    float width;
    const char* expected;
  };
  const Case cases[] = {
      // Width 2: lines of 1 (a third, at least 1) whose centres lie 0.5 either side of the centre line.
      {2, "(0,0.5)-(10,0.5) w1 s4 6496C8FF\n(0,1.5)-(10,1.5) w1 s4 6496C8FF\n"},
      {9, "(0,1.5)-(10,1.5) w3 s4 6496C8FF\n(0,7.5)-(10,7.5) w3 s4 6496C8FF\n"},
  };
  // At width 9 each line is 9 / 3 = 3 thick and lies flush with one edge of the side, centred at
  // 1.5 and 9 − 1.5 = 7.5.
  for (const Case& c : cases) {
    TOrvelBorders borders;
    borders.Top = {c.width, bsDouble, kGrey};
    EXPECT_EQ(Describe(PlanBorders(borders, TOrvelPosition::Create(0, 0, 10, 10)).Lines), c.expected)
        << "double top of width " << c.width;
  }
}

TEST(OrvelCanvasGeometry, InsetAndOutsetSidesAreSolidInShadedColours) {
  TOrvelBorders borders;
  borders.SetAll(2, bsInset, kGrey);
  // kGrey halved is 50 75 100, hex 32 4B 64; the lighter shade gives 100 + 127 − 50 = 177 (B1),
  // 202 (CA) and 227 (E3).
  const TOrvelBorderPlan plan = PlanBorders(borders, TOrvelPosition::Create(0, 0, 10, 10));
  ASSERT_EQ(plan.Lines.size(), 4u);
  EXPECT_EQ(plan.Lines[0].Color.ToHexString(), "324B64FF") << "inset top: darker (c div 2)";
  EXPECT_EQ(plan.Lines[2].Color.ToHexString(), "B1CAE3FF") << "inset bottom: lighter (c + 127 - c div 2)";
  EXPECT_EQ(plan.Lines[0].Style, bsSolid);
}

// A top side together with a rounded corner turns the plan into one outline, whose width and
// colour come from the top side.
TEST(OrvelCanvasGeometry, RoundedBoxIsOneSolidStrokeInsideTheBoxInTheTopSidesStyle) {
  TOrvelBorders borders = SolidBorders(4);
  borders.Top.Style = bsDashed;  // drawn solid all round
  borders.Top.Color = kRed;
  borders.Radii.TopLeftX = borders.Radii.TopLeftY = 10;
  borders.Radii.BottomRightX = 1;  // less than half the width: square after the inset
  const TOrvelBorderPlan plan = PlanBorders(borders, TOrvelPosition::Create(10, 20, 100, 50));
  ASSERT_TRUE(plan.IsOutline);
  EXPECT_TRUE(plan.Lines.empty());
  EXPECT_EQ(plan.OutlineWidth, 4);
  EXPECT_EQ(plan.OutlineColor, kRed);
  // The outline box shrinks by half the width, 2, on each side, to 12 22 108 68; the radii shrink
  // by the same 2, so 10 becomes 8 and 1 stops at 0.
  const TOrvelPosition& box = plan.OutlineBox;
  EXPECT_EQ(Describe(TOrvelEdgeRect{box.X, box.Y, box.Right(), box.Bottom()}), "12 22 108 68");
  EXPECT_EQ(plan.OutlineRadii.TopLeftX, 8);
  EXPECT_EQ(plan.OutlineRadii.TopLeftY, 8);
  EXPECT_EQ(plan.OutlineRadii.BottomRightX, 0);

  // Without a top side the corners are square: the four sides are drawn straight.
  borders.Top.Width = 0;
  const TOrvelBorderPlan straight = PlanBorders(borders, TOrvelPosition::Create(10, 20, 100, 50));
  EXPECT_FALSE(straight.IsOutline);
  EXPECT_EQ(straight.Lines.size(), 3u);
}

// Puts the centre at (50, 50); the box handed to BuildConicWedges is given separately, so the
// centre may lie inside it or on its edge.
TOrvelConicGradientLayer Conic(TOrvelColorPoints points, float angle = 0) {
  TOrvelConicGradientLayer gradient;
  gradient.Points = std::move(points);
  gradient.Center = {50, 50};
  gradient.Angle = angle;
  return gradient;
}

TEST(OrvelCanvasGeometry, ConicColourInterpolatesWithinTheEnclosingPair) {
  const TOrvelColorPoints halves = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, kBlue)};
  const TOrvelColorPoints lateStart = {TOrvelColorPoint::Create(0.25f, kRed), TOrvelColorPoint::Create(1, kBlue)};
  const TOrvelColorPoints sharp = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, kRed),
                                   TOrvelColorPoint::Create(0.5f, kBlue), TOrvelColorPoint::Create(1, kBlue)};
  struct Case {
    const TOrvelColorPoints* points;
    float t;
    const char* expected;
  };
  const Case cases[] = {
      {&halves, 0, "FF0000FF"},       {&halves, 0.25f, "800080FF"},  // 127.5 rounds to the even 128
      {&halves, 0.5f, "0000FFFF"},    {&halves, 0.75f, "0000FFFF"},  // past the last point: its colour
      {&lateStart, 0.1f, "FF0000FF"},                                // before the first point: its colour
      {&sharp, 0.5f, "FF0000FF"},                                    // points at one offset: the first of them
  };
  // t is a fraction of the turn; between the enclosing pair the colour mixes linearly, and outside
  // the points the nearest end's colour holds.
  for (const Case& c : cases) EXPECT_EQ(ConicColorAt(*c.points, c.t).ToHexString(), c.expected) << "t = " << c.t;
}

TEST(OrvelCanvasGeometry, ConicWedgesStartAtTheAngleAndReachPastTheBox) {
  EXPECT_TRUE(BuildConicWedges(Conic({TOrvelColorPoint::Create(0, kRed)}), 0, 0, 100, 100).empty())
      << "one colour point paints nothing";

  const TOrvelConicGradientLayer gradient =
      Conic({TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, kBlue)});
  // Box 0..200 x 0..60 around (50, 50): the farthest edge is 150 away, so the wedges reach 225.
  const std::vector<TOrvelConicWedge> wedges = BuildConicWedges(gradient, 0, 0, 200, 60);
  // One wedge per degree; wedge i starts i degrees past the start angle, counted clockwise from
  // straight up.
  ASSERT_EQ(wedges.size(), 360u);
  EXPECT_NEAR(wedges[0].First.X, 50, 1e-3);
  EXPECT_NEAR(wedges[0].First.Y, 50 - 225, 1e-3) << "0 degrees points up";
  EXPECT_NEAR(wedges[90].First.X, 50 + 225, 1e-3) << "90 degrees points right";
  // Second is the wedge's far edge, one degree on, so it lies 225 × sin 1° right of the centre.
  EXPECT_NEAR(wedges[0].Second.X, 50 + 225 * std::sin(std::numbers::pi / 180), 1e-3) << "one degree wide";
  EXPECT_EQ(wedges[0].Color, kRed);
  // Wedge 180 is at t 0.5, the blue point, and every wedge after it stays blue.
  EXPECT_EQ(wedges[180].Color, kBlue);
  EXPECT_EQ(wedges[359].Color, kBlue);

  // A start angle turns the wedges; the colours stay where they were along the circle.
  const std::vector<TOrvelConicWedge> turned = BuildConicWedges(Conic(gradient.Points, 90), 0, 0, 200, 60);
  EXPECT_NEAR(turned[0].First.X, 50 + 225, 1e-3);
  EXPECT_EQ(turned[0].Color, kRed);

  // A centre on a box edge still covers the box; a box of no size gets the least reach, 1.
  const std::vector<TOrvelConicWedge> tiny = BuildConicWedges(gradient, 50, 50, 0, 0);
  EXPECT_NEAR(tiny[0].First.Y, 49, 1e-3);
}

TEST(OrvelCanvasGeometry, PathStrokeStyleMapsCapsJoinsAndDashes) {
  struct Case {
    uint8_t cap, join;
    TOrvelCapStyle expectedCap;
    TOrvelJoinStyle expectedJoin;
  };
  // Codes 0 to 3 pick flat, round, square and flat caps, with miter-or-bevel, round, bevel and
  // miter joins; any other code, such as 9, gets flat and miter-or-bevel.
  const Case cases[] = {
      {0, 0, TOrvelCapStyle::Flat, TOrvelJoinStyle::MiterOrBevel},
      {1, 1, TOrvelCapStyle::Round, TOrvelJoinStyle::Round},
      {2, 2, TOrvelCapStyle::Square, TOrvelJoinStyle::Bevel},
      {3, 3, TOrvelCapStyle::Flat, TOrvelJoinStyle::Miter},
      {9, 9, TOrvelCapStyle::Flat, TOrvelJoinStyle::MiterOrBevel},
  };
  for (const Case& c : cases) {
    const TOrvelStrokeStyle style = PathStrokeStyle(c.cap, c.join, {}, 0, 1);
    EXPECT_EQ(style.StartCap, c.expectedCap) << "cap code " << int(c.cap);
    EXPECT_EQ(style.EndCap, c.expectedCap);
    EXPECT_EQ(style.DashCap, c.expectedCap);
    EXPECT_EQ(style.Join, c.expectedJoin) << "join code " << int(c.join);
    EXPECT_EQ(style.MiterLimit, 4);
    EXPECT_EQ(style.Dash, TOrvelDashStyle::Solid);
  }

  // Direct2D counts dashes in stroke widths: (4, 2) at width 2 becomes (2, 1).
  const float dashes[] = {4, 2};
  // The offset is scaled the same way: 3 / 2 = 1.5.
  const TOrvelStrokeStyle dashed = PathStrokeStyle(0, 0, dashes, 3, 2);
  EXPECT_EQ(dashed.Dash, TOrvelDashStyle::Custom);
  EXPECT_EQ(dashed.Dashes, (std::vector<float>{2, 1}));
  EXPECT_EQ(dashed.DashOffset, 1.5f);
  // Width 0 leaves the dash list unused and the stroke solid.
  EXPECT_EQ(PathStrokeStyle(0, 0, dashes, 3, 0).Dash, TOrvelDashStyle::Solid) << "no width: solid";
}

TEST(OrvelCanvasGeometry, LineAndBorderStylesUseThePlatformDotsAndDashes) {
  // Dotted sides get round dots and dashed sides flat dashes; a solid side needs no stroke style
  // and gets none.
  const std::optional<TOrvelStrokeStyle> dottedSide = BorderSideStrokeStyle(bsDotted);
  ASSERT_TRUE(dottedSide);
  EXPECT_EQ(dottedSide->Dash, TOrvelDashStyle::Dot);
  EXPECT_EQ(dottedSide->DashCap, TOrvelCapStyle::Round) << "round dots";
  const std::optional<TOrvelStrokeStyle> dashedSide = BorderSideStrokeStyle(bsDashed);
  ASSERT_TRUE(dashedSide);
  EXPECT_EQ(dashedSide->Dash, TOrvelDashStyle::Dash);
  EXPECT_EQ(dashedSide->DashCap, TOrvelCapStyle::Flat) << "flat dashes";
  EXPECT_FALSE(BorderSideStrokeStyle(bsSolid));

  // Line style codes other than the dashed and dotted constants, such as 0 and 4, give no style.
  const std::optional<TOrvelStrokeStyle> dashedLine = LineStrokeStyle(kLineStyleDashed);
  ASSERT_TRUE(dashedLine);
  EXPECT_EQ(dashedLine->Dash, TOrvelDashStyle::Dash);
  EXPECT_EQ(dashedLine->StartCap, TOrvelCapStyle::Round);
  EXPECT_EQ(dashedLine->Join, TOrvelJoinStyle::Round);
  EXPECT_EQ(LineStrokeStyle(kLineStyleDotted)->Dash, TOrvelDashStyle::Dot);
  EXPECT_FALSE(LineStrokeStyle(0));
  EXPECT_FALSE(LineStrokeStyle(4));

  const TOrvelStrokeStyle polyline = PolylineStrokeStyle();
  EXPECT_EQ(polyline.StartCap, TOrvelCapStyle::Round);
  EXPECT_EQ(polyline.EndCap, TOrvelCapStyle::Round);
  EXPECT_EQ(polyline.Join, TOrvelJoinStyle::Round);
  EXPECT_EQ(polyline.Dash, TOrvelDashStyle::Solid);
}

TEST(OrvelCanvasGeometry, MaskTakesItsAlphaFromTheRedChannel) {
  // Three 4-byte pixels stored blue, green, red, alpha: the red byte becomes alpha and the other
  // three become 0, so 10 20 200 255 turns into 0 0 0 200 and 5 6 7 8 into 0 0 0 7.
  std::vector<uint8_t> pixels = {10, 20, 200, 255, 0, 0, 0, 0, 5, 6, 7, 8};
  RedToAlphaMask(pixels);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 7}));
}

}  // namespace
}  // namespace orvel
