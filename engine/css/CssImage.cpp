#include "engine/css/CssImage.h"

#include "engine/base/StringId.h"
#include "engine/css/CssPropertyReaders.h"
#include "engine/css/CssValueReaders.h"

namespace orvel {
namespace {

constexpr std::string_view kGradientFunctions[] = {"linear-gradient", "repeating-linear-gradient",
                                                   "radial-gradient", "repeating-radial-gradient",
                                                   "conic-gradient",  "repeating-conic-gradient"};
constexpr int32_t kGradientIds[] = {osid_linear_gradient, osid_repeating_linear_gradient,
                                    osid_radial_gradient, osid_repeating_radial_gradient,
                                    osid_conic_gradient,  osid_repeating_conic_gradient};
static_assert(std::size(kGradientFunctions) == std::size(kGradientIds), "one id per gradient function");

// By index: 1 << index is the gsf flag of the side (left, right, top, bottom).
constexpr std::string_view kSides[] = {"left", "right", "top", "bottom"};
constexpr float kAngleOfSide[] = {270, 90, 0, 180};
constexpr std::string_view kShapes[] = {"circle", "ellipse"};  // gshCircle, gshEllipse
constexpr std::string_view kExtents[] = {"closest-corner", "closest-side", "farthest-corner", "farthest-side"};
// Colour spaces from hsl on are polar: only they take a hue method.
constexpr int32_t kFirstPolarColorSpace = 11;  // 0-based index of hsl
static_assert(kGradientColorSpaces[kFirstPolarColorSpace] == "hsl");

// Reads one prelude group from its start: Index is the next token, and the group is a prelude only
// when every token is read. Results go to the reader's fields; the caller copies them into the
// gradient when the whole group was read.
class TPreludeReader {
 public:
  explicit TPreludeReader(TOrvelCssTokenSpan group) : Group(group) {}

  bool AtEnd() const { return static_cast<size_t>(Index) == Group.size(); }
  TOrvelCssToken At(int32_t offset) const { return TokenAtOrNil(Group, Index + offset); }

  // "in" and a colour space, and for a polar space optionally a hue method and "hue".
  bool ReadInterpolation() {
    const int32_t space = IsCssIdent(At(0), "in") ? FindCssKeyword(At(1), kGradientColorSpaces) : -1;
    if (space < 0) return false;
    ColorSpace = static_cast<uint8_t>(space + 1);
    Index += 2;
    const int32_t method = FindCssKeyword(At(0), kGradientHueMethods);
    if (space >= kFirstPolarColorSpace && method >= 0 && IsCssIdent(At(1), "hue")) {
      HueMethod = static_cast<uint8_t>(method + 1);
      Index += 2;
    }
    return true;
  }

  // A linear direction: an angle, "to" and a side, or "to" and a corner (two sides, one of each axis).
  bool ReadDirection() {
    if (ParseAngleToken(At(0), Angle, false)) {
      ++Index;
      return true;
    }
    const int32_t first = IsCssIdent(At(0), "to") ? FindCssKeyword(At(1), kSides) : -1;
    if (first < 0) return false;
    const int32_t second = FindCssKeyword(At(2), kSides);
    if (second >= 0 && (first < 2) != (second < 2)) {
      SideFlags = (1 << first) | (1 << second);
      Index += 3;
    } else {
      Angle = kAngleOfSide[first];
      Index += 2;
    }
    return true;
  }

  // A radial size: an extent keyword, two non-negative lengths or percentages, or one non-negative
  // length.
  bool ReadRadialSize() {
    const int32_t extent = FindCssKeyword(At(0), kExtents);
    TOrvelCssLength x, y;
    if (extent >= 0) {
      Extent = static_cast<uint8_t>(extent + 1);
      ++Index;
    } else if (ParseLengthToken(At(0), x, kCssSize) && ParseLengthToken(At(1), y, kCssSize)) {
      RadiusX = x;
      RadiusY = y;
      Index += 2;
    } else if (ParseLengthToken(At(0), x, kCssNonNegativeLength)) {
      RadiusX = x;
      ++Index;
    } else {
      return false;
    }
    return true;
  }

  // "at" and a position; nothing is read when no position follows "at".
  bool ReadPosition() {
    int32_t next = Index + 1;
    TOrvelCssLength x, y;
    if (!IsCssIdent(At(0), "at") || !ParsePositionTokens(Group, next, x, y, false)) return false;
    Index = next;
    SideFlags = 0;
    if (!x.IsKeyword()) {
      SideFlags |= gsfLengthX;
      PositionX = x;
    } else {
      SideFlags |= x.Keyword() == pkCenter ? gsfCenterX : 1 << x.Keyword();
    }
    if (!y.IsKeyword()) {
      SideFlags |= gsfLengthY;
      PositionY = y;
    } else {
      SideFlags |= y.Keyword() == pkCenter ? gsfCenterY : 1 << y.Keyword();
    }
    return true;
  }

  // A shape and an optional size, or a size and an optional shape; then an optional position.
  bool ReadShapeSizePosition() {
    const int32_t shape = FindCssKeyword(At(0), kShapes);
    bool any = true;
    if (shape >= 0) {
      Shape = static_cast<uint8_t>(shape + 1);
      ++Index;
      ReadRadialSize();
    } else if (ReadRadialSize()) {
      const int32_t after = FindCssKeyword(At(0), kShapes);
      if (after >= 0) {
        Shape = static_cast<uint8_t>(after + 1);
        ++Index;
      }
    } else {
      any = false;
    }
    return ReadPosition() || any;
  }

  TOrvelCssTokenSpan Group;
  int32_t Index = 0;
  float Angle = 0;
  int32_t SideFlags = 0;
  uint8_t ColorSpace = kGradientColorSpaceOklab;
  uint8_t HueMethod = kGradientHueShorter;
  uint8_t Shape = 0;  // 0 while no shape keyword was read
  uint8_t Extent = gexFarthestCorner;
  TOrvelCssLength RadiusX = TOrvelCssLength::CreateKeyword(0);
  TOrvelCssLength RadiusY = TOrvelCssLength::CreateKeyword(0);
  TOrvelCssLength PositionX = TOrvelCssLength::CreateKeyword(0);
  TOrvelCssLength PositionY = TOrvelCssLength::CreateKeyword(0);
  float FromAngle = 0;
};

// Direction first and then an optional interpolation, or the other way round.
bool ReadLinearPrelude(TOrvelCssTokenSpan group, TOrvelGradient& gradient) {
  TPreludeReader reader(group);
  reader.Angle = gradient.Angle;
  reader.SideFlags = gradient.SideFlags;
  if (reader.ReadDirection()) {
    reader.ReadInterpolation();
  } else if (reader.ReadInterpolation()) {
    reader.ReadDirection();
  } else {
    return false;
  }
  if (!reader.AtEnd()) return false;
  gradient.Angle = reader.Angle;
  gradient.SideFlags = reader.SideFlags;
  gradient.ColorSpace = reader.ColorSpace;
  gradient.HueMethod = reader.HueMethod;
  return true;
}

void CopyPosition(const TPreludeReader& reader, TOrvelGradient& gradient) {
  gradient.SideFlags = reader.SideFlags;
  gradient.PositionX = reader.PositionX;
  gradient.PositionY = reader.PositionY;
  gradient.ColorSpace = reader.ColorSpace;
  gradient.HueMethod = reader.HueMethod;
}

// Shape, size and position and then an optional interpolation, or the other way round.
bool ReadRadialPrelude(TOrvelCssTokenSpan group, TOrvelGradient& gradient) {
  TPreludeReader reader(group);
  reader.SideFlags = gradient.SideFlags;
  if (reader.ReadShapeSizePosition()) {
    reader.ReadInterpolation();
  } else if (reader.ReadInterpolation()) {
    reader.ReadShapeSizePosition();
  } else {
    return false;
  }
  if (!reader.AtEnd()) return false;
  const bool oneRadius = !reader.RadiusX.IsKeyword() && reader.RadiusY.IsKeyword();
  const bool twoRadii = !reader.RadiusY.IsKeyword();
  if ((reader.Shape == gshEllipse && oneRadius) || (reader.Shape == gshCircle && twoRadii)) return false;
  gradient.Shape = reader.Shape != 0 ? reader.Shape : oneRadius ? gshCircle : gshEllipse;
  gradient.Extent = reader.Extent;
  gradient.RadiusX = reader.RadiusX;
  gradient.RadiusY = reader.RadiusY;
  CopyPosition(reader, gradient);
  return true;
}

// "from" and an angle, then "at" and a position, with an optional interpolation before or after.
bool ReadConicPrelude(TOrvelCssTokenSpan group, TOrvelGradient& gradient) {
  TPreludeReader reader(group);
  reader.SideFlags = gradient.SideFlags;
  const bool interpolationFirst = reader.ReadInterpolation();
  if (IsCssIdent(reader.At(0), "from") && ParseAngleToken(reader.At(1), reader.FromAngle, false)) reader.Index += 2;
  reader.ReadPosition();
  if (!interpolationFirst) reader.ReadInterpolation();
  if (group.empty() || !reader.AtEnd()) return false;
  gradient.FromAngle = reader.FromAngle;
  CopyPosition(reader, gradient);
  return true;
}

// The colour-stop groups: colour stops with at most one hint between two of them, at least two
// groups, ending with a colour stop.
bool ReadStops(TOrvelCssCommaParts& groups, TOrvelCssTokenSpan firstGroup, bool conic, TOrvelGradient& gradient) {
  int32_t count = 0;
  bool afterColorStop = false;
  TOrvelCssTokenSpan group = firstGroup;
  do {
    ++count;
    if (group.empty() || group.size() > 3) return false;
    TOrvelWebColor color;
    const bool colorStop = ParseColorToken(group[0], color);
    if (!colorStop && (group.size() != 1 || !afterColorStop)) return false;  // a hint stands between colour stops
    if (colorStop && group.size() == 1) gradient.Stops.push_back(TOrvelGradientColorStop::CreateColor(color));
    for (size_t i = colorStop ? 1 : 0; i < group.size(); ++i) {
      float angle = 0;
      TOrvelCssLength position;
      if (conic ? !ParseAngleToken(group[i], angle, true)
                : !ParseLengthToken(group[i], position, kCssLengthOrPercent)) {
        return false;
      }
      if (colorStop) {
        gradient.Stops.push_back(conic ? TOrvelGradientColorStop::CreateColorAngle(color, angle)
                                       : TOrvelGradientColorStop::CreateColorLength(color, position));
      } else {
        gradient.Stops.push_back(conic ? TOrvelGradientColorStop::CreateHintAngle(angle)
                                       : TOrvelGradientColorStop::CreateHintLength(position));
      }
    }
    afterColorStop = colorStop;
  } while (groups.Next(group));
  return count >= 2 && afterColorStop;
}

}  // namespace

int32_t GradientTypeIdOf(std::string_view functionName) {
  const int32_t index = FindCssKeyword(functionName, kGradientFunctions);
  return index >= 0 ? kGradientIds[index] : 0;
}

std::unique_ptr<TOrvelImage> ParseCssImage(TOrvelCssToken token) {
  if (IsCssIdent(token, "none")) return std::make_unique<TOrvelImage>();
  std::string_view url;
  if (ParseUrlToken(token, url)) return TOrvelImage::CreateUrl(url);
  TOrvelGradient gradient;
  if (ParseCssGradient(token, gradient)) return TOrvelImage::CreateGradient(std::move(gradient));
  return nullptr;
}

bool ParseCssGradient(TOrvelCssToken token, TOrvelGradient& gradient) {
  const int32_t typeId = token.Kind() == ctkFunctionValue ? GradientTypeIdOf(token.Value()) : 0;
  if (typeId == 0 || token.Children().empty()) return false;
  gradient = TOrvelGradient::Create(typeId);
  if (!gradient.IsLinear()) gradient.SideFlags = gsfCenterX | gsfCenterY;

  TOrvelCssCommaParts groups(token.Children());
  TOrvelCssTokenSpan first;
  groups.Next(first);
  const bool prelude = gradient.IsLinear()   ? ReadLinearPrelude(first, gradient)
                       : gradient.IsRadial() ? ReadRadialPrelude(first, gradient)
                                             : ReadConicPrelude(first, gradient);
  if (prelude && !groups.Next(first)) return false;
  return ReadStops(groups, first, gradient.IsConic(), gradient);
}

}  // namespace orvel
