#pragma once
// Orvel.RenderBlockContext: the block box whose in-flow children are block-level boxes. The block
// box's Prepare puts it in the place of a block with a block-level child (the class reference
// TOrvelRenderBlock::BlockContextClass).
//
// LayoutContent stacks the children from top to bottom: floats go through PlaceFloat; clearance
// pushes a child below floats; boxes that must not overlap floats (replaced elements, formatting-
// context roots, tables) are narrowed to the free band or moved below the floats; vertical margins
// collapse between siblings, between this box and its first and last child, and through empty
// boxes; auto margins centre or align a child; absolutely positioned children are laid out at their
// static position (the positioned pass places them); relative offsets are applied. The block box's
// Layout sizes this box around it.
#include <limits>

#include "engine/layout/RenderBlock.h"

namespace orvel {

class TOrvelRenderBlockContext : public TOrvelRenderBlock {
 public:
  explicit TOrvelRenderBlockContext(TOrvelElement* element);

  // Overrides of the render item.
  // Moves every child down for the element's vertical-align middle or bottom when the box is
  // taller than its content (table cells).
  bool AlignContentVertically() override;
  // The first (last) in-flow child's first (last) baseline in this box's margin-box coordinates;
  // without one, the base's answer (the first) or the bottom of the margin box (the last).
  float FirstBaseline() override;
  float LastBaseline() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  bool IsContextFor(bool blockContent) const override { return blockContent; }

  // Overrides of the block box. Places the children in the content box; may raise this box's top and
  // bottom margins (margins collapsing through it); returns the widest width a child's layout used.
  float LayoutContent(float x, float y, bool secondPass, const TOrvelContainingBlock& cb,
                      TOrvelFormattingContext* fc) override;

 private:
  // The first (last) child in flow, floats included; null without one.
  TOrvelRenderItem* BaselineChild(bool last) const;

  // How far AlignContentVertically moved the children down since LayoutContent placed them: a box
  // whose layout was answered again stays where it is in the same shift and asks for a layout of
  // its own for another.
  float FContentShift = 0;
  // How far the content reached down where LayoutContent placed it, once it was first aligned (NaN
  // until then): the shift taken back off moved children could come out a rounding step off, and
  // an answered box aligned again in the same height would move by that step.
  float FAlignedContent = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace orvel
