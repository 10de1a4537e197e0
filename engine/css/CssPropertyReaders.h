#pragma once
// Orvel.Style, the readers that the property grammars and the shorthands share (Style.h,
// StyleGrammar.cpp, StyleShorthands.cpp): border widths, one to four box sides, font weights and
// family lists, image URLs, grid track sizes, border sides, the font's style-variant-weight run,
// background images, positions and sizes.
//
// Like the token readers they build on (CssValueReaders.h), each takes component values without
// whitespace tokens, answers false (or 0) on input it does not accept, leaves its out arguments
// unreliable then, and allocates nothing beyond the text or list it hands back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/base/WebColor.h"
#include "engine/css/CssKeywords.h"
#include "engine/css/CssTokenList.h"
#include "engine/css/CssValueReaders.h"

namespace orvel {

// Flag sets of ParseLengthToken as the grammars combine them.
inline constexpr uint32_t kCssLengthOrPercent = kCssLength | kCssPercentage;             // 3: margins, offsets
inline constexpr uint32_t kCssNonNegativeLength = kCssLength | kCssNonNegative;          // 17
inline constexpr uint32_t kCssSize = kCssLengthOrPercent | kCssNonNegative;              // 19: sizes, paddings
inline constexpr uint32_t kCssLineHeight = kCssLengthOrPercent | kCssNumber;             // 7
inline constexpr uint32_t kCssNonNegativeLineHeight = kCssLineHeight | kCssNonNegative;  // 23
inline constexpr uint32_t kCssGridTrackSize = kCssSize | kCssGridTrack;                  // 51: with fr

// Keyword lists of lengths that several grammars share.
inline constexpr std::string_view kCssAutoKeyword[] = {"auto"};
inline constexpr std::string_view kCssNormalKeyword[] = {"normal"};
inline constexpr std::string_view kCssFontSizeKeywords[] = {"xx-small", "x-small",  "small",   "medium", "large",
                                                            "x-large",  "xx-large", "smaller", "larger"};
inline constexpr int32_t kCssFontSizeMedium = 3;
inline constexpr std::string_view kCssThicknessKeywords[] = {"auto", "from-font"};
inline constexpr std::string_view kCssFlexBasisKeywords[] = {"auto", "content", "fit-content", "min-content",
                                                             "max-content"};

// thin, medium and thick (as 1, 3 and 5 px) or a non-negative length; of plain numbers only 0.
bool ParseBorderWidthToken(TOrvelCssToken token, TOrvelCssLength& length);
// One or two tokens, each a length by the flags (ParseLengthToken, no keywords); one token gives
// both.
bool ParseLengthPair(TOrvelCssTokenSpan tokens, TOrvelCssLength& first, TOrvelCssLength& second, uint32_t flags);

// One to four tokens, each read by its reader, for the box-sides rule (TOrvelStyle::SetBoxSides).
// The count read, or 0 when the count is outside 1..4 or a token is refused.
int32_t ParseOneToFourLengths(TOrvelCssTokenSpan tokens, std::span<TOrvelCssLength, 4> lengths, uint32_t flags,
                              TOrvelCssKeywordList keywords = {});
int32_t ParseOneToFourKeywords(TOrvelCssTokenSpan tokens, std::span<int32_t, 4> indices, TOrvelCssKeywordList list);
int32_t ParseOneToFourColors(TOrvelCssTokenSpan tokens, std::span<TOrvelWebColor, 4> colors);
int32_t ParseOneToFourBorderWidths(TOrvelCssTokenSpan tokens, std::span<TOrvelCssLength, 4> lengths);

// normal, bold, bolder, lighter (keywords 0 to 3), or a number from 1 to 1000 (unit none).
bool ParseFontWeightToken(TOrvelCssToken token, TOrvelCssLength& length);
// The comma-separated family names from the start index on: a group is one string, or idents
// joined by single blanks as written (default, initial, inherit and unset refuse the list, as do
// any other token and a group without an ident). The names are joined by "," without blanks; a
// name holding "," or a double quote is written in double quotes with inner quotes doubled, and a
// list of one empty name gives "". False when the list is refused or gives no text.
bool ParseFontFamilyList(TOrvelCssTokenSpan tokens, int32_t start, std::string& families);
// One token of text-decoration-line into its bit set: underline, overline and line-through set
// their bit (CssKeywords.h); none, any other word (blink) and any other kind of token (a length)
// set nothing.
void AddTextDecorationLine(TOrvelCssToken token, int32_t& bits);
// Appends the text in double quotes, each double quote inside it doubled.
void AppendQuotedText(std::string& out, std::string_view text);
// "none" (an empty URL) or a URL (ParseUrlToken).
bool ParseImageUrlOrNone(TOrvelCssToken token, std::string& url);

// The arguments of minmax() or repeat() on either side of their first comma; false when there is no
// comma or it stands first or last.
bool SplitAtFirstComma(TOrvelCssTokenSpan arguments, TOrvelCssTokenSpan& before, TOrvelCssTokenSpan& after);
// One grid track: minmax(min, max), appended as three entries (the keyword
// TOrvelCssLength::kMinMaxMarker, min, max), or one size appended as one entry. Sizes are
// non-negative lengths, percentages, fr, or auto, min-content, max-content (keywords 0 to 2).
bool ParseGridTrackSize(TOrvelCssToken token, std::vector<TOrvelCssLength>& list);

// A border side in any order: a width (3 px when absent), a style (0, none) and a colour (the
// current-colour marker), each at most once.
bool ParseBorderSideTokens(TOrvelCssTokenSpan tokens, TOrvelCssLength& width, int32_t& style, TOrvelWebColor& color);
// Up to three tokens from index of the font shorthand's opening run: "normal", a font style, a
// font variant (every caps variant as small-caps, 1) and a font weight, each at most once. Stops at
// the first token that is none of these, without reading it. Style and variant start at 0, the
// weight at keyword 0 (normal). True when a token was read.
bool ParseFontStyleVariantWeight(TOrvelCssTokenSpan tokens, int32_t& index, int32_t& style, int32_t& variant,
                                 TOrvelCssLength& weight);

// "none", a URL, or one of the six gradient functions (not checked further here).
bool IsBackgroundImageToken(TOrvelCssToken token);
// A background position (ParsePositionTokens, keywords as percentages) and, after "/", a size
// (ParseBackgroundSizeTokens, which must succeed); without "/" the size is auto in both directions.
// Index moves past what was read.
bool ParsePositionAndSize(TOrvelCssTokenSpan tokens, int32_t& index, TOrvelCssLength& x, TOrvelCssLength& y,
                          TOrvelCssSize& size);
// cover or contain (keywords 1 and 2, in both directions), or one or two sizes (auto, keyword 0,
// or non-negative lengths and percentages; a lone one leaves the height auto). Index moves past
// what was read.
bool ParseBackgroundSizeTokens(TOrvelCssTokenSpan tokens, int32_t& index, TOrvelCssSize& size);

}  // namespace orvel
