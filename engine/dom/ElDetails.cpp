#include "engine/dom/ElDetails.h"

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"

namespace orvel {

void TOrvelElDetails::ComputeStyles(bool recursive) {
  TOrvelHtmlTag::ComputeStyles(false);
  if (!recursive) return;
  for (TOrvelElement* child : Children) {
    if (!HidesChild(*child)) {
      // A child hidden before holds the values of its hiding: a node that computes none of its own
      // (a comment) would keep them.
      if (child->GetCss()->Display == dispNone) child->ForgetValues();
      child->ComputeStyles(true);
      continue;
    }
    // As in a page loaded closed, whatever the content computed while it was open.
    child->ForgetValues();
    child->MutableCss().Display = dispNone;
  }
  ComputeAnonymousStyles();
}

bool TOrvelElDetails::HidesChild(const TOrvelElement& child) const {
  return !IsOpen && !(child.AsHtmlTag() != nullptr && child.GetTagId() == osid_summary);
}

void TOrvelElDetails::ParseAttributes() {
  IsOpen = FindAttribute("open") != nullptr;
  TOrvelHtmlTag::ParseAttributes();
}

void TOrvelElDetails::Toggle() {
  // By the attribute, which IsOpen follows once the attributes are read (a page not styled yet
  // has not read them).
  IsOpen = FindAttribute("open") == nullptr;
  if (IsOpen)
    SetAttribute("open", "");
  else
    Attributes.erase("open");
  if (Document != nullptr) Document->Changed();
}

bool TOrvelElSummary::OnClick() {
  auto* details = dynamic_cast<TOrvelElDetails*>(Parent);
  if (details == nullptr) return TOrvelHtmlTag::OnClick();
  details->Toggle();
  return true;
}

}  // namespace orvel
