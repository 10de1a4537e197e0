#pragma once
// Orvel.RenderItem: one box of the render tree, made for one element, and the class references
// through which the document model makes boxes without knowing the layout library.
//
// The box classes (block, inline, table, flex, grid, image, input, ...) live in the layout library,
// which depends on the document model. So the document and the elements reach boxes only through
// this base class: its fields, the placement that every box shares (PlaceAndLayout with the
// containing block a box hands to its children, auto margins, relative offsets), and virtual
// operations whose bodies here are neutral until a box class of the layout overrides them. The
// layout registers one constructor per box class at start-up (RegisterRenderItemClass); asking for a
// box of a class nobody registered is an error (EOrvelRenderItemClassMissing), never a silent plain
// box.
//
// Coordinates: Pos is the content box, relative to the parent's content box; the margin box starts
// at Pos less the left and top margins, borders and paddings (the "insets"). Layout reads the
// element's computed values, so every box that is laid out has an element with them.
//
// Ownership: a box owns its children (Children); the document owns the root box. Element and Parent
// are plain links.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/CompactVector.h"
#include "engine/base/NodeArena.h"
#include "engine/base/Types.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/ScrollView.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelCssLength;
class TOrvelDocument;
class TOrvelFormattingContext;
class TOrvelInkIndex;

// A box's own metrics: what its margins, paddings and borders resolve to.
struct TOrvelBoxMetrics {
  TOrvelMargins Margins;
  TOrvelMargins Paddings;
  TOrvelMargins Borders;

  bool operator==(const TOrvelBoxMetrics& other) const;
};

// Layout state kept across layouts.
//
// What a box's last layout left (its rectangles, its children, its lines, a grid's items) is the
// render tree itself. Besides it, the state below outlives the layout that made it, and a later
// layout of the box or of the page reads it instead of working it out again. Each entry is exact
// because it is keyed on everything that could make it differ. A new input of a box's layout is a
// member of TOrvelLayoutQuestion and a line of its SameInputs, from which every key of a kept answer
// is built (the caches' and the one of the layout with the caches off); a change that makes
// another entry read something new adds it to that entry's key. With the caches off
// (CacheSwitch.h) every entry is worked out afresh, or, for the kept answers, keyed on every bit of
// the question; the differential check compares the two, and against a truly fresh layout, which
// keeps no answer at all, wherever that is affordable.
//
// Within one document layout (forgotten when the next one starts: StartMemos, by MemoGeneration):
// - Kept answers (TRare::MeasuredLayouts, TOrvelMeasuredLayout below; with the caches on, 32 a box):
//   only of a box that lays out on its own (LaysOutOnItsOwn), or of a measure in a context that
//   holds no float and placed none. Keyed (Answers) on each input of the question as far as the
//   box's layout reads it: the widths by their values, the limits, size mode, depth and second
//   pass, the height as far as ReadsGivenHeight says it is read, the metrics an exact-size caller
//   resolved, the vertical insets of a border-box parent where the height is read, and the width
//   percentages count from in the unbounded room (RealWidth, PercentBase) where the subtree reads
//   it (ReadsPercentBase). Where the box stands is no part of it: RestoreAnswer places the content
//   box from the insets, as a layout does. A final layout (PlaceAndLayout) takes only the box's
//   latest answer (by LayoutCount), so the subtree stands as that answer's layout left it.
// - Another layout's answer: a caller that reads only the answer and the box's own metrics
//   (SizingLayout, MeasuringLayout) takes any earlier answer to its question, while the subtree
//   stands as a later layout left it. TRare::AnotherLayoutsAnswer (HoldsAnotherLayoutsAnswer) marks
//   the box until a final layout lays it out or restores its latest answer; every measured box is
//   placed so before the document layout ends, and the differential check reports one still marked.
// - An answer in another room (FindAnswer): a sizing answer serves a narrower room that still holds
//   it only for a subtree that measures alike in any room (MeasuresAlikeInAnyRoom).
// - The flex item's stale-children question (TOrvelFlexItem::ChildrenMayBeStale, LineQuestion): the
//   one caller that reads the children of a box given another layout's answer (a measuring line
//   layout that wants the item's baseline). MakeChildrenCurrent lays the item out again at its
//   line's question before they are read.
// - The room-free and percentage-base memos (TRare::RoomFree, TRare::BaseRead): properties of the
//   values and the tree, neither of which changes within a document layout.
// - The answers of the layout with the caches off (FindFreshAnswer): a box that lays out on its own
//   keeps each question asked of it with its last answer, keyed on every input of the question to
//   the bit: a layout reads nothing else of its surroundings, so the same key lays the subtree out
//   the same. Without them the reference's work would multiply with a nest's depth. A truly fresh
//   layout (TOrvelTrulyFresh) keeps none while it stays within its bound of box layouts.
// - Where a block that shares its parent's context starts its content
//   (TOrvelRenderBlock::ContentMoveAhead): kept relative to where its layout began, never summed
//   over layouts; set back on the box's first layout in a document layout (LaidOutInThisLayout),
//   and a box that now stands elsewhere beside floats is laid out again from where it stands.
// - A cell's kept alignment (FContentShift and FAlignedContent of the block and inline contexts): a
//   kept answer restores the cell without a layout, so its content stands where the last alignment
//   shifted it. FAlignedContent is how far the content reached where its own layout put it (worked
//   back from the shifted content it would round), so a cell aligned again in the same height
//   moves nothing; for another shift AlignContentVertically refuses and the table lays the cell out
//   afresh (LayoutAfresh). The cell's next layout (LayoutContent) sets both back.
// - Whether the box starts a block formatting context (OwnBlockContext): worked out where its
//   layout starts from values that change only between layouts; asserted against the element, and
//   read from the element with the caches off.
// - Within one box's layout: a grid's last span sum (keyed on its first and end track and the gap,
//   forgotten when a track changes), a line's running sums (keyed on its item count), the search
//   of an inline box's fragments by their top (while they come in that order: FOrderedByTop), the
//   float bands undone float by float back to a mark (rebuilt from the floats that stay with the
//   caches off), and a plain table cell's measure answered from its words (at the line's break
//   opportunities).
//
// Across document layouts:
// - The layout generation stamp (LaidOutGeneration, modulo kGenerations): the document layout in
//   which the box was last laid out. What it holds from an earlier one (its size, its children,
//   where its content started) is no answer for this one, and LaidOutInThisLayout tells.
// - The ink (InkKnown, InkSource, TRare::InkOverflow): worked out after each document layout and
//   each restyle that may change what is painted; read from a source only where the pass found the
//   source gives the same bits, and kept whole for every box with the caches off.
// - The ink narrowed after an SVG's reach is measured (NarrowInk): the ink pass takes the drawing
//   of an inline SVG whose reach no frame has measured to reach everywhere; the first frame that
//   draws it with its reach known (TOrvelElSvg::MeasuredReach, measured once of the drawing the
//   element loads once) narrows the box's ink and its ancestors' to what the pass finds with that
//   reach. The next ink pass starts from everywhere again.
// - A values block's edges (TOrvelSharedValues::EdgesKind, CalcBoxMetrics): margins, paddings and
//   borders without a percentage are resolved once per values block, which forgets them whenever
//   its values may change.
// - A table's copied values (TOrvelRenderTable::FValuesCopiedAt): keyed on the document's
//   LayoutValuesGeneration, which every restyle that changes how the page lays out moves on.
// - A scroll view's offsets (TRare::ScrollView): the page's own state, not an answer; each layout
//   measures the extent again and holds the offsets within it.
// - The widths of texts (the canvas's text-width cache): keyed on the font and the text.

// The question a layout of a box answers: all that the layout reads beside the tree and its
// elements' values. Every key of a kept answer is built from it through the one list of its inputs
// (SameInputs): the caches' keys compare each input as far as the box's layout reads it
// (TOrvelRenderItem::Answers), the layout with the caches off compares every input to the bit and
// digests them all. An input a layout comes to read is a member here and a line in that list, and
// every key holds it.
struct TOrvelLayoutQuestion {
  // The containing block the box is given.
  TOrvelContainingBlock Room;
  // The metrics an exact-size caller resolved, which the layout keeps (KeepsGivenMetrics); all 0
  // for any other question, whose layout resolves its own.
  TOrvelBoxMetrics Given;
  // The paddings and borders of a border-box parent that the heights in Room still hold, from which
  // percentage heights inside count (ParentSizingInsets).
  float ParentSizing = 0;
  bool SecondPass = false;

  enum class TInput : uint8_t {
    SecondPass,
    Width,
    InnerWidth,
    MinWidth,
    MaxWidth,
    SizeMode,
    Height,
    MinHeight,
    MaxHeight,
    Depth,
    Given,
    ParentSizing,
    RealWidth,
  };
  template <TInput Input>
  using TIn = std::integral_constant<TInput, Input>;

  // Whether same(TIn<input>(), a's input, b's input) holds for every input, in this order (the one
  // most often different first).
  template <class TSame>
  static bool SameInputs(const TOrvelLayoutQuestion& a, const TOrvelLayoutQuestion& b, TSame&& same) {
    using enum TInput;
    return same(TIn<SecondPass>(), a.SecondPass, b.SecondPass) && same(TIn<Width>(), a.Room.Width, b.Room.Width) &&
           same(TIn<InnerWidth>(), a.Room.InnerWidth, b.Room.InnerWidth) &&
           same(TIn<MinWidth>(), a.Room.MinWidth, b.Room.MinWidth) &&
           same(TIn<MaxWidth>(), a.Room.MaxWidth, b.Room.MaxWidth) &&
           same(TIn<SizeMode>(), a.Room.SizeMode, b.Room.SizeMode) &&
           same(TIn<Height>(), a.Room.Height, b.Room.Height) &&
           same(TIn<MinHeight>(), a.Room.MinHeight, b.Room.MinHeight) &&
           same(TIn<MaxHeight>(), a.Room.MaxHeight, b.Room.MaxHeight) &&
           same(TIn<Depth>(), a.Room.Depth, b.Room.Depth) && same(TIn<Given>(), a.Given, b.Given) &&
           same(TIn<ParentSizing>(), a.ParentSizing, b.ParentSizing) &&
           same(TIn<RealWidth>(), a.Room.RealWidth, b.Room.RealWidth);
  }
};

// A layout a box answered: the question, where its margin box was placed, what the layout
// returned, the box's own metrics after it, and the box's LayoutCount then. An answer to a question
// with an exact size is kept only when the layout left the metrics as they were given.
struct TOrvelMeasuredLayout {
  TOrvelLayoutQuestion Question;
  float X = 0;
  float Y = 0;
  uint32_t LayoutCount = 0;
  float Used = 0;
  TOrvelPosition Pos;
  TOrvelBoxMetrics Metrics;
  float PreferredWidthValue = 0;
  float ContentWidthValue = 0;
  bool RelativeApplied = false;
  // With the caches off, a digest of all the answer is keyed on (WholeQuestionDigest): the questions
  // a box keeps grow with its depth in a nest, and most differ in it, so a search compares it first.
  uint16_t Digest = 0;
};

// Optional predicate of hit testing: a box is hit only when it accepts it.
using TOrvelRenderItemFilter = bool (*)(const TOrvelRenderItem& item);

// The best text run found so far by the search for the nearest text.
struct TOrvelNearestText {
  TOrvelElement* Element = nullptr;  // null while none was found
  float Distance = 0;                // vertical distance times 10000 plus horizontal distance
};

class TOrvelRenderItem;
// A box's children, in a list of one pointer whose memory comes from the arena of the render tree,
// as the boxes' own does.
using TOrvelRenderItemList = TOrvelCompactVector<std::unique_ptr<TOrvelRenderItem>, TOrvelCurrentArena>;

class TOrvelRenderItem {
 public:
  // Metrics from the element's computed values with percentages as 0 (the layout resolves them
  // against the containing block later); table-internal boxes get no margins. No parent, no children.
  explicit TOrvelRenderItem(TOrvelElement* element);
  // Boxes come and go by the page: from the current arena, the document's while it builds and lays
  // out its render tree, so that the tree goes in bulk (ReleaseRenderTree).
  ORVEL_ARENA_NODE
  virtual ~TOrvelRenderItem();
  TOrvelRenderItem(const TOrvelRenderItem&) = delete;
  TOrvelRenderItem& operator=(const TOrvelRenderItem&) = delete;

  TOrvelElement* Element;              // the element the box was made for; owned by the document
  TOrvelRenderItem* Parent = nullptr;  // null for the root
  TOrvelRenderItemList Children;       // document order

 private:
  struct TRare;
  std::unique_ptr<TRare> FRare;  // the members that most boxes never set (TRare); null until one is

 public:
  TOrvelMargins Margins;   // used margins in pixels
  TOrvelMargins Paddings;  // used paddings
  TOrvelMargins Borders;   // used border widths
  // The content box: X and Y relative to the parent's content box (table row groups and rows are
  // skipped when positions are summed), Width and Height of the content area.
  TOrvelPosition Pos;
  // The document layout in which the box was last laid out, counted modulo kGenerations: what it
  // holds from a layout before that one (its size, its children, where its content started) is no
  // answer for this one. A box left unlaid for exactly kGenerations layouts would pass for laid out.
  static constexpr uint32_t kGenerations = 1u << 30;
  uint32_t LaidOutGeneration : 30 = 0;
  // Where InkOverflow() finds the ink the ink pass worked out (TInkSource).
  uint32_t InkSource : 2 = 0;
  // (A page has a box per word, and a box of 112 bytes takes a slot of the arena less than one of
  // 128: the flags below, the subclasses' own flags and the layout count share one word, the count
  // in the top bits, where counting up is one addition.)
  // White space that the inline layout collapsed away: neither painted, measured nor hit.
  uint32_t Collapsed : 1 = 0;
  // The relative-position shift was applied in the current layout (PlaceAndLayout resets it).
  uint32_t RelativeApplied : 1 = 0;
  // The position is not static; set by CollectPositioned.
  uint32_t IsPositioned : 1 = 0;
  // InkOverflow() answers with the ink of the layout the box holds now.
  uint32_t InkKnown : 1 = 0;
  // Set by a class whose boxes hold nothing outside their arena but their children list while it
  // holds: until the box makes its block of rare members (a positioned box registered with it, a
  // kept layout answer, a scroll view, a preferred width, a flex item's content width) or (a
  // subclass's own) anything else, each of which clears it. ReleaseRenderTree leaves such a box
  // without children where it is without asking it (ReleaseOutsideArena): a page's text runs are
  // most of its boxes.
  uint32_t BaseMembersOnly : 1 = 0;

 protected:
  // Flags of the subclasses, kept in the base's word where they take no byte of their own.
  // The list's box gave this list item its number before preparing it (TOrvelRenderBlock).
  uint32_t FNumbered : 1 = 0;
  // The fragments of an inline box come in order from the top, and it keeps its one fragment in
  // place (TOrvelRenderInline).
  uint32_t FOrderedByTop : 1 = 1;
  uint32_t FOneFragmentInPlace : 1 = 0;

 public:
  // The box is a block box (TOrvelRenderBlock or a class derived from it): asked of every child a
  // block lays out, where a dynamic_cast would cost more than the rest of the question.
  uint32_t IsBlockBox : 1 = 0;
  // The element's EstablishesBlockContext, worked out where the box's layout starts
  // (PlaceAndLayout): the values it reads change only between layouts. Read it through
  // OwnsBlockContext, during the box's layout.
  uint32_t OwnBlockContext : 1 = 0;
  // Layouts of this box so far: its children hold what the layout numbered so left. It is only
  // compared for equality within one document layout (the kept answers go with it) and subtracted
  // over one layout of a parent (to tell whether, or how often, the box was laid out in it), so
  // wrapping after 4 million layouts of one box is harmless.
  uint32_t LayoutCount : 22 = 0;
  // OwnBlockContext; a debug build checks it against a fresh answer, and with the caches off it is
  // the fresh answer.
  inline bool OwnsBlockContext() const;
  // The positioned descendants for which this box is the nearest positioned ancestor (the root takes
  // the rest), in z-index order after the positioned pass; boxes of this subtree.
  using TPositionedList = TOrvelCompactVector<TOrvelRenderItem*>;
  const TPositionedList& PositionedItems() const { return FRare != nullptr ? FRare->PositionedItems : kNoPositioned; }
  // Empties PositionedItems; adds item to it.
  void ClearPositionedItems() {
    if (FRare != nullptr) FRare->PositionedItems.clear();
  }
  void AddPositionedItem(TOrvelRenderItem& item) { Rare().PositionedItems.push_back(&item); }
  // For overflow scroll or auto, else null.
  TOrvelScrollView* ScrollView() const { return FRare != nullptr ? FRare->ScrollView.get() : nullptr; }
  // 0 when unset; a row flex container's minimum-width contribution, stored by the flex layout.
  float PreferredWidthValue() const { return FRare != nullptr ? FRare->PreferredWidthValue : 0; }
  void SetPreferredWidthValue(float value) {
    if (FRare != nullptr || value != 0) Rare().PreferredWidthValue = value;
  }
  // The outer width a block box's content asked for in its last layout, before the box's own
  // min-width bounded it (its layout returns it within the min-width): a flex item's base size is
  // the unbounded one. Only flex items keep it (the flex layout alone reads it); 0 for the rest.
  float ContentWidthValue() const { return FRare != nullptr ? FRare->ContentWidthValue : 0; }
  void SetContentWidthValue(float value) {
    if (FRare != nullptr || value != 0) Rare().ContentWidthValue = value;
  }
  // Whether the box made its block of rare members.
  bool HoldsRareMembers() const { return FRare != nullptr; }
  // Whether the box holds a sizing layout's answer of another of its layouts than the one its
  // subtree stands from (SizingLayout): sound only until the box is laid out again or given its
  // latest answer, which every box is before its document layout ends; one still holding it after
  // would show a subtree that no layout of the box left.
  bool HoldsAnotherLayoutsAnswer() const { return FRare != nullptr && FRare->AnotherLayoutsAnswer; }

  // The fragment that an inline box on one line keeps in place; null for every other box.
  const TOrvelPosition* FragmentInPlace() const { return FOneFragmentInPlace ? InPlaceFragment() : nullptr; }

  // Where the subtree may draw, in the coordinates of Pos (the parent's content box): the border
  // boxes, fragments, outlines and list markers of the box and of every box inside it, and what
  // their elements draw past them, reaching without end where no bound can be told (a fixed box
  // inside, an offset not yet applied, a list marker's number, an SVG drawing whose reach no frame
  // has measured yet). Painting leaves out a subtree whose ink misses the area being drawn, and hit
  // testing one whose ink misses the point. Worked out by UpdateInkOverflow after each document
  // layout and after a restyle that may change what is painted, and narrowed by NarrowInk after a
  // frame that measured an SVG's reach; read only while InkKnown (until then the box is never left
  // out).
  //
  // Most boxes' ink is their own rectangles grown by kInkSlack, and a page has boxes by the hundred
  // thousand: the pass keeps only where the ink is to be read (InkSource), and that is worked out
  // again from the box on each read, which painting and hit testing do for every box they visit. It
  // keeps the ink itself, in the rare block, only for the other boxes, and for every box while the
  // caches are off, so that a page checked with them off reads every ink as it was worked out.
  enum TInkSource : uint8_t {
    ikKept,            // kept in the rare block
    ikTextRun,         // OwnTextRunInk
    ikBorderBox,       // OwnBorderBoxInk
    ikBoxAndFragment,  // OwnBorderBoxInk and the fragment kept in place (OwnBoxAndFragmentInk)
  };
  TOrvelPosition InkOverflow() const {
    switch (InkSource) {
      case ikTextRun:
        return OwnTextRunInk();
      case ikBorderBox:
        return OwnBorderBoxInk();
      default:
        return InkOverflowElsewhere();
    }
  }
  // Keeps what the ink pass found for the box, to be read from source (which the pass has found to
  // give the same bits), or itself where that is ikKept or the caches are off.
  void SetInkOverflow(const TOrvelPosition& ink, TInkSource source) {
    InkKnown = true;
    if (source != ikKept && OrvelCachesEnabled) {
      InkSource = source;
    } else {
      KeepInkOverflow(ink);
    }
  }
  // How far past its rectangles a box may draw without an outline: the rounding of text to whole
  // pixels.
  static constexpr float kInkSlack = 2;
  // Ink that may reach anywhere (a fixed box's, drawn from the viewport): from the lowest float on
  // to infinity on both axes. Moved by where its boxes lie, however far that is, it still reaches
  // every point: its left and top stay the lowest a float can be (or become minus infinity) and its
  // right and bottom stay infinite, so no box holding it is ever left out of a frame or a hit test.
  // (Ink that is not finite is this ink.)
  static TOrvelPosition Everywhere() {
    return TOrvelPosition::Create(std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                                  std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
  }
  // The edges of a rectangle that the ink pass grows.
  struct TInkEdgeSums {
    float Left;
    float Top;
    float Right;
    float Bottom;
    TOrvelPosition Rect() const { return {Left, Top, Right - Left, Bottom - Top}; }
  };
  // A text run's own ink: its rectangle grown by kInkSlack.
  TInkEdgeSums OwnTextRunEdges() const {
    return {Pos.X - kInkSlack, Pos.Y - kInkSlack, Pos.Right() + kInkSlack, Pos.Bottom() + kInkSlack};
  }
  TOrvelPosition OwnTextRunInk() const { return OwnTextRunEdges().Rect(); }
  // A box's own ink without an outline: its border box grown by kInkSlack.
  TInkEdgeSums OwnBorderBoxEdges() const {
    return {Pos.X - Paddings.Left - Borders.Left - kInkSlack, Pos.Y - Paddings.Top - Borders.Top - kInkSlack,
            Pos.Right() + Paddings.Right + Borders.Right + kInkSlack,
            Pos.Bottom() + Paddings.Bottom + Borders.Bottom + kInkSlack};
  }
  TOrvelPosition OwnBorderBoxInk() const { return OwnBorderBoxEdges().Rect(); }
  // An inline box's own ink on one line: its border box and its fragment, each grown by kInkSlack.
  [[gnu::always_inline]] static TInkEdgeSums WithFragment(const TInkEdgeSums& box, const TOrvelPosition& fragment) {
    return {std::min(box.Left, fragment.X - kInkSlack), std::min(box.Top, fragment.Y - kInkSlack),
            std::max(box.Right, fragment.Right() + kInkSlack), std::max(box.Bottom, fragment.Bottom() + kInkSlack)};
  }
  TOrvelPosition OwnBoxAndFragmentInk(const TOrvelPosition& fragment) const {
    return WithFragment(OwnBorderBoxEdges(), fragment).Rect();
  }

  // Appends child and makes this box its parent (inline: the building of the tree calls it for every
  // box).
  void AddChild(std::unique_ptr<TOrvelRenderItem> child) {
    child->Parent = this;
    Children.push_back(std::move(child));
  }
  // The element's computed values.
  inline const TOrvelCssProperties& Css() const;

  // The one entry into the layout of a box: resolves the metrics against the containing block
  // (unless the caller set them for an exact size), places the margin box at (x, y) in the parent's
  // content coordinates and lays the subtree out, in a formatting context of its own when the
  // element starts one or fc is null. Returns what Layout returns: the used outer width.
  //
  // Within one document layout the same question gets the same answer. A box that lays out on its
  // own, asked again what its last layout was asked, is only moved to (x, y): its subtree is as that
  // layout left it (nothing lays a box out but the layouts of the boxes around it), and what its
  // layout read beside the question is held in the answer. Without this every layout of a box that
  // lays its children out more than once (to measure them, then at their final sizes) would lay out
  // again all that lies inside it, and the work would multiply with every level of nesting.
  float PlaceAndLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass);
  // PlaceAndLayout that lays the box out whatever answer it kept, for a caller that needs the
  // subtree as a layout leaves it rather than as it was moved since (a table cell whose content
  // stands aligned in another height).
  float LayoutAfresh(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass);
  // A layout of the box at (0, 0) whose caller reads only the answer and the box's own metrics,
  // never its children, before it lays the box out again (sizing questions: a table cell's minimum
  // and maximum, a shrink-to-fit width, a flex item's base size). Any earlier answer to the same
  // question in this document layout will do, not only the last one: the subtree may be another
  // layout's, and the box's own size that answer's. That is sound because a measuring layout is
  // never the last layout of what it lays out: every box is placed by a layout that is not
  // measuring (PlaceAndLayout in its real room), which finds the box's latest answer only where
  // its subtree is that answer's. With childrenRead the caller does read the children, and it is
  // PlaceAndLayout.
  float MeasuringLayout(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool childrenRead);
  // A layout with the margin box at (x, y) whose caller, like MeasuringLayout's without
  // childrenRead, reads only the answer and the box's own metrics: it lays the box out again with
  // PlaceAndLayout on every path, or it is a measuring layout itself.
  float SizingLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass);
  // Whether a measuring layout of the subtree answers alike in any room (the width of an automatic
  // width that it is given) between the width it answered and the room it answered in, and in any
  // room with space for nothing: every size in it comes from its content or from lengths, never
  // from the room (no percentage widths, margins or paddings on any side, text indents, floats,
  // positioned, flex or grid boxes, replaced elements, percentage table columns or table cells that
  // span columns, which a column of a width of its own may leave narrower than their widest), so
  // that only where its lines break depends on the room, and a line breaks at the same place in any
  // room it fitted in that is wider than it. The same holds for the width a layout that is not measuring
  // answers (not for the box's own width, which is the room's; its top and bottom percentages are
  // the room's too). Worked out once per document layout.
  bool MeasuresAlikeInAnyRoom();
  // Whether a layout of the subtree in the unbounded room reads the real room it stands in (the
  // containing block's PercentBase) beside its room: a box in it has sizes that do
  // (OwnSizesReadPercentBase). Worked out once per document layout.
  bool ReadsPercentBase();
  // Whether the box's own sizes count from the real room in the unbounded room: a percentage width,
  // or percentage margins or paddings of a flex item or a replaced box, which keep counting from
  // the containing block's width in a measure; the table adds its percentage columns.
  virtual bool OwnSizesReadPercentBase() const;
  // Whether a measuring layout of the box itself (its children aside) takes nothing from the room;
  // the table adds its columns' widths to what the base checks.
  virtual bool OwnSizesIgnoreRoom() const;
  // Whether a layout of the box reads the height it is given beyond the value of an exact one: only
  // to resolve a percentage of its own height or height limits. The boxes inside read the height
  // the box hands them, which without such a percentage is a length of its own, automatic, or the
  // exact height it was given.
  bool ReadsGivenHeight() const;
  // Whether the box was laid out in the document layout under way (or the last one, between layouts).
  bool LaidOutInThisLayout() const;
  // Whether the box's layout depends on nothing outside it but the question it is asked: it starts
  // a formatting context of its own (or has none to join), or it is a table, whose cells and
  // captions do. Only such boxes keep answers. Asked where the box's layout starts or after it.
  bool LaysOutOnItsOwn(const TOrvelFormattingContext* fc) const;

  // The margins, paddings and borders as they stand, and putting them back.
  TOrvelBoxMetrics Metrics() const { return {Margins, Paddings, Borders}; }
  void SetMetrics(const TOrvelBoxMetrics& metrics);

  // Used box metrics.
  float OuterWidth() const { return Margins.Horizontal() + Paddings.Horizontal() + Borders.Horizontal() + Pos.Width; }
  float OuterHeight() const { return Margins.Vertical() + Paddings.Vertical() + Borders.Vertical() + Pos.Height; }
  // From the margin box's left (top) edge to the content box.
  float LeftInsets() const { return Margins.Left + Paddings.Left + Borders.Left; }
  float TopInsets() const { return Margins.Top + Paddings.Top + Borders.Top; }
  float HorizontalInsets() const { return Margins.Horizontal() + Paddings.Horizontal() + Borders.Horizontal(); }
  float VerticalInsets() const { return Margins.Vertical() + Paddings.Vertical() + Borders.Vertical(); }
  // The top (bottom) padding and border when the box's sizes count the border box, else 0.
  float BoxSizingTopInset() const;
  float BoxSizingBottomInset() const;
  // PreferredWidthValue when set, else Pos.Width.
  float PreferredWidth() const {
    const float preferred = PreferredWidthValue();
    return preferred > 0 ? preferred : Pos.Width;
  }
  // The parent box is a flex (grid) container.
  bool IsFlexItem() const;
  bool IsGridItem() const;
  // The box's top (bottom) margin may collapse with its first (last) child's: no border or padding
  // on that side, in flow, not floated, a non-negative top margin, no clipping overflow, a parent,
  // and (top only) not a flex or grid item.
  bool CanCollapseTopMargin() const;
  bool CanCollapseBottomMargin() const;

  // Margins, paddings and borders resolved against refWidth (the vertical margins and paddings
  // too); table-internal boxes keep no margins. Edges that no percentage makes depend on refWidth
  // come from the values block, which works them out for the first box that reads it.
  void CalcBoxMetrics(float refWidth);
  // The computation itself, from the computed values alone.
  static void ResolveBoxEdges(const TOrvelCssProperties& css, float refWidth, TOrvelMargins& margins,
                              TOrvelMargins& paddings, TOrvelMargins& borders);
  // A CSS size resolved against reference; a keyword (auto, none) leaves value unchanged.
  void ResolveSize(const TOrvelCssLength& length, float reference, TOrvelSizeValue& value) const;
  // The paddings and borders of the parent that the heights in cb still hold: a parent sized
  // border-box hands its children its CSS height. 0 for an exact height and out of flow.
  float ParentSizingInsets(const TOrvelContainingBlock& cb) const;
  // The containing block this box gives its children, derived from the one it was given.
  void CalcChildContainingBlock(TOrvelContainingBlock& child, const TOrvelContainingBlock& parent) const;
  // Horizontal auto margins (and the -webkit- alignments of the parent's text-align) of an in-flow
  // block-level box in availableWidth; returns how far the caller moves the box right.
  float ResolveAutoMargins(float availableWidth);
  // Shifts a relatively positioned box by its offsets, once per layout.
  void ApplyRelativeOffset(const TOrvelContainingBlock& cb);
  // Moves the box by a relative offset already worked out and marks it moved, so neither the layout
  // nor painting moves it again.
  void ShiftRelative(TOrvelPoint by);
  // The shift of a relatively positioned box in cb; (0, 0) for any other box.
  TOrvelPoint RelativeOffset(const TOrvelContainingBlock& cb) const;

  // --- Positioned boxes (RenderItemPositioned.cpp) ---

  // Adds item to the PositionedItems of the nearest box from this one upwards whose position is not
  // static, or of the root.
  void RegisterPositioned(TOrvelRenderItem& item);
  // From the origin of the containing block of item (registered with this box) to the content origin
  // of item's parent: this box's padding-box origin, or the viewport origin for a fixed item and for
  // an absolute one registered with a root that is not positioned.
  TOrvelPoint ContainingBlockOffset(const TOrvelRenderItem& item) const;
  // A CSS height (width) limited by max- and then min-height (-width), both against cbHeight
  // (cbWidth), plus the vertical (horizontal) margins, paddings and borders.
  float ClampedOuterHeight(float height, float cbHeight) const;
  float ClampedOuterWidth(float width, float cbWidth) const;
  // How far content that cannot wrap must reach past a shrink-to-fit box before the box is laid out
  // again wider: less is rounding, not content.
  static constexpr float kGrowSlack = 0.5f;
  // Where a box that shrinks to fit stands, which decides how it takes content that cannot wrap in
  // its room (ShrinkToFitReach).
  enum class TShrinkPlace : uint8_t {
    Flow,  // in the flow of its block: a fit-content block, an absolute box at its static position
    Line,  // on a line, which goes on after it: an inline-block, an inline flex or grid container
    LeftFloat,
    RightFloat,
    AnchoredLeft,   // an absolutely positioned box placed by its left offset or its static position
    AnchoredRight,  // an absolutely positioned box placed by its right offset
  };
  // How far a box of automatic width that shrinks to fit in room px, standing at place, grows where
  // even its narrowest content is wider than the room, and to which side: the outer width up to which
  // it holds its narrowest content. Past that width the content overflows the box on its end side,
  // the right, where the view scrolls. fromStart is, for a box anchored to the right, how far its
  // right edge stands from the start of the box that scrolls it (the page's left edge, or the
  // content edge of the nearest ancestor that does not show its overflow, which cuts off what
  // stands in its paddings).
  static float ShrinkToFitReach(TShrinkPlace place, float room, float fromStart);
  // The outer widths of this box of automatic width in cb that shrinks to fit in room px:
  // Width, the box's own, and Reported, what its layout reports to the box around it (its content's
  // width, which the box's max-width does not bound: a box that shrinks to fit around it holds its
  // content). Width is its max-content width, or the room when that is wider; where its min-content
  // width is wider still, it grows as ShrinkToFitReach says for place and fromStart. Its own margins,
  // paddings and borders are resolved against refWidth (which they keep), and the percentages of
  // margins and paddings inside it count as nothing, as a browser sizes a box that shrinks to fit; a
  // percentage width inside counts from the room the box stands in (cb's), never from the unbounded
  // room of the max-content measure. Then bounded by the box's min- and max-width, percentages
  // against refWidth (none in a measuring cb). The measuring layouts ask the same questions whatever
  // the room (the room it stands in only where a percentage width inside reads it), so a nest of
  // such boxes asks each box a bounded number of questions.
  struct TFitWidths {
    float Width = 0;
    float Reported = 0;
  };
  TFitWidths FitContentOuterWidths(const TOrvelContainingBlock& cb, float refWidth, float room,
                                   TShrinkPlace place = TShrinkPlace::Flow, float fromStart = 0);
  // The horizontal insets with the box's metrics resolved against refWidth (which they keep).
  float OwnInsetsAt(float refWidth);
  // Grows rect to the border boxes of the visible subtree at (x, y), down to boxes that clip their
  // overflow and not into fixed boxes.
  void AccumulateBorderBox(TOrvelPosition& rect, float x, float y) const;

  // --- Paint order and hit testing (RenderItemPaint.cpp) ---

  // Not collapsed, displayed and visible: invisible boxes are skipped with their subtree.
  bool IsVisible() const;
  // Works out InkOverflow for every box of the subtree, from the layout it holds now, and records
  // in index how far the children of the boxes with many children reach.
  void UpdateInkOverflow(TOrvelInkIndex& index);
  // The root's MeasureScrollExtent (extent from (0, 0)) and UpdateInkOverflow in one walk of the
  // tree, each box measured before its ink reads its scroll view: the same extent, scroll views and
  // ink as the two walks one after the other, as long as no box class measures its extent its own
  // way.
  void MeasureAndUpdateInk(TOrvelSize& extent, TOrvelInkIndex& index);
  // The root's CollectPositioned, MeasureScrollExtent and UpdateInkOverflow in one walk, as long as
  // the walk meets no absolute or fixed box: then it answers true, and the extent, scroll views and
  // ink are left for MeasureAndUpdateInk after the positioned pass (which moves such boxes), the
  // positioned boxes marked and registered as CollectPositioned does.
  bool CollectMeasureAndUpdateInk(TOrvelSize& extent, TOrvelInkIndex& index);
  // Works the ink out again, taking what their elements have measured since the ink pass of how far
  // they draw past them, for each box of boxes and every box around it up to this root, with the
  // records in index of those boxes that have many children. The pass took such a reach for
  // everywhere: the ink only narrows.
  void NarrowInk(std::span<TOrvelRenderItem* const> boxes, TOrvelInkIndex& index);
  // Makes or updates the scroll view with the content's extent measured from the content origin.
  void SetScrollContent(const TOrvelSize& content);
  // Whether the point (in the parent's content coordinates) lies in the box: the fragments of inline
  // boxes and table rows, else the border box; right and bottom edges excluded.
  bool ContainsPoint(float x, float y);
  // The content origin in page coordinates: Pos summed with the ancestors' (row groups and rows
  // passed over) up to a fixed box, whose Pos counts from the viewport; with scrolled, less the
  // scroll offsets on the way.
  TOrvelPoint PageContentOrigin(bool scrolled) const;
  // The search behind NearestTextElement: the text runs of item's subtree against best, (x, y) in
  // the coordinates of item's parent's content box.
  static void FindNearestText(TOrvelNearestText& best, TOrvelRenderItem& item, float x, float y);

  // The virtual operations, in slot order.
  // Lays the box out with its margin box at (x, y) and returns its used outer width: the horizontal
  // insets plus the content width the box used (for an auto width the content's, not Pos.Width).
  // Called only through PlaceAndLayout. The base changes nothing and answers 0.
  virtual float Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass);
  // Called once after the tree is built: the box registers itself with its element and prepares
  // its children, putting each child's replacement in the child's place (freeing the child). Returns
  // the box that is to stand in this box's place, or null when this box stays.
  virtual std::unique_ptr<TOrvelRenderItem> Prepare();
  // Moves the content down inside the box for vertical-align middle or bottom (table cells).
  // Answers false, moving nothing, when the content stands aligned by another shift already: moved
  // by the difference of the two shifts it could land a rounding step off where content shifted
  // once lands, so the caller lays the box out again and aligns it then.
  [[nodiscard]] virtual bool AlignContentVertically();
  // How far vertical-align middle or bottom moves content that reaches down to content (from the top
  // of the content box, as laid out) inside the box's height; 0 for any other alignment or when the
  // content fills the box.
  float VerticalAlignShift(float content) const;
  // From the top of the margin box to the first (last) baseline; the base answers the bottom of the
  // border box.
  virtual float FirstBaseline();
  virtual float LastBaseline();
  // A new box of the same class for the same element: no children, fresh metrics.
  virtual std::unique_ptr<TOrvelRenderItem> CloneEmpty() const;
  // Appends the rectangles of the box's fragments in its parent's coordinates.
  virtual void GetFragmentRects(std::vector<TOrvelPosition>& rects);
  virtual void AddFragmentRect(const TOrvelPosition& rect);
  virtual void ClearFragmentRects();
  // Whether one of the fragments contains the point (right and bottom edges excluded).
  virtual bool FragmentContains(float x, float y);
  // Height at the top (bottom) taken by captions and not covered by the box's background.
  virtual float TopCaptionHeight();
  virtual float BottomCaptionHeight();
  // Moves the box down by dy.
  virtual void ShiftVertically(float dy);
  // Paints the children that belong to one layer: 1 in-flow blocks, 2 floats, 3 inline content,
  // 4 the positioned boxes of one z-index; (x, y) is the parent's content origin.
  virtual void PaintLayer(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, uint8_t layer, int32_t zIndex);
  // The element under the point among the children of one layer, topmost first; null when none.
  virtual TOrvelElement* HitTestLayer(float x, float y, float clientX, float clientY, uint8_t layer, int32_t zIndex,
                                      TOrvelRenderItemFilter filter);
  // Marks and registers the positioned boxes of the subtree (clearing the lists first); true when
  // one is absolute or fixed.
  virtual bool CollectPositioned();
  // Places the registered boxes against their containing blocks (mode 0 absolute and fixed, 1
  // absolute only, 2 fixed only), lays them out again where their size changed, hands the painted
  // areas of fixed boxes to the document, recurses into every registered box and orders the list by
  // z-index (document order among equals).
  virtual void LayoutPositioned(int32_t mode);
  // Grows extent to the right and bottom edges of the laid-out subtree, (x, y) being the parent's
  // content origin; makes or updates the scroll views of scrolling boxes. Fixed boxes and what lies
  // in them add nothing.
  virtual void MeasureScrollExtent(TOrvelSize& extent, float x, float y);
  // Paints the subtree (not the box's own element) as one stacking context: positioned boxes of
  // negative z-index, layers 1 to 3, positioned boxes of z-index 0 and then positive ones.
  virtual void Paint(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, bool withPositioned);
  // The element of the topmost box under the point, in the reverse order of painting; (x, y) in the
  // parent's content coordinates, (clientX, clientY) in the viewport's (for fixed boxes).
  virtual TOrvelElement* ElementAtPoint(float x, float y, float clientX, float clientY, TOrvelRenderItemFilter filter);
  // The element of the text run under the point, the last one in order; null when none.
  virtual TOrvelElement* TextElementAt(float x, float y);
  // The element of the text run nearest to the point: vertical distance first (times 10000), then
  // horizontal; the earliest of equals.
  virtual TOrvelElement* NearestTextElement(float x, float y);
  // For ReleaseRenderTree, once the box's children have been taken out of Children: frees what the
  // box holds outside arena (its lists in the thread's arena, a scroll view), lets go of what it holds
  // inside arena without destroying it, counting in abandoned each slot it so leaves there, and
  // answers true when the box itself is in arena and may be left there undestroyed. False asks the
  // caller to delete the box as usual, which its members are left fit for; the base answers false,
  // and each class whose members it knows opts in (ReleaseOwnOutsideArena does the base's part).
  virtual bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned);
  // The fragment kept in place, asked only of a box that says it keeps one (FOneFragmentInPlace);
  // the base keeps none.
  virtual const TOrvelPosition* InPlaceFragment() const;
  // Whether ReleaseRenderTree may leave the box in arena as it is: a box without children (nor
  // room for them) that holds nothing but arena memory (BaseMembersOnly).
  bool LeftAsLeafIn(const TOrvelNodeArena& arena) const {
    return BaseMembersOnly && Children.capacity() == 0 && arena.Holds(this);
  }

 protected:
  // The base's part of ReleaseOutsideArena.
  bool ReleaseOwnOutsideArena(TOrvelNodeArena& arena, size_t& abandoned);
  // What PaintLayer (HitTestLayer) does for each child it walks, for boxes that walk their children
  // in an order of their own (the table walks its captions and cells through its grid): child is
  // one of this box's boxes, (ox, oy) and (lx, ly) this box's content origin and the point local
  // to it.
  void PaintChildLayer(TOrvelRenderItem& child, TOrvelDC dc, float ox, float oy, const TOrvelPosition* clip,
                       uint8_t layer, int32_t zIndex);
  TOrvelElement* HitChildLayer(TOrvelRenderItem& child, float lx, float ly, float clientX, float clientY, uint8_t layer,
                               int32_t zIndex, TOrvelRenderItemFilter filter);
  // The children of box that a walk of the layer goes into when only some of them lead anywhere
  // (a walk of the positioned boxes of one z-index goes only the ways down to them), in tree order;
  // null when the walk goes into all of them.
  static const std::vector<TOrvelRenderItem*>* GuidedChildren(const TOrvelRenderItem& box, uint8_t layer);
  // Calls visit with each z-index of box's registered positioned boxes, ascending (descending when
  // reversed), while the walks of the positioned layer are guided to that z-index's boxes under box;
  // visit answers false to stop.
  static void ForEachPositionedLayer(const TOrvelRenderItem& box, bool reversed,
                                     const std::function<bool(int32_t zIndex)>& visit);

 private:
  // What most boxes never set: the few that do make the block when they first set one (a page has
  // boxes by the hundred thousand, a box per word). What it keeps across layouts, and what that is
  // keyed on, is in the list of kept layout state above TOrvelMeasuredLayout.
  struct TRare {
    ORVEL_THREAD_NODE
    TPositionedList PositionedItems;
    std::unique_ptr<TOrvelScrollView> ScrollView;
    // The last layouts of this box (when it lays out on its own) in the document layout numbered
    // MemoGeneration, so that a question asked again is answered without laying the subtree out.
    TOrvelCompactVector<TOrvelMeasuredLayout> MeasuredLayouts;
    float PreferredWidthValue = 0;
    float ContentWidthValue = 0;
    // The document layout that MeasuredLayouts, RoomFree and BaseRead belong to; they go with it.
    uint32_t MemoGeneration = 0;
    // MeasuresAlikeInAnyRoom's answer, while RoomFreeKnown. Only a box that keeps answers asks
    // it of itself (the boxes inside are asked through it), so only such boxes keep it: a walk
    // from one of them passes the boxes between it and the next such box below once.
    bool RoomFree = false;
    bool RoomFreeKnown = false;
    // ReadsPercentBase's answer, while BaseReadKnown; kept as RoomFree is.
    bool BaseRead = false;
    bool BaseReadKnown = false;
    // HoldsAnotherLayoutsAnswer.
    bool AnotherLayoutsAnswer = false;
    // The ink when InkSource is ikKept.
    TOrvelPosition InkOverflow;
  };
  inline static const TPositionedList kNoPositioned;
  // The block of rare members, made on first use; the box then holds memory outside its arena.
  TRare& Rare() {
    if (FRare == nullptr) {
      FRare.reset(new TRare);
      BaseMembersOnly = false;
    }
    return *FRare;
  }
  // InkOverflow() for the sources that take more than a few sums: the kept ink, or the fragment's.
  TOrvelPosition InkOverflowElsewhere() const;
  // Keeps ink in the rare block, to be read from there.
  void KeepInkOverflow(const TOrvelPosition& ink);
  // Forgets the answers, RoomFree and BaseRead of an earlier document layout (kept in the rare
  // block: a box without one has none of them).
  void StartMemos(const TOrvelDocument& document);
  // The question cb and secondPass ask of the box as it stands now.
  TOrvelLayoutQuestion Question(const TOrvelContainingBlock& cb, bool secondPass) const;
  // The stored answer to the question in this document layout; with latest, only the answer of
  // the box's last layout. Null when there is none.
  const TOrvelMeasuredLayout* FindAnswer(const TOrvelLayoutQuestion& question, bool latest);
  // FindAnswer with the caches off: an answer to the whole question, every input of it the same to
  // the bit.
  const TOrvelMeasuredLayout* FindFreshAnswer(const TOrvelLayoutQuestion& question, bool latest);
  // Whether the answer was given to the question as far as the box's layout reads it; besideRoom,
  // to the same question but for the room of an automatic width.
  template <bool BesideRoom>
  bool Answers(const TOrvelMeasuredLayout& answer, const TOrvelLayoutQuestion& question, bool readsHeight);
  // Puts back the box's own metrics of answer with its margin box at (x, y).
  void RestoreAnswer(const TOrvelMeasuredLayout& answer, float x, float y);
  void StoreAnswer(const TOrvelLayoutQuestion& question, float x, float y, float used);
  // The nearest box from this one upwards whose position is not static, or the root: the one the
  // positioned boxes below it register with.
  TOrvelRenderItem& PositionedHolder();
  // CollectPositioned with holder the box that the positioned boxes among the children register
  // with (handed down, so that no box walks up to find it).
  bool CollectPositionedInto(TOrvelRenderItem& holder);
  // PlaceAndLayout, which takes a kept answer only with takeAnswer.
  float PlaceAndLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass,
                       bool takeAnswer);
  // The layout itself, as PlaceAndLayout describes it.
  float LayoutHere(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass);
};

// Keeps a box's own metrics (position, margins, paddings, borders) across measuring layouts of it:
// those resolve percentages against nothing, and the box's real layout goes on with the real ones.
class TOrvelKeptBoxMetrics {
 public:
  explicit TOrvelKeptBoxMetrics(TOrvelRenderItem& box) : FBox(box), FPos(box.Pos), FMetrics(box.Metrics()) {}
  ~TOrvelKeptBoxMetrics() {
    FBox.Pos = FPos;
    FBox.SetMetrics(FMetrics);
  }
  TOrvelKeptBoxMetrics(const TOrvelKeptBoxMetrics&) = delete;
  TOrvelKeptBoxMetrics& operator=(const TOrvelKeptBoxMetrics&) = delete;

 private:
  TOrvelRenderItem& FBox;
  const TOrvelPosition FPos;
  const TOrvelBoxMetrics FMetrics;
};

// Table rows and row groups: a cell's position counts from the table's content box, so every sum of
// positions passes over them.
bool IsTransparentForPositions(const TOrvelRenderItem& item);

// A percentage, or a calc() sum with a percent part: a size that needs a definite reference.
bool DependsOnPercent(const TOrvelCssLength& length);

// The box classes that the document model asks for by name.
enum TOrvelRenderItemKind : uint8_t {
  rikBlock = 0,  // block, inline-block, list-item, table-caption, table-cell, flow-root
  rikInline,     // inline boxes and text runs
  rikTable,      // table, inline-table
  rikTablePart,  // row groups, header and footer groups, columns, column groups
  rikTableRow,   // table-row
  rikFlex,       // flex, inline-flex
  rikImage,      // the replaced box of img and svg
  rikInput,      // the replaced box of form controls
  rikGrid,       // grid, inline-grid
  rikKindCount
};

// A class reference: makes a new box of one class for the element.
using TOrvelRenderItemClass = std::unique_ptr<TOrvelRenderItem> (*)(TOrvelElement& element);

// Sets the class reference of a kind; null withdraws it.
void RegisterRenderItemClass(TOrvelRenderItemKind kind, TOrvelRenderItemClass create);
bool IsRenderItemClassRegistered(TOrvelRenderItemKind kind);

// Raised when a box of a kind is asked for whose class nobody registered.
class EOrvelRenderItemClassMissing : public std::runtime_error {
 public:
  explicit EOrvelRenderItemClassMissing(TOrvelRenderItemKind kind);
};

// Tears a whole render tree down, made (as a document makes its tree) in arena: a parent before its
// children, without recursion or memory of its own, and without destroying or freeing one by one the
// boxes, lines and lists that hold nothing outside the arena; then gives the arena's chunks back at
// once, when nothing else lives in it. Boxes made elsewhere are deleted as usual. A page has boxes by
// the hundred thousand, and lines and line items as many again: every slot freed alone costs about
// what making it did.
void ReleaseRenderTree(std::unique_ptr<TOrvelRenderItem> root, TOrvelNodeArena& arena);

// A new box of the registered class of the kind; raises EOrvelRenderItemClassMissing without one.
std::unique_ptr<TOrvelRenderItem> CreateRenderItemOfKind(TOrvelRenderItemKind kind, TOrvelElement& element);

// Inline, with the element known: every box reads its element's values many times in each layout,
// and a call for each read cost more than the read.
inline const TOrvelCssProperties& TOrvelRenderItem::Css() const { return *Element->GetCss(); }

inline bool TOrvelRenderItem::OwnsBlockContext() const {
  assert(OwnBlockContext == Element->EstablishesBlockContext());
  return OrvelCachesEnabled ? OwnBlockContext : Element->EstablishesBlockContext();
}

}  // namespace orvel
