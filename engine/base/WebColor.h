#pragma once
// Orvel.WebColor: the engine's colour value.
#include <cstdint>
#include <string>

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

}  // namespace orvel
