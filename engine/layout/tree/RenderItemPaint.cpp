// Orvel.RenderItem: paint order, hit testing, the text runs under and near a point, and the
// scrollable extent.
//
// A box's subtree is painted as a stacking context in layers: positioned boxes with a negative
// z-index, then the in-flow block-level boxes (layer 1), the floats (2), the inline-level content
// (3), and the positioned boxes with z-index 0 or auto and then positive ones (4). Floats, atomic
// inlines and positioned boxes are painted whole in their layer. Hit testing walks the same layers
// in the reverse order, children from the last to the first.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {
namespace {

constexpr uint8_t kVisibilityVisible = 0;
constexpr uint8_t kLayerBlocks = 1;
constexpr uint8_t kLayerFloats = 2;
constexpr uint8_t kLayerInlines = 3;
constexpr uint8_t kLayerPositioned = 4;

// The element's computed values, read in place: the ink pass asks them of every box of the page,
// and painting and hit testing of every box they visit, several times.
const TOrvelCssProperties& CssOf(const TOrvelRenderItem& item) { return *item.Element->GetCss(); }

TOrvelContainer* HostOf(const TOrvelRenderItem& item) {
  const TOrvelDocument* document = item.Element->GetDocument();
  return document != nullptr ? document->Container : nullptr;
}

TOrvelPoint ScrollOffset(const TOrvelRenderItem& item) {
  const TOrvelScrollView* view = item.ScrollView();
  if (view == nullptr) return {};
  return TOrvelPoint::Create(view->ScrollX(), view->ScrollY());
}

// The registered boxes grouped by z-index, ascending; each group in tree order.
struct TZGroup {
  int32_t ZIndex;
  std::vector<TOrvelRenderItem*> Items;
};

std::vector<TZGroup> ZGroups(std::span<TOrvelRenderItem* const> items) {
  std::vector<std::pair<int32_t, TOrvelRenderItem*>> sorted;
  sorted.reserve(items.size());
  for (TOrvelRenderItem* item : items) sorted.emplace_back(CssOf(*item).GetZIndex(), item);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TZGroup> groups;
  for (const auto& [z, item] : sorted) {
    if (groups.empty() || groups.back().ZIndex != z) groups.push_back({z, {}});
    groups.back().Items.push_back(item);
  }
  return groups;
}

// The way from a stacking context down to its positioned boxes of one z-index: for every box on the
// way, the children that lead on, in tree order. A walk of that z-index's layer goes only into
// these, so a context whose boxes each have a z-index of their own is walked once in all, not once
// per z-index. The rest of the tree holds nothing that layer paints or hits.
class TLayerGuide {
 public:
  TLayerGuide(const TOrvelRenderItem& context, const std::vector<TOrvelRenderItem*>& targets) {
    for (TOrvelRenderItem* node : targets) {
      while (node != &context && node->Parent != nullptr) {
        const auto [at, isNew] = FChildren.try_emplace(node->Parent);
        // The targets come in tree order, so a child that leads on again comes right after itself.
        if (at->second.empty() || at->second.back() != node) at->second.push_back(node);
        if (!isNew) break;  // the way on up is known
        node = node->Parent;
      }
    }
  }

  // The children of box that lead on; empty when box is off the way.
  const std::vector<TOrvelRenderItem*>& ChildrenOf(const TOrvelRenderItem& box) const {
    static const std::vector<TOrvelRenderItem*> none;
    const auto at = FChildren.find(&box);
    return at == FChildren.end() ? none : at->second;
  }

 private:
  std::unordered_map<const TOrvelRenderItem*, std::vector<TOrvelRenderItem*>> FChildren;
};

// The guide of the positioned layer being walked; the walks of the other layers go everywhere.
const TLayerGuide* ActiveGuide = nullptr;

// Walks one z-index's layer of a stacking context with its guide, and puts back the guide of the
// context around it (painting a positioned box whole walks its own context's layers inside).
class TGuidedWalk {
 public:
  TGuidedWalk(const TOrvelRenderItem& context, const TZGroup& group)
      : FGuide(context, group.Items), FOuter(ActiveGuide) {
    ActiveGuide = &FGuide;
  }
  ~TGuidedWalk() { ActiveGuide = FOuter; }
  TGuidedWalk(const TGuidedWalk&) = delete;
  TGuidedWalk& operator=(const TGuidedWalk&) = delete;

 private:
  TLayerGuide FGuide;
  const TLayerGuide* FOuter;
};

// The children of box whose ink may reach the band from top to bottom of its content coordinates:
// those the document's ink index leaves in, else all of them.
TOrvelInkIndex::TRange ChildrenReaching(const TOrvelRenderItem& box, float top, float bottom) {
  const size_t count = box.Children.size();
  if (count < TOrvelInkIndex::kIndexedChildren || !box.InkKnown || box.Element == nullptr) return {0, count};
  const TOrvelDocument* document = box.Element->GetDocument();
  return document != nullptr ? document->InkIndex.ChildrenReaching(box, top, bottom) : TOrvelInkIndex::TRange{0, count};
}

// Calls visit for the children of box that a walk of layer goes into, first to last (or last to
// first), of the walk's own children only those in range; visit returns false to stop.
template <class Visit>
void ForEachChild(TOrvelRenderItem& box, uint8_t layer, bool reversed, TOrvelInkIndex::TRange range, Visit visit) {
  if (layer == kLayerPositioned && ActiveGuide != nullptr) {
    const std::vector<TOrvelRenderItem*>& children = ActiveGuide->ChildrenOf(box);
    if (reversed) {
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!visit(**it)) return;
    } else {
      for (TOrvelRenderItem* child : children)
        if (!visit(*child)) return;
    }
    return;
  }
  if (reversed) {
    for (size_t i = range.Last; i-- > range.First;)
      if (!visit(*box.Children[i])) return;
  } else {
    for (size_t i = range.First; i < range.Last; ++i)
      if (!visit(*box.Children[i])) return;
  }
}

// The shift of a relatively positioned box whose offset the layout has not applied (the root, or a
// box before the first positioned pass, or one a restyle made relative since the last layout): its
// offsets as plain numbers. A text run takes its parent's offsets only to move with it, and it does
// whenever its parent moves.
TOrvelPoint PendingRelativeShift(const TOrvelRenderItem& item) {
  const TOrvelCssProperties& css = CssOf(item);
  if (css.Position != posRelative || item.IsPositioned || item.RelativeApplied || css.Display == dispInlineText)
    return {};
  TOrvelPoint shift;
  if (!css.Left.IsKeyword()) {
    shift.X = css.Left.Value();
  } else if (!css.Right.IsKeyword()) {
    shift.X = -css.Right.Value();
  }
  if (!css.Top.IsKeyword()) {
    shift.Y = css.Top.Value();
  } else if (!css.Bottom.IsKeyword()) {
    shift.Y = -css.Bottom.Value();
  }
  return shift;
}

// Moves a box by its pending relative shift while it lives, and back.
class TRelativeShift {
 public:
  explicit TRelativeShift(TOrvelRenderItem& item) : FItem(item), FShift(PendingRelativeShift(item)) {
    FItem.Pos.X += FShift.X;
    FItem.Pos.Y += FShift.Y;
  }
  ~TRelativeShift() {
    FItem.Pos.X -= FShift.X;
    FItem.Pos.Y -= FShift.Y;
  }
  TRelativeShift(const TRelativeShift&) = delete;
  TRelativeShift& operator=(const TRelativeShift&) = delete;

 private:
  TOrvelRenderItem& FItem;
  TOrvelPoint FShift;
};

// The kinds of child a layer treats differently.
struct TChildKind {
  bool Floated;
  bool Positioned;
  bool InlineLevel;
  bool Atomic;  // inline-block, inline-table, inline-flex, inline-grid: painted whole
  bool Block;   // in-flow and block-level
  // An in-flow block with opacity below 1: painted whole in the block layer, inside one opacity
  // group with its floats and inline content.
  bool TranslucentBlock;
  // The layers 1 to 3 of the parent go on into the child's children.
  bool Descended;
};

TChildKind KindOf(const TOrvelRenderItem& child) {
  const TOrvelElement& element = *child.Element;
  TChildKind kind{};
  kind.Floated = element.IsFloating();
  kind.Positioned = child.IsPositioned;
  kind.InlineLevel = element.IsInlineLevel();
  kind.Atomic = element.IsAtomicInline();
  kind.Block = !kind.InlineLevel && !kind.Floated && !kind.Positioned;
  kind.TranslucentBlock = kind.Block && CssOf(child).Opacity < 1;
  kind.Descended = !kind.Floated && !kind.Positioned && !kind.Atomic && !kind.TranslucentBlock;
  return kind;
}

bool Accepts(TOrvelRenderItemFilter filter, const TOrvelRenderItem& item) { return filter == nullptr || filter(item); }

// --- Ink overflow ---

// Far enough sideways for any list marker's number, and where empty edges start; finite, so that
// moving it stays exact enough.
constexpr float kFar = 1e9f;
// What a box may draw past its rectangles: the rounding of text rectangles to whole pixels.
constexpr float kInkSlack = TOrvelRenderItem::kInkSlack;

// A rectangle by its edges, grown one rectangle at a time; empty (Left > Right) until the first.
struct TInkEdges {
  float Left = kFar;
  float Top = kFar;
  float Right = -kFar;
  float Bottom = -kFar;

  // Grows to cover the rectangle from (left, top) to (right, bottom), whichever way round.
  [[gnu::always_inline]] void Add(float left, float top, float right, float bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Left = std::min(Left, left);
    Top = std::min(Top, top);
    Right = std::max(Right, right);
    Bottom = std::max(Bottom, bottom);
  }
  void Add(const TOrvelPosition& rect) { Add(rect.X, rect.Y, rect.Right(), rect.Bottom()); }
  [[gnu::always_inline]] void Add(const TOrvelRenderItem::TInkEdgeSums& edges) {
    Add(edges.Left, edges.Top, edges.Right, edges.Bottom);
  }
  bool IsEmpty() const { return Right < Left; }
  TOrvelPosition Rect() const { return TOrvelPosition::Create(Left, Top, Right - Left, Bottom - Top); }
  // Whether the edges are those sums, bit for bit: then Rect() is theirs too.
  bool Are(const TOrvelRenderItem::TInkEdgeSums& edges) const {
    return std::bit_cast<uint32_t>(Left) == std::bit_cast<uint32_t>(edges.Left) &&
           std::bit_cast<uint32_t>(Top) == std::bit_cast<uint32_t>(edges.Top) &&
           std::bit_cast<uint32_t>(Right) == std::bit_cast<uint32_t>(edges.Right) &&
           std::bit_cast<uint32_t>(Bottom) == std::bit_cast<uint32_t>(edges.Bottom);
  }
};

bool IsFinite(const TOrvelPosition& rect) {
  return std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width) && std::isfinite(rect.Height);
}

// Rows and row groups pass their cells' positions through.
bool PassesPositionsThrough(uint8_t display) {
  return display == dispTableRow || display == dispTableRowGroup || display == dispTableHeaderGroup ||
         display == dispTableFooterGroup;
}

// Grows ink by one fragment of the box. A fragment is the margin box on its line: a negative
// margin leaves the border box, which the background fills, reaching past it.
[[gnu::always_inline]] inline void AddFragmentInk(const TOrvelRenderItem& item, float spread,
                                                  const TOrvelPosition& fragment, TInkEdges& ink) {
  const TOrvelMargins& margins = item.Margins;
  const float left = spread + std::max(-margins.Left, 0.0f);
  const float top = spread + std::max(-margins.Top, 0.0f);
  const float right = spread + std::max(-margins.Right, 0.0f);
  const float bottom = spread + std::max(-margins.Bottom, 0.0f);
  ink.Add(fragment.X - left, fragment.Y - top, fragment.Right() + right, fragment.Bottom() + bottom);
}

// What the pass found for a box: its ink, and where InkOverflow() is to read it from (ikKept
// unless the ink is the box's own, bit for bit). While the pass works the ink out, Own is the own
// ink it may yet be, of the border box Box and the fragment Fragment.
struct TFoundInk {
  TOrvelPosition Rect;
  TOrvelRenderItem::TInkSource Own = TOrvelRenderItem::ikKept;
  TOrvelRenderItem::TInkEdgeSums Box{};
  const TOrvelPosition* Fragment = nullptr;
};

// Grows ink by where the box's own element may draw, in the coordinates of its Pos: its border
// box, its fragments (inline boxes, table rows), its outline and its list marker; false when that
// cannot be bounded. (What a few elements draw past their boxes is AddDrawnInk's.) inPlace is the
// box's FragmentInPlace() when it is an inline box or a row; fragments is scratch room. Tells found
// which own ink of the box that may be.
[[gnu::always_inline]] inline bool AddOwnInk(TOrvelRenderItem& item, const TOrvelCssProperties& css,
                                             const TOrvelPosition* inPlace, TInkEdges& ink,
                                             std::vector<TOrvelPosition>& fragments, TFoundInk& found) {
  const TOrvelPosition& pos = item.Pos;
  float spread = kInkSlack;
  if (css.OutlineStyle > bsHidden && css.OutlineWidth > 0) spread += css.OutlineWidth;
  const TOrvelMargins& paddings = item.Paddings;
  const TOrvelMargins& borders = item.Borders;
  // The border box and the content box (the same but for negative paddings). Without an outline
  // the border box's sums are OwnBorderBoxEdges().
  found.Box = {pos.X - paddings.Left - borders.Left - spread, pos.Y - paddings.Top - borders.Top - spread,
               pos.Right() + paddings.Right + borders.Right + spread,
               pos.Bottom() + paddings.Bottom + borders.Bottom + spread};
  if (spread != kInkSlack) found.Own = TOrvelRenderItem::ikKept;
  ink.Add(found.Box);
  ink.Add(pos.X - spread, pos.Y - spread, pos.Right() + spread, pos.Bottom() + spread);
  if (css.Display == dispInline || css.Display == dispTableRow) {
    // Most inline boxes stand on one line and keep their one fragment in place: no list to fill.
    if (const TOrvelPosition* fragment = inPlace) {
      AddFragmentInk(item, spread, *fragment, ink);
      if (found.Own == TOrvelRenderItem::ikBorderBox) found.Own = TOrvelRenderItem::ikBoxAndFragment;
      found.Fragment = fragment;
    } else {
      found.Own = TOrvelRenderItem::ikKept;
      fragments.clear();
      item.GetFragmentRects(fragments);
      for (const TOrvelPosition& rect : fragments) AddFragmentInk(item, spread, rect, ink);
    }
  }
  if (css.Display == dispListItem && (css.ListStyleType != lstNone || !css.ListStyleImage.empty())) {
    // An image marker may stand higher than the box; a number reaches as far left as it is long.
    if (!css.ListStyleImage.empty()) return false;
    // A bullet is centred on the first line and a number stands on the first baseline, on either
    // side of the box and as wide as its text.
    const float baseline = pos.Y + item.FirstBaseline() - item.TopInsets();
    const float reach = css.GetLineHeight() + css.FontMetrics.Height + css.GetFontSize() + kInkSlack;
    ink.Add(-kFar, std::min(pos.Y, baseline) - reach, kFar, std::max(pos.Y, baseline) + reach);
  }
  return true;
}

// Grows ink by what the box's element draws past its box (DrawnExtent, taking a reach measured
// already where takeMeasured says), as far again as its own ink reaches past its rectangles. Few
// elements draw there, and the walk of every box stays lean without their work.
[[gnu::noinline]] void AddDrawnInk(TOrvelRenderItem& item, const TOrvelCssProperties& css, TInkEdges& ink,
                                   bool takeMeasured) {
  TOrvelPosition drawn;
  if (!item.Element->DrawnExtent(item, drawn, takeMeasured)) return;
  float spread = kInkSlack;
  if (css.OutlineStyle > bsHidden && css.OutlineWidth > 0) spread += css.OutlineWidth;
  ink.Add(drawn.X - spread, drawn.Y - spread, drawn.Right() + spread, drawn.Bottom() + spread);
}

// A run of text in the flow, without boxes inside.
bool IsPlainTextRun(const TOrvelCssProperties& css) {
  return css.Display == dispInlineText && css.Position == posStatic;
}

// A plain text run's ink: its rectangle, rounded to whole pixels when drawn. Most boxes of a page
// are such runs, and a call of its own would cost as much as the work.
[[gnu::always_inline]] inline TFoundInk TextRunInk(const TOrvelRenderItem& item) {
  const TOrvelRenderItem::TInkEdgeSums own = item.OwnTextRunEdges();
  TInkEdges ink;
  ink.Add(own);
  const TOrvelPosition rect = ink.Rect();
  if (!IsFinite(rect)) return {TOrvelRenderItem::Everywhere()};
  return {rect, ink.Are(own) ? TOrvelRenderItem::ikTextRun : TOrvelRenderItem::ikKept};
}

// The ink of item's subtree (Everywhere where it cannot be bounded), from the layout it holds now;
// children holds how far its children's ink reaches, inPlace is as AddOwnInk's, takeMeasured as
// AddDrawnInk's.
[[gnu::always_inline]] inline TFoundInk InkOf(TOrvelRenderItem& item, const TInkEdges& children,
                                              const TOrvelPosition* inPlace, std::vector<TOrvelPosition>& fragments,
                                              bool takeMeasured) {
  if (item.Element == nullptr) return {TOrvelRenderItem::Everywhere()};
  const TOrvelCssProperties& css = CssOf(item);
  if (IsPlainTextRun(css) && children.IsEmpty()) return TextRunInk(item);
  // A fixed box is painted from the viewport origin, not from its parent's; a pending relative
  // offset moves the box only while it is painted.
  if (css.Position == posFixed) return {TOrvelRenderItem::Everywhere()};
  if (css.Position == posRelative) {
    const TOrvelPoint pending = PendingRelativeShift(item);
    if (pending.X != 0 || pending.Y != 0) return {TOrvelRenderItem::Everywhere()};
  }
  TFoundInk found{{}, TOrvelRenderItem::ikBorderBox};
  TInkEdges ink;
  if (!AddOwnInk(item, css, inPlace, ink, fragments, found)) return {TOrvelRenderItem::Everywhere()};
  if (item.Element->MayDrawPastItsBox()) AddDrawnInk(item, css, ink, takeMeasured);
  if (!children.IsEmpty()) {
    // Rows and row groups pass their cells' positions through; the content of a scrolling box moves
    // up and left by as much as it can scroll.
    float dx = 0;
    float dy = 0;
    float scrollX = 0;
    float scrollY = 0;
    if (!PassesPositionsThrough(css.Display)) {
      dx = item.Pos.X;
      dy = item.Pos.Y;
      if (const TOrvelScrollView* view = item.ScrollView(); view != nullptr) {
        scrollX = view->MaxScrollX();
        scrollY = view->MaxScrollY();
      }
    }
    if (!std::isfinite(dx) || !std::isfinite(dy)) return {TOrvelRenderItem::Everywhere()};
    ink.Add(children.Left + dx - scrollX, children.Top + dy - scrollY, children.Right + dx, children.Bottom + dy);
  }
  const TOrvelPosition rect = ink.Rect();
  if (!IsFinite(rect)) return {TOrvelRenderItem::Everywhere()};
  found.Rect = rect;
  // Own only where no other part moved an edge of the own ink.
  if (found.Own == TOrvelRenderItem::ikBorderBox && !ink.Are(found.Box)) found.Own = TOrvelRenderItem::ikKept;
  if (found.Own == TOrvelRenderItem::ikBoxAndFragment &&
      !ink.Are(TOrvelRenderItem::WithFragment(found.Box, *found.Fragment)))
    found.Own = TOrvelRenderItem::ikKept;
  return found;
}

// What the ink pass carries down the tree. A pass that collects the positioned boxes as it goes
// (CollectPositioned's marking and registering, box by box in the same order) stops measuring and
// working the ink out at the first absolute or fixed box: the positioned pass moves such boxes, and
// the extent and the ink are worked out after it.
struct TInkPass {
  TOrvelInkIndex& Index;
  std::vector<TOrvelPosition> Fragments;  // scratch room for a box's fragments
  bool OutOfFlow = false;                 // the pass met an absolute or fixed box
  // The boxes a walk that narrows goes into (TWalk::Narrow); the ink of the others stays.
  const std::unordered_set<const TOrvelRenderItem*>* Narrowed = nullptr;
};

[[maybe_unused]] bool SameBits(const TOrvelPosition& a, const TOrvelPosition& b) {
  return std::bit_cast<uint32_t>(a.X) == std::bit_cast<uint32_t>(b.X) &&
         std::bit_cast<uint32_t>(a.Y) == std::bit_cast<uint32_t>(b.Y) &&
         std::bit_cast<uint32_t>(a.Width) == std::bit_cast<uint32_t>(b.Width) &&
         std::bit_cast<uint32_t>(a.Height) == std::bit_cast<uint32_t>(b.Height);
}

// Keeps what the pass found for item.
[[gnu::always_inline]] inline void SetInk(TOrvelRenderItem& item, const TFoundInk& found) {
  item.SetInkOverflow(found.Rect, found.Own);
  // What is read again must be what was found: a debug build checks it of every box it lays out.
  assert(SameBits(item.InkOverflow(), found.Rect));
}

// Where a walk that measures the scrollable extent as it goes (MeasureScrollExtent's measuring,
// box by box in the same order) measures a box, and where it registers the positioned boxes among
// the box's children: the extent it grows, null where the box is not measured, the content origin
// of the box's parent, and the box positioned children register with, null where the walk does not
// collect them.
struct TWalkAt {
  TOrvelSize* Extent;
  float X;
  float Y;
  TOrvelRenderItem* Holder;
};

// Grows extent to reach x and y.
void GrowExtent(TOrvelSize& extent, float x, float y) {
  extent.Width = std::max(extent.Width, x);
  extent.Height = std::max(extent.Height, y);
}

// The box's own margin box, at (x, y), grows extent.
[[gnu::always_inline]] inline void GrowByMarginBox(TOrvelSize& extent, const TOrvelRenderItem& item, float x, float y) {
  GrowExtent(extent, x + item.Pos.X - item.LeftInsets() + item.OuterWidth(),
             y + item.Pos.Y - item.TopInsets() + item.OuterHeight());
}

bool VisibleWith(const TOrvelRenderItem& item, const TOrvelCssProperties& css) {
  return !item.Collapsed && css.Display != dispNone && css.Visibility == kVisibilityVisible;
}

// MeasureScrollExtent's part for item itself, where at says: grows at's extent by its edges, and
// answers where item's children are measured: into own (from 0, 0) for a box that scrolls or whose
// content grows no extent, else into at's extent from item's content origin (a row's or a row
// group's: the table's, which they pass through; an inline box's: its relative offset); nowhere for
// an invisible box.
// inPlace is item's FragmentInPlace() when it is an inline box or a row: an inline box that keeps
// its one fragment in place has no other. scrolls tells that own is the content of item's scroll view.
[[gnu::always_inline]] inline TOrvelSize* MeasureOwnExtent(TOrvelRenderItem& item, const TOrvelCssProperties& css,
                                                           const TWalkAt& at, const TOrvelPosition* inPlace,
                                                           TOrvelSize& own, bool& scrolls, float& cx, float& cy,
                                                           std::vector<TOrvelPosition>& fragments) {
  if (css.Display == dispInline || css.Display == dispTableRow) {
    const auto grow = [&](const TOrvelPosition& fragment) {
      GrowExtent(*at.Extent, at.X + fragment.Right(), at.Y + fragment.Bottom());
    };
    if (inPlace != nullptr) {
      grow(*inPlace);
    } else {
      fragments.clear();
      item.GetFragmentRects(fragments);
      for (const TOrvelPosition& fragment : fragments) grow(fragment);
    }
    // An inline box's children count from its origin (its relative offset); a row's cells stand in
    // the table's content box, as its fragments do.
    const bool row = css.Display == dispTableRow;
    cx = row ? at.X : at.X + item.Pos.X;
    cy = row ? at.Y : at.Y + item.Pos.Y;
    return at.Extent;
  }
  if (!VisibleWith(item, css)) return nullptr;
  const bool fixed = css.Position == posFixed;
  if (!fixed) GrowByMarginBox(*at.Extent, item, at.X, at.Y);
  scrolls = css.Overflow == ovScroll || css.Overflow == ovAuto;
  if (scrolls || fixed || css.Overflow != ovVisible) return &own;
  const bool through = PassesPositionsThrough(css.Display);
  cx = through ? at.X : at.X + item.Pos.X;
  cy = through ? at.Y : at.Y + item.Pos.Y;
  return at.Extent;
}

// CollectPositioned's part for child, among the children of a box whose positioned children
// register with holder: marks child and registers it; answers the box child's own positioned
// children register with.
[[gnu::always_inline]] inline TOrvelRenderItem* CollectChild(TOrvelRenderItem& child, TOrvelRenderItem& holder,
                                                             TInkPass& pass) {
  const uint8_t position = CssOf(child).Position;
  if (position == posStatic) {
    if (child.IsPositioned) child.IsPositioned = false;  // (the flag shares a word: most boxes stay static)
    return &holder;
  }
  child.IsPositioned = true;
  holder.AddPositionedItem(child);
  if (position == posAbsolute || position == posFixed) pass.OutOfFlow = true;
  return &child;
}

// What a walk does besides working the ink out; chosen when the walk is compiled, so that the ink
// pass after a restyle pays nothing for the others.
enum class TWalk : uint8_t {
  Ink,      // nothing more
  Measure,  // measures the scrollable extent
  Collect,  // collects the positioned boxes, and measures the extent
  // Nothing more either, but only of the boxes TInkPass::Narrowed names, taking what their
  // elements measured of how far they draw past them (TOrvelRenderItem::NarrowInk).
  Narrow,
};
constexpr bool MeasuresExtent(TWalk walk) { return walk == TWalk::Measure || walk == TWalk::Collect; }

template <TWalk W>
TOrvelPosition UpdateInk(TOrvelRenderItem& item, TInkPass& pass, const TWalkAt& at);

// Works out the ink of child's subtree and answers child's, measured and collected where at says: a
// plain text run's in place, without a call of its own.
template <TWalk W>
[[gnu::always_inline]] inline TOrvelPosition ChildInk(TOrvelRenderItem& child, TInkPass& pass, const TWalkAt& at) {
  if constexpr (W == TWalk::Narrow) {
    if (pass.Narrowed->contains(&child)) return UpdateInk<W>(child, pass, at);
    return child.InkKnown ? child.InkOverflow() : TOrvelRenderItem::Everywhere();
  }
  if (child.Children.empty() && child.Element != nullptr && IsPlainTextRun(CssOf(child))) {
    if constexpr (W == TWalk::Collect) {
      // A plain run is static and holds no positioned boxes.
      if (child.IsPositioned) child.IsPositioned = false;
      child.ClearPositionedItems();
    }
    // Nor is it fixed or an inline box, and it has no content to measure. A run has no margins,
    // paddings or borders: its margin box is its box, summed in the margin box's order.
    if constexpr (MeasuresExtent(W)) {
      if (at.Extent != nullptr && VisibleWith(child, CssOf(child)))
        GrowExtent(*at.Extent, at.X + child.Pos.X + child.Pos.Width, at.Y + child.Pos.Y + child.Pos.Height);
    }
    if constexpr (W == TWalk::Collect) {
      if (pass.OutOfFlow) return {};
    }
    const TFoundInk found = TextRunInk(child);
    SetInk(child, found);
    return found.Rect;
  }
  return UpdateInk<W>(child, pass, at);
}

// ChildInk for a child of a box whose positioned boxes register with holder, its children measured
// at inner; a walk that collects marks and registers the child first.
template <TWalk W>
[[gnu::always_inline]] inline TOrvelPosition EnterChild(TOrvelRenderItem& child, TInkPass& pass, const TWalkAt& inner,
                                                        TOrvelRenderItem* holder) {
  if constexpr (W == TWalk::Collect) {
    TWalkAt childAt = inner;
    childAt.Holder = CollectChild(child, *holder, pass);
    return ChildInk<W>(child, pass, childAt);
  } else {
    return ChildInk<W>(child, pass, inner);
  }
}

// Works out the ink of item's subtree and answers item's; records in the index how far the
// children of each box with many of them reach, as their ink comes. Measures the subtree's
// scrollable extent where at says as it goes, before each box's ink reads its scroll view, and
// collects its positioned boxes before it enters each box.
template <TWalk W>
TOrvelPosition UpdateInk(TOrvelRenderItem& item, TInkPass& pass, const TWalkAt& at) {
  [[maybe_unused]] TOrvelSize own;
  [[maybe_unused]] bool scrolls = false;
  TWalkAt inner{nullptr, 0, 0, nullptr};
  const TOrvelPosition* inPlace = nullptr;
  if (item.Element != nullptr) {
    const TOrvelCssProperties& css = CssOf(item);
    if (css.Display == dispInline || css.Display == dispTableRow) inPlace = item.FragmentInPlace();
    if constexpr (MeasuresExtent(W)) {
      if (at.Extent != nullptr)
        inner.Extent = MeasureOwnExtent(item, css, at, inPlace, own, scrolls, inner.X, inner.Y, pass.Fragments);
    }
  }
  if constexpr (W == TWalk::Collect) item.ClearPositionedItems();
  TInkEdges children;
  if (item.Children.size() >= TOrvelInkIndex::kIndexedChildren) {
    TOrvelInkIndex::TRecorder record(pass.Index, item);
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
      const TOrvelPosition ink = EnterChild<W>(*child, pass, inner, at.Holder);
      children.Add(ink);
      record.Note(ink);
    }
    record.Finish();
  } else {
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children)
      children.Add(EnterChild<W>(*child, pass, inner, at.Holder));
  }
  if constexpr (W == TWalk::Collect) {
    if (pass.OutOfFlow) return {};
  }
  if constexpr (MeasuresExtent(W)) {
    if (scrolls) item.SetScrollContent(own);
  }
  const TFoundInk found = InkOf(item, children, inPlace, pass.Fragments, W == TWalk::Narrow);
  SetInk(item, found);
  return found.Rect;
}

// Whether the child's subtree may draw in the area being drawn, (ox, oy) being its parent's content
// origin there. Leaving a subtree out changes no pixel of the area (the paint area tests compare it
// with looking at every box), and the ink is worked out afresh by every layout and restyle, so the
// cache switch leaves this skipping on: a page painted with and without kept answers then writes the
// same calls, and the two can be compared call by call.
bool MayDrawIn(const TOrvelRenderItem& child, float ox, float oy, const TOrvelPosition& area) {
  if (!child.InkKnown) return true;
  TOrvelPosition ink = child.InkOverflow();
  ink.X += ox;
  ink.Y += oy;
  return ink.Overlaps(area);
}

// Whether a point of the parent's content coordinates may hit the child's subtree.
bool MayHit(const TOrvelRenderItem& child, float lx, float ly) {
  if (!child.InkKnown) return true;
  const TOrvelPosition ink = child.InkOverflow();
  return ink.X <= lx && lx <= ink.Right() && ink.Y <= ly && ly <= ink.Bottom();
}

}  // namespace

void TOrvelRenderItem::UpdateInkOverflow(TOrvelInkIndex& index) {
  TInkPass pass{index, {}};
  UpdateInk<TWalk::Ink>(*this, pass, {nullptr, 0, 0, nullptr});
}

void TOrvelRenderItem::MeasureAndUpdateInk(TOrvelSize& extent, TOrvelInkIndex& index) {
  TInkPass pass{index, {}};
  UpdateInk<TWalk::Measure>(*this, pass, {&extent, 0, 0, nullptr});
}

bool TOrvelRenderItem::CollectMeasureAndUpdateInk(TOrvelSize& extent, TOrvelInkIndex& index) {
  TInkPass pass{index, {}};
  UpdateInk<TWalk::Collect>(*this, pass, {&extent, 0, 0, &PositionedHolder()});
  return pass.OutOfFlow;
}

void TOrvelRenderItem::NarrowInk(std::span<TOrvelRenderItem* const> boxes, TOrvelInkIndex& index) {
  std::unordered_set<const TOrvelRenderItem*> narrowed;
  for (const TOrvelRenderItem* box : boxes) {
    while (box != nullptr && narrowed.insert(box).second) box = box->Parent;
  }
  // Boxes of another tree are none of this root's.
  if (!narrowed.contains(this)) return;
  TInkPass pass{index, {}};
  pass.Narrowed = &narrowed;
  UpdateInk<TWalk::Narrow>(*this, pass, {nullptr, 0, 0, nullptr});
}

void TOrvelRenderItem::SetScrollContent(const TOrvelSize& content) {
  TRare& rare = Rare();
  if (rare.ScrollView != nullptr)
    rare.ScrollView->Update(Pos, content);
  else
    rare.ScrollView = std::make_unique<TOrvelScrollView>(Pos, content);
}

void TOrvelRenderItem::KeepInkOverflow(const TOrvelPosition& ink) {
  InkSource = ikKept;
  Rare().InkOverflow = ink;
}

TOrvelPosition TOrvelRenderItem::InkOverflowElsewhere() const {
  if (InkSource == ikBoxAndFragment) {
    // The fragment stays in place until the next layout, after which the pass looks again.
    if (const TOrvelPosition* fragment = FragmentInPlace()) return OwnBoxAndFragmentInk(*fragment);
    return Everywhere();
  }
  return FRare != nullptr ? FRare->InkOverflow : Everywhere();
}

bool IsTransparentForPositions(const TOrvelRenderItem& item) {
  return item.Element != nullptr && PassesPositionsThrough(CssOf(item).Display);
}

bool TOrvelRenderItem::IsVisible() const { return VisibleWith(*this, CssOf(*this)); }

TOrvelPoint TOrvelRenderItem::PageContentOrigin(bool scrolled) const {
  // Boxes made without an element (by hand) count as static.
  const auto isFixed = [](const TOrvelRenderItem& box) {
    return box.Element != nullptr && CssOf(box).Position == posFixed;
  };
  TOrvelPoint origin = TOrvelPoint::Create(Pos.X, Pos.Y);
  if (isFixed(*this)) return origin;
  for (const TOrvelRenderItem* box = Parent; box != nullptr; box = box->Parent) {
    if (scrolled) {
      const TOrvelPoint scroll = ScrollOffset(*box);
      origin.X -= scroll.X;
      origin.Y -= scroll.Y;
    }
    if (IsTransparentForPositions(*box)) continue;
    origin.X += box->Pos.X;
    origin.Y += box->Pos.Y;
    // A fixed box's position counts from the viewport.
    if (isFixed(*box)) break;
  }
  return origin;
}

// --- Painting ---

const std::vector<TOrvelRenderItem*>* TOrvelRenderItem::GuidedChildren(const TOrvelRenderItem& box, uint8_t layer) {
  if (layer != kLayerPositioned || ActiveGuide == nullptr) return nullptr;
  return &ActiveGuide->ChildrenOf(box);
}

void TOrvelRenderItem::ForEachPositionedLayer(const TOrvelRenderItem& box, bool reversed,
                                              const std::function<bool(int32_t zIndex)>& visit) {
  const std::vector<TZGroup> groups = ZGroups(box.PositionedItems());
  const auto visitGroup = [&](const TZGroup& group) {
    const TGuidedWalk walk(box, group);
    return visit(group.ZIndex);
  };
  if (reversed) {
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
      if (!visitGroup(*group)) return;
  } else {
    for (const TZGroup& group : groups)
      if (!visitGroup(group)) return;
  }
}

void TOrvelRenderItem::Paint(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, bool withPositioned) {
  if (!IsVisible()) return;
  const std::vector<TZGroup> groups = withPositioned ? ZGroups(PositionedItems()) : std::vector<TZGroup>();
  for (const TZGroup& group : groups) {
    if (group.ZIndex >= 0) continue;
    const TGuidedWalk walk(*this, group);
    PaintLayer(dc, x, y, clip, kLayerPositioned, group.ZIndex);
  }
  for (const uint8_t layer : {kLayerBlocks, kLayerFloats, kLayerInlines}) PaintLayer(dc, x, y, clip, layer, 0);
  for (const TZGroup& group : groups) {
    if (group.ZIndex < 0) continue;
    const TGuidedWalk walk(*this, group);
    PaintLayer(dc, x, y, clip, kLayerPositioned, group.ZIndex);
  }
}

void TOrvelRenderItem::PaintLayer(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, uint8_t layer,
                                  int32_t zIndex) {
  TOrvelContainer* host = HostOf(*this);
  const TOrvelCssProperties& css = CssOf(*this);
  const TOrvelPoint scroll = ScrollOffset(*this);
  const float ox = x + Pos.X - scroll.X;
  const float oy = y + Pos.Y - scroll.Y;

  // Clipped to the content box (unscrolled), its corners rounded by the radii less borders and paddings.
  const bool clipped = host != nullptr && css.Overflow != ovVisible && css.Display != dispInline;
  if (clipped) {
    TOrvelPosition content = Pos;
    content.X += x;
    content.Y += y;
    TOrvelPosition border = content;
    border.Inflate(Paddings);
    border.Inflate(Borders);
    TOrvelBorderRadii radii;
    css.Borders.Radii.ToPixels(border.Width, border.Height, radii);
    radii.Shrink(Borders);
    radii.Shrink(Paddings);
    host->PushClip(content, radii);
  }

  // Only the children whose ink may reach the area: a long page's first frame looks at what it shows.
  const TOrvelInkIndex::TRange range = clip != nullptr ? ChildrenReaching(*this, clip->Y - oy, clip->Bottom() - oy)
                                                       : TOrvelInkIndex::TRange{0, Children.size()};
  ForEachChild(*this, layer, false, range, [&](TOrvelRenderItem& child) {
    PaintChildLayer(child, dc, ox, oy, clip, layer, zIndex);
    return true;
  });

  if (clipped) host->PopClip();
}

void TOrvelRenderItem::PaintChildLayer(TOrvelRenderItem& child, TOrvelDC dc, float ox, float oy,
                                       const TOrvelPosition* clip, uint8_t layer, int32_t zIndex) {
  ++OrvelWork.PaintSteps;
  if (!child.IsVisible()) return;
  TOrvelContainer* host = HostOf(*this);
  const TRelativeShift shift(child);
  const bool fixed = CssOf(child).Position == posFixed;
  // A fixed box's own ink counts from the viewport: it is looked at whatever the area.
  if (clip != nullptr && !fixed && !MayDrawIn(child, ox, oy, *clip)) return;
  const TChildKind kind = KindOf(child);
  // Whether the child's own element is drawn in this layer, and whether its subtree is painted
  // whole with it (else the layer goes on into its children where they belong to it).
  bool draw = false;
  bool whole = false;
  bool descend = kind.Descended;
  switch (layer) {
    case kLayerBlocks:
      draw = kind.Block;
      whole = kind.TranslucentBlock;
      break;
    case kLayerFloats:
      draw = whole = kind.Floated && !kind.Positioned;
      break;
    case kLayerInlines:
      draw = kind.InlineLevel && !kind.Floated && !kind.Positioned;
      whole = draw && kind.Atomic;
      break;
    default:
      draw = whole = kind.Positioned && CssOf(child).GetZIndex() == zIndex;
      descend = !kind.Positioned;
      break;
  }
  if (draw) {
    const bool translucent = host != nullptr && CssOf(child).Opacity < 1;
    if (translucent) host->PushOpacity(CssOf(child).Opacity);
    const float dx = fixed ? 0 : ox;
    const float dy = fixed ? 0 : oy;
    child.Element->Draw(dc, dx, dy, clip, &child);
    if (whole) {
      child.Paint(dc, dx, dy, clip, layer == kLayerPositioned);
    } else if (descend) {
      child.PaintLayer(dc, ox, oy, clip, layer, zIndex);
    }
    if (translucent) host->PopOpacity();
  } else if (descend) {
    child.PaintLayer(dc, ox, oy, clip, layer, zIndex);
  }
}

// --- Hit testing ---

bool TOrvelRenderItem::ContainsPoint(float x, float y) {
  const uint8_t display = CssOf(*this).Display;
  if (display == dispInline || display == dispTableRow) return FragmentContains(x, y);
  const TRelativeShift shift(*this);
  TOrvelPosition border = Pos;
  border.Inflate(Paddings);
  border.Inflate(Borders);
  return border.ContainsPoint(x, y);
}

TOrvelElement* TOrvelRenderItem::ElementAtPoint(float x, float y, float clientX, float clientY,
                                                TOrvelRenderItemFilter filter) {
  if (!IsVisible()) return nullptr;
  const std::vector<TZGroup> groups = ZGroups(PositionedItems());
  const auto hitLayer = [&](const TZGroup& group) {
    const TGuidedWalk walk(*this, group);
    return HitTestLayer(x, y, clientX, clientY, kLayerPositioned, group.ZIndex, filter);
  };
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (group->ZIndex < 0) continue;
    if (TOrvelElement* hit = hitLayer(*group)) return hit;
  }
  for (const uint8_t layer : {kLayerInlines, kLayerFloats, kLayerBlocks}) {
    if (TOrvelElement* hit = HitTestLayer(x, y, clientX, clientY, layer, 0, filter)) return hit;
  }
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (group->ZIndex >= 0) continue;
    if (TOrvelElement* hit = hitLayer(*group)) return hit;
  }
  const bool fixed = CssOf(*this).Position == posFixed;
  const bool inside = fixed ? ContainsPoint(clientX, clientY) : ContainsPoint(x, y);
  return inside && Accepts(filter, *this) ? Element : nullptr;
}

TOrvelElement* TOrvelRenderItem::HitTestLayer(float x, float y, float clientX, float clientY, uint8_t layer,
                                              int32_t zIndex, TOrvelRenderItemFilter filter) {
  if (CssOf(*this).Overflow != ovVisible && !Pos.ContainsPoint(x, y)) return nullptr;
  const TOrvelPoint scroll = ScrollOffset(*this);
  const float lx = x - Pos.X + scroll.X;
  const float ly = y - Pos.Y + scroll.Y;
  TOrvelElement* hit = nullptr;
  ForEachChild(*this, layer, true, ChildrenReaching(*this, ly, ly), [&](TOrvelRenderItem& child) {
    hit = HitChildLayer(child, lx, ly, clientX, clientY, layer, zIndex, filter);
    return hit == nullptr;
  });
  return hit;
}

TOrvelElement* TOrvelRenderItem::HitChildLayer(TOrvelRenderItem& child, float lx, float ly, float clientX,
                                               float clientY, uint8_t layer, int32_t zIndex,
                                               TOrvelRenderItemFilter filter) {
  ++OrvelWork.HitTestSteps;
  if (!child.IsVisible() || CssOf(child).Display == dispInlineText) return nullptr;
  // Fixed boxes are tested at the client point.
  if (CssOf(child).Position != posFixed && !MayHit(child, lx, ly)) return nullptr;
  // The child's element when the point lies in the child and the filter takes it.
  const auto own = [filter, &child](float px, float py) -> TOrvelElement* {
    return child.ContainsPoint(px, py) && Accepts(filter, child) ? child.Element : nullptr;
  };
  const TChildKind kind = KindOf(child);
  const bool inlineBox = kind.InlineLevel && !kind.Floated && !kind.Positioned;
  TOrvelElement* hit = nullptr;
  if (layer == kLayerBlocks && kind.Block) {
    hit = kind.TranslucentBlock ? child.ElementAtPoint(lx, ly, clientX, clientY, filter)
                                : child.HitTestLayer(lx, ly, clientX, clientY, layer, zIndex, filter);
    if (hit == nullptr) hit = own(lx, ly);
  } else if (layer == kLayerFloats && kind.Floated && !kind.Positioned) {
    hit = child.ElementAtPoint(lx, ly, clientX, clientY, filter);
    if (hit == nullptr) hit = own(lx, ly);
  } else if (layer == kLayerInlines && inlineBox) {
    hit = child.ElementAtPoint(lx, ly, clientX, clientY, filter);
    if (hit == nullptr) hit = own(lx, ly);
  } else if (layer == kLayerPositioned && kind.Positioned) {
    if (CssOf(child).GetZIndex() != zIndex) return nullptr;
    // A fixed box is tested at the client point: its position counts from the viewport.
    const bool fixed = CssOf(child).Position == posFixed;
    const float px = fixed ? clientX : lx;
    const float py = fixed ? clientY : ly;
    hit = child.ElementAtPoint(px, py, clientX, clientY, filter);
    if (hit == nullptr) hit = own(px, py);
  } else if (inlineBox && layer != kLayerPositioned) {
    // Nothing to do: the inline layer, which every search of this box runs before the floats and
    // the blocks at the same point, searched this inline box whole and found nothing. Searching
    // it again for each layer would cost every nesting level the levels below it.
  } else if (!kind.Positioned && (layer == kLayerPositioned || kind.Descended)) {
    hit = child.HitTestLayer(lx, ly, clientX, clientY, layer, zIndex, filter);
  }
  return hit;
}

// --- Text runs for selection ---

TOrvelElement* TOrvelRenderItem::TextElementAt(float x, float y) {
  if (!IsVisible()) return nullptr;
  if (CssOf(*this).Overflow != ovVisible && !Pos.ContainsPoint(x, y)) return nullptr;
  const TOrvelPoint scroll = ScrollOffset(*this);
  const float lx = x - Pos.X + scroll.X;
  const float ly = y - Pos.Y + scroll.Y;
  for (auto item = Children.rbegin(); item != Children.rend(); ++item) {
    TOrvelRenderItem& child = **item;
    if (!child.IsVisible()) continue;
    if (CssOf(child).Display == dispInlineText) {
      if (child.ContainsPoint(lx, ly)) return child.Element;
    } else if (TOrvelElement* found = child.TextElementAt(lx, ly)) {
      return found;
    }
  }
  return nullptr;
}

TOrvelElement* TOrvelRenderItem::NearestTextElement(float x, float y) {
  TOrvelNearestText best;
  FindNearestText(best, *this, x, y);
  return best.Element;
}

void TOrvelRenderItem::FindNearestText(TOrvelNearestText& best, TOrvelRenderItem& item, float x, float y) {
  if (!item.IsVisible()) return;
  if (CssOf(item).Overflow != ovVisible && !item.Pos.ContainsPoint(x, y)) return;
  const TOrvelPoint scroll = ScrollOffset(item);
  const float lx = x - item.Pos.X + scroll.X;
  const float ly = y - item.Pos.Y + scroll.Y;
  for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
    if (!child->IsVisible()) continue;
    if (CssOf(*child).Display != dispInlineText) {
      FindNearestText(best, *child, lx, ly);
      continue;
    }
    const TOrvelPosition& run = child->Pos;
    const float dx = lx < run.X ? run.X - lx : lx > run.Right() ? lx - run.Right() : 0;
    const float dy = ly < run.Y ? run.Y - ly : ly > run.Bottom() ? ly - run.Bottom() : 0;
    const float distance = dy * 10000 + dx;
    if (best.Element == nullptr || distance < best.Distance) best = {child->Element, distance};
  }
}

// --- Scrollable extent ---

void TOrvelRenderItem::MeasureScrollExtent(TOrvelSize& extent, float x, float y) {
  const TOrvelCssProperties& css = CssOf(*this);
  if (css.Display == dispInline || css.Display == dispTableRow) {
    // One list for every box of the walk: the fragments are read before the next box is measured.
    thread_local std::vector<TOrvelPosition> fragments;
    fragments.clear();
    GetFragmentRects(fragments);
    for (const TOrvelPosition& fragment : fragments) {
      extent.Width = std::max(extent.Width, x + fragment.Right());
      extent.Height = std::max(extent.Height, y + fragment.Bottom());
    }
    // What the box holds grows the extent as a block's content does: the fragments cover its text,
    // not a box positioned in it or the overflow of an inline block on its lines. A row's cells stand
    // in the table's content box, as its fragments do; an inline box's children count from its
    // origin (its relative offset).
    const bool row = css.Display == dispTableRow;
    for (const std::unique_ptr<TOrvelRenderItem>& child : Children)
      child->MeasureScrollExtent(extent, row ? x : x + Pos.X, row ? y : y + Pos.Y);
    return;
  }
  if (!IsVisible()) return;
  // A fixed box stays in the viewport whatever the scrolling: neither it nor anything in it makes
  // the page longer.
  const bool fixed = css.Position == posFixed;
  if (!fixed) {
    extent.Width = std::max(extent.Width, x + Pos.X - LeftInsets() + OuterWidth());
    extent.Height = std::max(extent.Height, y + Pos.Y - TopInsets() + OuterHeight());
  }
  if (css.Overflow == ovScroll || css.Overflow == ovAuto) {
    TOrvelSize own;
    for (const std::unique_ptr<TOrvelRenderItem>& child : Children) child->MeasureScrollExtent(own, 0, 0);
    SetScrollContent(own);
    return;
  }
  if (fixed || css.Overflow != ovVisible) {
    // Measured all the same, so that the scroll views below stay up to date.
    TOrvelSize scratch;
    for (const std::unique_ptr<TOrvelRenderItem>& child : Children) child->MeasureScrollExtent(scratch, 0, 0);
    return;
  }
  // A table's content grows the extent as any box's does; its row groups pass their rows' and cells'
  // positions through.
  const bool through = PassesPositionsThrough(css.Display);
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children)
    child->MeasureScrollExtent(extent, through ? x : x + Pos.X, through ? y : y + Pos.Y);
}

}  // namespace orvel
