/*
 * Short builders for the colours, lengths and colour stops that gradient and background tests pass
 * around, a text dump of resolved colour points that tests compare, and a gradient maker. The dump
 * borrows the recording canvas's number and colour formats, so expected strings in tests read like
 * its output.
 */
#pragma once
// Short names for the values that gradient and background tests build, and readable dumps.
#include <string>
#include <vector>

#include "engine/base/Gradient.h"
#include "engine/base/StringId.h"
#include "engine/paint/GradientLayer.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel::paint_test {

inline const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);
// Green here is 128, not 255; the stop tests pass it as the current colour, so it shows up in
// dumps as #008000FF.
inline const TOrvelWebColor kGreen = TOrvelWebColor::Create(0, 128, 0, 255);
inline const TOrvelWebColor kBlue = TOrvelWebColor::Create(0, 0, 255, 255);
inline const TOrvelWebColor kTransparent = TOrvelWebColor::Transparent();

inline TOrvelCssLength Px(float v) { return TOrvelCssLength::Create(v, cssUnitsPx); }
inline TOrvelCssLength Pct(float v) { return TOrvelCssLength::Create(v, cssUnitsPercentage); }
inline TOrvelCssLength Len(float v, TOrvelCssUnits units) { return TOrvelCssLength::Create(v, units); }

inline TOrvelGradientColorStop Stop(const TOrvelWebColor& color) { return TOrvelGradientColorStop::CreateColor(color); }
inline TOrvelGradientColorStop Stop(const TOrvelWebColor& color, const TOrvelCssLength& at) {
  return TOrvelGradientColorStop::CreateColorLength(color, at);
}
inline TOrvelGradientColorStop Hint(const TOrvelCssLength& at) { return TOrvelGradientColorStop::CreateHintLength(at); }

// "0 #FF0000FF, 0.5 #0000FFFF": the points as the recording canvas prints them.
inline std::string DescribePoints(const TOrvelColorPoints& points) {
  std::string text;
  for (const TOrvelColorPoint& point : points) {
    if (!text.empty()) text += ", ";
    text += TOrvelRecordingCanvas::FormatNumber(point.Offset) + " " + TOrvelRecordingCanvas::FormatColor(point.Color);
    if (point.IsHint) text += " hint " + TOrvelRecordingCanvas::FormatNumber(point.HintValue);
  }
  return text;
}

// Gradients that are not linear get both centre side flags; a linear one keeps whatever flags
// Create gave it.
inline TOrvelGradient MakeGradient(int32_t typeId, std::vector<TOrvelGradientColorStop> stops) {
  TOrvelGradient gradient = TOrvelGradient::Create(typeId);
  gradient.Stops = std::move(stops);
  if (!gradient.IsLinear()) gradient.SideFlags = gsfCenterX | gsfCenterY;
  return gradient;
}

}  // namespace orvel::paint_test
