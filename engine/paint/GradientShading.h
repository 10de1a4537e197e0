#pragma once
// Orvel.GradientShading: gradients painted pixel by pixel, which the canvases use for a gradient of
// more colour points than their own gradient brushes draw cheaply (a brush's work grows with its
// points times the pixels it paints, or with the square of its points). The colour along the
// gradient is sampled once into pieces no longer than a device pixel, each the average of the
// colour over its piece, and every pixel takes the colour at its centre, linearly between the
// pieces: the work grows with the points, the pieces and the pixels, never with their product,
// and stripes finer than a pixel show as the colour they average to (not as a moiré of the few
// that happen to meet pixel centres).
//
// The colour between two neighbouring points is mixed with premultiplied alpha; an offset below one
// before it is raised to that one (points at one offset make a sharp step); before the first point
// and after the last the colour is that point's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/paint/CanvasStateStack.h"
#include "engine/paint/GradientLayer.h"

namespace orvel {

// A gradient's geometry in its own coordinates, and where the device's pixels lie in them.
struct TOrvelShadedGradient {
  bool Radial = false;
  TOrvelPoint Start;  // linear: position 0; radial: the centre
  TOrvelPoint End;    // linear: position 1
  float RadiusX = 0;  // radial: the ellipse of position 1, along the axes
  float RadiusY = 0;
  TOrvelMatrix DeviceToGradient;  // from the device's pixels to the gradient's coordinates
};

// A rectangle of whole device pixels.
struct TOrvelPixelRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// The colour of each piece of the range From to To of gradient positions, premultiplied (red,
// green, blue, alpha, each 0 to 1), averaged over the piece: Pieces equal pieces.
struct TOrvelGradientPieces {
  double From = 0;
  double To = 0;
  std::vector<float> Rgba;  // four values a piece
};
TOrvelGradientPieces AverageGradientPieces(const TOrvelColorPoints& points, double from, double to, size_t pieces);
// The points without those inside a run of points of one colour (a transparent colour is one
// colour whatever its red, green and blue), which change nothing of what the gradient paints.
TOrvelColorPoints WithoutInnerPointsOfOneColour(const TOrvelColorPoints& points);
// What stands for the points over 0 to 1 with as many points as pieces (one at least): each at the
// middle of its piece with the colour the points average to over the piece.
TOrvelColorPoints AverageColorPoints(const TOrvelColorPoints& points, size_t pieces);

// The inverse of the transform; false when it has none (or its inverse is not finite).
bool InvertMatrix(const TOrvelMatrix& m, TOrvelMatrix& inverse);

// The shading of a linear or radial gradient layer whose coordinates the canvas's transform toDevice
// maps onto the device; inBox: a layer in the unit square of a bounding box (UsesBoundingBox) is
// carried onto the box first. False when the transforms cannot be inverted.
bool MakeShadedGradient(const TOrvelLinearGradientLayer& layer, bool inBox, const TOrvelMatrix& toDevice,
                        TOrvelShadedGradient& shaded);
bool MakeShadedGradient(const TOrvelRadialGradientLayer& layer, bool inBox, const TOrvelMatrix& toDevice,
                        TOrvelShadedGradient& shaded);

// The whole device pixels that the box (left, top)-(right, bottom) of the user space reaches under
// the transform toDevice, within the rectangle; empty (no width) where they do not meet.
TOrvelPixelRect DevicePixelsOf(const TOrvelMatrix& toDevice, double left, double top, double right, double bottom,
                               const TOrvelPixelRect& within);

// Paints the gradient over the rectangle of device pixels into premultiplied BGRA rows stride
// bytes apart from out (the rectangle's top-left pixel first). False, with nothing written, for
// fewer than two points, a linear gradient of no length, a radial one without area, or a
// rectangle without pixels.
bool ShadeGradient(const TOrvelColorPoints& points, const TOrvelShadedGradient& gradient, const TOrvelPixelRect& rect,
                   uint8_t* out, ptrdiff_t stride);

}  // namespace orvel
