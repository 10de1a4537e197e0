#pragma once
// Orvel.RenderBlock: the block box (block, inline-block, list-item, table-caption, table-cell and
// flow-root, and the anonymous boxes of the table fix-up), the base of the boxes that lay out
// content: the block and inline formatting contexts and the flex and grid containers.
//
// A plain block box never reaches layout. Its Prepare numbers list items, splits inline boxes
// around the blocks inside them, and then puts a formatting-context box in its place: a block
// formatting context when a child is block-level (inline runs among the blocks go into anonymous
// blocks), else an inline formatting context; the new box takes over the children. Those classes
// live in modules that depend on this one, so Prepare makes them through class references that
// RegisterLayoutClasses sets (a plain block box while one is null).
//
// Layout, inherited by every subclass, sizes the box: width (auto, exact, fit-content, min/max with
// min winning), height (auto, exact, percentages, aspect ratio, min/max), with a second content
// pass when a limit changed the width. The subclasses lay out the children in LayoutContent.
// PlaceFloat lays out and places a floated child for both formatting contexts.
#include <memory>

#include "engine/layout/tree/RenderItem.h"

namespace orvel {

class TOrvelRenderBlock;

// A class reference of Prepare: a new box of a class derived from the block box.
using TOrvelRenderBlockClass = std::unique_ptr<TOrvelRenderBlock> (*)(TOrvelElement* element);

class TOrvelRenderBlock : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderBlock(TOrvelElement* element);

  // The formatting-context classes that Prepare puts in a block box's place; null until
  // RegisterLayoutClasses sets them.
  static TOrvelRenderBlockClass BlockContextClass;
  static TOrvelRenderBlockClass InlineContextClass;

  // Overrides of the render item.
  // Sizes the box around LayoutContent; returns the horizontal insets plus the content width (the
  // exact width when the size is given).
  float Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
               bool secondPass) override;
  // Numbers a list item, splits inline boxes around blocks and answers the formatting-context box
  // that takes this box's place and children (the caller frees this box); null when this box is of
  // that class already (CreateFor) and keeps its place.
  std::unique_ptr<TOrvelRenderItem> Prepare() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  // Holds nothing outside the arena but what every box does.
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;

  // The block box of an element (the class reference of block boxes): of the formatting-context
  // class that its Prepare will want where the element's children tell it at a glance, so that the
  // box keeps its place instead of leaving a box's memory behind for every block of the page.
  static std::unique_ptr<TOrvelRenderItem> CreateFor(TOrvelElement& element);

  // The virtual operations the block box adds, in slot order.
  // Lays the children out inside the content box (cb is what this box gives its children: its
  // InnerWidth is the width available) and returns the content width they need; sets Pos.Height
  // to the content height. The base lays nothing out and answers 0.
  virtual float LayoutContent(float x, float y, bool secondPass, const TOrvelContainingBlock& cb,
                              TOrvelFormattingContext* fc);
  // Notice from PlaceFloat that a float among this box's children was just added to fc.
  virtual void FloatPlaced(TOrvelElementFloat side, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  // The box is of the formatting-context class that Prepare puts in the place of a block box whose
  // children are blocks (blockContent) or inline content. The block box itself is neither.
  virtual bool IsContextFor(bool blockContent) const;

  // Lays out a floated child and places its margin box no higher than y, beside the floats already
  // placed (or below them where it does not fit). Returns the summed outer width of the floats of
  // its side and depth at y (left floats), or the width they take from the right (right floats); 0
  // for a child that does not float.
  float PlaceFloat(TOrvelRenderItem& child, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  // Lays a floated or absolutely positioned child out again with its margin box at (x, y) at the
  // width its content needs (used: the outer width its first layout returned), given as an exact
  // width so that percentages of its margins keep their reference.
  static void ShrinkToContent(TOrvelRenderItem& child, float x, float y, float used, const TOrvelContainingBlock& cb,
                              TOrvelFormattingContext* fc);

 public:
  // (The base keeps the flag that the list's box numbered this list item, FNumbered, among its own:
  // with the value below a block box takes 136 bytes. A page has a block box per paragraph and
  // list item.)
  // Carried from one layout of the box to the next. A box either shares its parent's formatting
  // context or is the root of its own, for as long as it lives, so the two share their room.
  union {
    // A box that shares its parent's formatting context: how far below where its layout starts its
    // content box ended up after its last layout (its top margin collapsed with its first child's,
    // and the parent placed it by the margins that met). The next layout starts the content there,
    // so that the floats and lines inside meet the floats around at the height they will have.
    float ContentMoveAhead = 0;
    // A formatting-context root: the lowest float bottom its last layout placed, in its content
    // box. Vertical alignment inside a table cell counts the floats as content.
    float FloatsBottom;
  };
};

// The pieces of an inline box split around the first block-level box inside it (in it or in an
// inline box inside it): clones of the inline box holding what comes before and after the block.
struct TOrvelSplitPieces {
  std::unique_ptr<TOrvelRenderItem> Before;
  std::unique_ptr<TOrvelRenderItem> Block;
  std::unique_ptr<TOrvelRenderItem> After;
};

// Splits inlineBox around its first in-flow block-level descendant reached through inline boxes.
// False, and inlineBox untouched, when there is none; otherwise every child of inlineBox has moved
// into the pieces (its Children are left as empty entries) and the caller frees it.
bool SplitAroundBlock(TOrvelRenderItem& inlineBox, TOrvelSplitPieces& pieces);

// Splits inlineBox around every in-flow block-level descendant reached through inline boxes, in one
// walk: appends to pieces, in order, the blocks and between them clones of inlineBox holding what
// lies between: the clone before the first block and the one after the last always (with clones of
// the boxes inside that hold blocks), one between two blocks with nothing between them only for
// inlineBox itself, empty. False, and inlineBox untouched, when there is no block; otherwise every
// child of inlineBox has moved into the pieces and the caller frees it. A block deep in nested boxes
// costs no clone of the boxes around it unless something follows it in them.
bool SplitAroundBlocks(TOrvelRenderItem& inlineBox, TOrvelRenderItemList& pieces);

}  // namespace orvel
