#pragma once
// Orvel.RenderInline: the inline box of inline elements and the text run of a word or space node.
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/dom/RenderItem.h"

namespace orvel {

class TOrvelRenderInline : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderInline(TOrvelElement* element);
};

}  // namespace orvel
