#include "engine/dom/ElBeforeAfter.h"

#include <span>

namespace orvel {
namespace {

enum : uint8_t {
  kDecimalLeadingZero = 7,
  kLowerAlpha = 14,
  kLowerGreek = 15,
  kLowerLatin = 16,
  kLowerRoman = 17,
  kUpperAlpha = 18,
  kUpperLatin = 19,
  kUpperRoman = 20,
};

// Bijective numbering over the symbols: 1 is the first symbol, n + 1 the first two.
std::string Alphabetic(int32_t value, std::span<const std::string_view> symbols) {
  std::string text;
  const auto count = static_cast<int64_t>(symbols.size());
  for (int64_t v = value; v > 0; v = (v - 1) / count) text.insert(0, symbols[static_cast<size_t>((v - 1) % count)]);
  return text;
}

std::string Roman(int32_t value, bool upper) {
  struct TNumeral {
    int32_t Value;
    std::string_view Lower, Upper;
  };
  static constexpr TNumeral kNumerals[] = {{1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"}, {400, "cd", "CD"},
                                           {100, "c", "C"},  {90, "xc", "XC"},  {50, "l", "L"},  {40, "xl", "XL"},
                                           {10, "x", "X"},   {9, "ix", "IX"},   {5, "v", "V"},   {4, "iv", "IV"},
                                           {1, "i", "I"}};
  std::string text;
  for (const TNumeral& numeral : kNumerals) {
    for (; value >= numeral.Value; value -= numeral.Value) text += upper ? numeral.Upper : numeral.Lower;
  }
  return text;
}

constexpr std::string_view kLowerLatinLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                   "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::string_view kUpperLatinLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                   "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
// U+03B1 to U+03C9 without the final sigma U+03C2.
constexpr std::string_view kGreekLetters[] = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
                                              "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω"};

}  // namespace

std::string ListMarkerText(int32_t value, uint8_t listStyleType) {
  switch (listStyleType) {
    case kDecimalLeadingZero: {
      std::string text = std::to_string(value);
      return text.size() == 1 ? "0" + text : text;
    }
    case kLowerAlpha:
    case kLowerLatin:
      return Alphabetic(value, kLowerLatinLetters);
    case kUpperAlpha:
    case kUpperLatin:
      return Alphabetic(value, kUpperLatinLetters);
    case kLowerGreek:
      return Alphabetic(value, kGreekLetters);
    case kLowerRoman:
    case kUpperRoman:
      if (value > kMaxRomanValue) break;
      return Roman(value, listStyleType == kUpperRoman);
    default:
      break;
  }
  return std::to_string(value);
}

}  // namespace orvel
