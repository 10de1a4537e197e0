#pragma once
// Orvel.Style, the token readers that every property grammar and the gradient reader share:
// colours, lengths, keywords, URLs, angles and positions.
//
// Each reader takes component values (CssTokenList.h) as the declaration parser hands them over,
// without whitespace tokens, answers false on anything it does not accept, and leaves its out
// arguments unreliable then. None allocates, apart from the URL text it hands back.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/CssLength.h"
#include "engine/base/WebColor.h"
#include "engine/css/CssKeywords.h"
#include "engine/css/CssTokenList.h"

namespace orvel {

// --- Tokens ---

// The token at the 0-based index; the null token below 0 or past the end.
inline TOrvelCssToken TokenAtOrNil(TOrvelCssTokenSpan tokens, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < tokens.size() ? tokens[static_cast<size_t>(index)]
                                                                  : TOrvelCssToken();
}
// The character of a delimiter or whitespace token (kinds 1 to 127); 0 for any other token.
inline char DelimiterCharOf(TOrvelCssToken token) {
  const int32_t kind = token.Kind();
  return kind > 0 && kind < 128 ? static_cast<char>(kind) : '\0';
}
// True for a function whose name is the lower-case name in any ASCII case.
bool IsCssFunction(TOrvelCssToken token, std::string_view lowerName);
// True for an ident that is the lower-case word in any ASCII case.
bool IsCssIdent(TOrvelCssToken token, std::string_view lowerWord);

// The parts of a token list between its top-level commas, in order, as views of the list: N commas
// give N + 1 parts, empty ones included (SplitTokensAtCommas without a vector).
//   TOrvelCssCommaParts parts(tokens);
//   for (TOrvelCssTokenSpan part; parts.Next(part);) ...
class TOrvelCssCommaParts {
 public:
  explicit TOrvelCssCommaParts(TOrvelCssTokenSpan tokens) : Tokens(tokens) {}
  // The next part; false once every part was given.
  bool Next(TOrvelCssTokenSpan& part);
  // The number of parts of the whole list.
  size_t Count() const;

 private:
  TOrvelCssTokenSpan Tokens;
  size_t Start = 0;  // where the next part begins; past the end once the last part was given
};

// --- Colours ---

// A hash, a colour name ("transparent" too), "currentcolor" (the current-colour marker) or one of
// the functions rgb(), rgba(), hsl(), hsla().
bool ParseColorToken(TOrvelCssToken token, TOrvelWebColor& color);
// The arguments of rgb(), rgba(), hsl() or hsla() (the name in any case). Three components and an
// optional alpha; commas, "/" and white space between them are skipped wherever they stand.
// Channels are numbers (0..255) or percentages; the hue of the HSL functions is a number of
// degrees or an angle (deg, grad, rad, turn); alpha is a number (0..1) or a percentage. Out of
// range values are clamped, each channel rounded half to even.
bool ParseColorFunction(std::string_view name, TOrvelCssTokenSpan arguments, TOrvelWebColor& color);
// ParseColorToken, and also the ident "auto", which gives the current-colour marker.
bool ParseColorOrAutoToken(TOrvelCssToken token, TOrvelWebColor& color);

// --- Lengths ---

// Flags of ParseLengthToken: what it accepts.
inline constexpr uint32_t kCssLength = 1;        // dimensions with a length unit, and calc()
inline constexpr uint32_t kCssPercentage = 2;    // percentages, and calc()
inline constexpr uint32_t kCssNumber = 4;        // plain numbers other than 0
inline constexpr uint32_t kCssInteger = 8;       // plain numbers of integer type, and only those
inline constexpr uint32_t kCssNonNegative = 16;  // refuses negative numbers, percentages and dimensions
// Inside a grid track list: the unit fr is a length there and nowhere else (a grid fraction means
// nothing outside a track list).
inline constexpr uint32_t kCssGridTrack = 32;

// The unit of a dimension by its name in any ASCII case: in, cm, mm, em, ex, pt, pc, px, vw, vh,
// vmin, vmax, rem, ch, fr, cqw, cqh, cqi, cqb, cqmin, cqmax (and "%"); cssUnitsNone for any other.
TOrvelCssUnits CssUnitFromName(std::string_view unit);

// One token as a length record. An ident in the keyword list gives its keyword index; the number
// 0 gives 0 px whatever the flags; other numbers, percentages, dimensions and calc() as the flags
// allow (the non-negative flag does not apply to a calc() result).
bool ParseLengthToken(TOrvelCssToken token, TOrvelCssLength& length, uint32_t flags,
                      TOrvelCssKeywordList keywords = {});

// --- Keywords, URLs, angles, positions ---

// An ident whose name is in the list at index i gives base + i.
bool ParseKeywordToken(TOrvelCssToken token, int32_t& value, TOrvelCssKeywordList list, int32_t base = 0);
// A url token, or url() or src() around one string: the text trimmed of " \n\r\t\f".
bool ParseUrlToken(TOrvelCssToken token, std::string& url);
// The same as a view of the token's text, which lives as long as the token's store.
bool ParseUrlToken(TOrvelCssToken token, std::string_view& url);
// An angle in degrees: deg, grad, rad, turn; the number 0; a percentage of a full turn when allowed.
bool ParseAngleToken(TOrvelCssToken token, float& degrees, bool allowPercent);

// The position keywords of ParsePositionTokens, by index.
enum TOrvelPositionKeyword : int32_t { pkLeft = 0, pkRight = 1, pkTop = 2, pkBottom = 3, pkCenter = 4 };

// One or two tokens at index as a background position: keywords (left, right, top, bottom,
// center, the pair in either order) or lengths and percentages, x first. A lone value leaves the
// other centred. Index moves past what was read. AsPercent turns the keywords into percentages
// (left and top 0 %, center 50 %, right and bottom 100 %). Three- and four-value forms are not read.
bool ParsePositionTokens(TOrvelCssTokenSpan tokens, int32_t& index, TOrvelCssLength& x, TOrvelCssLength& y,
                         bool asPercent);

}  // namespace orvel
