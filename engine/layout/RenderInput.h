#pragma once
// Orvel.RenderInput: the replaced box of the form controls, sized from the element's content size.
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/dom/RenderItem.h"

namespace orvel {

class TOrvelRenderInput : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderInput(TOrvelElement* element);
};

}  // namespace orvel
