#include "engine/dom/ElAnchor.h"

#include "engine/base/StringId.h"

namespace orvel {

void TOrvelElAnchor::ApplyStylesheet(const TOrvelStylesheet& sheet) {
  if (!GetAttribute("href", "").empty()) SetPseudoClass(osid_link, true);
  TOrvelHtmlTag::ApplyStylesheet(sheet);
}

bool TOrvelElAnchor::OnClick() {
  const std::string href = GetAttribute("href", "");
  if (TOrvelContainer* host = GetContainer(); host != nullptr && !href.empty()) host->AnchorClick(href, this);
  return true;
}

}  // namespace orvel
