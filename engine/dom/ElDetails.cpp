#include "engine/dom/ElDetails.h"

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"

namespace orvel {

void TOrvelElDetails::ComputeStyles(bool recursive) {
  TOrvelHtmlTag::ComputeStyles(false);
  if (!recursive) return;
  for (TOrvelElement* child : Children) {
    if (IsOpen || (child->AsHtmlTag() != nullptr && child->GetTagId() == osid_summary))
      child->ComputeStyles(true);
    else
      child->MutableCss().Display = dispNone;
  }
}

void TOrvelElDetails::ParseAttributes() {
  IsOpen = FindAttribute("open") != nullptr;
  TOrvelHtmlTag::ParseAttributes();
}

void TOrvelElDetails::Toggle() {
  IsOpen = !IsOpen;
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
