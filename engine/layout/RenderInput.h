#pragma once
// Orvel.RenderInput: the replaced box of the form controls (checkbox, radio, button, text field,
// text area). Its content size is the CSS width and height where given (less the box-sizing
// insets), else the element's own content size.
#include <memory>

#include "engine/layout/tree/RenderItem.h"

namespace orvel {

class TOrvelRenderInput : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderInput(TOrvelElement* element);

  // Sizes the box and returns its outer width.
  float Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
               bool secondPass) override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;
};

}  // namespace orvel
