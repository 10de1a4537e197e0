#include <cmath>
#include <numbers>

#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

// The direction from (x0, y0) to (x1, y1) in degrees.
float AngleOf(float x0, float y0, float x1, float y1) {
  return static_cast<float>(std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0) * 180 /
                            std::numbers::pi);
}

// For the shapes that have no markers.
constexpr auto kNoMarkers = [] {};

}  // namespace

template <typename EmitPath, typename DrawMarkersAfter>
void TOrvelSvgRendererBase::DrawShape(const TDOMElement* Element, const TOrvelSvgState& State, EmitPath&& emitPath,
                                      DrawMarkersAfter&& drawMarkers) {
  TElementFrame frame(*this);
  frame.Open(Element, State, TElementFrame::TMask::Ignore);
  emitPath();
  DrawPath(State);
  drawMarkers();
  frame.Close();
}

std::optional<TSvgRectGeometry> RectGeometry(const TDOMElement* element) {
  TSvgRectGeometry rect;
  rect.Width = ParseLengthAttribute(element, "width");
  rect.Height = ParseLengthAttribute(element, "height");
  if (!(rect.Width > 0 && rect.Height > 0)) return std::nullopt;
  rect.X = ParseLengthAttribute(element, "x");
  rect.Y = ParseLengthAttribute(element, "y");
  rect.Rx = ParseLengthAttribute(element, "rx");
  rect.Ry = ParseLengthAttribute(element, "ry");
  if (rect.Rx > 0 && rect.Ry == 0 && GetAttribute(element, "ry", "").empty()) rect.Ry = rect.Rx;
  if (rect.Ry > 0 && rect.Rx == 0 && GetAttribute(element, "rx", "").empty()) rect.Rx = rect.Ry;
  return rect;
}

void TOrvelSvgRendererBase::RenderRect(const TDOMElement* Element, const TOrvelSvgState& State) {
  const std::optional<TSvgRectGeometry> rect = RectGeometry(Element);
  if (!rect) return;
  DrawShape(
      Element, State, [&] { EmitRectOutline(*this, *rect); }, kNoMarkers);
}

void TOrvelSvgRendererBase::RenderCircle(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float r = ParseLengthAttribute(Element, "r");
  if (!(r > 0)) return;
  DrawShape(
      Element, State,
      [&] {
        EmitEllipse(*this, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), r, r);
        ClosePath();
      },
      kNoMarkers);
}

void TOrvelSvgRendererBase::RenderEllipse(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float rx = ParseLengthAttribute(Element, "rx");
  const float ry = ParseLengthAttribute(Element, "ry");
  if (!(rx > 0 && ry > 0)) return;
  DrawShape(
      Element, State,
      [&] {
        EmitEllipse(*this, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), rx, ry);
        ClosePath();
      },
      kNoMarkers);
}

void TOrvelSvgRendererBase::RenderLine(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (!State.HasStroke) return;  // its markers go with it
  const float x1 = ParseLengthAttribute(Element, "x1");
  const float y1 = ParseLengthAttribute(Element, "y1");
  const float x2 = ParseLengthAttribute(Element, "x2");
  const float y2 = ParseLengthAttribute(Element, "y2");
  const float angle = AngleOf(x1, y1, x2, y2);
  DrawShape(
      Element, State,
      [&] {
        MoveTo(x1, y1);
        LineTo(x2, y2);
      },
      [&] { DrawMarkers(State, x1, y1, x2, y2, angle, angle); });
}

void TOrvelSvgRendererBase::RenderPolyline(const TDOMElement* Element, const TOrvelSvgState& State, bool IsPolygon) {
  const std::string points = GetAttribute(Element, "points", "");
  if (points.empty()) return;
  const TOrvelSingleArray n = ParseNumberList(points);
  const size_t pairs = n.size() / 2;  // a last number without its partner is ignored
  if (pairs < 2) return;
  const size_t last = 2 * (pairs - 1);
  DrawShape(
      Element, State,
      [&] {
        MoveTo(n[0], n[1]);
        for (size_t i = 1; i < pairs; ++i) LineTo(n[2 * i], n[2 * i + 1]);
        if (IsPolygon) ClosePath();
      },
      [&] {
        if (IsPolygon) return;  // a polygon has no markers
        DrawMarkers(State, n[0], n[1], n[last], n[last + 1], AngleOf(n[0], n[1], n[2], n[3]),
                    AngleOf(n[last - 2], n[last - 1], n[last], n[last + 1]));
      });
}

void TOrvelSvgRendererBase::RenderPath(const TDOMElement* Element, const TOrvelSvgState& State) {
  const std::string d = GetAttribute(Element, "d", "");
  if (d.empty()) return;
  TOrvelSvgPathEnds ends;
  DrawShape(
      Element, State,
      [&] {
        const TOrvelSvgPathCmdList commands = ParsePathData(d);
        EmitPathData(commands, *this);
        ends = MeasurePathEnds(commands);
      },
      [&] {
        const bool turned = ends.HasSegment;
        DrawMarkers(State, ends.StartX, ends.StartY, ends.EndX, ends.EndY,
                    turned ? AngleOf(ends.StartX, ends.StartY, ends.AfterStartX, ends.AfterStartY) : 0,
                    turned ? AngleOf(ends.BeforeEndX, ends.BeforeEndY, ends.EndX, ends.EndY) : 0);
      });
}

}  // namespace orvel
