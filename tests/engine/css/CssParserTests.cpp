#include "engine/css/CssParser.h"

#include "tests/engine/css/CssTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvel {
namespace {

struct TParsedBlock {
  TOrvelCssRawDeclarationList Declarations;
  TOrvelCssRawRuleList Rules;
};

// Tokenizes the text and reads it as the contents of a block. Declarations and nested rules land
// in separate lists.
TParsedBlock ParseBlock(const std::string& css) {
  TParsedBlock block;
  ParseCssDeclarations(TokenizeCss(css), block.Declarations, block.Rules);
  return block;
}

// "name=value" per declaration, "!" marking important ones.
std::string DumpDeclarations(const TOrvelCssRawDeclarationList& declarations) {
  std::string text;
  for (const auto& declaration : declarations) {
    if (!text.empty()) text += "; ";
    text += declaration.Name + "=" + DumpTokens(declaration.Value) + (declaration.Important ? " !" : "");
  }
  return text;
}

TEST(CssRules, TopLevelSkipsWhitespaceCdoAndCdc) {
  // Comment-open and comment-close markers and white space make no rule at the top level. The test
  // then shows that below the top level they start a qualified rule's prelude.
  EXPECT_TRUE(ParseCssRules(TokenizeCss(" <!-- \n --> "), true).empty());
  // Below the top level they begin a qualified rule.
  const TOrvelCssRawRuleList nested = ParseCssRules(TokenizeCss("<!-- a {}"), false);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(DumpTokens(nested[0]->Prelude), "cdo ws ident(a) ws");
}

TEST(CssRules, UnclosedBlockStillMakesARuleButAPreludeAloneDoesNot) {
  const TOrvelCssRawRuleList rules = ParseCssRules(TokenizeCss("a { color: red"), true);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->Kind, rrkQualified);
  EXPECT_EQ(DumpTokens(rules[0]->Block.Children()), "ws ident(color) delim(:) ws ident(red)");
  // "b {} a" gives one rule. The trailing prelude "a" has no block, so it is dropped, whereas an
  // unclosed "{" above still makes a rule.
  EXPECT_TRUE(ParseCssRules(TokenizeCss("b {} a"), true).size() == 1);
}

TEST(CssRules, AtRulesKeepTheirNameAsWritten) {
  const TOrvelCssRawRuleList rules = ParseCssRules(TokenizeCss("@import url(x.css); @MEDIA print { a { } }"), true);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]->Kind, rrkAtRule);
  EXPECT_EQ(rules[0]->Name, "import");
  EXPECT_EQ(DumpTokens(rules[0]->Prelude), "ws url(x.css)");
  // "@import" ends at ";" and so has no block, while "@MEDIA" keeps its block and its upper-case
  // name.
  EXPECT_EQ(rules[0]->Block, nullptr);
  EXPECT_EQ(rules[1]->Name, "MEDIA");
  EXPECT_EQ(DumpTokens(rules[1]->Block.Children()), "ws ident(a) ws {ws} ws");
}

TEST(CssRules, InputListIsLeftUnchangedAndBuiltValuesAreAccepted) {
  const TOrvelCssTokenList flat = TokenizeCss("a { b: f(c) } @x [y];");
  const std::string before = DumpTokens(flat);
  // Parses from a flat token list and checks that the list is unchanged afterwards.
  const TOrvelCssRawRuleList fromFlat = ParseCssRules(flat, true);
  EXPECT_EQ(DumpTokens(flat), before);

  TOrvelCssTokenList built = TokenizeCss("a { b: f(c) } @x [y];");
  // The same text after component values are built must give the same preludes and the same block
  // presence as the flat list.
  BuildComponentValues(built);
  const TOrvelCssRawRuleList fromBuilt = ParseCssRules(built, true);
  ASSERT_EQ(fromFlat.size(), 2u);
  ASSERT_EQ(fromBuilt.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(DumpTokens(fromBuilt[i]->Prelude), DumpTokens(fromFlat[i]->Prelude));
    EXPECT_EQ(fromBuilt[i]->Block != nullptr, fromFlat[i]->Block != nullptr);
  }
  EXPECT_EQ(DumpTokens(fromBuilt[0]->Block.Children()), "ws ident(b) delim(:) ws f(ident(c)) ws");

  // A list handed over is taken apart instead of copied, with the same result.
  TOrvelCssTokenList handedOver = TokenizeCss("a { b: f(c) } @x [y];");
  const TOrvelCssRawRuleList fromMoved = ParseCssRules(std::move(handedOver), true);
  // Passing an rvalue lets the parser take the tokens, and the moved-from list is empty
  // afterwards.
  EXPECT_TRUE(handedOver.empty());
  ASSERT_EQ(fromMoved.size(), 2u);
  EXPECT_EQ(DumpTokens(fromMoved[1]->Prelude), DumpTokens(fromFlat[1]->Prelude));
  TOrvelCssRawDeclarationList declarations;
  TOrvelCssRawRuleList nested;
  // A block's children can be read again as declarations. The value "f(c)" comes out as one
  // function token with its leading white space dropped.
  ParseCssDeclarations(fromMoved[0]->Block.Children(), declarations, nested);
  ASSERT_EQ(declarations.size(), 1u);
  EXPECT_EQ(DumpTokens(declarations[0].Value), "f(ident(c))");
}

struct TDeclarationCase {
  std::string Css;
  std::string Declarations;  // DumpDeclarations of the result
};

class Declarations : public ::testing::TestWithParam<TDeclarationCase> {};

TEST_P(Declarations, Parse) {
  // Each case compares the dumped declarations of the parsed block with the expected text, and
  // names the input on failure.
  EXPECT_EQ(DumpDeclarations(ParseBlock(GetParam().Css).Declarations), GetParam().Declarations)
      << "css: " << GetParam().Css;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Declarations,
    ::testing::Values(TDeclarationCase{"color: red!important", "color=ident(red) !"},
                      TDeclarationCase{"COLOR : Red !IMPORTANT ;", "color=ident(Red) !"},
                      // White space and comments may stand between "!" and "important".
                      TDeclarationCase{"color: red ! important", "color=ident(red) !"},
                      TDeclarationCase{"color: red !/* why */important", "color=ident(red) !"},
                      TDeclarationCase{"color: red !important x",
                                       "color=ident(red) ws delim(!) ident(important) ws ident(x)"},
                      TDeclarationCase{"color: important", "color=ident(important)"},
                      TDeclarationCase{"color: !important", "color= !"},
                      TDeclarationCase{"--Main-Color:  a b  ", "--main-color=ident(a) ws ident(b)"},
                      // A declaration without a colon is dropped up to the next ";".
                      TDeclarationCase{"color red; margin: 0", "margin=number(0.000000)"},
                      TDeclarationCase{"1px: x; .a { b: c } d: e; f: g", "f=ident(g)"},
                      TDeclarationCase{"a: (b; c); d: e", "a=(ident(b) delim(;) ws ident(c)); d=ident(e)"}));

TEST(CssDeclarations, OnlyRulesBeginningWithAmpersandAreNested) {
  // The "&" rule lands in the rule list, and the declarations on either side of it are both kept.
  TParsedBlock block = ParseBlock("x: 1; & b { z: 3 } y: 2");
  EXPECT_EQ(DumpDeclarations(block.Declarations), "x=number(1.000000); y=number(2.000000)");
  ASSERT_EQ(block.Rules.size(), 1u);
  EXPECT_EQ(DumpTokens(block.Rules[0]->Prelude), "delim(&) ws ident(b) ws");

  // Without "&" the rule is skipped to the next ";", which takes y along when none follows.
  block = ParseBlock("x: 1; b { z: 3 } y: 2");
  EXPECT_EQ(DumpDeclarations(block.Declarations), "x=number(1.000000)");
  EXPECT_TRUE(block.Rules.empty());
  block = ParseBlock("b { z: 3 }; y: 2");
  EXPECT_EQ(DumpDeclarations(block.Declarations), "y=number(2.000000)");

  // An at-rule inside a block is always kept as a nested rule, and the declaration after its block
  // survives.
  block = ParseBlock("@media print { a: b } c: d");
  ASSERT_EQ(block.Rules.size(), 1u);
  EXPECT_EQ(block.Rules[0]->Name, "media");
  EXPECT_EQ(DumpDeclarations(block.Declarations), "c=ident(d)");
}

TEST(CssComponentValues, NestingIsBoundedAndDeeperOpenersStayFlat) {
  const auto depthOf = [](TOrvelCssTokenSpan tokens) {
    // The depth lambda is held in a std::function so it can call itself. Each component value adds
    // one level over its deepest child.
    std::function<int(TOrvelCssTokenSpan)> depth = [&depth](TOrvelCssTokenSpan list) {
      int deepest = 0;
      for (const auto& token : list) {
        if (token.IsComponentValue()) deepest = std::max(deepest, 1 + depth(token.Children()));
      }
      return deepest;
    };
    return depth(tokens);
  };

  // Far deeper than the limit, unclosed: built to the limit, the rest kept as flat tokens, also
  // when the tokenizer builds them in the same pass.
  const std::string deepCss = std::string(20000, '(') + std::string(20000, '[');
  TOrvelCssTokenList tokens = TokenizeCss(deepCss);
  // Building the flat tokens afterwards must stop at kMaxCssNestingDepth levels, with the deeper
  // openers left as plain tokens.
  BuildComponentValues(tokens);
  EXPECT_EQ(depthOf(tokens), kMaxCssNestingDepth);
  EXPECT_EQ(DumpTokens(TokenizeCss(deepCss, kCssBuildComponentValues)), DumpTokens(tokens));

  // Balanced deep nesting inside a declaration: the flat closers pair up with their openers, so
  // the block still ends where it should and the declarations after it survive.
  const std::string deep = std::string(300, '(') + "f(x)" + std::string(300, ')');
  const TOrvelCssRawRuleList rules = ParseCssRules(TokenizeCss("a { b: " + deep + "; c: d } e { f: g }"), true);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_LE(depthOf(rules[0]->Block.Children()), kMaxCssNestingDepth);
  TOrvelCssRawDeclarationList declarations;
  TOrvelCssRawRuleList nested;
  ParseCssDeclarations(rules[0]->Block.Children(), declarations, nested);
  // The last declaration is checked via the text after the final "; ", so "c" must survive the 300
  // levels before it.
  EXPECT_EQ(DumpDeclarations(declarations).substr(DumpDeclarations(declarations).rfind(';')), "; c=ident(d)");
  EXPECT_EQ(DumpTokens(rules[1]->Prelude), "ident(e) ws");
  // Serializing the value gives back the exact nested text, so nothing is lost where nesting was
  // cut off.
  EXPECT_EQ(SerializeCssTokens(declarations[0].Value, 0, -1, false), deep);
}

TEST(CssComponentValues, ParseWithStrippedWhitespaceKeepsWhatTheCallbackKeeps) {
  TOrvelCssTokenList tokens =
      ParseCssComponentValues(" a  f( b , c ) ", kCssBuildComponentValues | kCssStripWhitespace, nullptr);
  // With no callback, every white space token goes, at the top level and inside the function.
  EXPECT_EQ(DumpTokens(tokens), "ident(a) f(ident(b) delim(,) ident(c))");

  // Keep white space only between two idents; the first one has no left neighbour.
  static std::vector<std::string> calls;
  calls.clear();
  const TOrvelCssKeepWhitespace betweenIdents = [](const TOrvelCssToken* before, const TOrvelCssToken* after) {
    calls.push_back(std::string(before ? before->Representation() : "null") + "|" +
                    std::string(after ? after->Representation() : "null"));
    return before != nullptr && after != nullptr && before->Kind() == ctkIdent && after->Kind() == ctkIdent;
  };
  tokens = ParseCssComponentValues(" a b , c", kCssBuildComponentValues | kCssStripWhitespace, betweenIdents);
  // Only the space between "a" and "b" survives; the spaces around the comma are dropped.
  EXPECT_EQ(DumpTokens(tokens), "ident(a) ws ident(b) delim(,) ident(c)");
  ASSERT_FALSE(calls.empty());
  // The leading space is asked about first, and it has no token before it, hence "null".
  EXPECT_EQ(calls[0], "null|a");
}

TEST(CssComponentValues, LongListsSeeTheOriginalNeighbours) {
  // Two whitespace tokens side by side (a comment between two runs of white space): in a short
  // list the second sees the first already gone, in a long one its original neighbour.
  const TOrvelCssKeepWhitespace keepAfterWhitespace = [](const TOrvelCssToken* before, const TOrvelCssToken*) {
    return before != nullptr && before->Kind() == ctkWhitespace;
  };
  TOrvelCssTokenList shortList = TokenizeCss("a /**/ b");
  // In the short list the second run of white space sees "a" as its left neighbour once the first
  // is removed, so both go.
  StripWhitespaceTokens(shortList, keepAfterWhitespace);
  EXPECT_EQ(DumpTokens(shortList), "ident(a) ident(b)");

  std::string longCss = "a /**/ b";
  for (int i = 0; i < 30; ++i) longCss += " x";
  TOrvelCssTokenList longList = TokenizeCss(longCss);
  // The assert makes sure the list has over 50 tokens, so the test exercises the long-list case
  // the comment describes.
  ASSERT_GT(longList.size(), 50u);
  StripWhitespaceTokens(longList, keepAfterWhitespace);
  // Here the callback sees the original white space before the second run, so one "ws" stays
  // between "a" and "b".
  EXPECT_EQ(DumpTokens(longList).substr(0, 20), "ident(a) ws ident(b)");
}

TEST(CssTokenLists, IndexingDeletingTrimmingAndSkipping) {
  TOrvelCssTokenList tokens = TokenizeCss("  a b c  ");
  // Negative indexes count from the end, so -1 is the trailing white space. Index 1 is "a" because
  // index 0 is the leading white space.
  EXPECT_EQ(TokenAtIndex(tokens, -1).Kind(), ctkWhitespace);
  EXPECT_EQ(TokenAtIndex(tokens, 1).Value(), "a");
  // Indexes past either end give a null token, not an error.
  EXPECT_EQ(TokenAtIndex(tokens, 99), nullptr);
  EXPECT_EQ(TokenAtIndex(tokens, -99), nullptr);
  int32_t index = 0;
  // Returns true when it moved past white space, here from 0 to 1. The second call is already on
  // "a", so it returns false.
  EXPECT_TRUE(SkipWhitespaceTokens(tokens, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(SkipWhitespaceTokens(tokens, index));
  TrimWhitespaceTokens(tokens);
  EXPECT_EQ(DumpTokens(tokens), "ident(a) ws ident(b) ws ident(c)");
  // The list "a ws b ws c" has 5 tokens, so -2 starts at index 3. The count of 10 is clipped to
  // the end, which removes the final "ws c".
  DeleteTokenRange(tokens, -2, 10);
  EXPECT_EQ(DumpTokens(tokens), "ident(a) ws ident(b)");
  // A start past the end and a zero count both leave the list unchanged.
  DeleteTokenRange(tokens, 5, 1);
  DeleteTokenRange(tokens, 0, 0);
  EXPECT_EQ(DumpTokens(tokens), "ident(a) ws ident(b)");
}

TEST(CssTokenLists, SplitAtTopLevelCommasOnly) {
  TOrvelCssTokenList tokens = ParseCssComponentValues("a, f(b, c),", kCssBuildComponentValues, nullptr);
  // Only top-level commas split the list. The comma inside f() stays within its part, and the
  // trailing comma yields an empty third part.
  const auto parts = SplitTokensAtCommas(tokens);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].size(), 1u);
  EXPECT_EQ(parts[1].size(), 2u);  // white space and the function
  // The children of f are "b", ",", white space and "c", which makes 4 tokens.
  EXPECT_EQ(parts[1][1].Children().size(), 4u);
  EXPECT_TRUE(parts[2].empty());
}

TEST(CssTokenLists, AnyValue) {
  const auto anyValue = [](const std::string& css) {
    return IsCssAnyValue(ParseCssComponentValues(css, kCssBuildComponentValues, nullptr));
  };
  EXPECT_TRUE(anyValue("a f(b) [c]"));
  // An empty list does not count as a value, and neither do an empty function, a stray closer,
  // mismatched brackets, a bad url or an unclosed string.
  EXPECT_FALSE(anyValue(""));
  EXPECT_FALSE(anyValue("f()"));
  EXPECT_FALSE(anyValue("]"));
  EXPECT_FALSE(anyValue("a (b })"));
  EXPECT_FALSE(anyValue("url(a b)"));
  EXPECT_FALSE(anyValue("'a\n"));
  const TOrvelCssTokenList tokens = ParseCssComponentValues("a ! b; (c;)", kCssBuildComponentValues, nullptr);
  // Tokens are "a", ws, "!", ws, "b", ";", ws, "(c;)". The top-level ";" at index 5 rules out
  // reading from 0.
  EXPECT_FALSE(IsCssAnyValueFrom(tokens, 0));
  EXPECT_TRUE(IsCssAnyValueFrom(tokens, 7));  // "(c;)": a ";" inside a block is fine
  // Index 8 is past the end and -1 is negative; both give false.
  EXPECT_FALSE(IsCssAnyValueFrom(tokens, 8));
  EXPECT_FALSE(IsCssAnyValueFrom(tokens, -1));
}

TEST(CssTokenLists, CloneIsDeep) {
  TOrvelCssTokenList tokens = ParseCssComponentValues("f(a [b] 1.5px) #x", kCssBuildComponentValues, nullptr);
  TOrvelCssTokenList copy;
  CloneCssTokens(tokens, copy);
  // Cloning an empty list leaves the copy as it was, as the dump below shows.
  CloneCssTokens({}, copy);
  tokens = TOrvelCssTokenList();  // the copy has its own store: the original can go
  EXPECT_EQ(DumpTokens(copy), "f(ident(a) ws [ident(b)] ws dimension(1.500000 px)) ws id-hash(x)");
  // The clone keeps each token's original representation, not just its parsed value.
  EXPECT_EQ(copy.back().Representation(), "#x");
  // Cloning a null token gives an empty list.
  EXPECT_TRUE(CloneCssToken(nullptr).empty());
}

// Random texts over the characters that steer the tokenizer: the tokens always cover the text
// exactly (no comments, since those leave no token), and parsing them at every level ends.
TEST(CssRobustness, RandomTextsTokenizeCompletelyAndParse) {
  // The fixed seed and the linear congruential steps below make every run produce the same 3000
  // texts. The upper 16 bits of the state pick the length (0 to 39) and each character.
  const std::string alphabet = "aeu09+-.#@\\\n \t'\"()[]{}:;,!%<>&?Ee\r\f\x01\x80\xC3\xA9\xF0";
  uint32_t state = 2024;
  for (int round = 0; round < 3000; ++round) {
    std::string css;
    state = state * 1664525u + 1013904223u;
    const uint32_t length = (state >> 16) % 40;
    for (uint32_t i = 0; i < length; ++i) {
      state = state * 1664525u + 1013904223u;
      css += alphabet[(state >> 16) % alphabet.size()];
    }
    TOrvelCssTokenList tokens = TokenizeCss(css);
    std::string joined;
    for (const auto& token : tokens) joined += token.Representation();
    // The representations of all tokens, joined, must equal the preprocessed input, so no
    // character is lost or duplicated.
    ASSERT_EQ(joined, PreprocessCssInput(css)) << "css: " << css << "\ntokens: " << DumpTokens(tokens);

    const TOrvelCssRawRuleList rules = ParseCssRules(tokens, true);
    TOrvelCssRawDeclarationList declarations;
    TOrvelCssRawRuleList nested;
    ParseCssDeclarations(tokens, declarations, nested);
    for (const auto& declaration : declarations) {
      EXPECT_FALSE(declaration.Name.empty()) << "css: " << css;
      // Every declaration found in random input has a name, and its value never starts with white
      // space.
      EXPECT_TRUE(declaration.Value.empty() || declaration.Value.front().Kind() != ctkWhitespace) << "css: " << css;
    }
    BuildComponentValues(tokens);
    // Tokenizing into component values in one pass gives the same list as the two steps.
    ASSERT_EQ(DumpTokens(TokenizeCss(css, kCssBuildComponentValues)), DumpTokens(tokens)) << "css: " << css;
    StripWhitespaceTokens(tokens, nullptr);
    // Stripping white space after building must also match the one-pass tokenizer given both
    // flags.
    ASSERT_EQ(DumpTokens(TokenizeCss(css, kCssBuildComponentValues | kCssStripWhitespace)), DumpTokens(tokens))
        << "css: " << css;
  }
}

}  // namespace
}  // namespace orvel
