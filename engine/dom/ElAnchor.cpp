#include "engine/dom/ElAnchor.h"

#include "engine/base/StringId.h"

namespace orvel {

void TOrvelElAnchor::ApplyStylesheet(const TOrvelStylesheet& sheet) {
  // Both ways: an anchor whose address was taken away is no link any more, and looks as one loaded
  // without it does.
  SetPseudoClass(osid_link, !GetAttribute("href", "").empty());
  TOrvelHtmlTag::ApplyStylesheet(sheet);
}

bool TOrvelElAnchor::OnClick() {
  const std::string href = GetAttribute("href", "");
  if (TOrvelContainer* host = GetContainer(); host != nullptr && !href.empty()) host->AnchorClick(href, this);
  return true;
}

}  // namespace orvel
