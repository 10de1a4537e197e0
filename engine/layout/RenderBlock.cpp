#include "engine/layout/RenderBlock.h"

namespace orvel {

TOrvelRenderBlock::TOrvelRenderBlock(TOrvelElement* element) : TOrvelRenderItem(element) {}

}  // namespace orvel
