#include "engine/layout/RenderInline.h"

#include <algorithm>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Element.h"

namespace orvel {

TOrvelRenderInline::TOrvelRenderInline(TOrvelElement* element) : TOrvelRenderItem(element) { BaseMembersOnly = true; }

float TOrvelRenderInline::FirstBaseline() {
  const TOrvelFontMetrics& font = Css().FontMetrics;
  return font.Height - font.BaselineOffset();
}

float TOrvelRenderInline::LastBaseline() { return TOrvelRenderInline::FirstBaseline(); }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderInline::CloneEmpty() const {
  return std::make_unique<TOrvelRenderInline>(Element);
}

bool TOrvelRenderInline::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  if (!ReleaseOwnOutsideArena(arena, abandoned)) return false;
  FragmentRects = {};
  FBottomsSoFar = {};
  return true;
}

void TOrvelRenderInline::GetFragmentRects(std::vector<TOrvelPosition>& rects) {
  const TOrvelCompactVector<TOrvelPosition>& own =
      FragmentSource != nullptr ? FragmentSource->FragmentRects : FragmentRects;
  rects.assign(own.begin(), own.end());
}

void TOrvelRenderInline::AddFragmentRect(const TOrvelPosition& rect) {
  if (!FragmentRects.empty() && !(rect.Y >= FragmentRects.back().Y)) FOrderedByTop = false;
  FBottomsSoFar.push_back(FBottomsSoFar.empty() ? rect.Bottom() : std::max(FBottomsSoFar.back(), rect.Bottom()));
  FragmentRects.push_back(rect);
  BaseMembersOnly = false;
}

void TOrvelRenderInline::ClearFragmentRects() {
  FragmentRects.clear();
  FBottomsSoFar.clear();
  FOrderedByTop = true;
}

bool TOrvelRenderInline::FragmentContains(float x, float y) {
  if (FragmentSource != nullptr) return FragmentSource->FragmentContains(x, y);
  if (!FOrderedByTop || FBottomsSoFar.size() != FragmentRects.size() || !OrvelCachesEnabled)
    return TOrvelRenderItem::FragmentContains(x, y);
  // The fragments that start at or above y, from the lowest up, until none above reaches down to y.
  auto at = std::upper_bound(FragmentRects.begin(), FragmentRects.end(), y,
                             [](float value, const TOrvelPosition& rect) { return value < rect.Y; });
  while (at != FragmentRects.begin()) {
    --at;
    ++OrvelWork.HitTestSteps;
    if (at->ContainsPoint(x, y)) return true;
    if (FBottomsSoFar[static_cast<size_t>(at - FragmentRects.begin())] <= y) break;
  }
  return false;
}

void TOrvelRenderInline::ShiftVertically(float dy) {
  if (Css().Display == dispInlineText) Pos.Y += dy;
  for (TOrvelPosition& rect : FragmentRects) rect.Y += dy;
  for (float& bottom : FBottomsSoFar) bottom += dy;
}

}  // namespace orvel
