/*
 * Checks the colour readers against fixed tables: the hex forms, names and the whole-text reader,
 * HSL to RGB conversion, and the hex text and comparison of colours. Each table case is turned
 * into one string by Describe, so a refusal, the current-colour marker and a colour written to the
 * out parameter all compare as plain text, and a failure prints the input that caused it.
 */
#include "engine/base/WebColor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvel {
namespace {

// "R,G,B,A", "current" for the marker, "refused" when the reader answers false.
std::string Describe(bool ok, const TOrvelWebColor& color) {
  // On refusal the colour is not looked at, so nothing the reader leaves in it after answering
  // false is checked.
  if (!ok) return "refused";
  // The marker is tested before the channels, so the expectation does not depend on which bytes a
  // current-colour marker carries.
  if (color.IsCurrentColor) return "current";
  return std::to_string(color.R) + "," + std::to_string(color.G) + "," + std::to_string(color.B) + "," +
         std::to_string(color.A);
}

TEST(WebColor, HexForms) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Each digit of a short form is doubled: "#ABC" gives 0xAA, 0xBB, 0xCC = 170,187,204 with alpha
  // 255, and the fourth digit of "#abcd" gives alpha 0xDD = 221. The "#" is optional, but five
  // digits, non-hex digits, an empty text, a leading space or a second "#" are refused.
  const Case cases[] = {
      {"#ABC", "170,187,204,255"},
      {"abc", "170,187,204,255"},
      {"#abcd", "170,187,204,221"},
      {"#FFCc99", "255,204,153,255"},
      {"11223344", "17,34,51,68"},
      {"#12345", "refused"},
      {"#ggg", "refused"},
      {"#", "refused"},
      {"", "refused"},
      {" #abc", "refused"},
      {"##abc", "refused"},
  };
  for (const Case& c : cases) {
    // A fresh colour for each case, so a value left over from an earlier case cannot make a later
    // one pass.
    TOrvelWebColor color;
    const bool ok = ParseHexColor(c.text, color);
    EXPECT_EQ(Describe(ok, color), c.expected) << "text: '" << c.text << "'";
  }
}

TEST(WebColor, NamesAndTheWholeTextForm) {
  struct Case {
    std::string_view text;
    std::string_view named;  // ParseNamedColor
    std::string_view web;    // ParseWebColor
  };
  // ParseNamedColor takes only the bare name, in any letter case, with no surrounding white space
  // and without currentcolor. ParseWebColor trims spaces, tabs, newlines and form feeds, accepts
  // currentcolor, and also reads hex digits, which is why "abc" and "fed" are refused as names but
  // read as colours.
  const Case cases[] = {
      {"red", "255,0,0,255", "255,0,0,255"},
      {" Red\t", "refused", "255,0,0,255"},
      {"REBECCAPURPLE", "102,51,153,255", "102,51,153,255"},
      {"grey", "128,128,128,255", "128,128,128,255"},
      {"LightGoldenrodYellow", "250,250,210,255", "250,250,210,255"},
      {"transparent", "0,0,0,0", "0,0,0,0"},
      {"CurrentColor", "refused", "current"},
      {"\n currentcolor \f", "refused", "current"},
      {"abc", "refused", "170,187,204,255"},  // digits first: a text of hex digits is a colour
      {"fed", "refused", "255,238,221,255"},
      {"rgb(1,2,3)", "refused", "refused"},
      {"lightgoldenrodyellowish", "refused", "refused"},
      {" \t", "refused", "refused"},
      {"current-color", "refused", "refused"},
  };
  for (const Case& c : cases) {
    TOrvelWebColor color;
    bool ok = ParseNamedColor(c.text, color);
    EXPECT_EQ(Describe(ok, color), c.named) << "ParseNamedColor('" << c.text << "')";
    ok = ParseWebColor(c.text, color);
    EXPECT_EQ(Describe(ok, color), c.web) << "ParseWebColor('" << c.text << "')";
  }
}

TEST(WebColor, HslToRgb) {
  struct Case {
    float hue, saturation, lightness;
    float r, g, b;
  };
  // Hue is in degrees and wraps, so 480 and -240 give the same green as 120. Saturation and
  // lightness are percentages, and the outputs are shares of 1: hue 60 at lightness 37.5 gives
  // 0.75,0.75,0. A negative expected red marks a case checked only for range.
  const Case cases[] = {
      {120, 100, 50, 0, 1, 0},      {480, 100, 50, 0, 1, 0},      {-240, 100, 50, 0, 1, 0},
      {0, 100, 50, 1, 0, 0},        {180, 100, 50, 0, 1, 1},      {60, 100, 37.5F, 0.75F, 0.75F, 0},
      {0, 0, 50, 0.5F, 0.5F, 0.5F}, {3e38F, 100, 50, -1, -1, -1},  // a huge hue still wraps: any colour, no NaN
  };
  for (const Case& c : cases) {
    // Starting at -9 means a channel the conversion never writes fails the range check.
    float r = -9, g = -9, b = -9;
    HslToRgb(c.hue, c.saturation, c.lightness, r, g, b);
    const std::string input = "hsl(" + std::to_string(c.hue) + ", " + std::to_string(c.saturation) + "%, " +
                              std::to_string(c.lightness) + "%)";
    if (c.r < 0) {
      for (float channel : {r, g, b}) EXPECT_TRUE(channel >= 0 && channel <= 1) << input << ": " << channel;
      continue;
    }
    EXPECT_FLOAT_EQ(r, c.r) << input;
    EXPECT_FLOAT_EQ(g, c.g) << input;
    EXPECT_FLOAT_EQ(b, c.b) << input;
  }
}

TEST(WebColor, HexTextAndComparison) {
  // As these expectations show, an alpha of 0 leaves the alpha pair out of the hex text, while 255
  // writes it as "FF".
  EXPECT_EQ(TOrvelWebColor::Create(255, 0, 0, 0).ToHexString(), "FF0000");
  EXPECT_EQ(TOrvelWebColor::Create(255, 0, 0, 255).ToHexString(), "FF0000FF");
  // By these expectations, == ignores the current-colour marker (CurrentColor equals Black) but
  // not alpha (Transparent differs from Black).
  EXPECT_TRUE(TOrvelWebColor::CurrentColor() == TOrvelWebColor::Black());
  EXPECT_TRUE(TOrvelWebColor::Transparent() != TOrvelWebColor::Black());
}

}  // namespace
}  // namespace orvel
