#include "engine/css/Stylesheet.h"

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/Style.h"

#include <algorithm>

namespace orvel {
namespace {

// What a sheet does with an at-rule.
enum class TAtRule { Ignored, Media, Contents, FontFace };

TAtRule AtRuleOf(std::string_view name) {
  if (LowerEquals(name, "media")) return TAtRule::Media;
  // The layer name and the supports condition are not looked at: their rules always apply.
  if (LowerEquals(name, "layer") || LowerEquals(name, "supports")) return TAtRule::Contents;
  if (LowerEquals(name, "font-face")) return TAtRule::FontFace;
  return TAtRule::Ignored;  // charset, import, namespace, keyframes ...
}

// The key of a selector's bucket, from its rightmost compound.
const TOrvelAttrSelector* FirstCondition(const TOrvelCompoundSelector& compound, TOrvelAttrSelectorKind kind) {
  for (const TOrvelAttrSelector& condition : compound.Conditions) {
    if (condition.Kind == kind) return &condition;
  }
  return nullptr;
}

}  // namespace

TOrvelStylesheet::TOrvelStylesheet() = default;
TOrvelStylesheet::~TOrvelStylesheet() = default;

void TOrvelStylesheet::ParseText(std::string_view text, std::string_view baseUrl, bool quirks,
                                 const TOrvelMediaQueryListList* media, bool topLevel) {
  // Declarations arrive without white space, as their values are parsed; selectors and at-rule
  // preludes keep theirs.
  AddRules(TokenizeCss(text, kCssBuildComponentValues | kCssStripDeclarationWhitespace), baseUrl, quirks, media,
           topLevel);
}

void TOrvelStylesheet::AddRules(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool quirks,
                                const TOrvelMediaQueryListList* media, bool topLevel) {
  for (const auto& rule : ParseCssRules(tokens, topLevel)) {
    if (rule->Kind == rrkQualified) {
      AddStyleRule(*rule, baseUrl, quirks, media);
      continue;
    }
    switch (AtRuleOf(rule->Name)) {
      case TAtRule::Media:
        AddMediaRule(*rule, baseUrl, quirks, media);
        break;
      case TAtRule::Contents:
        if (rule->Block) AddRules(rule->Block.Children(), baseUrl, quirks, media, false);
        break;
      case TAtRule::FontFace:
        if (rule->Block && FontFaceEntries != nullptr) {
          if (auto entry = ParseFontFaceRule(rule->Block.Children(), baseUrl))
            FontFaceEntries->push_back(std::move(entry));
        }
        break;
      case TAtRule::Ignored:
        break;
    }
  }
}

void TOrvelStylesheet::AddStyleRule(const TOrvelCssRawRule& rule, std::string_view baseUrl, bool quirks,
                                    const TOrvelMediaQueryListList* media) {
  // One invalid selector in the prelude empties the list, and the rule adds nothing.
  TOrvelCssSelectorList selectors = ParseSelectorList(rule.Prelude, 0, quirks);
  if (selectors.empty()) return;
  auto style = std::make_unique<TOrvelStyle>();
  if (rule.Block) style->ParseDeclarations(rule.Block.Children(), baseUrl);
  for (auto& selector : selectors) {
    selector->Style = style.get();
    selector->Media = media;
    CalcSpecificity(*selector);
    AddSelector(std::move(selector));
  }
  Styles.push_back(std::move(style));
}

void TOrvelStylesheet::AddMediaRule(const TOrvelCssRawRule& rule, std::string_view baseUrl, bool quirks,
                                    const TOrvelMediaQueryListList* enclosing) {
  if (!rule.Block) return;
  // The rules inside match only when every enclosing @media list matches too.
  const TOrvelMediaQueryListList* chain = AddMediaChain(ParseMediaQueryList(rule.Prelude), enclosing);
  AddRules(rule.Block.Children(), baseUrl, quirks, chain, false);
}

const TOrvelMediaQueryListList* TOrvelStylesheet::AddMediaChain(std::unique_ptr<TOrvelMediaQueryList> list,
                                                                const TOrvelMediaQueryListList* enclosing) {
  auto chain = std::make_unique<TOrvelMediaQueryListList>();
  if (enclosing != nullptr) chain->Lists = enclosing->Lists;
  chain->AddList(list.get());
  MediaLists.push_back(std::move(list));
  MediaListLists.push_back(std::move(chain));
  return MediaListLists.back().get();
}

void TOrvelStylesheet::AddSelector(std::unique_ptr<TOrvelCssSelector> selector) {
  selector->Order = NextOrder++;
  Selectors.push_back(std::move(selector));
}

void TOrvelStylesheet::SortSelectors() {
  std::stable_sort(Selectors.begin(), Selectors.end(), [](const auto& a, const auto& b) {
    const int32_t bySpecificity = CompareSpecificity(a->Specificity, b->Specificity);
    return bySpecificity != 0 ? bySpecificity < 0 : a->Order < b->Order;
  });
  BuildIndex();
}

void TOrvelStylesheet::BuildIndex() {
  ClearIndex();
  for (const auto& selector : Selectors) {
    const TOrvelCompoundSelector& right = selector->Right;
    if (const TOrvelAttrSelector* id = FirstCondition(right, askId)) {
      IdIndex[id->NameId].push_back(selector.get());
    } else if (const TOrvelAttrSelector* cls = FirstCondition(right, askClass)) {
      ClassIndex[cls->NameId].push_back(selector.get());
    } else if (right.TagId != StarNameId) {
      TagIndex[right.TagId].push_back(selector.get());
    } else {
      Universal.push_back(selector.get());
    }
  }
  FIndexed = true;
}

void TOrvelStylesheet::ClearIndex() {
  TagIndex.clear();
  ClassIndex.clear();
  IdIndex.clear();
  Universal.clear();
  FIndexed = false;
}

const TOrvelStylesheet::TSelectorBucket* TOrvelStylesheet::Find(const TIndex& index, int32_t key) const {
  if (!FIndexed) return nullptr;
  const auto bucket = index.find(key);
  return bucket != index.end() ? &bucket->second : nullptr;
}

void TOrvelStylesheet::EvaluateMedia(const TOrvelMediaFeatures& media) {
  for (const auto& chain : MediaListLists) chain->Evaluate(media);
}

bool TOrvelStylesheet::MediaResultDiffers(const TOrvelMediaFeatures& a, const TOrvelMediaFeatures& b) const {
  return std::any_of(MediaListLists.begin(), MediaListLists.end(),
                     [&](const auto& chain) { return chain->MatchesNow(a) != chain->MatchesNow(b); });
}

}  // namespace orvel
