#pragma once
// Orvel.ElSvg: an svg element inside an HTML page; its subtree is the SVG document it draws.
//
// A shell for now: the tag factory makes it for svg, and it behaves as a plain element with tag;
// rendering its subtree comes with the replaced elements.
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElSvg : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

}  // namespace orvel
