/*
 * Tests selector parsing: valid and invalid selector lists, forgiving lists, quirks-mode case
 * folding, chain length limits, specificity and its comparison, condition lookup, whether a
 * pseudo-class reaches beyond the subject, and the An+B grammar. DumpSelector and DumpSelectors
 * write a parsed selector back in a fixed normal form, so each table case compares one string.
 * Parse builds component values before calling ParseSelectorList, and every test goes through it
 * except one that checks the input tokens stay unchanged.
 */
#include "engine/css/CssSelector.h"

#include "engine/base/StringId.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// Declared ahead because DumpSelector and DumpSelectors call each other for is(), not() and nth
// "of" lists.
std::string DumpSelectors(const TOrvelCssSelectorList& selectors);

// A selector written back in a normal form: every compound with its type ("*" when none), attribute
// values quoted with " i" when they compare ignoring case, nth arguments as "an+b".
std::string DumpSelector(const TOrvelCssSelector& selector) {
  std::string text;
  // Left holds the selector before the combinator, so the chain prints left to right by recursing
  // first.
  if (selector.Left) {
    text = DumpSelector(*selector.Left);
    // A descendant combinator prints as one space. Any other prints as its character with a space
    // on each side, such as " > ".
    text += selector.Combinator == kCombinatorDescendant ? std::string(" ")
                                                         : " " + std::string(1, char(selector.Combinator)) + " ";
  }
  const TOrvelCompoundSelector& compound = selector.Right;
  if (compound.NamespaceId != EmptyNameId) text += NameOfId(compound.NamespaceId) + "|";
  // The type is always written. With no type, the name prints as "*", which is why ".a#B" dumps as
  // "*.a#B".
  text += NameOfId(compound.TagId);
  for (const TOrvelAttrSelector& condition : compound.Conditions) {
    const std::string& name = NameOfId(condition.NameId);
    switch (condition.Kind) {
      case askClass:
        text += "." + condition.Value;
        break;
      case askId:
        text += "#" + condition.Value;
        break;
      case askAttribute:
        text += "[";
        if (condition.NamespaceId != EmptyNameId) text += NameOfId(condition.NamespaceId) + "|";
        text += name;
        if (condition.Operator != TOrvelAttrSelector::kPresence) {
          // "=" is written once. Other operators put their character before it, giving "^=" or
          // "|=".
          if (condition.Operator != '=') text += char(condition.Operator);
          text += "=\"" + condition.Value + "\"" + (condition.CaseInsensitive ? " i" : "");
        }
        text += "]";
        break;
      case askPseudoClass:
        text += ":" + name;
        if (name.starts_with("nth-")) {
          // B gets an explicit "+" only when it is not negative, since to_string already supplies
          // the "-". So A=-1 and B=3 print "-1n+3".
          text += "(" + std::to_string(condition.NthA) + "n" + (condition.NthB >= 0 ? "+" : "") +
                  std::to_string(condition.NthB);
          if (!condition.Selectors.empty()) text += " of " + DumpSelectors(condition.Selectors);
          text += ")";
        } else if (condition.NameId == osid_is || condition.NameId == osid_not) {
          text += "(" + DumpSelectors(condition.Selectors) + ")";
        } else if (condition.NameId == osid_lang) {
          text += "(" + condition.Value + ")";
        }
        break;
      case askPseudoElement:
        text += "::" + name;
        break;
    }
  }
  return text;
}

std::string DumpSelectors(const TOrvelCssSelectorList& selectors) {
  std::string text;
  for (const auto& selector : selectors) text += (text.empty() ? "" : ", ") + DumpSelector(*selector);
  return text;
}

TOrvelCssSelectorList Parse(const std::string& css, uint32_t flags = 0, bool quirks = false) {
  // Component values are built first, so function arguments such as is(...) arrive as nested
  // tokens.
  return ParseSelectorList(TokenizeCss(css, kCssBuildComponentValues), flags, quirks);
}

struct TSelectorCase {
  std::string Css;
  std::string Parsed;  // DumpSelectors of the result; empty when the list is empty
};

class Selectors : public ::testing::TestWithParam<TSelectorCase> {};

TEST_P(Selectors, Parse) {
  // An empty expected string means the whole list was rejected.
  EXPECT_EQ(DumpSelectors(Parse(GetParam().Css)), GetParam().Parsed) << "selector: " << GetParam().Css;
}

INSTANTIATE_TEST_SUITE_P(
    Valid, Selectors,
    ::testing::Values(TSelectorCase{"DIV", "div"}, TSelectorCase{"  a , b  ", "a, b"},
                      TSelectorCase{"div>p + a~b  c", "div > p + a ~ b c"}, TSelectorCase{".a#B", "*.a#B"},
                      TSelectorCase{"ns|div, |p, *|*", "ns|div, p, *|*"},
                      // A lone pseudo-element is a compound of "*" and one condition.
                      TSelectorCase{"::before", "*::before"}, TSelectorCase{"p:AFTER", "p::after"},
                      TSelectorCase{"a::before:hover", "a::before:hover"},
                      TSelectorCase{":HOVER, :first-of-type", "*:hover, *:first-of-type"},
                      // Attribute conditions; "|=" is an operator, not a namespace prefix.
                      TSelectorCase{"[lang|=en]", "*[lang|=\"en\" i]"}, TSelectorCase{"[ href ]", "*[href]"},
                      TSelectorCase{"[ns|x],[*|x]", "*[ns|x], *[*|x]"},
                      TSelectorCase{"[type=Text]", "*[type=\"text\" i]"},
                      TSelectorCase{"[type=Text s]", "*[type=\"Text\"]"},
                      TSelectorCase{"[title=A i]", "*[title=\"a\" i]"},
                      TSelectorCase{"[title = \"A b\" I]", "*[title=\"a b\" i]"},
                      TSelectorCase{"[data-x^=a][b$=c][d*=e][f~=g]", "*[data-x^=\"a\"][b$=\"c\"][d*=\"e\"][f~=\"g\"]"},
                      // nth forms.
                      TSelectorCase{":nth-child(2n + 1)", "*:nth-child(2n+1)"},
                      TSelectorCase{":nth-child(-n+3)", "*:nth-child(-1n+3)"},
                      TSelectorCase{":nth-child(even of .x)", "*:nth-child(2n+0 of *.x)"},
                      TSelectorCase{":nth-child(n of)", "*:nth-child(1n+0)"},
                      TSelectorCase{":NTH-LAST-OF-TYPE(odd)", "*:nth-last-of-type(2n+1)"},
                      // is() forgives, lang() keeps its argument as written.
                      TSelectorCase{":is(.a, :where(b))", "*:is(*.a)"}, TSelectorCase{":is(:foo)", "*:is()"},
                      TSelectorCase{":is(::before, a)", "*:is(a)"}, TSelectorCase{":not(a, b)", "*:not(a, b)"},
                      TSelectorCase{":lang(en-GB)", "*:lang(en-GB)"}));

INSTANTIATE_TEST_SUITE_P(
    Invalid, Selectors,
    ::testing::Values(TSelectorCase{"", ""}, TSelectorCase{"div >", ""}, TSelectorCase{"> div", ""},
                      TSelectorCase{"div 'x'", ""}, TSelectorCase{"div .", ""}, TSelectorCase{"div#1a", ""},
                      // One invalid selector empties the whole list.
                      TSelectorCase{"a, b:foo", ""}, TSelectorCase{"a,", ""}, TSelectorCase{"[data-x=1]", ""},
                      TSelectorCase{"[x=a b]", ""}, TSelectorCase{"[x=a q]", ""}, TSelectorCase{"[x y]", ""},
                      TSelectorCase{"[]", ""}, TSelectorCase{"[x|]", ""}, TSelectorCase{":nth-child(2 n)", ""},
                      TSelectorCase{":nth-of-type(1 of .x)", ""}, TSelectorCase{":not()", ""},
                      TSelectorCase{":not(:foo)", ""}, TSelectorCase{":not(a::before)", ""},
                      TSelectorCase{":where(a)", ""}, TSelectorCase{":has(a)", ""}, TSelectorCase{"::marker", ""},
                      TSelectorCase{"a::before.x", ""}, TSelectorCase{":hover()", ""}));

TEST(CssSelectorList, ForgivingListKeepsTheValidPartsAndPseudoElementsCanBeForbidden) {
  // The forgiving flag drops only the bad member. Without it, one bad member empties the list.
  EXPECT_EQ(DumpSelectors(Parse("a, :foo, b", kSelectorListForgiving)), "a, b");
  EXPECT_EQ(DumpSelectors(Parse("a::before, b", kSelectorListForgiving | kSelectorNoPseudoElements)), "b");
  EXPECT_EQ(DumpSelectors(Parse("a::before, b", kSelectorNoPseudoElements)), "");
  // An invalid selector inside is() leaves the outer selector valid.
  EXPECT_EQ(DumpSelectors(Parse("p:is(a, b:foo)")), "p:is(a)");
}

TEST(CssSelectorList, QuirksModeLowerCasesIdsAndClasses) {
  const TOrvelCssSelectorList quirks = Parse("#Foo.Bar", 0, true);
  ASSERT_EQ(quirks.size(), 1u);
  EXPECT_EQ(DumpSelectors(quirks), "*#foo.bar");
  EXPECT_EQ(DumpSelectors(Parse("#Foo.Bar")), "*#Foo.Bar");
  // Names compare as interned ids, which ignore case either way.
  EXPECT_EQ(quirks[0]->Right.Conditions[0].NameId, InternName("foo"));
}

TEST(CssSelectorList, InputTokensAreLeftUnchanged) {
  const TOrvelCssTokenList tokens = TokenizeCss("a > b, :is(c)", kCssBuildComponentValues);
  const std::string before = SerializeCssTokens(tokens, 0, -1, false);
  // Parsing reads the tokens without changing them; the serialized text before and after must
  // match.
  EXPECT_EQ(ParseSelectorList(tokens, 0, false).size(), 2u);
  EXPECT_EQ(SerializeCssTokens(tokens, 0, -1, false), before);
}

TEST(CssSelectorList, ChainsAreBoundedInLength) {
  const auto chainOf = [](int compounds) {
    std::string css = "a";
    for (int i = 1; i < compounds; ++i) css += " a";
    return css;
  };
  const TOrvelCssSelectorList longest = Parse(chainOf(1024));
  ASSERT_EQ(longest.size(), 1u);
  int parts = 0;
  // Counts compounds by walking the Left links from the last compound to the first.
  for (const TOrvelCssSelector* part = longest[0].get(); part != nullptr; part = part->Left.get()) ++parts;
  EXPECT_EQ(parts, 1024);
  // 1025 compounds is one past the limit, so the whole list is rejected.
  EXPECT_TRUE(Parse(chainOf(1025)).empty());
  // A much longer valid-looking chain is refused without trouble, nested in is() or not.
  EXPECT_EQ(DumpSelectors(Parse(":is(" + chainOf(100000) + ")")), "*:is()");
}

struct TSpecificityCase {
  std::string Css;
  TOrvelSpecificity Expected;
};

TEST(CssSpecificity, CountsIdsClassesAndTypesOverTheChain) {
  const TSpecificityCase cases[] = {
      {"#a .b div", {1, 1, 1}},
      {"*.c", {0, 1, 0}},
      {"div::before", {0, 1, 1}},
      {":is(#x)", {0, 1, 0}},
      {"ul li > a[href]:hover", {0, 2, 3}},
      {"*", {0, 0, 0}},
      {"#a#b", {2, 0, 0}},
      {"a:nth-child(2n of #x)", {0, 1, 1}},
  };
  for (const TSpecificityCase& c : cases) {
    TOrvelCssSelectorList selectors = Parse(c.Css);
    ASSERT_EQ(selectors.size(), 1u) << c.Css;
    // Specificity is filled in only by this call, so the test reads it afterwards.
    CalcSpecificity(*selectors[0]);
    const TOrvelSpecificity& s = selectors[0]->Specificity;
    EXPECT_TRUE(s.Ids == c.Expected.Ids && s.Classes == c.Expected.Classes && s.Types == c.Expected.Types)
        << c.Css << ": expected " << c.Expected.Ids << "," << c.Expected.Classes << "," << c.Expected.Types << " got "
        << s.Ids << "," << s.Classes << "," << s.Types;
  }
}

TEST(CssSpecificity, ComparesIdsThenClassesThenTypes) {
  // Ids decide first: one id outweighs any number of classes and types.
  EXPECT_GT(CompareSpecificity({1, 0, 0}, {0, 9, 9}), 0);
  EXPECT_LT(CompareSpecificity({0, 1, 0}, {0, 1, 2}), 0);
  EXPECT_EQ(CompareSpecificity({1, 2, 3}, {1, 2, 3}), 0);
  TOrvelSpecificity sum{1, 2, 3};
  // Add sums field by field, giving 2, 3 and 4.
  sum.Add({1, 1, 1});
  EXPECT_EQ(CompareSpecificity(sum, {2, 3, 4}), 0);
}

TEST(CssSelector, HasConditionLooksAtEveryCompoundIgnoringCase) {
  const TOrvelCssSelectorList selectors = Parse("a:hover > b.x");
  ASSERT_EQ(selectors.size(), 1u);
  // The name is matched regardless of case, and the lookup covers every compound in the chain, not
  // just the last.
  EXPECT_TRUE(selectors[0]->HasCondition(askPseudoClass, "HOVER"));
  EXPECT_TRUE(selectors[0]->HasCondition(askClass));
  EXPECT_FALSE(selectors[0]->HasCondition(askPseudoClass, "focus"));
  EXPECT_FALSE(selectors[0]->HasCondition(askPseudoElement));
}

// Whether a change of :focus on one element may restyle another through the selector.
TEST(CssSelector, TestsPseudoClassOnOthersWhereAStateReachesBeyondTheSubject) {
  const struct {
    const char* Css;
    bool Others;
  } cases[] = {
      {"input:focus", false},
      {"input:focus::after", false},
      {"span:not(:focus)", false},
      {"span:is(:focus, .x)", false},
      {":is(:not(:focus))", false},
      {"p span:focus", false},
      {"input:hover + span", false},
      {"input:focus + span", true},
      {"input:focus ~ b", true},
      {"div:focus span", true},
      {"div:focus > span", true},
      {":focus ~ div p", true},
      {"span:is(input:focus + *)", true},
      {"span:not(:focus ~ *)", true},
      {"li:nth-child(2 of :focus)", true},
      {"li:nth-last-child(odd of li:not(:focus))", true},
      {"div:is(:focus) span", true},
  };
  for (const auto& c : cases) {
    const TOrvelCssSelectorList selectors = Parse(c.Css);
    ASSERT_EQ(selectors.size(), 1u) << c.Css;
    EXPECT_EQ(selectors[0]->TestsPseudoClassOnOthers(osid_focus), c.Others) << c.Css;
  }
}

struct TAnPlusBCase {
  std::string Text;
  bool Valid;
  int32_t A, B;
};

TEST(CssAnPlusB, ReadsTheForms) {
  const TAnPlusBCase cases[] = {
      {"even", true, 2, 0},
      {" ODD ", true, 2, 1},
      {"5", true, 0, 5},
      {"-5", true, 0, -5},
      {"n", true, 1, 0},
      {"+n", true, 1, 0},
      {"-n+3", true, -1, 3},
      {"3n - 1", true, 3, -1},
      {"3N+ 1", true, 3, 1},
      {"-2147483648", true, 0, INT32_MIN},
      {"2147483647n", true, INT32_MAX, 0},
      {"2147483648", false, 0, 0},
      {"", false, 0, 0},
      {"3n 1", false, 0, 0},
      {"3n+-1", false, 0, 0},
      {"3n+", false, 0, 0},
      {"+ 2n", false, 0, 0},
      {"--n", false, 0, 0},
      {"2.0n", false, 0, 0},
      {"n-1n", false, 0, 0},
  };
  for (const TAnPlusBCase& c : cases) {
    const TOrvelAnPlusB result = ParseAnPlusB(c.Text);
    EXPECT_EQ(result.Valid, c.Valid) << "'" << c.Text << "'";
    // A and B are compared only when both sides agree the text is valid, so invalid cases only
    // check validity.
    if (c.Valid && result.Valid) {
      EXPECT_TRUE(result.A == c.A && result.B == c.B)
          << "'" << c.Text << "': expected " << c.A << "n+" << c.B << " got " << result.A << "n+" << result.B;
    }
  }
}

}  // namespace
}  // namespace orvel
