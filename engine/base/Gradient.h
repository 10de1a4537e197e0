#pragma once
// Orvel.Gradient: the value of an image-valued CSS property (background-image and the like): none,
// a url() image, or a gradient function with its direction or shape, position, colour
// interpolation and colour stops, still in CSS units. A plain value record like a length or a
// colour: the CSS reader makes it (engine/css/CssImage.h) and the background resolves it against a
// box (engine/paint/Background.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/base/WebColor.h"

namespace orvel {

enum TOrvelImageKind : uint8_t { ikNone = 0, ikUrl = 1, ikGradient = 2 };

// TOrvelGradient::SideFlags. A linear gradient keeps the corner of "to <side> <side>" in the first
// four (0 when an angle or a single side was given); radial and conic gradients keep their
// position in all eight.
inline constexpr int32_t gsfLeft = 1;
inline constexpr int32_t gsfRight = 2;
inline constexpr int32_t gsfTop = 4;
inline constexpr int32_t gsfBottom = 8;
inline constexpr int32_t gsfCenterX = 16;   // horizontal centre
inline constexpr int32_t gsfCenterY = 32;   // vertical centre
inline constexpr int32_t gsfLengthX = 64;   // PositionX holds the horizontal position
inline constexpr int32_t gsfLengthY = 128;  // PositionY holds the vertical position

// TOrvelGradient::Shape.
inline constexpr uint8_t gshCircle = 1;
inline constexpr uint8_t gshEllipse = 2;

// TOrvelGradient::Extent, the size keyword of a radial gradient.
inline constexpr uint8_t gexClosestCorner = 1;
inline constexpr uint8_t gexClosestSide = 2;
inline constexpr uint8_t gexFarthestCorner = 3;
inline constexpr uint8_t gexFarthestSide = 4;

// Colour interpolation: ColorSpace and HueMethod are 1-based indexes in these lists.
inline constexpr std::string_view kGradientColorSpaces[] = {
    "srgb", "srgb-linear", "display-p3", "a98-rgb", "prophoto-rgb", "rec2020", "lab",  "oklab",
    "xyz",  "xyz-d50",     "xyz-d65",    "hsl",     "hwb",          "lch",     "oklch"};
inline constexpr std::string_view kGradientHueMethods[] = {"shorter", "longer", "increasing", "decreasing"};
inline constexpr uint8_t kGradientColorSpaceOklab = 8;
inline constexpr uint8_t kGradientHueShorter = 1;

// One colour stop or transition hint of a gradient. Linear and radial gradients place stops by
// Position; conic ones by Angle.
struct TOrvelGradientColorStop {
  bool IsHint = false;  // a transition hint: no colour
  TOrvelWebColor Color;
  TOrvelCssLength Position;  // a length or a percentage
  bool HasPosition = false;
  float Angle = 0;  // degrees
  bool HasAngle = false;

  static TOrvelGradientColorStop CreateColor(const TOrvelWebColor& color);
  static TOrvelGradientColorStop CreateColorLength(const TOrvelWebColor& color, const TOrvelCssLength& position);
  static TOrvelGradientColorStop CreateColorAngle(const TOrvelWebColor& color, float angle);
  static TOrvelGradientColorStop CreateHintLength(const TOrvelCssLength& position);
  static TOrvelGradientColorStop CreateHintAngle(float angle);
};

// A gradient function as parsed. A new gradient holds the values below; the parser sets
// SideFlags to gsfCenterX | gsfCenterY for radial and conic types.
struct TOrvelGradient {
  int32_t TypeId = 0;                          // interned function name: (repeating-)linear-, radial- or conic-gradient
  int32_t SideFlags = 0;                       // the gsf flags
  float Angle = 180;                           // linear direction in degrees: 0 towards the top, 90 towards the right
  std::vector<TOrvelGradientColorStop> Stops;  // in order
  TOrvelCssLength PositionX = TOrvelCssLength::CreateKeyword(0);  // read when gsfLengthX is set
  TOrvelCssLength PositionY = TOrvelCssLength::CreateKeyword(0);  // read when gsfLengthY is set
  uint8_t Shape = gshEllipse;
  uint8_t Extent = gexFarthestCorner;
  TOrvelCssLength RadiusX = TOrvelCssLength::CreateKeyword(0);  // explicit radii; a keyword: not given
  TOrvelCssLength RadiusY = TOrvelCssLength::CreateKeyword(0);
  float FromAngle = 0;                            // conic start angle in degrees
  uint8_t ColorSpace = kGradientColorSpaceOklab;  // 1-based in kGradientColorSpaces
  uint8_t HueMethod = kGradientHueShorter;        // 1-based in kGradientHueMethods

  static TOrvelGradient Create(int32_t typeId);
  bool IsEmpty() const { return TypeId == 0 || Stops.empty(); }
  // The type, the repeating variant included.
  bool IsLinear() const;
  bool IsRadial() const;
  bool IsConic() const;
};

struct TOrvelImage {
  TOrvelImageKind Kind = ikNone;
  std::string Url;
  std::unique_ptr<TOrvelGradient> Gradient;  // set only for a gradient image

  static std::unique_ptr<TOrvelImage> CreateUrl(std::string_view url);
  static std::unique_ptr<TOrvelImage> CreateGradient(TOrvelGradient gradient);
  // Kind none, a url image with an empty URL, or a gradient image without a usable gradient.
  bool IsNone() const;
};

}  // namespace orvel
