/*
 * Resolves and adjusts border records. Radii are resolved to pixels, cleared of negatives and
 * fitted corner by corner into half the box, and inner radii are cut by the side widths. Inset and
 * outset sides are recoloured as solid. The file-local helpers do the per-value work for the
 * methods.
 */
#include "engine/base/Borders.h"

#include <cmath>

namespace orvel {
namespace {

// -0 compares equal to 0 and so counts as no width.
bool IsNotZero(float width) { return !(width == 0); }  // NaN is not 0

void ClampCorner(float& radius) {
  if (radius < 0) radius = 0;
}

void FitCorner(float& x, float& y, float halfWidth, float halfHeight) {
  // A corner within half the box on both axes is left as is; a NaN radius compares false and so
  // never triggers scaling by itself.
  if (!(x > halfWidth || y > halfHeight)) return;
  // Both radii share one factor, the smaller of the two ratios, so the corner keeps its shape: x
  // 60 and y 20 in a 100 by 200 box give min(50/60, 100/20), so x becomes 50 and y about 16.7.
  float factor = x > 0 ? halfWidth / x : 1;
  if (y > 0 && (halfHeight / y < factor || std::isnan(factor))) factor = halfHeight / y;
  x *= factor;
  y *= factor;
}

uint8_t Shade(uint8_t c, bool darken) {
  // Lightening moves c about halfway toward 255: 0 gives 127, 200 gives 227, and 255 stays 255.
  return static_cast<uint8_t>(darken ? c / 2 : c + (127 - c / 2));  // at most 255
}

}  // namespace

void TOrvelCssBorderRadii::ToPixels(float width, float height, TOrvelBorderRadii& radii) const {
  radii.TopLeftX = TopLeftX.ResolvePercent(width);
  radii.TopLeftY = TopLeftY.ResolvePercent(height);
  radii.TopRightX = TopRightX.ResolvePercent(width);
  radii.TopRightY = TopRightY.ResolvePercent(height);
  radii.BottomRightX = BottomRightX.ResolvePercent(width);
  radii.BottomRightY = BottomRightY.ResolvePercent(height);
  radii.BottomLeftX = BottomLeftX.ResolvePercent(width);
  radii.BottomLeftY = BottomLeftY.ResolvePercent(height);
  radii.FitToBox(width, height);
}

bool TOrvelCssBorders::HasAnyWidth() const {
  return IsNotZero(Left.Width.Value()) || IsNotZero(Top.Width.Value()) || IsNotZero(Right.Width.Value()) ||
         IsNotZero(Bottom.Width.Value());
}

void TOrvelBorderSide::Assign(const TOrvelCssBorderSide& side) {
  Width = side.Width.Value();
  Style = side.Style;
  Color = side.Color;
}

void TOrvelBorderSide::ShadeAsSolid(bool darken) {
  Style = bsSolid;
  Color.R = Shade(Color.R, darken);
  Color.G = Shade(Color.G, darken);
  Color.B = Shade(Color.B, darken);
  Color.IsCurrentColor = false;
}

void TOrvelBorderRadii::ClampNegative() {
  for (float* radius :
       {&TopLeftX, &TopLeftY, &TopRightX, &TopRightY, &BottomRightX, &BottomRightY, &BottomLeftX, &BottomLeftY}) {
    ClampCorner(*radius);
  }
}

void TOrvelBorderRadii::FitToBox(float width, float height) {
  // Clamping first keeps FitCorner's factors from working on negative radii.
  ClampNegative();
  const float halfWidth = width * 0.5f;
  const float halfHeight = height * 0.5f;
  FitCorner(TopLeftX, TopLeftY, halfWidth, halfHeight);
  FitCorner(TopRightX, TopRightY, halfWidth, halfHeight);
  FitCorner(BottomRightX, BottomRightY, halfWidth, halfHeight);
  FitCorner(BottomLeftX, BottomLeftY, halfWidth, halfHeight);
}

bool TOrvelBorderRadii::IsNonZero() const {
  return TopLeftX > 0 || TopLeftY > 0 || TopRightX > 0 || TopRightY > 0 || BottomRightX > 0 || BottomRightY > 0 ||
         BottomLeftX > 0 || BottomLeftY > 0;
}

// Example: TopLeftX 10 with a left width of 4 gives 6; TopLeftY 10 with a top width of 12 gives
// -2, which is clamped to 0.
void TOrvelBorderRadii::Shrink(const TOrvelMargins& widths) {
  TopLeftX -= widths.Left;
  TopLeftY -= widths.Top;
  TopRightX -= widths.Right;
  TopRightY -= widths.Top;
  BottomRightX -= widths.Right;
  BottomRightY -= widths.Bottom;
  BottomLeftX -= widths.Left;
  BottomLeftY -= widths.Bottom;
  ClampNegative();
}

void TOrvelBorders::SetAll(float width, uint8_t style, const TOrvelWebColor& color) {
  // Clear also zeroes the radii, so after SetAll every corner is square.
  Clear();
  for (TOrvelBorderSide* side : {&Left, &Top, &Right, &Bottom}) {
    side->Width = width;
    side->Style = style;
    side->Color = color;
  }
}

void TOrvelBorders::AssignSides(const TOrvelCssBorders& borders) {
  Left.Assign(borders.Left);
  Top.Assign(borders.Top);
  Right.Assign(borders.Right);
  Bottom.Assign(borders.Bottom);
}

bool TOrvelBorders::HasAnyWidth() const {
  return IsNotZero(Left.Width) || IsNotZero(Top.Width) || IsNotZero(Right.Width) || IsNotZero(Bottom.Width);
}

void TOrvelBorders::ShadeInsetOutset() {
  // Light falls from the top left: an inset box is dark above and left, an outset box below
  // and right.
  auto shade = [](TOrvelBorderSide& side, bool topOrLeft) {
    if (side.Style == bsInset)
      side.ShadeAsSolid(topOrLeft);
    else if (side.Style == bsOutset)
      side.ShadeAsSolid(!topOrLeft);
  };
  shade(Left, true);
  shade(Top, true);
  shade(Right, false);
  shade(Bottom, false);
}

}  // namespace orvel
