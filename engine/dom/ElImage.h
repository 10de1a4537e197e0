#pragma once
// Orvel.ElImage: the img element, also made for the url() images of generated content.
//
// A shell for now: the tag factory makes it for img, and it behaves as a plain element with tag;
// loading, measuring and drawing its picture come with the replaced elements.
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElImage : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

}  // namespace orvel
