// Orvel.Document: pointer, keyboard, focus and text selection.
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"

namespace orvel {

bool TOrvelDocument::GetSelectionRange(const TOrvelElement* /*element*/, int32_t& start, int32_t& end) const {
  start = 0;
  end = 0;
  return false;
}

}  // namespace orvel
