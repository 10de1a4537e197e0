// Orvel.HtmlTag: dynamic pseudo-class state, click bubbling and presentational attributes.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/CssTokenList.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"

namespace orvel {
namespace {

// Sets the pseudo-class on the element and every ancestor, the root included; true when any changed.
bool SetOnAncestors(TOrvelElement* element, int32_t id, bool on) {
  bool changed = false;
  for (TOrvelElement* node = element; node != nullptr; node = node->GetParent())
    changed = node->SetPseudoClass(id, on) || changed;
  return changed;
}

// The text that names the presentational declarations of the element whose attributes are being
// read (CollectPresentationalDeclarations); equal texts make equal declarations.
struct TPresentationNaming {
  const TOrvelHtmlTag* Element = nullptr;
  std::string* Text = nullptr;
  TOrvelStyle* Style = nullptr;  // the declarations collected
};
thread_local TPresentationNaming Naming;

// The declarations parsed from presentational attributes, by property and text. The cells and rows
// of a page repeat the same few (every cell without an align says text-align: left), and parsing a
// value costs far more than copying what it parsed to. A text with a function in it (calc(),
// url(), var()) is parsed where it is used: what it parses to may depend on that. Emptied when full.
const TOrvelStyle* ParsedDeclaration(int32_t propertyId, std::string_view text) {
  if (text.find('(') != std::string_view::npos || !OrvelCachesEnabled) return nullptr;
  static thread_local std::unordered_map<std::string, TOrvelStyle> parsed;
  constexpr size_t kMostKept = 256;
  std::string key(reinterpret_cast<const char*>(&propertyId), sizeof propertyId);
  key += text;
  if (const auto found = parsed.find(key); found != parsed.end()) return &found->second;
  if (parsed.size() >= kMostKept) parsed.clear();
  TOrvelStyle style;
  style.AddProperty(propertyId, text, "", false);
  return &parsed.emplace(std::move(key), std::move(style)).first->second;
}

}  // namespace

void TOrvelHtmlTag::CollectPresentationalDeclarations() {
  if (FRareTag != nullptr) {
    FRareTag->PresentationStyle.Reset();
    FRareTag->PresentationName = nullptr;
    DropRareTagIfEmpty();
  }
  FPresentationUnnamed = false;
  std::string text;
  TOrvelStyle style;
  const TPresentationNaming outer = Naming;
  Naming = {this, &text, &style};
  try {
    AddPresentationalDeclarations();
  } catch (...) {
    Naming = outer;
    throw;
  }
  Naming = outer;
  if (style.IsEmpty()) return;
  TRareTag& rare = RareTag();
  if (Document != nullptr && OrvelCachesEnabled) {
    const auto [name, interned] = Document->StyleSharing.InternPresentation(text, std::move(style));
    rare.PresentationName = name;
    rare.PresentationStyle.Share(interned);
  } else {
    rare.PresentationStyle.Keep(std::make_unique<TOrvelStyle>(std::move(style)));
  }
}

TOrvelStyle& TOrvelHtmlTag::PresentationTarget() {
  if (Naming.Element == this) return *Naming.Style;
  TRareTag& rare = RareTag();
  if (!rare.PresentationStyle.IsOwn()) {
    const TOrvelStyle* shared = rare.PresentationStyle.Get();
    rare.PresentationStyle.Keep(std::make_unique<TOrvelStyle>(shared != nullptr ? *shared : TOrvelStyle()));
  }
  return *rare.PresentationStyle.Own();
}

void TOrvelHtmlTag::NamePresentation(char kind, int32_t propertyId, std::string_view payload) {
  if (Naming.Element != this) {
    // Declared outside the reading of the attributes: no name covers them.
    FPresentationUnnamed = true;
    return;
  }
  std::string& text = *Naming.Text;
  const auto size = static_cast<uint32_t>(payload.size());
  text += kind;
  text.append(reinterpret_cast<const char*>(&propertyId), sizeof propertyId);
  text.append(reinterpret_cast<const char*>(&size), sizeof size);
  text += payload;
}

bool TOrvelHtmlTag::SetPseudoClass(int32_t id, bool on) {
  const std::span<const int32_t> classes = GetPseudoClasses();
  const auto at = std::find(classes.begin(), classes.end(), id);
  if (on == (at != classes.end())) return false;
  if (on) {
    RareTag().PseudoClasses.push_back(id);
  } else {
    FRareTag->PseudoClasses.erase(FRareTag->PseudoClasses.begin() + (at - classes.begin()));
    DropRareTagIfEmpty();
  }
  return true;
}

bool TOrvelHtmlTag::OnMouseOver() { return SetOnAncestors(this, osid_hover, true); }

bool TOrvelHtmlTag::OnMouseLeave() {
  const bool hover = SetOnAncestors(this, osid_hover, false);
  const bool active = SetOnAncestors(this, osid_active, false);
  return hover || active;
}

bool TOrvelHtmlTag::OnLButtonDown() { return SetOnAncestors(this, osid_active, true); }

bool TOrvelHtmlTag::OnLButtonUp(bool isClick) {
  const bool changed = SetOnAncestors(this, osid_active, false);
  if (isClick) OnClick();
  return changed;
}

bool TOrvelHtmlTag::OnClick() {
  // The root is never offered to the host; a click that bubbles up to it ends there, handled.
  if (Parent == nullptr) return true;
  if (TOrvelContainer* host = GetContainer(); host != nullptr && host->ElementClick(this)) return true;
  // The host's handler may have taken the element off the page: the click goes no further then.
  if (IsOffPage()) return false;
  return Parent->OnClick();
}

// Presentational attributes.

bool TOrvelHtmlTag::ParseIntegerAttribute(std::string_view text, int32_t& value) {
  const std::string digits = LeadingDigits(TrimChars(text, kHtmlWhitespace));
  if (digits.empty()) return false;
  int32_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  value = number;
  return true;
}

bool TOrvelHtmlTag::ParseLengthAttribute(std::string_view text, float& value, bool& isPercent) {
  std::string trimmed = TrimChars(text, kHtmlWhitespace);
  isPercent = false;
  if (trimmed.empty()) return false;
  if (trimmed.back() == '%') {
    trimmed.pop_back();
    isPercent = true;
  }
  const std::string number = LeadingNumber(trimmed);
  if (number.empty()) return false;
  float parsed = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (error != std::errc() || end != number.data() + number.size() || parsed < 0) return false;
  value = parsed;
  return true;
}

bool TOrvelHtmlTag::ParsePositiveLengthAttribute(std::string_view text, float& value, bool& isPercent) {
  return ParseLengthAttribute(text, value, isPercent) && value != 0;
}

void TOrvelHtmlTag::AddNumericProperty(int32_t propertyId, int32_t tokenKind, float number, uint8_t numberType) {
  char payload[sizeof tokenKind + sizeof number + sizeof numberType];
  std::memcpy(payload, &tokenKind, sizeof tokenKind);
  std::memcpy(payload + sizeof tokenKind, &number, sizeof number);
  std::memcpy(payload + sizeof tokenKind + sizeof number, &numberType, sizeof numberType);
  NamePresentation('n', propertyId, std::string_view(payload, sizeof payload));
  TOrvelCssTokenListBuilder builder;
  builder.AppendNumeric(tokenKind, number, numberType, tokenKind == ctkDimension ? "px" : "");
  const TOrvelCssTokenList tokens = builder.Finish();
  PresentationTarget().AddParsedProperty(propertyId, tokens, "", false);
}

void TOrvelHtmlTag::AddPixelProperty(int32_t propertyId, std::string_view text) {
  int32_t value = 0;
  if (ParseIntegerAttribute(text, value)) AddNumericProperty(propertyId, ctkDimension, static_cast<float>(value), 0);
}

void TOrvelHtmlTag::AddPixelPropertyOrDefault(int32_t propertyId, std::string_view text, int32_t defaultValue) {
  int32_t value = defaultValue;
  ParseIntegerAttribute(text, value);
  AddNumericProperty(propertyId, ctkDimension, static_cast<float>(value), 0);
}

void TOrvelHtmlTag::AddLengthProperty(int32_t propertyId, std::string_view text) {
  float value = 0;
  bool isPercent = false;
  if (ParseLengthAttribute(text, value, isPercent))
    AddNumericProperty(propertyId, isPercent ? ctkPercentage : ctkDimension, value, 1);
}

void TOrvelHtmlTag::AddPositiveLengthProperty(int32_t propertyId, std::string_view text) {
  float value = 0;
  bool isPercent = false;
  if (ParsePositiveLengthAttribute(text, value, isPercent))
    AddNumericProperty(propertyId, isPercent ? ctkPercentage : ctkDimension, value, 1);
}

void TOrvelHtmlTag::AddAlignProperty(std::string_view text) {
  // An absent or empty align attribute declares nothing: every div and p would otherwise name an
  // empty declaration for the style-sharing cache, for nothing.
  if (text.empty()) return;
  std::string_view value = text;
  if (AsciiSameText(text, "center"))
    value = "-webkit-center";
  else if (AsciiSameText(text, "left"))
    value = "-webkit-left";
  else if (AsciiSameText(text, "right"))
    value = "-webkit-right";
  AddPresentationalProperty(osid_text_align, value);
}

void TOrvelHtmlTag::AddPresentationalProperty(int32_t propertyId, std::string_view text) {
  NamePresentation('t', propertyId, text);
  if (const TOrvelStyle* declaration = ParsedDeclaration(propertyId, text)) {
    PresentationTarget().MergeFrom(*declaration);
  } else {
    PresentationTarget().AddProperty(propertyId, text, "", false);
  }
}

void TOrvelHtmlTag::AddAttributeProperty(int32_t propertyId, std::string_view attribute) {
  const std::string* value = FindAttribute(attribute);
  if (value != nullptr && !value->empty()) AddPresentationalProperty(propertyId, *value);
}

}  // namespace orvel
