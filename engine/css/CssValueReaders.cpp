/*
 * Turns single tokens, or a run of one or two, into typed values: colours, lengths, keywords,
 * URLs, angles and background positions. The readers build on each other: ParseColorToken hands
 * function arguments to ParseColorFunction, which reads an HSL hue through ParseAngleToken, and
 * ParsePositionTokens reads each side through ParseLengthToken with the position keywords. Units
 * are found through kUnitNames, and colour components become bytes through ToByte.
 * TOrvelCssCommaParts walks a list part by part with a single cursor, so its parts come back in
 * source order.
 */
#include "engine/css/CssValueReaders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/StrUtils.h"
#include "engine/css/CssCalc.h"
#include "engine/css/CssParser.h"

namespace orvel {
namespace {

// Dimension units in the order of TOrvelCssUnits from cssUnitsPercentage on.
constexpr std::string_view kUnitNames[] = {"%",   "in",  "cm",  "mm",   "em",    "ex",   "pt", "pc",
                                           "px",  "vw",  "vh",  "vmin", "vmax",  "rem",  "ch", "fr",
                                           "cqw", "cqh", "cqi", "cqb",  "cqmin", "cqmax"};
// CssUnitFromName adds one to the list index, so "cqmax" at index 21 must land on cssUnitsCqmax
// (22) and "%" at index 0 on unit 1.
static_assert(std::size(kUnitNames) == cssUnitsCqmax, "one name per unit up to cqmax");

// Same order as TOrvelPositionKeyword, because ParseLengthToken turns a keyword into its index in
// this list.
constexpr std::string_view kPositionKeywords[] = {"left", "right", "top", "bottom", "center"};

// A colour channel or alpha to a byte: clamped to 0..255, rounded half to even.
uint8_t ToByte(float value) {
  // The negated comparison also catches NaN, so NaN, zero and negative values all give 0.
  if (!(value > 0)) return 0;  // NaN too
  if (value >= 255) return 255;
  // Under the default rounding mode, halves go to even: 127.5 gives 128 and 128.5 gives 128.
  return static_cast<uint8_t>(std::nearbyint(value));
}

// A share v of 100 (a percentage) or of 1 (a number) as 0..255.
float ScaledTo255(float v, bool percentage) { return percentage ? v / 100 * 255 : v * 255; }

// The text without the HTML white space at either end.
std::string_view TrimmedOfWhitespace(std::string_view text) {
  const size_t first = text.find_first_not_of(kHtmlWhitespace);
  if (first == std::string_view::npos) return {};
  // find_last_not_of cannot fail here, because at least one non-space byte exists.
  return text.substr(first, text.find_last_not_of(kHtmlWhitespace) - first + 1);
}

bool IsKeyword(const TOrvelCssLength& length, int32_t keyword) {
  return length.IsKeyword() && length.Keyword() == keyword;
}

}  // namespace

bool IsCssFunction(TOrvelCssToken token, std::string_view lowerName) {
  return token.Kind() == ctkFunctionValue && LowerEquals(token.Value(), lowerName);
}

bool IsCssIdent(TOrvelCssToken token, std::string_view lowerWord) {
  return token.Kind() == ctkIdent && LowerEquals(token.Value(), lowerWord);
}

bool TOrvelCssCommaParts::Next(TOrvelCssTokenSpan& part) {
  // Start equal to the size still yields one empty part. With "a," the first call gives [a] and
  // sets Start to 2, the second gives an empty part and sets Start to 3, and the third stops.
  if (Start > Tokens.size()) return false;
  size_t end = Start;
  while (end < Tokens.size() && Tokens[end].Kind() != ',') ++end;
  part = Tokens.subspan(Start, end - Start);
  Start = end + 1;
  return true;
}

size_t TOrvelCssCommaParts::Count() const {
  // Starts at one, so an empty list counts one empty part, just as Next gives it.
  size_t count = 1;
  for (const TOrvelCssToken token : Tokens) count += token.Kind() == ',' ? 1 : 0;
  return count;
}

// --- Colours ---

bool ParseColorToken(TOrvelCssToken token, TOrvelWebColor& color) {
  switch (token.Kind()) {
    case ctkHash:
      return ParseHexColor(token.Value(), color);
    case ctkIdent:
      if (LowerEquals(token.Value(), "currentcolor")) {
        color = TOrvelWebColor::CurrentColor();
        return true;
      }
      return ParseNamedColor(token.Value(), color);
    case ctkFunctionValue: {
      const std::string_view name = token.Value();
      if (!LowerEquals(name, "rgb") && !LowerEquals(name, "rgba") && !LowerEquals(name, "hsl") &&
          !LowerEquals(name, "hsla")) {
        return false;
      }
      return ParseColorFunction(name, token.Children(), color);
    }
    default:
      return false;
  }
}

bool ParseColorFunction(std::string_view name, TOrvelCssTokenSpan arguments, TOrvelWebColor& color) {
  const bool hsl = LowerEquals(name, "hsl") || LowerEquals(name, "hsla");
  // Alpha defaults to 255, so three components give an opaque colour.
  float components[4] = {0, 0, 0, 255};
  int32_t count = 0;
  for (const TOrvelCssToken token : arguments) {
    const int32_t kind = token.Kind();
    // Separators are neither required nor compared: rgb(1 2,3) reads like rgb(1, 2, 3).
    if (kind == ctkWhitespace || kind == ',' || kind == '/') continue;
    // A fifth value fails the whole function.
    if (count == 4) return false;
    const float v = token.Number();
    const bool percentage = kind == ctkPercentage;
    if (kind == ctkNumber || percentage) {
      if (count == 3) {
        // 0.5 and 50% both give 127.5, which ToByte later rounds to 128.
        components[3] = std::clamp(ScaledTo255(v, percentage), 0.0F, 255.0F);
      } else if (hsl) {
        components[count] = v;  // a hue in degrees; saturation and lightness count by their number
      } else {
        // 100% gives 255, and a number like 300 is clamped to 255.
        components[count] = std::clamp(percentage ? ScaledTo255(v, true) : v, 0.0F, 255.0F);
      }
      ++count;
    } else if (kind == ctkDimension && hsl && count == 0) {
      if (!ParseAngleToken(token, components[0], false)) return false;
      count = 1;
    } else {
      return false;
    }
  }
  // rgb(1, 2) fails: all three channels are required.
  if (count < 3) return false;
  if (hsl) {
    float r = 0, g = 0, b = 0;
    HslToRgb(components[0], components[1], components[2], r, g, b);
    // HslToRgb's outputs are multiplied by 255 here, so they are taken as shares of 1 before
    // conversion to bytes.
    components[0] = r * 255;
    components[1] = g * 255;
    components[2] = b * 255;
  }
  color = TOrvelWebColor::Create(ToByte(components[0]), ToByte(components[1]), ToByte(components[2]),
                                 ToByte(components[3]));
  return true;
}

bool ParseColorOrAutoToken(TOrvelCssToken token, TOrvelWebColor& color) {
  if (ParseColorToken(token, color)) return true;
  // Tried only after every colour form has failed.
  if (token.Kind() != ctkIdent || !LowerEquals(token.Value(), "auto")) return false;
  color = TOrvelWebColor::CurrentColor();
  return true;
}

// --- Lengths ---

TOrvelCssUnits CssUnitFromName(std::string_view unit) {
  return static_cast<TOrvelCssUnits>(FindCssKeyword(unit, kUnitNames) + 1);
}

bool ParseLengthToken(TOrvelCssToken token, TOrvelCssLength& length, uint32_t flags, TOrvelCssKeywordList keywords) {
  const bool nonNegative = (flags & kCssNonNegative) != 0;
  const float v = token.Number();
  switch (token.Kind()) {
    case ctkIdent: {
      const int32_t index = FindCssKeyword(token.Value(), keywords);
      if (index < 0) return false;
      length = TOrvelCssLength::CreateKeyword(index);
      return true;
    }
    case ctkNumber:
      if (nonNegative && v < 0) return false;
      // This check comes before the zero case, so under kCssInteger a zero whose number type is
      // not integer is refused.
      if ((flags & kCssInteger) != 0 && token.NumberType() != kCssIntegerNumber) return false;
      if (v == 0) {
        length = TOrvelCssLength::Create(0, cssUnitsPx);
        return true;
      }
      // A non-zero plain number needs kCssNumber or kCssInteger and is stored without a unit.
      if ((flags & (kCssNumber | kCssInteger)) == 0) return false;
      length = TOrvelCssLength::Create(v, cssUnitsNone);
      return true;
    case ctkPercentage:
      if ((flags & kCssPercentage) == 0 || (nonNegative && v < 0)) return false;
      length = TOrvelCssLength::Create(v, cssUnitsPercentage);
      return true;
    case ctkDimension: {
      if ((flags & kCssLength) == 0 || (nonNegative && v < 0)) return false;
      const TOrvelCssUnits unit = CssUnitFromName(token.Value());
      // A grid fraction means nothing outside a track list: "width: 1fr" would reach layout as 1 px.
      if (unit == cssUnitsNone || (unit == cssUnitsFr && (flags & kCssGridTrack) == 0)) return false;
      length = TOrvelCssLength::Create(v, unit);
      return true;
    }
    case ctkFunctionValue:
      // kCssNonNegative is not checked for calc(); its result is whatever ParseCalc gives.
      if ((flags & (kCssLength | kCssPercentage)) == 0 || !IsCssFunction(token, "calc")) return false;
      return ParseCalc(token.Children(), length);
    default:
      return false;
  }
}

// --- Keywords, URLs, angles, positions ---

bool ParseKeywordToken(TOrvelCssToken token, int32_t& value, TOrvelCssKeywordList list, int32_t base) {
  const int32_t index = FindCssKeyword(token, list);
  if (index < 0) return false;
  value = base + index;
  return true;
}

bool ParseUrlToken(TOrvelCssToken token, std::string_view& url) {
  if (token.Kind() == ctkUrl) {
    // A url token's text is only trimmed; it has no children to check.
    url = TrimmedOfWhitespace(token.Value());
    return true;
  }
  if (!IsCssFunction(token, "url") && !IsCssFunction(token, "src")) return false;
  const TOrvelCssTokenSpan arguments = TrimWhitespaceTokens(token.Children());
  // After the outer whitespace tokens are dropped, exactly one string must remain: url("a" "b")
  // fails.
  if (arguments.size() != 1 || arguments.front().Kind() != ctkString) return false;
  url = TrimmedOfWhitespace(arguments.front().Value());
  return true;
}

bool ParseUrlToken(TOrvelCssToken token, std::string& url) {
  std::string_view text;
  if (!ParseUrlToken(token, text)) return false;
  url = text;
  return true;
}

bool ParseAngleToken(TOrvelCssToken token, float& degrees, bool allowPercent) {
  const float v = token.Number();
  switch (token.Kind()) {
    case ctkPercentage:
      if (!allowPercent) return false;
      // 25% gives 90 degrees.
      degrees = v / 100 * 360;
      return true;
    case ctkDimension: {
      const std::string_view unit = token.Value();
      if (LowerEquals(unit, "deg")) {
        degrees = v;
      } else if (LowerEquals(unit, "grad")) {
        // Computed in double and narrowed: 100grad gives 90 degrees, and pi rad gives 180.
        degrees = static_cast<float>(v * 0.9);
      } else if (LowerEquals(unit, "rad")) {
        degrees = static_cast<float>(v * 180 / std::numbers::pi);
      } else if (LowerEquals(unit, "turn")) {
        degrees = v * 360;
      } else {
        return false;
      }
      return true;
    }
    case ctkNumber:
      // Only a unitless zero stands for an angle; 5 without a unit fails.
      if (v != 0) return false;
      degrees = 0;
      return true;
    default:
      return false;
  }
}

bool ParsePositionTokens(TOrvelCssTokenSpan tokens, int32_t& index, TOrvelCssLength& x, TOrvelCssLength& y,
                         bool asPercent) {
  constexpr uint32_t kFlags = kCssLength | kCssPercentage;
  TOrvelCssLength first, second;
  // On failure index is left as it was.
  if (!ParseLengthToken(TokenAtOrNil(tokens, index), first, kFlags, kPositionKeywords)) return false;
  if (ParseLengthToken(TokenAtOrNil(tokens, index + 1), second, kFlags, kPositionKeywords)) {
    // A pair in keyword order is put into x-then-y order: "top left" and "center left" both swap
    // to x = left. "top center" also swaps, giving x = center and y = top.
    const bool firstIsVertical = IsKeyword(first, pkTop) || IsKeyword(first, pkBottom);
    const bool secondIsHorizontal = IsKeyword(second, pkLeft) || IsKeyword(second, pkRight);
    if ((firstIsVertical && second.IsKeyword()) || (first.IsKeyword() && secondIsHorizontal)) std::swap(first, second);
    // After the swap, a vertical keyword left as x or a horizontal one left as y fails: "left
    // right" swaps to x = right, y = left and is refused; "top 10px" is refused without a swap.
    if (IsKeyword(first, pkTop) || IsKeyword(first, pkBottom) || IsKeyword(second, pkLeft) ||
        IsKeyword(second, pkRight)) {
      return false;
    }
    index += 2;
  } else {
    // A lone value centres the other axis; a lone "top" or "bottom" becomes y, so "top" gives x =
    // center and y = top.
    second = TOrvelCssLength::CreateKeyword(pkCenter);
    if (IsKeyword(first, pkTop) || IsKeyword(first, pkBottom)) std::swap(first, second);
    index += 1;
  }
  if (asPercent) {
    for (TOrvelCssLength* value : {&first, &second}) {
      if (!value->IsKeyword()) continue;
      // Indexed by the keyword index, which matches the TOrvelPositionKeyword values.
      constexpr float kPercentOfKeyword[] = {0, 100, 0, 100, 50};  // left, right, top, bottom, center
      *value = TOrvelCssLength::Create(kPercentOfKeyword[value->Keyword()], cssUnitsPercentage);
    }
  }
  // The out arguments are written only here, on success.
  x = first;
  y = second;
  return true;
}

}  // namespace orvel
