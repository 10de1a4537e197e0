#include "engine/css/CssTokenizer.h"

#include "tests/engine/css/CssTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace orvel {
namespace {

struct TTokenCase {
  std::string Css;
  std::string Tokens;  // DumpTokens of the result
};

class TokenSequences : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokenSequences, Tokenize) {
  EXPECT_EQ(DumpTokens(TokenizeCss(GetParam().Css)), GetParam().Tokens) << "css: " << GetParam().Css;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenSequences,
    ::testing::Values(
        // CR LF is one line feed, so a string broken by it is one bad string.
        TTokenCase{"'a\r\nb", "bad-string ws ident(b)"}, TTokenCase{"a\fb", "ident(a) ws ident(b)"},
        TTokenCase{std::string("a\0b", 3),
                   "ident(a\xEF\xBF\xBD"
                   "b)"},
        // Comments leave no token; an unterminated one swallows the rest.
        TTokenCase{"a/**//**/b", "ident(a) ident(b)"}, TTokenCase{"a /* b { c", "ident(a) ws"},
        // A unicode range is one ident "u"; after a letter, u+a is the selector it looks like.
        TTokenCase{"u+0025-00ff", "ident(u)"}, TTokenCase{"U+4??", "ident(U)"},
        TTokenCase{"u+a", "ident(u) delim(+) ident(a)"}, TTokenCase{"u+abbr", "ident(u) delim(+) ident(abbr)"},
        TTokenCase{"u + a", "ident(u) ws delim(+) ws ident(a)"},
        // url( with a quoted string is a function; otherwise an url or bad-url token.
        TTokenCase{"url( 'x')", "function(url) ws string(x) delim())"}, TTokenCase{"url(a.png)", "url(a.png)"},
        TTokenCase{"URL(  a.png  )", "url(a.png)"}, TTokenCase{"url(a b)", "bad-url"},
        TTokenCase{"url(a\\)b)", "url(a)b)"}, TTokenCase{"url(a\"b) c", "bad-url ws ident(c)"},
        // Escapes: 0, surrogates and values beyond U+10FFFF give U+FFFD; one white space ends a hex escape.
        TTokenCase{"\\0", "ident(\xEF\xBF\xBD)"}, TTokenCase{"\\D800", "ident(\xEF\xBF\xBD)"},
        TTokenCase{"\\110000", "ident(\xEF\xBF\xBD)"}, TTokenCase{"\\41 b", "ident(Ab)"},
        TTokenCase{"\\\nx", "delim(\\) ws ident(x)"}, TTokenCase{"<a <!--", "delim(<) ident(a) ws cdo"},
        // Hashes: "#" before a space is a delimiter; the id type needs a name that starts an identifier.
        TTokenCase{"# ", "delim(#) ws"}, TTokenCase{"#1a #a1 #-", "hash(1a) ws id-hash(a1) ws hash(-)"},
        TTokenCase{"a-->", "ident(a--) delim(>)"}, TTokenCase{"a -->", "ident(a) ws cdc"},
        TTokenCase{"@media @ 1", "at(media) ws delim(@) ws number(1.000000)"},
        TTokenCase{"12px 50% 2e3px", "dimension(12.000000 px) ws percentage(50.000000) ws dimension(2000.000000 px)"},
        TTokenCase{"1em 1e 1e+ 1e+2",
                   "dimension(1.000000 em) ws dimension(1.000000 e) ws dimension(1.000000 e) "
                   "delim(+) ws number(100.000000)"},
        TTokenCase{"f(x) ( [ {", "function(f) ident(x) delim()) ws delim(() ws delim([) ws delim({)"}));

TEST(CssTokenizer, RepresentationIsTheExactSourceText) {
  const std::string css = "a\\62 c /**/ 'x\\'y' #i\\64 +1.5e1px url( p ) u+0-7f -->";
  const TOrvelCssTokenList tokens = TokenizeCss(css);
  std::string joined;
  for (const auto& token : tokens) joined += token.Representation();
  EXPECT_EQ(joined, "a\\62 c  'x\\'y' #i\\64 +1.5e1px url( p ) u+0-7f -->") << DumpTokens(tokens);
  EXPECT_EQ(tokens[0].Value(), "abc");
  EXPECT_EQ(tokens[3].Value(), "x'y");
}

struct TNumberCase {
  std::string Css;
  float Number;
  uint8_t NumberType;
};

class NumberConversion : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(NumberConversion, ValueAndType) {
  const TOrvelCssTokenList tokens = TokenizeCss(GetParam().Css);
  ASSERT_EQ(tokens.size(), 1u) << "css: " << GetParam().Css << " gave " << DumpTokens(tokens);
  EXPECT_EQ(tokens[0].Number(), GetParam().Number) << "css: " << GetParam().Css;
  EXPECT_FALSE(std::signbit(tokens[0].Number()) && GetParam().Number == 0) << "negative zero for " << GetParam().Css;
  EXPECT_EQ(tokens[0].NumberType(), GetParam().NumberType) << "css: " << GetParam().Css;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberConversion,
    ::testing::Values(TNumberCase{"10", 10, 0}, TNumberCase{"10.0", 10, 1}, TNumberCase{"-0", 0, 0},
                      TNumberCase{"-0.0e5", 0, 1}, TNumberCase{"1e39", 3.4e38f, 1}, TNumberCase{"-1e39", -3.4e38f, 1},
                      TNumberCase{"1e38", 1e38f, 1}, TNumberCase{"1e-39", 0, 1}, TNumberCase{"-1e-39", 0, 1},
                      TNumberCase{"2.5%", 2.5f, 0}, TNumberCase{".5e1", 5, 1}, TNumberCase{"+.25", 0.25f, 1},
                      // Huge texts saturate instead of overflowing the single-precision field.
                      TNumberCase{"1" + std::string(400, '0'), 3.4e38f, 0},
                      TNumberCase{"-" + std::string(400, '9') + "px", -3.4e38f, 0}, TNumberCase{"9e38", 3.4e38f, 1},
                      TNumberCase{"1e99999999999999999999", 3.4e38f, 1},
                      TNumberCase{"0." + std::string(400, '9'), 1, 1},
                      TNumberCase{"-0." + std::string(60, '0') + "1", 0, 1},
                      // The whole text is converted at once: a long integer part meets its exponent
                      // before anything saturates, and fraction digits count after leading zeros.
                      TNumberCase{"1" + std::string(50, '0') + "e-20", 1e30f, 1},
                      TNumberCase{"0.0000000000000000005", 5e-19f, 1},
                      TNumberCase{"-0.000000000000000000123456789e10px", -1.23456789e-9f, 1}));

// A unicode range takes at most six hex digits and question marks, and a range end only after
// digits; whatever follows is tokenized on its own.
TEST(CssTokenizer, UnicodeRangeReadsAtMostSixDigits) {
  const std::pair<std::string, std::string> cases[] = {
      {"u+0025-00ff", "u+0025-00ff"}, {"U+1000000-2", "U+100000|0|-2"}, {"u+0-7fffffff", "u+0-7fffff|ff"},
      {"U+100000?", "U+100000|?"},    {"u+???????", "u+??????|?"},      {"U+1?2", "U+1?|2"},
      {"U+1?-50", "U+1?|-50"},        {"u+12?? x", "u+12??| |x"},       {"U+10-", "U+10|-"},
  };
  for (const auto& [css, expected] : cases) {
    std::string representations;
    for (const auto& token : TokenizeCss(css)) {
      if (!representations.empty()) representations += '|';
      representations += token.Representation();
    }
    EXPECT_EQ(representations, expected) << "css: " << css;
  }
}

// A value that reads as it is written is a part of the token's source text; only one that
// differs from it (escapes, a byte that is not UTF-8) is kept apart.
TEST(CssTokenizer, ValuesAreViewsOfTheSourceUnlessTheyDiffer) {
  const std::pair<std::string, bool> cases[] = {
      {"name", true},      {"'text'", true},   {"url( a.png )", true}, {"12px", true},
      {"#id", true},       {"@media", true},   {"f(", true},           {"\xC3\xA9t\xC3\xA9", true},
      {"n\\61 me", false}, {"'a\\62'", false}, {"'a\\\nb'", false},    {"a\xC3", false},
  };
  for (const auto& [css, inSource] : cases) {
    const TOrvelCssTokenList tokens = TokenizeCss(css);
    ASSERT_FALSE(tokens.empty()) << "css: " << css;
    const std::string_view text = tokens[0].Representation(), value = tokens[0].Value();
    ASSERT_FALSE(value.empty()) << "css: " << css;
    const std::less_equal<const char*> notAfter;
    const bool isPartOfText =
        notAfter(text.data(), value.data()) && notAfter(value.data() + value.size(), text.data() + text.size());
    EXPECT_EQ(isPartOfText, inSource) << "css: " << css << ", value: " << value;
  }
}

TEST(CssTokenizer, KeywordTextFoldsIdentsOnly) {
  const TOrvelCssTokenList tokens = TokenizeCss("COLOR --MyVar 'Text' Über");
  EXPECT_EQ(tokens[0].KeywordText(), "color");
  EXPECT_EQ(tokens[2].KeywordText(), "--MyVar");
  EXPECT_EQ(tokens[4].KeywordText(), "");
  EXPECT_EQ(tokens[6].KeywordText(),
            "\xC3\x9C"
            "ber");  // ASCII folding only
}

TEST(CssTokenizer, SerializesTokensAndComponentValues) {
  TOrvelCssTokenListBuilder builder;
  builder.Open(ctkFunctionValue, "rgb");
  builder.AppendNumeric(ctkNumber, 1, 0, "", "1");
  builder.Append(',', "", ",");
  builder.Close();
  builder.Append(ctkBracketBlock);
  const TOrvelCssTokenList list = builder.Finish();
  EXPECT_EQ(SerializeCssTokens(list, 0, -1, false), "rgb(1,)[]");
  EXPECT_EQ(SerializeCssTokens(list, 0, -1, true), "rgb(1 ,) []");
  EXPECT_EQ(SerializeCssTokens(list, 1, 5, false), "[]");
  EXPECT_EQ(ClosingBracketOf('{'), '}');
  EXPECT_EQ(ClosingBracketOf('x'), 'x');
}

TEST(CssTokenizer, DeclarationWhitespaceLeftOutOfQualifiedRuleBlocksOnly) {
  struct Case {
    std::string_view css;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a b { c : d  e( f g ) }", "ident(a) ws ident(b) ws {ident(c) delim(:) ident(d) e(ident(f) ident(g))}"},
      {"@media x { a  b { c: d e } } f{g: h i}",
       "at(media) ws ident(x) ws {ws ident(a) ws ident(b) ws {ident(c) delim(:) ident(d) ident(e)} ws} ws "
       "ident(f) {ident(g) delim(:) ident(h) ident(i)}"},
      {"@font-face { src: a b } ; x { y: z  w }",
       "at(font-face) ws {ws ident(src) delim(:) ws ident(a) ws ident(b) ws} ws delim(;) ws ident(x) ws "
       "{ident(y) delim(:) ident(z) ident(w)}"},
      {"<!-- @x; a {b: c d}", "cdo ws at(x) delim(;) ws ident(a) ws {ident(b) delim(:) ident(c) ident(d)}"},
      {"a { & b { c: d } e: f g }",
       "ident(a) ws {delim(&) ident(b) {ident(c) delim(:) ident(d)} ident(e) delim(:) "
       "ident(f) ident(g)}"},
      {"{ a: b c }", "{ident(a) delim(:) ident(b) ident(c)}"},
  };
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = TokenizeCss(c.css, kCssBuildComponentValues | kCssStripDeclarationWhitespace);
    EXPECT_EQ(DumpTokens(tokens), c.expected) << "css: " << c.css;
  }
}

TEST(CssTokenizer, PreprocessingLeavesCleanTextAlone) {
  EXPECT_EQ(PreprocessCssInput("a { b: c }\n"), "a { b: c }\n");
  EXPECT_EQ(PreprocessCssInput("a\r\n\rb\f"), "a\n\nb\n");
}

TEST(CssTokenizer, BrokenUtf8AndTruncatedInputEndCleanly) {
  for (const std::string& css :
       {std::string("\xE2"), std::string("a\xF0\x9F"), std::string("'\\"), std::string("url(\\"), std::string("#\\"),
        std::string("u+"), std::string("1e"), std::string("@-"), std::string("\xC3\x28")}) {
    const TOrvelCssTokenList tokens = TokenizeCss(css);
    std::string joined;
    for (const auto& token : tokens) joined += token.Representation();
    EXPECT_EQ(joined, css) << "tokens: " << DumpTokens(tokens);
  }
}

}  // namespace
}  // namespace orvel
