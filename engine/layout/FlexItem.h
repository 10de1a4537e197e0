#pragma once
// Orvel.FlexItem: one line of a flex container (TOrvelFlexLine) and one in-flow child of it
// (TOrvelFlexItem): flex base size, limits, factors, the resolution of flexible lengths, and the
// placement along and across the line.
//
// An item never knows its container: the containing block the container gives its children, the
// formatting context and the line arrive as arguments. Every size of items and lines is an outer
// size (margin box) in px; the size handed to the box's own layout takes off the margins and, unless
// the box counts its border box, the paddings and borders ("box-sizing extras"). Flex factors are
// held as integers times 1000, so "the factors add up to less than 1" is an integer comparison.
// TOrvelFlexItemRow and TOrvelFlexItemColumn implement the axis-dependent operations.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Types.h"

namespace orvel {

class TOrvelFlexItem;
class TOrvelFormattingContext;
class TOrvelRenderItem;

class TOrvelFlexLine {
 public:
  TOrvelFlexLine(bool isReverse, bool isWrapReverse) : IsReverse(isReverse), IsWrapReverse(isWrapReverse) {}

  std::vector<std::unique_ptr<TOrvelFlexItem>> Items;  // placement order
  float CrossStart = 0;  // offset on the cross axis in the container's content box; set by the container
  // While lines are built: the hypothetical main sizes plus the gaps. After LayoutItems: the items'
  // outer main sizes without gaps, grown by the auto margins' shares.
  float MainSize = 0;
  float CrossSize = 0;    // set by LayoutItems, grown by align-content stretch
  // The largest outer cross size of the items as LayoutItems laid them out, before the cross limit
  // lowered CrossSize to it: what the line's content needs across.
  float ContentCrossSize = 0;
  float BaseSizeSum = 0;  // hypothetical main sizes (base sizes within the items' limits) plus the gaps
  int32_t MainStartAutoMargins = 0;
  int32_t MainEndAutoMargins = 0;
  TOrvelBaseline FirstBaseline;  // of the baseline group; unset without one
  bool IsReverse;                // row-reverse or column-reverse
  bool IsWrapReverse;            // flex-wrap wrap-reverse
  float Gap = 0;                 // main-axis gap between neighbours, never negative

  // (count - 1) x Gap with two items or more and a positive gap, else 0.
  float TotalGap() const;
  // Resolves the flexible lengths against containerMain (unless skipResolve), lays every item out
  // at its main size and computes MainSize, CrossSize and the baseline. CrossSize is at most
  // crossLimit where one is given: the inner cross size of a single-line container.
  void LayoutItems(float containerMain, bool skipResolve, bool isRow, std::optional<float> crossLimit,
                   const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  // Grows or shrinks the items towards available (the main size without the gaps).
  void ResolveFlexibleLengths(float available);
  // Hands free space to the main-axis auto margins; false when there is none to hand out.
  bool DistributeAutoMargins(float free);
  // Places the items along the line by justifyContent and across it by their align-self; returns
  // the largest bottom of their margin boxes in the container's content box.
  float Justify(float containerMain, uint8_t justifyContent, bool isRow, const TOrvelContainingBlock& cb,
                TOrvelFormattingContext* fc);

 private:
  void GrowItems(float available);
  void ShrinkItems(float available);
  // Clamps the unfrozen items to their limits and freezes the violators; true once all are frozen.
  bool FixViolations();
};

class TOrvelFlexItem {
 public:
  explicit TOrvelFlexItem(TOrvelRenderItem* renderItem) : RenderItem(renderItem) {}
  virtual ~TOrvelFlexItem() = default;
  TOrvelFlexItem(const TOrvelFlexItem&) = delete;
  TOrvelFlexItem& operator=(const TOrvelFlexItem&) = delete;

  TOrvelRenderItem* RenderItem;      // the child box; owned by the container
  float BaseSize = 0;                // flex base size, outer
  float MinMainSize = 0;             // outer
  TOrvelOptionalSingle MaxMainSize;  // outer; unset without a limit
  float MainSize = 0;                // hypothetical main size after Init, target size after resolution
  int32_t Grow = 0;                  // flex-grow x 1000
  int32_t Shrink = 0;                // flex-shrink x 1000
  float ScaledShrink = 0;            // Shrink x the inner base size (not below 0)
  bool Frozen = false;
  uint8_t Violation = 0;  // 0 none, 1 inflexible, 2 clamped to the minimum, 3 to the maximum
  int32_t Order = 0;
  int32_t SourceIndex = 0;                              // among the container's in-flow children
  TOrvelOptionalSingle MainStartMargin, MainEndMargin;  // set when that margin is auto: its used value
  bool CrossStartAuto = false;
  bool CrossEndAuto = false;
  int32_t AlignSelf = 0;  // TOrvelAlignment; auto replaced by the container's align-items
  // The question of the item's layout in its line. In a measuring layout that may be answered from
  // an earlier layout at the same question, which leaves the item's children as a later layout of
  // it placed them; only a baseline reads them, and MakeChildrenCurrent lays them out again first.
  TOrvelContainingBlock LineQuestion;
  bool ChildrenMayBeStale = false;

  // Factors, metrics, order, base size, limits, alignment and the hypothetical main size.
  void Init(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, uint8_t alignItems);
  // Puts the margin box at mainPos along the line and aligns it across the line.
  void Place(TOrvelFlexLine& line, float mainPos, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  // Lays the item out again for its line when its children may be another layout's, keeping where
  // the line put the box; nothing happens otherwise.
  void MakeChildrenCurrent();
  // Whether Place lays the box out again to stretch it across the line (in a row only when its
  // height is automatic), so that its layout in the line only tells its size.
  bool StretchLaysOutAgain(const TOrvelContainingBlock& cb, bool isRow) const;

  // The axis-dependent operations.
  virtual void ApplyMainAutoMargins() = 0;
  virtual bool ApplyCrossAutoMargins(float crossStart, float lineCrossSize) = 0;
  virtual void SetMainPosition(float pos) = 0;
  virtual void SetCrossPosition(float pos) = 0;
  virtual float OuterMainSize() const = 0;
  virtual float OuterCrossSize() const = 0;
  // Sets the base size and the limits; returns ScaledShrink.
  virtual float ComputeBaseSize(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) = 0;
  virtual void Stretch(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) = 0;
  virtual void AlignBaseline(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb,
                             TOrvelFormattingContext* fc) = 0;

 protected:
  // The main-axis margins plus, unless the box counts its border box, its main-axis paddings and
  // borders: what lies between an outer size and the size the box's own layout is given.
  virtual float BoxSizingExtras() const = 0;
  // Lays the box out in a measuring pass with cb narrowed to a room of its own, width wide.
  float MeasureAt(float width, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  // Lays the box out in the measuring pass measure (cb narrowed to a room, or in the unbounded room):
  // the size it needs, its margins, paddings and borders resolved in cb.
  float MeasureIn(const TOrvelContainingBlock& measure, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  // ScaledShrink for an inner base size (the base size less the box-sizing extras).
  float ScaledShrinkOf(float innerBaseSize) const;

 public:
  // A size for the box's own layout along one axis from an outer size: without margins, and without
  // paddings and borders unless the box counts its border box.
  float LayoutWidthFor(float outerWidth) const;
  float LayoutHeightFor(float outerHeight) const;
};

class TOrvelFlexItemRow : public TOrvelFlexItem {
 public:
  using TOrvelFlexItem::TOrvelFlexItem;
  void ApplyMainAutoMargins() override;
  bool ApplyCrossAutoMargins(float crossStart, float lineCrossSize) override;
  void SetMainPosition(float pos) override;
  void SetCrossPosition(float pos) override;
  float OuterMainSize() const override;
  float OuterCrossSize() const override;
  float ComputeBaseSize(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;
  void Stretch(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;
  void AlignBaseline(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;

 protected:
  float BoxSizingExtras() const override;
};

class TOrvelFlexItemColumn : public TOrvelFlexItem {
 public:
  using TOrvelFlexItem::TOrvelFlexItem;
  void ApplyMainAutoMargins() override;
  bool ApplyCrossAutoMargins(float crossStart, float lineCrossSize) override;
  void SetMainPosition(float pos) override;
  void SetCrossPosition(float pos) override;
  float OuterMainSize() const override;
  float OuterCrossSize() const override;
  float ComputeBaseSize(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;
  void Stretch(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;
  void AlignBaseline(const TOrvelFlexLine& line, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;

 protected:
  float BoxSizingExtras() const override;
};

// -1, 0 or 1 by Order, then SourceIndex.
int32_t CompareFlexItems(const TOrvelFlexItem& a, const TOrvelFlexItem& b);

// A flex factor times 1000, halves to even, clamped to the 32-bit range.
int32_t ScaledFlexFactor(float factor);

}  // namespace orvel
