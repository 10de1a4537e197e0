#pragma once
// Orvel.RenderImage: the replaced box of img and svg elements. Its size comes from the element's
// intrinsic size (GetContentSize), the CSS width and height and max-width and max-height; a side
// that is not given follows the intrinsic ratio. box-sizing, min-width and min-height play no part.
#include <memory>

#include "engine/layout/tree/RenderItem.h"

namespace orvel {

class TOrvelRenderImage : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderImage(TOrvelElement* element);

  // Sizes the box and returns its outer width. The element's computed line height becomes the
  // outer height of the intrinsic size.
  float Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
               bool secondPass) override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;

  // max-height in pixels, a percentage of cbHeight, or of intrinsicHeight when cbHeight is 0.
  float MaxHeightFor(float intrinsicHeight, float cbHeight) const;
};

}  // namespace orvel
