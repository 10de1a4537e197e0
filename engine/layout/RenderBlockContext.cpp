#include "engine/layout/RenderBlockContext.h"

#include <algorithm>

#include "engine/dom/Element.h"
#include "engine/dom/FormattingContext.h"

namespace orvel {
namespace {

bool IsOutOfFlow(const TOrvelCssProperties& css) { return css.Position == posAbsolute || css.Position == posFixed; }

// Replaced elements, formatting-context roots and tables keep their border boxes off the floats.
bool AvoidsFloats(const TOrvelElement& element) {
  return element.IsReplaced() || element.EstablishesBlockContext() || element.GetCss()->Display == dispTable;
}

}  // namespace

TOrvelRenderBlockContext::TOrvelRenderBlockContext(TOrvelElement* element) : TOrvelRenderBlock(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderBlockContext::CloneEmpty() const {
  return std::make_unique<TOrvelRenderBlockContext>(Element);
}

float TOrvelRenderBlockContext::LayoutContent(float /*x*/, float /*y*/, bool secondPass,
                                              const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  // curY: the top of the next child's margin box before collapsing. pending: the bottom margin of the
  // last non-empty child, or the collapsed margin of the empty boxes after it.
  float curY = 0;
  float pending = 0;
  float widest = 0;
  bool first = true;  // no non-empty in-flow child laid out yet
  TOrvelRenderItem* last = nullptr;
  // Margins.Top only grows while the first child's margin collapses through, which needs this.
  const bool collapseTop = CanCollapseTopMargin();
  float parentTop = Margins.Top;

  for (const std::unique_ptr<TOrvelRenderItem>& item : Children) {
    TOrvelRenderItem& child = *item;
    const TOrvelCssProperties& css = *child.Element->GetCss();
    if (secondPass && IsOutOfFlow(css)) continue;
    if (css.Float != efNone) {
      widest = std::max(widest, PlaceFloat(child, curY, cb, fc));
      continue;
    }
    if (css.Display == dispNone) continue;
    if (IsOutOfFlow(css)) {
      // At its static position, shrunk to its content; the positioned pass places it.
      const float used = child.PlaceAndLayout(0, curY, cb, fc, false);
      if (child.OuterWidth() > used && css.Width.IsKeyword())
        child.PlaceAndLayout(0, curY, cb.WithWidth(used, 0), fc, false);
      continue;
    }

    curY = fc->ApplyClearance(css.Clear, efNone, curY);
    float childX = 0;
    float avail = cb.InnerWidth.Value;
    float right = avail;
    child.CalcBoxMetrics(cb.Width.Value);
    const bool avoidsFloats = AvoidsFloats(*child.Element);
    if (avoidsFloats) {
      float left = 0;
      fc->GetLineEdges(curY, cb.InnerWidth.Value, left, right);
      if (left != 0) childX = left - child.Margins.Left;
      if (right != cb.InnerWidth.Value) right += child.Margins.Right;
      if (css.Width.IsKeyword()) avail = right - left;
    }

    const float saveY = curY;
    const float oldTop = child.Margins.Top;
    if (first && collapseTop) {
      if (oldTop > 0) {
        curY -= oldTop;
        parentTop = std::max(parentTop, oldTop);
      }
    } else if (oldTop > 0) {
      curY -= std::min(pending, oldTop);
    }

    float used = child.PlaceAndLayout(childX, curY, cb.WithWidth(avail, 0), fc, false);
    if (css.Display == dispTable && css.Width.IsKeyword() && avail > used)
      used = child.PlaceAndLayout(childX, curY, cb.WithWidth(used, 0), fc, false);

    // The child's own layout raised its top margin when its first child's margin collapsed through.
    const float newTop = child.Margins.Top;
    if (newTop > oldTop) {
      if (first && collapseTop) {
        const float delta = newTop - oldTop;
        child.Pos.Y -= delta;
        curY -= delta;
        parentTop = std::max(parentTop, newTop);
      } else if (!first) {
        const float done = oldTop > 0 ? std::min(oldTop, pending) : 0;
        const float delta = std::min(pending, newTop) - done;
        if (delta > 0) {
          child.Pos.Y -= delta;
          curY -= delta;
        }
      }
    }

    if (avoidsFloats && child.Pos.X - child.LeftInsets() + child.OuterWidth() > right) {
      // Too wide for the band beside the floats: down to where a box of its width overlaps none.
      const float outerWidth = child.OuterWidth();
      const float bandTop = fc->FindBandTop(curY, outerWidth, outerWidth);
      if (bandTop != curY) {
        curY = bandTop;
        float left = 0;
        float bandRight = 0;
        fc->GetLineEdges(bandTop, outerWidth, left, bandRight);
        child.Pos.X = child.LeftInsets() + left;
        child.Pos.Y = child.TopInsets() + curY;
        // curY is the top of the child's margin box now, so the next sibling starts below it; the
        // margin no longer collapses with this box's.
        if (first && collapseTop) parentTop = Margins.Top;
      }
    }

    const float shift = child.ResolveAutoMargins(avail);
    if (shift != 0) child.Pos.X += shift;
    widest = std::max(widest, used);
    Margins.Top = parentTop;

    if (child.Pos.Height == 0 && child.Paddings.Vertical() == 0 && child.Borders.Vertical() == 0) {
      // An empty box: its margins collapse through it into the pending margin.
      curY = saveY;
      pending = std::max(pending, std::max(newTop, child.Margins.Bottom));
    } else {
      curY += child.OuterHeight();
      pending = child.Margins.Bottom;
      last = &child;
      first = false;
    }
    child.ApplyRelativeOffset(cb);
  }

  if (cb.Height.Kind != skAuto && cb.Height.Value > 0 && Css().Display != dispTableCell) {
    Pos.Height = cb.Height.Value;
  } else {
    Pos.Height = curY;
    if (CanCollapseBottomMargin()) {
      // The last margin moves out of the box and becomes (or joins) its bottom margin.
      Pos.Height -= pending;
      Margins.Bottom = std::max(Margins.Bottom, pending);
      if (last != nullptr) last->Margins.Bottom = 0;
    }
  }
  return widest;
}

void TOrvelRenderBlockContext::AlignContentVertically() {
  if (Children.empty()) return;
  float content = 0;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children)
    content = std::max(content, child->Pos.Y - child->TopInsets() + child->OuterHeight());
  if (content >= Pos.Height) return;
  float shift = 0;
  switch (Css().VerticalAlign) {
    case vaMiddle:
      shift = (Pos.Height - content) * 0.5f;
      break;
    case vaBottom:
      shift = Pos.Height - content;
      break;
    default:
      break;
  }
  if (shift == 0) return;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) child->ShiftVertically(shift);
}

TOrvelRenderItem* TOrvelRenderBlockContext::BaselineChild(bool last) const {
  const auto inFlow = [](const std::unique_ptr<TOrvelRenderItem>& child) {
    const TOrvelCssProperties& css = *child->Element->GetCss();
    return !IsOutOfFlow(css) && css.Display != dispNone;
  };
  if (last) {
    const auto found = std::find_if(Children.rbegin(), Children.rend(), inFlow);
    return found != Children.rend() ? found->get() : nullptr;
  }
  const auto found = std::find_if(Children.begin(), Children.end(), inFlow);
  return found != Children.end() ? found->get() : nullptr;
}

float TOrvelRenderBlockContext::FirstBaseline() {
  TOrvelRenderItem* child = BaselineChild(false);
  if (child == nullptr) return TOrvelRenderBlock::FirstBaseline();
  return child->FirstBaseline() + child->Pos.Y - child->TopInsets() + TopInsets();
}

float TOrvelRenderBlockContext::LastBaseline() {
  TOrvelRenderItem* child = BaselineChild(true);
  if (child == nullptr) return TOrvelRenderBlock::LastBaseline();
  return child->LastBaseline() + child->Pos.Y - child->TopInsets() + TopInsets();
}

}  // namespace orvel
