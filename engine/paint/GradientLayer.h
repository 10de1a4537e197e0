#pragma once
// Orvel.GradientLayer: a gradient resolved for drawing: colour points with offsets along the
// gradient (0 to 1, may lie outside) and the geometry of a linear, radial or conic gradient in
// pixels. Backgrounds (Background.h) and the SVG renderer build them; the canvas draws them,
// reading only the offsets and colours of the points (ColorPoints()) and interpolating straight
// between them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/WebColor.h"

namespace orvel {

struct TOrvelColorPoint {
  float Offset = 0;  // along the gradient; 0 to 1, may lie outside
  TOrvelWebColor Color;
  float HintValue = 0;  // the offset of a transition hint between this point and the next
  bool IsHint = false;  // HintValue is set

  static TOrvelColorPoint Create(float offset, const TOrvelWebColor& color) { return {offset, color, 0, false}; }
};

using TOrvelColorPoints = std::vector<TOrvelColorPoint>;

// The most colour points that repeating a pattern makes; past it the last colour fills the rest.
inline constexpr size_t kMaxRepeatedColorPoints = 4096;
// Each transition hint becomes this many straight pieces of its colour curve.
inline constexpr int kHintPieces = 16;

struct TOrvelGradientBase {
  TOrvelColorPoints Points;  // in order along the gradient; unused while SharedPoints is set
  // A list that many layers use (an SVG gradient's stops or their repeats, made once per drawing):
  // the layers hold it instead of copying it into Points, and a canvas may tell it again by its
  // address and reuse what it made of it.
  std::shared_ptr<const TOrvelColorPoints> SharedPoints;
  uint8_t ColorSpace = 0;    // interpolation space code of TOrvelGradient (0: not set)
  uint8_t HueMethod = 0;     // hue method code of TOrvelGradient (0: not set)
  // The coordinates are in the unit square of the filled shape's bounding box, which
  // BoundingBoxTransform (x' = A x + C y + E, y' = B x + D y + F) maps onto the box. Set by the
  // SVG renderer for object-bounding-box units; never by backgrounds.
  bool UsesBoundingBox = false;
  float BoundingBoxTransform[6] = {1, 0, 0, 1, 0, 0};  // A, B, C, D, E, F

  // The points to draw: the shared list where there is one, else Points.
  const TOrvelColorPoints& ColorPoints() const { return SharedPoints ? *SharedPoints : Points; }

  // Keeps transparent points from fading through black: a transparent point takes the red, green
  // and blue of its neighbour; one between two others becomes a pair at its offset, the first with
  // the colour before it, the second with the colour after it, both fully transparent.
  void SplitTransparentStops();
};

struct TOrvelLinearGradientLayer : TOrvelGradientBase {
  TOrvelPoint StartPoint;
  TOrvelPoint EndPoint;
};

struct TOrvelRadialGradientLayer : TOrvelGradientBase {
  TOrvelPoint Center;
  float RadiusX = 0;
  float RadiusY = 0;
};

struct TOrvelConicGradientLayer : TOrvelGradientBase {
  TOrvelPoint Center;
  float Angle = 0;   // the start angle in degrees, 0 up, clockwise
  float Radius = 0;  // from the centre to the farthest corner of the box
};

// Turns every transition hint into plain colour points: the colour curve between the point that
// carries the hint and the next one (half-way mixed at the hint) becomes kHintPieces straight
// pieces, mixed with premultiplied alpha. A hint half-way between its points, one on the last
// point and one between two points at the same offset are simply dropped. No point keeps a hint.
void ExpandTransitionHints(TOrvelColorPoints& points);

// Repeats the pattern of the points over 0 to 1: copies are appended until the last offset reaches
// 1 and put in front until the first offset reaches 0. Stops at kMaxRepeatedColorPoints, and does
// nothing for a pattern without positive length. Copies carry no hints.
void ExpandRepeatingStops(TOrvelColorPoints& points);

}  // namespace orvel
