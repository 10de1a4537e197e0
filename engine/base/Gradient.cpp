/*
 * Builds the value records of image-valued properties. The stop factories start from a default
 * stop and set only the colour, hint flag, position or angle they are given. The gradient
 * predicates compare the interned function name against the plain and repeating ids. IsNone reads
 * the Kind that the image factories set.
 */
#include "engine/base/Gradient.h"

#include "engine/base/StringId.h"

namespace orvel {

TOrvelGradientColorStop TOrvelGradientColorStop::CreateColor(const TOrvelWebColor& color) {
  TOrvelGradientColorStop stop;
  stop.Color = color;
  return stop;
}

// Built on CreateColor; Angle stays 0 and HasAngle false, so a stop carries a length or an angle,
// never both.
TOrvelGradientColorStop TOrvelGradientColorStop::CreateColorLength(const TOrvelWebColor& color,
                                                                   const TOrvelCssLength& position) {
  TOrvelGradientColorStop stop = CreateColor(color);
  stop.Position = position;
  stop.HasPosition = true;
  return stop;
}

TOrvelGradientColorStop TOrvelGradientColorStop::CreateColorAngle(const TOrvelWebColor& color, float angle) {
  TOrvelGradientColorStop stop = CreateColor(color);
  stop.Angle = angle;
  stop.HasAngle = true;
  return stop;
}

// A hint keeps the default colour; IsHint is what tells readers to ignore it.
TOrvelGradientColorStop TOrvelGradientColorStop::CreateHintLength(const TOrvelCssLength& position) {
  TOrvelGradientColorStop stop;
  stop.IsHint = true;
  stop.Position = position;
  stop.HasPosition = true;
  return stop;
}

TOrvelGradientColorStop TOrvelGradientColorStop::CreateHintAngle(float angle) {
  TOrvelGradientColorStop stop;
  stop.IsHint = true;
  stop.Angle = angle;
  stop.HasAngle = true;
  return stop;
}

// Every other field keeps its declared default (angle 180, ellipse, farthest-corner, oklab,
// shorter hue). SideFlags stays 0 until the parser sets the centre flags.
TOrvelGradient TOrvelGradient::Create(int32_t typeId) {
  TOrvelGradient gradient;
  gradient.TypeId = typeId;
  return gradient;
}

bool TOrvelGradient::IsLinear() const {
  return TypeId == osid_linear_gradient || TypeId == osid_repeating_linear_gradient;
}

bool TOrvelGradient::IsRadial() const {
  return TypeId == osid_radial_gradient || TypeId == osid_repeating_radial_gradient;
}

bool TOrvelGradient::IsConic() const {
  return TypeId == osid_conic_gradient || TypeId == osid_repeating_conic_gradient;
}

std::unique_ptr<TOrvelImage> TOrvelImage::CreateUrl(std::string_view url) {
  auto image = std::make_unique<TOrvelImage>();
  image->Kind = ikUrl;
  image->Url = url;
  return image;
}

std::unique_ptr<TOrvelImage> TOrvelImage::CreateGradient(TOrvelGradient gradient) {
  auto image = std::make_unique<TOrvelImage>();
  image->Kind = ikGradient;
  // The gradient is moved into its own heap object that the image owns; Url stays empty.
  image->Gradient = std::make_unique<TOrvelGradient>(std::move(gradient));
  return image;
}

bool TOrvelImage::IsNone() const {
  switch (Kind) {
    case ikUrl:
      return Url.empty();
    case ikGradient:
      return !Gradient || Gradient->IsEmpty();
    // Covers ikNone and any value outside the enumeration.
    default:
      return true;
  }
}

}  // namespace orvel
