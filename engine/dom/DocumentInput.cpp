// Orvel.Document: pointer, keyboard, focus and text selection.
#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"

namespace orvel {

void TOrvelDocument::SetFocusedElement(TOrvelElement* element) {
  if (element == Focused) return;
  if (TOrvelElement* old = Focused) {
    old->SetPseudoClass(osid_focus, false);
    old->OnBlur();
    old->UpdateDynamicStyles();
  }
  Focused = element;
  if (element != nullptr) {
    element->SetPseudoClass(osid_focus, true);
    element->OnFocus();
    element->UpdateDynamicStyles();
  }
}

bool TOrvelDocument::GetSelectionRange(const TOrvelElement* /*element*/, int32_t& start, int32_t& end) const {
  start = 0;
  end = 0;
  return false;
}

}  // namespace orvel
