// Orvel.RenderItem: the positioned pass. After the normal flow has laid every box out (absolutely
// positioned ones at their static position, shrunk to their content), the boxes whose position is
// absolute or fixed are placed against their containing blocks and laid out again where their size
// changed. Relatively positioned boxes are registered too, for painting in z-index order; the normal
// flow already moved them.
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {
namespace {

TOrvelPosition UnionOf(const TOrvelPosition& a, const TOrvelPosition& b) {
  const float left = std::min(a.X, b.X);
  const float top = std::min(a.Y, b.Y);
  return TOrvelPosition::Create(left, top, std::max(a.Right(), b.Right()) - left,
                                std::max(a.Bottom(), b.Bottom()) - top);
}

// One axis of a positioned box: its offsets, size and limits as CSS gives them, the used margins it
// writes, and what the normal flow gave it.
struct TPositionedAxis {
  const TOrvelCssLength& Start;  // left or top
  const TOrvelCssLength& End;    // right or bottom
  const TOrvelCssLength& Size;   // width or height
  const TOrvelCssLength& MaxSize;
  const TOrvelCssLength& MinSize;
  const TOrvelCssLength& MarginStart;
  const TOrvelCssLength& MarginEnd;
  float& UsedMarginStart;
  float& UsedMarginEnd;
  float PaddingsAndBorders;  // both sides
  float Sizing;              // the paddings and borders that the CSS size counts (border-box)
  float Content;             // the laid-out content size
  float StaticStart;         // the margin box's start at the static position, in containing-block coordinates
  bool Horizontal;
  bool Replaced;

  float Insets() const { return UsedMarginStart + UsedMarginEnd + PaddingsAndBorders; }
};

// Resolves one axis against the containing block's size cb: the start of the margin box (in the
// containing block's coordinates) and the outer size; writes the used auto margins. clamped is the
// box's ClampedOuterWidth or ClampedOuterHeight.
template <class TClamped>
void ResolvePositionedAxis(TPositionedAxis& axis, float cb, TClamped clamped, float& start, float& outer) {
  const bool startSet = !axis.Start.IsKeyword();
  const bool endSet = !axis.End.IsKeyword();
  const bool sizeSet = !axis.Size.IsKeyword();
  const bool startAuto = axis.MarginStart.IsKeyword();
  const bool endAuto = axis.MarginEnd.IsKeyword();
  const float startOffset = axis.Start.ResolvePercent(cb);
  const float endOffset = axis.End.ResolvePercent(cb);
  // Auto margins are 0 unless the free space goes into them below.
  if (startAuto) axis.UsedMarginStart = 0;
  if (endAuto) axis.UsedMarginEnd = 0;
  const float laidOut = axis.Content + axis.Insets();

  if (startSet && endSet && sizeSet) {
    outer = clamped(axis.Size.ResolvePercent(cb), cb);
    start = startOffset;
    const float free = cb - outer - start - endOffset;
    if (startAuto && endAuto) {
      // Horizontally a box that does not fit keeps its left edge.
      const float half = free * 0.5f;
      axis.UsedMarginStart = axis.Horizontal && half < 0 ? 0 : half;
      axis.UsedMarginEnd = free - axis.UsedMarginStart;
      outer += free;
    } else if (startAuto) {
      axis.UsedMarginStart = free;
      outer += free;
    } else if (endAuto) {
      axis.UsedMarginEnd = free;
      outer += free;
    }
    return;
  }
  if (startSet && endSet) {
    // The size stretches between the offsets; a replaced box keeps its size and centres with its
    // auto margins.
    start = startOffset;
    const int autoCount = (startAuto ? 1 : 0) + (endAuto ? 1 : 0);
    const auto share = [&](float amount) {
      if (startAuto) axis.UsedMarginStart = amount / static_cast<float>(autoCount);
      if (endAuto) axis.UsedMarginEnd = amount / static_cast<float>(autoCount);
    };
    if (axis.Replaced) {
      const float free = cb - start - endOffset - axis.Content - axis.Insets();
      if (autoCount > 0 && free > 0) {
        share(free);
      } else if (axis.Horizontal && free < 0 && endAuto) {
        // A box that does not fit keeps its left edge, as one of a stated width does: shared, the
        // negative rest would carry it left of its offset, off the page.
        axis.UsedMarginEnd = free;
      }
      outer = axis.Content + axis.Insets();
    } else {
      outer = cb - start - endOffset;
    }
    if (!axis.MaxSize.IsKeyword()) {
      const float limit = axis.MaxSize.ResolvePercent(cb) - axis.Sizing;
      const float content = outer - axis.Insets();
      if (content > limit) {
        if (autoCount > 0) share(content - limit);
        outer = limit + axis.Insets();
      }
    }
    // After the maximum, so that the minimum wins: the box grows past the room between the offsets.
    if (!axis.MinSize.IsKeyword() && !axis.Replaced) {
      const float limit = axis.MinSize.ResolvePercent(cb) - axis.Sizing;
      const float content = outer - axis.Insets();
      if (content < limit) outer = limit + axis.Insets();
    }
    // Offsets, margins, paddings and borders that leave less than nothing leave a content size of
    // nothing, not a negative one: the box then reaches past its end offset.
    outer = std::max(outer, axis.Insets());
    return;
  }
  outer = sizeSet ? clamped(axis.Size.ResolvePercent(cb), cb) : laidOut;
  if (!sizeSet && !axis.Horizontal && !axis.Replaced) {
    // A height from the content meets its limits again here: a percentage limit is a share of the
    // containing block's height, which the layout in the flow did not know. (Limits in px hold
    // already.) The minimum wins.
    float content = outer - axis.Insets();
    if (!axis.MaxSize.IsKeyword()) content = std::min(content, axis.MaxSize.ResolvePercent(cb) - axis.Sizing);
    if (!axis.MinSize.IsKeyword()) content = std::max(content, axis.MinSize.ResolvePercent(cb) - axis.Sizing);
    outer = std::max(content, 0.0f) + axis.Insets();
  }
  if (startSet) {
    start = startOffset;
  } else if (endSet) {
    start = cb - outer - endOffset;
  } else {
    start = axis.StaticStart;
  }
}

// The width of the content box an absolutely positioned box's static layout shrinks it in: its
// parent's, or, inside an inline box (which lays out nothing of its own), the one of the box that
// holds the lines.
float StaticRoom(const TOrvelRenderItem& item) {
  const TOrvelRenderItem* holder = item.Parent;
  while (holder->Parent != nullptr && holder->Css().Display == dispInline) {
    ++OrvelWork.AncestorSteps;
    holder = holder->Parent;
  }
  return holder->Pos.Width;
}

// How far right of the scrolling box's start the containing block that box gives the boxes
// positioned against it starts: its padding box, or inlineBlock, the one of its fragments (from its
// content origin). The scrolling box's start is the page's left edge, or the content edge of the
// nearest box around it that does not show its overflow, the box itself too (the viewport's for a
// fixed box): no one can scroll to what stands left of it, and such a box cuts its content off at
// its content box, its paddings included.
float BlockFromScrollStart(const TOrvelRenderItem& box, const std::optional<TOrvelPosition>& inlineBlock) {
  float x = inlineBlock ? inlineBlock->X : -box.Paddings.Left;
  if (!inlineBlock && box.Css().Overflow != ovVisible && box.Css().Display != dispInline) return x;
  for (const TOrvelRenderItem* at = &box;; at = at->Parent) {
    ++OrvelWork.AncestorSteps;
    if (!IsTransparentForPositions(*at)) x += at->Pos.X;
    const TOrvelRenderItem* parent = at->Parent;
    if (parent == nullptr || at->Css().Position == posFixed) return x;
    const TOrvelCssProperties& css = parent->Css();
    if (css.Overflow != ovVisible && css.Display != dispInline) return x;
  }
}

}  // namespace

TOrvelRenderItem& TOrvelRenderItem::PositionedHolder() {
  TOrvelRenderItem* box = this;
  while (box->Parent != nullptr && box->Css().Position == posStatic) {
    ++OrvelWork.AncestorSteps;
    box = box->Parent;
  }
  return *box;
}

bool TOrvelRenderItem::CollectPositioned() { return CollectPositionedInto(PositionedHolder()); }

bool TOrvelRenderItem::CollectPositionedInto(TOrvelRenderItem& holder) {
  ClearPositionedItems();
  bool outOfFlow = false;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    const uint8_t position = child->Css().Position;
    const bool positioned = position != posStatic;
    if (positioned) {
      child->IsPositioned = true;
      holder.AddPositionedItem(*child);
    } else if (child->IsPositioned) {  // (the flag shares a word: most boxes are static, and stay so)
      child->IsPositioned = false;
    }
    // A box without children registers nothing below it: no call for each word of a page.
    bool inside = false;
    if (child->Children.empty())
      child->ClearPositionedItems();
    else
      inside = child->CollectPositionedInto(positioned ? *child : holder);
    outOfFlow = inside || outOfFlow || position == posAbsolute || position == posFixed;
  }
  return outOfFlow;
}

void TOrvelRenderItem::RegisterPositioned(TOrvelRenderItem& item) {
  TOrvelRenderItem& holder = PositionedHolder();
  holder.AddPositionedItem(item);
}

TOrvelPoint TOrvelRenderItem::ContainingBlockOffset(const TOrvelRenderItem& item) const {
  const bool toRoot = item.Css().Position == posFixed || (Parent == nullptr && Css().Position == posStatic);
  TOrvelPoint offset;
  for (const TOrvelRenderItem* box = item.Parent; box != nullptr && (toRoot || box != this); box = box->Parent) {
    ++OrvelWork.AncestorSteps;
    if (IsTransparentForPositions(*box)) continue;
    offset.X += box->Pos.X;
    offset.Y += box->Pos.Y;
    // A fixed box's position already counts from the viewport.
    if (box->Css().Position == posFixed) return offset;
  }
  if (!toRoot) {
    offset.X += Paddings.Left;
    offset.Y += Paddings.Top;
  }
  return offset;
}

float TOrvelRenderItem::ClampedOuterHeight(float height, float cbHeight) const {
  const TOrvelCssProperties& css = Css();
  if (!css.MaxHeight.IsKeyword()) height = std::min(height, css.MaxHeight.ResolvePercent(cbHeight));
  if (!css.MinHeight.IsKeyword()) height = std::max(height, css.MinHeight.ResolvePercent(cbHeight));
  const float content = std::max(height - BoxSizingTopInset() - BoxSizingBottomInset(), 0.0f);
  return content + VerticalInsets();
}

float TOrvelRenderItem::ShrinkToFitReach(TShrinkPlace place, float room, float fromStart) {
  switch (place) {
    case TShrinkPlace::Line:
      // Whole, growing to the right: the line goes on after the content, never over it.
      return std::numeric_limits<float>::infinity();
    case TShrinkPlace::AnchoredRight:
      // To the left, the edge it is anchored to staying where it is, past its containing block's
      // start as far as the scrolling box's start: to the right of the edge nothing would stand in
      // the overflow, and what stands left of the start no one can scroll to.
      return std::max(room, fromStart);
    case TShrinkPlace::Flow:
    case TShrinkPlace::LeftFloat:
    case TShrinkPlace::RightFloat:
    case TShrinkPlace::AnchoredLeft:
      break;
  }
  // The room, as a box of a given width keeps to it; a right float too, whose room is its whole
  // containing block: grown to the left, it would stand past the block's start, and past the page's
  // left edge where the block stands there.
  return room;
}

TOrvelRenderItem::TFitWidths TOrvelRenderItem::FitContentOuterWidths(const TOrvelContainingBlock& cb, float refWidth,
                                                                     float room, TShrinkPlace place, float fromStart) {
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  constexpr int32_t kWidthsOnly = TOrvelContainingBlock::kMeasuring | TOrvelContainingBlock::kContentWidths;
  const float maxContent = MeasuringLayout(cb.InUnboundedRoom(kWidthsOnly), nullptr, false);
  // Both measuring layouts count the percentages of the box's own insets as nothing too.
  const float measuredInsets = HorizontalInsets();
  const float insets = OwnInsetsAt(refWidth);
  float content = maxContent - measuredInsets;
  float reportedContent = content;
  if (content + insets > room) {
    // No room for the content unwrapped: it fills the room. Where even its narrowest is wider, the
    // box holds it as far as it may grow where it stands, and past that its content overflows it;
    // the box reports what its content takes, so that a box shrinking to fit around it holds it.
    const float minContent = MeasuringLayout(cb.WithWidth(measuredInsets, kWidthsOnly), nullptr, false);
    content = std::max(room - insets, 0.0f);
    reportedContent = std::max(minContent - measuredInsets, content);
    content = std::max(content, std::min(reportedContent, ShrinkToFitReach(place, room, fromStart) - insets));
  }
  CalcBoxMetrics(refWidth);
  // Read only now: a layout may have given the box a values block of its own (an image's line height).
  const TOrvelCssProperties& css = Css();
  // The box's own limits, the maximum first so that the minimum wins. The measures obeyed those in
  // pixels but not the percentages, which only the room gives a meaning (a measuring layout of the
  // box's parent has none: there they count as no limit). What the box reports keeps within its
  // minimum only: a box narrower than its own content would leave it out of the box around.
  const float sizing = css.BoxSizing == bxBorderBox ? Paddings.Horizontal() + Borders.Horizontal() : 0;
  float width = content + sizing;
  float reported = reportedContent + sizing;
  if (!css.MaxWidth.IsKeyword() && !(measuring && DependsOnPercent(css.MaxWidth)))
    width = std::min(width, css.MaxWidth.ResolvePercent(refWidth));
  if (!css.MinWidth.IsKeyword() && !(measuring && DependsOnPercent(css.MinWidth))) {
    width = std::max(width, css.MinWidth.ResolvePercent(refWidth));
    reported = std::max(reported, css.MinWidth.ResolvePercent(refWidth));
  }
  return {std::max(width - sizing, 0.0f) + insets, std::max(reported - sizing, 0.0f) + insets};
}

float TOrvelRenderItem::OwnInsetsAt(float refWidth) {
  CalcBoxMetrics(refWidth);
  return HorizontalInsets();
}

float TOrvelRenderItem::ClampedOuterWidth(float width, float cbWidth) const {
  const TOrvelCssProperties& css = Css();
  if (!css.MaxWidth.IsKeyword()) width = std::min(width, css.MaxWidth.ResolvePercent(cbWidth));
  if (!css.MinWidth.IsKeyword()) width = std::max(width, css.MinWidth.ResolvePercent(cbWidth));
  const float sizing = css.BoxSizing == bxBorderBox ? Paddings.Horizontal() + Borders.Horizontal() : 0;
  return std::max(width - sizing, 0.0f) + HorizontalInsets();
}

void TOrvelRenderItem::AccumulateBorderBox(TOrvelPosition& rect, float x, float y) const {
  if (!IsVisible()) return;
  TOrvelPosition border = Pos;
  border.Inflate(Paddings);
  border.Inflate(Borders);
  border.X += x;
  border.Y += y;
  rect = UnionOf(rect, border);
  if (Css().Overflow != ovVisible) return;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (child->Css().Position != posFixed) child->AccumulateBorderBox(rect, x + Pos.X, y + Pos.Y);
  }
}

void TOrvelRenderItem::LayoutPositioned(int32_t mode) {
  TOrvelDocument* document = Element->GetDocument();
  TOrvelContainer* host = document != nullptr ? document->Container : nullptr;
  const TOrvelPosition viewport = host != nullptr ? host->GetViewport() : TOrvelPosition();
  const bool paddingBoxBlock = Parent != nullptr || Css().Position != posStatic;

  // An inline box holds its place only through its line fragments: the containing block it makes
  // runs from the top left of its padding box on its first line to the bottom right on its last
  // (no width when that lies further left), in the coordinates its content counts from.
  std::optional<TOrvelPosition> inlineBlock;
  if (paddingBoxBlock && Css().Display == dispInline) {
    std::vector<TOrvelPosition> fragments;
    GetFragmentRects(fragments);
    if (!fragments.empty()) {
      const TOrvelPosition& first = fragments.front();
      const TOrvelPosition& last = fragments.back();
      const float left = first.X + Margins.Left + Borders.Left - Pos.X;
      const float top = first.Y + Margins.Top + Borders.Top - Pos.Y;
      const float right = last.X + last.Width - Margins.Right - Borders.Right - Pos.X;
      const float bottom = last.Y + last.Height - Margins.Bottom - Borders.Bottom - Pos.Y;
      inlineBlock = TOrvelPosition::Create(left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f));
    }
  }

  // Where the containing block this box gives starts from the scrolling box's start: worked out
  // once, for the first box anchored to the right that grows around its content. The viewport, a
  // fixed box's, starts where the page does.
  std::optional<float> blockFromScrollStart;
  const auto blockStartOf = [&](bool absolute) {
    if (!absolute || !paddingBoxBlock) return 0.0f;
    if (!blockFromScrollStart) blockFromScrollStart = BlockFromScrollStart(*this, inlineBlock);
    return *blockFromScrollStart;
  };
  const TOrvelRenderItem* offsetParent = nullptr;
  bool offsetFixed = false;
  TOrvelPoint parentOffset;
  for (TOrvelRenderItem* item : PositionedItems()) {
    const TOrvelCssProperties& css = item->Css();
    const bool fixed = css.Position == posFixed;
    const bool absolute = css.Position == posAbsolute;
    if (css.Display != dispNone && ((absolute && mode != 2) || (fixed && mode != 1))) {
      float cbWidth = viewport.Width;
      float cbHeight = viewport.Height;
      if (absolute && inlineBlock) {
        cbWidth = inlineBlock->Width;
        cbHeight = inlineBlock->Height;
      } else if (absolute && paddingBoxBlock) {
        cbWidth = Paddings.Horizontal() + Pos.Width;
        cbHeight = Paddings.Vertical() + Pos.Height;
      }
      // Positions in the containing block's coordinates; a fixed box keeps them (it is painted
      // from the viewport's origin), an absolute one counts from its parent's content box again.
      // Siblings share the way up to the containing block (the layout of one of them moves none
      // of the boxes on it): it is walked once for them, not once each.
      if (item->Parent != offsetParent || fixed != offsetFixed) {
        offsetParent = item->Parent;
        offsetFixed = fixed;
        parentOffset = ContainingBlockOffset(*item);
        if (absolute && inlineBlock) {
          // Counted from the fragments' padding box, not from the box's own paddings.
          parentOffset.X -= Paddings.Left + inlineBlock->X;
          parentOffset.Y -= Paddings.Top + inlineBlock->Y;
        }
      }
      const TOrvelPoint offset = parentOffset;
      // The static position is where the normal flow put the margin box. Percentages of margins and
      // paddings count from the containing block's width, not from the parent's that the static
      // layout resolved them against.
      const float staticLeft = item->Pos.X + offset.X - item->LeftInsets();
      const float staticTop = item->Pos.Y + offset.Y - item->TopInsets();
      item->CalcBoxMetrics(cbWidth);
      const TOrvelPoint back = fixed ? TOrvelPoint() : offset;
      const bool borderBox = css.BoxSizing == bxBorderBox;
      const bool replaced = item->Element->IsReplaced();

      // An automatic width between offsets that are not both set keeps the width of its static
      // layout: shrunk to fit the content box it stands in, as that box's final layout left it (the
      // layout in the flow may have been in another room: a second pass only moves the box, and a
      // box measured or laid out in several rooms keeps its last). Where the content can wrap, the
      // box reaches no further than its containing block from its offset (from its static
      // position when neither is set): wider, it would stand out of it, past the left edge of the
      // page for a box anchored to the right. Where it cannot, the box grows as ShrinkToFitReach
      // says: anchored to the right, to the left as far as the scrolling box's start.
      const bool leftSet = !css.Left.IsKeyword();
      const bool rightSet = !css.Right.IsKeyword();
      // For a box anchored to the right that shrinks to fit: how far left its margin box may start.
      std::optional<float> leftmost;
      float contentWidth = item->Pos.Width;
      // A box that the normal flow only placed in this layout (a measuring layout passes it by, a
      // second pass only moves it) holds an earlier layout's size and content.
      bool layOutAgain = !item->LaidOutInThisLayout();
      if (css.Width.IsKeyword() && !replaced && !(leftSet && rightSet)) {
        const float start = leftSet ? css.Left.ResolvePercent(cbWidth) : (rightSet ? 0 : staticLeft);
        const float end = cbWidth - (rightSet ? css.Right.ResolvePercent(cbWidth) : 0);
        const float offsetsRoom = std::max(end - start, 0.0f);
        const float room = std::min(StaticRoom(*item), offsetsRoom);
        TOrvelContainingBlock roomBlock;
        roomBlock.Width = TOrvelSizeValue::Create(room, skAuto);
        roomBlock.InnerWidth = roomBlock.Width;
        roomBlock.Height = TOrvelSizeValue::Create(cbHeight, skAbsolute);
        // Sized from its content's min- and max-content widths, as a float is: a layout in the room
        // would let fr tracks, flex items and percentage columns inside take the room's shares and
        // fill it. Its own paddings and margins count from the containing block.
        const float fromStart = rightSet ? blockStartOf(absolute) + end : 0;
        const TShrinkPlace place = rightSet ? TShrinkPlace::AnchoredRight : TShrinkPlace::AnchoredLeft;
        const float fit = item->FitContentOuterWidths(roomBlock, cbWidth, room, place, fromStart).Width;
        // Its paddings and borders alone may be wider than it may grow: it then starts where its
        // growth stops and overflows to the right, its content never left of the scrolling box's
        // start.
        if (rightSet) leftmost = end - ShrinkToFitReach(place, room, fromStart);
        contentWidth = std::max(fit - item->HorizontalInsets(), 0.0f);
        // Its content was last laid out at its static position (or measured since): laid out again
        // at the width it takes even when that is the width it had.
        layOutAgain = true;
      }

      // The width first: a box whose width changed is laid out again at it, so that an auto height
      // is the one of its content at the new width.
      TPositionedAxis horizontal{css.Left,
                                 css.Right,
                                 css.Width,
                                 css.MaxWidth,
                                 css.MinWidth,
                                 css.MarginLeft,
                                 css.MarginRight,
                                 item->Margins.Left,
                                 item->Margins.Right,
                                 item->Paddings.Horizontal() + item->Borders.Horizontal(),
                                 borderBox ? item->Paddings.Horizontal() + item->Borders.Horizontal() : 0,
                                 contentWidth,
                                 staticLeft,
                                 true,
                                 replaced};
      float marginLeft = 0;
      float outerWidth = 0;
      ResolvePositionedAxis(
          horizontal, cbWidth, [item](float width, float cb) { return item->ClampedOuterWidth(width, cb); }, marginLeft,
          outerWidth);
      // A replaced box of its own width (none stated) placed against the right of a containing
      // block narrower than it stands no further left than the scrolling box's start, as a box that
      // shrinks to fit grows no further: past that it overflows to the right, where the view
      // scrolls, not to where no one can scroll. A stated minimum width keeps it at its offset.
      if (replaced && rightSet && !leftSet && css.Width.IsKeyword()) leftmost = -blockStartOf(absolute);
      if (leftmost && css.MinWidth.IsKeyword()) marginLeft = std::max(marginLeft, *leftmost);
      const float width = outerWidth - item->HorizontalInsets();
      const float widthSizing = horizontal.Sizing;
      item->Pos.X = marginLeft + item->LeftInsets() - back.X;
      if (item->Pos.Width != width || layOutAgain) {
        TOrvelContainingBlock exact;
        exact.Width = TOrvelSizeValue::Create(width + widthSizing, skAbsolute);
        exact.InnerWidth = exact.Width;
        exact.Height = TOrvelSizeValue::Create(cbHeight, skAbsolute);
        exact.SizeMode = TOrvelContainingBlock::kExactWidth;
        item->PlaceAndLayout(item->Pos.X - item->LeftInsets(), item->Pos.Y - item->TopInsets(), exact, nullptr, true);
      }

      TPositionedAxis vertical{css.Top,
                               css.Bottom,
                               css.Height,
                               css.MaxHeight,
                               css.MinHeight,
                               css.MarginTop,
                               css.MarginBottom,
                               item->Margins.Top,
                               item->Margins.Bottom,
                               item->Paddings.Vertical() + item->Borders.Vertical(),
                               item->BoxSizingTopInset() + item->BoxSizingBottomInset(),
                               item->Pos.Height,
                               staticTop,
                               false,
                               replaced};
      float marginTop = 0;
      float outerHeight = 0;
      ResolvePositionedAxis(
          vertical, cbHeight, [item](float height, float cb) { return item->ClampedOuterHeight(height, cb); },
          marginTop, outerHeight);
      const float height = outerHeight - item->VerticalInsets();
      item->Pos.Y = marginTop + item->TopInsets() - back.Y;
      if (item->Pos.Height != height) {
        item->Pos.Height = height;
        const TOrvelPosition placed = item->Pos;
        const TOrvelContainingBlock exact = TOrvelContainingBlock().WithWidthHeight(
            width + widthSizing, height + vertical.Sizing,
            TOrvelContainingBlock::kExactWidth | TOrvelContainingBlock::kExactHeight);
        item->PlaceAndLayout(placed.X - item->LeftInsets(), placed.Y - item->TopInsets(), exact, nullptr, true);
        item->Pos = placed;
      }

      if (fixed && document != nullptr) {
        TOrvelPosition rect = item->Pos;
        item->AccumulateBorderBox(rect, 0, 0);
        document->AddFixedBox(rect);
      }
    }
    item->LayoutPositioned(0);
  }
  // Equal z-indices keep document order.
  if (FRare == nullptr) return;
  std::stable_sort(
      FRare->PositionedItems.begin(), FRare->PositionedItems.end(),
      [](const TOrvelRenderItem* a, const TOrvelRenderItem* b) { return a->Css().GetZIndex() < b->Css().GetZIndex(); });
}

}  // namespace orvel
