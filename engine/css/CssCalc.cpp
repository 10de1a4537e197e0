#include "engine/css/CssCalc.h"

#include <cmath>

#include "engine/base/StrUtils.h"
#include "engine/css/CssValueReaders.h"

namespace orvel {
namespace {

// The metrics of the innermost TOrvelCalcMetricsScope; GUI thread only, like all of the engine.
const TOrvelCalcMetrics* g_currentMetrics = nullptr;

// A calc() value: a pixel part and a percent part.
struct TCalcValue {
  float Px = 0;
  float Percent = 0;
};

bool IsFontOrViewportRelative(TOrvelCssUnits unit) {
  switch (unit) {
    case cssUnitsEm:
    case cssUnitsRem:
    case cssUnitsEx:
    case cssUnitsCh:
    case cssUnitsVw:
    case cssUnitsVh:
    case cssUnitsVmin:
    case cssUnitsVmax:
      return true;
    default:
      return false;
  }
}

bool IsAbsoluteLengthUnit(TOrvelCssUnits unit) {
  switch (unit) {
    case cssUnitsPx:
    case cssUnitsPt:
    case cssUnitsIn:
    case cssUnitsCm:
    case cssUnitsMm:
    case cssUnitsPc:
      return true;
    default:
      return false;
  }
}

// Reads one list of calc() tokens from its start. Nested calc() and parentheses are read by a
// reader of their own over their children, so the depth of the recursion is the nesting depth
// of the tokens, which the token lists bound.
class TCalcReader {
 public:
  explicit TCalcReader(TOrvelCssTokenSpan tokens) : Tokens(tokens) {}

  // A product, then any number of ("+" or "-", product).
  bool Sum(TCalcValue& result) {
    if (!Product(result)) return false;
    for (;;) {
      const char op = OperatorAfterWhitespace("+-");
      if (op == '\0') return true;
      TCalcValue right;
      if (!Product(right)) return false;
      const float sign = op == '+' ? 1.0F : -1.0F;
      result.Px += sign * right.Px;
      result.Percent += sign * right.Percent;
    }
  }

 private:
  // A factor, then any number of ("*" or "/", factor).
  bool Product(TCalcValue& result) {
    if (!Factor(result)) return false;
    for (;;) {
      const char op = OperatorAfterWhitespace("*/");
      if (op == '\0') return true;
      TCalcValue right;
      if (!Factor(right)) return false;
      if (op == '/') {
        if (right.Px == 0 || right.Percent != 0) return false;
        result.Px /= right.Px;
        result.Percent /= right.Px;
      } else if (result.Percent != 0 || right.Percent == 0) {
        // Numbers and lengths are not told apart: the right side's pixel part is the factor.
        result.Px *= right.Px;
        result.Percent *= right.Px;
      } else {
        right.Px *= result.Px;
        right.Percent *= result.Px;
        result = right;
      }
    }
  }

  // A nested calc() or parenthesised block (its own sum), or a value; exactly one token.
  bool Factor(TCalcValue& result) {
    SkipWhitespace();
    if (Index >= Tokens.size()) return false;
    const TOrvelCssToken token = Tokens[Index++];
    if (token.Kind() == ctkParenBlock || IsCssFunction(token, "calc")) return TCalcReader(token.Children()).Sum(result);
    return Value(token, result);
  }

  static bool Value(TOrvelCssToken token, TCalcValue& result) {
    switch (token.Kind()) {
      case ctkPercentage:
        result = {0, token.Number()};
        return true;
      case ctkNumber:
        result = {token.Number(), 0};  // a plain number counts as pixels
        return true;
      case ctkDimension: {
        const TOrvelCssUnits unit = CssUnitFromName(token.Value());
        const TOrvelCssLength length = TOrvelCssLength::Create(token.Number(), unit);
        if (IsAbsoluteLengthUnit(unit)) {
          result = {TOrvelCalcMetrics().ToPixels(length), 0};
          return true;
        }
        const TOrvelCalcMetrics* metrics = g_currentMetrics;
        if (!IsFontOrViewportRelative(unit) || metrics == nullptr) return false;
        if ((unit == cssUnitsEx && metrics->XHeight == 0) || (unit == cssUnitsCh && metrics->ChWidth == 0)) {
          return false;
        }
        result = {metrics->ToPixels(length), 0};
        return true;
      }
      default:
        return false;
    }
  }

  // The delimiter after any whitespace when it is one of the operators, consumed; 0, with nothing
  // consumed, otherwise.
  char OperatorAfterWhitespace(std::string_view operators) {
    const size_t start = Index;
    SkipWhitespace();
    const char op = Index < Tokens.size() ? DelimiterCharOf(Tokens[Index]) : '\0';
    if (op != '\0' && operators.find(op) != std::string_view::npos) {
      ++Index;
      return op;
    }
    Index = start;
    return '\0';
  }

  void SkipWhitespace() {
    while (Index < Tokens.size() && Tokens[Index].Kind() == ctkWhitespace) ++Index;
  }

  TOrvelCssTokenSpan Tokens;
  size_t Index = 0;
};

}  // namespace

bool ParseCalc(TOrvelCssTokenSpan arguments, TOrvelCssLength& length) {
  TCalcValue value;
  if (arguments.empty() || !TCalcReader(arguments).Sum(value)) return false;
  // Overflowing products would hand infinities and NaN on to layout.
  if (!std::isfinite(value.Px) || !std::isfinite(value.Percent)) return false;
  length = TOrvelCssLength::CreateCalc(value.Px, value.Percent);
  return true;
}

bool ContainsFontRelativeUnit(TOrvelCssTokenSpan tokens) {
  for (const TOrvelCssToken token : tokens) {
    if (token.Kind() == ctkDimension && IsFontOrViewportRelative(CssUnitFromName(token.Value()))) return true;
    if (token.IsComponentValue() && ContainsFontRelativeUnit(token.Children())) return true;
  }
  return false;
}

bool ContainsViewportUnit(TOrvelCssTokenSpan tokens) {
  for (const TOrvelCssToken token : tokens) {
    if (token.Kind() == ctkDimension && MeasuresViewport(CssUnitFromName(token.Value()))) return true;
    if (token.IsComponentValue() && ContainsViewportUnit(token.Children())) return true;
  }
  return false;
}

bool ContainsDeferredCalc(TOrvelCssTokenSpan tokens) {
  for (const TOrvelCssToken token : tokens) {
    if (!token.IsComponentValue()) continue;
    if (IsCssFunction(token, "calc") ? ContainsFontRelativeUnit(token.Children())
                                     : ContainsDeferredCalc(token.Children())) {
      return true;
    }
  }
  return false;
}

TOrvelCalcMetricsScope::TOrvelCalcMetricsScope(const TOrvelCalcMetrics& metrics) : Previous(g_currentMetrics) {
  g_currentMetrics = &metrics;
}

TOrvelCalcMetricsScope::~TOrvelCalcMetricsScope() { g_currentMetrics = Previous; }

const TOrvelCalcMetrics* CurrentCalcMetrics() { return g_currentMetrics; }

}  // namespace orvel
