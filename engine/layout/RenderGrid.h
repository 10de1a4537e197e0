#pragma once
// Orvel.RenderGrid: the grid container box (grid, inline-grid).
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/layout/RenderBlock.h"

namespace orvel {

class TOrvelRenderGrid : public TOrvelRenderBlock {
 public:
  explicit TOrvelRenderGrid(TOrvelElement* element);
};

}  // namespace orvel
