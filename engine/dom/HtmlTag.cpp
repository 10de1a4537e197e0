#include "engine/dom/HtmlTag.h"

#include <algorithm>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {

static_assert(sizeof(TOrvelHtmlTag) <= 128,
              "an element is meant to stay small: a page has one per paragraph and per ::before and ::after");

TOrvelHtmlTag::TOrvelHtmlTag(TOrvelDocument* document) : TOrvelElement(document) { SetHtmlTag(); }

TOrvelHtmlTag::~TOrvelHtmlTag() = default;

std::unique_ptr<TOrvelHtmlTag> TOrvelHtmlTag::CreateAnonymous(TOrvelElement& parent, std::string_view styleText) {
  auto element = std::make_unique<TOrvelHtmlTag>(parent.GetDocument());
  element->FAnonymous = true;
  TOrvelStyle style;
  style.ParseDeclarationsText(styleText, "");
  element->AddStyle(style);
  // Its declared values are the text alone: anonymous boxes of one text share their values.
  if (TOrvelDocument* document = parent.GetDocument())
    element->RareTag().PresentationName =
        document->StyleSharing.InternPresentation("anonymous:" + std::string(styleText));
  element->SetParent(&parent);
  element->ComputeStyles(true);
  return element;
}

namespace {

// The elements of the anonymous boxes among box's children and, nested, among theirs.
void ComputeAnonymousStylesBelow(const TOrvelRenderItem& box) {
  for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) {
    TOrvelHtmlTag* element = child->Element->AsHtmlTag();
    if (element == nullptr || !element->IsAnonymous()) continue;
    element->ComputeStyles(false);
    ComputeAnonymousStylesBelow(*child);
  }
}

}  // namespace

void TOrvelHtmlTag::ComputeAnonymousStyles() {
  for (const TOrvelRenderItem* box : GetRenderItems()) ComputeAnonymousStylesBelow(*box);
}

const TOrvelStyle& TOrvelHtmlTag::GetPresentationalStyle() const {
  static const TOrvelStyle* const none = new TOrvelStyle();
  const TOrvelStyle* presentational = FRareTag != nullptr ? FRareTag->PresentationStyle.Get() : nullptr;
  return presentational != nullptr ? *presentational : *none;
}

int32_t TOrvelHtmlTag::GetQuirksMode() const { return Document != nullptr ? Document->QuirksMode : 0; }

bool TOrvelHtmlTag::MatchLang(std::string_view lang) const { return Document != nullptr && Document->MatchLang(lang); }

TOrvelContainer* TOrvelHtmlTag::GetContainer() const {
  return Document != nullptr ? Document->GetContainer() : nullptr;
}

const std::string* TOrvelHtmlTag::FindAttribute(std::string_view name) const {
  const auto found = Attributes.find(name);
  return found != Attributes.end() ? &found->second : nullptr;
}

TOrvelElement* TOrvelHtmlTag::GetBeforeElement(bool create) {
  if (!Children.empty() && Children.front()->GetTagId() == osid_tag_before) return Children.front();
  return create ? CreateBefore() : nullptr;
}

TOrvelElement* TOrvelHtmlTag::GetAfterElement(bool create) {
  if (!Children.empty() && Children.back()->GetTagId() == osid_tag_after) return Children.back();
  return create ? CreateAfter() : nullptr;
}

const TOrvelCssProperties* TOrvelHtmlTag::GetParentCss() const {
  return Parent != nullptr ? Parent->GetCss() : nullptr;
}

const TOrvelDeclaredValueSource* TOrvelHtmlTag::GetParentSource() const {
  return Parent != nullptr ? Parent->AsHtmlTag() : nullptr;
}

bool TOrvelHtmlTag::GetTokensProperty(int32_t propertyId, TOrvelCssTokenSpan& tokens) const {
  for (const TOrvelElement* node = this; node != nullptr; node = node->GetParent()) {
    const TOrvelHtmlTag* element = node->AsHtmlTag();
    if (element == nullptr) continue;
    const TOrvelPropertyValue& value = element->OwnStyle->GetProperty(propertyId);
    if (value.Kind() == pvkTokens) {
      tokens = value.Tokens();
      return true;
    }
  }
  tokens = {};
  return false;
}

TOrvelCustomPropertySource::TVarSizes* TOrvelHtmlTag::GetVarSizes() const {
  if (!OrvelCachesEnabled) return nullptr;
  for (const TOrvelElement* node = this; node != nullptr; node = node->GetParent()) {
    const TOrvelHtmlTag* element = node->AsHtmlTag();
    if (element == nullptr) continue;
    // Custom property names are never predefined, so their ids sort after every other property's.
    const std::span<const TOrvelStyle::TEntry> entries = element->OwnStyle->Properties();
    if (entries.empty() || entries.back().Id < kPredefinedNameCount) continue;
    std::unique_ptr<TVarSizes>& sizes = element->RareTag().VarSizes;
    if (sizes == nullptr) sizes = std::make_unique<TVarSizes>();
    return sizes.get();
  }
  return nullptr;
}

// Children.

void TOrvelHtmlTag::SelectAll(const TOrvelCssSelector& selector, std::vector<TOrvelElement*>& list) {
  if (MatchSelector(selector, true) != 0) list.push_back(this);
  for (TOrvelElement* child : Children) child->SelectAll(selector, list);
}

bool TOrvelHtmlTag::AppendChild(TOrvelElement* child) {
  if (child == nullptr) return false;
  child->SetParent(this);
  Children.push_back(child);
  ChildAppended(child);
  return true;
}

bool TOrvelHtmlTag::InsertChildBefore(TOrvelElement* child, TOrvelElement* before) {
  if (child == nullptr) return false;
  if (before == nullptr) return AppendChild(child);
  const auto at = std::find(Children.begin(), Children.end(), before);
  if (at == Children.end()) return false;
  child->SetParent(this);
  Children.insert(at, child);
  ChildrenChanged();
  return true;
}

bool TOrvelHtmlTag::RemoveChild(TOrvelElement* child) {
  if (child == nullptr || child->GetParent() != this) return false;
  child->SetParent(nullptr);
  const auto at = std::find(Children.begin(), Children.end(), child);
  if (at != Children.end()) Children.erase(at);
  ChildrenChanged();
  return true;
}

void TOrvelHtmlTag::ClearChildren() {
  // Off the page, its children are off the page with it and wait to be freed already.
  if (IsOffPage()) return;
  // The document keeps the removed nodes until the render tree that may point at them is gone.
  if (Document != nullptr) Document->RemoveElements(Children);
  Children.clear();
  ChildrenChanged();
}

std::string TOrvelHtmlTag::GetTagName() const { return TagId == -1 ? std::string() : NameOfId(TagId); }

void TOrvelHtmlTag::SetTagName(std::string_view name) { TagId = InternName(name); }

void TOrvelHtmlTag::SetAttribute(std::string_view name, std::string_view value) {
  if (IsOffPage()) return;  // it changes nothing on the page any more
  const auto found = Attributes.find(name);
  if (found != Attributes.end())
    found->second = value;
  else
    Attributes.emplace(name, value);
  const bool quirks = GetQuirksMode() == 1;
  if (LowerEquals(name, "class")) {
    std::vector<std::string> words;
    SplitString(quirks ? AsciiLowerCase(value) : std::string(value), words, kHtmlWhitespace, "", "\"");
    if (words.empty() && FRareTag == nullptr) return;
    TRareTag& rare = RareTag();
    rare.ClassNames.clear();
    rare.ClassIds.clear();
    rare.ClassNames.reserve(words.size());
    for (std::string& word : words) rare.ClassNames.push_back(std::move(word));
    rare.ClassIds.reserve(rare.ClassNames.size());
    for (const std::string& word : rare.ClassNames) rare.ClassIds.push_back(InternName(word));
    std::sort(rare.ClassIds.begin(), rare.ClassIds.end());
    DropRareTagIfEmpty();
  } else if (LowerEquals(name, "id")) {
    IdAtom = InternName(value);  // interning folds the case, in quirks mode as in any other
  }
}

std::string TOrvelHtmlTag::GetAttribute(std::string_view name, std::string_view defaultValue) const {
  const std::string* value = FindAttribute(name);
  return value != nullptr ? *value : std::string(defaultValue);
}

void TOrvelHtmlTag::AppendTextContent(std::string& text) const {
  for (const TOrvelElement* child : Children) child->AppendTextContent(text);
}

void TOrvelHtmlTag::SetText(std::string_view text) {
  // Off the page it takes no nodes: none would be styled, laid out or ever found.
  if (IsOffPage()) return;
  ClearChildren();
  if (text.empty() || Document == nullptr) return;
  // Word and space nodes, as the same text loaded in the page has: the host's text breaks between
  // its words and its white space collapses, as any text of the page.
  Document->AppendText(*this, text);
}

void TOrvelHtmlTag::ParseAttributes() {
  CollectPresentationalDeclarations();
  PresentationalAt = static_cast<uint32_t>(UsedSelectors->size());
  // While the document gathers the blocks, the declarations take their place among them.
  const TOrvelStyle* const presentational = &GetPresentationalStyle();
  if (!presentational->IsEmpty()) MergeRuleStyles({&presentational, 1});
  for (TOrvelElement* child : Children) child->ParseAttributes();
}

TOrvelSize TOrvelHtmlTag::GetContentSize(float availableWidth) {
  return {GetCss()->Display == dispBlock ? availableWidth : 0, 0};
}

std::string TOrvelHtmlTag::GetDebugName() const {
  return TagId == -1 ? std::string("anon [html_tag]") : NameOfId(TagId) + " [html_tag]";
}

}  // namespace orvel
