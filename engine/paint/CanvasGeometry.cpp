/*
 * Computes geometry that involves no drawing library and that the canvases turn into drawing
 * calls: pixel snapping, rounded-box outlines, border line plans, conic wedges, stroke styles and
 * mask pixels. RadialGradientFillRect builds on SnapRect, PlanBorders hands each side to the local
 * AddSideLines, and BuildConicWedges samples ConicColorAt once per wedge. No function keeps state
 * between calls, so they may be called in any order.
 */
#include "engine/paint/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/paint/Canvas.h"

namespace orvel {

TOrvelEdgeRect SnapRect(float x, float y, float w, float h, float scale) {
  // The negated test also sends a NaN scale here, not only zero or negative ones.
  if (!(scale > 0)) return {x, y, x + w, y + h};
  // Example at scale 2: x 0.3 and w 1.4 give Left nearbyint(0.6) / 2 = 0.5 and Right from x + w =
  // 1.7, nearbyint(3.4) / 2 = 1.5.
  auto snap = [scale](float v) { return std::nearbyint(v * scale) / scale; };
  return {snap(x), snap(y), snap(x + w), snap(y + h)};
}

TOrvelEdgeRect RadialGradientFillRect(float x, float y, float w, float h, const TOrvelRadialGradientLayer& gradient,
                                      float scale) {
  const TOrvelEdgeRect box = SnapRect(x, y, w, h, scale);
  const TOrvelEdgeRect ending = SnapRect(gradient.Center.X - gradient.RadiusX, gradient.Center.Y - gradient.RadiusY,
                                         2 * gradient.RadiusX, 2 * gradient.RadiusY, scale);
  // An ellipse of no known size or place covers nothing.
  if (std::isnan(ending.Left + ending.Top + ending.Right + ending.Bottom))
    return {box.Left, box.Top, box.Left, box.Top};
  // The intersection may come out inverted: box 0 to 10 against an ellipse spanning 20 to 30 gives
  // Left 20 and Right 10, which callers read as empty.
  return {std::max(box.Left, ending.Left), std::max(box.Top, ending.Top), std::min(box.Right, ending.Right),
          std::min(box.Bottom, ending.Bottom)};
}

TOrvelRoundRectFigure BuildRoundRectFigure(float x, float y, float w, float h, const TOrvelBorderRadii& radii) {
  // The control points of a quarter ellipse lie this fraction of the radius from its ends.
  constexpr float kKappa = 0.5522847498f;
  auto line = [](float toX, float toY) { return TOrvelFigureSegment{false, {}, {}, {toX, toY}}; };
  // A corner from `from` to `to` around the box corner (cornerX, cornerY): each control point lies
  // on the way from its end towards the box corner.
  auto corner = [&](TOrvelPoint from, TOrvelPoint to, float cornerX, float cornerY, float rx, float ry) {
    // A square corner runs straight to the box corner, and the next edge line then starts from
    // there.
    if (rx <= 0 || ry <= 0) return line(cornerX, cornerY);
    const TOrvelPoint control1{from.X + (cornerX - from.X) * kKappa, from.Y + (cornerY - from.Y) * kKappa};
    const TOrvelPoint control2{to.X + (cornerX - to.X) * kKappa, to.Y + (cornerY - to.Y) * kKappa};
    return TOrvelFigureSegment{true, control1, control2, to};
  };
  const float right = x + w;
  const float bottom = y + h;
  const TOrvelBorderRadii& r = radii;
  TOrvelRoundRectFigure figure;
  // The figure starts where the top-left corner meets the left edge, and the last corner ends at
  // (x, bottom − BottomLeftY), so closing the figure draws the left edge.
  figure.Start = {x, y + r.TopLeftY};
  figure.Segments = {
      corner(figure.Start, {x + r.TopLeftX, y}, x, y, r.TopLeftX, r.TopLeftY),
      line(right - r.TopRightX, y),
      corner({right - r.TopRightX, y}, {right, y + r.TopRightY}, right, y, r.TopRightX, r.TopRightY),
      line(right, bottom - r.BottomRightY),
      corner({right, bottom - r.BottomRightY}, {right - r.BottomRightX, bottom}, right, bottom, r.BottomRightX,
             r.BottomRightY),
      line(x + r.BottomLeftX, bottom),
      corner({x + r.BottomLeftX, bottom}, {x, bottom - r.BottomLeftY}, x, bottom, r.BottomLeftX, r.BottomLeftY),
  };
  return figure;
}

namespace {

bool IsVisibleSide(const TOrvelBorderSide& side) {
  // A side with NaN width also fails the width test and draws nothing.
  return side.Width > 0 && side.Style != bsNone && side.Style != bsHidden;
}

void AddSideLines(std::vector<TOrvelBorderLine>& lines, const TOrvelBorderSide& side, TOrvelPoint from,
                  TOrvelPoint to) {
  if (!IsVisibleSide(side)) return;
  if (side.Style != bsDouble) {
    // Every style other than dotted, dashed and double becomes a solid line; inset and outset
    // colours have already been shaded by PlanBorders.
    const uint8_t style = side.Style == bsDotted || side.Style == bsDashed ? side.Style : static_cast<uint8_t>(bsSolid);
    lines.push_back({from, to, side.Width, side.Color, style});
    return;
  }
  // Two lines of a third of the width each (at least one pixel), flush with the side's two edges.
  const float lineWidth = std::max(side.Width / 3, 1.0f);
  const float dx = to.X - from.X;
  const float dy = to.Y - from.Y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A side of no length has no direction for its normal, and dividing by its length would fail.
  if (length < 0.001f) return;
  // The unit vector at right angles to the side, along which both lines are moved.
  const TOrvelPoint normal{-dy / length, dx / length};
  const float shift = side.Width / 2 - lineWidth / 2;
  for (const float sign : {-1.0f, 1.0f}) {
    const float ox = sign * shift * normal.X;
    const float oy = sign * shift * normal.Y;
    lines.push_back({{from.X + ox, from.Y + oy}, {to.X + ox, to.Y + oy}, lineWidth, side.Color, bsSolid});
  }
}

}  // namespace

TOrvelBorderPlan PlanBorders(const TOrvelBorders& original, const TOrvelPosition& rect) {
  TOrvelBorderPlan plan;
  if (!original.HasAnyWidth()) return plan;
  // Shading works on a copy, so the caller's borders keep their inset and outset styles.
  TOrvelBorders borders = original;
  borders.ShadeInsetOutset();

  const TOrvelBorderSide& top = borders.Top;
  // Only the top side's width and style decide here; the other sides' widths and colours are not
  // used for a rounded box.
  if (borders.Radii.IsNonZero() && top.Width > 0 && top.Style != bsNone) {
    const float half = top.Width / 2;
    plan.IsOutline = true;
    // Example: rect (0, 0, 100, 50) with a top width of 4 gives half 2, an outline box of (2, 2,
    // 96, 46), and a radius of 10 becomes 8.
    plan.OutlineBox = TOrvelPosition::Create(rect.X + half, rect.Y + half, std::max(rect.Width - top.Width, 0.0f),
                                             std::max(rect.Height - top.Width, 0.0f));
    TOrvelBorderRadii& r = plan.OutlineRadii;
    r = borders.Radii;
    for (float* radius : {&r.TopLeftX, &r.TopLeftY, &r.TopRightX, &r.TopRightY, &r.BottomRightX, &r.BottomRightY,
                          &r.BottomLeftX, &r.BottomLeftY}) {
      *radius = std::max(*radius - half, 0.0f);
    }
    plan.OutlineWidth = top.Width;
    plan.OutlineColor = top.Color;
    return plan;
  }

  const float x = rect.X;
  const float y = rect.Y;
  const float right = rect.Right();
  const float bottom = rect.Bottom();
  // Each line is centred half its width inside its edge: a top width of 4 at y 0 strokes at y 2
  // and so covers 0 to 4.
  const float top2 = borders.Top.Width / 2;
  const float right2 = borders.Right.Width / 2;
  const float bottom2 = borders.Bottom.Width / 2;
  const float left2 = borders.Left.Width / 2;
  AddSideLines(plan.Lines, borders.Top, {x, y + top2}, {right, y + top2});
  AddSideLines(plan.Lines, borders.Right, {right - right2, y}, {right - right2, bottom});
  AddSideLines(plan.Lines, borders.Bottom, {x, bottom - bottom2}, {right, bottom - bottom2});
  AddSideLines(plan.Lines, borders.Left, {x + left2, y}, {x + left2, bottom});
  return plan;
}

TOrvelWebColor ConicColorAt(const TOrvelColorPoints& points, float t) {
  for (size_t j = 0; j + 1 < points.size(); ++j) {
    const TOrvelColorPoint& a = points[j];
    const TOrvelColorPoint& b = points[j + 1];
    // The first pair that encloses t wins, so with repeated offsets the earlier pair decides.
    if (!(a.Offset <= t && t <= b.Offset)) continue;
    // A pair with no distance between its offsets (or a NaN offset) gives its first colour rather
    // than dividing by almost zero.
    if (!(b.Offset - a.Offset > 0.0001f)) return a.Color;
    const float f = (t - a.Offset) / (b.Offset - a.Offset);
    auto mix = [f](uint8_t from, uint8_t to) {
      // Example: red (255, 0, 0) at 0 and blue (0, 0, 255) at 0.5 sampled at t 0.25 give f 0.5,
      // and nearbyint(127.5) rounds to even, giving 128 for both red and blue.
      const float value = std::nearbyint(static_cast<float>(from) + (static_cast<float>(to) - from) * f);
      return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
    };
    return TOrvelWebColor::Create(mix(a.Color.R, b.Color.R), mix(a.Color.G, b.Color.G), mix(a.Color.B, b.Color.B),
                                  mix(a.Color.A, b.Color.A));
  }
  // With a single point the loop never runs, and that point's colour is used for every t.
  if (points.empty()) return TOrvelWebColor::Transparent();
  // Reached when t lies outside every pair; the side is chosen only by comparing t with the first
  // offset.
  return t < points.front().Offset ? points.front().Color : points.back().Color;
}

std::vector<TOrvelConicWedge> BuildConicWedges(const TOrvelConicGradientLayer& gradient, float x, float y, float w,
                                               float h) {
  std::vector<TOrvelConicWedge> wedges;
  if (gradient.ColorPoints().size() < 2) return wedges;
  const float cx = gradient.Center.X;
  const float cy = gradient.Center.Y;
  // The largest distance from the centre to a box edge on each axis; 1.5 times the larger of the
  // two exceeds √2 times it, so the circle also encloses the box's corners.
  const float reachY = std::max(std::fabs(y - cy), std::fabs(y + h - cy));
  const float reachX = std::max(std::fabs(x - cx), std::fabs(x + w - cx));
  // The floor of 1 keeps the wedges from collapsing to points when the box is a single point at
  // the centre.
  const double radius = std::max(1.5 * std::max(reachX, reachY), 1.0);
  auto at = [&](double angle) {
    return TOrvelPoint{static_cast<float>(cx + radius * std::cos(angle)),
                       static_cast<float>(cy + radius * std::sin(angle))};
  };
  // One degree in radians, which is why start below can add i directly in degrees.
  constexpr double kStep = 2 * std::numbers::pi / kConicWedges;
  wedges.reserve(kConicWedges);
  for (int i = 0; i < kConicWedges; ++i) {
    // 0 degrees points up and angles grow clockwise; x runs right and y down.
    const double start = (i + static_cast<double>(gradient.Angle) - 90) * std::numbers::pi / 180;
    // Each wedge takes the colour at its starting angle, so the last one samples 359 / 360 and
    // never t = 1.
    const float t = static_cast<float>(i) / kConicWedges;
    wedges.push_back({at(start), at(start + kStep), ConicColorAt(gradient.ColorPoints(), t)});
  }
  return wedges;
}

TOrvelStrokeStyle PathStrokeStyle(uint8_t lineCap, uint8_t lineJoin, std::span<const float> dashes, float dashOffset,
                                  float width) {
  TOrvelStrokeStyle style;
  TOrvelCapStyle cap = TOrvelCapStyle::Flat;
  if (lineCap == 1) cap = TOrvelCapStyle::Round;
  if (lineCap == 2) cap = TOrvelCapStyle::Square;
  style.StartCap = style.EndCap = style.DashCap = cap;
  switch (lineJoin) {
    case 1:
      style.Join = TOrvelJoinStyle::Round;
      break;
    case 2:
      style.Join = TOrvelJoinStyle::Bevel;
      break;
    case 3:
      style.Join = TOrvelJoinStyle::Miter;
      break;
    default:
      style.Join = TOrvelJoinStyle::MiterOrBevel;
      break;
  }
  // The miter limit is fixed at 4 whatever the stroke settings are.
  style.MiterLimit = 4;
  // Returning before the loop also avoids dividing by a zero or NaN width.
  if (dashes.empty() || !(width > 0)) return style;
  // Direct2D counts dashes in stroke widths.
  style.Dash = TOrvelDashStyle::Custom;
  style.Dashes.reserve(dashes.size());
  // Example: a dash of 6 at width 2 is stored as 3.
  for (const float dash : dashes) style.Dashes.push_back(dash / width);
  style.DashOffset = dashOffset / width;
  return style;
}

std::optional<TOrvelStrokeStyle> BorderSideStrokeStyle(uint8_t borderStyle) {
  TOrvelStrokeStyle style;
  // Both dotted and dashed sides use miter joins with a miter limit of 10.
  style.MiterLimit = 10;
  style.Join = TOrvelJoinStyle::Miter;
  if (borderStyle == bsDotted) {
    style.StartCap = style.EndCap = style.DashCap = TOrvelCapStyle::Round;
    style.Dash = TOrvelDashStyle::Dot;
    return style;
  }
  if (borderStyle == bsDashed) {
    style.Dash = TOrvelDashStyle::Dash;
    return style;
  }
  return std::nullopt;
}

std::optional<TOrvelStrokeStyle> LineStrokeStyle(uint8_t lineStyle) {
  if (lineStyle != kLineStyleDotted && lineStyle != kLineStyleDashed) return std::nullopt;
  TOrvelStrokeStyle style;
  style.StartCap = style.EndCap = style.DashCap = TOrvelCapStyle::Round;
  style.Join = TOrvelJoinStyle::Round;
  style.MiterLimit = 1;
  style.Dash = lineStyle == kLineStyleDotted ? TOrvelDashStyle::Dot : TOrvelDashStyle::Dash;
  return style;
}

TOrvelStrokeStyle PolylineStrokeStyle() {
  TOrvelStrokeStyle style;
  style.StartCap = style.EndCap = TOrvelCapStyle::Round;
  // No dashes are set, so DashCap only matters if a caller adds them.
  style.DashCap = TOrvelCapStyle::Flat;
  style.Join = TOrvelJoinStyle::Round;
  style.MiterLimit = 10;
  return style;
}

void RedToAlphaMask(std::span<uint8_t> bgra) {
  // Bytes short of a whole pixel at the end of the span are left as they are.
  for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
    // In BGRA order byte 2 is red: the pixel (B 10, G 20, R 200, A 255) becomes (0, 0, 0, 200),
    // which is still valid premultiplied black.
    bgra[i + 3] = bgra[i + 2];
    bgra[i] = bgra[i + 1] = bgra[i + 2] = 0;
  }
}

}  // namespace orvel
