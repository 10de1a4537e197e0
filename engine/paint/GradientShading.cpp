#include "engine/paint/GradientShading.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvel {
namespace {

using TRgba = std::array<double, 4>;

// A point's colour premultiplied, each channel 0 to 1.
TRgba Premultiplied(const TOrvelWebColor& color) {
  const double alpha = color.A / 255.0;
  return {color.R / 255.0 * alpha, color.G / 255.0 * alpha, color.B / 255.0 * alpha, alpha};
}

struct TPlacedPoint {
  double Offset = 0;
  TRgba Color{};
};

// The points with each offset raised to the largest before it: an offset below an earlier one makes
// a step there, as CSS and SVG place such stops (and a repeated period's first point, a rounding
// error before the last point of the period before, still follows it). Points whose offset is not
// a number are left out.
std::vector<TPlacedPoint> PlacePoints(const TOrvelColorPoints& points) {
  std::vector<TPlacedPoint> placed;
  placed.reserve(points.size());
  for (const TOrvelColorPoint& point : points) {
    if (std::isnan(point.Offset)) continue;
    const double offset = placed.empty() ? point.Offset : std::max<double>(point.Offset, placed.back().Offset);
    placed.push_back({offset, Premultiplied(point.Color)});
  }
  return placed;
}

// Walks the colour along the placed points in increasing positions: the colour at a position and
// its integral up to a position, each from where the last call left off.
class TColourWalk {
 public:
  explicit TColourWalk(const std::vector<TPlacedPoint>& points) : FPoints(points) {}

  // The colour at t, approached from below (at a point's offset: the colour the stretch before it
  // ends with). t never decreases from call to call.
  TRgba At(double t) {
    Reach(t);
    return ColourIn(t);
  }

  // The integral of the colour from the position of the last call (or from `from` for the first)
  // to t, t never decreasing.
  TRgba IntegralTo(double from, double t) {
    TRgba sum{};
    double position = std::max(from, FPosition);
    while (position < t) {
      Reach(position);
      // The stretch the walk is in ends at the next point's offset, or never after the last.
      const double end = FNext < FPoints.size() ? std::min(t, FPoints[FNext].Offset) : t;
      const TRgba a = ColourIn(position);
      const TRgba b = ColourIn(end);
      for (size_t c = 0; c < 4; ++c) sum[c] += (a[c] + b[c]) * 0.5 * (end - position);
      position = end;
      // Past the point at the stretch's end: the next stretch starts there.
      if (FNext < FPoints.size() && position >= FPoints[FNext].Offset) ++FNext;
    }
    FPosition = std::max(FPosition, t);
    return sum;
  }

 private:
  // Moves the walk to the stretch that holds t: FNext is the first point past it.
  void Reach(double t) {
    while (FNext < FPoints.size() && FPoints[FNext].Offset < t) ++FNext;
  }

  // The colour at t within the stretch the walk is in (between points FNext - 1 and FNext).
  TRgba ColourIn(double t) const {
    if (FNext == 0) return FPoints.front().Color;
    if (FNext >= FPoints.size()) return FPoints.back().Color;
    const TPlacedPoint& a = FPoints[FNext - 1];
    const TPlacedPoint& b = FPoints[FNext];
    const double length = b.Offset - a.Offset;
    const double f = length > 0 ? std::clamp((t - a.Offset) / length, 0.0, 1.0) : 1.0;
    TRgba colour;
    for (size_t c = 0; c < 4; ++c) colour[c] = a.Color[c] + (b.Color[c] - a.Color[c]) * f;
    return colour;
  }

  const std::vector<TPlacedPoint>& FPoints;
  size_t FNext = 0;
  double FPosition = -INFINITY;
};

TOrvelGradientPieces AveragePieces(const std::vector<TPlacedPoint>& placed, double from, double to, size_t pieces) {
  TOrvelGradientPieces result;
  result.From = from;
  result.To = to;
  if (placed.empty() || pieces == 0) return result;
  result.Rgba.resize(pieces * 4);
  TColourWalk walk(placed);
  const double width = (to - from) / static_cast<double>(pieces);
  for (size_t i = 0; i < pieces; ++i) {
    const double start = from + width * static_cast<double>(i);
    const double end = i + 1 == pieces ? to : from + width * static_cast<double>(i + 1);
    TRgba colour;
    if (end > start) {
      colour = walk.IntegralTo(start, end);
      for (double& channel : colour) channel /= end - start;
    } else {
      colour = walk.At(start);
    }
    std::copy(colour.begin(), colour.end(), result.Rgba.begin() + static_cast<ptrdiff_t>(i * 4));
  }
  return result;
}

// The singular values of the 2 x 2 matrix (a b; c d), largest first.
std::pair<double, double> SingularValues(double a, double b, double c, double d) {
  const double p = a * a + c * c;  // the entries of the matrix's transpose times itself
  const double q = a * b + c * d;
  const double r = b * b + d * d;
  const double mean = (p + r) * 0.5;
  const double spread = std::sqrt((p - r) * (p - r) * 0.25 + q * q);
  return {std::sqrt(mean + spread), std::sqrt(std::max(mean - spread, 0.0))};
}

// The least distance from the origin to the quadrilateral whose corners (in order around it) the
// map takes the rectangle's corners to: 0 when the origin lies inside.
template <class TMap>
double NearestToCentre(const std::array<std::pair<double, double>, 4>& corners, TMap map) {
  std::array<std::pair<double, double>, 4> g;
  for (size_t i = 0; i < 4; ++i) g[i] = map(corners[i].first, corners[i].second);
  double nearest = INFINITY;
  int positive = 0, negative = 0;
  for (size_t i = 0; i < 4; ++i) {
    const auto [ax, ay] = g[i];
    const auto [bx, by] = g[(i + 1) % 4];
    const double cross = ax * by - ay * bx;
    (cross >= 0 ? positive : negative) += 1;
    // The distance to the edge from a to b.
    const double ex = bx - ax, ey = by - ay;
    const double length = ex * ex + ey * ey;
    const double f = length > 0 ? std::clamp(-(ax * ex + ay * ey) / length, 0.0, 1.0) : 0.0;
    nearest = std::min(nearest, std::hypot(ax + ex * f, ay + ey * f));
  }
  return positive == 4 || negative == 4 ? 0 : nearest;
}

}  // namespace

bool InvertMatrix(const TOrvelMatrix& m, TOrvelMatrix& inverse) {
  const double determinant = static_cast<double>(m.M11) * m.M22 - static_cast<double>(m.M12) * m.M21;
  if (!(std::abs(determinant) > 1e-12) || !std::isfinite(determinant)) return false;
  const double a = m.M22 / determinant, b = -m.M12 / determinant;
  const double c = -m.M21 / determinant, d = m.M11 / determinant;
  inverse = {static_cast<float>(a),
             static_cast<float>(b),
             static_cast<float>(c),
             static_cast<float>(d),
             static_cast<float>(-(a * m.Dx + c * m.Dy)),
             static_cast<float>(-(b * m.Dx + d * m.Dy))};
  return std::isfinite(inverse.Dx) && std::isfinite(inverse.Dy);
}

namespace {

// The transform that applies first, then then.
TOrvelMatrix Then(const TOrvelMatrix& first, const TOrvelMatrix& then) {
  return {first.M11 * then.M11 + first.M12 * then.M21,         first.M11 * then.M12 + first.M12 * then.M22,
          first.M21 * then.M11 + first.M22 * then.M21,         first.M21 * then.M12 + first.M22 * then.M22,
          first.Dx * then.M11 + first.Dy * then.M21 + then.Dx, first.Dx * then.M12 + first.Dy * then.M22 + then.Dy};
}

// DeviceToGradient from the layer's transforms.
bool SetDeviceToGradient(const TOrvelGradientBase& layer, bool inBox, const TOrvelMatrix& toDevice,
                         TOrvelShadedGradient& shaded) {
  TOrvelMatrix full = toDevice;
  if (inBox && layer.UsesBoundingBox) {
    const float* m = layer.BoundingBoxTransform;
    full = Then({m[0], m[1], m[2], m[3], m[4], m[5]}, toDevice);
  }
  return InvertMatrix(full, shaded.DeviceToGradient);
}

uint8_t ToByte(double value) { return static_cast<uint8_t>(std::clamp(std::nearbyint(value * 255), 0.0, 255.0)); }

}  // namespace

TOrvelGradientPieces AverageGradientPieces(const TOrvelColorPoints& points, double from, double to, size_t pieces) {
  return AveragePieces(PlacePoints(points), from, to, pieces);
}

bool MakeShadedGradient(const TOrvelLinearGradientLayer& layer, bool inBox, const TOrvelMatrix& toDevice,
                        TOrvelShadedGradient& shaded) {
  shaded.Radial = false;
  shaded.Start = layer.StartPoint;
  shaded.End = layer.EndPoint;
  return SetDeviceToGradient(layer, inBox, toDevice, shaded);
}

bool MakeShadedGradient(const TOrvelRadialGradientLayer& layer, bool inBox, const TOrvelMatrix& toDevice,
                        TOrvelShadedGradient& shaded) {
  shaded.Radial = true;
  shaded.Start = layer.Center;
  shaded.RadiusX = layer.RadiusX;
  shaded.RadiusY = layer.RadiusY;
  return SetDeviceToGradient(layer, inBox, toDevice, shaded);
}

TOrvelPixelRect DevicePixelsOf(const TOrvelMatrix& toDevice, double left, double top, double right, double bottom,
                               const TOrvelPixelRect& within) {
  double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
  for (const auto& [x, y] :
       {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom}, std::pair{right, bottom}}) {
    const double dx = toDevice.M11 * x + toDevice.M21 * y + toDevice.Dx;
    const double dy = toDevice.M12 * x + toDevice.M22 * y + toDevice.Dy;
    x1 = std::min(x1, dx);
    y1 = std::min(y1, dy);
    x2 = std::max(x2, dx);
    y2 = std::max(y2, dy);
  }
  x1 = std::max(std::floor(x1), static_cast<double>(within.Left));
  y1 = std::max(std::floor(y1), static_cast<double>(within.Top));
  x2 = std::min(std::ceil(x2), static_cast<double>(within.Left) + within.Width);
  y2 = std::min(std::ceil(y2), static_cast<double>(within.Top) + within.Height);
  if (!(x2 > x1) || !(y2 > y1)) return {};
  return {static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2 - x1),
          static_cast<int32_t>(y2 - y1)};
}

TOrvelColorPoints WithoutInnerPointsOfOneColour(const TOrvelColorPoints& points) {
  auto same = [](const TOrvelWebColor& a, const TOrvelWebColor& b) { return a == b || (a.A == 0 && b.A == 0); };
  TOrvelColorPoints kept;
  kept.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const bool inner = i > 0 && i + 1 < points.size() && same(points[i - 1].Color, points[i].Color) &&
                       same(points[i].Color, points[i + 1].Color);
    if (!inner) kept.push_back(points[i]);
  }
  return kept;
}

TOrvelColorPoints AverageColorPoints(const TOrvelColorPoints& points, size_t pieces) {
  pieces = std::max<size_t>(pieces, 1);
  const TOrvelGradientPieces averaged = AverageGradientPieces(points, 0, 1, pieces);
  TOrvelColorPoints result;
  if (averaged.Rgba.empty()) return result;
  result.reserve(pieces);
  for (size_t i = 0; i < pieces; ++i) {
    const float* rgba = &averaged.Rgba[i * 4];
    const float alpha = rgba[3];
    auto straight = [&](float channel) { return alpha > 0 ? ToByte(std::min(channel / alpha, 1.0f)) : uint8_t{0}; };
    result.push_back(TOrvelColorPoint::Create(
        static_cast<float>((static_cast<double>(i) + 0.5) / static_cast<double>(pieces)),
        TOrvelWebColor::Create(straight(rgba[0]), straight(rgba[1]), straight(rgba[2]), ToByte(alpha))));
  }
  return result;
}

bool ShadeGradient(const TOrvelColorPoints& points, const TOrvelShadedGradient& gradient, const TOrvelPixelRect& rect,
                   uint8_t* out, ptrdiff_t stride) {
  if (points.size() < 2 || rect.Width <= 0 || rect.Height <= 0) return false;
  const std::vector<TPlacedPoint> placed = PlacePoints(points);
  if (placed.empty()) return false;
  const TOrvelMatrix& m = gradient.DeviceToGradient;
  // Positions along the gradient are an affine function of the gradient's coordinates: for a
  // linear gradient directly, for a radial one the distance in the ellipse's unit circle.
  double ux = 0, uy = 0;  // linear: the position's change per unit of x and y
  double sx = 1, sy = 1;  // radial: the unit circle's scale on x and y
  if (gradient.Radial) {
    if (!(gradient.RadiusX > 0) || !(gradient.RadiusY > 0)) return false;
    sx = 1.0 / gradient.RadiusX;
    sy = 1.0 / gradient.RadiusY;
  } else {
    const double dx = static_cast<double>(gradient.End.X) - gradient.Start.X;
    const double dy = static_cast<double>(gradient.End.Y) - gradient.Start.Y;
    const double length = dx * dx + dy * dy;
    if (!(length > 0) || !std::isfinite(length)) return false;
    ux = dx / length;
    uy = dy / length;
  }
  // From the device's pixels to the gradient's coordinates, then (radial) into the unit circle
  // around the centre: g = (gx0 + gxx x + gxy y, gy0 + gyx x + gyy y).
  const double gxx = m.M11 * sx, gxy = m.M21 * sx;
  const double gyx = m.M12 * sy, gyy = m.M22 * sy;
  const double gx0 = (m.Dx - gradient.Start.X) * sx;
  const double gy0 = (m.Dy - gradient.Start.Y) * sy;
  auto position = [&](double x, double y) {
    const double gx = gx0 + gxx * x + gxy * y;
    const double gy = gy0 + gyx * x + gyy * y;
    return gradient.Radial ? std::sqrt(gx * gx + gy * gy) : gx * ux + gy * uy;
  };

  // The positions the rectangle covers, within the points' own span (beyond it the colour is an
  // end point's), and how many device pixels one unit of position spans at the least, along the
  // direction where positions change fastest (linear) or slowest (radial: the ellipse's long way).
  const double left = rect.Left, top = rect.Top;
  const double right = left + rect.Width, bottom = top + rect.Height;
  double low = INFINITY, high = -INFINITY;
  const std::array<std::pair<double, double>, 4> corners{std::pair{left, top}, std::pair{right, top},
                                                         std::pair{right, bottom}, std::pair{left, bottom}};
  for (const auto& [x, y] : corners) {
    const double t = position(x, y);
    low = std::min(low, t);
    high = std::max(high, t);
  }
  if (gradient.Radial)
    low = NearestToCentre(corners, [&](double x, double y) {
      return std::pair{gx0 + gxx * x + gxy * y, gy0 + gyx * x + gyy * y};
    });
  const double first = placed.front().Offset;
  const double last = placed.back().Offset;
  const double from = std::clamp(low, first, last);
  const double to = std::clamp(high, first, last);
  if (!std::isfinite(from) || !std::isfinite(to)) return false;
  double rate = 0;  // positions per device pixel
  if (gradient.Radial) {
    rate = SingularValues(gxx, gxy, gyx, gyy).second;
  } else {
    rate = std::hypot(gxx * ux + gyx * uy, gxy * ux + gyy * uy);
  }
  // Pieces as wide as a pixel's change of position (but no more than the rectangle can show along
  // any line across it), counted from the position of the rectangle's corner: a gradient along the
  // pixel grid has a piece for each pixel, whose colour is the gradient averaged over the pixel.
  const double mostPieces = 2.0 * (static_cast<double>(rect.Width) + rect.Height) + 2;
  double width = rate;
  if (!((to - from) / width <= mostPieces)) width = (to - from) / mostPieces;
  double pieceFrom = from;
  double pieceTo = to;
  size_t count = 1;
  if (width > 0 && std::isfinite(width)) {
    const double anchor = position(left, top);
    const double firstPiece = std::floor((from - anchor) / width);
    const double lastPiece = std::max(std::ceil((to - anchor) / width), firstPiece + 1);
    count = static_cast<size_t>(std::min(lastPiece - firstPiece, mostPieces + 2));
    pieceFrom = anchor + firstPiece * width;
    pieceTo = pieceFrom + static_cast<double>(count) * width;
  }
  const TOrvelGradientPieces pieces = AveragePieces(placed, pieceFrom, pieceTo, count);
  const double perPiece = pieceTo > pieceFrom ? static_cast<double>(count) / (pieceTo - pieceFrom) : 0;
  auto floats = [](const TRgba& rgba) {
    return std::array<float, 4>{static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2]),
                                static_cast<float>(rgba[3])};
  };
  const std::array<float, 4> before = floats(placed.front().Color);
  const std::array<float, 4> after = floats(placed.back().Color);
  const float* lastPiece = &pieces.Rgba[(count - 1) * 4];

  // The pixel of the colour at position t: the end points' colours beyond them, else linearly
  // between the middles of the pieces on either side.
  auto paint = [&](uint8_t* pixel, double t) {
    const float* colour = nullptr;
    std::array<float, 4> mixed;
    if (!(t > first)) {
      colour = before.data();
    } else if (!(t < last)) {
      colour = after.data();
    } else {
      const double u = (t - pieceFrom) * perPiece - 0.5;
      const auto i = u > 0 ? static_cast<size_t>(u) : 0;
      if (!(u > 0)) {
        colour = pieces.Rgba.data();
      } else if (i + 1 >= count) {
        colour = lastPiece;
      } else {
        const float f = static_cast<float>(u - static_cast<double>(i));
        const float* a = &pieces.Rgba[i * 4];
        for (size_t c = 0; c < 4; ++c) mixed[c] = a[c] + (a[c + 4] - a[c]) * f;
        colour = mixed.data();
      }
    }
    const float alpha = std::clamp(colour[3], 0.0f, 1.0f);
    auto byte = [alpha](float channel) {
      return static_cast<uint8_t>(std::clamp(channel, 0.0f, alpha) * 255.0f + 0.5f);
    };
    pixel[0] = byte(colour[2]);
    pixel[1] = byte(colour[1]);
    pixel[2] = byte(colour[0]);
    pixel[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
  };

  for (int32_t row = 0; row < rect.Height; ++row) {
    uint8_t* pixel = out + stride * row;
    const double y = top + row + 0.5;
    // The gradient's coordinates of the row's first pixel centre, one pixel further on each step.
    double gx = gx0 + gxx * (left + 0.5) + gxy * y;
    double gy = gy0 + gyx * (left + 0.5) + gyy * y;
    for (int32_t column = 0; column < rect.Width; ++column, pixel += 4, gx += gxx, gy += gyx) {
      paint(pixel, gradient.Radial ? std::sqrt(gx * gx + gy * gy) : gx * ux + gy * uy);
    }
  }
  return true;
}

}  // namespace orvel
