#pragma once
// The children of a flex or grid container made into items: runs of text directly inside the
// container become one anonymous block each, any other child that is not block-level is wrapped
// alone in an anonymous block, and white space never makes an item.
#include "engine/layout/RenderBlock.h"

namespace orvel {

// Rebuilds container's children into its items, prepares each of them and registers container with
// its element. Needs the element's document for the anonymous elements; without one the children
// are only prepared.
void PrepareContainerItems(TOrvelRenderBlock& container);

}  // namespace orvel

namespace orvel {

class TOrvelCssLength;

// A row or column gap in px: 0 for the keyword normal or a negative value; a percentage counts as
// that number of px.
float GapSize(const TOrvelCssLength& gap);

}  // namespace orvel
