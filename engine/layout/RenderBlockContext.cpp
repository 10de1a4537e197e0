#include "engine/layout/RenderBlockContext.h"

#include <algorithm>
#include <cmath>

#include "engine/dom/Element.h"
#include "engine/layout/tree/FormattingContext.h"
#include "engine/dom/HtmlTag.h"

namespace orvel {
namespace {

// What the sums of a box's position and sizes may overshoot the band they were made for.
constexpr float kFitSlack = 0.01f;

bool IsOutOfFlow(const TOrvelCssProperties& css) { return css.Position == posAbsolute || css.Position == posFixed; }

// Replaced elements, formatting-context roots (ownContext: the element establishes a block
// formatting context) and tables keep their border boxes off the floats.
bool AvoidsFloats(const TOrvelElement& element, bool ownContext) {
  return ownContext || element.IsReplaced() || element.GetCss()->Display == dispTable;
}

bool AvoidsFloats(const TOrvelElement& element) { return AvoidsFloats(element, element.EstablishesBlockContext()); }

// Whether ResolveAutoMargins may move the child: an automatic horizontal margin or a -webkit-
// alignment of its parent's text-align places it in the room. Without either it keeps its margins,
// and most blocks ask nothing.
bool MayTakeAutoMargins(const TOrvelRenderItem& child) {
  const TOrvelCssProperties& css = child.Css();
  if (css.MarginLeft.IsKeyword() || css.MarginRight.IsKeyword()) return true;
  const TOrvelElement* parent = child.Element->GetParent();
  if (parent == nullptr || parent->GetCss() == nullptr) return false;
  const uint8_t align = parent->GetCss()->TextAlign;
  return align == taWebkitCenter || align == taWebkitLeft || align == taWebkitRight;
}

// The block that holds a run of inline content among block-level siblings: the floats before it
// are on its lines as they would be without it.
bool IsAnonymousBlock(const TOrvelRenderItem& box) {
  const TOrvelHtmlTag* tag = box.Element != nullptr ? box.Element->AsHtmlTag() : nullptr;
  return tag != nullptr && tag->IsAnonymous();
}

// A height or minimum that leaves an empty box of no height: automatic, or a length of 0.
bool LeavesNoHeight(const TOrvelCssLength& length) {
  return length.IsKeyword() || (length.Units() != cssUnitsPercentage && length.Units() != cssUnitsCalc &&
                                length.Value() == 0);
}

// The top margin box will have once its layout has collapsed the top margins of the first boxes
// inside it into its own, as far as that is known before its layout: the positive top margins of
// childless empty blocks and of the first child that lets margins through. The walk stops where
// only the layout can tell (content, clearance, a box that keeps the margins in).
float LeadingTopMargin(TOrvelRenderItem& box, float refWidth) {
  float top = box.Margins.Top;
  TOrvelRenderItem* node = &box;
  while (dynamic_cast<const TOrvelRenderBlockContext*>(node) != nullptr && node->CanCollapseTopMargin()) {
    TOrvelRenderItem* inner = nullptr;
    for (const std::unique_ptr<TOrvelRenderItem>& item : node->Children) {
      TOrvelRenderItem& child = *item;
      const TOrvelCssProperties& css = child.Css();
      if (css.Display == dispNone || IsOutOfFlow(css) || css.Float != efNone) continue;
      if (dynamic_cast<const TOrvelRenderBlock*>(&child) == nullptr || css.Clear != ecNone ||
          AvoidsFloats(*child.Element))
        return top;
      child.CalcBoxMetrics(refWidth);
      top = std::max(top, child.Margins.Top);
      const bool empty = child.Children.empty() && child.Paddings.Vertical() == 0 && child.Borders.Vertical() == 0 &&
                         LeavesNoHeight(css.Height) && LeavesNoHeight(css.MinHeight);
      if (!empty) {
        inner = &child;
        break;
      }
    }
    if (inner == nullptr) return top;
    node = inner;
  }
  return top;
}

}  // namespace

TOrvelRenderBlockContext::TOrvelRenderBlockContext(TOrvelElement* element) : TOrvelRenderBlock(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderBlockContext::CloneEmpty() const {
  return std::make_unique<TOrvelRenderBlockContext>(Element);
}

float TOrvelRenderBlockContext::LayoutContent(float /*x*/, float /*y*/, bool secondPass,
                                              const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  // curY: the top of the next child's margin box before collapsing. pending: the bottom margin of
  // the last non-empty child, raised to the larger margins of the empty boxes after it. curY counts
  // only that child's bottom margin (counted): an empty box leaves curY where it was. A positive top
  // margin takes back as much of the pending margin as it is large; one of 0 or less is simply added.
  FContentShift = 0;
  FAlignedContent = std::numeric_limits<float>::quiet_NaN();
  float curY = 0;
  float pending = 0;
  float counted = 0;
  float widest = 0;
  bool first = true;  // no non-empty in-flow child laid out yet
  // The last in-flow child is an empty box that cleared floats, whose border box starts there.
  bool clearedEmptyLast = false;
  float clearedEmptyTop = 0;
  TOrvelRenderItem* last = nullptr;
  // Margins.Top only grows while the first child's margin collapses through, which needs this.
  const bool collapseTop = CanCollapseTopMargin();
  // This box's top margin, raised by the positive top margins of its first children.
  float parentTop = Margins.Top;

  // A box out of flow adds nothing to what its parent measures: a measuring layout passes it by
  // (laid out there, each level of a nest of such boxes would lay out all the levels inside it again).
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  const bool widthsOnly = (cb.SizeMode & TOrvelContainingBlock::kContentWidths) != 0;
  for (const std::unique_ptr<TOrvelRenderItem>& item : Children) {
    TOrvelRenderItem& child = *item;
    const TOrvelCssProperties& css = child.Css();
    if (IsOutOfFlow(css) && measuring) continue;
    if (IsOutOfFlow(css) && secondPass) {
      // The positioned pass lays it out; only its static position follows the content before it.
      child.Pos.X = child.LeftInsets();
      child.Pos.Y = curY + child.TopInsets();
      continue;
    }
    if (css.Float != efNone) {
      widest = std::max(widest, PlaceFloat(child, curY, cb, fc));
      continue;
    }
    if (css.Display == dispNone) continue;
    if (IsOutOfFlow(css)) {
      // At its static position, shrunk to its content's measures as a float is (laid out in the
      // room first, fr tracks and flex items inside would fill it); the positioned pass places it.
      if (css.Width.IsKeyword() && !child.Element->IsReplaced())
        ShrinkToContent(child, 0, curY, child.FitContentOuterWidths(cb, cb.Width.Value, cb.InnerWidth.Value).Width, cb,
                        fc);
      else
        child.PlaceAndLayout(0, curY, cb, fc, false);
      continue;
    }

    // Its metrics as its own layout will resolve them: a measuring layout counts their percentages
    // as nothing (and its width may be the unbounded room, whose percentages are no distances).
    const float metricsWidth = measuring ? 0 : cb.Width.Value;
    child.CalcBoxMetrics(metricsWidth);
    const float saveY = curY;
    // The floats the child's content places: they move with it when its margins move it.
    const size_t floatsBefore = fc->FloatCount();
    const float oldTop = child.Margins.Top;
    const float parentTopBefore = parentTop;
    // Clearance: when the border box would start above the floats it must clear, it starts at their
    // bottom instead, and its top margin no longer collapses with the margins before it.
    const bool firstWithParent = first && collapseTop;
    // What a top margin takes back from the margins before it: a positive one that collapses with
    // this box's own margin all of itself, else as much of the pending margin as it is large.
    const auto takenBack = [&](float top) {
      if (top <= 0) return 0.0f;
      return firstWithParent ? top : std::min(pending, top);
    };
    // Where the border box starts with that top margin.
    const auto borderTopWithMargin = [&](float top) { return saveY - takenBack(top) + top; };
    const float hypothetical = borderTopWithMargin(oldTop);
    // The browser asks whether the floats reach below where the margins before the box start (the
    // previous box's bottom), not below where they would put it: a box that clears floats its
    // margins already pass still has clearance, which keeps those margins apart from its own and,
    // for an empty box, inside its parent. It then starts where the margins put it, or lower.
    const float marginsStart = firstWithParent ? hypothetical : saveY - counted;
    const float floatsBottom = fc->ApplyClearance(css.Clear, efNone, marginsStart);
    const bool cleared = floatsBottom > marginsStart;
    const float clearedTop = cleared ? std::max(floatsBottom, hypothetical) : hypothetical;
    const bool collapseWithParent = firstWithParent && !cleared;
    if (cleared) {
      curY = clearedTop - oldTop;
    } else {
      // A positive margin of a first child becomes this box's own: its border box starts at the top.
      curY = saveY - takenBack(oldTop);
      if (collapseWithParent) parentTop = std::max(parentTop, oldTop);
    }

    // Boxes that avoid floats: beside a left float the border box starts at the float's edge whatever
    // its left margin, beside a right float it may end at the float's edge, and the room it takes is
    // the band between the floats, less its margins: beside a 200 px float it is 200 px narrower than
    // without it. A side without a float keeps the margin edge, negative margins too. (A box that a
    // negative margin makes wider than the band goes below the floats, as any box too wide does.)
    // Asked once for the two questions below, before the child's own layout keeps the answer.
    const bool childOwnContext = child.Element->EstablishesBlockContext();
    const bool avoidsFloats = AvoidsFloats(*child.Element, childOwnContext);
    struct TFloatBand {
      float ChildX = 0;       // where the margin box starts
      float Room = 0;         // the width the margin box takes when the box's width is automatic
      float BorderRight = 0;  // how far the border box may reach
    };
    const auto floatBand = [&](float y) {
      float left = 0;
      float right = 0;
      const float width = cb.InnerWidth.Value;
      fc->GetLineEdges(y, width, left, right);
      TFloatBand band;
      const bool leftFloat = left != 0;
      const bool rightFloat = right != width;
      band.ChildX = leftFloat ? left - child.Margins.Left : 0;
      const float marginEnd = rightFloat ? right + child.Margins.Right : width;
      band.Room = marginEnd - left;
      band.BorderRight = rightFloat ? right : width - child.Margins.Right;
      return band;
    };
    float childX = 0;
    float avail = cb.InnerWidth.Value;
    float borderRight = 0;
    // The room the box's auto margins share: for a box that keeps out of the floats' way, the band
    // beside them.
    float marginRoom = avail;
    if (avoidsFloats) {
      // A first child whose margins this box takes over starts at this box's top, which then moves
      // down by what the child's margins add to its own: the floats beside the child are the ones
      // there.
      float moves = 0;
      if (collapseWithParent) moves = std::max(parentTop - parentTopBefore, 0.0f);
      const TFloatBand band = floatBand(curY + oldTop + moves);
      childX = band.ChildX;
      borderRight = band.BorderRight;
      marginRoom = band.Room;
      if (css.Width.IsKeyword()) avail = marginRoom;
    }

    // A table of automatic width is sized in the room first and laid out again at the width it
    // takes (answered at once when that is the room).
    const bool tableSizedFirst = css.Display == dispTable && css.Width.IsKeyword();
    // A box of its own formatting context and automatic width takes the band beside the floats, but
    // its narrowest content (a long word, a box of a stated width, a row of items at their minimums)
    // does not wrap in a band narrower than it and would reach past the box into what stands beside:
    // where the box shows its overflow, its border box needs a band as wide as that content, as a
    // box too wide does. Asked before its layout, which a measure must not follow, and only of a
    // band the floats narrow. (A measuring layout leaves it beside them: the widths measured count
    // it there, and a room that holds it beside them is no narrower.)
    float narrowestBorderWidth = 0;
    if (avoidsFloats && childOwnContext && !measuring && css.Width.IsKeyword() && !tableSizedFirst &&
        !child.Element->IsReplaced() && css.Overflow == ovVisible && marginRoom < cb.InnerWidth.Value) {
      const TOrvelRenderItem::TFitWidths fit = child.FitContentOuterWidths(cb, metricsWidth, marginRoom);
      if (fit.Reported > marginRoom + TOrvelRenderItem::kGrowSlack)
        narrowestBorderWidth = fit.Reported - child.Margins.Horizontal();
    }
    // A measure of the content's widths takes a block that joins this context on its own, as a
    // browser does: the floats before it add to the measure beside it, not to its lines. (Its
    // answer then serves again, where the floats around it would make it one of a kind: each level
    // of a nest of boxes that shrink to fit beside floats would measure all the levels inside it.)
    // Inline content is measured with the floats before it on its lines.
    TOrvelFormattingContext* childFc = widthsOnly && !avoidsFloats && !IsAnonymousBlock(child) ? nullptr : fc;
    // A block box that shares this context beside floats starts its content where its last layout
    // in this document layout ended up; when its margins put it elsewhere now, it is laid out again
    // from where it now stands: the floats may stand beside the lines and floats inside it, also
    // where they end above both places (a negative margin inside lifts its content above its
    // content box). So whichever layout the start came from, the box ends up laid out as from where
    // it stands; the floats it placed itself move with it. The start is kept as where the box stood
    // from where its layout began, never summed over layouts, so that no layout's rounding carries
    // into the next. With no float before it, its content starts at its own top in every layout.
    // (A measure of widths lays such a box out in a context of its own, from the same start.)
    auto* block = !childOwnContext && child.IsBlockBox ? static_cast<TOrvelRenderBlock*>(&child) : nullptr;
    auto* sharing = childFc == fc ? block : nullptr;
    const float layoutY = curY;
    if (block != nullptr && !child.LaidOutInThisLayout()) {
      // Laid out for the first time in this document layout (where an earlier one left it is no
      // guide, for a measure either): beside floats, its content starts where the margins that will
      // collapse into its own are known to put it.
      block->ContentMoveAhead = 0;
      if (sharing != nullptr && floatsBefore > 0 && !collapseWithParent) {
        float target = borderTopWithMargin(LeadingTopMargin(child, measuring ? 0 : cb.InnerWidth.Value));
        if (cleared) target = std::max(clearedTop, target);
        sharing->ContentMoveAhead = target - (curY + oldTop);
      }
    }
    const float startTop = layoutY + child.TopInsets();
    const float enteredAhead = sharing != nullptr && floatsBefore > 0 ? sharing->ContentMoveAhead : 0;
    float newTop = 0;
    const auto layOut = [&]() {
      const TOrvelContainingBlock room = cb.WithWidthOutOfRoom(avail, 0);
      float result = tableSizedFirst ? child.SizingLayout(childX, curY, room, childFc, false)
                                     : child.PlaceAndLayout(childX, curY, room, childFc, false);
      // A table sized narrower than the room is laid out in a room of its own, as wide as it is.
      if (tableSizedFirst)
        result = child.PlaceAndLayout(childX, curY, avail > result ? cb.WithWidth(result, 0) : room, childFc, false);

      // The child's own layout changed its top margin when its first child's margins collapsed
      // through: the border box moves to where the margins now put it.
      newTop = child.Margins.Top;
      if (newTop != oldTop) {
        float target = borderTopWithMargin(newTop);
        if (cleared) target = std::max(clearedTop, target);
        if (collapseWithParent) parentTop = std::max(parentTop, newTop);
        const float delta = curY + newTop - target;
        if (delta != 0) {
          child.Pos.Y -= delta;
          curY -= delta;
          fc->ShiftFloatsAfter(floatsBefore, -delta);
        }
      }
      return result;
    };
    float used = layOut();
    // The start is the distance the box moved, as that difference gives it: a start that only sums
    // to the same top could put the floats inside a rounding step elsewhere in the context.
    if (const float moved = child.Pos.Y - startTop; sharing != nullptr && moved != enteredAhead) {
      sharing->ContentMoveAhead = moved;
      if (floatsBefore > 0) {
        fc->RemoveFloatsAfter(floatsBefore);
        curY = layoutY;
        used = layOut();
      }
    }

    if (avoidsFloats) {
      const float borderX = child.Pos.X - child.Paddings.Left - child.Borders.Left;
      const float borderTop = child.Pos.Y - child.Paddings.Top - child.Borders.Top;
      const float borderWidth =
          std::max(child.Pos.Width + child.Paddings.Horizontal() + child.Borders.Horizontal(), narrowestBorderWidth);
      if (borderX + borderWidth > borderRight + kFitSlack) {
        // Too wide for the band: down to the first float edge where the band is wide enough. The
        // next sibling starts below the moved box's margin box, and the box's top margin no longer
        // collapses with this box's.
        const float bandTop = fc->FindBandTop(borderTop, borderWidth, cb.InnerWidth.Value);
        if (bandTop != borderTop) {
          const TFloatBand band = floatBand(bandTop);
          borderRight = band.BorderRight;
          marginRoom = band.Room;
          curY = bandTop - newTop;
          if (css.Width.IsKeyword() && !tableSizedFirst) {
            // An automatic width is the band's where the box now stands, not the one it did not fit.
            avail = marginRoom;
            childX = band.ChildX;
            used = child.PlaceAndLayout(childX, curY, cb.WithWidthOutOfRoom(avail, 0), childFc, false);
          } else {
            child.Pos.X += band.ChildX + child.Margins.Left - borderX;
            child.Pos.Y += bandTop - borderTop;
          }
          if (collapseWithParent) parentTop = parentTopBefore;
        }
      }
    }

    const float shift = MayTakeAutoMargins(child) ? child.ResolveAutoMargins(marginRoom) : 0;
    if (shift != 0) child.Pos.X += shift;
    // A box that keeps out of the floats' way needs them beside it.
    widest = std::max(widest, avoidsFloats ? childX + used : used);

    // Margins collapse through a box without height, vertical paddings and borders, whatever it is
    // or holds.
    const bool empty = child.Pos.Height == 0 && child.Paddings.Vertical() == 0 && child.Borders.Vertical() == 0;
    clearedEmptyLast = false;
    if (empty && cleared) {
      // An empty box that cleared floats stays below them and its parent grows to hold it. Its
      // margins, which the clearance separated from those before, collapse with those after it from
      // where its top margin starts, but do not leave the parent.
      pending = std::max(newTop, child.Margins.Bottom);
      counted = pending;
      curY = clearedTop - newTop + pending;
      clearedEmptyLast = true;
      clearedEmptyTop = clearedTop;
      last = &child;
      first = false;
    } else if (empty) {
      // An empty box leaves curY where it was and only raises the pending margin: the next box takes
      // back as much of it as its top margin is large.
      curY = saveY;
      pending = std::max({pending, newTop, child.Margins.Bottom});
    } else {
      curY += child.OuterHeight();
      pending = child.Margins.Bottom;
      counted = pending;
      last = &child;
      first = false;
    }
    Margins.Top = parentTop;
    child.ApplyRelativeOffset(cb);
  }

  if (clearedEmptyLast) {
    curY = clearedEmptyTop;
    pending = 0;
    counted = 0;
  }
  if (cb.Height.Kind != skAuto && cb.Height.Value > 0 && Css().Display != dispTableCell) {
    Pos.Height = cb.Height.Value;
  } else {
    Pos.Height = curY;
    // The height without the margin at the end that curY counts, bounded as the block box's layout
    // will bound it. When the limits change it, the box is not as high as its content: the margins at
    // the end neither leave it nor make it higher (the browser drops them). (Taking off the whole
    // pending margin would leave the box shorter than its last child when empty boxes after that
    // child raised the margin: the child would stand out of its box.)
    const float content = curY - counted;
    float bounded = content;
    if (cb.MaxHeight.Kind != skNone) bounded = std::min(bounded, cb.MaxHeight.Value);
    if (cb.MinHeight.Kind != skNone) bounded = std::max(bounded, cb.MinHeight.Value);
    const bool collapseBottom = CanCollapseBottomMargin();
    if (collapseBottom && bounded != content) {
      Pos.Height = content;
    } else if (collapseBottom) {
      // The pending margin moves out of the box: its bottom margin is the larger of the two.
      Pos.Height = content;
      Margins.Bottom = std::max(Margins.Bottom, pending);
      if (last != nullptr) last->Margins.Bottom = 0;
    }
  }
  return widest;
}

bool TOrvelRenderBlockContext::AlignContentVertically() {
  if (Children.empty()) return true;
  // The content in flow and the floats: a box out of flow is no content the cell holds (its static
  // position moves with the content all the same), and its size is whatever layout it last had. A
  // child reaches as far as its content box's top plus its whole outer height: its top margin,
  // padding and border count on both sides, which leaves a child with top insets a little higher
  // than the centre or the bottom.
  if (std::isnan(FAlignedContent)) {
    float content = FloatsBottom;
    for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
      const TOrvelCssProperties& css = child->Css();
      if (IsOutOfFlow(css) || css.Display == dispNone) continue;
      content = std::max(content, child->Pos.Y + child->OuterHeight());
    }
    FAlignedContent = content;
  }
  const float shift = VerticalAlignShift(FAlignedContent);
  if (shift == FContentShift) return true;
  if (FContentShift != 0) return false;
  FContentShift = shift;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) child->ShiftVertically(shift);
  return true;
}

TOrvelRenderItem* TOrvelRenderBlockContext::BaselineChild(bool last) const {
  const auto inFlow = [](const std::unique_ptr<TOrvelRenderItem>& child) {
    const TOrvelCssProperties& css = child->Css();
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
  // The last child in flow gives the baseline, a float too, and so does an empty block after the
  // last line: it has its own at its bottom. Without one the box sits on the bottom of its margin
  // box, as a box of inline content without lines does.
  TOrvelRenderItem* child = BaselineChild(true);
  if (child == nullptr) return OuterHeight();
  return child->LastBaseline() + child->Pos.Y - child->TopInsets() + TopInsets();
}

}  // namespace orvel
