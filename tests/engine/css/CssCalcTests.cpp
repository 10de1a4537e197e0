/*
 * Tests how calc() is read: constant sums and products of lengths and percentages folded to px,
 * and the refusal of empty, malformed, non-finite or unsupported expressions. Relative units
 * resolve only while a metrics scope is current, and the scope must put back the outer metrics on
 * every exit path. The scanners that find font-relative units and deferred calc() are also
 * checked. Calc runs every text twice, once with white space tokens and once without, and both
 * results must agree.
 */
#include "engine/css/CssCalc.h"

#include "engine/css/CssValueReaders.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvel {
namespace {

// The calc() function of the text, read with whitespace tokens kept (as ParseCalc may meet them)
// and without (as declarations hand them over); both must agree.
std::string Calc(std::string_view text) {
  // Index 0 holds the result with white space tokens kept, index 1 the result with them stripped.
  std::string results[2];
  for (int stripped = 0; stripped < 2; ++stripped) {
    const TOrvelCssTokenList tokens =
        TokenizeCss(text, kCssBuildComponentValues | (stripped != 0 ? kCssStripWhitespace : 0));
    TOrvelCssLength length;
    // The text must tokenize to exactly one component value, the calc function, and its children
    // are what ParseCalc reads; any trailing token makes the case a refusal.
    const bool ok = tokens.size() == 1 && ParseCalc(tokens.front().Children(), length);
    results[stripped] = ok ? DescribeLength(length) : "refused";
  }
  // When the two readings differ, both are returned, so the mismatch shows up in the failure
  // message.
  return results[0] == results[1] ? results[0] : results[0] + " / stripped: " + results[1];
}

TEST(CssCalc, Expressions) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // A mixed sum is written with the px term first, as in calc(-20px + 100%). Absolute units fold
  // to px: 1in + 2pt = 96 + 2 × 96/72 = 98.6667px, 1pc = 16px, and 2.54cm and 25.4mm are both
  // 96px. Dividing by zero or by a percentage is refused, as is any relative or non-length unit
  // while no metrics are current.
  const Case cases[] = {
      {"calc(100% - 20px)", "calc(-20px + 100%)"},
      {"calc(50%)", "50%"},
      {"calc(20px - 20px)", "0px"},
      {"calc(2 * 10px)", "20px"},
      {"calc(10px * 2)", "20px"},
      {"calc(10px*10px)", "100px"},  // numbers and lengths are not told apart
      {"calc(10px / 4)", "2.5px"},
      {"calc(10px / 0)", "refused"},
      {"calc(10px / 50%)", "refused"},
      {"calc(1in + 2pt)", "98.6667px"},
      {"calc(1pc)", "16px"},
      {"calc(2.54cm - 25.4mm)", "0px"},
      {"calc(10px 20px)", "10px"},  // what follows the sum is ignored
      {"calc(10px -5px)", "10px"},  // -5px is a negative dimension, not an operator
      {"calc((50% + 10px) * 2)", "calc(20px + 100%)"},
      {"calc(2 * (50% + 10px))", "calc(20px + 100%)"},
      {"calc(calc(10px + 5px) * 2)", "30px"},
      {"calc(1px + 2px * 3)", "7px"},
      {"calc(((((1px)))))", "1px"},
      {"calc()", "refused"},
      {"calc(10px +)", "refused"},
      {"calc(+ 10px)", "refused"},
      {"calc(())", "refused"},
      {"calc(1em)", "refused"},  // no metrics are current
      {"calc(2vw + 1px)", "refused"},
      {"calc(1fr)", "refused"},
      {"calc(1cqw)", "refused"},
      {"calc(1deg)", "refused"},
      {"calc(red)", "refused"},
      {"calc(3e38px * 10)", "refused"},  // not finite
      {"calc(3e38px * 10 - 3e38px * 10)", "refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(Calc(c.text), c.expected) << "value: " << c.text;
}

TEST(CssCalc, RelativeUnitsNeedCurrentMetrics) {
  // XHeight keeps its default here, which the 1ex case below depends on.
  TOrvelCalcMetrics metrics;
  metrics.FontSize = 20;
  metrics.RootFontSize = 16;
  metrics.ViewportWidth = 800;
  metrics.ViewportHeight = 600;
  metrics.ChWidth = 8;
  EXPECT_EQ(CurrentCalcMetrics(), nullptr);
  {
    const TOrvelCalcMetricsScope scope(metrics);
    // 2em = 2 × 20 = 40, plus 1 gives 41. 1rem + 10vw + 10vh = 16 + 80 + 60 = 156. 10vmin − 10vmax
    // = 60 − 80 = −20. 2ch = 2 × 8 = 16.
    EXPECT_EQ(Calc("calc(2em + 1px)"), "41px");
    EXPECT_EQ(Calc("calc(1rem + 10vw + 10vh)"), "156px");
    EXPECT_EQ(Calc("calc(10vmin - 10vmax)"), "-20px");
    EXPECT_EQ(Calc("calc(2ch)"), "16px");
    EXPECT_EQ(Calc("calc(1ex)"), "refused");  // an x-height of 0 is no metric
    // The new value is seen while the scope is still alive, so the scope refers to this metrics
    // object rather than a copy taken when it was built.
    metrics.XHeight = 9;
    EXPECT_EQ(Calc("calc(1ex)"), "9px");
    // The em term is converted with the metrics, while the percentage stays unresolved.
    EXPECT_EQ(Calc("calc(50% - 1em)"), "calc(-20px + 50%)");
  }
  // Leaving the block ran the scope's destructor, so no metrics are current again and em is
  // refused once more.
  EXPECT_EQ(CurrentCalcMetrics(), nullptr);
  EXPECT_EQ(Calc("calc(2em + 1px)"), "refused");
}

TEST(CssCalc, ScopeRestoresTheOuterMetricsOnEveryPath) {
  TOrvelCalcMetrics outer, inner;
  const TOrvelCalcMetricsScope outerScope(outer);
  try {
    // The inner scope is left by an exception rather than by reaching the end of its block.
    const TOrvelCalcMetricsScope innerScope(inner);
    EXPECT_EQ(CurrentCalcMetrics(), &inner);
    throw std::runtime_error("leaves the scope");
  } catch (const std::runtime_error&) {
  }
  // Unwinding ran the inner scope's destructor, which put back the outer metrics rather than
  // clearing them.
  EXPECT_EQ(CurrentCalcMetrics(), &outer);
}

TEST(CssCalc, DeferredCalcIsFoundAtAnyDepth) {
  struct Case {
    std::string_view text;
    bool fontRelative;
    bool deferred;
  };
  // Units are matched in any letter case (1REM), and 3vmax counts as well. Only a calc()
  // containing such a unit is deferred, at any nesting depth and even inside another function; a
  // bare unit outside calc() is not deferred.
  const Case cases[] = {
      {"calc(2em + 1px)", true, true}, {"2em", true, false},  // a bare 2em is a length in em, converted later
      {"calc(10px)", false, false},    {"calc(1px + (2 * calc(3vmax)))", true, true},
      {"foo(calc(1REM))", true, true}, {"calc(1px) 2ex", true, false},
      {"10px 1pt", false, false},
  };
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    EXPECT_EQ(ContainsFontRelativeUnit(tokens), c.fontRelative) << "value: " << c.text;
    EXPECT_EQ(ContainsDeferredCalc(tokens), c.deferred) << "value: " << c.text;
  }
}

}  // namespace
}  // namespace orvel
