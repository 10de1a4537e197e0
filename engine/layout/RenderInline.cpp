#include "engine/layout/RenderInline.h"

namespace orvel {

TOrvelRenderInline::TOrvelRenderInline(TOrvelElement* element) : TOrvelRenderItem(element) {}

}  // namespace orvel
