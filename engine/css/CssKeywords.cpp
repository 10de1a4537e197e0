/*
 * Maps property ids to their keyword tables and shorthand ids to their longhand ids, and looks
 * words up in those tables. A keyword's answer is its 0-based index in its table, found by a
 * linear scan, so the order of each table is part of its meaning. GetKeywordList picks a table for
 * FindCssKeyword to search. GetShorthandLonghands answers a fixed span of property ids. Properties
 * with no table or no longhands get an empty span.
 */
#include "engine/css/CssKeywords.h"

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/CssTokenList.h"

namespace orvel {
namespace {

using K = std::string_view;

// Index order is the value FindCssKeyword answers: "none" is 0, "block" 1, "inline-block" 3,
// "flow-root" 20. Inserting or moving an entry shifts the answer for every keyword after it.
constexpr K kDisplay[] = {"none",
                          "block",
                          "inline",
                          "inline-block",
                          "inline-table",
                          "list-item",
                          "table",
                          "table-caption",
                          "table-cell",
                          "table-column",
                          "table-column-group",
                          "table-footer-group",
                          "table-header-group",
                          "table-row",
                          "table-row-group",
                          "inline-text",
                          "flex",
                          "inline-flex",
                          "grid",
                          "inline-grid",
                          "flow-root"};
constexpr K kVisibility[] = {"visible", "hidden", "collapse"};
constexpr K kPosition[] = {"static", "relative", "absolute", "fixed"};
// kFloat and kClear share "none", "left" and "right" at indices 0 to 2; only kClear has "both", at
// 3.
constexpr K kFloat[] = {"none", "left", "right"};
constexpr K kClear[] = {"none", "left", "right", "both"};
// The lookup never consults the id table, so each keyword here is answered only by its position;
// "auto" is 3.
constexpr K kOverflow[] = {"visible", "hidden", "scroll", "auto", "no-display", "no-content"};
constexpr K kAppearance[] = {
    "none",          "auto",    "menulist-button", "textfield",   "button", "checkbox",    "listbox",
    "menulist",      "meter",   "progress-bar",    "push-button", "radio",  "searchfield", "slider-horizontal",
    "square-button", "textarea"};
constexpr K kBoxSizing[] = {"content-box", "border-box"};
constexpr K kTextAlign[] = {"left", "right", "center", "justify", "-webkit-center", "-webkit-left", "-webkit-right"};
constexpr K kVerticalAlign[] = {"baseline", "sub", "super", "top", "text-top", "middle", "bottom", "text-bottom"};
constexpr K kTextTransform[] = {"none", "capitalize", "uppercase", "lowercase"};
constexpr K kWhiteSpace[] = {"normal", "nowrap", "pre", "pre-line", "pre-wrap"};
constexpr K kFontStyle[] = {"normal", "italic"};
constexpr K kFontVariant[] = {"normal",          "small-caps", "all-small-caps", "petite-caps",
                              "all-petite-caps", "unicase",    "titling-caps"};
constexpr K kFontWeight[] = {"normal", "bold", "bolder", "lighter"};
constexpr K kListStyleType[] = {"none",        "circle",          "disc",        "square",
                                "armenian",    "cjk-ideographic", "decimal",     "decimal-leading-zero",
                                "georgian",    "hebrew",          "hiragana",    "hiragana-iroha",
                                "katakana",    "katakana-iroha",  "lower-alpha", "lower-greek",
                                "lower-latin", "lower-roman",     "upper-alpha", "upper-latin",
                                "upper-roman"};
constexpr K kListStylePosition[] = {"inside", "outside"};
constexpr K kBorderStyle[] = {"none",   "hidden", "dotted", "dashed", "solid",
                              "double", "groove", "ridge",  "inset",  "outset"};
constexpr K kBorderCollapse[] = {"collapse", "separate"};
constexpr K kBackgroundAttachment[] = {"scroll", "fixed"};
constexpr K kBackgroundRepeat[] = {"repeat", "repeat-x", "repeat-y", "no-repeat"};
constexpr K kBackgroundBox[] = {"border-box", "padding-box", "content-box"};
constexpr K kFlexDirection[] = {"row", "row-reverse", "column", "column-reverse"};
constexpr K kFlexWrap[] = {"nowrap", "wrap", "wrap-reverse"};
constexpr K kJustifyContent[] = {"normal", "flex-start", "flex-end", "center", "space-between", "space-around",
                                 "start",  "end",        "left",     "right",  "space-evenly",  "stretch"};
constexpr K kAlignContent[] = {"flex-start", "start",         "flex-end",     "end",
                               "center",     "space-between", "space-around", "stretch"};
constexpr K kAlignment[] = {"auto", "normal",     "stretch",  "baseline",   "center",  "start",
                            "end",  "self-start", "self-end", "flex-start", "flex-end"};
constexpr K kCaptionSide[] = {"top", "bottom"};
constexpr K kOverflowWrap[] = {"normal", "break-word", "anywhere"};
constexpr K kTextDecorationStyle[] = {"solid", "double", "dotted", "dashed", "wavy"};
constexpr K kTextEmphasisPosition[] = {"over", "under", "left", "right"};

// The order of the ids is the order GetShorthandLonghands hands out for font: style, variant,
// weight, size, line height, family.
constexpr int32_t kFontLonghands[] = {osid_font_style, osid_font_variant, osid_font_weight,
                                      osid_font_size,  osid_line_height,  osid_font_family};
constexpr int32_t kBackgroundLonghands[] = {
    osid_background_color,  osid_background_position_x, osid_background_position_y,
    osid_background_repeat, osid_background_attachment, osid_background_image,
    osid_background_size,   osid_background_origin,     osid_background_clip};
constexpr int32_t kListStyleLonghands[] = {osid_list_style_image, osid_list_style_image_baseurl,
                                           osid_list_style_position, osid_list_style_type};
// Margin and padding list their sides in the order top, right, bottom, left.
constexpr int32_t kMarginLonghands[] = {osid_margin_top, osid_margin_right, osid_margin_bottom, osid_margin_left};
constexpr int32_t kPaddingLonghands[] = {osid_padding_top, osid_padding_right, osid_padding_bottom, osid_padding_left};
// Three runs of four in fixed order (widths, then styles, then colours), each run top, right,
// bottom, left. GetShorthandLonghands cuts border-width, border-style and border-color out of this
// table at offsets 0, 4 and 8. Reordering it would hand one shorthand another's longhands.
constexpr int32_t kBorderLonghands[] = {osid_border_top_width,    osid_border_right_width,  osid_border_bottom_width,
                                        osid_border_left_width,   osid_border_top_style,    osid_border_right_style,
                                        osid_border_bottom_style, osid_border_left_style,   osid_border_top_color,
                                        osid_border_right_color,  osid_border_bottom_color, osid_border_left_color};
constexpr int32_t kBorderTopLonghands[] = {osid_border_top_width, osid_border_top_style, osid_border_top_color};
constexpr int32_t kBorderRightLonghands[] = {osid_border_right_width, osid_border_right_style, osid_border_right_color};
constexpr int32_t kBorderBottomLonghands[] = {osid_border_bottom_width, osid_border_bottom_style,
                                              osid_border_bottom_color};
constexpr int32_t kBorderLeftLonghands[] = {osid_border_left_width, osid_border_left_style, osid_border_left_color};
constexpr int32_t kFlexLonghands[] = {osid_flex_grow, osid_flex_shrink, osid_flex_basis};
constexpr int32_t kFlexFlowLonghands[] = {osid_flex_direction, osid_flex_wrap};
constexpr int32_t kGapLonghands[] = {osid_row_gap, osid_column_gap};
constexpr int32_t kGridColumnLonghands[] = {osid_grid_column_start, osid_grid_column_end};
constexpr int32_t kGridRowLonghands[] = {osid_grid_row_start, osid_grid_row_end};
constexpr int32_t kOutlineLonghands[] = {osid_outline_width, osid_outline_style, osid_outline_color};
constexpr int32_t kTextDecorationLonghands[] = {osid_text_decoration_color, osid_text_decoration_line,
                                                osid_text_decoration_style, osid_text_decoration_thickness};
constexpr int32_t kTextEmphasisLonghands[] = {osid_text_emphasis_style, osid_text_emphasis_color};

}  // namespace

// Answers the index of the first entry equal to the word in any letter case, or -1 when none is.
// With duplicate entries only the first is ever answered. Example: "Inline-Block" in kDisplay
// passes the length check against "inline-block" (12 characters each) and answers 3.
int32_t FindCssKeyword(std::string_view word, TOrvelCssKeywordList list) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Comparing sizes first skips the case-folding compare for every entry of another length.
    if (list[i].size() == word.size() && LowerEquals(word, list[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// Only identifier tokens are looked up; a string, number, function or any other kind answers -1
// even when its text matches a keyword.
int32_t FindCssKeyword(TOrvelCssToken token, TOrvelCssKeywordList list) {
  return token.Kind() == ctkIdent ? FindCssKeyword(token.Value(), list) : -1;
}

// Answers the keyword table of a property, or an empty list when the property has none.
// FindCssKeyword answers -1 for every word on an empty list.
TOrvelCssKeywordList GetKeywordList(int32_t propertyId) {
  switch (propertyId) {
    case osid_display:
      return kDisplay;
    case osid_visibility:
      return kVisibility;
    case osid_position:
      return kPosition;
    case osid_float:
      return kFloat;
    case osid_clear:
      return kClear;
    case osid_overflow:
      return kOverflow;
    case osid_appearance:
      return kAppearance;
    case osid_box_sizing:
      return kBoxSizing;
    case osid_text_align:
      return kTextAlign;
    case osid_vertical_align:
      return kVerticalAlign;
    case osid_text_transform:
      return kTextTransform;
    case osid_white_space:
      return kWhiteSpace;
    case osid_font_style:
      return kFontStyle;
    case osid_font_variant:
      return kFontVariant;
    case osid_font_weight:
      return kFontWeight;
    case osid_list_style_type:
      return kListStyleType;
    case osid_list_style_position:
      return kListStylePosition;
    // The four border-style sides share one table, so a keyword has the same index on every side.
    case osid_border_top_style:
    case osid_border_right_style:
    case osid_border_bottom_style:
    case osid_border_left_style:
      return kBorderStyle;
    case osid_border_collapse:
      return kBorderCollapse;
    case osid_background_attachment:
      return kBackgroundAttachment;
    case osid_background_repeat:
      return kBackgroundRepeat;
    // background-origin and background-clip share the box table: "border-box" 0, "padding-box" 1,
    // "content-box" 2.
    case osid_background_origin:
    case osid_background_clip:
      return kBackgroundBox;
    case osid_flex_direction:
      return kFlexDirection;
    case osid_flex_wrap:
      return kFlexWrap;
    case osid_justify_content:
      return kJustifyContent;
    case osid_align_content:
      return kAlignContent;
    // The four self- and items-alignment properties share kAlignment, while justify-content and
    // align-content have their own tables. A keyword such as "center" therefore has a different
    // index in each of those groups (4 in kAlignment, 3 in kJustifyContent, 4 in kAlignContent).
    case osid_align_items:
    case osid_align_self:
    case osid_justify_items:
    case osid_justify_self:
      return kAlignment;
    case osid_caption_side:
      return kCaptionSide;
    case osid_overflow_wrap:
      return kOverflowWrap;
    case osid_text_decoration_style:
      return kTextDecorationStyle;
    case osid_text_emphasis_position:
      return kTextEmphasisPosition;
    default:
      return {};
  }
}

// Answers the longhand ids a shorthand sets, in table order, or an empty span for any id that is
// not one of the shorthands listed here.
std::span<const int32_t> GetShorthandLonghands(int32_t propertyId) {
  switch (propertyId) {
    case osid_font:
      return kFontLonghands;
    case osid_background:
      return kBackgroundLonghands;
    case osid_list_style:
      return kListStyleLonghands;
    case osid_margin:
      return kMarginLonghands;
    case osid_padding:
      return kPaddingLonghands;
    // Each subspan is four ids long and starts at a multiple of four, so it stays inside the 12
    // entries of kBorderLonghands.
    case osid_border_width:
      return std::span(kBorderLonghands).subspan(0, 4);
    case osid_border_style:
      return std::span(kBorderLonghands).subspan(4, 4);
    case osid_border_color:
      return std::span(kBorderLonghands).subspan(8, 4);
    case osid_border_top:
      return kBorderTopLonghands;
    case osid_border_right:
      return kBorderRightLonghands;
    case osid_border_bottom:
      return kBorderBottomLonghands;
    case osid_border_left:
      return kBorderLeftLonghands;
    // border answers all 12 side longhands, widths first, then styles, then colours.
    case osid_border:
      return kBorderLonghands;
    case osid_flex:
      return kFlexLonghands;
    case osid_flex_flow:
      return kFlexFlowLonghands;
    case osid_gap:
      return kGapLonghands;
    case osid_grid_column:
      return kGridColumnLonghands;
    case osid_grid_row:
      return kGridRowLonghands;
    case osid_outline:
      return kOutlineLonghands;
    case osid_text_decoration:
      return kTextDecorationLonghands;
    case osid_text_emphasis:
      return kTextEmphasisLonghands;
    // An empty span also answers for each longhand id, so callers can pass any property id.
    default:
      return {};
  }
}

}  // namespace orvel
