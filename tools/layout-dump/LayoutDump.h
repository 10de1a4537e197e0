#pragma once
// The render-tree geometry that tools/layout-dump writes and the layout tests read: the border box of
// every element with an id in page coordinates, in the JSON format of the layout references
// (../shared/testdata/layout/README.md).
#include <optional>
#include <string>

#include "engine/base/Types.h"

namespace orvel {

class TOrvelDocument;
class TOrvelElement;
class TOrvelRenderItem;

// The page coordinates of the item's content box origin at unscrolled positions: its Pos summed
// with its ancestors', row groups and rows passed over (a cell's position counts from the table's
// content box), up to a fixed box (whose position counts from the viewport).
TOrvelPoint PageContentOrigin(const TOrvelRenderItem& item);

// The element's border box in page coordinates, at unscrolled positions: the union over its boxes
// of their border boxes, or for an inline box of its line fragments (margin boxes counted from the
// parent's content box, margins taken off). None when it makes no box.
std::optional<TOrvelPosition> ElementPageBox(const TOrvelElement& element);

// The JSON of a laid-out document: the viewport, the content's size (the extent the view scrolls)
// and the box of every element with an id, in document order, null for an element without a box.
std::string LayoutDumpJson(const TOrvelDocument& document, float viewportWidth, float viewportHeight);

}  // namespace orvel
