#include "engine/svg/SvgRenderer.h"
#include "engine/svg/SvgValues.h"

namespace orvel {

template <typename EmitPath>
void TOrvelSvgRendererBase::DrawShape(const TDOMElement* Element, const TOrvelSvgState& State, EmitPath&& emitPath) {
  SaveState();
  ApplyTransform(Element);
  ApplyClipPath(Element);
  const bool opacityLayer = BeginGroupOpacity(State);
  emitPath();
  DrawPath(State);
  if (opacityLayer) EndOpacityLayer();
  RestoreState();
}

void TOrvelSvgRendererBase::RenderRect(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float x = ParseLengthAttribute(Element, "x");
  const float y = ParseLengthAttribute(Element, "y");
  const float width = ParseLengthAttribute(Element, "width");
  const float height = ParseLengthAttribute(Element, "height");
  float rx = ParseLengthAttribute(Element, "rx");
  float ry = ParseLengthAttribute(Element, "ry");
  if (!(width > 0 && height > 0)) return;
  // A missing radius takes the other one; an explicit 0 stays 0.
  if (rx > 0 && ry == 0 && GetAttribute(Element, "ry", "").empty()) ry = rx;
  if (ry > 0 && rx == 0 && GetAttribute(Element, "rx", "").empty()) rx = ry;
  DrawShape(Element, State, [&] { EmitRectOutline(*this, x, y, width, height, rx, ry); });
}

void TOrvelSvgRendererBase::RenderCircle(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float r = ParseLengthAttribute(Element, "r");
  if (!(r > 0)) return;
  DrawShape(Element, State, [&] {
    EmitEllipse(*this, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), r, r);
    ClosePath();
  });
}

void TOrvelSvgRendererBase::RenderEllipse(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float rx = ParseLengthAttribute(Element, "rx");
  const float ry = ParseLengthAttribute(Element, "ry");
  if (!(rx > 0 && ry > 0)) return;
  DrawShape(Element, State, [&] {
    EmitEllipse(*this, ParseLengthAttribute(Element, "cx"), ParseLengthAttribute(Element, "cy"), rx, ry);
    ClosePath();
  });
}

void TOrvelSvgRendererBase::RenderLine(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (!State.HasStroke) return;
  DrawShape(Element, State, [&] {
    MoveTo(ParseLengthAttribute(Element, "x1"), ParseLengthAttribute(Element, "y1"));
    LineTo(ParseLengthAttribute(Element, "x2"), ParseLengthAttribute(Element, "y2"));
  });
}

void TOrvelSvgRendererBase::RenderPolyline(const TDOMElement* Element, const TOrvelSvgState& State, bool IsPolygon) {
  const std::string points = GetAttribute(Element, "points", "");
  if (points.empty()) return;
  const TOrvelSingleArray numbers = ParseNumberList(points);
  const size_t pairs = numbers.size() / 2;  // a last number without its partner is ignored
  if (pairs < 2) return;
  DrawShape(Element, State, [&] {
    MoveTo(numbers[0], numbers[1]);
    for (size_t i = 1; i < pairs; ++i) LineTo(numbers[2 * i], numbers[2 * i + 1]);
    if (IsPolygon) ClosePath();
  });
}

void TOrvelSvgRendererBase::RenderPath(const TDOMElement* Element, const TOrvelSvgState& State) {
  const std::string d = GetAttribute(Element, "d", "");
  if (d.empty()) return;
  DrawShape(Element, State, [&] { EmitPathData(ParsePathData(d), *this); });
}

}  // namespace orvel
