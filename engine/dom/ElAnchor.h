#pragma once
// Orvel.ElAnchor: the a element. With an href it is a link: it matches :link (while its href is not
// empty: an address set to nothing ends that), and a click on it (or on anything inside it that the
// host does not handle) goes to the host's AnchorClick.
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElAnchor : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  // A link takes the link pseudo-class before the sheet's rules are matched, and an anchor without an
  // address drops it.
  void ApplyStylesheet(const TOrvelStylesheet& sheet) override;
  // A link calls the host's AnchorClick. The click ends here in every case: it is neither offered
  // to the host's element-click callback nor passed to the ancestors.
  bool OnClick() override;
};

}  // namespace orvel
