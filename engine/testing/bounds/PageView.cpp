/*
 * Reads the view a page was laid out for from its host, and names a box by the boxes above it, up
 * to the root.
 */
#include "engine/testing/bounds/PageView.h"

#include <algorithm>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/Container.h"

namespace orvel {
namespace {

std::string Name(const TOrvelElement* element) {
  if (element == nullptr) return "an anonymous box";
  std::string name = element->GetTagName();
  if (name.empty()) {
    // A text node has no tag name, so it is named by at most its first 24 characters, and no id is
    // added.
    if (element->IsText()) return "text \"" + element->GetText().substr(0, 24) + "\"";
    name = element->IsPseudoElement() ? "pseudo" : "anonymous";
  }
  if (element->GetIdAtom() != -1) name += "#" + element->GetAttribute("id", "");
  return name;
}

}  // namespace

TOrvelLaidOutView LaidOutView(const TOrvelDocument& document, float width) {
  TOrvelContainer* host = document.GetContainer();
  if (host == nullptr) return {width, 0};
  const TOrvelPosition viewport = host->GetViewport();
  return {std::max(width, viewport.Width), viewport.Height};
}

std::string BoxPath(const TOrvelRenderItem* item, std::string_view none) {
  if (item == nullptr) return std::string(none);
  std::string path;
  // Each parent's name goes in front, so the path reads from the root down, with a slash before
  // each name.
  for (; item != nullptr; item = item->Parent) path.insert(0, "/" + Name(item->Element));
  return path;
}

}  // namespace orvel
