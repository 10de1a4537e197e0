#pragma once
// Orvel.RenderImage: the replaced box of img and svg elements.
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/dom/RenderItem.h"

namespace orvel {

class TOrvelRenderImage : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderImage(TOrvelElement* element);
};

}  // namespace orvel
