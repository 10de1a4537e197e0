/*
 * Gives the simpler HTML elements their own behaviour. Presentational attributes of body, div, p,
 * font, ol, ul and hr become style declarations through the inherited Add*Property helpers. link,
 * title and base pass their attributes to the host when those attributes are read. style passes
 * its text to the document as a sheet. script and style keep their children's text in Text.
 */
#include "engine/dom/ElMisc.h"

#include <algorithm>
#include <array>

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/dom/Document.h"

namespace orvel {

// body

void TOrvelElBody::AddPresentationalDeclarations() {
  AddAttributeProperty(osid_background_color, "bgcolor");
  AddAttributeProperty(osid_color, "text");
}

void TOrvelElBody::AdjustComputedValues(TOrvelCssProperties& values) {
  // A body with a nonzero overflow gets 0 when its parent's computed overflow is 0; the parent
  // must already have computed its styles.
  if (values.Overflow != 0 && Parent != nullptr && Parent->GetCss()->Overflow == 0) values.Overflow = 0;
}

// div, p

void TOrvelElDiv::AddPresentationalDeclarations() { AddAlignProperty(GetAttribute("align", "")); }

void TOrvelElPara::AddPresentationalDeclarations() { AddAlignProperty(GetAttribute("align", "")); }

// font

void TOrvelElFont::AddPresentationalDeclarations() {
  AddAttributeProperty(osid_color, "color");
  AddAttributeProperty(osid_font_family, "face");
  // E.g. "+2" gives 5 and x-large, "-5" gives -2, which is clamped to 1 and gives x-small, "7" is
  // clamped to 6 and gives xx-large, and "abc" stays 3, which gives medium.
  const std::string size = TrimChars(GetAttribute("size", ""), kHtmlWhitespace);
  if (size.empty()) return;
  // 1 to 7 as written, or +n and -n from 3; what does not read is 3 (or +0).
  int64_t legacy = 3;
  // The int64 sum cannot overflow even when a full int32 is added to or taken from 3.
  int32_t number = 0;
  if (size.front() == '+' || size.front() == '-') {
    if (ParseIntegerAttribute(std::string_view(size).substr(1), number))
      legacy += size.front() == '+' ? int64_t{number} : -int64_t{number};
  } else if (ParseIntegerAttribute(size, number)) {
    legacy = number;
  }
  static constexpr std::array<std::string_view, 6> kSizes = {"x-small", "small",   "medium",
                                                             "large",   "x-large", "xx-large"};
  AddPresentationalProperty(osid_font_size, kSizes[static_cast<size_t>(std::clamp<int64_t>(legacy, 1, 6) - 1)]);
}

// link, title, base

void TOrvelElLink::ParseAttributes() {
  // Without a host, only the inherited reading runs.
  if (TOrvelContainer* host = GetContainer()) {
    const std::string href = GetAttribute("href", "");
    bool gaveSheet = false;
    // rel must equal "stylesheet" as a whole (ignoring ASCII case), so a rel listing several
    // tokens is not taken as a sheet.
    if (!href.empty() && AsciiSameText(GetAttribute("rel", ""), "stylesheet")) {
      std::string css;
      std::string baseUrl;
      host->ImportCss(css, href, baseUrl);
      // When the host returns no text, the link goes to HandleLink like any other link.
      if (!css.empty()) {
        // The media attribute goes with the sheet, resolved against the base URL the host
        // returned.
        Document->AddStyleText(css, baseUrl, GetAttribute("media", ""));
        gaveSheet = true;
      }
    }
    if (!gaveSheet) host->HandleLink(Document, this);
  }
  TOrvelHtmlTag::ParseAttributes();
}

void TOrvelElTitle::ParseAttributes() {
  // The caption is the text content at the moment the attributes are read.
  if (TOrvelContainer* host = GetContainer()) host->SetCaption(GetTextContent());
  TOrvelHtmlTag::ParseAttributes();
}

void TOrvelElBase::ParseAttributes() {
  const std::string href = GetAttribute("href", "");
  if (TOrvelContainer* host = GetContainer(); host != nullptr && !href.empty()) host->SetBaseUrl(href);
  TOrvelHtmlTag::ParseAttributes();
}

// ol, ul

void TOrvelElOl::AddPresentationalDeclarations() {
  struct TType {
    std::string_view Attribute, ListStyle;
  };
  static constexpr TType kTypes[] = {
      {"1", "decimal"}, {"a", "lower-alpha"}, {"A", "upper-alpha"}, {"i", "lower-roman"}, {"I", "upper-roman"}};
  const std::string type = GetAttribute("type", "");
  for (const TType& t : kTypes) {
    if (type == t.Attribute) AddPresentationalProperty(osid_list_style_type, t.ListStyle);
  }
  AddAlignProperty(GetAttribute("align", ""));
}

void TOrvelElUl::AddPresentationalDeclarations() {
  // Unlike ol, ul lowercases its type, so "DISC" also matches.
  const std::string type = AsciiLowerCase(GetAttribute("type", ""));
  if (type == "disc" || type == "circle" || type == "square") AddPresentationalProperty(osid_list_style_type, type);
  AddAlignProperty(GetAttribute("align", ""));
}

// hr

void TOrvelElHr::AddPresentationalDeclarations() {
  const bool noshade = FindAttribute("noshade") != nullptr;
  const std::string color = GetAttribute("color", "");
  // A solid border is declared only for noshade or a color; a color fills the background as well.
  if (noshade || !color.empty()) AddPresentationalProperty(osid_border_style, "solid");
  if (!color.empty()) {
    AddPresentationalProperty(osid_border_color, color);
    AddPresentationalProperty(osid_background_color, color);
  }
  int32_t size = -1;
  if (ParseIntegerAttribute(GetAttribute("size", ""), size) && size >= 1) {
    // The height is size minus 2, but not below 0: sizes 1 and 2 give 0 and size 10 gives 8; a
    // solid rule of size 1 also loses its bottom border.
    AddPixelProperty(osid_height, std::to_string(std::max(size - 2, 0)));
    if (size == 1 && (noshade || !color.empty())) AddPixelProperty(osid_border_bottom_width, "0");
  }
  // Unlike img, the width is passed on even when the attribute is absent or empty.
  AddLengthProperty(osid_width, GetAttribute("width", ""));
}

// script, style

bool TOrvelElScript::AppendChild(TOrvelElement* child) {
  if (child == nullptr) return false;
  // Any non-null child is accepted and its text is appended to Text.
  child->AppendTextContent(Text);
  return true;
}

int32_t TOrvelElScript::GetTagId() const { return osid_script; }

bool TOrvelElStyle::AppendChild(TOrvelElement* child) {
  // style accepts only text and CDATA children; any other child is refused with false.
  if (child == nullptr || !(child->IsText() || dynamic_cast<const TOrvelElCData*>(child) != nullptr)) return false;
  child->AppendTextContent(Text);
  return true;
}

int32_t TOrvelElStyle::GetTagId() const { return osid_style; }

// The inherited computation is not run and recursive is ignored; only the display is set.
void TOrvelElStyle::ComputeStyles(bool /*recursive*/) { MutableCss().Display = dispNone; }

void TOrvelElStyle::ParseAttributes() {
  // Its media attribute conditions the sheet as it does a linked one: print rules stay off the screen.
  if (!Text.empty() && Document != nullptr) Document->AddStyleText(Text, "", Media);
}

void TOrvelElStyle::SetAttribute(std::string_view name, std::string_view value) {
  // Only media is kept; any other attribute is dropped without reaching the inherited
  // SetAttribute.
  if (name == "media") Media = value;
}

}  // namespace orvel
