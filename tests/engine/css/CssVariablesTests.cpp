/*
 * Checks var() substitution in TOrvelStyle, using a chain of test elements whose own parsed styles
 * supply the custom properties. Each case builds a TTestElement, in most cases under a fixed
 * parent and root. Resolved then runs ResolveVariables with the element as its own source and
 * describes the named properties through DescribeValue. Cases cover ancestor lookup, fallbacks,
 * cycles, the size and depth bounds, calc that waits for font metrics, and which var() argument
 * lists are valid. A reference that cannot be resolved stays as its tokens with the var flag,
 * which the "tokens [...] var" expectations show.
 */
#include "engine/css/CssVariables.h"

#include "engine/base/StringId.h"
#include "engine/css/Style.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvel {
namespace {

// An element of a chain of elements, each with its own style; custom properties come from the
// nearest one that declares them.
class TTestElement : public TOrvelCustomPropertySource {
 public:
  explicit TTestElement(std::string_view declarations, const TTestElement* parent = nullptr) : Parent(parent) {
    Style.ParseDeclarationsText(declarations, "");
  }

  // Walks from this element up through Parent and returns the first style whose value for the id
  // is a token list, so the nearest declaration wins: with root "--s: 5px" and parent "--s: 6px",
  // a child without --s gets 6px. A stored value of any other kind does not stop the walk, and
  // false means no element in the chain holds tokens for the id.
  bool GetTokensProperty(int32_t propertyId, TOrvelCssTokenSpan& tokens) const override {
    for (const TTestElement* element = this; element != nullptr; element = element->Parent) {
      const TOrvelPropertyValue& value = element->Style.GetProperty(propertyId);
      if (value.Kind() == pvkTokens) {
        tokens = value.Tokens();
        return true;
      }
    }
    return false;
  }

  TOrvelStyle Style;
  // nullptr ends the chain; the element pointed to must outlive this one, as the order of
  // declarations in each test ensures.
  const TTestElement* Parent;  // owned by the test
};

// The element's values of the named properties after resolution, "name: value; ...".
std::string Resolved(TTestElement& element, std::initializer_list<std::string_view> names) {
  // Resolution changes Style in place, so the values read below are the substituted ones; passing
  // the element as the source makes lookups start at its own declarations.
  element.Style.ResolveVariables(element);
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += "; ";
    // A shorthand such as margin is stored as its longhands, so the names asked for are longhand
    // or custom property names.
    text += std::string(name) + ": " + DescribeValue(element.Style.GetProperty(InternName(name)));
  }
  return text;
}

TEST(CssVariables, SubstitutionFromTheElementAndItsAncestors) {
  // --m comes only from the root and --s is shadowed by the parent; a case that declares --s
  // itself shadows both and gets 7px.
  const TTestElement root("--m: 4px; --s: 5px; --c: RED");
  const TTestElement parent("--s: 6px", &root);
  struct Case {
    std::string_view declarations;
    std::initializer_list<std::string_view> names;
    std::string_view expected;
  };
  const Case cases[] = {
      {"margin: var(--m)", {"margin-top", "margin-left"}, "margin-top: length 4px; margin-left: length 4px"},
      {"padding: var(--s) var(--s)",
       {"padding-top", "padding-right"},  // the same var() twice: both substituted
       "padding-top: length 6px; padding-right: length 6px"},
      {"--s: 7px; padding: var(--s) 1px", {"padding-top"}, "length 7px"},
      {"width: var(--missing, 3px)", {"width"}, "length 3px"},
      {"width: var(--missing,)", {"width"}, "tokens []"},  // an empty fallback, which width refuses
      {"width: var(--missing)", {"width"}, "tokens [var(--missing)] var"},
      {"width: var(--m) !important", {"width"}, "length 4px !"},
      {"color: var(--C)", {"color"}, "color rgba(255,0,0,255)"},  // names fold ASCII case
      {"width: calc(var(--m) * 2 + var(--m))", {"width"}, "length 12px"},
      {"width: VAR(--missing, var(--m))", {"width"}, "length 4px"},
      {"--b: 7px; --a: var(--b); width: var(--a)", {"width", "--a"}, "width: length 7px; --a: tokens [7px]"},
      {"--k: var(--m) var(--m); margin: var(--k)", {"margin-right"}, "length 4px"},
      {"width: var(x)", {"width"}, "tokens [var(x)] var"},
      {"width: var(--m 1px)", {"width"}, "tokens [var(--m 1px)] var"},
      {"width: var(--missing, a ] b)", {"width"}, "tokens [var(--missing , a ] b)] var"},
  };
  for (const Case& c : cases) {
    TTestElement element(c.declarations, &parent);
    std::string actual = Resolved(element, c.names);
    // With a single name the "name: " prefix is cut so the expected text holds just the value,
    // e.g. "width: length 3px" becomes "length 3px".
    if (c.names.size() == 1) actual = actual.substr(actual.find(": ") + 2);
    EXPECT_EQ(actual, c.expected) << "declarations: " << c.declarations;
  }
}

// A custom property caught in a cycle makes every reference to it fail, even one with a fallback,
// while --b using --a twice without looping back still resolves.
TEST(CssVariables, OnlyRealCyclesFail) {
  struct Case {
    std::string_view declarations;
    std::string_view expected;  // width
  };
  const Case cases[] = {
      {"--a: var(--a); width: var(--a, 1px)", "tokens [var(--a , 1px)] var"},
      {"--a: var(--b); --b: var(--a); width: var(--a)", "tokens [var(--a)] var"},
      {"--a: 1px var(--b); --b: var(--c); --c: var(--a); width: var(--b)", "tokens [var(--b)] var"},
      {"--a: 2px; --b: var(--a) var(--a); width: calc(var(--b))", "length 2px"},
  };
  for (const Case& c : cases) {
    TTestElement element(c.declarations);
    EXPECT_EQ(Resolved(element, {"width"}), "width: " + std::string(c.expected)) << "declarations: " << c.declarations;
  }
  // A property that refers to itself keeps its own tokens, flagged as still holding var().
  TTestElement self("--a: var(--a)");
  EXPECT_EQ(Resolved(self, {"--a"}), "--a: tokens [var(--a)] var");
}

TEST(CssVariables, HostileReferencesStopAtTheBounds) {
  // Each level doubles the tokens: 2^20 of them would be substituted without the bound.
  std::string doubling = "--d0: 1px;";
  for (int i = 1; i <= 20; ++i) {
    doubling +=
        " --d" + std::to_string(i) + ": var(--d" + std::to_string(i - 1) + ") var(--d" + std::to_string(i - 1) + ");";
  }
  // --d20 would expand to 2^20 tokens and is refused, while --d2 expands to 2^2 = 4 tokens and
  // resolves.
  TTestElement wide(doubling + " width: var(--d20); --five: var(--d2)");
  EXPECT_EQ(Resolved(wide, {"width", "--five"}), "width: tokens [var(--d20)] var; --five: tokens [1px 1px 1px 1px]");
  // A chain longer than the depth bound fails; a short one resolves.
  std::string chain = "--p0: 3px;";
  // Builds kMaxVarSubstitutionDepth + 1 links, each referring to the one before, so --p(k) lies k
  // substitutions away from the 3px at --p0; --p5 is well inside the bound.
  for (int i = 1; i <= kMaxVarSubstitutionDepth + 1; ++i) {
    chain += " --p" + std::to_string(i) + ": var(--p" + std::to_string(i - 1) + ");";
  }
  TTestElement deep(chain + " width: var(--p" + std::to_string(kMaxVarSubstitutionDepth + 1) + "); height: var(--p5)");
  EXPECT_EQ(Resolved(deep, {"width", "height"}),
            "width: tokens [var(--p" + std::to_string(kMaxVarSubstitutionDepth + 1) + ")] var; height: length 3px");
}

TEST(CssVariables, SubstitutedCalcWaitsForMetrics) {
  // em needs the element's font size, which resolution does not have.
  TTestElement element("--w: 2em; width: calc(var(--w) + 1px)");
  // The substituted calc is kept as tokens flagged deferred instead of being computed.
  EXPECT_EQ(Resolved(element, {"width"}), "width: tokens [calc(2em + 1px)] deferred");
  TOrvelCalcMetrics metrics;
  metrics.FontSize = 10;
  // With FontSize 10, 2em is 20px, and adding 1px gives the 21px stored as a length.
  element.Style.ResolveAllDeferredCalc(metrics);
  EXPECT_EQ(DescribeValue(element.Style.GetProperty(osid_width)), "length 21px");
}

TEST(CssVariables, Arguments) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  const Case cases[] = {
      {"var(--a)", true},      {"var(--a,)", true},    {"var(--a, 1px 2px)", true}, {"var(--)", false},
      {"var(-a)", false},      {"var(a)", false},      {"var(--a 1px)", false},     {"var()", false},
      {"var(--a, ; )", false}, {"var(--a, !)", false}, {"var(\"--a\")", false},
  };
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    // front() is the var function token itself; its children are the argument list being judged.
    EXPECT_EQ(IsValidVarArguments(tokens.front().Children()), c.valid) << "value: " << c.text;
    // Detection goes by the function name alone, so it holds for the invalid argument lists too.
    EXPECT_TRUE(ContainsVarFunction(tokens)) << "value: " << c.text;
  }
  // The search reaches var() nested inside calc() and parentheses and ignores the case of the
  // name, while a longer name that begins with var does not count.
  EXPECT_TRUE(ContainsVarFunction(ValueTokens("1px calc(2px + (VAR(--x)))")));
  EXPECT_FALSE(ContainsVarFunction(ValueTokens("1px calc(2px + (variable(--x)))")));
}

}  // namespace
}  // namespace orvel
