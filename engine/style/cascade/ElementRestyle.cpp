// Orvel.Element: the restyle of a node and its subtree after the page was styled: the selectors
// that matched it looked at again after a hover, a press or the focus moved, the values that
// measured the viewport computed again after a resize, and the values forgotten where content is
// no longer computed. The cascade itself runs in the element with tag (HtmlTagCascade.cpp); these
// walks decide which nodes it runs on again.
#include "engine/css/CssSelector.h"
#include "engine/css/MediaQuery.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/style/SharedValues.h"
#include "engine/style/SiblingIndex.h"
#include "engine/style/UsedSelectorLists.h"

namespace orvel {

const TOrvelUsedSelectorLists::TList& TOrvelElement::GetUsedSelectors() const {
  const TOrvelHtmlTag* tag = AsHtmlTag();
  return tag != nullptr ? *tag->UsedSelectors : *TOrvelUsedSelectorLists::Empty();
}

void TOrvelElement::FreeUsedSelectors() {
  if (TOrvelHtmlTag* tag = AsHtmlTag()) tag->UsedSelectors = TOrvelUsedSelectorLists::Empty();
}

bool TOrvelElement::DynamicSelectorsChanged() {
  for (const TOrvelUsedSelector& used : GetUsedSelectors()) {
    const TOrvelCssSelector& selector = *used.Selector;
    if (selector.Media != nullptr && !selector.Media->GetMatches()) continue;
    if (used.ViaOwner) {
      // The owner's rule for this pseudo element: whether it holds for the owner.
      if ((Parent != nullptr && Parent->MatchSelector(selector, true) != 0) != used.Used) return true;
      continue;
    }
    const int32_t m = MatchSelector(selector, true);
    if ((m == 0) == used.Used) return true;
  }
  return false;
}

bool TOrvelElement::UpdateDynamicStyles() {
  if (IsTextNode()) return false;
  const TOrvelSiblingScope siblingScope;
  bool changed = false;
  if (DynamicSelectorsChanged()) {
    ReapplyStyles();
    ComputeStyles(true);
    changed = true;
  }
  for (TOrvelElement* child : Children) {
    // What is not computed (the content of a closed details element) is not restyled either.
    if (!HidesChild(*child)) changed = child->UpdateDynamicStyles() || changed;
  }
  return changed;
}

bool TOrvelElement::UpdateViewportStyles() {
  if (IsTextNode()) return false;
  if (GetValuesBlock()->ReadsViewport) {
    // The declared values again too: a calc() that measured the viewport was resolved in them.
    ReapplyStyles();
    ComputeStyles(true);
    return true;
  }
  bool changed = false;
  for (TOrvelElement* child : Children) {
    if (!HidesChild(*child)) changed = child->UpdateViewportStyles() || changed;
  }
  return changed;
}

void TOrvelElement::ForgetValues() {
  if (FFlags.TextValues) {
    FollowParentValues();
    return;
  }
  SetValuesBlock(TOrvelSharedValues::Initial());
  for (TOrvelElement* child : Children) child->ForgetValues();
}

}  // namespace orvel
