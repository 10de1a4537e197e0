/*
 * Tests the SVG value parsers: plain numbers, lengths, font sizes, number and dash lists, view
 * boxes, colours, url ids and DOCTYPE entity expansion. Each test walks a table of cases, passes
 * the text to the parser, compares the result and names the text when a case fails. Join turns a
 * float array into one string of rounded numbers, so list results compare as text. ExpandAndStrip
 * finds the DOCTYPE, expands its entities in place, then erases the declaration.
 */
#include "engine/svg/SvgValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SvgTestSupport.h"

namespace orvel {
namespace {

using testing::FormatNumber;

// Each value goes through FormatNumber (rounded to 1e-4), with single spaces between values; an
// empty array gives "".
std::string Join(const TOrvelSingleArray& values) {
  std::string text;
  for (float v : values) text += (text.empty() ? "" : " ") + FormatNumber(v);
  return text;
}

struct NumberCase {
  std::string_view text;
  float expected;
};

// A result other than 0 needs the whole text to be a decimal number. A trailing space, unit, hex
// prefix, lone sign or exponent, inf, nan or a value past float range ("1e50") gives 0, while
// leading blanks and a sign are accepted.
TEST(SvgValues, SvgStrToFloatReadsWholeDecimalNumbers) {
  const NumberCase cases[] = {
      {"1", 1},  {" 2.5", 2.5f}, {"-3", -3}, {"+4", 4},   {"1e3", 1000}, {"2.5E-1", 0.25f}, {".5", 0.5f},
      {"5.", 5}, {"1.2.3", 0},   {"abc", 0}, {"1px", 0},  {"", 0},       {"-", 0},          {"1e", 0},
      {"e3", 0}, {"1e50", 0},    {"1 ", 0},  {"0x10", 0}, {"inf", 0},    {"nan", 0},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(SvgStrToFloat(c.text), c.expected) << "text: '" << c.text << "'";
}

// The cases fix 96 pixels per inch (2in gives 192, 1pt gives 96/72). A percentage becomes a
// fraction, and em and rem give their bare number. Unknown units (ex, vw) and upper-case units
// give 0.
TEST(SvgValues, ParseLength) {
  const NumberCase cases[] = {
      {"2in", 192},   {"1pt", 1.3333334f}, {"50%", 0.5f},        {" 12px ", 12}, {"10ex", 0}, {"px", 0},
      {"", 0},        {"1cm", 37.795277f}, {"10mm", 37.795277f}, {"1pc", 16},    {"2em", 2},  {"3rem", 3},
      {"1e2px", 100}, {"2.5E-1", 0.25f},   {"5vw", 0},           {"7", 7},       {"%", 0},    {"1PX", 0},
  };
  for (const NumberCase& c : cases) EXPECT_FLOAT_EQ(ParseLength(c.text), c.expected) << "text: '" << c.text << "'";
}

TEST(SvgValues, TryParseNumberLeavesKeywordsAlone) {
  struct Case {
    std::string_view text;
    bool expected;
    float value;
  };
  const Case cases[] = {{"auto", false, 0}, {"inherit", false, 0}, {"", false, 0},     {" -3", true, -3},
                        {".5", true, 0.5f}, {"+2px", true, 2},     {"50%", true, 0.5f}};
  for (const Case& c : cases) {
    // The start value 99 shows that a failed parse still writes 0 into the output.
    float value = 99;
    EXPECT_EQ(TryParseNumber(c.text, value), c.expected) << "text: '" << c.text << "'";
    EXPECT_EQ(value, c.value) << "text: '" << c.text << "'";
  }
}

// Relative sizes use the parent size of 16: 150% gives 24, 2em gives 32, and 12pt gives 12 * 96 /
// 72 = 16.
TEST(SvgValues, FontSizesIncludingTheKeywords) {
  const NumberCase cases[] = {
      {"150%", 24},
      {"2em", 32},
      {"2rem", 32},
      {"12pt", 16},
      {"20", 20},
      {"2em ", 32},
      // The keywords give the CSS sizes (not 0, which would make text vanish).
      {"xx-small", 9},
      {"x-small", 10},
      {"small", 13},
      {"medium", 16},
      {"large", 18},
      {"x-large", 24},
      {"xx-large", 32},
      {" large ", 18},
      {"smaller", 16 / 1.2f},
      {"larger", 16 * 1.2f},
      {"inherit", 16},
      {"bogus", 0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_FLOAT_EQ(ParseFontSize(c.text, 16), c.expected) << "text: '" << c.text << "' under 16";
  }
  // Under a parent of 20, "smaller" divides by 1.2: 20 / 1.2 = 16.666666.
  EXPECT_FLOAT_EQ(ParseFontSize("smaller", 20), 16.666666f);
}

TEST(SvgValues, NumberAndDashLists) {
  struct Case {
    std::string_view text;
    std::string_view numbers;
    std::string_view dashes;
  };
  // Commas and blanks separate values, empty fields are skipped, letters are passed over and a
  // minus sign starts a new number ("10-5"). A dash list with an odd count is repeated to an even
  // one ("1,2 3" gives six values), and any negative value empties it.
  const Case cases[] = {
      {"1,2 3", "1 2 3", "1 2 3 1 2 3"},
      {"1e3 2.5E-1,-1e-1", "1000 0.25 -0.1", ""},  // exponents are read everywhere
      {"\t5,,3\r\n2 ", "5 3 2", "5 3 2 5 3 2"},
      {"1.2.3 - +", "0 0 0", "0 0 0 0 0 0"},
      {"10-5", "10 -5", ""},
      {"a1 b2", "1 2", "1 2"},
      {"5 -1", "5 -1", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Join(ParseNumberList(c.text)), c.numbers) << "text: '" << c.text << "'";
    EXPECT_EQ(Join(ParseDashArray(c.text)), c.dashes) << "text: '" << c.text << "'";
  }
}

TEST(SvgValues, ViewBoxes) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"0 0 100 50", "0 0 100 50"},        {"0,0\n100\r\n50", "0 0 100 50"},  // line breaks separate too
      {"-5 1e1 2e2 1E2", "-5 10 200 100"}, {"0 0 100", "0 0 100 0"},         {"1 2 3 4 5", "1 2 3 4"}, {"", "0 0 0 0"},
      {"a b 10 20", "0 0 10 20"},
  };
  for (const Case& c : cases) {
    // The start value 9 shows that missing fields become 0, not the old value. Values past the
    // fourth are ignored and non-numbers read as 0.
    float x = 9, y = 9, width = 9, height = 9;
    ParseViewBox(c.text, x, y, width, height);
    EXPECT_EQ(Join({x, y, width, height}), c.expected) << "text: '" << c.text << "'";
  }
}

TEST(SvgValues, Colours) {
  struct Case {
    std::string_view text;
    bool ok;
    TOrvelWebColor expected;
  };
  auto rgba = TOrvelWebColor::Create;
  // Alpha 0.5 and 50% both round up to 128, and channels are clamped to 0..255. A hex colour may
  // lack its "#", and "F008" expands each digit, so alpha 8 becomes 0x88 = 136. var() falls back
  // to its second argument, also when nested.
  const Case cases[] = {
      {"rgb(255, 0, 0)", true, rgba(255, 0, 0, 255)},
      {"rgba(0,0,255,0.5)", true, rgba(0, 0, 255, 128)},
      {"rgb(100%, 50%, 0%)", true, rgba(255, 128, 0, 255)},
      {"rgb(300,-5,0)", true, rgba(255, 0, 0, 255)},
      {"RGB(1 2 3 / 50%)", true, rgba(1, 2, 3, 128)},
      {"rgb(1,2)", false, {}},
      {"var(--c, #00ff00)", true, rgba(0, 255, 0, 255)},
      {"var(--a, var(--b, red))", true, rgba(255, 0, 0, 255)},
      {"var(--c)", false, {}},
      {"hsl(0,100%,50%)", false, {}},
      {"none", false, {}},
      {"  ", false, {}},
      {"#f00", true, rgba(255, 0, 0, 255)},
      {"F008", true, rgba(255, 0, 0, 136)},
      {"#11223344", true, rgba(0x11, 0x22, 0x33, 0x44)},
      {"#12345", false, {}},
      {" Blue ", true, rgba(0, 0, 255, 255)},
      {"transparent", true, rgba(0, 0, 0, 0)},
      {"CornflowerBlue", true, rgba(100, 149, 237, 255)},  // every named colour of CSS
      {"chartreuse-ish", false, {}},
  };
  for (const Case& c : cases) {
    TOrvelWebColor color;
    const bool ok = ParseColor(c.text, color);
    EXPECT_EQ(ok, c.ok) << "text: '" << c.text << "'";
    // The colour is compared only when both sides expect success, so a wrong ok flag is reported
    // once.
    if (ok && c.ok) {
      EXPECT_EQ(color.ToHexString(), c.expected.ToHexString()) << "text: '" << c.text << "'";
      EXPECT_FALSE(color.IsCurrentColor) << "text: '" << c.text << "'";
    }
  }
  TOrvelWebColor color;
  // currentColor parses as a flag, not as a colour value.
  ASSERT_TRUE(ParseColor("currentColor", color));
  EXPECT_TRUE(color.IsCurrentColor);
}

TEST(SvgValues, UrlIds) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // An external reference and an empty fragment give "", and a bare "#x" gives its id.
  const Case cases[] = {
      {"url(#grad)", "grad"}, {"url( #grad )", "grad"}, {"url(#'grad')", "grad"},
      {"url(img.png)", ""},   {"url('#a')", "a'"},      {"#x", "x"},
      {"url(#)", ""},         {"url(#\"a\")", "\"a\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractUrlId(c.text), c.expected) << "text: '" << c.text << "'";
}

// Expands the entities of the document's DOCTYPE and removes it, as the loader does: the
// declaration ends at the first ">" that is not inside its "[...]".
std::string ExpandAndStrip(std::string text) {
  // Every case holds a DOCTYPE; i starts just past the 9 characters of "<!DOCTYPE".
  const size_t p = text.find("<!DOCTYPE");
  size_t i = p + 9;
  while (i < text.size() && text[i] != '>') {
    // Jumps to the closing "]" so that a ">" inside the subset does not end the declaration; the
    // ++ then steps past it.
    if (text[i] == '[') i = std::min(text.find(']', i), text.size());
    ++i;
  }
  // start and end are 1-based and inclusive. For "<!DOCTYPE svg><s>", start is 1 and end is 14,
  // the ">".
  int32_t start = static_cast<int32_t>(p) + 1;
  int32_t end = static_cast<int32_t>(i) + 1;
  // The expansion can move the declaration, so start and end are updated; the two checks below
  // confirm they still frame it.
  ExpandDtdEntities(text, start, end);
  EXPECT_EQ(text.substr(static_cast<size_t>(start) - 1, 9), "<!DOCTYPE");
  EXPECT_EQ(text[static_cast<size_t>(end) - 1], '>');
  // Erases end - start + 1 characters, the full inclusive range; in the example that is 14
  // characters, leaving "<s>".
  text.erase(static_cast<size_t>(start) - 1, static_cast<size_t>(end - start + 1));
  return text;
}

TEST(SvgValues, DtdEntities) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // External (SYSTEM) entities, unquoted values and parameter (%) entities are left unexpanded, as
  // is a reference without its ";".
  const Case cases[] = {
      {"<!DOCTYPE svg [<!ENTITY a \"red\">]><svg fill=\"&a;\">&a;&a</svg>", "<svg fill=\"red\">red&a</svg>"},
      {"<!DOCTYPE svg [<!ENTITY a 'x&a;y'>]><s>&a;</s>", "<s>x&a;y</s>"},  // a value is not expanded into itself
      {"<!DOCTYPE svg [<!ENTITY a SYSTEM \"f\"><!ENTITY b c>]><s>&a;&b;</s>", "<s>&a;&b;</s>"},
      {"<!DOCTYPE svg [<!ENTITY % p \"v\"><!ENTITY q \"w\">]><s>&p;&q;</s>", "<s>&p;w</s>"},
      // Declarations expand in order; later ones see what earlier ones inserted, and the
      // declaration itself shifts with a reference in front of it.
      {"<!--&b;--><!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"long text\">]><s>&a;</s>",
       "<!--long text--><s>long text</s>"},
      {"<!DOCTYPE svg><s [&a;]>&a;</s>", "<s [&a;]>&a;</s>"},  // no subset inside the declaration
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandAndStrip(std::string(c.text)), c.expected) << "text: " << c.text;
}

// The expansion follows the document's own length, up to a megabyte.
TEST(SvgValues, EntityExpansionStopsAtItsLimit) {
  // Each entity holds ten references to the next one down: "&l9;" would become 10^9 "lol"s. The
  // same document with a long comment may expand further.
  for (const size_t comment : {size_t{0}, size_t{20000}, size_t{100000}}) {
    std::string text = "<!DOCTYPE svg [";
    // Levels l9 down to l1 each hold ten references to the next level, and l0 is "lol"; the body
    // references &l9; once.
    for (int i = 9; i >= 1; --i) {
      text += "<!ENTITY l" + std::to_string(i) + " \"";
      for (int k = 0; k < 10; ++k) text += "&l" + std::to_string(i - 1) + ";";
      text += "\">";
    }
    text += "<!ENTITY l0 \"lol\">]><svg><!--" + std::string(comment, '-') + "-->&l9;</svg>";
    const size_t before = text.size();
    // The limit grows with the document's bytes up to kMaxDtdExpansion, so a longer comment allows
    // more expansion.
    const size_t limit = std::min(kDtdExpansionBase + kDtdExpansionPerByte * before, kMaxDtdExpansion);
    EXPECT_EQ(DtdExpansionLimit(before), limit);
    const std::string result = ExpandAndStrip(text);
    // Expansion may add at most the limit to the original size.
    EXPECT_LE(result.size(), before + limit) << comment;
    // More than half the limit is used, so expansion runs close to the limit.
    EXPECT_GT(result.size(), limit / 2) << comment;
    EXPECT_TRUE(result.starts_with("<svg>")) << result.substr(0, 40);
    EXPECT_TRUE(result.ends_with("</svg>"));
    // References left unexpanded once the limit is reached remain as "&l..." text.
    EXPECT_NE(result.find("&l"), std::string::npos);  // what was left stays as written
  }
}

}  // namespace
}  // namespace orvel
