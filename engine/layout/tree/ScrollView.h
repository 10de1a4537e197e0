#pragma once
// Orvel.ScrollView: the scroll state of a box whose overflow is scroll or auto: its content box and
// content extent at the last measurement and its scroll offsets. The layout makes it when it
// measures the scroll extents after a layout and updates it on every later measurement; painting,
// hit testing and the document's conversion of box positions subtract the offsets from the
// positions of the box's children.
#include <algorithm>

#include "engine/base/Types.h"

namespace orvel {

class TOrvelScrollView {
 public:
  // Offsets 0.
  TOrvelScrollView(const TOrvelPosition& box, const TOrvelSize& extent)
      : Box(box), ContentWidth(extent.Width), ContentHeight(extent.Height) {}

  TOrvelPosition Box;      // the box's content box (its Pos) at the last measurement
  float ContentWidth = 0;  // the content's extent from the content origin
  float ContentHeight = 0;

  // How far the content can scroll: its overflow beyond the box, never below 0.
  float MaxScrollX() const { return std::max(ContentWidth - Box.Width, 0.0f); }
  float MaxScrollY() const { return std::max(ContentHeight - Box.Height, 0.0f); }
  // A new measurement; the offsets are brought back between 0 and their maxima.
  void Update(const TOrvelPosition& box, const TOrvelSize& extent) {
    Box = box;
    ContentWidth = extent.Width;
    ContentHeight = extent.Height;
    FScrollX = std::clamp(FScrollX, 0.0f, MaxScrollX());
    FScrollY = std::clamp(FScrollY, 0.0f, MaxScrollY());
  }
  float ScrollX() const { return FScrollX; }
  float ScrollY() const { return FScrollY; }

 private:
  float FScrollX = 0;
  float FScrollY = 0;
};

}  // namespace orvel
