#include "engine/layout/RenderInput.h"

#include <algorithm>

#include "engine/dom/Element.h"

namespace orvel {

TOrvelRenderInput::TOrvelRenderInput(TOrvelElement* element) : TOrvelRenderItem(element) { BaseMembersOnly = true; }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderInput::CloneEmpty() const {
  return std::make_unique<TOrvelRenderInput>(Element);
}

bool TOrvelRenderInput::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  return ReleaseOwnOutsideArena(arena, abandoned);
}

float TOrvelRenderInput::Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* /*fc*/,
                                bool /*secondPass*/) {
  // (In the unbounded room of a measure, against the real room it stands in.)
  CalcBoxMetrics(cb.PercentBase());
  TOrvelContainingBlock out;
  CalcChildContainingBlock(out, cb);
  const TOrvelSize content = Element->GetContentSize(cb.PercentBase());
  Pos.Width = out.InnerWidth.Kind == skAuto ? content.Width : out.InnerWidth.Value;
  // A border-box height below the paddings and borders leaves no content height, not a negative one.
  Pos.Height = out.Height.Kind == skAuto || out.Height.Value <= 0
                   ? content.Height
                   : std::max(out.Height.Value - BoxSizingTopInset() - BoxSizingBottomInset(), 0.0f);
  Pos.X = x + LeftInsets();
  Pos.Y = y + TopInsets();
  return HorizontalInsets() + Pos.Width;
}

}  // namespace orvel
