#pragma once
// Name sets of the tree builder, as bit sets over the interned ids of the predefined names, so a
// name test is one bit lookup. Names that are not predefined are in none of the sets. And the
// white space of HTML text.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/base/StringId.h"

namespace orvel::html_names {

class TTagSet {
 public:
  constexpr TTagSet(std::initializer_list<int32_t> tags) {
    for (int32_t tag : tags) Bits[tag / 64] |= uint64_t{1} << (tag % 64);
  }
  constexpr bool Has(int32_t tag) const {
    return tag >= 0 && tag < kPredefinedNameCount && (Bits[tag / 64] >> (tag % 64) & 1) != 0;
  }

 private:
  uint64_t Bits[(kPredefinedNameCount + 63) / 64] = {};
};

// Scope boundaries shared by every scope but the select scope.
#define ORVEL_DEFAULT_SCOPE                                                                                     \
  osid_applet, osid_caption, osid_html, osid_table, osid_td, osid_th, osid_marquee, osid_object, osid_template, \
      osid_mi, osid_mo, osid_mn, osid_ms, osid_mtext, osid_annotation_xml, osid_foreignobject, osid_desc, osid_title

inline constexpr TTagSet kDefaultScope{ORVEL_DEFAULT_SCOPE};
inline constexpr TTagSet kButtonScope{ORVEL_DEFAULT_SCOPE, osid_button};
inline constexpr TTagSet kListItemScope{ORVEL_DEFAULT_SCOPE, osid_ol, osid_ul};
inline constexpr TTagSet kTableScope{osid_html, osid_table, osid_template};
#undef ORVEL_DEFAULT_SCOPE

inline constexpr TTagSet kImpliedEndTags{osid_dd, osid_dt, osid_li, osid_optgroup, osid_option,
                                         osid_p,  osid_rb, osid_rp, osid_rt,       osid_rtc};
inline constexpr TTagSet kImpliedEndTagsThoroughly{
    osid_caption, osid_colgroup, osid_dd,  osid_dt,    osid_li, osid_optgroup, osid_option, osid_p,     osid_rb,
    osid_rp,      osid_rt,       osid_rtc, osid_tbody, osid_td, osid_tfoot,    osid_th,     osid_thead, osid_tr};

inline constexpr TTagSet kSpecial{osid_address,
                                  osid_applet,
                                  osid_area,
                                  osid_article,
                                  osid_aside,
                                  osid_base,
                                  osid_basefont,
                                  osid_bgsound,
                                  osid_blockquote,
                                  osid_body,
                                  osid_br,
                                  osid_button,
                                  osid_caption,
                                  osid_center,
                                  osid_col,
                                  osid_colgroup,
                                  osid_dd,
                                  osid_details,
                                  osid_dir,
                                  osid_div,
                                  osid_dl,
                                  osid_dt,
                                  osid_embed,
                                  osid_fieldset,
                                  osid_figcaption,
                                  osid_figure,
                                  osid_footer,
                                  osid_form,
                                  osid_frame,
                                  osid_frameset,
                                  osid_h1,
                                  osid_h2,
                                  osid_h3,
                                  osid_h4,
                                  osid_h5,
                                  osid_h6,
                                  osid_head,
                                  osid_header,
                                  osid_hgroup,
                                  osid_hr,
                                  osid_html,
                                  osid_iframe,
                                  osid_img,
                                  osid_input,
                                  osid_keygen,
                                  osid_li,
                                  osid_link,
                                  osid_listing,
                                  osid_main,
                                  osid_marquee,
                                  osid_menu,
                                  osid_meta,
                                  osid_nav,
                                  osid_noembed,
                                  osid_noframes,
                                  osid_noscript,
                                  osid_object,
                                  osid_ol,
                                  osid_p,
                                  osid_param,
                                  osid_plaintext,
                                  osid_pre,
                                  osid_script,
                                  osid_search,
                                  osid_section,
                                  osid_select,
                                  osid_source,
                                  osid_style,
                                  osid_summary,
                                  osid_table,
                                  osid_tbody,
                                  osid_td,
                                  osid_template,
                                  osid_textarea,
                                  osid_tfoot,
                                  osid_th,
                                  osid_thead,
                                  osid_title,
                                  osid_tr,
                                  osid_track,
                                  osid_ul,
                                  osid_wbr,
                                  osid_xmp,
                                  osid_mi,
                                  osid_mo,
                                  osid_mn,
                                  osid_ms,
                                  osid_mtext,
                                  osid_annotation_xml,
                                  osid_foreignobject,
                                  osid_desc};

// Elements that an insertion mode, a marker of the active formatting list or the template modes
// rely on being open until their own end: the depth limit never closes them.
inline constexpr TTagSet kHeldOpen{osid_html,     osid_head,   osid_body,     osid_frameset, osid_table,   osid_caption,
                                   osid_colgroup, osid_tbody,  osid_thead,    osid_tfoot,    osid_tr,      osid_td,
                                   osid_th,       osid_select, osid_template, osid_applet,   osid_marquee, osid_object};

inline constexpr TTagSet kFormatting{osid_a,    osid_b, osid_big,   osid_code,   osid_em,     osid_font, osid_i,
                                     osid_nobr, osid_s, osid_small, osid_strike, osid_strong, osid_tt,   osid_u};
inline constexpr TTagSet kHeadings{osid_h1, osid_h2, osid_h3, osid_h4, osid_h5, osid_h6};
inline constexpr TTagSet kTableRelated{osid_table, osid_tbody, osid_tfoot, osid_thead, osid_tr};

// Start tags that leave SVG and MathML content (font only with color, face or size).
inline constexpr TTagSet kForeignBreakout{
    osid_b,      osid_big,  osid_blockquote, osid_body,  osid_br,   osid_center, osid_code,    osid_dd,   osid_div,
    osid_dl,     osid_dt,   osid_em,         osid_embed, osid_h1,   osid_h2,     osid_h3,      osid_h4,   osid_h5,
    osid_h6,     osid_head, osid_hr,         osid_i,     osid_img,  osid_li,     osid_listing, osid_menu, osid_meta,
    osid_nobr,   osid_ol,   osid_p,          osid_pre,   osid_ruby, osid_s,      osid_small,   osid_span, osid_strong,
    osid_strike, osid_sub,  osid_sup,        osid_table, osid_tt,   osid_u,      osid_ul,      osid_var};

// The interned id of a tag name as the tokenizer gives it (ASCII letters in lower case). The
// predefined names and the other SVG and MathML element names are found in a table of their own;
// only unknown names go to the general interned-name table.
int32_t TagNameId(std::string_view name);
// The name of an id: views the predefined names or the interned-name table, both kept until the
// process ends.
std::string_view TagName(int32_t id);

// TAB, LF, FF, CR and blank.
inline constexpr std::string_view kHtmlWhiteSpace = " \n\t\f\r";
inline bool IsHtmlWhiteSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r'; }
inline bool IsAllWhiteSpace(std::string_view text) { return std::all_of(text.begin(), text.end(), IsHtmlWhiteSpace); }

// Calls insert with each run of white space in text, in order (for modes that ignore the other
// characters one by one).
template <typename Insert>
void ForEachWhiteSpaceRun(std::string_view text, Insert&& insert) {
  for (size_t at = text.find_first_of(kHtmlWhiteSpace); at != std::string_view::npos;) {
    const size_t end = std::min(text.find_first_not_of(kHtmlWhiteSpace, at), text.size());
    insert(text.substr(at, end - at));
    at = text.find_first_of(kHtmlWhiteSpace, end);
  }
}

}  // namespace orvel::html_names
