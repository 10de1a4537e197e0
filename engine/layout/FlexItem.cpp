#include "engine/layout/FlexItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/layout/RenderBlock.h"

namespace orvel {
namespace {

constexpr int32_t kFactorOne = 1000;  // a flex factor of 1

// The keywords of flex-basis ("auto;content;fit-content;min-content;max-content").
enum TFlexBasisKeyword : int32_t { fbAuto = 0, fbContent = 1, fbFitContent = 2, fbMinContent = 3, fbMaxContent = 4 };

bool IsBorderBox(const TOrvelRenderItem& box) { return box.Css().BoxSizing == bxBorderBox; }

// A box that clips or scrolls its content has no content-based minimum: it can shrink to nothing.
bool IsScrollContainer(const TOrvelRenderItem& box) { return box.Css().Overflow != ovVisible; }

// A measuring pass asks only for the container's size, which stretching the items to their lines
// does not change; nested containers would otherwise multiply their layouts by one more each level.
bool IsMeasuring(const TOrvelContainingBlock& cb) { return (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0; }

// The used automatic margins of an item on the cross axis, startAuto and endAuto saying which sides
// are automatic, start and end holding their values so far: the line's free cross space, shared
// between the automatic sides. An item larger than its line gets none and overflows the line on the
// end side, as a block overflows its containing block: a negative share would put it before the
// line's start, where no scrolling reaches.
void ShareCrossAutoMargins(float lineCrossSize, float outerCrossSize, bool startAuto, bool endAuto, float& start,
                           float& end) {
  const float others = outerCrossSize - (startAuto ? start : 0) - (endAuto ? end : 0);
  const float share = std::max(lineCrossSize - others, 0.0f) / (startAuto && endAuto ? 2.0f : 1.0f);
  if (startAuto) start = share;
  if (endAuto) end = share;
}

// The layout of an item in its line. A measuring pass reads the item's size, and its children only
// for a baseline of its own (childrenRead): any earlier answer to the same question will do (see
// MeasuringLayout), and the item remembers that its children may be another layout's. Laid out
// again whenever its last layout answered another question, the items of a nest would alternate
// between their measuring and their final layouts down to the innermost, once for every level above.
float LineLayout(TOrvelFlexItem& item, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                 bool childrenRead) {
  TOrvelRenderItem& box = *item.RenderItem;
  if (!IsMeasuring(cb) || childrenRead) return box.PlaceAndLayout(0, 0, cb, fc, false);
  const uint32_t layoutsBefore = box.LayoutCount;
  const float used = box.SizingLayout(0, 0, cb, fc, false);
  item.LineQuestion = cb;
  // Laid out now, its children are this layout's; only a box that lays out on its own keeps answers.
  item.ChildrenMayBeStale = box.LayoutCount == layoutsBefore && box.LaysOutOnItsOwn(fc);
  return used;
}

// What a column item's height is to the boxes inside it, given the column's content cb: in a column
// whose height comes from its items (or is such an item's own), the item's height comes from its
// content, which was measured with the percentages of heights inside it counting as unset. Counted
// from the height that measure gave, they would make the content taller than the item, reaching
// into the next one: they stay unset.
int32_t ColumnItemHeightMode(const TOrvelContainingBlock& cb) {
  return cb.HeightIsBase() ? 0 : TOrvelContainingBlock::kHeightNoBase;
}

// The outer width and height of a box laid out at exactly width x height (the sizes its own layout
// is given), summed as its layout and OuterWidth/OuterHeight sum them. False when its layout may end
// at another size: a box that is not a block box (a table, a replaced box), one that joins its
// parent's formatting context, one whose aspect ratio or list image sets its height, or one given
// less room than its paddings and borders.
bool ExactOuterSize(const TOrvelRenderItem& box, float width, float height, float& outerWidth, float& outerHeight) {
  const TOrvelCssProperties& css = box.Css();
  if (dynamic_cast<const TOrvelRenderBlock*>(&box) == nullptr || box.Element->IsReplaced() ||
      !box.Element->EstablishesBlockContext() || css.AspectRatio > 0 || css.Display == dispListItem)
    return false;
  const float contentWidth = width - (IsBorderBox(box) ? box.Paddings.Horizontal() + box.Borders.Horizontal() : 0);
  const float contentHeight = height - (box.BoxSizingTopInset() + box.BoxSizingBottomInset());
  if (contentWidth < 0 || contentHeight < 0) return false;
  outerWidth = box.Margins.Horizontal() + box.Paddings.Horizontal() + box.Borders.Horizontal() + contentWidth;
  outerHeight = box.Margins.Vertical() + box.Paddings.Vertical() + box.Borders.Vertical() + contentHeight;
  return true;
}

}  // namespace

int32_t ScaledFlexFactor(float factor) {
  const double scaled = std::nearbyint(static_cast<double>(factor) * kFactorOne);
  if (!(scaled > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (scaled >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(scaled);
}

int32_t CompareFlexItems(const TOrvelFlexItem& a, const TOrvelFlexItem& b) {
  if (a.Order != b.Order) return a.Order < b.Order ? -1 : 1;
  if (a.SourceIndex != b.SourceIndex) return a.SourceIndex < b.SourceIndex ? -1 : 1;
  return 0;
}

// ---- TOrvelFlexItem ----

void TOrvelFlexItem::Init(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, uint8_t alignItems) {
  const TOrvelCssProperties& css = RenderItem->Css();
  Grow = std::max(ScaledFlexFactor(css.FlexGrow), 0);
  Shrink = ScaledFlexFactor(css.FlexShrink);
  if (Shrink < 0) Shrink = kFactorOne;
  // (In the unbounded room of a measure, against the real room it stands in.)
  RenderItem->CalcBoxMetrics(cb.InnerPercentBase());
  Order = css.Order;
  ComputeBaseSize(cb, fc);
  AlignSelf = css.AlignSelf == alAuto ? alignItems : css.AlignSelf;
  // The minimum wins over the maximum.
  MainSize = BaseSize;
  if (MainSize < MinMainSize) {
    MainSize = MinMainSize;
  } else {
    MaxMainSize.LimitMax(MainSize);
  }
  Frozen = false;
}

float TOrvelFlexItem::MeasureAt(float width, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  return MeasureIn(cb.WithWidth(width, TOrvelContainingBlock::kMeasuring), cb, fc);
}

float TOrvelFlexItem::MeasureIn(const TOrvelContainingBlock& measure, const TOrvelContainingBlock& cb,
                                TOrvelFormattingContext* fc) {
  RenderItem->SetContentWidthValue(0);  // only block boxes tell it
  const float used = RenderItem->MeasuringLayout(measure, fc, false);
  const float measuredInsets = RenderItem->HorizontalInsets();
  // A measuring pass resolves percentages against 0; the item's own layouts keep the real metrics,
  // and its size from the content holds its margins, paddings and borders at those (unless the
  // container is being measured itself: then its room is no width to take percentages of).
  RenderItem->CalcBoxMetrics(cb.InnerPercentBase());
  const float growth = IsMeasuring(cb) ? 0 : RenderItem->HorizontalInsets() - measuredInsets;
  if (const float content = RenderItem->ContentWidthValue(); content > 0) RenderItem->SetContentWidthValue(content + growth);
  return used + growth;
}

float TOrvelFlexItem::ScaledShrinkOf(float innerBaseSize) const {
  // An inner size below nothing (a base size less than its margins) shrinks by nothing: a negative
  // term among the shares could leave their sum a residue near 0 that multiplies them without end.
  return static_cast<float>(Shrink) * std::max(innerBaseSize, 0.0f);
}

float TOrvelFlexItem::LayoutWidthFor(float outerWidth) const {
  const TOrvelRenderItem& box = *RenderItem;
  const float sizing = IsBorderBox(box) ? 0 : box.Paddings.Horizontal() + box.Borders.Horizontal();
  return outerWidth - box.Margins.Horizontal() - sizing;
}

float TOrvelFlexItem::LayoutHeightFor(float outerHeight) const {
  const TOrvelRenderItem& box = *RenderItem;
  const float sizing = IsBorderBox(box) ? 0 : box.Paddings.Vertical() + box.Borders.Vertical();
  return outerHeight - box.Margins.Vertical() - sizing;
}

void TOrvelFlexItem::Place(TOrvelFlexLine& line, float mainPos, const TOrvelContainingBlock& cb,
                           TOrvelFormattingContext* fc) {
  ApplyMainAutoMargins();
  SetMainPosition(mainPos);
  if (ApplyCrossAutoMargins(line.CrossStart, line.CrossSize)) return;
  const float atStart = line.CrossStart;
  const float atEnd = line.CrossStart + line.CrossSize - OuterCrossSize();
  switch (AlignSelf) {
    case alBaseline:
      AlignBaseline(line, cb, fc);
      break;
    case alCenter:
      SetCrossPosition(line.CrossStart + line.CrossSize * 0.5f - OuterCrossSize() * 0.5f);
      break;
    case alEnd:
      SetCrossPosition(atEnd);
      break;
    case alStart:
      SetCrossPosition(atStart);
      break;
    case alFlexStart:
      SetCrossPosition(line.IsWrapReverse ? atEnd : atStart);
      break;
    case alFlexEnd:
      SetCrossPosition(line.IsWrapReverse ? atStart : atEnd);
      break;
    default:  // auto, normal, stretch, self-start, self-end
      Stretch(line, cb, fc);
      break;
  }
}

void TOrvelFlexItem::MakeChildrenCurrent() {
  if (!ChildrenMayBeStale) return;
  ChildrenMayBeStale = false;
  TOrvelRenderItem& box = *RenderItem;
  // The box lays out on its own: the container's formatting context holds nothing it needs.
  const bool relativeApplied = box.RelativeApplied;
  const TOrvelKeptBoxMetrics kept(box);
  box.PlaceAndLayout(0, 0, LineQuestion, nullptr, false);
  box.RelativeApplied = relativeApplied;
}

bool TOrvelFlexItem::StretchLaysOutAgain(const TOrvelContainingBlock& cb, bool isRow) const {
  if (IsMeasuring(cb) || CrossStartAuto || CrossEndAuto) return false;
  switch (AlignSelf) {
    case alBaseline:
    case alCenter:
    case alEnd:
    case alStart:
    case alFlexStart:
    case alFlexEnd:
      return false;
    default:
      return !isRow || RenderItem->Css().Height.IsKeyword();
  }
}

// ---- TOrvelFlexItemRow ----

float TOrvelFlexItemRow::BoxSizingExtras() const {
  const TOrvelRenderItem& box = *RenderItem;
  return box.Margins.Horizontal() + (IsBorderBox(box) ? 0 : box.Paddings.Horizontal() + box.Borders.Horizontal());
}

float TOrvelFlexItemRow::ComputeBaseSize(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  TOrvelRenderItem& box = *RenderItem;
  const TOrvelCssProperties& css = box.Css();
  // What the item's percentages count from: the container's inner width, which in the unbounded
  // room of a measure is the real room it stands for.
  const float available = cb.InnerPercentBase();
  // The room that leaves the content none in a measuring pass, where percentages count 0.
  box.CalcBoxMetrics(0);
  const float mainExtras = box.HorizontalInsets();
  box.CalcBoxMetrics(available);
  const float extras = BoxSizingExtras();
  if (css.MarginLeft.IsKeyword()) MainStartMargin.Assign(0);
  if (css.MarginRight.IsKeyword()) MainEndMargin.Assign(0);
  CrossStartAuto = css.MarginTop.IsKeyword();
  CrossEndAuto = css.MarginBottom.IsKeyword();

  // A measuring pass's room is not a width to take shares of: a percentage of it is no size of the
  // item's own (its content's decides), no minimum and no maximum.
  const bool measuring = IsMeasuring(cb);
  const auto ownLength = [measuring](const TOrvelCssLength& length) {
    return !length.IsKeyword() && !(measuring && DependsOnPercent(length));
  };

  // The automatic minimum is the min-content width (a measuring layout with no room for content),
  // but never more than a width of the item's own; a box that clips its content has none.
  std::optional<float> minContent;
  if (css.MinWidth.IsKeyword()) {
    minContent = MeasureAt(mainExtras, cb, fc);
    MinMainSize = IsScrollContainer(box) ? extras : *minContent;
    if (ownLength(css.Width)) MinMainSize = std::min(MinMainSize, extras + css.Width.ResolvePercent(available));
  } else {
    MinMainSize = extras + (ownLength(css.MinWidth) ? css.MinWidth.ResolvePercent(available) : 0);
  }
  if (ownLength(css.MaxWidth)) MaxMainSize.Assign(extras + css.MaxWidth.ResolvePercent(available));
  if (css.MinWidth.IsKeyword()) MaxMainSize.LimitMax(MinMainSize);

  const TOrvelCssLength& basis = css.FlexBasis;
  const bool basisIsAuto = basis.IsKeyword() ? basis.Keyword() == fbAuto : basis.Value() < 0 || !ownLength(basis);
  const int32_t keyword = basis.IsKeyword() ? basis.Keyword() : fbAuto;
  if (!basis.IsKeyword() && !basisIsAuto) {
    BaseSize = extras + basis.ResolvePercent(available);
  } else if (basisIsAuto && ownLength(css.Width)) {
    BaseSize = extras + css.Width.ResolvePercent(available);
  } else if (keyword == fbAuto || keyword == fbMaxContent) {
    // The max-content width: the content unwrapped, which the line then shrinks. The item's own
    // limits bound its hypothetical size, not its base size.
    const float bounded = MeasureIn(cb.InUnboundedRoom(0), cb, fc);
    BaseSize = box.ContentWidthValue() > 0 ? box.ContentWidthValue() : bounded;
  } else if (keyword == fbMinContent) {
    BaseSize = minContent ? *minContent : MeasureAt(mainExtras, cb, fc);
  } else {  // content, fit-content
    BaseSize = MeasureAt(mainExtras, cb, fc);
  }
  ScaledShrink = ScaledShrinkOf(BaseSize - extras);
  return ScaledShrink;
}

void TOrvelFlexItemRow::ApplyMainAutoMargins() {
  TOrvelRenderItem& box = *RenderItem;
  if (!MainStartMargin.IsDefault()) {
    box.Pos.X += MainStartMargin.GetValue() - box.Margins.Left;
    box.Margins.Left = MainStartMargin.GetValue();
  }
  if (!MainEndMargin.IsDefault()) box.Margins.Right = MainEndMargin.GetValue();
}

bool TOrvelFlexItemRow::ApplyCrossAutoMargins(float crossStart, float lineCrossSize) {
  if (!CrossStartAuto && !CrossEndAuto) return false;
  TOrvelRenderItem& box = *RenderItem;
  ShareCrossAutoMargins(lineCrossSize, box.OuterHeight(), CrossStartAuto, CrossEndAuto, box.Margins.Top,
                        box.Margins.Bottom);
  box.Pos.Y = crossStart + box.TopInsets();
  return true;
}

void TOrvelFlexItemRow::SetMainPosition(float pos) { RenderItem->Pos.X = pos + RenderItem->LeftInsets(); }
void TOrvelFlexItemRow::SetCrossPosition(float pos) { RenderItem->Pos.Y = pos + RenderItem->TopInsets(); }
float TOrvelFlexItemRow::OuterMainSize() const { return RenderItem->OuterWidth(); }
float TOrvelFlexItemRow::OuterCrossSize() const { return RenderItem->OuterHeight(); }

void TOrvelFlexItemRow::Stretch(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb,
                                TOrvelFormattingContext* fc) {
  TOrvelRenderItem& box = *RenderItem;
  SetCrossPosition(line.CrossStart);
  if (!box.Css().Height.IsKeyword() || IsMeasuring(cb)) return;
  // Both sizes exact, so the item's own limits do not apply: it takes the line's cross size, as a
  // grid item stretched in its area does.
  const float width = LayoutWidthFor(box.OuterWidth());
  const float height = LayoutHeightFor(line.CrossSize);
  box.PlaceAndLayout(
      box.Pos.X - box.LeftInsets(), box.Pos.Y - box.TopInsets(),
      cb.WithWidthHeight(width, height, TOrvelContainingBlock::kExactWidth | TOrvelContainingBlock::kExactHeight), fc,
      false);
  ApplyMainAutoMargins();
}

void TOrvelFlexItemRow::AlignBaseline(const TOrvelFlexLine& line, const TOrvelContainingBlock& /*cb*/,
                                      TOrvelFormattingContext* /*fc*/) {
  SetCrossPosition(line.CrossStart + line.FirstBaseline.OffsetFromTop(line.CrossSize) - RenderItem->FirstBaseline());
}

// ---- TOrvelFlexItemColumn ----

float TOrvelFlexItemColumn::BoxSizingExtras() const {
  const TOrvelRenderItem& box = *RenderItem;
  return box.Margins.Vertical() + (IsBorderBox(box) ? 0 : box.Paddings.Vertical() + box.Borders.Vertical());
}

float TOrvelFlexItemColumn::ComputeBaseSize(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  TOrvelRenderItem& box = *RenderItem;
  const TOrvelCssProperties& css = box.Css();
  const float available = cb.Height.Value;
  const float extras = BoxSizingExtras();
  if (css.MarginTop.IsKeyword()) MainStartMargin.Assign(0);
  if (css.MarginBottom.IsKeyword()) MainEndMargin.Assign(0);
  CrossStartAuto = css.MarginLeft.IsKeyword();
  CrossEndAuto = css.MarginRight.IsKeyword();

  // The outer height of a layout with the given containing block.
  const auto laidOutHeight = [&](const TOrvelContainingBlock& itemCb) {
    box.MeasuringLayout(itemCb, fc, false);
    box.CalcBoxMetrics(cb.InnerPercentBase());
    return box.OuterHeight();
  };
  // A percentage of a container whose height comes from its items is no size at all: such a minimum
  // is the automatic one and such a maximum none, as if neither were set. (The automatic height
  // carries the room around it only for the boxes inside to pass on.)
  const bool definite = cb.HeightIsBase();
  const auto unset = [definite](const TOrvelCssLength& size) {
    return size.IsKeyword() || (!definite && DependsOnPercent(size));
  };
  const bool automaticMinimum = unset(css.MinHeight);
  if (automaticMinimum) {
    // The content's height at the width the item gets, its percentages resolved as its layout
    // resolves them: counted as nothing, a percentage padding inside would leave the item shorter
    // than what it holds, which would reach into the next item.
    MinMainSize = laidOutHeight(cb.WithWidthOutOfRoom(cb.InnerWidth.Value, 0));
    if (IsScrollContainer(box)) MinMainSize = extras;
    if (!unset(css.Height)) MinMainSize = std::min(MinMainSize, extras + css.Height.ResolvePercent(available));
  } else {
    MinMainSize = extras + css.MinHeight.ResolvePercent(available);
  }
  if (!unset(css.MaxHeight)) MaxMainSize.Assign(extras + css.MaxHeight.ResolvePercent(available));
  if (automaticMinimum) MaxMainSize.LimitMax(MinMainSize);

  const TOrvelCssLength& basis = css.FlexBasis;
  const bool basisIsAuto = basis.IsKeyword() ? basis.Keyword() == fbAuto : basis.Value() < 0;
  int32_t keyword = basis.IsKeyword() ? basis.Keyword() : fbAuto;
  // A percentage basis of such a container is the content's height, as when none is set.
  if (!basis.IsKeyword() && !basisIsAuto && !unset(basis)) {
    if (basis.Units() == cssUnitsPercentage) {
      BaseSize = cb.Height.Kind == skAbsolute ? extras + basis.ResolvePercent(available) : 0;
    } else {
      BaseSize = extras + static_cast<float>(std::nearbyint(basis.ResolvePercent(available)));
    }
  } else if (basisIsAuto && !unset(css.Height)) {
    BaseSize = extras + css.Height.ResolvePercent(available);
  } else {
    if (keyword == fbAuto) keyword = fbFitContent;
    if (keyword == fbMinContent) {
      BaseSize = MinMainSize;
    } else if (keyword == fbContent) {
      BaseSize = 0;
    } else {  // fit-content, max-content
      BaseSize = laidOutHeight(cb);
    }
  }
  ScaledShrink = ScaledShrinkOf(BaseSize - extras);
  return ScaledShrink;
}

void TOrvelFlexItemColumn::ApplyMainAutoMargins() {
  TOrvelRenderItem& box = *RenderItem;
  if (!MainStartMargin.IsDefault()) {
    box.Pos.Y += MainStartMargin.GetValue() - box.Margins.Top;
    box.Margins.Top = MainStartMargin.GetValue();
  }
  if (!MainEndMargin.IsDefault()) box.Margins.Bottom = MainEndMargin.GetValue();
}

bool TOrvelFlexItemColumn::ApplyCrossAutoMargins(float crossStart, float lineCrossSize) {
  if (!CrossStartAuto && !CrossEndAuto) return false;
  TOrvelRenderItem& box = *RenderItem;
  ShareCrossAutoMargins(lineCrossSize, box.OuterWidth(), CrossStartAuto, CrossEndAuto, box.Margins.Left,
                        box.Margins.Right);
  box.Pos.X = crossStart + box.LeftInsets();
  return true;
}

void TOrvelFlexItemColumn::SetMainPosition(float pos) { RenderItem->Pos.Y = pos + RenderItem->TopInsets(); }
void TOrvelFlexItemColumn::SetCrossPosition(float pos) { RenderItem->Pos.X = pos + RenderItem->LeftInsets(); }
float TOrvelFlexItemColumn::OuterMainSize() const { return RenderItem->OuterHeight(); }
float TOrvelFlexItemColumn::OuterCrossSize() const { return RenderItem->OuterWidth(); }

void TOrvelFlexItemColumn::Stretch(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb,
                                   TOrvelFormattingContext* fc) {
  TOrvelRenderItem& box = *RenderItem;
  if (IsMeasuring(cb)) {
    SetCrossPosition(line.CrossStart);
    return;
  }
  const int32_t mode =
      (box.Css().Width.IsKeyword() ? TOrvelContainingBlock::kExactWidth | TOrvelContainingBlock::kExactHeight
                                   : TOrvelContainingBlock::kExactHeight) |
      ColumnItemHeightMode(cb);
  box.PlaceAndLayout(line.CrossStart, box.Pos.Y - box.TopInsets(),
                     cb.WithWidthHeight(LayoutWidthFor(line.CrossSize), LayoutHeightFor(MainSize), mode), fc, false);
  ApplyMainAutoMargins();
}

void TOrvelFlexItemColumn::AlignBaseline(const TOrvelFlexLine& line, const TOrvelContainingBlock& /*cb*/,
                                         TOrvelFormattingContext* /*fc*/) {
  // A column line has no baseline: the item sits at the line's start.
  SetCrossPosition(line.IsWrapReverse ? line.CrossStart + line.CrossSize - OuterCrossSize() : line.CrossStart);
}

// ---- TOrvelFlexLine ----

float TOrvelFlexLine::TotalGap() const {
  return Gap > 0 && Items.size() >= 2 ? static_cast<float>(Items.size() - 1) * Gap : 0;
}

void TOrvelFlexLine::ResolveFlexibleLengths(float available) {
  // The hypothetical sizes without the gaps, which available has already left out.
  float hypothetical = 0;
  for (const auto& item : Items) hypothetical += item->MainSize;
  if (available > hypothetical) {
    GrowItems(available);
  } else {
    ShrinkItems(available);
  }
}

void TOrvelFlexLine::GrowItems(float available) {
  float initialFree = available;
  bool anyFlexible = false;
  for (const auto& item : Items) {
    item->Frozen = item->Grow == 0 || item->BaseSize > item->MainSize;
    item->Violation = item->Frozen ? 1 : 0;
    initialFree -= item->Frozen ? item->MainSize : item->BaseSize;
    anyFlexible = anyFlexible || !item->Frozen;
  }
  if (!anyFlexible) return;
  // Every turn but the last freezes at least one item.
  for (size_t turn = 0; turn <= Items.size(); ++turn) {
    float free = available;
    int64_t growSum = 0;
    for (const auto& item : Items) {
      free -= item->Frozen ? item->MainSize : item->BaseSize;
      if (!item->Frozen) growSum += item->Grow;
    }
    if (growSum < kFactorOne) free = std::min(free, static_cast<float>(growSum) * initialFree / kFactorOne);
    if (free != 0) {
      for (const auto& item : Items) {
        if (!item->Frozen)
          item->MainSize = static_cast<float>(item->Grow) * free / static_cast<float>(growSum) + item->BaseSize;
      }
    }
    if (FixViolations()) return;
  }
}

void TOrvelFlexLine::ShrinkItems(float available) {
  float initialFree = available;
  bool anyFlexible = false;
  for (const auto& item : Items) {
    item->Frozen = item->Shrink == 0 || item->BaseSize < item->MainSize;
    item->Violation = item->Frozen ? 1 : 0;
    initialFree -= item->Frozen ? item->MainSize : item->BaseSize;
    anyFlexible = anyFlexible || !item->Frozen;
  }
  if (!anyFlexible) return;
  for (size_t turn = 0; turn <= Items.size(); ++turn) {
    float free = available;
    int64_t shrinkSum = 0;
    float scaledSum = 0;
    for (const auto& item : Items) {
      free -= item->Frozen ? item->MainSize : item->BaseSize;
      if (item->Frozen) continue;
      shrinkSum += item->Shrink;
      scaledSum += item->ScaledShrink;
    }
    if (shrinkSum < kFactorOne) free = std::max(free, static_cast<float>(shrinkSum) * initialFree / kFactorOne);
    // The shares are proportions of a sum of sizes that are not negative (ScaledShrink): a sum that
    // is not above 0, or no number, shares out nothing.
    if (free != 0 && scaledSum > 0 && std::isfinite(scaledSum)) {
      for (const auto& item : Items) {
        if (!item->Frozen) item->MainSize = free * item->ScaledShrink / scaledSum + item->BaseSize;
      }
    }
    if (FixViolations()) return;
  }
}

bool TOrvelFlexLine::FixViolations() {
  float total = 0;
  for (const auto& item : Items) {
    if (item->Frozen) continue;
    const float before = item->MainSize;
    item->Violation = 0;
    if (item->MainSize < item->MinMainSize) {
      item->MainSize = item->MinMainSize;
      item->Violation = 2;
    } else if (!item->MaxMainSize.IsDefault() && item->MainSize > item->MaxMainSize.GetValue()) {
      item->MainSize = item->MaxMainSize.GetValue();
      item->Violation = 3;
    }
    total += item->MainSize - before;
  }
  if (total == 0) {
    for (const auto& item : Items) item->Frozen = true;
    return true;
  }
  const uint8_t kind = total > 0 ? 2 : 3;
  bool allFrozen = true;
  for (const auto& item : Items) {
    if (item->Frozen) continue;
    if (item->Violation == kind) {
      item->Frozen = true;
    } else {
      item->Violation = 0;
      allFrozen = false;
    }
  }
  return allFrozen;
}

void TOrvelFlexLine::LayoutItems(float containerMain, bool skipResolve, bool isRow, std::optional<float> crossLimit,
                                 const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  if (!skipResolve) ResolveFlexibleLengths(containerMain - TotalGap());
  CrossSize = 0;
  MainSize = 0;
  FirstBaseline.Clear();

  if (isRow) {
    float ascent = 0;
    float descent = 0;
    float plain = 0;
    bool hasBaselineGroup = false;
    for (const auto& item : Items) {
      TOrvelRenderItem& box = *item->RenderItem;
      const TOrvelContainingBlock itemCb =
          cb.WithWidth(item->LayoutWidthFor(item->MainSize), TOrvelContainingBlock::kExactWidth);
      if (item->StretchLaysOutAgain(cb, true)) {
        box.SizingLayout(0, 0, itemCb, fc, false);
      } else {
        LineLayout(*item, itemCb, fc, item->AlignSelf == alBaseline);
      }
      const float height = box.OuterHeight();
      if (item->AlignSelf == alBaseline) {
        const float baseline = box.FirstBaseline();
        ascent = std::max(ascent, baseline);
        descent = std::max(descent, height - baseline);
        hasBaselineGroup = true;
      } else {
        plain = std::max(plain, height);
      }
      MainSize += box.OuterWidth();
    }
    CrossSize = std::max(ascent + descent, plain);
    if (hasBaselineGroup)
      FirstBaseline =
          IsWrapReverse ? TOrvelBaseline::Create(descent, bkFromBottom) : TOrvelBaseline::Create(ascent, bkFromTop);
  } else {
    for (const auto& item : Items) {
      TOrvelRenderItem& box = *item->RenderItem;
      // The width the item takes: its content's, or its own when it has one (a percentage too).
      // Only the width is read before the item is laid out again.
      const float used = box.MeasuringLayout(cb, fc, false);
      const float width = box.Css().Width.IsKeyword() ? used : box.OuterWidth();
      const TOrvelContainingBlock itemCb = cb.WithWidthHeight(
          item->LayoutWidthFor(width), item->LayoutHeightFor(item->MainSize),
          TOrvelContainingBlock::kExactWidth | TOrvelContainingBlock::kExactHeight | ColumnItemHeightMode(cb));
      if (item->StretchLaysOutAgain(cb, false)) {
        // The stretch lays the item out again across the line, and the line reads only its size
        // here: a box that takes the exact size it is given needs no layout to tell it. (Laid out
        // at this width and then at the line's, every level of a nest of columns would lay out
        // everything inside it once more.)
        float outerWidth = 0;
        float outerHeight = 0;
        if (ExactOuterSize(box, itemCb.Width.Value, itemCb.Height.Value, outerWidth, outerHeight)) {
          MainSize += outerHeight;
          CrossSize = std::max(CrossSize, outerWidth);
          continue;
        }
        box.SizingLayout(0, 0, itemCb, fc, false);
      } else {
        LineLayout(*item, itemCb, fc, false);
      }
      MainSize += box.OuterHeight();
      CrossSize = std::max(CrossSize, box.OuterWidth());
    }
  }
  ContentCrossSize = CrossSize;
  if (crossLimit) CrossSize = std::min(CrossSize, *crossLimit);
}

bool TOrvelFlexLine::DistributeAutoMargins(float free) {
  if (!(free > 0) || MainStartAutoMargins + MainEndAutoMargins == 0) return false;
  const float share = free / static_cast<float>(2 * Items.size());
  int32_t margins = 0;
  for (const auto& item : Items) {
    for (TOrvelOptionalSingle* margin : {&item->MainStartMargin, &item->MainEndMargin}) {
      if (margin->IsDefault()) continue;
      margin->Assign(margin->GetValue() + share);
      item->MainSize += share;
      MainSize += share;
      free -= share;
      ++margins;
    }
  }
  // The rest goes out in whole pixels, one per margin per pass, so the margins may together exceed
  // the free space by less than 1 px. The passes in which every margin gets its pixel are counted
  // at once rather than run one by one (a wide container would take as many passes as pixels).
  // The line's main size leaves these pixels out; the item's takes them, for a column item's
  // height is its main size less its margins and would otherwise lose what the margins gained.
  while (free >= static_cast<float>(margins) + 1) {
    const float passes = std::floor((free - 1) / static_cast<float>(margins));
    for (const auto& item : Items) {
      for (TOrvelOptionalSingle* margin : {&item->MainStartMargin, &item->MainEndMargin}) {
        if (margin->IsDefault()) continue;
        margin->Assign(margin->GetValue() + passes);
        item->MainSize += passes;
      }
    }
    free -= passes * static_cast<float>(margins);
  }
  while (free > 0) {
    bool passEnded = false;
    for (const auto& item : Items) {
      for (TOrvelOptionalSingle* margin : {&item->MainStartMargin, &item->MainEndMargin}) {
        if (margin->IsDefault() || passEnded) continue;
        margin->Assign(margin->GetValue() + 1);
        item->MainSize += 1;
        free -= 1;
        passEnded = free < 1;
      }
    }
  }
  return true;
}

float TOrvelFlexLine::Justify(float containerMain, uint8_t justifyContent, bool isRow, const TOrvelContainingBlock& cb,
                              TOrvelFormattingContext* fc) {
  // Auto margins take all of the free space (their last pixels are not in MainSize): nothing is left
  // for justify-content to hand out.
  const bool marginsTookIt = DistributeAutoMargins(containerMain - MainSize - TotalGap());
  const float free = marginsTookIt ? 0 : containerMain - MainSize - TotalGap();
  const size_t count = Items.size();
  const bool single = count <= 1;
  uint8_t justify = justifyContent;
  if (justify == jcSpaceBetween && (single || free < 0)) justify = jcFlexStart;
  if ((justify == jcSpaceAround || justify == jcSpaceEvenly) && (single || free < 0)) justify = jcCenter;
  if (!isRow && (justify == jcLeft || justify == jcRight)) justify = jcStart;

  float offset = 0;
  float lead = 0;
  float between = 0;
  float rest = 0;
  const float n = static_cast<float>(count);
  switch (justify) {
    case jcFlexEnd:
      offset = IsReverse ? 0 : free;
      break;
    case jcCenter:
      offset = free * 0.5f;
      break;
    case jcSpaceBetween:
      between = free / (n - 1);
      rest = free - between * (n - 1);
      break;
    case jcSpaceAround:
      lead = between = free / (2 * n);
      rest = free - lead * n * 2;
      break;
    case jcSpaceEvenly:
      lead = free / (n + 1);
      rest = free - lead * (n + 1);
      break;
    case jcStart:
    case jcLeft:
      offset = 0;
      break;
    case jcEnd:
    case jcRight:
      offset = free;
      break;
    default:  // normal, flex-start, stretch
      offset = IsReverse ? free : 0;
      break;
  }

  float pos = offset;
  float bottom = 0;
  for (size_t i = 0; i < count; ++i) {
    TOrvelFlexItem& item = *Items[i];
    pos += lead;
    if (i > 0 && Gap > 0) pos += Gap;
    if (lead > 0 && rest > 0) {
      pos += 1;
      rest -= 1;
    }
    item.Place(*this, pos, cb, fc);
    pos += item.OuterMainSize() + between;
    const TOrvelRenderItem& box = *item.RenderItem;
    bottom = std::max(bottom, box.Pos.Y - box.TopInsets() + box.OuterHeight());
    if (between > 0 && rest > 0) {
      pos += 1;
      rest -= 1;
    }
  }
  return bottom;
}

}  // namespace orvel
