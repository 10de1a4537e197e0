/*
 * Checks the value types that describe CSS borders. Lengths carry a unit, a keyword or a calc pair
 * of pixels and percent, and are turned into pixels against font and viewport sizes. Colors
 * compare equal whatever their currentColor marker. Corner radii are fitted to a box, shrunk by
 * margins and clamped. Border sides take their widths from CSS lengths, and inset and outset sides
 * become shaded solid sides. The Describe helpers print every field, so one comparison checks a
 * whole value and shows all of it on failure.
 */
#include "engine/base/Borders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace orvel {
namespace {

std::string Describe(const TOrvelBorderRadii& r) {
  std::ostringstream out;
  out << r.TopLeftX << "," << r.TopLeftY << " " << r.TopRightX << "," << r.TopRightY << " " << r.BottomRightX << ","
      << r.BottomRightY << " " << r.BottomLeftX << "," << r.BottomLeftY;
  return out.str();
}

// Radii are given as x,y pairs going round from top-left to top-right, bottom-right and
// bottom-left, the order Describe prints.
TOrvelBorderRadii AllCorners(float x, float y) { return {x, y, x, y, x, y, x, y}; }

std::string Describe(const TOrvelWebColor& c) {
  std::ostringstream out;
  out << int(c.R) << "," << int(c.G) << "," << int(c.B) << "," << int(c.A) << (c.IsCurrentColor ? " current" : "");
  return out.str();
}

TEST(OrvelCssLength, RecordOperations) {
  // A pixel length resolves to itself, 50% of 500 to 250, a calc of 10 plus 50% to 10 + 250 = 260,
  // and a keyword to 0. CreateCalc names its unit by which part is non-zero, so only a calc with
  // both parts, even a negative pixel part, keeps cssUnitsCalc.
  EXPECT_EQ(TOrvelCssLength::Create(12, cssUnitsPx).ResolvePercent(500), 12);
  EXPECT_EQ(TOrvelCssLength::Create(50, cssUnitsPercentage).ResolvePercent(500), 250);
  EXPECT_EQ(TOrvelCssLength::CreateCalc(10, 50).ResolvePercent(500), 260);
  EXPECT_EQ(TOrvelCssLength::CreateKeyword(3).ResolvePercent(500), 0);
  EXPECT_EQ(TOrvelCssLength::CreateCalc(0, 25).Units(), cssUnitsPercentage);
  EXPECT_EQ(TOrvelCssLength::CreateCalc(7, 0).Units(), cssUnitsPx);
  EXPECT_EQ(TOrvelCssLength::CreateCalc(-3, 100).Units(), cssUnitsCalc);

  TOrvelCssLength length = TOrvelCssLength::Create(12, cssUnitsPx);
  // SetKeyword zeroes the value but leaves the unit, and SetValue clears the keyword back to 0.
  length.SetKeyword(2);
  EXPECT_TRUE(length.IsKeyword());
  EXPECT_EQ(length.Keyword(), 2);
  EXPECT_EQ(length.Value(), 0);
  EXPECT_EQ(length.Units(), cssUnitsPx);  // kept behind the keyword
  length.SetValue(5, cssUnitsEm);
  EXPECT_FALSE(length.IsKeyword());
  EXPECT_EQ(length.Keyword(), 0);
  EXPECT_EQ(length.Value(), 5);
}

TEST(OrvelCalcMetrics, LengthsToPixels) {
  // Going by the expected results, em uses 10, rem 16, ex 8 and ch 12, and vw, vh, vmin and cqmax
  // take 10% of 800 or 600. An inch gives 96 pixels, 3pt give 3 × 96 / 72 = 4, and 1pc gives 16. A
  // percentage comes back as its bare number, and a calc as its pixel part only.
  const TOrvelCalcMetrics metrics{10, 16, 8, 12, 800, 600};
  const std::pair<TOrvelCssLength, float> cases[] = {
      {TOrvelCssLength::Create(2, cssUnitsEm), 20},
      {TOrvelCssLength::Create(2, cssUnitsEx), 16},
      {TOrvelCssLength::Create(2, cssUnitsCh), 24},
      {TOrvelCssLength::Create(2, cssUnitsRem), 32},
      {TOrvelCssLength::Create(10, cssUnitsVw), 80},
      {TOrvelCssLength::Create(10, cssUnitsVh), 60},
      {TOrvelCssLength::Create(10, cssUnitsVmin), 60},
      {TOrvelCssLength::Create(10, cssUnitsCqmax), 80},
      {TOrvelCssLength::Create(1, cssUnitsIn), 96},
      {TOrvelCssLength::Create(3, cssUnitsPt), 4},
      {TOrvelCssLength::Create(1, cssUnitsPc), 16},
      {TOrvelCssLength::Create(7, cssUnitsPx), 7},
      {TOrvelCssLength::Create(50, cssUnitsPercentage), 50},
      {TOrvelCssLength::CreateCalc(5, 50), 5},
      {TOrvelCssLength::CreateKeyword(1), 0},
  };
  for (const auto& [length, expected] : cases) {
    EXPECT_FLOAT_EQ(metrics.ToPixels(length), expected) << length.Value() << " in unit " << int(length.Units());
  }
}

TEST(OrvelWebColor, EqualityIgnoresTheCurrentColorMarker) {
  // CurrentColor equals Black because == ignores the marker. ToHexString writes upper-case
  // two-digit channels and, in these cases, leaves out the alpha pair when alpha is 0.
  EXPECT_TRUE(TOrvelWebColor::CurrentColor() == TOrvelWebColor::Black());
  EXPECT_TRUE(TOrvelWebColor::Transparent() != TOrvelWebColor::Black());
  EXPECT_EQ(TOrvelWebColor::Create(255, 0, 0, 0).ToHexString(), "FF0000");
  EXPECT_EQ(TOrvelWebColor::Create(255, 0, 0, 255).ToHexString(), "FF0000FF");
  EXPECT_EQ(TOrvelWebColor::Create(0x0A, 0xBC, 0x01, 0x80).ToHexString(), "0ABC0180");
}

TEST(OrvelBorderRadii, FitToBoxScalesEachCornerOnItsOwn) {
  struct Case {
    TOrvelBorderRadii in;
    float width, height;
    TOrvelBorderRadii expected;
  };
  // Each corner is fitted on its own into half the box. For 60,60 in 100x40 the half height is 20,
  // so both radii scale by 20/60 to 20,20. Top-right 10,10 already fits, and a negative radius
  // becomes 0.
  const Case cases[] = {
      {AllCorners(60, 60), 100, 40, AllCorners(20, 20)},
      {AllCorners(0, 30), 100, 40, AllCorners(0, 20)},
      {AllCorners(30, 0), 40, 100, AllCorners(20, 0)},
      {AllCorners(10, 5), 100, 40, AllCorners(10, 5)},  // fits: untouched
      {{60, 60, 10, 10, -5, 3, 0, 0}, 100, 40, {20, 20, 10, 10, 0, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    TOrvelBorderRadii r = c.in;
    r.FitToBox(c.width, c.height);
    EXPECT_EQ(Describe(r), Describe(c.expected)) << "in " << Describe(c.in) << " box " << c.width << "x" << c.height;
  }
}

TEST(OrvelBorderRadii, ShrinkNeverGoesNegative) {
  TOrvelBorderRadii r = {5, 6, 7, 8, 9, 10, 11, 12};
  // X radii lose the left or right margin and y radii the top or bottom one: top-left 5,6 minus
  // left 1 and top 3 gives 4,3. Margins of 100 floor every radius at 0.
  r.Shrink(TOrvelMargins{1, 2, 3, 4});  // left, right, top, bottom
  EXPECT_EQ(Describe(r), Describe({4, 3, 5, 5, 7, 6, 10, 8}));
  r.Shrink(TOrvelMargins{100, 100, 100, 100});
  EXPECT_EQ(Describe(r), Describe(AllCorners(0, 0)));
  EXPECT_FALSE(r.IsNonZero());
  r.BottomLeftY = 0.5f;
  EXPECT_TRUE(r.IsNonZero());
  r.Clear();
  EXPECT_FALSE(r.IsNonZero());
}

TEST(OrvelBorderRadii, ClampNegativeKeepsNaN) {
  // -1 is clamped to 0, while NaN passes through unchanged.
  TOrvelBorderRadii r = AllCorners(-1, std::numeric_limits<float>::quiet_NaN());
  r.ClampNegative();
  EXPECT_EQ(r.TopLeftX, 0);
  EXPECT_TRUE(std::isnan(r.TopLeftY));
}

TEST(OrvelCssBorderRadii, ToPixelsResolvesXAgainstWidthAndYAgainstHeight) {
  TOrvelCssBorderRadii css;
  const TOrvelCssLength tenPercent = TOrvelCssLength::Create(10, cssUnitsPercentage);
  // Percent x radii resolve against the width and y radii against the height: 10% of 200 is 20,
  // and 10% of 100 is 10.
  css.TopLeftX = css.TopRightX = css.BottomRightX = css.BottomLeftX = tenPercent;
  css.TopLeftY = css.TopRightY = css.BottomRightY = css.BottomLeftY = tenPercent;
  TOrvelBorderRadii r;
  css.ToPixels(200, 100, r);
  EXPECT_EQ(Describe(r), Describe(AllCorners(20, 10)));

  css.TopLeftX = TOrvelCssLength::CreateKeyword(0);
  css.TopLeftY = TOrvelCssLength::Create(500, cssUnitsPx);  // too large: fitted with its x of 0
  css.ToPixels(200, 100, r);
  EXPECT_EQ(r.TopLeftX, 0);
  // The 500px y is cut to half the height, 50, and the keyword x stays 0.
  EXPECT_EQ(r.TopLeftY, 50);
}

TEST(OrvelBorders, AssignTakesWidthNumbersAndKeepsRadii) {
  TOrvelCssBorders css;
  css.Left.Width = TOrvelCssLength::CreateKeyword(1);  // a keyword width assigns 0
  css.Top.Width = TOrvelCssLength::Create(2, cssUnitsPx);
  css.Top.Style = bsDashed;
  css.Top.Color = TOrvelWebColor::Create(1, 2, 3, 4);
  EXPECT_TRUE(css.HasAnyWidth());

  TOrvelBorders borders;
  borders.SetAll(9, bsSolid, TOrvelWebColor::Black());
  borders.Radii = AllCorners(3, 3);
  // AssignSides overwrites the 9-pixel widths from SetAll with numbers taken from the CSS lengths
  // and copies style and color, but leaves Radii as they were.
  borders.AssignSides(css);
  EXPECT_EQ(borders.Left.Width, 0);
  EXPECT_EQ(borders.Top.Width, 2);
  EXPECT_EQ(borders.Top.Style, bsDashed);
  EXPECT_EQ(Describe(borders.Top.Color), "1,2,3,4");
  EXPECT_EQ(Describe(borders.Radii), Describe(AllCorners(3, 3)));
  EXPECT_TRUE(borders.HasAnyWidth());

  borders.Clear();
  EXPECT_FALSE(borders.HasAnyWidth());
  // A NaN width counts as a width.
  borders.Bottom.Width = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(borders.HasAnyWidth());
  EXPECT_FALSE(TOrvelCssBorders().HasAnyWidth());
}

TEST(OrvelBorders, ShadeInsetOutset) {
  TOrvelBorders inset;
  inset.SetAll(2, bsInset, TOrvelWebColor::Create(0, 0, 0, 255));
  // Inset and outset both become solid. Top and left keep the color, while bottom and right take
  // the shaded one: 127 for black as for white, with alpha kept.
  inset.ShadeInsetOutset();
  EXPECT_EQ(Describe(inset.Top.Color), "0,0,0,255");
  EXPECT_EQ(Describe(inset.Left.Color), "0,0,0,255");
  EXPECT_EQ(Describe(inset.Bottom.Color), "127,127,127,255");
  EXPECT_EQ(Describe(inset.Right.Color), "127,127,127,255");
  EXPECT_EQ(inset.Top.Style, bsSolid);
  EXPECT_EQ(inset.Right.Style, bsSolid);

  TOrvelBorders outset;
  outset.SetAll(2, bsOutset, TOrvelWebColor::Create(255, 255, 255, 128));
  outset.Left.Style = bsDotted;
  outset.Left.Color = TOrvelWebColor::CurrentColor();
  outset.ShadeInsetOutset();
  EXPECT_EQ(Describe(outset.Bottom.Color), "127,127,127,128");
  EXPECT_EQ(Describe(outset.Right.Color), "127,127,127,128");
  EXPECT_EQ(Describe(outset.Top.Color), "255,255,255,128");
  EXPECT_EQ(outset.Left.Style, bsDotted);  // other styles stay
  // The dotted side keeps its currentColor, marker included.
  EXPECT_EQ(Describe(outset.Left.Color), "0,0,0,255 current");

  TOrvelBorderSide side;
  side.Color = TOrvelWebColor::CurrentColor();
  side.Color.R = 200;
  // Shading 200,0,0 as solid gives 227,127,127, with alpha staying 255.
  side.ShadeAsSolid(false);
  EXPECT_EQ(Describe(side.Color), "227,127,127,255");  // no longer the currentColor marker
}

}  // namespace
}  // namespace orvel
