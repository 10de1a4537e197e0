#include "engine/layout/RenderInline.h"

#include <algorithm>
#include <new>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Element.h"

namespace orvel {

static_assert(sizeof(TOrvelRenderInline) <= 128, "a text run is meant to stay small: a page has one per word");

TOrvelRenderInline::TOrvelRenderInline(TOrvelElement* element) : TOrvelRenderItem(element), FLinked() {
  BaseMembersOnly = true;
}

TOrvelRenderInline::~TOrvelRenderInline() {
  if (!FOneFragmentInPlace) FLinked.~TLinked();
}

void TOrvelRenderInline::ListFragmentInPlace() {
  const TOrvelPosition rect = FOne;
  new (&FLinked) TLinked();
  FOneFragmentInPlace = false;
  FLinked.List.push_back({rect, rect.Bottom()});
  BaseMembersOnly = false;
}

std::span<TOrvelRenderInline::TFragment> TOrvelRenderInline::Fragments(TFragment& scratch) {
  if (!FOneFragmentInPlace) return {FLinked.List.data(), FLinked.List.size()};
  scratch = {FOne, FOne.Bottom()};
  return {&scratch, 1};
}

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
  if (!FOneFragmentInPlace) FLinked.List = {};
  return true;
}

void TOrvelRenderInline::GetFragmentRects(std::vector<TOrvelPosition>& rects) {
  TOrvelRenderInline* source = FragmentSource();
  TOrvelRenderInline& own = source != nullptr ? *source : *this;
  rects.clear();
  TFragment scratch;
  for (const TFragment& fragment : own.Fragments(scratch)) rects.push_back(fragment.Rect);
}

void TOrvelRenderInline::AddFragmentRect(const TOrvelPosition& rect) {
  if (!FOneFragmentInPlace && FLinked.Source == nullptr && FLinked.List.Storage() == nullptr) {
    // The first fragment of a box without a list: in place (a list it once made is kept for the
    // fragments to come, as a list keeps its room).
    FLinked.~TLinked();
    FOne = rect;
    FOneFragmentInPlace = true;
    return;
  }
  if (FOneFragmentInPlace) ListFragmentInPlace();
  TOrvelCompactVector<TFragment>& list = FLinked.List;
  if (!list.empty() && !(rect.Y >= list.back().Rect.Y)) FOrderedByTop = false;
  list.push_back({rect, list.empty() ? rect.Bottom() : std::max(list.back().LowestBottom, rect.Bottom())});
  BaseMembersOnly = false;
}

void TOrvelRenderInline::ClearFragmentRects() {
  if (FOneFragmentInPlace) {
    new (&FLinked) TLinked();
    FOneFragmentInPlace = false;
  } else {
    FLinked.List.clear();
  }
  FOrderedByTop = true;
}

bool TOrvelRenderInline::FragmentContains(float x, float y) {
  if (TOrvelRenderInline* source = FragmentSource()) return source->FragmentContains(x, y);
  if (!FOrderedByTop || !OrvelCachesEnabled) return TOrvelRenderItem::FragmentContains(x, y);
  // The fragments that start at or above y, from the lowest up, until none above reaches down to y.
  TFragment scratch;
  const std::span<TFragment> fragments = Fragments(scratch);
  auto at = std::upper_bound(fragments.begin(), fragments.end(), y,
                             [](float value, const TFragment& fragment) { return value < fragment.Rect.Y; });
  while (at != fragments.begin()) {
    --at;
    ++OrvelWork.HitTestSteps;
    if (at->Rect.ContainsPoint(x, y)) return true;
    if (at->LowestBottom <= y) break;
  }
  return false;
}

void TOrvelRenderInline::ShiftVertically(float dy) {
  if (Css().Display == dispInlineText) Pos.Y += dy;
  // The lowest bottom of a fragment moved is what the move makes of it, so a fragment in place that
  // moves goes into the list, where that is kept.
  if (FOneFragmentInPlace && dy != 0) ListFragmentInPlace();
  if (FOneFragmentInPlace) {
    FOne.Y += dy;
    return;
  }
  for (TFragment& fragment : FLinked.List) {
    fragment.Rect.Y += dy;
    fragment.LowestBottom += dy;
  }
}

}  // namespace orvel
