// Gradients painted pixel by pixel: the colour averaged over pieces of the gradient, the pixels of
// linear and radial gradients, and the colour points that stand for stops closer than a pixel.
#include "engine/paint/GradientShading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/paint/GradientStripes.h"

namespace orvel {
namespace {

const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);
const TOrvelWebColor kBlue = TOrvelWebColor::Create(0, 0, 255, 255);
const TOrvelWebColor kClearBlue = TOrvelWebColor::Create(0, 0, 255, 0);

// The pieces as "r,g,b,a" each, premultiplied, in 255ths.
std::string Pieces(const TOrvelGradientPieces& pieces) {
  std::ostringstream text;
  for (size_t i = 0; i < pieces.Rgba.size(); i += 4) {
    text << (i == 0 ? "" : " ");
    for (size_t c = 0; c < 4; ++c) text << (c == 0 ? "" : ",") << std::lround(pieces.Rgba[i + c] * 255);
  }
  return text.str();
}

// A pixel of premultiplied BGRA rows as "r,g,b,a".
std::string At(const std::vector<uint8_t>& bgra, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  std::ostringstream text;
  text << int(p[2]) << "," << int(p[1]) << "," << int(p[0]) << "," << int(p[3]);
  return text.str();
}

TEST(GradientShading, PiecesTakeTheColourAveragedOverThem) {
  struct TCase {
    std::string_view Name;
    TOrvelColorPoints Points;
    double From, To;
    size_t Count;
    std::string_view Expected;
  };
  const TCase cases[] = {
      {"red to blue, halves",
       {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)},
       0,
       1,
       2,
       "191,0,64,255 64,0,191,255"},
      // A step at one offset: the points there keep their order, and each side is one colour.
      {"a step",
       {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, kRed), TOrvelColorPoint::Create(0.5f, kBlue),
        TOrvelColorPoint::Create(1, kBlue)},
       0,
       1,
       4,
       "255,0,0,255 255,0,0,255 0,0,255,255 0,0,255,255"},
      // An offset below one before it is raised to it: blue up to 1, then red.
      {"out of order",
       {TOrvelColorPoint::Create(1, kBlue), TOrvelColorPoint::Create(0, kRed)},
       0,
       2,
       2,
       "0,0,255,255 255,0,0,255"},
      // Premultiplied: a transparent end adds no colour, only less alpha.
      {"to transparent",
       {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kClearBlue)},
       0,
       1,
       1,
       "128,0,0,128"},
      // Beyond the points the colour is an end point's.
      {"padded",
       {TOrvelColorPoint::Create(0.25f, kRed), TOrvelColorPoint::Create(0.75f, kBlue)},
       -1,
       2,
       3,
       "255,0,0,255 128,0,128,255 0,0,255,255"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Pieces(AverageGradientPieces(c.Points, c.From, c.To, c.Count)), c.Expected) << c.Name;
  }
}

// Stops finer than the pieces average out: four thousand stripes of red and blue over a piece are
// their mean, however many there are, and so are the points that stand for them.
TEST(GradientShading, StripesFinerThanAPieceAverageOut) {
  const TOrvelColorPoints stripes = paint_test::RampStripes(2048, kRed, kBlue);
  const TOrvelGradientPieces pieces = AverageGradientPieces(stripes, 0, 1, 4);
  ASSERT_EQ(pieces.Rgba.size(), 16u);
  for (size_t i = 0; i < 16; i += 4) {
    EXPECT_NEAR(pieces.Rgba[i], 0.5, 0.002) << "red of piece " << i / 4;
    EXPECT_NEAR(pieces.Rgba[i + 2], 0.5, 0.002) << "blue of piece " << i / 4;
    EXPECT_NEAR(pieces.Rgba[i + 3], 1, 1e-6);
  }
  const TOrvelColorPoints standIns = AverageColorPoints(stripes, 3);
  ASSERT_EQ(standIns.size(), 3u);
  EXPECT_FLOAT_EQ(standIns[0].Offset, 1.0f / 6);
  EXPECT_FLOAT_EQ(standIns[1].Offset, 0.5f);
  EXPECT_NEAR(standIns[1].Color.R, 128, 1);
  EXPECT_NEAR(standIns[1].Color.B, 128, 1);
}

// A linear gradient across ten pixels: each pixel has the colour at its centre (a straight stretch
// averages to its middle), and the pixels before and after the gradient its end colours.
TEST(GradientShading, LinearGradientsGiveEachPixelTheColourAtItsCentre) {
  TOrvelLinearGradientLayer layer;
  layer.StartPoint = {2, 0};
  layer.EndPoint = {12, 0};
  layer.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  TOrvelShadedGradient shaded;
  ASSERT_TRUE(MakeShadedGradient(layer, false, TOrvelMatrix(), shaded));
  const TOrvelPixelRect rect{0, 0, 14, 2};
  std::vector<uint8_t> bgra(14 * 2 * 4);
  ASSERT_TRUE(ShadeGradient(layer.Points, shaded, rect, bgra.data(), 14 * 4));
  EXPECT_EQ(At(bgra, 14, 0, 0), "255,0,0,255");
  EXPECT_EQ(At(bgra, 14, 1, 1), "255,0,0,255");
  EXPECT_EQ(At(bgra, 14, 2, 0), "242,0,13,255");   // 0.05 of the way
  EXPECT_EQ(At(bgra, 14, 6, 1), "140,0,115,255");  // 0.45
  EXPECT_EQ(At(bgra, 14, 11, 0), "13,0,242,255");  // 0.95
  EXPECT_EQ(At(bgra, 14, 13, 0), "0,0,255,255");
}

// Under a transform (here twice as large, moved by 10 pixels) and into a bounding box's unit square.
TEST(GradientShading, TransformsCarryTheGradientOntoTheDevice) {
  TOrvelLinearGradientLayer layer;
  layer.StartPoint = {0, 0};
  layer.EndPoint = {1, 0};
  layer.UsesBoundingBox = true;
  const float box[6] = {5, 0, 0, 5, 0, 0};  // the unit square onto (0, 0)-(5, 5)
  std::copy(std::begin(box), std::end(box), layer.BoundingBoxTransform);
  layer.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  TOrvelShadedGradient shaded;
  ASSERT_TRUE(MakeShadedGradient(layer, true, {2, 0, 0, 2, 10, 0}, shaded));
  std::vector<uint8_t> bgra(30 * 4);
  ASSERT_TRUE(ShadeGradient(layer.Points, shaded, {0, 0, 30, 1}, bgra.data(), 30 * 4));
  EXPECT_EQ(At(bgra, 30, 9, 0), "255,0,0,255");
  EXPECT_EQ(At(bgra, 30, 10, 0), "242,0,13,255");  // the first of its ten pixels
  EXPECT_EQ(At(bgra, 30, 19, 0), "13,0,242,255");
  EXPECT_EQ(At(bgra, 30, 20, 0), "0,0,255,255");
}

TEST(GradientShading, RadialGradientsGrowFromTheirCentre) {
  TOrvelRadialGradientLayer layer;
  layer.Center = {10, 10};
  layer.RadiusX = 10;
  layer.RadiusY = 5;  // an ellipse, half as tall as wide
  layer.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  TOrvelShadedGradient shaded;
  ASSERT_TRUE(MakeShadedGradient(layer, false, TOrvelMatrix(), shaded));
  std::vector<uint8_t> bgra(20 * 20 * 4);
  ASSERT_TRUE(ShadeGradient(layer.Points, shaded, {0, 0, 20, 20}, bgra.data(), 20 * 4));
  // Pixels as far out above and below the centre are alike; the centre of pixel (10, 12) lies 0.5025
  // of the way out (0.05 across, 0.5 down).
  EXPECT_EQ(At(bgra, 20, 15, 9), At(bgra, 20, 15, 10));
  EXPECT_EQ(At(bgra, 20, 10, 12), "127,0,128,255");
  EXPECT_EQ(At(bgra, 20, 10, 2), "0,0,255,255");  // past the ellipse
  EXPECT_EQ(At(bgra, 20, 0, 0), "0,0,255,255");
}

// Nothing is painted for what cannot be: fewer than two points, no length, no area, no pixels.
TEST(GradientShading, DegenerateGradientsPaintNothing) {
  const TOrvelColorPoints points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  TOrvelShadedGradient line;
  line.Start = line.End = {3, 3};
  TOrvelShadedGradient flat;
  flat.Radial = true;
  flat.RadiusX = 4;
  TOrvelShadedGradient fine;
  fine.End = {1, 0};
  std::vector<uint8_t> bgra(16, 7);
  EXPECT_FALSE(ShadeGradient(points, line, {0, 0, 2, 2}, bgra.data(), 8));
  EXPECT_FALSE(ShadeGradient(points, flat, {0, 0, 2, 2}, bgra.data(), 8));
  EXPECT_FALSE(ShadeGradient({points[0]}, fine, {0, 0, 2, 2}, bgra.data(), 8));
  EXPECT_FALSE(ShadeGradient(points, fine, {0, 0, 0, 2}, bgra.data(), 8));
  EXPECT_EQ(bgra, std::vector<uint8_t>(16, 7));
}

}  // namespace
}  // namespace orvel
