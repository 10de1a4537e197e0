#include "platform/gui/Layout.h"

#include <algorithm>
#include <cmath>

namespace platform::gui {

int ScaleForDpi(int value, int pixelsPerInch, int fromPixelsPerInch) {
  if (pixelsPerInch == fromPixelsPerInch || fromPixelsPerInch <= 0) return value;
  // The product of two ints is exact in a double, and a quotient that is exactly a half is
  // computed exactly, so halves round to even.
  return static_cast<int>(std::nearbyint(static_cast<double>(value) * pixelsPerInch / fromPixelsPerInch));
}

Rect ScaleForDpi(const Rect& rect, int pixelsPerInch, int fromPixelsPerInch) {
  return {ScaleForDpi(rect.left, pixelsPerInch, fromPixelsPerInch),
          ScaleForDpi(rect.top, pixelsPerInch, fromPixelsPerInch),
          ScaleForDpi(rect.width, pixelsPerInch, fromPixelsPerInch),
          ScaleForDpi(rect.height, pixelsPerInch, fromPixelsPerInch)};
}

Size ScaleForDpi(const Size& size, int pixelsPerInch, int fromPixelsPerInch) {
  return {ScaleForDpi(size.width, pixelsPerInch, fromPixelsPerInch),
          ScaleForDpi(size.height, pixelsPerInch, fromPixelsPerInch)};
}

namespace {

struct Span {
  int start;
  int extent;
};

// One axis of AnchoredBounds: `nearSide` and `farSide` are the left/right or top/bottom anchors.
Span AnchorSpan(Span original, int originalParent, int parent, bool nearSide, bool farSide) {
  const int growth = parent - originalParent;
  if (nearSide && farSide) return {original.start, std::max(0, original.extent + growth)};
  if (farSide) return {original.start + growth, original.extent};
  if (nearSide || originalParent <= 0) return original;
  // Keep the centre at the same fraction of the parent.
  const double centre = (original.start + original.extent / 2.0) * parent / originalParent;
  return {static_cast<int>(std::nearbyint(centre - original.extent / 2.0)), original.extent};
}

}  // namespace

Rect AnchoredBounds(const Rect& original, const Size& originalParent, const Size& parent, Anchors anchors) {
  const Span x = AnchorSpan({original.left, original.width}, originalParent.width, parent.width,
                            HasAnchor(anchors, Anchor::Left), HasAnchor(anchors, Anchor::Right));
  const Span y = AnchorSpan({original.top, original.height}, originalParent.height, parent.height,
                            HasAnchor(anchors, Anchor::Top), HasAnchor(anchors, Anchor::Bottom));
  return {x.start, y.start, x.extent, y.extent};
}

Rect CentredIn(const Rect& area, const Size& size) {
  return {area.left + (area.width - size.width) / 2, area.top + (area.height - size.height) / 2, size.width,
          size.height};
}

}  // namespace platform::gui
