// The Direct2D canvas under Wine: snapping, fills, borders, gradients, the state stack and its
// clips and layers, and the transform. Wine draws layers (opacity, masks, path clips) as if they
// were not there, so for those the order of the pushes and pops is checked instead of pixels.
#include <gtest/gtest.h>

#include "D2DTestSupport.h"
#include "tests/engine/paint/GradientStripes.h"

namespace orvel::d2d_test {
namespace {

class OrvelD2DCanvasFill : public CanvasTest {};

std::string Describe(const TOrvelCanvasStateStack& stack) {
  std::string text;
  for (const TOrvelPushKind kind : stack.Pushes()) {
    text += text.empty() ? "" : " ";
    switch (kind) {
      case TOrvelPushKind::AxisClip:
        text += "clip";
        break;
      case TOrvelPushKind::PathClip:
        text += "path";
        break;
      case TOrvelPushKind::Group:
        text += "group";
        break;
      case TOrvelPushKind::EmptyGroup:
        text += "empty";
        break;
    }
  }
  return text;
}

TEST_F(OrvelD2DCanvasFill, RectanglesSnapToDevicePixels) {
  // At scale 1.5 the box 10.3 + 20.4 covers device pixels 15 to 45 (15.45 and 46.05 rounded).
  Paint(60, 6, 1.5f, [&] { canvas.FillRect(10.3f, 0, 20.4f, 4, kBlue); });
  EXPECT_EQ(Row(0, 13, 47), ".." + std::string(31, '#') + "..");
  EXPECT_EQ(At(15, 0), Opaque(kBlue)) << "the edge pixel is whole, not blended";
  EXPECT_EQ(At(45, 0), Opaque(kBlue));
  EXPECT_EQ(Column(20, 0, 5), "######");

  // Halves go to the even pixel: 15.5 to 16, 25.5 to 26. A rounded box is not snapped: its left
  // edge stays at 15.5 and touches pixel 15.
  TOrvelBorderRadii farCorner;
  farCorner.BottomRightX = farCorner.BottomRightY = 2;
  Paint(30, 10, 1, [&] {
    canvas.FillRect(15.5f, 0, 10, 4, kBlue);
    canvas.FillRoundRect(15.5f, 5, 10, 5, farCorner, kBlue);
  });
  EXPECT_EQ(Row(1, 14, 27), ".." + std::string(10, '#') + "..");
  EXPECT_FALSE(At(15, 6).IsClear());
}

TEST_F(OrvelD2DCanvasFill, ColoursWithoutAlphaDrawNothing) {
  Paint(10, 10, 1, [&] {
    canvas.FillRect(0, 0, 5, 5, TOrvelWebColor::Create(255, 0, 0, 0));
    canvas.FillRoundRect(0, 5, 5, 5, TOrvelBorderRadii{2, 2, 2, 2, 2, 2, 2, 2}, TOrvelWebColor::Create(0, 0, 255, 0));
    canvas.FillRect(5, 0, 5, 5, TOrvelWebColor::Create(255, 0, 0, 1));
  });
  EXPECT_TRUE(At(2, 2).IsClear());
  EXPECT_TRUE(At(2, 7).IsClear());
  EXPECT_EQ(At(7, 2).A, 1) << "alpha 1 draws";
}

TEST_F(OrvelD2DCanvasFill, RoundedRectanglesFollowTheirCorners) {
  TOrvelBorderRadii radii;
  radii.TopLeftX = radii.TopLeftY = 8;
  Paint(40, 30, 1, [&] { canvas.FillRoundRect(2, 2, 30, 20, radii, kRed); });
  EXPECT_TRUE(At(3, 3).IsClear()) << "inside the box, outside the rounded corner";
  EXPECT_EQ(At(31, 2), Opaque(kRed)) << "the square corner is filled";
  EXPECT_EQ(At(20, 10), Opaque(kRed));
  EXPECT_EQ(At(2, 15), Opaque(kRed));
  // The corner's quarter circle crosses the first row (y 2 to 3) between x = 6.1 and 7.2.
  const size_t firstDrawn = Row(2, 0, 12).find('#');
  EXPECT_TRUE(firstDrawn == 6 || firstDrawn == 7) << Row(2, 0, 12);
}

TEST_F(OrvelD2DCanvasFill, BordersOfEachStyle) {
  const TOrvelWebColor grey = TOrvelWebColor::Create(100, 150, 200, 255);
  auto box = [](float x) { return TOrvelPosition::Create(x, 10, 40, 30); };
  auto sides = [&](uint8_t style, float width) {
    TOrvelBorders borders;
    borders.SetAll(width, style, grey);
    return borders;
  };
  TOrvelBorders rounded = sides(bsDashed, 4);
  rounded.Radii = {10, 10, 10, 10, 10, 10, 10, 10};
  Paint(310, 50, 1, [&] {
    canvas.DrawBorders(sides(bsSolid, 4), box(10), false);
    canvas.DrawBorders(sides(bsDotted, 4), box(60), false);
    canvas.DrawBorders(sides(bsDashed, 4), box(110), false);
    canvas.DrawBorders(sides(bsDouble, 6), box(160), false);
    canvas.DrawBorders(sides(bsInset, 4), box(210), false);
    canvas.DrawBorders(rounded, box(260), false);
  });
  SaveArtifact("d2d-borders.png");

  // Solid: a band of the width, inside the box.
  EXPECT_EQ(Column(30, 8, 16), "..####...");
  EXPECT_EQ(At(30, 11), Opaque(grey));
  // Dotted and dashed sides are drawn along their edge (Wine draws every stroke style solid, so
  // their dots and dashes are checked where the styles are made, not here).
  EXPECT_NE(Row(12, 64, 96).find('#'), std::string::npos) << Row(12, 64, 96);
  EXPECT_NE(Row(12, 114, 146).find('#'), std::string::npos) << Row(12, 114, 146);
  // Double of 6: two lines of 2 with a gap of 2.
  EXPECT_EQ(Column(180, 9, 17), ".##..##..");
  // Inset: darker above than below.
  EXPECT_LT(At(230, 11).B, At(230, 38).B);
  // Rounded: one solid stroke in the top's width, inside the box; the corner itself stays clear.
  EXPECT_EQ(Row(12, 272, 288), std::string(17, '#')) << "drawn solid although the top is dashed";
  EXPECT_EQ(Column(280, 8, 16), "..####...");
  EXPECT_TRUE(At(260, 10).IsClear());
}

TOrvelColorPoints RedToBlue() { return {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)}; }

TEST_F(OrvelD2DCanvasFill, GradientsAtKnownPoints) {
  TOrvelLinearGradientLayer linear;
  linear.Points = RedToBlue();
  linear.StartPoint = {0, 0};
  linear.EndPoint = {100, 0};
  TOrvelRadialGradientLayer radial;
  radial.Points = RedToBlue();
  radial.Center = {130, 30};
  radial.RadiusX = radial.RadiusY = 10;
  TOrvelConicGradientLayer conic;
  conic.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, kBlue)};
  conic.Center = {200, 30};
  TOrvelBorderRadii round;
  round.TopLeftX = round.TopLeftY = 10;
  Paint(240, 60, 1, [&] {
    canvas.FillLinearGradient(0, 0, 100, 20, {}, linear);
    canvas.FillLinearGradient(0, 30, 100, 20, round, linear);
    canvas.FillRadialGradient(100, 0, 60, 60, {}, radial);
    canvas.FillConicGradient(180, 10, 40, 40, round, conic);
  });
  SaveArtifact("d2d-gradients.png");

  EXPECT_GE(At(0, 10).R, 250) << At(0, 10);
  EXPECT_GE(At(99, 10).B, 250) << At(99, 10);
  const TBgra middle = At(50, 10);  // sRGB mixing: half of each
  EXPECT_NEAR(middle.R, 128, 8) << middle;
  EXPECT_NEAR(middle.B, 128, 8) << middle;
  EXPECT_TRUE(At(1, 31).IsClear()) << "a linear gradient follows the rounded corner";

  EXPECT_GE(At(130, 30).R, 230) << "red at the centre";
  // Past the ending circle the last colour goes on to the bounding rectangle of the circle, and no
  // further.
  EXPECT_EQ(At(121, 21), Opaque(kBlue));
  EXPECT_EQ(At(139, 39), Opaque(kBlue));
  EXPECT_TRUE(At(102, 2).IsClear()) << At(102, 2);
  EXPECT_TRUE(At(158, 58).IsClear()) << At(158, 58);

  // Conic: clockwise from the top, blue on the second half (the left), reddish just after the start.
  EXPECT_EQ(At(185, 30), Opaque(kBlue));
  const TBgra early = At(203, 15);
  EXPECT_GT(early.R, early.B) << early;
  EXPECT_FALSE(At(180, 10).IsClear()) << "conic gradients keep square corners";
  EXPECT_TRUE(At(178, 30).IsClear()) << "and stay in their box";
}

// A gradient of thousands of points is painted pixel by pixel into a bitmap brush, each pixel with
// the colour its stretch of the gradient averages to: stripes of 0.05 pixels show their mean all
// along a box, stripes a pixel wide each keep their colour in a path, under the device scale too,
// and a radial one has its first colour at the centre and its last past its ending circle.
TEST_F(OrvelD2DCanvasFill, GradientsOfManyPointsPaintWhatEachPixelShows) {
  TOrvelLinearGradientLayer fine;
  fine.EndPoint = {102.4f, 0};
  fine.Points = paint_test::RampStripes(2048, kRed, kBlue);
  TOrvelLinearGradientLayer wide;  // red on even pixels, blue on odd ones, from x = 0 to 100
  wide.EndPoint = {100, 0};
  wide.Points = paint_test::SharpStripes(50, kRed, kBlue);
  TOrvelRadialGradientLayer round;
  round.Center = {150, 20};
  round.RadiusX = round.RadiusY = 10;
  // Green to 0.3 and from 0.7, fine stripes of red and blue between.
  round.Points = paint_test::RampStripes(1000, kRed, kBlue, 0.3f, 0.7f);
  round.Points.insert(round.Points.begin(),
                      {TOrvelColorPoint::Create(0, kGreen), TOrvelColorPoint::Create(0.3f, kGreen)});
  round.Points.push_back(TOrvelColorPoint::Create(0.7f, kGreen));
  round.Points.push_back(TOrvelColorPoint::Create(1, kGreen));
  Paint(200, 40, 1, [&] {
    canvas.FillLinearGradient(0, 0, 100, 10, {}, fine);
    canvas.BeginPath();
    canvas.MoveTo(0, 10), canvas.LineTo(100, 10), canvas.LineTo(100, 20), canvas.LineTo(0, 20), canvas.ClosePath();
    canvas.FillPathLinearGradient(wide, kFillRuleNonZero);
    canvas.FillRadialGradient(130, 0, 40, 40, {}, round);
  });
  SaveArtifact("d2d-gradient-many-points.png");
  for (const int32_t x : {0, 1, 50, 99}) {
    EXPECT_NEAR(At(x, 5).R, 128, 3) << At(x, 5) << " at " << x;
    EXPECT_NEAR(At(x, 5).B, 128, 3) << At(x, 5) << " at " << x;
  }
  EXPECT_TRUE(At(100, 5).IsClear()) << "the box ends at 100";
  EXPECT_EQ(At(10, 15), Opaque(kRed));
  EXPECT_EQ(At(11, 15), Opaque(kBlue));
  EXPECT_EQ(At(98, 15), Opaque(kRed));
  EXPECT_EQ(At(150, 20), Opaque(kGreen)) << "the first colour at the centre";
  EXPECT_EQ(At(141, 11), Opaque(kGreen)) << "the last past the circle";
  EXPECT_TRUE(At(131, 1).IsClear()) << "and not past the circle's bounding rectangle";
  EXPECT_NEAR(At(155, 20).R, 128, 3) << At(155, 20);

  // Twice the scale: each stripe two device pixels.
  Paint(200, 20, 2, [&] {
    canvas.BeginPath();
    canvas.MoveTo(0, 0), canvas.LineTo(100, 0), canvas.LineTo(100, 10), canvas.LineTo(0, 10), canvas.ClosePath();
    canvas.FillPathLinearGradient(wide, kFillRuleNonZero);
  });
  EXPECT_EQ(At(20, 5), Opaque(kRed));
  EXPECT_EQ(At(21, 5), Opaque(kRed));
  EXPECT_EQ(At(22, 5), Opaque(kBlue));
  EXPECT_EQ(At(23, 5), Opaque(kBlue));
}

// A radial gradient fills a box with square corners only inside the bounding rectangle of its
// ending shape: a circle of 20 at the middle of a 200 x 100 box is blue only inside 80..120 x
// 30..70 and leaves the rest of the box alone; a box with a rounded corner is filled whole.
TEST_F(OrvelD2DCanvasFill, RadialGradientsFillTheBoundingRectangleOfTheirEndingShape) {
  struct TPixel {
    int32_t X;
    int32_t Y;
    bool Blue;  // else clear
  };
  struct TCase {
    const char* What;
    float Radius;  // of the top-left corner
    float Scale;
    std::vector<TPixel> Pixels;
  };
  const TCase cases[] = {
      {"square box",
       0,
       1,
       {{80, 30, true},
        {119, 69, true},
        {79, 50, false},
        {120, 50, false},
        {100, 29, false},
        {100, 70, false},
        {10, 10, false}}},
      {"square box at scale 1.5", 0, 1.5f, {{120, 45, true}, {179, 104, true}, {119, 75, false}, {180, 75, false}}},
      {"rounded box", 10, 1, {{79, 50, true}, {10, 50, true}, {190, 90, true}, {0, 0, false}}},
  };
  for (const TCase& c : cases) {
    TOrvelRadialGradientLayer gradient;
    gradient.Points = RedToBlue();
    gradient.Center = {100, 50};
    gradient.RadiusX = gradient.RadiusY = 20;
    TOrvelBorderRadii radii;
    radii.TopLeftX = radii.TopLeftY = c.Radius;
    Paint(static_cast<int32_t>(200 * c.Scale), static_cast<int32_t>(100 * c.Scale), c.Scale,
          [&] { canvas.FillRadialGradient(0, 0, 200, 100, radii, gradient); });
    for (const TPixel& pixel : c.Pixels) {
      const TBgra actual = At(pixel.X, pixel.Y);
      EXPECT_TRUE(pixel.Blue ? actual == Opaque(kBlue) : actual.IsClear())
          << c.What << ", pixel " << pixel.X << " " << pixel.Y << ": expected " << (pixel.Blue ? "blue" : "clear")
          << ", got " << actual;
    }
  }
  SaveArtifact("d2d-radial-gradient-boxes.png");
}

TEST_F(OrvelD2DCanvasFill, GradientsWithOneColourPointDrawNothing) {
  TOrvelLinearGradientLayer linear;
  linear.Points = {TOrvelColorPoint::Create(0, kRed)};
  linear.EndPoint = {10, 0};
  TOrvelConicGradientLayer conic;
  conic.Points = linear.Points;
  Paint(20, 10, 1, [&] {
    canvas.FillLinearGradient(0, 0, 10, 10, {}, linear);
    canvas.FillConicGradient(10, 0, 10, 10, {}, conic);
  });
  EXPECT_EQ(Row(5, 0, 19), std::string(20, '.'));
}

TEST_F(OrvelD2DCanvasFill, ClipsAndLayersOfALevelPopNewestFirst) {
  Paint(40, 10, 1, [&] {
    canvas.SaveState();
    canvas.PushOpacity(0.5f);
    canvas.ClipRect(TOrvelPosition::Create(0, 0, 10, 10), {});
    EXPECT_EQ(Describe(canvas.States()), "group clip");
    canvas.FillRect(0, 0, 40, 10, kRed);
    canvas.RestoreState();
    EXPECT_EQ(Describe(canvas.States()), "");
    canvas.FillRect(20, 0, 10, 10, kBlue);
  });  // Paint checks that the paint ended without a Direct2D error
  EXPECT_FALSE(At(5, 5).IsClear());
  EXPECT_TRUE(At(15, 5).IsClear()) << "clipped";
  EXPECT_EQ(At(25, 5), Opaque(kBlue)) << "the clip is gone after RestoreState";
}

TEST_F(OrvelD2DCanvasFill, ClipsIgnoreRadiiAndPushesLeftOpenEndWithThePaint) {
  Paint(20, 20, 1, [&] {
    canvas.PushOpacity(0.5f);  // without a level: stays until EndDraw
    canvas.ClipRect(TOrvelPosition::Create(0, 0, 10, 10), TOrvelBorderRadii{5, 5, 5, 5, 5, 5, 5, 5});
    canvas.FillRect(0, 0, 20, 20, kRed);
    canvas.SaveState();
    canvas.RestoreState();
    EXPECT_EQ(Describe(canvas.States()), "group clip");
  });
  EXPECT_FALSE(At(0, 0).IsClear()) << "the clip is square";
  EXPECT_TRUE(At(12, 12).IsClear());
}

TEST_F(OrvelD2DCanvasFill, MasksPairWithTheirPops) {
  const std::vector<uint8_t> white = SolidPixels(2, 2, kWhite);
  const TOrvelImageHandle mask = canvas.CreateImage(2, 2, white.data(), 8);
  Paint(10, 10, 1, [&] {
    canvas.PushOpacity(0.5f);
    canvas.PushMask(0, 0, 0, 10, 10);    // no image: nothing pushed, but the pop must still pair
    canvas.PushMask(mask, 0, 0, 0, 10);  // empty box: the same
    EXPECT_EQ(Describe(canvas.States()), "group empty empty");
    canvas.PopMask();
    canvas.PopMask();
    EXPECT_EQ(Describe(canvas.States()), "group") << "the opacity layer is still on";
    canvas.PushMask(mask, 0, 0, 10, 10);
    EXPECT_EQ(Describe(canvas.States()), "group group");
    canvas.PopMask();
    canvas.PopOpacity();
    EXPECT_EQ(Describe(canvas.States()), "");
    canvas.PopOpacity();  // one pop too many does nothing
  });
}

TEST_F(OrvelD2DCanvasFill, PathClipsEndOnlyWithTheirLevel) {
  Paint(10, 10, 1, [&] {
    canvas.SaveState();
    canvas.ClipToPath(0);  // no path: nothing to clip with
    EXPECT_EQ(Describe(canvas.States()), "");
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);
    canvas.LineTo(0, 5);
    canvas.ClipToPath(kFillRuleEvenOdd);
    canvas.PopOpacity();
    EXPECT_EQ(Describe(canvas.States()), "path");
    canvas.RestoreState();
    EXPECT_EQ(Describe(canvas.States()), "");
  });
}

TEST_F(OrvelD2DCanvasFill, TransformsApplyBeforeTheCurrentOne) {
  float sx = 0;
  float sy = 0;
  Paint(30, 10, 1, [&] {
    canvas.Transform(2, 0, 0, 2, 10, 0);  // (1, 1) lands on (12, 2)
    canvas.FillRect(1, 1, 1, 1, kRed);
    canvas.GetScale(sx, sy);
  });
  EXPECT_EQ(sx, 2);
  EXPECT_EQ(sy, 2);
  EXPECT_EQ(Row(2, 10, 15), "..##..");
  EXPECT_EQ(Column(12, 0, 5), "..##..");

  // The device scale is the base transform.
  Paint(10, 10, 1.5f, [&] { canvas.GetScale(sx, sy); });
  EXPECT_EQ(sx, 1.5f);
}

}  // namespace
}  // namespace orvel::d2d_test
