// The grammar rows of TOrvelStyle::AddParsedProperty: which values each property accepts and what
// it stores. Shorthands and the background lists are in StyleShorthands.cpp.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/StringId.h"
#include "engine/css/CssPropertyReaders.h"
#include "engine/css/CssValueReaders.h"
#include "engine/css/Style.h"

namespace orvel {
namespace {

// Keyword lists for the sizing rows of FindLengthRow. Width, height and their minimums accept auto
// in first place, and the maximums put none in that place instead.
constexpr std::string_view kSizeKeywords[] = {"auto", "fit-content", "min-content", "max-content"};
constexpr std::string_view kMaxSizeKeywords[] = {"none", "fit-content", "min-content", "max-content"};
// The words that may follow safe or unsafe in ParseAlignValue. This list is only used to check
// membership; the stored number comes from the property's own keyword list.
constexpr std::string_view kAlignPositions[] = {"center",   "start",      "end",     "self-start",
                                                "self-end", "flex-start", "flex-end"};

// The largest float below 2^31: every float from -2^31 to it converts to an Int32 exactly.
constexpr float kLargestInt32Float = 2147483520.0F;

// The flags and keyword list that ParseByGrammar hands to ParseLengthToken for a property whose
// value is one length.
struct TLengthRow {
  uint32_t Flags;
  TOrvelCssKeywordList Keywords;
};

// The properties whose value is one length; false for the others.
bool FindLengthRow(int32_t propertyId, TLengthRow& row) {
  // Each case fills the row and answers true. An id missing here is not a single-length property,
  // and it goes on to the big switch in ParseByGrammar.
  switch (propertyId) {
    case osid_z_index:
      row = {kCssInteger, kCssAutoKeyword};
      return true;
    case osid_text_indent:
      row = {kCssLengthOrPercent, {}};
      return true;
    case osid_padding_top:
    case osid_padding_right:
    case osid_padding_bottom:
    case osid_padding_left:
      row = {kCssSize, {}};
      return true;
    case osid_top:
    case osid_right:
    case osid_bottom:
    case osid_left:
    case osid_margin_top:
    case osid_margin_right:
    case osid_margin_bottom:
    case osid_margin_left:
      row = {kCssLengthOrPercent, kCssAutoKeyword};
      return true;
    case osid_width:
    case osid_height:
    case osid_min_width:
    case osid_min_height:
      row = {kCssSize, kSizeKeywords};
      return true;
    case osid_max_width:
    case osid_max_height:
      row = {kCssSize, kMaxSizeKeywords};
      return true;
    case osid_line_height:
      row = {kCssNonNegativeLineHeight, kCssNormalKeyword};
      return true;
    case osid_font_size:
      row = {kCssSize, kCssFontSizeKeywords};
      return true;
    case osid_text_decoration_thickness:
      row = {kCssSize, kCssThicknessKeywords};
      return true;
    case osid_flex_basis:
      row = {kCssSize, kCssFlexBasisKeywords};
      return true;
    case osid_row_gap:
    case osid_column_gap:
      row = {kCssSize, kCssNormalKeyword};
      return true;
    default:
      return false;
  }
}

// The properties whose value is one keyword of their list (CssKeywords.h).
bool IsKeywordProperty(int32_t propertyId) {
  // Each of these is read from a single token against its list from GetKeywordList, and the
  // keyword's index is what gets stored.
  switch (propertyId) {
    case osid_display:
    case osid_visibility:
    case osid_position:
    case osid_float:
    case osid_clear:
    case osid_appearance:
    case osid_box_sizing:
    case osid_overflow:
    case osid_text_align:
    case osid_vertical_align:
    case osid_text_transform:
    case osid_white_space:
    case osid_font_style:
    case osid_font_variant:
    case osid_text_decoration_style:
    case osid_list_style_type:
    case osid_list_style_position:
    case osid_border_top_style:
    case osid_border_right_style:
    case osid_border_bottom_style:
    case osid_border_left_style:
    case osid_border_collapse:
    case osid_flex_direction:
    case osid_flex_wrap:
    case osid_justify_content:
    case osid_align_content:
    case osid_caption_side:
    case osid_overflow_wrap:
      return true;
    default:
      return false;
  }
}

// Callers read Number() only after this kind test. An integer test also needs the number type,
// which IsIntegerToken adds.
bool IsNumberToken(TOrvelCssToken token) { return token.Kind() == ctkNumber; }
// A number written without fraction or exponent.
bool IsIntegerToken(TOrvelCssToken token) { return IsNumberToken(token) && token.NumberType() == kCssIntegerNumber; }

// The integer nearest to the number (halves to even), clamped to the Int32 range; never undefined
// for huge numbers.
int32_t ClampedInt32(float number) {
  // The negated comparison catches NaN as well as every value at or below -2^31. For example, -3e9
  // gives the Int32 minimum and NaN gives 0.
  if (!(number > -2147483648.0F)) return number < 0 ? std::numeric_limits<int32_t>::min() : 0;  // NaN gives 0
  // Above the largest float that converts exactly, the result is the Int32 maximum, so 3e9 gives
  // 2147483647. Otherwise nearbyint rounds in the current mode, so 2.5 becomes 2 under the default
  // mode.
  if (number > kLargestInt32Float) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::nearbyint(number));
}

// A grid line number or span count: an integer above 0, clamped to the largest line.
bool ParseGridLineNumber(TOrvelCssToken token, float& line) {
  // Fractions, 0, negatives and NaN are refused by these tests. An accepted count stays a float,
  // and 20000 is stored as 10000.
  if (!IsIntegerToken(token) || !(token.Number() > 0)) return false;
  line = std::min(token.Number(), static_cast<float>(TOrvelStyle::kMaxGridLine));
  return true;
}

}  // namespace

// Answers true for every property it has a grammar for, even when the value is refused and nothing
// is stored, so an earlier value stays. It answers false only through the default case, which lets
// the caller go on with the custom property rule.
bool TOrvelStyle::ParseByGrammar(int32_t propertyId, TOrvelCssTokenSpan tokens, std::string_view baseUrl,
                                 bool important) {
  // Every one-token reader below is given this default token when the value has zero or several
  // tokens.
  const TOrvelCssToken single = tokens.size() == 1 ? tokens.front() : TOrvelCssToken();

  if (IsKeywordProperty(propertyId)) {
    int32_t index = 0;
    // A word outside the list stores nothing but still answers true: the property has a grammar,
    // so the custom property rule must not take it.
    if (!ParseKeywordToken(single, index, GetKeywordList(propertyId))) return true;
    // The caps variants all draw as small capitals.
    if (propertyId == osid_font_variant && index > 1) index = 1;
    StoreKeyword(propertyId, index, important);
    return true;
  }

  TLengthRow row{};
  if (FindLengthRow(propertyId, row)) {
    TOrvelCssLength length;
    if (!ParseLengthToken(single, length, row.Flags, row.Keywords)) return true;
    // A stacking level is an Int32 later: keep it where the conversion is defined.
    if (propertyId == osid_z_index && !length.IsKeyword()) {
      // For example, z-index 1e10 is stored as 2147483520 and -1e10 as -2^31. The auto keyword
      // keeps its keyword form.
      length.SetValue(std::clamp(length.Value(), -2147483648.0F, kLargestInt32Float), length.Units());
    }
    StoreLength(propertyId, length, important);
    return true;
  }

  // Scratch values shared by several cases. They are declared before the switch because a jump to
  // a later case label may not skip an initialization made inside the switch.
  TOrvelCssLength lengths[4];
  TOrvelCssLength first, second;
  TOrvelWebColor color;
  std::string text;
  switch (propertyId) {
    case osid_margin:
    case osid_padding: {
      const bool margin = propertyId == osid_margin;
      // The count is what ParseOneToFourLengths read. SetBoxSides stores nothing for a count
      // outside one to four, so a refused value leaves all four sides as they were.
      const int32_t count =
          ParseOneToFourLengths(tokens, lengths, margin ? kCssLengthOrPercent : kCssSize,
                                margin ? TOrvelCssKeywordList(kCssAutoKeyword) : TOrvelCssKeywordList());
      SetBoxSides(margin ? osid_margin_top : osid_padding_top, std::span(lengths, count), important);
      return true;
    }
    case osid_gap:
      // A third and fourth value are read and ignored.
      if (const int32_t count = ParseOneToFourLengths(tokens, lengths, kCssSize, kCssNormalKeyword)) {
        StoreLength(osid_row_gap, lengths[0], important);
        StoreLength(osid_column_gap, lengths[count > 1 ? 1 : 0], important);
      }
      return true;
    case osid_border_width:
      // The side-assignment rule of SetBoxSides applies to border-width, starting at the top
      // width.
      SetBoxSides(osid_border_top_width, std::span(lengths, ParseOneToFourBorderWidths(tokens, lengths)), important);
      return true;
    case osid_border_style: {
      int32_t indices[4];
      // All four sides are read against the top style's keyword list, and the indices are stored
      // on the four side-style ids.
      const int32_t count = ParseOneToFourKeywords(tokens, indices, GetKeywordList(osid_border_top_style));
      SetBoxSideKeywords(osid_border_top_style, std::span(indices, count), important);
      return true;
    }
    case osid_border_color: {
      TOrvelWebColor colors[4];
      SetBoxSideColors(osid_border_top_color, std::span(colors, ParseOneToFourColors(tokens, colors)), important);
      return true;
    }
    case osid_border_top_width:
    case osid_border_right_width:
    case osid_border_bottom_width:
    case osid_border_left_width:
      if (ParseBorderWidthToken(single, first)) StoreLength(propertyId, first, important);
      return true;
    case osid_border_top_left_radius:
    case osid_border_top_right_radius:
    case osid_border_bottom_right_radius:
    case osid_border_bottom_left_radius:
      // The corners' -x and -y longhands are in the same order as the corners.
      if (ParseLengthPair(tokens, first, second, kCssSize)) {
        // This depends on the id order. For example, border-bottom-right-radius is two after
        // top-left, so its halves land on top_left_radius_x + 2 and top_left_radius_y + 2.
        StoreLength(osid_border_top_left_radius_x + (propertyId - osid_border_top_left_radius), first, important);
        StoreLength(osid_border_top_left_radius_y + (propertyId - osid_border_top_left_radius), second, important);
      }
      return true;
    case osid_border_radius_x:
    case osid_border_radius_y:
      // The x or y halves of the four corners follow the one-to-four rule, starting at the
      // top-left corner and going clockwise.
      SetBoxSides(propertyId == osid_border_radius_x ? osid_border_top_left_radius_x : osid_border_top_left_radius_y,
                  std::span(lengths, ParseOneToFourLengths(tokens, lengths, kCssSize)), important);
      return true;
    case osid_border_spacing:
      // Both lengths must be read, or neither is stored. They go to the two spacing ids,
      // horizontal first.
      if (ParseLengthPair(tokens, first, second, kCssNonNegativeLength)) {
        StoreLength(osid_orvel_border_spacing_x, first, important);
        StoreLength(osid_orvel_border_spacing_y, second, important);
      }
      return true;
    case osid_color:
      if (IsCssIdent(single, "currentcolor")) {
        SetInherit(propertyId, important);  // the colour of an element's currentcolor is its parent's
        return true;
      }
      // Any other value of color is read as an ordinary colour below.
      [[fallthrough]];
    case osid_background_color:
    case osid_border_top_color:
    case osid_border_right_color:
    case osid_border_bottom_color:
    case osid_border_left_color:
      if (ParseColorToken(single, color)) StoreColor(propertyId, color, important);
      return true;
    case osid_text_decoration_color:
    case osid_text_emphasis_color:
      if (ParseColorOrAutoToken(single, color)) StoreColor(propertyId, color, important);
      return true;
    case osid_list_style_image:
      // The image's base URL is stored beside it with the same importance. This keeps the URL and
      // the URL it resolves against from being won by different declarations.
      if (ParseImageUrlOrNone(single, text)) {
        StoreString(osid_list_style_image, std::move(text), important);
        StoreString(osid_list_style_image_baseurl, std::string(baseUrl), important);
      }
      return true;
    case osid_font_family:
      if (ParseFontFamilyList(tokens, 0, text)) StoreString(propertyId, std::move(text), important);
      return true;
    case osid_font_weight:
      if (ParseFontWeightToken(single, first)) StoreLength(propertyId, first, important);
      return true;
    case osid_text_decoration_line:
      ParseTextDecorationLine(tokens, important);
      return true;
    case osid_text_emphasis_position:
      ParseTextEmphasisPosition(tokens, important);
      return true;
    case osid_text_emphasis_style:
    case osid_content:
    case osid_cursor:
    case osid_fill:
    case osid_stroke:
    case osid_stroke_width:
    case osid_fill_opacity:
    case osid_stroke_opacity:
    case osid_fill_rule:
      // These keep their value as the tokens' text. Nothing here checks the text against a
      // grammar, so any token sequence is stored.
      StoreString(propertyId, SerializeCssTokens(tokens, 0, -1, true), important);
      return true;
    case osid_counter_reset:
    case osid_counter_increment: {
      // Each token becomes its own serialized string: "a 2 b" gives three items.
      std::vector<std::string> items;  // a name and its number are two items
      items.reserve(tokens.size());
      for (const TOrvelCssToken token : tokens) items.push_back(token.SerializeCss(true));
      TOrvelPropertyValue value;
      value.SetStringList(std::move(items), important);
      SetProperty(propertyId, std::move(value));
      return true;
    }
    case osid_flex_grow:
    case osid_flex_shrink:
      // Negative numbers and NaN fail the test and store nothing. Zero is accepted.
      if (IsNumberToken(single) && single.Number() >= 0) StoreNumber(propertyId, single.Number(), important);
      return true;
    case osid_opacity:
      // An out-of-range opacity is clamped rather than refused: 1.5 is stored as 1, and -0.2 as 0.
      if (IsNumberToken(single)) StoreNumber(propertyId, std::clamp(single.Number(), 0.0F, 1.0F), important);
      return true;
    case osid_aspect_ratio: {
      // Whitespace tokens are already gone, so "16 / 9" arrives as three tokens and stores 1.777…,
      // while "2" stores 2. Any other token count stores nothing.
      const bool ratio = tokens.size() == 3 && DelimiterCharOf(tokens[1]) == '/';
      if (!(tokens.size() == 1 || ratio)) return true;
      // The height is read only when the value is a ratio.
      const TOrvelCssToken width = tokens[0], height = ratio ? tokens[2] : TOrvelCssToken();
      if (!IsNumberToken(width) || !(width.Number() > 0)) return true;
      if (ratio && (!IsNumberToken(height) || !(height.Number() > 0))) return true;
      const float value = ratio ? width.Number() / height.Number() : width.Number();
      if (std::isfinite(value)) StoreNumber(propertyId, value, important);  // 1e30 / 1e-30 is no ratio
      return true;
    }
    case osid_order:
      // An integer order is stored in keyword form. ClampedInt32 keeps huge values in range, so
      // 1e12 becomes 2147483647.
      if (IsIntegerToken(single)) StoreKeyword(propertyId, ClampedInt32(single.Number()), important);
      return true;
    case osid_align_items:
    case osid_align_self:
    case osid_justify_items:
    case osid_justify_self:
      ParseAlignValue(propertyId, tokens, important);
      return true;
    case osid_grid_template_columns:
    case osid_grid_template_rows:
      ParseGridTemplate(propertyId, tokens, important);
      return true;
    case osid_grid_column_start:
    case osid_grid_column_end:
    case osid_grid_row_start:
    case osid_grid_row_end: {
      // auto (keyword 0), a line n (unit none), or "span n" (-n).
      float line = 0;
      // For example, "span 3" is stored as -3 and "4" as 4. "span 0" and "2.5" are refused by
      // ParseGridLineNumber and store nothing.
      if (IsCssIdent(single, "auto")) {
        StoreLength(propertyId, TOrvelCssLength::CreateKeyword(0), important);
      } else if (ParseGridLineNumber(single, line)) {
        StoreLength(propertyId, TOrvelCssLength::Create(line, cssUnitsNone), important);
      } else if (tokens.size() == 2 && IsCssIdent(tokens[0], "span") && ParseGridLineNumber(tokens[1], line)) {
        StoreLength(propertyId, TOrvelCssLength::Create(-line, cssUnitsNone), important);
      }
      return true;
    }
    case osid_background:
      ParseBackgroundShorthand(tokens, baseUrl, important);
      return true;
    case osid_background_image:
      ParseBackgroundImage(tokens, baseUrl, important);
      return true;
    case osid_background_position:
      ParseBackgroundPosition(tokens, important);
      return true;
    case osid_background_size:
      ParseBackgroundSize(tokens, important);
      return true;
    case osid_background_repeat:
    case osid_background_attachment:
    case osid_background_origin:
    case osid_background_clip:
      ParseBackgroundKeywordList(propertyId, tokens, important);
      return true;
    case osid_border:
    case osid_outline:
    case osid_border_top:
    case osid_border_right:
    case osid_border_bottom:
    case osid_border_left:
      ParseBorderSideShorthand(propertyId, tokens, important);
      return true;
    case osid_border_radius:
      ParseBorderRadiusShorthand(tokens, important);
      return true;
    case osid_list_style:
      ParseListStyleShorthand(tokens, baseUrl, important);
      return true;
    case osid_font:
      ParseFontShorthand(tokens, important);
      return true;
    case osid_text_decoration:
      ParseTextDecorationShorthand(tokens, important);
      return true;
    case osid_text_emphasis:
      ParseTextEmphasisShorthand(tokens, important);
      return true;
    case osid_flex:
      ParseFlexShorthand(tokens, important);
      return true;
    case osid_flex_flow:
      ParseFlexFlowShorthand(tokens, important);
      return true;
    case osid_grid_column:
    case osid_grid_row:
      ParseGridLineShorthand(propertyId, tokens, important);
      return true;
    default:
      return false;
  }
}

void TOrvelStyle::ParseTextDecorationLine(TOrvelCssTokenSpan tokens, bool important) {
  // Words outside the list (blink) and tokens of other kinds add nothing; the set is stored even
  // when empty, so "underline blink" keeps its underline.
  int32_t bits = 0;
  for (const TOrvelCssToken token : tokens) AddTextDecorationLine(token, bits);
  StoreKeyword(osid_text_decoration_line, bits, important);
}

void TOrvelStyle::ParseTextEmphasisPosition(TOrvelCssTokenSpan tokens, bool important) {
  uint32_t bits = 0;
  for (const TOrvelCssToken token : tokens) {
    // FindCssKeyword answers a negative index for a word that is not in the list, and such a word
    // adds no bit.
    const int32_t index = FindCssKeyword(token, GetKeywordList(osid_text_emphasis_position));
    // over, under, left, right: bits 31, 0, 1, 2; the unsigned shift keeps bit 31 defined.
    if (index >= 0) bits |= 1U << ((index + 31) % 32);
  }
  // For example, "over right" sets bits 31 and 2, giving 0x80000004, which bit_cast stores as a
  // negative Int32.
  StoreKeyword(osid_text_emphasis_position, std::bit_cast<int32_t>(bits), important);
}

void TOrvelStyle::ParseAlignValue(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important) {
  // A value of more than two words, or one holding any token that is not an identifier, is
  // refused.
  if (tokens.empty() || tokens.size() > 2) return;
  if (std::any_of(tokens.begin(), tokens.end(), [](TOrvelCssToken token) { return token.Kind() != ctkIdent; })) return;
  // Only align-items refuses auto here; the other three properties take whatever their own list
  // holds.
  if (propertyId == osid_align_items && IsCssIdent(tokens[0], "auto")) return;
  const TOrvelCssKeywordList list = GetKeywordList(propertyId);
  if (tokens.size() == 1) {
    const int32_t index = FindCssKeyword(tokens[0], list);
    if (index >= 0) StoreKeyword(propertyId, index, important);
    return;
  }
  TOrvelCssToken a = tokens[0], b = tokens[1];
  // Moving baseline into b lets "baseline first" and "first baseline" reach the same test.
  if (IsCssIdent(a, "baseline")) std::swap(a, b);
  const int32_t baseline = FindCssKeyword("baseline", list);
  if (IsCssIdent(b, "baseline") && (IsCssIdent(a, "first") || IsCssIdent(a, "last"))) {
    // The stored number is the list's baseline index plus the kAlignFirst or kAlignLast offset.
    StoreKeyword(propertyId, baseline + (IsCssIdent(a, "first") ? kAlignFirst : kAlignLast), important);
  } else if (FindCssKeyword(b, kAlignPositions) >= 0 && (IsCssIdent(a, "safe") || IsCssIdent(a, "unsafe"))) {
    // Here b's index in the property's own list is combined with the kAlignSafe or kAlignUnsafe
    // offset.
    StoreKeyword(propertyId, FindCssKeyword(b, list) + (IsCssIdent(a, "safe") ? kAlignSafe : kAlignUnsafe), important);
  }
}

void TOrvelStyle::ParseGridTemplate(int32_t propertyId, TOrvelCssTokenSpan tokens, bool important) {
  // A lone none is stored as the keyword length 0, in place of a track list.
  if (tokens.size() == 1 && IsCssIdent(tokens[0], "none")) {
    StoreLength(propertyId, TOrvelCssLength::CreateKeyword(0), important);
    return;
  }
  std::vector<TOrvelCssLength> list;
  int32_t tracks = 0;
  for (const TOrvelCssToken token : tokens) {
    if (!IsCssFunction(token, "repeat")) {
      // Each token outside repeat() counts as one track. The 10001st track refuses the whole
      // value, and the local list is simply dropped.
      if (!ParseGridTrackSize(token, list) || ++tracks > kMaxGridTracks) return;
      continue;
    }
    // repeat(n, tracks...): n is the whole part of a number from 1 on.
    TOrvelCssTokenSpan count, repeated;
    if (!SplitAtFirstComma(token.Children(), count, repeated)) return;
    const float n = count.front().Number();
    // Every repeat adds a track at least, so a count beyond the limit never fits: refused before
    // it is converted or anything is copied.
    if (!IsNumberToken(count.front()) || !(n >= 1) || n > kMaxGridTracks) return;
    const int32_t times = static_cast<int32_t>(n);
    const size_t start = list.size();
    for (const TOrvelCssToken track : repeated) {
      if (!ParseGridTrackSize(track, list)) return;
    }
    // The product is taken in 64 bits so that a count as large as 10000 times many tracks cannot
    // overflow before the limit check. For example, repeat(3, 10px 1fr) after 5 tracks makes 5 + 2
    // × 3 = 11.
    const int64_t added = static_cast<int64_t>(repeated.size()) * times;
    if (tracks + added > kMaxGridTracks) return;
    tracks += static_cast<int32_t>(added);
    const size_t end = list.size();
    list.reserve(start + (end - start) * static_cast<size_t>(times));  // the copies below never reallocate
    // The track sizes were already appended once by the loop above, so the copies start at 1 and
    // add times − 1 further runs of the entries from start to end.
    for (int32_t copy = 1; copy < times; ++copy) {
      for (size_t i = start; i < end; ++i) list.push_back(list[i]);
    }
  }
  // A value that yields no track size stores nothing.
  if (list.empty()) return;
  TOrvelPropertyValue value;
  value.SetLengthList(std::move(list), important);
  SetProperty(propertyId, std::move(value));
}

}  // namespace orvel
