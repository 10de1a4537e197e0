// The grammar rows of TOrvelStyle::AddParsedProperty: which values each property accepts and what
// it stores. Rows here so far: one keyword of the property's list, one length, one colour, and
// the margin and padding sides.
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/CssValueReaders.h"
#include "engine/css/Style.h"

namespace orvel {
namespace {

// Flags of ParseLengthToken as the rows combine them.
constexpr uint32_t kLengthOrPercent = kCssLength | kCssPercentage;                                // 3
constexpr uint32_t kSizeFlags = kCssLength | kCssPercentage | kCssNonNegative;                    // 19
constexpr uint32_t kLengthPercentOrNumber = kCssLength | kCssPercentage | kCssNumber;             // 7
constexpr uint32_t kNonNegativeLengthPercentOrNumber = kLengthPercentOrNumber | kCssNonNegative;  // 23

constexpr std::string_view kAuto[] = {"auto"};
constexpr std::string_view kNormal[] = {"normal"};
constexpr std::string_view kSizeKeywords[] = {"auto", "fit-content", "min-content", "max-content"};
constexpr std::string_view kMaxSizeKeywords[] = {"none", "fit-content", "min-content", "max-content"};
constexpr std::string_view kFontSizeKeywords[] = {"xx-small", "x-small",  "small",   "medium", "large",
                                                  "x-large",  "xx-large", "smaller", "larger"};
constexpr std::string_view kThicknessKeywords[] = {"auto", "from-font"};
constexpr std::string_view kFlexBasisKeywords[] = {"auto", "content", "fit-content", "min-content", "max-content"};

struct TLengthRow {
  uint32_t Flags;
  TOrvelCssKeywordList Keywords;
};

// The properties whose value is one length; false for the others.
bool FindLengthRow(int32_t propertyId, TLengthRow& row) {
  switch (propertyId) {
    case osid_z_index:
      row = {kCssInteger, kAuto};
      return true;
    case osid_text_indent:
      row = {kLengthOrPercent, {}};
      return true;
    case osid_padding_top:
    case osid_padding_right:
    case osid_padding_bottom:
    case osid_padding_left:
      row = {kSizeFlags, {}};
      return true;
    case osid_top:
    case osid_right:
    case osid_bottom:
    case osid_left:
    case osid_margin_top:
    case osid_margin_right:
    case osid_margin_bottom:
    case osid_margin_left:
      row = {kLengthOrPercent, kAuto};
      return true;
    case osid_width:
    case osid_height:
    case osid_min_width:
    case osid_min_height:
      row = {kSizeFlags, kSizeKeywords};
      return true;
    case osid_max_width:
    case osid_max_height:
      row = {kSizeFlags, kMaxSizeKeywords};
      return true;
    case osid_line_height:
      row = {kNonNegativeLengthPercentOrNumber, kNormal};
      return true;
    case osid_font_size:
      row = {kSizeFlags, kFontSizeKeywords};
      return true;
    case osid_text_decoration_thickness:
      row = {kSizeFlags, kThicknessKeywords};
      return true;
    case osid_flex_basis:
      row = {kSizeFlags, kFlexBasisKeywords};
      return true;
    case osid_row_gap:
    case osid_column_gap:
      row = {kSizeFlags, kNormal};
      return true;
    default:
      return false;
  }
}

// The properties whose value is one keyword of their list (CssKeywords.h).
bool IsKeywordProperty(int32_t propertyId) {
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

}  // namespace

bool TOrvelStyle::ParseByGrammar(int32_t propertyId, TOrvelCssTokenSpan tokens, std::string_view /*baseUrl*/,
                                 bool important) {
  const TOrvelCssToken single = tokens.size() == 1 ? tokens.front() : TOrvelCssToken();
  TOrvelPropertyValue value;

  if (IsKeywordProperty(propertyId)) {
    int32_t index = 0;
    if (!ParseKeywordToken(single, index, GetKeywordList(propertyId))) return true;
    // The caps variants all draw as small capitals.
    if (propertyId == osid_font_variant && index > 1) index = 1;
    value.SetKeyword(index, important);
    SetProperty(propertyId, std::move(value));
    return true;
  }

  TLengthRow row{};
  if (FindLengthRow(propertyId, row)) {
    SetLengthProperty(propertyId, single, row.Keywords, row.Flags, important);
    return true;
  }

  switch (propertyId) {
    case osid_margin:
    case osid_padding: {
      const bool margin = propertyId == osid_margin;
      if (tokens.empty() || tokens.size() > 4) return true;
      TOrvelCssLength lengths[4];
      for (size_t i = 0; i < tokens.size(); ++i) {
        if (!ParseLengthToken(tokens[i], lengths[i], margin ? kLengthOrPercent : kSizeFlags,
                              margin ? TOrvelCssKeywordList(kAuto) : TOrvelCssKeywordList())) {
          return true;
        }
      }
      SetBoxSides(margin ? osid_margin_top : osid_padding_top, std::span(lengths, tokens.size()), important);
      return true;
    }
    case osid_color:
      if (single.Kind() == ctkIdent && LowerEquals(single.Value(), "currentcolor")) {
        SetInherit(propertyId, important);  // the colour of an element's currentcolor is its parent's
        return true;
      }
      [[fallthrough]];
    case osid_background_color:
    case osid_border_top_color:
    case osid_border_right_color:
    case osid_border_bottom_color:
    case osid_border_left_color:
    case osid_text_decoration_color:
    case osid_text_emphasis_color: {
      TOrvelWebColor color;
      const bool acceptsAuto = propertyId == osid_text_decoration_color || propertyId == osid_text_emphasis_color;
      if (!(acceptsAuto ? ParseColorOrAutoToken(single, color) : ParseColorToken(single, color))) return true;
      value.SetColor(color, important);
      SetProperty(propertyId, std::move(value));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace orvel
