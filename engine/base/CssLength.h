#pragma once
// Orvel.CssLength: the record in which every declared and computed CSS length, percentage, plain
// number and keyword-valued size travels through the engine.
#include <cstdint>

#include "engine/base/Types.h"

namespace orvel {

class TOrvelCssLength {
 public:
  // Keyword index that marks minmax() inside grid track lists.
  static constexpr int32_t kMinMaxMarker = 32766;

  TOrvelCssLength() = default;  // the plain number 0
  static TOrvelCssLength Create(float value, TOrvelCssUnits units);
  // A calc() sum: px alone is a pixel length, percent alone a percentage, both a calc record.
  static TOrvelCssLength CreateCalc(float px, float percent);
  static TOrvelCssLength CreateKeyword(int32_t keyword);

  bool IsKeyword() const { return FIsKeyword; }
  // The index of the keyword in the property's keyword list; 0 when this is no keyword.
  int32_t Keyword() const { return FIsKeyword ? FKeyword : 0; }
  float Value() const { return FIsKeyword ? 0 : FValue; }  // 0 for a keyword
  float CalcPercent() const { return FCalcPercent; }
  TOrvelCssUnits Units() const { return FUnits; }

  // A keyword gives 0, a percentage its share of base, a calc() sum its pixel part plus its
  // percent share; any other unit its number, unconverted. (Inline: every box resolves its ten
  // edges with it, and a page has a box per word.)
  float ResolvePercent(float base) const {
    if (FIsKeyword) return 0;
    if (FUnits == cssUnitsCalc) return base * FCalcPercent / 100 + FValue;
    if (FUnits == cssUnitsPercentage) return base * FValue / 100;
    return FValue;
  }

  // In place; the keyword index keeps its old content.
  void SetValue(float value, TOrvelCssUnits units);
  // In place; the number and unit keep their old content.
  void SetKeyword(int32_t keyword);

  // Field by field: a keyword with other stale number content compares unequal.
  friend bool operator==(const TOrvelCssLength&, const TOrvelCssLength&) = default;

 private:
  float FValue = 0;        // the number in FUnits; for cssUnitsCalc the pixel part
  float FCalcPercent = 0;  // the percent part of a calc() result, else 0
  int32_t FKeyword = 0;    // the keyword index while FIsKeyword
  TOrvelCssUnits FUnits = cssUnitsNone;
  bool FIsKeyword = false;
};

// Two lengths, for background-size entries.
struct TOrvelCssSize {
  TOrvelCssLength Width;
  TOrvelCssLength Height;

  static TOrvelCssSize Create(const TOrvelCssLength& width, const TOrvelCssLength& height) { return {width, height}; }
  bool operator==(const TOrvelCssSize&) const = default;
};

// What relative lengths are measured against: the element's font and the viewport, in pixels.
// Deferred calc() values and the lengths inside gradients (stop positions, radii, centres) are
// resolved with it once the element's font is known.
struct TOrvelCalcMetrics {
  float FontSize = 0;        // 1em
  float RootFontSize = 0;    // 1rem
  float XHeight = 0;         // 1ex
  float ChWidth = 0;         // 1ch
  float ViewportWidth = 0;   // 100vw (container-query widths use it too)
  float ViewportHeight = 0;  // 100vh

  // The length in pixels: font and viewport units from the fields, the absolute units at 96 px to
  // the inch. A keyword gives 0; a plain number, a percentage, fr and the pixel part of a calc()
  // sum come back unchanged, so percentages stay the caller's to resolve.
  float ToPixels(const TOrvelCssLength& length) const;
};

// The unit measures the viewport: vw, vh, vmin and vmax, and the container-query units, which
// measure it where no container gives a size.
constexpr bool MeasuresViewport(TOrvelCssUnits units) {
  return (units >= cssUnitsVw && units <= cssUnitsVmax) || (units >= cssUnitsCqw && units <= cssUnitsCqmax);
}

}  // namespace orvel
