#include "engine/layout/RenderGrid.h"

namespace orvel {

TOrvelRenderGrid::TOrvelRenderGrid(TOrvelElement* element) : TOrvelRenderBlock(element) {}

}  // namespace orvel
