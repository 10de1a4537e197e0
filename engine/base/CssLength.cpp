/*
 * Builds CSS lengths, switches them between a number with units and a keyword, and converts them
 * to pixels against a TOrvelCalcMetrics at 96 pixels per inch.
 */
#include "engine/base/CssLength.h"

#include <algorithm>

namespace orvel {

TOrvelCssLength TOrvelCssLength::Create(float value, TOrvelCssUnits units) {
  TOrvelCssLength length;
  length.FValue = value;
  length.FUnits = units;
  return length;
}

TOrvelCssLength TOrvelCssLength::CreateCalc(float px, float percent) {
  // A calc with one part zero collapses to the plain unit: 10px plus 0% is 10px, 0px plus 25% is
  // 25%, and both zero gives 0px.
  if (percent == 0) return Create(px, cssUnitsPx);
  if (px == 0) return Create(percent, cssUnitsPercentage);
  TOrvelCssLength length = Create(px, cssUnitsCalc);
  length.FCalcPercent = percent;
  return length;
}

TOrvelCssLength TOrvelCssLength::CreateKeyword(int32_t keyword) {
  TOrvelCssLength length;
  length.FKeyword = keyword;
  length.FIsKeyword = true;
  return length;
}

void TOrvelCssLength::SetValue(float value, TOrvelCssUnits units) {
  FValue = value;
  // The calc percentage is cleared so a former calc part does not linger; SetKeyword below leaves
  // the number and units as they were.
  FCalcPercent = 0;
  FUnits = units;
  FIsKeyword = false;
}

void TOrvelCssLength::SetKeyword(int32_t keyword) {
  FKeyword = keyword;
  FCalcPercent = 0;
  FIsKeyword = true;
}

float TOrvelCalcMetrics::ToPixels(const TOrvelCssLength& length) const {
  if (length.IsKeyword()) return 0;
  const double v = length.Value();
  switch (length.Units()) {
    // Absolute units go through inches: 12pt is 12 × 96 / 72 = 16 px, and 1cm is about 37.8 px.
    case cssUnitsIn:
      return static_cast<float>(v * 96);
    case cssUnitsCm:
      return static_cast<float>(v * 96 / 2.54);
    case cssUnitsMm:
      return static_cast<float>(v * 96 / 25.4);
    case cssUnitsPt:
      return static_cast<float>(v * 96 / 72);
    case cssUnitsPc:
      return static_cast<float>(v * 96 / 6);
    case cssUnitsEm:
      return static_cast<float>(v * FontSize);
    case cssUnitsEx:
      return static_cast<float>(v * XHeight);
    case cssUnitsCh:
      return static_cast<float>(v * ChWidth);
    case cssUnitsRem:
      return static_cast<float>(v * RootFontSize);
    case cssUnitsVw:
    // Container units are resolved against the viewport sides here.
    case cssUnitsCqw:
    case cssUnitsCqi:
      return static_cast<float>(v * ViewportWidth / 100);
    case cssUnitsVh:
    case cssUnitsCqh:
    case cssUnitsCqb:
      return static_cast<float>(v * ViewportHeight / 100);
    case cssUnitsVmin:
    case cssUnitsCqmin:
      return static_cast<float>(v * std::min(ViewportWidth, ViewportHeight) / 100);
    case cssUnitsVmax:
    case cssUnitsCqmax:
      return static_cast<float>(v * std::max(ViewportWidth, ViewportHeight) / 100);
    // The stored number is returned unchanged; for a calc that is only its px part.
    default:  // none, %, px, fr, calc
      return length.Value();
  }
}

}  // namespace orvel
