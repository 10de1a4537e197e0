#include "engine/layout/RenderFlex.h"

namespace orvel {

TOrvelRenderFlex::TOrvelRenderFlex(TOrvelElement* element) : TOrvelRenderBlock(element) {}

}  // namespace orvel
