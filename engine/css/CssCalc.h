#pragma once
// Orvel.Style, calc(): an expression of lengths, percentages and numbers evaluated into a pixel
// part and a percent part (TOrvelCssLength::CreateCalc).
//
// Units relative to the font or the viewport need metrics that only the element's computed values
// know. A declaration whose calc() uses them is kept raw (TOrvelStyle stores its tokens) and
// evaluated later inside a TOrvelCalcMetricsScope, which makes the element's metrics current.
#include "engine/base/CssLength.h"
#include "engine/css/CssTokenList.h"

namespace orvel {

// The arguments of a calc() function: a sum of products of values (lengths, percentages, numbers
// counting as pixels, nested calc() and parentheses), "+" "-" "*" "/" as operators; tokens after
// the sum are ignored. False for an empty list, a division by 0 or by a percentage, a unit that is
// no length (or fr, cq*), a font- or viewport-relative unit while no metrics are current (ex and ch
// also when the metrics have 0 for them), and a result that is not finite.
bool ParseCalc(TOrvelCssTokenSpan arguments, TOrvelCssLength& length);

// A dimension in em, rem, ex, ch, vw, vh, vmin or vmax at any depth.
bool ContainsFontRelativeUnit(TOrvelCssTokenSpan tokens);
// A calc() at any depth whose arguments hold a font- or viewport-relative unit.
bool ContainsDeferredCalc(TOrvelCssTokenSpan tokens);
// True when a dimension among the tokens, at any depth, has a unit that measures the viewport.
bool ContainsViewportUnit(TOrvelCssTokenSpan tokens);

// Makes the metrics current for ParseCalc while it lives and puts the earlier ones (usually none)
// back when it ends, also when an exception leaves the scope. GUI thread only.
class TOrvelCalcMetricsScope {
 public:
  explicit TOrvelCalcMetricsScope(const TOrvelCalcMetrics& metrics);
  ~TOrvelCalcMetricsScope();
  TOrvelCalcMetricsScope(const TOrvelCalcMetricsScope&) = delete;
  TOrvelCalcMetricsScope& operator=(const TOrvelCalcMetricsScope&) = delete;

 private:
  const TOrvelCalcMetrics* Previous;  // owned by the caller of the enclosing scope; null outside any
};

// The metrics of the innermost live scope; null outside every scope.
const TOrvelCalcMetrics* CurrentCalcMetrics();

}  // namespace orvel
