#include "engine/base/CssLength.h"

namespace orvel {

TOrvelCssLength TOrvelCssLength::Create(float value, TOrvelCssUnits units) {
  TOrvelCssLength length;
  length.FValue = value;
  length.FUnits = units;
  return length;
}

TOrvelCssLength TOrvelCssLength::CreateCalc(float px, float percent) {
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

float TOrvelCssLength::ResolvePercent(float base) const {
  if (FIsKeyword) return 0;
  if (FUnits == cssUnitsCalc) return base * FCalcPercent / 100 + FValue;
  if (FUnits == cssUnitsPercentage) return base * FValue / 100;
  return FValue;
}

void TOrvelCssLength::SetValue(float value, TOrvelCssUnits units) {
  FValue = value;
  FCalcPercent = 0;
  FUnits = units;
  FIsKeyword = false;
}

void TOrvelCssLength::SetKeyword(int32_t keyword) {
  FKeyword = keyword;
  FCalcPercent = 0;
  FIsKeyword = true;
}

}  // namespace orvel
