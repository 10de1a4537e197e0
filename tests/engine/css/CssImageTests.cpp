/*
 * Tests how CSS image values are read: linear, radial and conic gradients with their preludes,
 * color stops and hints, and the none, url and gradient image kinds. Gradients are checked through
 * DescribeGradient, which turns a parsed gradient into a short text. That text lists only the
 * fields that differ from a fresh gradient of the same type, then every stop, so each expected
 * string names just what the value set. ExpectGradients drives the table tests, and the Kinds test
 * reads whole images through ParseCssImage.
 */
#include "engine/css/CssImage.h"

#include "engine/base/StringId.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace orvel {
namespace {

// Writes only the red, green and blue channels as two lower-case hex digits each, so red reads
// "#ff0000". The 16-byte buffer holds the 7 characters and the terminator.
std::string Hex(const TOrvelWebColor& color) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", color.R, color.G, color.B);
  return buffer;
}

// The fields that differ from a new gradient of the type ("sides 6; angle 90; ..."), then the
// stops: "#ff0000 30%", "hint 40%", "#0000ff 180deg".
std::string DescribeGradient(const TOrvelGradient& gradient) {
  // A fresh gradient of the same type is the baseline, so defaults never show up in the text.
  TOrvelGradient fresh = TOrvelGradient::Create(gradient.TypeId);
  // For radial and conic gradients the baseline is centred on both axes, so an unpositioned radial
  // value prints no "sides" field while "at bottom" does.
  if (!fresh.IsLinear()) fresh.SideFlags = gsfCenterX | gsfCenterY;
  std::string text;
  const auto add = [&text](const std::string& field) { text += field + "; "; };
  if (gradient.SideFlags != fresh.SideFlags) add("sides " + std::to_string(gradient.SideFlags));
  if (gradient.Angle != fresh.Angle) add("angle " + DescribeNumber(gradient.Angle));
  // Positions print by flag, not by comparison, because a length position is only meaningful when
  // its length bit is set.
  if (gradient.SideFlags & gsfLengthX) add("x " + DescribeLength(gradient.PositionX));
  if (gradient.SideFlags & gsfLengthY) add("y " + DescribeLength(gradient.PositionY));
  if (gradient.Shape != fresh.Shape)
    add(gradient.Shape == gshCircle ? "circle" : "shape " + std::to_string(gradient.Shape));
  if (gradient.Extent != fresh.Extent) add("extent " + std::to_string(gradient.Extent));
  // Radii print whenever they are lengths rather than keywords. This is how "circle 10px" shows
  // "rx 10px" while an extent keyword shows only "extent".
  if (!gradient.RadiusX.IsKeyword()) add("rx " + DescribeLength(gradient.RadiusX));
  if (!gradient.RadiusY.IsKeyword()) add("ry " + DescribeLength(gradient.RadiusY));
  if (gradient.FromAngle != fresh.FromAngle) add("from " + DescribeNumber(gradient.FromAngle));
  if (gradient.ColorSpace != fresh.ColorSpace) add("space " + std::to_string(gradient.ColorSpace));
  if (gradient.HueMethod != fresh.HueMethod) add("hue " + std::to_string(gradient.HueMethod));
  text += "stops";
  for (const TOrvelGradientColorStop& stop : gradient.Stops) {
    // A hint has no color of its own, so it prints "hint" in place of a hex value.
    text += stop.IsHint ? " hint" : " " + Hex(stop.Color);
    if (stop.HasPosition) text += " " + DescribeLength(stop.Position);
    // Conic stops keep positions as angles. In the conic cases 50% reads as "180deg" and 1turn as
    // "360deg", which shows that percentages become degrees.
    if (stop.HasAngle) text += " " + DescribeNumber(stop.Angle) + "deg";
    // Every stop, including the last, ends with a comma, which is why each expected string ends in
    // ",".
    text += ",";
  }
  return text;
}

// A value and what a test reads of it.
struct Case {
  std::string_view text;
  std::string_view expected;
};

// Each value read as a gradient: its name and DescribeGradient, or "refused".
void ExpectGradients(std::span<const Case> cases) {
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    TOrvelGradient gradient;
    std::string actual = "refused";
    // The value must tokenize to exactly one token, the gradient function. Anything else, or a
    // parse failure, stays "refused".
    if (tokens.size() == 1 && ParseCssGradient(tokens.front(), gradient)) {
      actual = NameOfId(gradient.TypeId) + ": " + DescribeGradient(gradient);
    }
    EXPECT_EQ(actual, c.expected) << "value: " << c.text;
  }
}

TEST(CssGradients, LinearPreludesAndStops) {
  const Case cases[] = {
      {"linear-gradient(red, blue)", "linear-gradient: stops #ff0000, #0000ff,"},
      {"linear-gradient(to top right, red, blue)", "linear-gradient: sides 6; stops #ff0000, #0000ff,"},
      {"linear-gradient(to LEFT bottom, red, blue)", "linear-gradient: sides 9; stops #ff0000, #0000ff,"},
      {"linear-gradient(to right, red, blue)", "linear-gradient: angle 90; stops #ff0000, #0000ff,"},
      {"linear-gradient(to middle, red, blue)", "refused"},
      {"linear-gradient(to top bottom, red, blue)", "refused"},
      {"linear-gradient(0.25turn, red, blue)", "linear-gradient: angle 90; stops #ff0000, #0000ff,"},
      {"linear-gradient(0, red, blue)", "linear-gradient: angle 0; stops #ff0000, #0000ff,"},
      {"linear-gradient(50%, red, blue)", "refused"},  // no percentage as a direction
      {"linear-gradient(red)", "refused"},
      {"linear-gradient(red 0 50%)", "refused"},  // two stops, yet one group
      {"linear-gradient(to right, red)", "refused"},
      {"linear-gradient()", "refused"},
      {"linear-gradient(to right)", "refused"},
      {"linear-gradient(red 10%, blue 20px 3em)", "linear-gradient: stops #ff0000 10%, #0000ff 20px, #0000ff 3em,"},
      {"linear-gradient(red, 30%, blue)", "linear-gradient: stops #ff0000, hint 30%, #0000ff,"},
      {"linear-gradient(red, 30%)", "refused"},  // a hint at the end
      {"linear-gradient(30%, red, blue)", "refused"},
      {"linear-gradient(red, 30%, 40%, blue)", "refused"},  // two hints in a row
      {"linear-gradient(red 1px 2px 3px, blue)", "refused"},
      {"linear-gradient(red, blue 5)", "refused"},
      {"linear-gradient(in hsl longer hue, red, blue)", "linear-gradient: space 12; hue 2; stops #ff0000, #0000ff,"},
      {"linear-gradient(in srgb longer hue, red, blue)", "refused"},  // no hue method for a rectangular space
      {"linear-gradient(in oklch, red, blue)", "linear-gradient: space 15; stops #ff0000, #0000ff,"},
      {"linear-gradient(45deg in srgb, red, blue)", "linear-gradient: angle 45; space 1; stops #ff0000, #0000ff,"},
      {"linear-gradient(in lab to bottom, red, blue)", "linear-gradient: space 7; stops #ff0000, #0000ff,"},
      {"linear-gradient(in cmyk, red, blue)", "refused"},
      {"REPEATING-linear-gradient(red, blue 10px)", "repeating-linear-gradient: stops #ff0000, #0000ff 10px,"},
      {"linear(red, blue)", "refused"},
  };
  ExpectGradients(cases);
}

TEST(CssGradients, RadialAndConicPreludes) {
  const Case cases[] = {
      {"radial-gradient(red, blue)", "radial-gradient: stops #ff0000, #0000ff,"},
      {"radial-gradient(circle 10px, red, blue)", "radial-gradient: circle; rx 10px; stops #ff0000, #0000ff,"},
      {"radial-gradient(10px, red, blue)", "radial-gradient: circle; rx 10px; stops #ff0000, #0000ff,"},
      {"radial-gradient(10px 20%, red, blue)", "radial-gradient: rx 10px; ry 20%; stops #ff0000, #0000ff,"},
      {"radial-gradient(ellipse 10px, red, blue)", "refused"},
      {"radial-gradient(circle 10px 20px, red, blue)", "refused"},
      {"radial-gradient(circle 10%, red, blue)", "refused"},
      {"radial-gradient(-10px, red, blue)", "refused"},
      {"radial-gradient(closest-side circle, red, blue)", "radial-gradient: circle; extent 2; stops #ff0000, #0000ff,"},
      {"radial-gradient(ellipse farthest-side, red, blue)", "radial-gradient: extent 4; stops #ff0000, #0000ff,"},
      {"radial-gradient(at left top, red, blue)", "radial-gradient: sides 5; stops #ff0000, #0000ff,"},
      {"radial-gradient(at 10px center, red, blue)", "radial-gradient: sides 96; x 10px; stops #ff0000, #0000ff,"},
      {"radial-gradient(at bottom, red, blue)", "radial-gradient: sides 24; stops #ff0000, #0000ff,"},
      {"radial-gradient(circle at 10% 20px in hsl, red, blue)",
       "radial-gradient: sides 192; x 10%; y 20px; circle; space 12; stops #ff0000, #0000ff,"},
      {"radial-gradient(in srgb ellipse at right, red, blue)",
       "radial-gradient: sides 34; space 1; stops #ff0000, #0000ff,"},
      {"radial-gradient(circle at, red, blue)", "refused"},
      {"radial-gradient(at top 10px, red, blue)", "refused"},
      {"conic-gradient(from 90deg, red, blue)", "conic-gradient: from 90; stops #ff0000, #0000ff,"},
      {"conic-gradient(red 0deg, blue 50%)", "conic-gradient: stops #ff0000 0deg, #0000ff 180deg,"},
      {"conic-gradient(red, 25%, blue 1turn)", "conic-gradient: stops #ff0000, hint 90deg, #0000ff 360deg,"},
      {"conic-gradient(from 0.5turn at 10px 20px in hwb longer hue, red, blue)",
       "conic-gradient: sides 192; x 10px; y 20px; from 180; space 13; hue 2; stops #ff0000, #0000ff,"},
      {"conic-gradient(in srgb from 10deg, red, blue)", "conic-gradient: from 10; space 1; stops #ff0000, #0000ff,"},
      {"conic-gradient(at left, red, blue)", "conic-gradient: sides 33; stops #ff0000, #0000ff,"},
      {"conic-gradient(red 10px, blue)", "refused"},
      {"conic-gradient(from 10%, red, blue)", "refused"},
      {"conic-gradient(, red, blue)", "refused"},
  };
  ExpectGradients(cases);
}

TEST(CssImages, Kinds) {
  const Case cases[] = {
      {"NONE", "none"},
      {"url( a.png )", "url a.png"},
      {"url(\"b.png\")", "url b.png"},
      {"src('c.png')", "url c.png"},
      {"url()", "url "},  // kind url, yet no image to draw
      {"repeating-conic-gradient(red, blue)", "gradient repeating-conic-gradient"},
      {"radial-gradient(red)", "null"},
      {"image-set(\"a.png\" 1x)", "null"},
      {"3px", "null"},
      {"", "null"},
  };
  // Each value is read as a whole image, and the test records its kind: none, url with its
  // address, gradient with its type name, or "null" when nothing was built.
  for (const Case& c : cases) {
    const TOrvelCssTokenList tokens = ValueTokens(c.text);
    // An empty value has no tokens, so a default token is passed in. The "" case expects that to
    // give no image.
    const std::unique_ptr<TOrvelImage> image = ParseCssImage(tokens.empty() ? TOrvelCssToken() : tokens.front());
    std::string text = "null";
    if (image && image->Kind == ikNone) text = "none";
    if (image && image->Kind == ikUrl) text = "url " + image->Url;
    if (image && image->Kind == ikGradient) text = "gradient " + NameOfId(image->Gradient->TypeId);
    EXPECT_EQ(text, c.expected) << "value: " << c.text;
  }
}

}  // namespace
}  // namespace orvel
