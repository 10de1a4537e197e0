#pragma once
// What the bounds invariant (LayoutBounds.h) and the reach check (LayoutReach.h) both read of a
// laid-out page: the view it was laid out for, and the names of its boxes in what they report.
#include <string>
#include <string_view>

namespace orvel {

class TOrvelDocument;
class TOrvelRenderItem;

// The view of a page laid out at width: at least that wide (its host's view may be wider), as tall
// as its host's view (0 without a host).
struct TOrvelLaidOutView {
  float Width = 0;
  float Height = 0;
};
TOrvelLaidOutView LaidOutView(const TOrvelDocument& document, float width);

// The box's place in the render tree, from the root ("/html/body/div#a/text \"a word\""); none for
// null.
std::string BoxPath(const TOrvelRenderItem* item, std::string_view none);

}  // namespace orvel
