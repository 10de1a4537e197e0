#pragma once
// The border and corner-radius records: the computed form, with lengths still in CSS units
// where percentages are involved, and the form resolved to pixels that element painting hands
// to the host and the canvas. The same radius record clips backgrounds, images and controls.
//
// Sides run Left, Top, Right, Bottom here (unlike TOrvelMargins); corner radii run TopLeftX,
// TopLeftY, TopRightX, TopRightY, BottomRightX, BottomRightY, BottomLeftX, BottomLeftY.
#include <cstdint>

#include "engine/base/CssLength.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"

namespace orvel {

// Border style codes: the index in "none;hidden;dotted;dashed;solid;double;groove;ridge;inset;outset".
enum TOrvelBorderStyle : uint8_t {
  bsNone = 0,
  bsHidden = 1,
  bsDotted = 2,
  bsDashed = 3,
  bsSolid = 4,
  bsDouble = 5,
  bsGroove = 6,
  bsRidge = 7,
  bsInset = 8,
  bsOutset = 9,
};

struct TOrvelCssBorderSide {
  TOrvelCssLength Width;
  uint8_t Style = bsNone;  // a TOrvelBorderStyle code
  TOrvelWebColor Color;
  bool operator==(const TOrvelCssBorderSide&) const = default;
};

struct TOrvelBorderRadii;

struct TOrvelCssBorderRadii {
  TOrvelCssLength TopLeftX, TopLeftY;
  TOrvelCssLength TopRightX, TopRightY;
  TOrvelCssLength BottomRightX, BottomRightY;
  TOrvelCssLength BottomLeftX, BottomLeftY;

  // X radii resolved against width, Y radii against height, then fitted to the box.
  void ToPixels(float width, float height, TOrvelBorderRadii& radii) const;
  bool operator==(const TOrvelCssBorderRadii&) const = default;
};

struct TOrvelCssBorders {
  TOrvelCssBorderSide Left, Top, Right, Bottom;
  TOrvelCssBorderRadii Radii;

  // True when any side's width number is not 0 (NaN counts as not 0).
  bool HasAnyWidth() const;
  bool operator==(const TOrvelCssBorders&) const = default;
};

struct TOrvelBorderSide {
  float Width = 0;         // pixels
  uint8_t Style = bsNone;  // a TOrvelBorderStyle code
  TOrvelWebColor Color;

  void Clear() { *this = {}; }
  // Width from the side's number (0 for a keyword); style and colour copied.
  void Assign(const TOrvelCssBorderSide& side);
  // Turns an inset or outset side into a solid one of a darker (c div 2) or lighter
  // (c + 127 - c div 2) colour; alpha is kept and the colour is no longer currentColor.
  void ShadeAsSolid(bool darken);
};

struct TOrvelBorderRadii {
  float TopLeftX = 0, TopLeftY = 0;
  float TopRightX = 0, TopRightY = 0;
  float BottomRightX = 0, BottomRightY = 0;
  float BottomLeftX = 0, BottomLeftY = 0;

  void Clear() { *this = {}; }
  void ClampNegative();  // negative radii become 0; NaN stays
  // Scales every corner that does not fit into half the box on its own (not one common factor).
  void FitToBox(float width, float height);
  bool IsNonZero() const;
  // The inner radii: each radius less the border width of its adjacent side, not below 0.
  void Shrink(const TOrvelMargins& widths);
};

struct TOrvelBorders {
  TOrvelBorderSide Left, Top, Right, Bottom;
  TOrvelBorderRadii Radii;

  void Clear() { *this = {}; }
  void SetAll(float width, uint8_t style, const TOrvelWebColor& color);
  void AssignSides(const TOrvelCssBorders& borders);  // the radii are left alone
  bool HasAnyWidth() const;                           // NaN counts as not 0
  // Inset and outset sides become solid: inset top and left and outset bottom and right darker,
  // the other two of each lighter.
  void ShadeInsetOutset();
};

}  // namespace orvel
