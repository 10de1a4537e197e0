#include "engine/layout/RenderInline.h"

#include "engine/dom/Element.h"

namespace orvel {

TOrvelRenderInline::TOrvelRenderInline(TOrvelElement* element) : TOrvelRenderItem(element) {}

float TOrvelRenderInline::FirstBaseline() {
  const TOrvelFontMetrics& font = Css().FontMetrics;
  return font.Height - font.BaselineOffset();
}

float TOrvelRenderInline::LastBaseline() { return TOrvelRenderInline::FirstBaseline(); }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderInline::CloneEmpty() const {
  return std::make_unique<TOrvelRenderInline>(Element);
}

void TOrvelRenderInline::GetFragmentRects(std::vector<TOrvelPosition>& rects) { rects = FragmentRects; }

void TOrvelRenderInline::AddFragmentRect(const TOrvelPosition& rect) { FragmentRects.push_back(rect); }

void TOrvelRenderInline::ClearFragmentRects() { FragmentRects.clear(); }

void TOrvelRenderInline::ShiftVertically(float dy) {
  if (Css().Display == dispInlineText) Pos.Y += dy;
  for (TOrvelPosition& rect : FragmentRects) rect.Y += dy;
}

}  // namespace orvel
