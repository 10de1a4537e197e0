#pragma once
// Orvel.RenderItem: one box of the render tree, made for one element, and the class references
// through which the document model makes boxes without knowing the layout library.
//
// The box classes (block, inline, table, flex, grid, image, input, ...) live in the layout library,
// which depends on the document model. So the document and the elements reach boxes only through
// this base class: its fields, and virtual operations whose bodies here are neutral until a box
// class of the layout overrides them. The layout registers one constructor per box class at start-up
// (RegisterRenderItemClass); asking for a box of a class nobody registered is an error
// (EOrvelRenderItemClassMissing), never a silent plain box.
//
// Ownership: a box owns its children (Children); the document owns the root box. Element and Parent
// are plain links.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/base/Types.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelElement;
class TOrvelFormattingContext;  // the float bookkeeping of a block formatting context; the layout's

// The scroll state of a box whose overflow is scroll or auto. The layout fills in the rest of its
// state; the document reads the offsets when it turns box positions into document coordinates.
class TOrvelScrollView {
 public:
  float ScrollX = 0;  // horizontal scroll offset
  float ScrollY = 0;  // vertical scroll offset
};

// Optional predicate of hit testing: a box is hit only when it accepts it.
using TOrvelRenderItemFilter = bool (*)(const TOrvelRenderItem& item);

class TOrvelRenderItem {
 public:
  // No parent, no children, all metrics zero.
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
  std::unique_ptr<TOrvelScrollView> ScrollView;  // for overflow scroll or auto, else null

  // Appends child and makes this box its parent.
  void AddChild(std::unique_ptr<TOrvelRenderItem> child);

  // Called once after the tree is built: the box registers itself with its element and prepares
  // its children, putting each child's replacement in the child's place (freeing the child). Returns
  // the box that is to stand in this box's place, or null when this box stays.
  virtual std::unique_ptr<TOrvelRenderItem> Prepare();
  // Places the margin box at (x, y), lays out the subtree and returns the used outer width.
  virtual float PlaceAndLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                               bool secondPass);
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
  // Appends the rectangles of the box's fragments in its parent's coordinates.
  virtual void GetFragmentRects(std::vector<TOrvelPosition>& rects);
  virtual float TopCaptionHeight();
  virtual float BottomCaptionHeight();
  // From the top of the margin box to the first baseline; without lines the bottom of the border box.
  virtual float FirstBaseline();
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
