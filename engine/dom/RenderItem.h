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
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/base/Types.h"
#include "engine/dom/ScrollView.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelCssLength;
class TOrvelCssProperties;
class TOrvelElement;
class TOrvelFormattingContext;

// Optional predicate of hit testing: a box is hit only when it accepts it.
using TOrvelRenderItemFilter = bool (*)(const TOrvelRenderItem& item);

class TOrvelRenderItem {
 public:
  // Metrics from the element's computed values with percentages as 0 (the layout resolves them
  // against the containing block later); table-internal boxes get no margins. No parent, no children.
  explicit TOrvelRenderItem(TOrvelElement* element);
  virtual ~TOrvelRenderItem();
  TOrvelRenderItem(const TOrvelRenderItem&) = delete;
  TOrvelRenderItem& operator=(const TOrvelRenderItem&) = delete;

  TOrvelElement* Element;                                   // the element the box was made for; owned by the document
  TOrvelRenderItem* Parent = nullptr;                       // null for the root
  std::vector<std::unique_ptr<TOrvelRenderItem>> Children;  // document order
  TOrvelMargins Margins;                                    // used margins in pixels
  TOrvelMargins Paddings;                                   // used paddings
  TOrvelMargins Borders;                                    // used border widths
  // The content box: X and Y relative to the parent's content box (table row groups and rows are
  // skipped when positions are summed), Width and Height of the content area.
  TOrvelPosition Pos;
  // White space that the inline layout collapsed away: neither painted, measured nor hit.
  bool Collapsed = false;
  // The relative-position shift was applied in the current layout (PlaceAndLayout resets it).
  bool RelativeApplied = false;
  std::unique_ptr<TOrvelScrollView> ScrollView;  // for overflow scroll or auto, else null
  // 0 when unset; a row flex container's minimum-width contribution, stored by the flex layout.
  float PreferredWidthValue = 0;

  // Appends child and makes this box its parent.
  void AddChild(std::unique_ptr<TOrvelRenderItem> child);
  // The element's computed values.
  const TOrvelCssProperties& Css() const;

  // The one entry into the layout of a box: resolves the metrics against the containing block
  // (unless the caller set them for an exact size), places the margin box at (x, y) in the parent's
  // content coordinates and lays the subtree out, in a formatting context of its own when the
  // element starts one or fc is null. Returns what Layout returns: the used outer width.
  float PlaceAndLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc, bool secondPass);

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
  float PreferredWidth() const { return PreferredWidthValue > 0 ? PreferredWidthValue : Pos.Width; }
  // The parent box is a flex (grid) container.
  bool IsFlexItem() const;
  bool IsGridItem() const;
  // The box's top (bottom) margin may collapse with its first (last) child's: no border or padding
  // on that side, in flow, not floated, a non-negative top margin, no clipping overflow, a parent,
  // and (top only) not a flex or grid item.
  bool CanCollapseTopMargin() const;
  bool CanCollapseBottomMargin() const;

  // Margins, paddings and the left and right borders resolved against refWidth (vertical ones
  // too); table-internal boxes keep no margins. The top and bottom borders keep their creation values.
  void CalcBoxMetrics(float refWidth);
  // A CSS size resolved against reference; a keyword (auto, none) leaves value unchanged.
  void ResolveSize(const TOrvelCssLength& length, float reference, TOrvelSizeValue& value) const;
  // The containing block this box gives its children, derived from the one it was given.
  void CalcChildContainingBlock(TOrvelContainingBlock& child, const TOrvelContainingBlock& parent) const;
  // Horizontal auto margins (and the -webkit- alignments of the parent's text-align) of an in-flow
  // block-level box in availableWidth; returns how far the caller moves the box right.
  float ResolveAutoMargins(float availableWidth);
  // Shifts a relatively positioned box by its offsets, once per layout.
  void ApplyRelativeOffset(const TOrvelContainingBlock& cb);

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
  virtual void AlignContentVertically();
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
  // Height at the top (bottom) taken by captions and not covered by the box's background.
  virtual float TopCaptionHeight();
  virtual float BottomCaptionHeight();
  // Moves the box down by dy.
  virtual void ShiftVertically(float dy);
  // Registers the positioned boxes of the subtree; true when one is absolute or fixed.
  virtual bool CollectPositioned();
  virtual void LayoutPositioned(int32_t mode);
  // Grows extent to the right and bottom edges of the laid-out subtree.
  virtual void MeasureScrollExtent(TOrvelSize& extent, float x, float y);
  // Paints the subtree as one stacking context.
  virtual void Paint(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, bool withPositioned);
  virtual TOrvelElement* ElementAtPoint(float x, float y, float clientX, float clientY, TOrvelRenderItemFilter filter);
  virtual TOrvelElement* TextElementAt(float x, float y);
  virtual TOrvelElement* NearestTextElement(float x, float y);
};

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

// A new box of the registered class of the kind; raises EOrvelRenderItemClassMissing without one.
std::unique_ptr<TOrvelRenderItem> CreateRenderItemOfKind(TOrvelRenderItemKind kind, TOrvelElement& element);

}  // namespace orvel
