/*
 * Reads CSS colour text into TOrvelWebColor and writes colours back as hex digits. ParseWebColor
 * trims HTML whitespace, accepts currentcolor, then tries the hex form before a colour name. Both
 * parsers assign color only on success, so a failed hex attempt leaves the output untouched for
 * the name lookup. Names are found by binary search in a constant table whose size and order are
 * checked at compile time. HslToRgb turns an HSL triple into channel fractions.
 */
#include "engine/base/WebColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

struct TNamedColor {
  std::string_view Name;
  uint32_t Rgba;  // 0xRRGGBBAA
};

// The named colours of CSS with their sRGB values, and "transparent"; sorted by name, so a lookup
// is a binary search.
constexpr TNamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FFFF},
    {"antiquewhite", 0xFAEBD7FF},
    {"aqua", 0x00FFFFFF},
    {"aquamarine", 0x7FFFD4FF},
    {"azure", 0xF0FFFFFF},
    {"beige", 0xF5F5DCFF},
    {"bisque", 0xFFE4C4FF},
    {"black", 0x000000FF},
    {"blanchedalmond", 0xFFEBCDFF},
    {"blue", 0x0000FFFF},
    {"blueviolet", 0x8A2BE2FF},
    {"brown", 0xA52A2AFF},
    {"burlywood", 0xDEB887FF},
    {"cadetblue", 0x5F9EA0FF},
    {"chartreuse", 0x7FFF00FF},
    {"chocolate", 0xD2691EFF},
    {"coral", 0xFF7F50FF},
    {"cornflowerblue", 0x6495EDFF},
    {"cornsilk", 0xFFF8DCFF},
    {"crimson", 0xDC143CFF},
    {"cyan", 0x00FFFFFF},
    {"darkblue", 0x00008BFF},
    {"darkcyan", 0x008B8BFF},
    {"darkgoldenrod", 0xB8860BFF},
    {"darkgray", 0xA9A9A9FF},
    {"darkgreen", 0x006400FF},
    {"darkgrey", 0xA9A9A9FF},
    {"darkkhaki", 0xBDB76BFF},
    {"darkmagenta", 0x8B008BFF},
    {"darkolivegreen", 0x556B2FFF},
    {"darkorange", 0xFF8C00FF},
    {"darkorchid", 0x9932CCFF},
    {"darkred", 0x8B0000FF},
    {"darksalmon", 0xE9967AFF},
    {"darkseagreen", 0x8FBC8FFF},
    {"darkslateblue", 0x483D8BFF},
    {"darkslategray", 0x2F4F4FFF},
    {"darkslategrey", 0x2F4F4FFF},
    {"darkturquoise", 0x00CED1FF},
    {"darkviolet", 0x9400D3FF},
    {"deeppink", 0xFF1493FF},
    {"deepskyblue", 0x00BFFFFF},
    {"dimgray", 0x696969FF},
    {"dimgrey", 0x696969FF},
    {"dodgerblue", 0x1E90FFFF},
    {"firebrick", 0xB22222FF},
    {"floralwhite", 0xFFFAF0FF},
    {"forestgreen", 0x228B22FF},
    {"fuchsia", 0xFF00FFFF},
    {"gainsboro", 0xDCDCDCFF},
    {"ghostwhite", 0xF8F8FFFF},
    {"gold", 0xFFD700FF},
    {"goldenrod", 0xDAA520FF},
    {"gray", 0x808080FF},
    {"green", 0x008000FF},
    {"greenyellow", 0xADFF2FFF},
    {"grey", 0x808080FF},
    {"honeydew", 0xF0FFF0FF},
    {"hotpink", 0xFF69B4FF},
    {"indianred", 0xCD5C5CFF},
    {"indigo", 0x4B0082FF},
    {"ivory", 0xFFFFF0FF},
    {"khaki", 0xF0E68CFF},
    {"lavender", 0xE6E6FAFF},
    {"lavenderblush", 0xFFF0F5FF},
    {"lawngreen", 0x7CFC00FF},
    {"lemonchiffon", 0xFFFACDFF},
    {"lightblue", 0xADD8E6FF},
    {"lightcoral", 0xF08080FF},
    {"lightcyan", 0xE0FFFFFF},
    {"lightgoldenrodyellow", 0xFAFAD2FF},
    {"lightgray", 0xD3D3D3FF},
    {"lightgreen", 0x90EE90FF},
    {"lightgrey", 0xD3D3D3FF},
    {"lightpink", 0xFFB6C1FF},
    {"lightsalmon", 0xFFA07AFF},
    {"lightseagreen", 0x20B2AAFF},
    {"lightskyblue", 0x87CEFAFF},
    {"lightslategray", 0x778899FF},
    {"lightslategrey", 0x778899FF},
    {"lightsteelblue", 0xB0C4DEFF},
    {"lightyellow", 0xFFFFE0FF},
    {"lime", 0x00FF00FF},
    {"limegreen", 0x32CD32FF},
    {"linen", 0xFAF0E6FF},
    {"magenta", 0xFF00FFFF},
    {"maroon", 0x800000FF},
    {"mediumaquamarine", 0x66CDAAFF},
    {"mediumblue", 0x0000CDFF},
    {"mediumorchid", 0xBA55D3FF},
    {"mediumpurple", 0x9370DBFF},
    {"mediumseagreen", 0x3CB371FF},
    {"mediumslateblue", 0x7B68EEFF},
    {"mediumspringgreen", 0x00FA9AFF},
    {"mediumturquoise", 0x48D1CCFF},
    {"mediumvioletred", 0xC71585FF},
    {"midnightblue", 0x191970FF},
    {"mintcream", 0xF5FFFAFF},
    {"mistyrose", 0xFFE4E1FF},
    {"moccasin", 0xFFE4B5FF},
    {"navajowhite", 0xFFDEADFF},
    {"navy", 0x000080FF},
    {"oldlace", 0xFDF5E6FF},
    {"olive", 0x808000FF},
    {"olivedrab", 0x6B8E23FF},
    {"orange", 0xFFA500FF},
    {"orangered", 0xFF4500FF},
    {"orchid", 0xDA70D6FF},
    {"palegoldenrod", 0xEEE8AAFF},
    {"palegreen", 0x98FB98FF},
    {"paleturquoise", 0xAFEEEEFF},
    {"palevioletred", 0xDB7093FF},
    {"papayawhip", 0xFFEFD5FF},
    {"peachpuff", 0xFFDAB9FF},
    {"peru", 0xCD853FFF},
    {"pink", 0xFFC0CBFF},
    {"plum", 0xDDA0DDFF},
    {"powderblue", 0xB0E0E6FF},
    {"purple", 0x800080FF},
    {"rebeccapurple", 0x663399FF},
    {"red", 0xFF0000FF},
    {"rosybrown", 0xBC8F8FFF},
    {"royalblue", 0x4169E1FF},
    {"saddlebrown", 0x8B4513FF},
    {"salmon", 0xFA8072FF},
    {"sandybrown", 0xF4A460FF},
    {"seagreen", 0x2E8B57FF},
    {"seashell", 0xFFF5EEFF},
    {"sienna", 0xA0522DFF},
    {"silver", 0xC0C0C0FF},
    {"skyblue", 0x87CEEBFF},
    {"slateblue", 0x6A5ACDFF},
    {"slategray", 0x708090FF},
    {"slategrey", 0x708090FF},
    {"snow", 0xFFFAFAFF},
    {"springgreen", 0x00FF7FFF},
    {"steelblue", 0x4682B4FF},
    {"tan", 0xD2B48CFF},
    {"teal", 0x008080FF},
    {"thistle", 0xD8BFD8FF},
    {"tomato", 0xFF6347FF},
    {"transparent", 0x00000000},
    {"turquoise", 0x40E0D0FF},
    {"violet", 0xEE82EEFF},
    {"wheat", 0xF5DEB3FF},
    {"white", 0xFFFFFFFF},
    {"whitesmoke", 0xF5F5F5FF},
    {"yellow", 0xFFFF00FF},
    {"yellowgreen", 0x9ACD32FF},
};
static_assert(std::size(kNamedColors) == 149, "148 named colours and transparent");
// The lookup's std::lower_bound needs this order, and the check uses the same string_view
// comparison as the lookup.
static_assert(std::is_sorted(std::begin(kNamedColors), std::end(kNamedColors),
                             [](const TNamedColor& a, const TNamedColor& b) { return a.Name < b.Name; }),
              "the lookup is a binary search; names must be sorted and distinct");

// Sizes the folding buffer in ParseNamedColor, so it must be at least the length of every name in
// the table.
constexpr size_t kLongestColorName = 20;  // lightgoldenrodyellow

}  // namespace

std::string TOrvelWebColor::ToHexString() const {
  char buffer[9];
  // Nine bytes hold eight digits and the NUL. A colour with A 0 is written with three channels
  // only: R 255, G 0, B 16 give "FF0010FF" with A 255 and "FF0010" with A 0; no "#" is written.
  if (A != 0) {
    std::snprintf(buffer, sizeof buffer, "%.2X%.2X%.2X%.2X", R, G, B, A);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2X%.2X%.2X", R, G, B);
  }
  return buffer;
}

bool ParseHexColor(std::string_view text, TOrvelWebColor& color) {
  if (text.starts_with('#')) text.remove_prefix(1);
  const size_t count = text.size();
  // Any other length fails, including an empty text or a lone "#".
  if (count != 3 && count != 4 && count != 6 && count != 8) return false;
  uint8_t channels[4] = {0, 0, 0, 255};
  const bool shortForm = count <= 4;
  const size_t digitsPerChannel = shortForm ? 1 : 2;
  // Either form has 3 or 4 channels (4 / 1, 8 / 2), and alpha stays 255 when only three are given.
  // In the short form each digit is doubled, so "#f0a" gives 255, 0, 170.
  for (size_t channel = 0; channel < count / digitsPerChannel; ++channel) {
    const int high = HexDigitValue(text[channel * digitsPerChannel]);
    const int low = shortForm ? high : HexDigitValue(text[channel * digitsPerChannel + 1]);
    // A negative digit value rejects the whole text before color is assigned.
    if (high < 0 || low < 0) return false;
    channels[channel] = static_cast<uint8_t>(high * 16 + low);
  }
  color = TOrvelWebColor::Create(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

bool ParseNamedColor(std::string_view name, TOrvelWebColor& color) {
  // Checked before copying, because the name goes into a fixed buffer of kLongestColorName bytes;
  // the empty name is rejected too.
  if (name.empty() || name.size() > kLongestColorName) return false;
  char folded[kLongestColorName];
  // Folded with AsciiLowerChar before the search, as every table name is lower case.
  std::transform(name.begin(), name.end(), folded, AsciiLowerChar);
  const std::string_view key(folded, name.size());
  const auto* found = std::lower_bound(std::begin(kNamedColors), std::end(kNamedColors), key,
                                       [](const TNamedColor& entry, std::string_view k) { return entry.Name < k; });
  // lower_bound gives the first entry not less than the key, so a miss shows up as the table's end
  // or as an entry with a different name.
  if (found == std::end(kNamedColors) || found->Name != key) return false;
  const uint32_t rgba = found->Rgba;
  // Unpacked from the top byte down: 0xF0F8FFFF gives R F0, G F8, B FF, A FF, and transparent
  // gives all four 0.
  color = TOrvelWebColor::Create(static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                 static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba));
  return true;
}

bool ParseWebColor(std::string_view text, TOrvelWebColor& color) {
  const size_t first = text.find_first_not_of(kHtmlWhitespace);
  // An empty or all-whitespace text fails here, so find_last_not_of below always finds a character
  // and the trimmed length is at least 1.
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(kHtmlWhitespace) - first + 1);
  if (LowerEquals(text, "currentcolor")) {
    color = TOrvelWebColor::CurrentColor();
    return true;
  }
  // Hex comes first and its "#" is optional, so a text of 3, 4, 6 or 8 hex digits is always read
  // as hex.
  return ParseHexColor(text, color) || ParseNamedColor(text, color);
}

void HslToRgb(float hue, float saturation, float lightness, float& r, float& g, float& b) {
  // In double, so that the hue of a huge number still wraps into 0..360 without overflowing.
  const double h = hue - 360 * std::floor(static_cast<double>(hue) / 360);
  // Saturation and lightness are percentages made into fractions; r, g and b come out as
  // fractions, within 0..1 for inputs within 0..100.
  const double s = saturation / 100.0;
  const double l = lightness / 100.0;
  // Zero saturation, or lightness 0 or 100, makes a 0, so every channel equals l: grey, black or
  // white.
  const double a = s * std::min(l, 1 - l);
  const auto channel = [&](double n) {
    // The same floor step as for the hue wraps n + h/30 into 0 to under 12; a hue of -30 was
    // already made 330.
    const double k = (n + h / 30) - 12 * std::floor((n + h / 30) / 12);
    return static_cast<float>(l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
  };
  // The offsets 0, 8 and 4 give red, green and blue. For hsl(0, 100, 50), a is 0.5; red has k 0,
  // the clamp gives -1, and 0.5 + 0.5 = 1, while green (k 8) and blue (k 4) clamp to 1 and give 0.
  r = channel(0);
  g = channel(8);
  b = channel(4);
}

}  // namespace orvel
