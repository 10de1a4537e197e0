#include "engine/layout/RenderInput.h"

namespace orvel {

TOrvelRenderInput::TOrvelRenderInput(TOrvelElement* element) : TOrvelRenderItem(element) {}

}  // namespace orvel
