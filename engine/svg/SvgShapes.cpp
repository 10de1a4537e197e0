/*
 * Builds a shape element's outline, marker places and point bounds from its attributes into a
 * TPreparedElement, then draws shapes from that prepared record. MakeOutline picks the geometry by
 * the element's kind and sets Drawable only when the shape passes its size or presence test.
 * DrawShape fetches the record through Prepared, spends work by outline size, narrows LayerBox to
 * the shape's paint when no markers are drawn, and opens the element frame. It then replays and
 * paints the outline with its markers, and closes the frame. The Render functions decide per kind
 * whether markers are asked for.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

// The direction from (x0, y0) to (x1, y1) in degrees.
float AngleOf(float x0, float y0, float x1, float y1) {
  // Computed in double, then turned into degrees: from (0, 0) to (0, 1) gives 90, and two equal
  // points give 0.
  return static_cast<float>(std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0) * 180 /
                            std::numbers::pi);
}

}  // namespace

std::optional<TSvgRectGeometry> RectGeometry(const TDOMElement* element) {
  TSvgRectGeometry rect;
  rect.Width = ParseLengthAttribute(element, "width");
  rect.Height = ParseLengthAttribute(element, "height");
  // Written as a negation so that a NaN width or height is refused too, before any other attribute
  // is read.
  if (!(rect.Width > 0 && rect.Height > 0)) return std::nullopt;
  rect.X = ParseLengthAttribute(element, "x");
  rect.Y = ParseLengthAttribute(element, "y");
  rect.Rx = ParseLengthAttribute(element, "rx");
  rect.Ry = ParseLengthAttribute(element, "ry");
  // A radius counts as missing only when its attribute is absent or empty: rx="5" alone gives ry
  // 5, while rx="5" ry="0" keeps ry at 0.
  if (rect.Rx > 0 && rect.Ry == 0 && GetAttribute(element, "ry", "").empty()) rect.Ry = rect.Rx;
  if (rect.Ry > 0 && rect.Rx == 0 && GetAttribute(element, "rx", "").empty()) rect.Rx = rect.Ry;
  return rect;
}

void TOrvelSvgRendererBase::MakeOutline(const TDOMElement* Element, TPreparedElement& Prepared) {
  TOrvelSvgPathRecord& outline = Prepared.Outline;
  TSvgMarkerPlaces& markers = Prepared.Markers;
  switch (Prepared.Kind) {
    case TSvgElementKind::Rect:
      if (const std::optional<TSvgRectGeometry> rect = RectGeometry(Element)) {
        EmitRectOutline(outline, *rect);
        Prepared.Drawable = true;
      }
      break;
    case TSvgElementKind::Circle:
    case TSvgElementKind::Ellipse: {
      const bool circle = Prepared.Kind == TSvgElementKind::Circle;
      const float rx = ParseLengthAttribute(Element, circle ? "r" : "rx");
      const float ry = circle ? rx : ParseLengthAttribute(Element, "ry");
      // A zero, negative or NaN radius leaves the shape undrawable; a circle uses r for both
      // radii.
      if (!(rx > 0 && ry > 0)) break;
      EmitEllipse(outline, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), rx, ry);
      outline.ClosePath();
      Prepared.Drawable = true;
      break;
    }
    case TSvgElementKind::Line: {
      const float x1 = ParseLengthAttribute(Element, "x1");
      const float y1 = ParseLengthAttribute(Element, "y1");
      const float x2 = ParseLengthAttribute(Element, "x2");
      const float y2 = ParseLengthAttribute(Element, "y2");
      outline.MoveTo(x1, y1);
      outline.LineTo(x2, y2);
      const float angle = AngleOf(x1, y1, x2, y2);
      markers = {x1, y1, x2, y2, angle, angle};
      Prepared.Drawable = true;  // with a stroke only, which the state decides
      break;
    }
    case TSvgElementKind::Polyline:
    case TSvgElementKind::Polygon: {
      const std::string points = GetAttribute(Element, "points", "");
      if (points.empty()) break;
      const TOrvelSingleArray n = ParseNumberList(points);
      const size_t pairs = n.size() / 2;  // a last number without its partner is ignored
      // Fewer than two points draw nothing: "10 20 30" gives one pair. Two pairs make n[2] and
      // n[3] valid for the start angle.
      if (pairs < 2) break;
      outline.MoveTo(n[0], n[1]);
      for (size_t i = 1; i < pairs; ++i) outline.LineTo(n[2 * i], n[2 * i + 1]);
      if (Prepared.Kind == TSvgElementKind::Polygon) outline.ClosePath();
      // The index of the last pair's x: with 3 pairs it is 4, and the end angle runs from (n[2],
      // n[3]) to (n[4], n[5]).
      const size_t last = 2 * (pairs - 1);
      markers = {n[0],
                 n[1],
                 n[last],
                 n[last + 1],
                 AngleOf(n[0], n[1], n[2], n[3]),
                 AngleOf(n[last - 2], n[last - 1], n[last], n[last + 1])};
      Prepared.Drawable = true;
      break;
    }
    case TSvgElementKind::Path: {
      const std::string d = GetAttribute(Element, "d", "");
      if (d.empty()) break;
      const TOrvelSvgPathCmdList commands = ParsePathData(d);
      EmitPathData(commands, outline);
      const TOrvelSvgPathEnds ends = MeasurePathEnds(commands);
      // Without a segment both angles stay 0; otherwise the start angle points to the next point
      // and the end angle comes from the previous one.
      const bool turned = ends.HasSegment;
      markers = {ends.StartX,
                 ends.StartY,
                 ends.EndX,
                 ends.EndY,
                 turned ? AngleOf(ends.StartX, ends.StartY, ends.AfterStartX, ends.AfterStartY) : 0,
                 turned ? AngleOf(ends.BeforeEndX, ends.BeforeEndY, ends.EndX, ends.EndY) : 0};
      Prepared.Drawable = true;
      break;
    }
    default:
      break;
  }
  // Close steps carry no point; a cubic adds both control points and its end, any other step only
  // its first point. The first point seeds the box, so the default zeros never widen it.
  for (const TOrvelSvgPathRecord::TStep& step : outline.Steps) {
    if (step.Kind == TOrvelSvgPathRecord::TKind::Close) continue;
    const int points = step.Kind == TOrvelSvgPathRecord::TKind::Cubic ? 3 : 1;
    const float xs[3] = {step.X1, step.X2, step.X3};
    const float ys[3] = {step.Y1, step.Y2, step.Y3};
    for (int i = 0; i < points; ++i) {
      if (!Prepared.HasBounds) {
        Prepared.MinX = Prepared.MaxX = xs[i];
        Prepared.MinY = Prepared.MaxY = ys[i];
        Prepared.HasBounds = true;
      }
      Prepared.MinX = std::min(Prepared.MinX, xs[i]);
      Prepared.MinY = std::min(Prepared.MinY, ys[i]);
      Prepared.MaxX = std::max(Prepared.MaxX, xs[i]);
      Prepared.MaxY = std::max(Prepared.MaxY, ys[i]);
    }
  }
}

void TOrvelSvgRendererBase::DrawShape(const TDOMElement* Element, const TOrvelSvgState& State, bool Markers) {
  const TPreparedElement& prepared = Prepared(Element);
  // A shape that fails its size or presence test draws nothing at all; one past the budget neither.
  if (!prepared.Drawable || !SpendWork(static_cast<int64_t>(prepared.Outline.Size()))) return;
  // Markers are drawn only when asked for and the state names at least one marker reference.
  const bool markers = Markers && !(State.MarkerStart.empty() && State.MarkerMid.empty() && State.MarkerEnd.empty());
  if (!markers && prepared.HasBounds) {
    // The shape's clip and layer need hold no more than its paint: the outline and a stroke's joins
    // and caps (a miter reaches at most five stroke widths out).
    const float reach = State.HasStroke ? std::fabs(State.StrokeWidth) * 5 : 0;
    // Bounds 10 to 30 in x with stroke width 2 give a reach of 10, so x 0 and width 40. Markers
    // can paint outside the outline, so the box is only narrowed without them.
    LayerBox = {prepared.MinX - reach, prepared.MinY - reach, prepared.MaxX - prepared.MinX + 2 * reach,
                prepared.MaxY - prepared.MinY + 2 * reach};
  }
  TElementFrame frame(*this);
  const bool open = frame.Open(Element, State, TElementFrame::TMask::Ignore);
  // Cleared right after Open, so the box never carries over to a later element.
  LayerBox = {};
  if (open) {
    prepared.Outline.Replay(*this);
    DrawPath(State);
    if (markers) {
      const TSvgMarkerPlaces& at = prepared.Markers;
      DrawMarkers(State, at.StartX, at.StartY, at.EndX, at.EndY, at.StartAngle, at.EndAngle);
    }
  }
  // Runs even when Open refused, ending whatever Open had begun.
  frame.Close();
}

void TOrvelSvgRendererBase::RenderRect(const TDOMElement* Element, const TOrvelSvgState& State) {
  DrawShape(Element, State, false);
}

void TOrvelSvgRendererBase::RenderCircle(const TDOMElement* Element, const TOrvelSvgState& State) {
  DrawShape(Element, State, false);
}

void TOrvelSvgRendererBase::RenderEllipse(const TDOMElement* Element, const TOrvelSvgState& State) {
  DrawShape(Element, State, false);
}

void TOrvelSvgRendererBase::RenderLine(const TDOMElement* Element, const TOrvelSvgState& State) {
  // An unstroked line paints nothing, so neither it nor its markers are drawn.
  if (State.HasStroke) DrawShape(Element, State, true);  // its markers go with it
}

void TOrvelSvgRendererBase::RenderPolyline(const TDOMElement* Element, const TOrvelSvgState& State, bool IsPolygon) {
  DrawShape(Element, State, !IsPolygon);  // a polygon has no markers
}

void TOrvelSvgRendererBase::RenderPath(const TDOMElement* Element, const TOrvelSvgState& State) {
  DrawShape(Element, State, true);
}

}  // namespace orvel
