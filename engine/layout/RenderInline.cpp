#include "engine/layout/RenderInline.h"

#include <algorithm>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Element.h"

namespace orvel {

static_assert(sizeof(TOrvelRenderInline) <= 144, "a text run is meant to stay small: a page has one per word");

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
  FFragments = {};
  return true;
}

void TOrvelRenderInline::GetFragmentRects(std::vector<TOrvelPosition>& rects) {
  const TOrvelRenderInline& own = FragmentSource != nullptr ? *FragmentSource : *this;
  rects.clear();
  for (const TFragment& fragment : own.FFragments) rects.push_back(fragment.Rect);
}

void TOrvelRenderInline::AddFragmentRect(const TOrvelPosition& rect) {
  if (!FFragments.empty() && !(rect.Y >= FFragments.back().Rect.Y)) FOrderedByTop = false;
  FFragments.push_back(
      {rect, FFragments.empty() ? rect.Bottom() : std::max(FFragments.back().LowestBottom, rect.Bottom())});
  BaseMembersOnly = false;
}

void TOrvelRenderInline::ClearFragmentRects() {
  FFragments.clear();
  FOrderedByTop = true;
}

bool TOrvelRenderInline::FragmentContains(float x, float y) {
  if (FragmentSource != nullptr) return FragmentSource->FragmentContains(x, y);
  if (!FOrderedByTop || !OrvelCachesEnabled) return TOrvelRenderItem::FragmentContains(x, y);
  // The fragments that start at or above y, from the lowest up, until none above reaches down to y.
  auto at = std::upper_bound(FFragments.begin(), FFragments.end(), y,
                             [](float value, const TFragment& fragment) { return value < fragment.Rect.Y; });
  while (at != FFragments.begin()) {
    --at;
    ++OrvelWork.HitTestSteps;
    if (at->Rect.ContainsPoint(x, y)) return true;
    if (at->LowestBottom <= y) break;
  }
  return false;
}

void TOrvelRenderInline::ShiftVertically(float dy) {
  if (Css().Display == dispInlineText) Pos.Y += dy;
  for (TFragment& fragment : FFragments) {
    fragment.Rect.Y += dy;
    fragment.LowestBottom += dy;
  }
}

}  // namespace orvel
