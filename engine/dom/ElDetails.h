#pragma once
// Orvel.ElDetails: the disclosure elements. A closed details element shows only its summary (text
// directly inside it is hidden too); a click on the summary opens or closes it. The marker before
// the summary comes from the user-agent sheet's summary::before rules, which follow the open
// attribute.
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElDetails : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  bool IsOpen = false;  // follows the open attribute

  // The own values; then, when recursive, the summary children (all children when open) compute
  // theirs and every other child gets display none.
  void ComputeStyles(bool recursive) override;
  // While closed, every child but the summary.
  bool HidesChild(const TOrvelElement& child) const override;
  // IsOpen from the open attribute, then the inherited reading.
  void ParseAttributes() override;
  // Opens or closes: the open attribute is set (empty) or removed, so that [open] selectors follow,
  // and the document is marked changed.
  void Toggle();
};

class TOrvelElSummary : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  // Inside a details element: toggles it and the click goes no further. Elsewhere the click of any
  // element.
  bool OnClick() override;
};

}  // namespace orvel
