// Orvel.Document: the entry points through which the view lays out and draws the page, and the
// anonymous table boxes that complete the table structure of the render tree. The boxes of the
// layout library do the work through the render-item base; until these entry points drive them, a
// document is not laid out and draws nothing.
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/RenderItem.h"

namespace orvel {

float TOrvelDocument::Layout(float /*width*/) { return 0; }

void TOrvelDocument::Draw(TOrvelDC /*dc*/, float /*x*/, float /*y*/, const TOrvelPosition* /*clip*/) {}

void TOrvelDocument::FixAnonymousTableBoxes() {}

}  // namespace orvel
