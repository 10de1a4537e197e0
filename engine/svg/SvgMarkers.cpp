#include <algorithm>

#include "engine/base/StrUtils.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {

void TOrvelSvgRendererBase::DrawMarkers(const TOrvelSvgState& State, float StartX, float StartY, float EndX, float EndY,
                                        float StartAngle, float EndAngle) {
  // Nothing is drawn at the middle vertices.
  if (!State.MarkerStart.empty()) {
    const std::string id = ExtractUrlId(State.MarkerStart);
    if (!id.empty()) DrawMarker(id, StartX, StartY, StartAngle, State.StrokeWidth, State, true);
  }
  if (!State.MarkerEnd.empty()) {
    const std::string id = ExtractUrlId(State.MarkerEnd);
    if (!id.empty()) DrawMarker(id, EndX, EndY, EndAngle, State.StrokeWidth, State, false);
  }
}

void TOrvelSvgRendererBase::DrawMarker(const std::string& Id, float X, float Y, float Angle, float StrokeWidth,
                                       const TOrvelSvgState& State, bool IsStart) {
  const TDOMElement* marker = FindElementById(Id);
  if (!marker || !LowerEquals(marker->NodeName, "marker")) return;
  // Marker content may carry markers itself (or inherit one from the root): a marker is not drawn
  // again inside its own content. Chains of different markers end at the walk's depth and budget.
  if (std::find(MarkerChain.begin(), MarkerChain.end(), marker) != MarkerChain.end()) return;

  const float markerWidth = ParseLength(GetAttribute(marker, "markerWidth", "3"));
  const float markerHeight = ParseLength(GetAttribute(marker, "markerHeight", "3"));
  const float refX = ParseLengthAttribute(marker, "refX");
  const float refY = ParseLengthAttribute(marker, "refY");
  const std::string orient = GetAttribute(marker, "orient", "auto");
  float vx = 0, vy = 0, vw = 0, vh = 0;
  ParseViewBox(marker->GetAttributeText("viewBox"), vx, vy, vw, vh);
  float sx = 1, sy = 1;
  if (vw > 0 && vh > 0) {  // the aspect ratio is not kept
    sx = markerWidth / vw;
    sy = markerHeight / vh;
  }

  // Factors further right apply to the content first.
  TOrvelSvgMatrix m = SvgMatrixTranslate(X, Y);
  if (orient == "auto" || orient == "auto-start-reverse") {
    const bool reverse = IsStart && orient == "auto-start-reverse";
    m = SvgMatrixMultiply(m, SvgMatrixRotate(reverse ? Angle + 180 : Angle));
  }
  if (GetAttribute(marker, "markerUnits", "strokeWidth") == "strokeWidth") {
    m = SvgMatrixMultiply(m, SvgMatrixScale(StrokeWidth, StrokeWidth));
  }
  m = SvgMatrixMultiply(m, SvgMatrixTranslate(-(refX - vx) * sx, -(refY - vy) * sy));
  m = SvgMatrixMultiply(m, SvgMatrixScale(sx, sy));
  m = SvgMatrixMultiply(m, SvgMatrixTranslate(-vx, -vy));

  TElementFrame frame(*this);
  frame.Save();
  Transform(m);

  // context-fill and context-stroke stand for the paint of the element that carries the marker.
  const TOrvelWebColor oldFill = ContextFill;
  const TOrvelWebColor oldStroke = ContextStroke;
  const bool oldHasFill = HasContextFill;
  const bool oldHasStroke = HasContextStroke;
  const TSvgScopeExit restoreContext([&] {
    ContextFill = oldFill;
    ContextStroke = oldStroke;
    HasContextFill = oldHasFill;
    HasContextStroke = oldHasStroke;
  });
  ContextFill = State.FillColor;
  ContextStroke = State.StrokeColor;
  HasContextFill = State.HasFill && State.FillServer.empty();
  HasContextStroke = State.HasStroke && State.StrokeServer.empty();

  MarkerChain.push_back(marker);
  const TSvgScopeExit leaveMarker([this] { MarkerChain.pop_back(); });
  // The content inherits from the root, not from the element that carries the marker; it is not
  // clipped to the marker box.
  RenderChildren(marker, ComputeState(marker, RootState));
  frame.Close();
}

}  // namespace orvel
