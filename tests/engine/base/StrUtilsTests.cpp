/*
 * Checks the string helpers with tables of inputs and expected results: trimming, ASCII-only case
 * folding, matching at a position, finding a word in a separated list, matching brackets,
 * splitting on dropped, kept and quoted delimiters, and reading leading digits or numbers. String
 * positions are 1-based, and a failed search gives 0 or the caller's default.
 */
#include "engine/base/StrUtils.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(StrUtils, TrimChars) {
  EXPECT_EQ(TrimChars(" \t\n\f\r ", kHtmlWhitespace), "");
  EXPECT_EQ(TrimChars("  a b\t", kHtmlWhitespace), "a b");
  EXPECT_EQ(TrimChars("\"'x'\"", "\"'"), "x");
  EXPECT_EQ(TrimChars("", kHtmlWhitespace), "");
  EXPECT_EQ(TrimChars("abc", ""), "abc");
}

TEST(StrUtils, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(AsciiLowerCase("Hello-WORLD \xC3\x89"), "hello-world \xC3\x89");
  EXPECT_TRUE(AsciiSameText("Content-Type", "content-TYPE"));
  EXPECT_FALSE(AsciiSameText("ab", "abc"));
  EXPECT_FALSE(AsciiSameText("\xC3\x89", "\xC3\xA9"));
  EXPECT_TRUE(LowerEquals("DiV", "div"));
  EXPECT_FALSE(LowerEquals("div", "DIV"));  // the literal is not folded
  EXPECT_FALSE(LowerEquals("divs", "div"));
}

TEST(StrUtils, HasSubstringAt) {
  struct Case {
    int32_t pos;
    std::string_view sub;
    bool expected;
  };
  // Positions count from 1 and negative ones count back from the end, so -1 is the 'c' at 3 and -3
  // is the start; an empty sub matches from 0 to 4 but not at 5 or -4.
  const Case cases[] = {
      {1, "ab", true}, {2, "bc", true}, {3, "cd", false},  {4, "", true},   {5, "", false},     {0, "", true},
      {0, "c", false}, {-1, "c", true}, {-3, "abc", true}, {-4, "", false}, {1, "abcd", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasSubstringAt("abc", c.pos, c.sub), c.expected) << "pos " << c.pos << " sub '" << c.sub << "'";
  }
}

TEST(StrUtils, SliceEquals) {
  // Start 2 with length 3 covers 'ell'; the length must equal the sub's length and the slice must
  // fit, yet an empty slice at 6, just past the end, matches.
  EXPECT_TRUE(SliceEquals("hello", 2, 3, "ell"));
  EXPECT_FALSE(SliceEquals("hello", 2, 2, "ell"));
  EXPECT_FALSE(SliceEquals("hello", 4, 3, "lo!"));
  EXPECT_TRUE(SliceEquals("hello", 6, 0, ""));
}

TEST(StrUtils, IndexInList) {
  struct Case {
    std::string_view word;
    std::string_view list;
    int32_t expected;
  };
  // Items are whole and case-sensitive, and they are counted from 0 with empty ones included, so
  // 'c' in 'a;;c' is 2 and 'ab' is not in 'a;b'; an empty word is never found.
  const Case cases[] = {
      {"c", "a;;c", 2},  {"a", "a;;c", 0},   {"", "a;;c", 99}, {"a", "", 99},
      {"A", "a;b", 99},  {"b", "a;b;", 1},   {"x", "a;b", 99}, {"none", "auto;none;normal", 1},
      {"ab", "a;b", 99}, {"b", "abc;b;", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndexInList(c.word, c.list, 99), c.expected) << "word '" << c.word << "' list '" << c.list << "'";
  }
  EXPECT_EQ(IndexInList("b", "a,b", -1, ','), 1);
  EXPECT_TRUE(InList("solid", "none;hidden;solid"));
  EXPECT_FALSE(InList("", "none;hidden;solid"));
}

TEST(StrUtils, FindMatchingBracket) {
  // The start is the 1-based position of the opening bracket and the result is that of its
  // partner: from 1, the inner pair at 3 and 5 is passed over and 7 returned.
  EXPECT_EQ(FindMatchingBracket("(a(b)c)d", 1, '(', ')'), 7);
  EXPECT_EQ(FindMatchingBracket("(a(b)c)d", 3, '(', ')'), 5);
  EXPECT_EQ(FindMatchingBracket("(a(b)c", 1, '(', ')'), 0);
  EXPECT_EQ(FindMatchingBracket("(a)", 4, '(', ')'), 0);
  EXPECT_EQ(FindMatchingBracket("(a)", 0, '(', ')'), 0);
  // A close before any open lowers the depth below 0, so the next pair does not match.
  EXPECT_EQ(FindMatchingBracket(")(a)", 1, '(', ')'), 0);
}

TEST(StrUtils, SplitString) {
  struct Case {
    std::string_view text;
    std::string_view drop;
    std::string_view keep;
    std::string_view quotes;
    std::vector<std::string> expected;
  };
  // Empty items are dropped and kept delimiters become items of their own; a quote character
  // shields delimiters until it closes, '(' closing at ')' and '[' at ']' with nesting counted, as
  // in 'f(g(a,b),c)'.
  const Case cases[] = {
      {"a,\"b,c\",d", ",", "", "\"", {"a", "\"b,c\"", "d"}},
      {"a,,b,", ",", "", "", {"a", "b"}},
      {"a, \"b,c", ", ", "", "\"", {"a", "\"b,c"}},  // unclosed quote runs to the end
      {"rgb(1, 2), red", ", ", "", "(", {"rgb(1, 2)", "red"}},
      {"f(g(a,b),c),d", ",", "", "(", {"f(g(a,b),c)", "d"}},
      {"a/b c", " ", "/", "", {"a", "/", "b", "c"}},
      {"a/", "", "/", "", {"a", "/"}},
      {"/", "", "/", "", {"/"}},
      {"x[1,2]y,z", ",", "", "[", {"x[1,2]y", "z"}},
      {"", ",", "", "", {}},
      {"a,b", "", "", "\"", {}},
      {"'a' 'b'", " ", "", "'", {"'a'", "'b'"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items;
    SplitString(c.text, items, c.drop, c.keep, c.quotes);
    EXPECT_EQ(items, c.expected) << "text '" << c.text << "'";
  }
  std::vector<std::string> items{"kept"};
  SplitString("a b", items, " ", "", "");
  EXPECT_EQ(items, (std::vector<std::string>{"kept", "a", "b"}));  // appends
}

TEST(StrUtils, LeadingDigitsAndNumber) {
  EXPECT_EQ(LeadingDigits("12px"), "12");
  EXPECT_EQ(LeadingDigits("px12"), "");
  EXPECT_EQ(LeadingDigits("123"), "123");
  // Dots are taken along with digits without limit, so '1.5.2' is read whole.
  EXPECT_EQ(LeadingNumber("1.5.2px"), "1.5.2");
  EXPECT_EQ(LeadingNumber(".5em"), ".5");
  EXPECT_EQ(LeadingNumber(""), "");
}

}  // namespace
}  // namespace orvel
