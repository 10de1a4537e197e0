#pragma once
// Orvel.RenderFlex: the flex container box (flex, inline-flex).
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/layout/RenderBlock.h"

namespace orvel {

class TOrvelRenderFlex : public TOrvelRenderBlock {
 public:
  explicit TOrvelRenderFlex(TOrvelElement* element);
};

}  // namespace orvel
