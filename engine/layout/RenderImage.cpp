#include "engine/layout/RenderImage.h"

#include <algorithm>

#include "engine/dom/Element.h"

namespace orvel {

TOrvelRenderImage::TOrvelRenderImage(TOrvelElement* element) : TOrvelRenderItem(element) { BaseMembersOnly = true; }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderImage::CloneEmpty() const {
  return std::make_unique<TOrvelRenderImage>(Element);
}

bool TOrvelRenderImage::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  return ReleaseOwnOutsideArena(arena, abandoned);
}

float TOrvelRenderImage::MaxHeightFor(float intrinsicHeight, float cbHeight) const {
  return Css().MaxHeight.ResolvePercent(cbHeight != 0 ? cbHeight : intrinsicHeight);
}

float TOrvelRenderImage::Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* /*fc*/,
                                bool /*secondPass*/) {
  // What its percentages count from: in the unbounded room of a measure, the real room it stands in.
  const float c = cb.PercentBase();
  TOrvelContainingBlock out;
  CalcChildContainingBlock(out, cb);
  CalcBoxMetrics(c);
  const TOrvelSize intrinsic = Element->GetContentSize(c);
  const float w = intrinsic.Width;
  const float h = intrinsic.Height;
  // Written only when it changes: twins share their values until one of them differs.
  if (const float lineHeight = Margins.Vertical() + Paddings.Vertical() + Borders.Vertical() + h;
      lineHeight != Css().ComputedLineHeight)
    Element->MutableCss().ComputedLineHeight = lineHeight;
  const TOrvelCssProperties& css = Css();  // after the write, which may have moved the values

  // The other side by the intrinsic ratio; the intrinsic size itself where a side of it is 0.
  const auto heightFor = [w, h](float width) { return w != 0 ? width * h / w : h; };
  const auto widthFor = [w, h](float height) { return h != 0 ? height * w / h : w; };
  // Measured for its parent's widest content, a picture of a percentage width has no width to take a
  // share of: it counts at its intrinsic width (measured for the narrowest, the share of almost
  // nothing is almost nothing, as it should be).
  const bool unboundedMeasure = cb.IsUnbounded();
  const bool widthSet = !css.Width.IsKeyword() && !(unboundedMeasure && DependsOnPercent(css.Width));
  const bool heightSet = !css.Height.IsKeyword();
  // Nor is a percentage maximum a limit there.
  const bool maxWidthSet = !css.MaxWidth.IsKeyword() && !(unboundedMeasure && DependsOnPercent(css.MaxWidth));
  // A percentage of a height that comes from the content is no maximum.
  const bool maxHeightSet = !css.MaxHeight.IsKeyword() && !(DependsOnPercent(css.MaxHeight) && !cb.HeightIsBase());
  const bool outHeightGiven = out.Height.Kind != skAuto && out.Height.Value > 0;
  // Every width and height the CSS gives goes through these, which keep it at 0 or more (a calc()
  // may resolve below 0).
  const auto limitWidth = [&](float width) {
    return std::max(maxWidthSet ? std::min(width, css.MaxWidth.ResolvePercent(c)) : width, 0.0f);
  };
  const auto limitHeight = [&](float height) {
    return std::max(maxHeightSet ? std::min(height, MaxHeightFor(h, cb.Height.Value)) : height, 0.0f);
  };
  float width = w;
  float height = h;
  if (!widthSet && !heightSet) {
    if (maxWidthSet) {
      width = limitWidth(width);
      height = heightFor(width);
    }
    if (maxHeightSet) {
      height = limitHeight(height);
      width = widthFor(height);
    }
  } else if (!widthSet) {
    height = limitHeight(outHeightGiven ? out.Height.Value : h);
    width = widthFor(height);
  } else if (!heightSet) {
    width = limitWidth(css.Width.ResolvePercent(c));
    height = outHeightGiven ? out.Height.Value : heightFor(width);
  } else if (css.Height.Units() == cssUnitsPercentage && !cb.HeightIsBase()) {
    // A percentage of an auto height is no height: the ratio gives it.
    width = limitWidth(css.Width.ResolvePercent(c));
    height = heightFor(width);
  } else {
    width = limitWidth(css.Width.ResolvePercent(c));
    height = limitHeight(outHeightGiven ? out.Height.Value : 0);
  }
  Pos = TOrvelPosition::Create(x + LeftInsets(), y + TopInsets(), width, height);
  return HorizontalInsets() + width;
}

}  // namespace orvel
