// Colour-stop resolution: ends, spreading, hints, transparent stops, repetition and its bound.
#include <gtest/gtest.h>

#include <algorithm>

#include "PaintTestSupport.h"
#include "engine/paint/Background.h"

namespace orvel {
namespace {

using namespace paint_test;

// Font 10 px, root 16 px, viewport 800 x 600.
const TOrvelCalcMetrics kMetrics{10, 16, 8, 10, 800, 600};

// The layer is always a fresh linear one whatever typeId names, so no case sees another's points.
// kGreen is the current colour, and a false return from ResolveColorStops becomes "fails".
std::string Resolve(int32_t typeId, float length, const std::vector<TOrvelGradientColorStop>& stops,
                    const TOrvelCalcMetrics& metrics = kMetrics) {
  TOrvelLinearGradientLayer layer;
  if (!ResolveColorStops(layer, length, typeId, stops, kGreen, metrics)) return "fails";
  return DescribePoints(layer.Points);
}

// Each case resolves one stop list with the 10 px font, 16 px root and 800 x 600 viewport of
// kMetrics. For example 2em is 20 px of 100 (0.2), 1rem is 16 px of 160 (0.1), 10vw is 80 px of
// 400 (0.2), 10vh is 60 px of 300 (0.2), and 3pt is 4 px of 100 (0.04). A stop before 0 or after 1
// gets a copy of its colour at the end, and unplaced stops are spread between placed ones.
TEST(OrvelGradientStops, EndsSpreadingAndUnits) {
  struct Case {
    const char* what;
    int32_t typeId;
    float length;
    std::vector<TOrvelGradientColorStop> stops;
    std::string expected;
  };
  // Most cases use this type. The conic cases at length 0 still give offsets, from pixels and from
  // angles: 180 of 360 degrees is 0.5.
  const int32_t linear = osid_linear_gradient;
  const Case cases[] = {
      {"no positions", linear, 100, {Stop(kRed), Stop(kGreen), Stop(kBlue)}, "0 #FF0000FF, 0.5 #008000FF, 1 #0000FFFF"},
      {"ends completed",
       linear,
       100,
       {Stop(kRed, Pct(20)), Stop(kGreen), Stop(kBlue, Pct(80))},
       "0 #FF0000FF, 0.2 #FF0000FF, 0.5 #008000FF, 0.8 #0000FFFF, 1 #0000FFFF"},
      {"last unplaced", linear, 100, {Stop(kRed, Pct(50)), Stop(kBlue)}, "0 #FF0000FF, 0.5 #FF0000FF, 1 #0000FFFF"},
      {"pixels", linear, 200, {Stop(kRed), Stop(kBlue, Px(100))}, "0 #FF0000FF, 0.5 #0000FFFF, 1 #0000FFFF"},
      {"em of the element's font",
       linear,
       100,
       {Stop(kRed, Len(2, cssUnitsEm)), Stop(kBlue)},
       "0 #FF0000FF, 0.2 #FF0000FF, 1 #0000FFFF"},
      {"rem of the root font",
       linear,
       160,
       {Stop(kRed, Len(1, cssUnitsRem)), Stop(kBlue)},
       "0 #FF0000FF, 0.1 #FF0000FF, 1 #0000FFFF"},
      {"vw", linear, 400, {Stop(kRed, Len(10, cssUnitsVw)), Stop(kBlue)}, "0 #FF0000FF, 0.2 #FF0000FF, 1 #0000FFFF"},
      {"vh", linear, 300, {Stop(kRed, Len(10, cssUnitsVh)), Stop(kBlue)}, "0 #FF0000FF, 0.2 #FF0000FF, 1 #0000FFFF"},
      {"pt", linear, 100, {Stop(kRed, Len(3, cssUnitsPt)), Stop(kBlue)}, "0 #FF0000FF, 0.04 #FF0000FF, 1 #0000FFFF"},
      {"calc",
       linear,
       100,
       {Stop(kRed, TOrvelCssLength::CreateCalc(10, 50)), Stop(kBlue)},
       "0 #FF0000FF, 0.6 #FF0000FF, 1 #0000FFFF"},
      {"length 0 keeps pixels", osid_conic_gradient, 0, {Stop(kRed), Stop(kBlue, Px(1))}, "0 #FF0000FF, 1 #0000FFFF"},
      {"conic angles",
       osid_conic_gradient,
       0,
       {TOrvelGradientColorStop::CreateColorAngle(kRed, 0), TOrvelGradientColorStop::CreateColorAngle(kBlue, 180)},
       "0 #FF0000FF, 0.5 #0000FFFF, 1 #0000FFFF"},
      {"currentColor", linear, 100, {Stop(TOrvelWebColor::CurrentColor()), Stop(kBlue)}, "0 #008000FF, 1 #0000FFFF"},
      {"hint before the first colour",
       linear,
       100,
       {Hint(Pct(10)), Stop(kRed), Stop(kBlue)},
       "0 #FF0000FF, 1 #0000FFFF"},
      {"single stop", linear, 100, {Stop(kRed)}, "1 #FF0000FF"},
      {"repeating",
       osid_repeating_linear_gradient,
       100,
       {Stop(kRed, Pct(0)), Stop(kBlue, Pct(25))},
       "0 #FF0000FF, 0.25 #0000FFFF, 0.25 #FF0000FF, 0.5 #0000FFFF, 0.5 #FF0000FF, 0.75 #0000FFFF, 0.75 #FF0000FF, "
       "1 #0000FFFF"},
      {"repeating towards 0 too",
       osid_repeating_linear_gradient,
       100,
       {Stop(kRed, Pct(50)), Stop(kBlue, Pct(75))},
       "0 #FF0000FF, 0.25 #0000FFFF, 0.25 #FF0000FF, 0.5 #0000FFFF, 0.5 #FF0000FF, 0.75 #0000FFFF, 0.75 #FF0000FF, "
       "1 #0000FFFF"},
      {"repeating without positions",
       osid_repeating_radial_gradient,
       100,
       {Stop(kRed), Stop(kBlue)},
       "0 #FF0000FF, 1 #0000FFFF"},
      {"no gradient type", osid_background_gradient, 100, {Stop(kRed), Stop(kBlue)}, "fails"},
      {"no colour", linear, 100, {Hint(Pct(50))}, "fails"},
  };
  // The calc case expects 0.6, which is 10 px (0.1) plus 50 % (0.5) of the 100 px line. Repeating
  // cases copy their one period until offsets 0 and 1 are covered, with each copy starting where
  // the last ended.
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.typeId, c.length, c.stops), c.expected) << c.what;
}

TEST(OrvelGradientStops, TransparentStopsTakeTheirNeighboursColour) {
  // A transparent stop between two colours becomes two points at its offset, each with a
  // neighbour's colour at alpha 0. At an end there is one neighbour, so there is one point.
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kRed), Stop(kTransparent), Stop(kBlue)}),
            "0 #FF0000FF, 0.5 #FF000000, 0.5 #0000FF00, 1 #0000FFFF");
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kTransparent), Stop(kBlue)}), "0 #0000FF00, 1 #0000FFFF");
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kRed), Stop(kTransparent)}), "0 #FF0000FF, 1 #FF000000");
}

// A hint is replaced by kHintPieces - 1 plain points between its two colours, none flagged as a
// hint, with offsets never decreasing. At the hint's own offset (0.25) the colour is the half mix
// #800080FF.
TEST(OrvelGradientStops, HintsBecomePlainColourPoints) {
  TOrvelLinearGradientLayer layer;
  ASSERT_TRUE(
      ResolveColorStops(layer, 100, osid_linear_gradient, {Stop(kRed), Hint(Pct(25)), Stop(kBlue)}, kGreen, kMetrics));
  const TOrvelColorPoints& points = layer.Points;
  ASSERT_EQ(points.size(), 2u + kHintPieces - 1) << DescribePoints(points);
  EXPECT_EQ(DescribePoints({points.front(), points.back()}), "0 #FF0000FF, 1 #0000FFFF");
  // Half-way mixed at the hint, not at the middle.
  const auto atHint = std::find_if(points.begin(), points.end(), [](const auto& p) { return p.Offset == 0.25f; });
  ASSERT_NE(atHint, points.end()) << DescribePoints(points);
  EXPECT_EQ(TOrvelRecordingCanvas::FormatColor(atHint->Color), "#800080FF");
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_FALSE(points[i].IsHint) << i;
    if (i > 0) {
      EXPECT_LE(points[i - 1].Offset, points[i].Offset) << DescribePoints(points);
    }
  }

  // A hint at the middle changes nothing, so only the two colours remain. A hint at 0 or at 100 %
  // turns the gradient into a step to the other colour at that end.
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kRed), Hint(Pct(50)), Stop(kBlue)}), "0 #FF0000FF, 1 #0000FFFF");
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kRed), Hint(Pct(0)), Stop(kBlue)}),
            "0 #FF0000FF, 0 #0000FFFF, 1 #0000FFFF");
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kRed), Hint(Pct(100)), Stop(kBlue)}),
            "0 #FF0000FF, 1 #FF0000FF, 1 #0000FFFF");
  // Stops and hint all at 50 % give a hard step at 0.5, with the ends copied out to 0 and 1.
  EXPECT_EQ(Resolve(osid_linear_gradient, 100, {Stop(kRed, Pct(50)), Hint(Pct(50)), Stop(kBlue, Pct(50))}),
            "0 #FF0000FF, 0.5 #FF0000FF, 0.5 #0000FFFF, 1 #0000FFFF");
}

// Towards a transparent stop only alpha changes: every point keeps red 255, and at the hint's
// offset alpha is half, 128.
TEST(OrvelGradientStops, AHintTowardsTransparentFadesTheColourOnly) {
  TOrvelLinearGradientLayer layer;
  ASSERT_TRUE(ResolveColorStops(layer, 100, osid_linear_gradient, {Stop(kRed), Hint(Pct(25)), Stop(kTransparent)},
                                kGreen, kMetrics));
  const TOrvelColorPoints& points = layer.Points;
  for (const TOrvelColorPoint& point : points) {
    EXPECT_EQ(point.Color.R, 255) << DescribePoints(points);
    if (point.Offset == 0.25f) {
      EXPECT_EQ(point.Color.A, 128) << DescribePoints(points);
    }
  }
}

TEST(OrvelGradientStops, RepetitionIsBounded) {
  // A tiny period would need 20,000 points to cover the gradient; the last colour fills the rest.
  TOrvelLinearGradientLayer layer;
  // A 0.01 px period over 100 px is 0.0001 of the gradient, 10,000 periods of two points each. The
  // result is cut at kMaxRepeatedColorPoints, short of offset 1.
  ASSERT_TRUE(ResolveColorStops(layer, 100, osid_repeating_linear_gradient, {Stop(kRed, Px(0)), Stop(kBlue, Px(0.01f))},
                                kGreen, kMetrics));
  EXPECT_EQ(layer.Points.size(), kMaxRepeatedColorPoints);
  EXPECT_LT(layer.Points.back().Offset, 1);

  // Far below 0: stepping towards 1 no longer moves the float; the bound still ends it.
  ASSERT_TRUE(ResolveColorStops(layer, 1, osid_repeating_linear_gradient,
                                {Stop(kRed, Px(-1e9f)), Stop(kBlue, Px(-1e9f + 64))}, kGreen, kMetrics));
  // At -1e9 px, adding a 64 px period to the float may leave it unchanged, so only the point bound
  // ends the loop.
  EXPECT_LE(layer.Points.size(), kMaxRepeatedColorPoints);

  // No period at all: nothing to repeat.
  EXPECT_EQ(Resolve(osid_repeating_linear_gradient, 100, {Stop(kRed, Px(10)), Stop(kBlue, Px(10))}),
            "0.1 #FF0000FF, 0.1 #0000FFFF");
}

// SplitTransparentStops turns the transparent point at 0.5 into a red and a blue point, both at
// alpha 0. The hint flag and its 0.75 stay on the second of them, the one towards blue.
TEST(OrvelGradientStops, SplitKeepsTheHintOnThePointItself) {
  TOrvelGradientBase gradient;
  gradient.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, kTransparent),
                     TOrvelColorPoint::Create(1, kBlue)};
  gradient.Points[1].IsHint = true;
  gradient.Points[1].HintValue = 0.75f;
  gradient.SplitTransparentStops();
  EXPECT_EQ(DescribePoints(gradient.Points), "0 #FF0000FF, 0.5 #FF000000, 0.5 #0000FF00 hint 0.75, 1 #0000FFFF");
}

}  // namespace
}  // namespace orvel
