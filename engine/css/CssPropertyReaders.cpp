/*
 * Reads border, font, grid and background property values from component-value tokens, each reader
 * answering whether it accepted its input. Most readers combine the token readers
 * (ParseLengthToken, ParseKeywordToken, ParseColorToken, ParseUrlToken) with local keyword lists.
 * The one-to-four readers share one template. The shorthand readers take an index into the token
 * span and move it past what they read, so a caller can chain them over one shorthand value.
 * ParsePositionAndSize hands on to ParseBackgroundSizeTokens after a slash, and ParseGridTrackSize
 * uses SplitAtFirstComma to split the arguments of minmax().
 */
#include "engine/css/CssPropertyReaders.h"

#include <algorithm>

#include "engine/base/StringId.h"
#include "engine/css/CssImage.h"

namespace orvel {
namespace {

// Keyword indices 0, 1 and 2, which ParseBorderWidthToken turns into 1, 3 and 5 px.
constexpr std::string_view kBorderWidthKeywords[] = {"thin", "medium", "thick"};
constexpr std::string_view kTextDecorationLines[] = {"none", "underline", "overline", "line-through"};
// Parallel to kTextDecorationLines, index for index; none maps to 0, so OR-ing it changes nothing.
constexpr int32_t kTextDecorationLineBits[] = {0, kTextDecorationUnderline, kTextDecorationOverline,
                                               kTextDecorationLineThrough};
constexpr std::string_view kGridTrackKeywords[] = {"auto", "min-content", "max-content"};
// Order matters: ParseBackgroundSizeTokens treats index 0 (auto) as a size and any other index as
// cover or contain.
constexpr std::string_view kBackgroundSizeKeywords[] = {"auto", "cover", "contain"};
// Words that stand for a whole value and so never name a font family.
constexpr std::string_view kReservedFamilyWords[] = {"default", "initial", "inherit", "unset"};

// One to four tokens, each read into the next slot; the count, or 0.
template <typename T, typename Read>
int32_t ReadOneToFour(TOrvelCssTokenSpan tokens, std::span<T, 4> values, Read read) {
  // More than four tokens is refused before any slot is written, since values has only four slots.
  if (tokens.empty() || tokens.size() > 4) return 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Slots filled before a refused token stay written; the 0 result is what tells the caller to
    // ignore them.
    if (!read(tokens[i], values[i])) return 0;
  }
  return static_cast<int32_t>(tokens.size());
}

}  // namespace

bool SplitAtFirstComma(TOrvelCssTokenSpan arguments, TOrvelCssTokenSpan& before, TOrvelCssTokenSpan& after) {
  const auto comma = std::find_if(arguments.begin(), arguments.end(), [](TOrvelCssToken t) { return t.Kind() == ','; });
  // With no comma, find_if gives end, so at equals the size and the check below refuses; [10px,
  // ',', 1fr] gives at 1, before [10px] and after [1fr].
  const size_t at = static_cast<size_t>(comma - arguments.begin());
  if (at == 0 || at + 1 >= arguments.size()) return false;
  before = arguments.subspan(0, at);
  after = arguments.subspan(at + 1);
  return true;
}

bool ParseBorderWidthToken(TOrvelCssToken token, TOrvelCssLength& length) {
  if (!ParseLengthToken(token, length, kCssNonNegativeLength, kBorderWidthKeywords)) return false;
  // Keyword k becomes 1 + 2k px, so medium, index 1, gives 3 px.
  if (length.IsKeyword()) length = TOrvelCssLength::Create(static_cast<float>(1 + 2 * length.Keyword()), cssUnitsPx);
  return true;
}

bool ParseLengthPair(TOrvelCssTokenSpan tokens, TOrvelCssLength& first, TOrvelCssLength& second, uint32_t flags) {
  if (tokens.empty() || tokens.size() > 2 || !ParseLengthToken(tokens[0], first, flags)) return false;
  if (tokens.size() == 1) {
    second = first;
    return true;
  }
  return ParseLengthToken(tokens[1], second, flags);
}

int32_t ParseOneToFourLengths(TOrvelCssTokenSpan tokens, std::span<TOrvelCssLength, 4> lengths, uint32_t flags,
                              TOrvelCssKeywordList keywords) {
  return ReadOneToFour(tokens, lengths, [&](TOrvelCssToken token, TOrvelCssLength& length) {
    return ParseLengthToken(token, length, flags, keywords);
  });
}

int32_t ParseOneToFourKeywords(TOrvelCssTokenSpan tokens, std::span<int32_t, 4> indices, TOrvelCssKeywordList list) {
  return ReadOneToFour(tokens, indices,
                       [&](TOrvelCssToken token, int32_t& index) { return ParseKeywordToken(token, index, list); });
}

int32_t ParseOneToFourColors(TOrvelCssTokenSpan tokens, std::span<TOrvelWebColor, 4> colors) {
  return ReadOneToFour(tokens, colors, ParseColorToken);
}

int32_t ParseOneToFourBorderWidths(TOrvelCssTokenSpan tokens, std::span<TOrvelCssLength, 4> lengths) {
  return ReadOneToFour(tokens, lengths, ParseBorderWidthToken);
}

bool ParseFontWeightToken(TOrvelCssToken token, TOrvelCssLength& length) {
  int32_t index = 0;
  // Keywords are tried first, so normal and bold become keyword lengths rather than numbers.
  if (ParseKeywordToken(token, index, GetKeywordList(osid_font_weight))) {
    length = TOrvelCssLength::CreateKeyword(index);
    return true;
  }
  const float weight = token.Number();
  // The negated range test also refuses NaN; 0 and 1001 fail, while 1 and 1000 pass.
  if (token.Kind() != ctkNumber || !(weight >= 1 && weight <= 1000)) return false;
  length = TOrvelCssLength::Create(weight, cssUnitsNone);
  return true;
}

void AddTextDecorationLine(TOrvelCssToken token, int32_t& bits) {
  const int32_t index = FindCssKeyword(token, kTextDecorationLines);  // -1 for every token but an ident
  // OR-ing lets several tokens of one declaration add up; underline then overline sets both bits.
  if (index >= 0) bits |= kTextDecorationLineBits[index];
}

void AppendQuotedText(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Each quote is doubled, so a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool ParseFontFamilyList(TOrvelCssTokenSpan tokens, int32_t start, std::string& families) {
  families.clear();
  // A start equal to the size is allowed and gives an empty list, which the final check refuses
  // because no name was written.
  if (start < 0 || static_cast<size_t>(start) > tokens.size()) return false;
  TOrvelCssCommaParts groups(tokens.subspan(static_cast<size_t>(start)));
  int32_t names = 0;
  for (TOrvelCssTokenSpan group; groups.Next(group);) {
    // The separator goes before every name but the first, so it lies before nameStart and the
    // quote check below sees only the current name.
    if (names++ > 0) families += ',';
    // Each name is written straight into the list, and quoted afterwards in the rare case it needs it.
    const size_t nameStart = families.size();
    if (group.size() == 1 && group.front().Kind() == ctkString) {
      // A string group is copied as its value, so it may hold commas or quotes, or be empty.
      families += group.front().Value();
    } else {
      bool any = false;
      for (const TOrvelCssToken token : group) {
        if (token.Kind() == ctkWhitespace) continue;
        // An ident group is refused on any other token kind and on a reserved word anywhere in it,
        // as in Times inherit.
        if (token.Kind() != ctkIdent || FindCssKeyword(token, kReservedFamilyWords) >= 0) return false;
        if (any) families += ' ';
        families += token.Value();
        any = true;
      }
      if (!any) return false;
    }
    // Example: the string a,b is first written as a,b and then rewritten as "a,b".
    if (families.find_first_of(",\"", nameStart) != std::string::npos) {
      const std::string name = families.substr(nameStart);
      families.resize(nameStart);
      AppendQuotedText(families, name);
    }
  }
  // Only a lone empty string leaves the text empty after a name was read; it becomes a pair of
  // quotes so the result stays non-empty.
  if (names == 1 && families.empty()) families = "\"\"";
  return !families.empty();
}

bool ParseImageUrlOrNone(TOrvelCssToken token, std::string& url) {
  // none is accepted with an empty URL, so callers read an empty result as no image.
  if (IsCssIdent(token, "none")) {
    url.clear();
    return true;
  }
  return ParseUrlToken(token, url);
}

bool ParseGridTrackSize(TOrvelCssToken token, std::vector<TOrvelCssLength>& list) {
  TOrvelCssLength min, max;
  if (!IsCssFunction(token, "minmax")) {
    // A plain size appends one entry; readers of the list tell the two forms apart by the marker
    // keyword.
    if (!ParseLengthToken(token, min, kCssGridTrackSize, kGridTrackKeywords)) return false;
    list.push_back(min);
    return true;
  }
  TOrvelCssTokenSpan before, after;
  // Only the first token on each side of the comma is read; SplitAtFirstComma has already ensured
  // that each side has one.
  if (!SplitAtFirstComma(token.Children(), before, after) ||
      !ParseLengthToken(before.front(), min, kCssGridTrackSize, kGridTrackKeywords) ||
      !ParseLengthToken(after.front(), max, kCssGridTrackSize, kGridTrackKeywords)) {
    return false;
  }
  // The marker comes first, then min and max, so a reader of the list sees the marker before the
  // two sizes it groups.
  list.push_back(TOrvelCssLength::CreateKeyword(TOrvelCssLength::kMinMaxMarker));
  list.push_back(min);
  list.push_back(max);
  return true;
}

bool ParseBorderSideTokens(TOrvelCssTokenSpan tokens, TOrvelCssLength& width, int32_t& style, TOrvelWebColor& color) {
  // Defaults stand for each part the tokens leave out; an empty span succeeds with all three
  // defaults.
  width = TOrvelCssLength::Create(3, cssUnitsPx);  // medium
  style = 0;                                       // none
  color = TOrvelWebColor::CurrentColor();
  bool hasWidth = false, hasStyle = false, hasColor = false;
  for (const TOrvelCssToken token : tokens) {
    // Read into temporaries: a reader that refuses may have written its out argument.
    TOrvelCssLength length;
    TOrvelWebColor colorRead;
    // Width is tried before style and colour, so a token that several readers could accept goes to
    // the first slot still free. A second width, as in 1px 2px, falls through to style and colour
    // and, refused there, fails the side.
    if (!hasWidth && ParseBorderWidthToken(token, length)) {
      width = length;
      hasWidth = true;
    } else if (!hasStyle && ParseKeywordToken(token, style, GetKeywordList(osid_border_top_style))) {
      hasStyle = true;
    } else if (!hasColor && ParseColorToken(token, colorRead)) {
      color = colorRead;
      hasColor = true;
    } else {
      return false;
    }
  }
  return true;
}

bool ParseFontStyleVariantWeight(TOrvelCssTokenSpan tokens, int32_t& index, int32_t& style, int32_t& variant,
                                 TOrvelCssLength& weight) {
  // Defaults are set before reading, so a run of only normal, or one that stops at once, still
  // leaves them defined.
  style = 0;
  variant = 0;
  weight = TOrvelCssLength::CreateKeyword(0);  // normal
  bool hasStyle = false, hasVariant = false, hasWeight = false;
  int32_t read = 0;
  // read and index advance together only when a token is taken; break skips the increment and
  // leaves index on the unread token.
  for (; read < 3; ++read, ++index) {
    const TOrvelCssToken token = TokenAtOrNil(tokens, index);
    int32_t word = 0;
    // normal is checked first, so it counts as read without using up the style, variant or weight
    // slot; normal bold takes two tokens and sets only the weight.
    if (IsCssIdent(token, "normal")) continue;  // says nothing about any of the three
    if (!hasStyle && ParseKeywordToken(token, word, GetKeywordList(osid_font_style))) {
      style = word;
      hasStyle = true;
    } else if (!hasVariant && ParseKeywordToken(token, word, GetKeywordList(osid_font_variant))) {
      variant = std::min(word, 1);  // the caps variants all draw as small capitals
      hasVariant = true;
    } else if (!hasWeight && ParseFontWeightToken(token, weight)) {
      hasWeight = true;
    } else {
      // Example: italic bold 12px reads two tokens and stops with index on 12px.
      break;
    }
  }
  return read > 0;
}

bool IsBackgroundImageToken(TOrvelCssToken token) {
  std::string_view url;
  // A function counts only when GradientTypeIdOf knows its name; its arguments are left to the
  // gradient reader.
  return IsCssIdent(token, "none") || ParseUrlToken(token, url) ||
         (token.Kind() == ctkFunctionValue && GradientTypeIdOf(token.Value()) != 0);
}

bool ParseBackgroundSizeTokens(TOrvelCssTokenSpan tokens, int32_t& index, TOrvelCssSize& size) {
  TOrvelCssLength first, second;
  if (!ParseLengthToken(TokenAtOrNil(tokens, index), first, kCssSize, kBackgroundSizeKeywords)) return false;
  // Keyword indices follow kBackgroundSizeKeywords, 1 cover and 2 contain; auto, 0, goes on to
  // look for a second size.
  if (first.IsKeyword() && first.Keyword() != 0) {  // cover or contain
    size = TOrvelCssSize::Create(first, first);
    index += 1;
  } else if (ParseLengthToken(TokenAtOrNil(tokens, index + 1), second, kCssSize, kCssAutoKeyword)) {
    size = TOrvelCssSize::Create(first, second);
    index += 2;
  } else {
    // A lone size leaves the height auto, keyword 0, and consumes one token.
    size = TOrvelCssSize::Create(first, TOrvelCssLength::CreateKeyword(0));
    index += 1;
  }
  return true;
}

bool ParsePositionAndSize(TOrvelCssTokenSpan tokens, int32_t& index, TOrvelCssLength& x, TOrvelCssLength& y,
                          TOrvelCssSize& size) {
  if (!ParsePositionTokens(tokens, index, x, y, true)) return false;
  // Without a slash, index stays on the token after the position, which is left unread.
  if (DelimiterCharOf(TokenAtOrNil(tokens, index)) != '/') {
    size = TOrvelCssSize::Create(TOrvelCssLength::CreateKeyword(0), TOrvelCssLength::CreateKeyword(0));
    return true;
  }
  // Skip the slash; from here a size must follow, or the whole reading fails.
  ++index;
  return ParseBackgroundSizeTokens(tokens, index, size);
}

}  // namespace orvel
