#pragma once
// Orvel.WebColor: the engine's colour value and the readers of colour text: hexadecimal forms
// with or without "#", the named colours and "currentcolor". The functional forms (rgb(), hsl())
// are read from CSS tokens by the CSS value readers (engine/css/CssValueReaders.h), which use
// HslToRgb from here.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

struct TOrvelWebColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;  // 0 fully transparent, 255 opaque
  // Stands for the element's computed colour; R, G, B, A then hold 0, 0, 0, 255 and are no colour.
  bool IsCurrentColor = false;

  static constexpr TOrvelWebColor Create(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a, false}; }
  static constexpr TOrvelWebColor CreateCurrentColor() { return {0, 0, 0, 255, true}; }
  static constexpr TOrvelWebColor Transparent() { return {0, 0, 0, 0, false}; }
  static constexpr TOrvelWebColor Black() { return {0, 0, 0, 255, false}; }
  static constexpr TOrvelWebColor CurrentColor() { return CreateCurrentColor(); }

  // Upper-case hexadecimal RRGGBBAA, or RRGGBB when the colour is fully transparent.
  std::string ToHexString() const;
};

// Colours compare by R, G, B and A; IsCurrentColor is not compared, so CurrentColor equals Black.
constexpr bool operator==(const TOrvelWebColor& a, const TOrvelWebColor& b) {
  return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
}

// The readers answer false on text they do not accept; the colour is not to be relied on then.

// 3, 4, 6 or 8 hexadecimal digits, with or without a leading "#" (nothing trimmed): RGB, RGBA,
// RRGGBB or RRGGBBAA, a short digit standing for itself doubled; alpha 255 when not given.
bool ParseHexColor(std::string_view text, TOrvelWebColor& color);
// One of the 148 named colours of CSS or "transparent", in any ASCII case.
bool ParseNamedColor(std::string_view name, TOrvelWebColor& color);
// The whole text form of a colour attribute: trimmed of " \n\r\t\f", then "currentcolor" in any
// ASCII case (the current-colour marker), hexadecimal digits (with or without "#"), or a name.
// Functional forms are not read here.
bool ParseWebColor(std::string_view text, TOrvelWebColor& color);

// Hue in degrees (any value; it wraps), saturation and lightness in percent (not clamped) to red,
// green and blue, each 0 to 1 for input in range.
void HslToRgb(float hue, float saturation, float lightness, float& r, float& g, float& b);

}  // namespace orvel
