#include "engine/dom/Document.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/StrUtils.h"
#include "engine/dom/Element.h"
#include "engine/dom/RenderItem.h"
#include "engine/paint/Container.h"

namespace orvel {

TOrvelDocument::TOrvelDocument(TOrvelContainer* container) : Container(container) {}

TOrvelDocument::~TOrvelDocument() {
  RootItem.reset();
  DeferredReleases.clear();
  GeneratedElements.clear();
  Elements.clear();
  if (Container == nullptr) return;
  for (const auto& [key, item] : FontCache) {
    if (item.Font != 0) Container->ReleaseFont(item.Font);
  }
}

TOrvelFontHandle TOrvelDocument::GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) {
  if (description.Size == 0) {
    metrics = {};
    return 0;
  }
  std::string key = description.CacheKey();
  auto found = FontCache.find(key);
  if (found == FontCache.end()) {
    TOrvelFontItem item;
    if (Container != nullptr) item.Font = Container->CreateFont(description, this, item.Metrics);
    found = FontCache.emplace(std::move(key), item).first;
  }
  metrics = found->second.Metrics;
  return found->second.Font;
}

TOrvelElement* TOrvelDocument::AddElement(std::unique_ptr<TOrvelElement> element) {
  Elements.push_back(std::move(element));
  return Elements.back().get();
}

TOrvelElement* TOrvelDocument::AddGeneratedElement(std::unique_ptr<TOrvelElement> element) {
  GeneratedElements.push_back(std::move(element));
  return GeneratedElements.back().get();
}

void TOrvelDocument::RemoveElement(TOrvelElement* element) { RemoveElements({&element, 1}); }

void TOrvelDocument::RemoveElements(std::span<TOrvelElement* const> elements) {
  // Every node of the subtrees, walked with an explicit stack.
  std::unordered_set<const TOrvelElement*> removed;
  std::vector<const TOrvelElement*> pending;
  for (const TOrvelElement* element : elements) {
    if (element != nullptr) pending.push_back(element);
  }
  while (!pending.empty()) {
    const TOrvelElement* node = pending.back();
    pending.pop_back();
    if (!removed.insert(node).second) continue;
    pending.insert(pending.end(), node->GetChildren().begin(), node->GetChildren().end());
  }
  if (removed.empty()) return;
  // One pass over each owning list keeps the order of the nodes that stay.
  for (auto* list : {&Elements, &GeneratedElements}) {
    auto kept = list->begin();
    for (auto& element : *list) {
      if (removed.contains(element.get()))
        DeferredReleases.push_back(std::move(element));
      else
        *kept++ = std::move(element);
    }
    list->erase(kept, list->end());
  }
}

bool TOrvelDocument::MatchLang(std::string_view lang) const {
  if (Language.empty()) return false;
  if (AsciiSameText(lang, Language)) return true;
  if (Language.size() > lang.size() && Language[lang.size()] == '-' &&
      AsciiSameText(std::string_view(Language).substr(0, lang.size()), lang))
    return true;
  return !SecondLanguage.empty() && AsciiSameText(lang, SecondLanguage);
}

}  // namespace orvel
