/*
 * Table-driven tests for the CSS value readers. Each case tokenizes a text with ValueTokens and
 * passes the first token to a reader; position tests pass the whole list with a start index. The
 * result is compared through a describing helper, or as "refused" when the reader returns false.
 * Keyword and shorthand tables are checked by index lookups and by joining the names of the
 * longhands a shorthand expands to.
 */
#include "engine/css/CssValueReaders.h"

#include "engine/base/StringId.h"
#include "engine/css/CssKeywords.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvel {
namespace {

// Wraps both colour readers so that each case reduces to one string. orAuto selects
// ParseColorOrAutoToken, which also accepts the keyword auto.
std::string ReadColor(std::string_view text, bool orAuto = false) {
  const TOrvelCssTokenList tokens = ValueTokens(text);
  TOrvelWebColor color;
  // An empty list yields a default token instead of indexing an empty list, so the "" case reaches
  // the reader and is refused there.
  const TOrvelCssToken token = tokens.empty() ? TOrvelCssToken() : tokens.front();
  const bool ok = orAuto ? ParseColorOrAutoToken(token, color) : ParseColorToken(token, color);
  return ok ? DescribeColor(color) : "refused";
}

TEST(CssColorTokens, Table) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Hex digits are doubled: #abc gives 0xaa=170, 0xbb=187, 0xcc=204, and the missing alpha is 255.
  // In "#ABCD" the alpha dd is 221. Percentages scale by 255, so 10% is 25.5, which rounds to 26,
  // and 50% rounds to 128.
  const Case cases[] = {
      {"#abc", "rgba(170,187,204,255)"},
      {"#ABCD", "rgba(170,187,204,221)"},
      {"#ff000080", "rgba(255,0,0,128)"},
      {"#12345", "refused"},
      {"Red", "rgba(255,0,0,255)"},
      {"transparent", "rgba(0,0,0,0)"},
      {"currentColor", "currentcolor"},
      {"auto", "refused"},
      {"rgb(255 0 0 / 50%)", "rgba(255,0,0,128)"},  // 127.5 rounds to the even 128
      {"rgba(300, -5, 0, 0.5)", "rgba(255,0,0,128)"},
      {"RGB(10%, 50%, 100%)", "rgba(26,128,255,255)"},
      {"rgb(1 2,3)", "rgba(1,2,3,255)"},  // separators are neither required nor compared
      {"rgb(1/2/3)", "rgba(1,2,3,255)"},
      {"rgb(1e39 -1e39 0 / 1e39)", "rgba(255,0,0,255)"},  // saturated numbers are clamped, not converted blindly
      {"hsl(3e38 1e30% 1e30%)", "rgba(0,0,0,255)"},       // far out of range, yet a defined colour
      {"rgb(1, 2)", "refused"},
      {"rgb(1, 2, 3, 4, 5)", "refused"},
      {"rgb()", "refused"},
      {"rgb(1, 2, red)", "refused"},
      {"rgb(10deg, 0, 0)", "refused"},
      {"hsl(120, 100%, 50%)", "rgba(0,255,0,255)"},
      {"hsl(120deg 100% 25%)", "rgba(0,128,0,255)"},  // green 127.5 rounds to 128
      {"hsl(480 100% 50%)", "rgba(0,255,0,255)"},
      {"hsla(120 100% 50% / 0.25)", "rgba(0,255,0,64)"},
      {"hsl(0.5turn 100% 50%)", "rgba(0,255,255,255)"},  // hue units are honoured: half a turn is cyan
      {"hsl(200grad 100% 50%)", "rgba(0,255,255,255)"},
      {"hsl(3.14159265rad 100% 50%)", "rgba(0,255,255,255)"},
      {"hsl(-0.25turn 100% 50%)", "rgba(128,0,255,255)"},
      {"hsl(10px 100% 50%)", "refused"},
      {"hsl(0 100% 50deg)", "refused"},
      {"cmyk(0, 0, 0, 0)", "refused"},
      {"12px", "refused"},
      {"", "refused"},
  };
  // The table runs with orAuto false, so "auto" is refused there.
  for (const Case& c : cases) EXPECT_EQ(ReadColor(c.text), c.expected) << "value: " << c.text;

  // With orAuto, auto in any case reads as currentcolor. Ordinary colours still pass, and other
  // keywords such as none are still refused.
  EXPECT_EQ(ReadColor("auto", true), "currentcolor");
  EXPECT_EQ(ReadColor("AUTO", true), "currentcolor");
  EXPECT_EQ(ReadColor("#00f", true), "rgba(0,0,255,255)");
  EXPECT_EQ(ReadColor("none", true), "refused");
}

TEST(CssLengthTokens, FlagsAndKeywords) {
  static constexpr std::string_view kAuto[] = {"auto"};
  struct Case {
    std::string_view text;
    // Flags are given as raw numbers, combined with the named bits kCssGridTrack and
    // kCssNonNegative. The cases fix which inputs each combination accepts.
    uint32_t flags;
    bool withAuto;
    std::string_view expected;
  };
  // A keyword match is described by its index in the supplied list, so "keyword 0" means the first
  // entry of kAuto.
  const Case cases[] = {
      {"0", 2, false, "0px"},  // 0 is 0 px whatever the flags
      {"5", 2, false, "refused"},
      {"AUTO", 19, true, "keyword 0"},
      {"auto", 19, false, "refused"},
      {"none", 19, true, "refused"},
      {"-2px", 19, true, "refused"},
      {"-2px", 3, false, "-2px"},
      {"2PX", 19, true, "2px"},
      {"3q", 19, false, "refused"},
      {"1.5em", 1, false, "1.5em"},
      {"2rem", 1, false, "2rem"},
      {"1fr", 19, false, "refused"},  // fr is a length only inside grid track lists
      {"1fr", 19 | kCssGridTrack, false, "1fr"},
      {"2cqw", 19, false, "2cqw"},  // the container-query units are lengths everywhere
      {"2CQH", 19, false, "2cqh"},
      {"2cqi", 1, false, "2cqi"},
      {"2cqb", 1, false, "2cqb"},
      {"2cqmin", 19, false, "2cqmin"},
      {"2CQMAX", 19, false, "2cqmax"},
      {"-2cqw", 19, false, "refused"},
      {"2CQMAX", 19 | kCssGridTrack, false, "2cqmax"},
      {"3", 8, false, "3"},
      {"2.5", 8, false, "refused"},
      {"3.0", 8, false, "refused"},
      {"-3", 8, false, "-3"},
      {"-3", 8 | kCssNonNegative, false, "refused"},
      {"1.5", 23, false, "1.5"},
      {"50%", 1, false, "refused"},
      {"50%", 2, false, "50%"},
      {"-50%", 19, false, "refused"},
      {"10px", 2, false, "refused"},
      {"calc(-10px)", 19, false, "-10px"},  // non-negative does not apply to calc()
      {"CALC(50%)", 2, false, "50%"},
      {"calc(1px)", 4, false, "refused"},
      {"min(1px, 2px)", 3, false, "refused"},
      {"\"1px\"", 3, false, "refused"},
  };
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    TOrvelCssLength length;
    // Without withAuto the keyword list is empty, so "auto" is refused even under the same flags.
    const bool ok = ParseLengthToken(tokens.front(), length, c.flags,
                                     c.withAuto ? TOrvelCssKeywordList(kAuto) : TOrvelCssKeywordList());
    EXPECT_EQ(ok ? DescribeLength(length) : "refused", c.expected) << "value: " << c.text << ", flags " << c.flags;
  }
  TOrvelCssLength length;
  // A default token is refused even with flags 31.
  EXPECT_FALSE(ParseLengthToken(TOrvelCssToken(), length, 31));
}

TEST(CssKeywordTokens, ListsAndBase) {
  int32_t value = -1;
  // The match ignores case; "Inline-Block" stores its index 3 in the display list.
  EXPECT_TRUE(ParseKeywordToken(ValueTokens("Inline-Block").front(), value, GetKeywordList(osid_display)));
  EXPECT_EQ(value, 3);
  // The fourth argument is added to the index: wrap at index 1 plus base 100 gives 101.
  EXPECT_TRUE(ParseKeywordToken(ValueTokens("wrap").front(), value, GetKeywordList(osid_flex_wrap), 100));
  EXPECT_EQ(value, 101);
  // A string token is not a keyword even when its text matches. A name that only starts with a
  // keyword, such as "blocky", does not match either.
  EXPECT_FALSE(ParseKeywordToken(ValueTokens("\"block\"").front(), value, GetKeywordList(osid_display)));
  EXPECT_FALSE(ParseKeywordToken(ValueTokens("blocky").front(), value, GetKeywordList(osid_display)));
  EXPECT_FALSE(ParseKeywordToken(TOrvelCssToken(), value, GetKeywordList(osid_display)));
}

TEST(CssUrlTokens, Forms) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Whitespace around the address is dropped, both bare and quoted forms are read, and src() is
  // accepted like url(). Two strings, a bare address containing a space, an uri() function or a
  // plain keyword are refused.
  const Case cases[] = {
      {"url(a.png)", "a.png"},      {"url(  b.png  )", "b.png"},   {"url( \"c d.png\" )", "c d.png"},
      {"URL(' e.png\t')", "e.png"}, {"src(\"f.woff\")", "f.woff"}, {"url(\"a\" \"b\")", "refused"},
      {"url(a b)", "refused"},      {"uri(\"x\")", "refused"},     {"none", "refused"},
  };
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    std::string url = "?";
    const bool ok = ParseUrlToken(tokens.front(), url);
    EXPECT_EQ(ok ? url : "refused", c.expected) << "value: " << c.text;
  }
}

TEST(CssAngleTokens, Units) {
  struct Case {
    std::string_view text;
    bool allowPercent;
    std::string_view expected;
  };
  // Results are in degrees: 1turn is 360, 100grad is 90 because a turn is 400grad, and
  // 3.14159265rad is 180. With allowPercent, 25% is a quarter turn, 90. A unitless number is
  // accepted only when it is 0.
  const Case cases[] = {
      {"0", false, "0"},          {"5", false, "refused"},         {"1turn", false, "360"}, {"100grad", false, "90"},
      {"-45DEG", false, "-45"},   {"3.14159265rad", false, "180"}, {"25%", true, "90"},     {"25%", false, "refused"},
      {"10px", false, "refused"}, {"deg", false, "refused"},
  };
  for (const Case& c : cases) {
    float degrees = -1;
    const bool ok = ParseAngleToken(ValueTokens(c.text).front(), degrees, c.allowPercent);
    EXPECT_EQ(ok ? DescribeNumber(degrees) : "refused", c.expected) << "value: " << c.text;
  }
}

TEST(CssPositionTokens, OneAndTwoValues) {
  struct Case {
    std::string_view text;
    bool asPercent;
    std::string_view expected;  // "x | y | tokens read"
  };
  // Both keyword orders give the same pair, so the keyword for each axis ends up in its own slot.
  // A single keyword leaves the other axis at the value "center" gives, keyword 4. With asPercent,
  // keywords become percentages: right and bottom become 100%, center 50%, top 0%.
  const Case cases[] = {
      {"top left", false, "keyword 0 | keyword 2 | 2"},
      {"left top", false, "keyword 0 | keyword 2 | 2"},
      {"center left", false, "keyword 0 | keyword 4 | 2"},
      {"top 10px", false, "refused"},
      {"left right", false, "refused"},
      {"top bottom", false, "refused"},
      {"center", false, "keyword 4 | keyword 4 | 1"},
      {"bottom", false, "keyword 4 | keyword 3 | 1"},
      {"right bottom", true, "100% | 100% | 2"},
      {"center top", true, "50% | 0% | 2"},
      {"10px 20%", false, "10px | 20% | 2"},
      {"10px top", false, "10px | keyword 2 | 2"},
      {"0 0", false, "0px | 0px | 2"},
      {"10px red", false, "10px | keyword 4 | 1"},
      {"red", false, "refused"},
      {"1em", true, "1em | 50% | 1"},
  };
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    int32_t index = 0;
    TOrvelCssLength x, y;
    // index is read and written: it starts where parsing begins and ends just past the last token
    // consumed. In "10px red" the colour is left unread and the index stays at 1.
    const bool ok = ParsePositionTokens(tokens, index, x, y, c.asPercent);
    const std::string actual =
        ok ? DescribeLength(x) + " | " + DescribeLength(y) + " | " + std::to_string(index) : "refused";
    EXPECT_EQ(actual, c.expected) << "value: " << c.text;
  }
  // From an index inside the list, and past its end.
  const TOrvelCssTokenList tokens = ValueTokens("url(a) right 5px / auto");
  int32_t index = 1;
  TOrvelCssLength x, y;
  ASSERT_TRUE(ParsePositionTokens(tokens, index, x, y, true));
  EXPECT_EQ(DescribeLength(x) + " " + DescribeLength(y) + " " + std::to_string(index), "100% 5px 3");
  index = 5;
  EXPECT_FALSE(ParsePositionTokens(tokens, index, x, y, true));
}

TEST(CssKeywordTables, IndicesAndLonghands) {
  // Lookup ignores case and returns the index in the given property's list. A keyword that belongs
  // to another property gives -1.
  EXPECT_EQ(FindCssKeyword("inline-text", GetKeywordList(osid_display)), 15);
  EXPECT_EQ(FindCssKeyword("FLOW-ROOT", GetKeywordList(osid_display)), 20);
  EXPECT_EQ(FindCssKeyword("xx-small", GetKeywordList(osid_display)), -1);
  EXPECT_EQ(FindCssKeyword("self-end", GetKeywordList(osid_justify_self)), 8);
  EXPECT_EQ(FindCssKeyword("outset", GetKeywordList(osid_border_left_style)), 9);
  EXPECT_EQ(FindCssKeyword("content-box", GetKeywordList(osid_background_clip)), 2);
  EXPECT_TRUE(GetKeywordList(osid_color).empty());

  // Joins the name of each id with single spaces, so a whole expansion can be compared as one
  // string.
  const auto names = [](std::span<const int32_t> ids) {
    std::string text;
    for (const int32_t id : ids) text += (text.empty() ? "" : " ") + NameOfId(id);
    return text;
  };
  // The four sides come in the order top, right, bottom, left.
  EXPECT_EQ(names(GetShorthandLonghands(osid_border_color)),
            "border-top-color border-right-color border-bottom-color border-left-color");
  EXPECT_EQ(names(GetShorthandLonghands(osid_border_left)), "border-left-width border-left-style border-left-color");
  EXPECT_EQ(names(GetShorthandLonghands(osid_list_style)),
            "list-style-image list-style-image-baseurl list-style-position list-style-type");
  // border expands to 12 longhands, and its fifth entry is border-top-style.
  EXPECT_EQ(GetShorthandLonghands(osid_border).size(), 12u);
  EXPECT_EQ(names(GetShorthandLonghands(osid_border).subspan(4, 1)), "border-top-style");
  // A longhand has no expansion of its own, so its span is empty.
  EXPECT_TRUE(GetShorthandLonghands(osid_margin_top).empty());
}

}  // namespace
}  // namespace orvel
