#pragma once
// Orvel.RenderBlock: the block box (block, inline-block, list-item, table-caption, table-cell and
// flow-root), the base of the formatting-context boxes and of the flex and grid containers.
//
// A shell for now: a box of this class is made for an element and takes part in the tree; its layout,
// painting and hit testing are still those of the render-item base.
#include "engine/dom/RenderItem.h"

namespace orvel {

class TOrvelRenderBlock : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderBlock(TOrvelElement* element);
};

}  // namespace orvel
