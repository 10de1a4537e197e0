#include "engine/layout/RenderImage.h"

namespace orvel {

TOrvelRenderImage::TOrvelRenderImage(TOrvelElement* element) : TOrvelRenderItem(element) {}

}  // namespace orvel
