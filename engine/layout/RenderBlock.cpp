#include "engine/layout/RenderBlock.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/StrUtils.h"
#include "engine/dom/Document.h"
#include "engine/layout/tree/FormattingContext.h"
#include "engine/dom/HtmlTag.h"
#include "engine/paint/Container.h"

namespace orvel {

// A page has a block box per paragraph and list item: one more size step costs megabytes.
static_assert(sizeof(TOrvelRenderBlock) <= 144, "a block box is meant to stay small");

namespace {

// IsFlexItem without calls: every block layout asks it.
bool IsFlexContainerChild(const TOrvelRenderItem& box) {
  const TOrvelRenderItem* parent = box.Parent;
  if (parent == nullptr || parent->Element == nullptr) return false;
  const uint8_t display = parent->Element->GetCss()->Display;
  return display == dispFlex || display == dispInlineFlex;
}

// The list-style types that draw a number or letter, not a shape.
bool IsNumberedListStyle(uint8_t type) { return type > lstSquare; }

// An ol's start attribute: a whole integer (sign allowed), else 1.
int64_t ListStart(const TOrvelElement& list) {
  const std::string text = list.GetAttribute("start", "1");
  const std::string trimmed = TrimChars(text, " \t\n\r\f");
  int32_t value = 1;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  return error == std::errc() && end == trimmed.data() + trimmed.size() ? value : 1;
}

void SetListIndex(TOrvelElement& item, int64_t index) {
  index = std::clamp<int64_t>(index, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  item.SetAttribute("list_index", std::to_string(index));
}

bool IsListItem(const TOrvelElement& element) {
  return element.GetCss() != nullptr && element.GetCss()->Display == dispListItem;
}

// Stores the list item's ordinal in its "list_index" attribute: the list's start plus the list
// items before it among its siblings.
void NumberListItem(TOrvelElement& item) {
  const TOrvelElement* list = item.GetParent();
  int64_t index = ListStart(*list);
  for (const TOrvelElement* sibling : list->GetChildren()) {
    if (sibling == &item) break;
    if (IsListItem(*sibling)) ++index;
  }
  SetListIndex(item, index);
}

bool IsInFlowBlockLevel(const TOrvelElement& element) {
  const TOrvelCssProperties& css = *element.GetCss();
  return element.IsBlockLevel() && css.Float == efNone && css.Position != posAbsolute && css.Position != posFixed;
}

bool IsInlineBoxWithChildren(const TOrvelRenderItem& item) {
  return item.Css().Display == dispInline && !item.Children.empty();
}

// Moves children [from, to) of source to the end of target.
void MoveChildren(TOrvelRenderItem& source, size_t from, size_t to, TOrvelRenderItem& target) {
  for (size_t i = from; i < to; ++i) target.AddChild(std::move(source.Children[i]));
}

}  // namespace

TOrvelRenderBlockClass TOrvelRenderBlock::BlockContextClass = nullptr;
TOrvelRenderBlockClass TOrvelRenderBlock::InlineContextClass = nullptr;

TOrvelRenderBlock::TOrvelRenderBlock(TOrvelElement* element) : TOrvelRenderItem(element) { IsBlockBox = true; }

bool TOrvelRenderBlock::IsContextFor(bool /*blockContent*/) const { return false; }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderBlock::CreateFor(TOrvelElement& element) {
  // What Prepare will find among the children's boxes, read from the children: no guess where the
  // table fix-up may wrap a child or an inline box may hold a block to split around. A wrong guess
  // costs what no guess costs: Prepare makes the box it wants.
  bool hasBlock = false;
  bool known = true;
  for (const TOrvelElement* child : element.GetChildren()) {
    const TOrvelCssProperties& css = *child->GetCss();
    if (css.Display == dispNone) continue;
    if (css.Display >= dispTableCaption && css.Display <= dispTableRowGroup) {
      known = false;
      break;
    }
    if (css.Float != efNone) continue;
    if (child->IsBlockLevel()) {
      hasBlock = true;
    } else if (child->IsInlineLevel()) {
      if (css.Display == dispInline &&
          !std::all_of(child->GetChildren().begin(), child->GetChildren().end(),
                       [](const TOrvelElement* node) { return node->GetCss()->Display == dispInlineText; })) {
        known = false;
        break;
      }
    }
  }
  const TOrvelRenderBlockClass guessed = !known ? nullptr : hasBlock ? BlockContextClass : InlineContextClass;
  if (guessed != nullptr) return guessed(&element);
  return std::make_unique<TOrvelRenderBlock>(&element);
}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderBlock::CloneEmpty() const {
  return std::make_unique<TOrvelRenderBlock>(Element);
}

bool TOrvelRenderBlock::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  return ReleaseOwnOutsideArena(arena, abandoned);
}

float TOrvelRenderBlock::LayoutContent(float /*x*/, float /*y*/, bool /*secondPass*/,
                                       const TOrvelContainingBlock& /*cb*/, TOrvelFormattingContext* /*fc*/) {
  return 0;
}

void TOrvelRenderBlock::FloatPlaced(TOrvelElementFloat /*side*/, const TOrvelContainingBlock& /*cb*/,
                                    TOrvelFormattingContext* /*fc*/) {}

float TOrvelRenderBlock::Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                bool secondPass) {
  const TOrvelCssProperties& css = Css();
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  TOrvelContainingBlock out;
  CalcChildContainingBlock(out, cb);
  const size_t floatsBefore = fc->FloatCount();
  // In a shared context beside floats the content starts where the last layout ended up
  // (ContentMoveAhead); the floats it places move with it when its margins move it again. With no
  // float before it the content starts at the box's own top, whatever an earlier layout found:
  // where it starts moves nothing inside it, and a start taken from another layout would sum the
  // heights of the floats inside it in another order than a layout without that one.
  const float contentTop = y + TopInsets();
  const bool ownContext = OwnsBlockContext();
  const float ahead = ownContext || floatsBefore == 0 ? 0 : ContentMoveAhead;
  const TOrvelFormattingContext::TOffset outside = fc->EnterBox(0, ahead);
  const bool fitContent = css.Width.IsKeyword() && css.Width.Keyword() == skwFitContent;
  // A box that shrinks to fit (a float, an inline block, an absolutely positioned box) answers what
  // its content needs in the room, which its limits must not narrow first.
  const bool shrinksToFit =
      css.Float != efNone || css.Display == dispInlineBlock || css.Position == posAbsolute || css.Position == posFixed;
  bool boundedAhead = false;
  float contentWidth = 0;
  // A fit-content box in flow takes its width from its content's measures and lays the content out
  // once, at that width (laid out in the room first and again at the narrower width, every level of
  // a nest of such boxes would lay out everything inside it twice). Floats beside it narrow its
  // lines, not its width, as in a browser.
  float fitWidth = -1;
  if (!measuring && fitContent && !shrinksToFit && !secondPass && Parent != nullptr && out.Width.Kind != skAbsolute) {
    const float insets = HorizontalInsets();
    float outer = 0;
    {
      const TOrvelKeptBoxMetrics kept(*this);
      outer = FitContentOuterWidths(cb, cb.Width.Value, out.InnerWidth.Value + insets).Width;
    }
    fitWidth = std::max(outer - insets, 0.0f);
    contentWidth =
        LayoutContent(x, y, secondPass, out.WithWidth(fitWidth + out.Width.Value - out.InnerWidth.Value, 0), fc);
    boundedAhead = true;
  }
  // A box that takes the width it is given knows that width before its content does: its limits
  // bound it first, and the content is laid out once, at the width the box ends up with. (Laying it
  // out at the unbounded width first would lay out everything inside twice, at every level of a
  // nest of such boxes.)
  if (!boundedAhead && !measuring && !fitContent && !shrinksToFit && !secondPass && Parent != nullptr) {
    float width = out.InnerWidth.Value;
    if (out.MaxWidth.Kind != skNone && width > out.MaxWidth.Value) {
      width = out.MaxWidth.Value;
      boundedAhead = true;
    }
    if (out.MinWidth.Kind != skNone && width < out.MinWidth.Value) {
      width = out.MinWidth.Value;
      boundedAhead = true;
    }
    if (boundedAhead)
      contentWidth =
          LayoutContent(x, y, secondPass, out.WithWidth(width + out.Width.Value - out.InnerWidth.Value, 0), fc);
  }
  if (!boundedAhead) contentWidth = LayoutContent(x, y, secondPass, out, fc);
  if (css.Display == dispListItem && Pos.Height == 0) Pos.Height = css.ComputedLineHeight;

  // Width: the exact or resolved width, else the width available; contentWidth keeps what the
  // content needs unless the width is exact.
  if (out.Width.Kind == skAbsolute) {
    contentWidth = out.InnerWidth.Value;
    Pos.Width = contentWidth;
  } else {
    Pos.Width = measuring ? contentWidth : out.InnerWidth.Value;
  }
  bool changed = false;
  if (fitWidth >= 0) {
    Pos.Width = fitWidth;
  } else if (!measuring && fitContent && contentWidth < Pos.Width) {
    Pos.Width = contentWidth;
    changed = true;
  }
  if (out.MaxWidth.Kind != skNone && Pos.Width > out.MaxWidth.Value) {
    Pos.Width = out.MaxWidth.Value;
    changed = true;
  }
  // After the maximum, so that the minimum wins.
  if (out.MinWidth.Kind != skNone) {
    if (Pos.Width < out.MinWidth.Value) {
      Pos.Width = out.MinWidth.Value;
      changed = true;
    }
  } else if (Pos.Width < 0) {
    Pos.Width = 0;
  }
  if (changed && !boundedAhead && !secondPass && Parent != nullptr) {
    // The first pass placed its children's floats for the old width; the floats of the boxes
    // before it stay.
    fc->RemoveFloatsAfter(floatsBefore);
    // The content gets exactly the new width (WithWidth keeps the distance between Width and
    // InnerWidth, which is the box-sizing insets for a given width).
    LayoutContent(x, y, true, out.WithWidth(Pos.Width + out.Width.Value - out.InnerWidth.Value, 0), fc);
  }

  fc->LeaveBox(outside);

  // Height. (The insets a given height counts are asked only of a box given one.)
  const auto sizingInsets = [this]() { return BoxSizingTopInset() + BoxSizingBottomInset(); };
  if (ownContext) FloatsBottom = fc->FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllBottoms);
  if (out.Height.Kind == skAuto || measuring) {
    // A formatting-context root grows to contain its floats.
    Pos.Height = std::max(Pos.Height, ownContext ? FloatsBottom : 0.0f);
  } else if (css.Display == dispTableCell) {
    Pos.Height = std::max(Pos.Height, out.Height.Value - sizingInsets());
  } else if (!(out.Height.Kind == skPercent && out.Height.Value <= 0)) {
    Pos.Height = out.Height.Value - sizingInsets();
  }
  if (measuring && out.Height.Kind == skAbsolute) Pos.Height = out.Height.Value;
  if (Pos.Height < 0) Pos.Height = 0;
  if (css.AspectRatio > 0 && css.Height.IsKeyword() && Pos.Width > 0) Pos.Height = Pos.Width / css.AspectRatio;
  if (out.MaxHeight.Kind != skNone) Pos.Height = std::min(Pos.Height, out.MaxHeight.Value);
  if (out.MinHeight.Kind != skNone) Pos.Height = std::max(Pos.Height, out.MinHeight.Value);

  // The content may have raised the top margin (a first child's margin collapsing through).
  Pos.X = x + LeftInsets();
  Pos.Y = y + TopInsets();
  fc->ShiftFloatsAfter(floatsBefore, Pos.Y - contentTop - ahead);

  if (css.Display == dispListItem && !css.ListStyleImage.empty()) {
    const TOrvelDocument* document = Element->GetDocument();
    if (document != nullptr && document->Container != nullptr) {
      const TOrvelSize image = document->Container->GetImageSize(css.ListStyleImage, css.ListStyleImageBaseUrl);
      Pos.Height = std::max(Pos.Height, image.Height);
    }
  }
  // What the content asks for: the width it contributes to a parent that shrinks to fit. The box's
  // max-width does not bound it (the parent holds the content that overflows the box), its
  // min-width does (a parent narrower than the box would leave the box out of it). Only the flex
  // layout reads it, of its items.
  if (IsFlexContainerChild(*this)) SetContentWidthValue(HorizontalInsets() + contentWidth);
  if (out.MinWidth.Kind != skNone) contentWidth = std::max(contentWidth, out.MinWidth.Value);
  return HorizontalInsets() + contentWidth;
}

void TOrvelRenderBlock::ShrinkToContent(TOrvelRenderItem& child, float x, float y, float used,
                                        const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  // The width its box-sizing counts.
  float exact = used - child.Margins.Horizontal();
  if (child.Css().BoxSizing != bxBorderBox) exact -= child.Paddings.Horizontal() + child.Borders.Horizontal();
  child.PlaceAndLayout(x, y, cb.WithWidth(exact, TOrvelContainingBlock::kExactWidth), fc, false);
}

float TOrvelRenderBlock::PlaceFloat(TOrvelRenderItem& child, float y, const TOrvelContainingBlock& cb,
                                    TOrvelFormattingContext* fc) {
  const TOrvelCssProperties& css = child.Css();
  if (css.Float == efNone) return 0;
  // No float starts above an earlier one.
  y = std::max(fc->ApplyClearance(css.Clear, css.Float, y),
               fc->FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllTops));
  float left = 0;
  float right = 0;
  fc->GetLineEdges(y, cb.InnerWidth.Value, left, right);
  // A float of automatic width is sized from its content's measures and laid out once at that
  // width: percentages inside it count from that width, not from the room (a layout in the room
  // first would ask every float nested in it a second question, and the work would double per
  // level). A measuring layout counts percentages as nothing throughout.
  // The width it reports: what the floats of its side take from the lines beside them.
  float reported = 0;
  if (css.Width.IsKeyword()) {
    const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
    // It shrinks within the containing block's width, not within the room the floats before it
    // leave: when that is too narrow it goes below them.
    const TFitWidths fit =
        child.FitContentOuterWidths(cb, measuring ? 0 : cb.Width.Value, cb.InnerWidth.Value,
                                    css.Float == efRight ? TShrinkPlace::RightFloat : TShrinkPlace::LeftFloat);
    reported = fit.Reported;
    ShrinkToContent(child, left, y, fit.Width, cb, fc);
  } else {
    reported = child.PlaceAndLayout(left, y, cb.WithWidthOutOfRoom(right, 0), fc, false);
  }

  const float outerWidth = child.OuterWidth();
  // The margin box where it was placed, kept as placed: taken back from the content box, its edge
  // could come out a rounding step off the height it was placed at, and a line starting there
  // would not see the float beside it.
  float marginX = left;
  float marginY = y;
  const auto moveMarginBoxTo = [&](float newX, float newY) {
    child.Pos.X = newX + child.LeftInsets();
    child.Pos.Y = newY + child.TopInsets();
    marginX = newX;
    marginY = newY;
  };
  if (css.Float == efLeft) {
    if (marginX + outerWidth > right) {
      const float bandTop = fc->FindBandTop(marginY, outerWidth, cb.InnerWidth.Value);
      moveMarginBoxTo(fc->LineLeft(bandTop), bandTop);
    }
  } else if (left + outerWidth > right) {
    const float bandTop = fc->FindBandTop(marginY, outerWidth, cb.InnerWidth.Value);
    float newX = fc->LineRight(bandTop, cb.InnerWidth.Value) - outerWidth;
    // One that shrinks to fit is wider than the containing block only by its paddings and borders:
    // it starts at the start of the line and overflows to the right, where the view scrolls, its
    // content never left of the block. A stated width or minimum keeps it against the right edge.
    if (css.Width.IsKeyword() && css.MinWidth.IsKeyword()) newX = std::max(newX, fc->LineLeft(bandTop));
    moveMarginBoxTo(newX, bandTop);
  } else {
    moveMarginBoxTo(right - outerWidth, marginY);
  }

  TOrvelFloatedBox box;
  box.Position = TOrvelPosition::Create(marginX, marginY, outerWidth, child.OuterHeight());
  box.FloatSide = css.Float;
  box.ClearSide = css.Clear;
  box.RenderItem = &child;
  box.Depth = cb.Depth;
  box.LaidOutWidth = reported;
  fc->AddFloat(box);
  FloatPlaced(css.Float, cb, fc);
  // The room the floats of this one's side take at the height it was asked for: a container that
  // shrinks to fit holds the floats of each side, not a left and a right one side by side. Their
  // laid-out widths count whole, also past a room narrower than them (a right float's edge stands
  // against the room's right, but its narrowest content is what the room's box must hold).
  const float result = css.Float == efLeft ? fc->LeftFloatsWidthAt(y, cb.Depth) : fc->RightFloatsWidthAt(y, cb.Depth);
  child.ApplyRelativeOffset(cb);
  return result;
}

bool SplitAroundBlock(TOrvelRenderItem& inlineBox, TOrvelSplitPieces& pieces) {
  TOrvelRenderItemList& children = inlineBox.Children;
  for (size_t i = 0; i < children.size(); ++i) {
    TOrvelRenderItem& child = *children[i];
    TOrvelSplitPieces inner;
    const bool isBlock = IsInFlowBlockLevel(*child.Element);
    if (!isBlock && !(IsInlineBoxWithChildren(child) && SplitAroundBlock(child, inner))) continue;
    pieces.Before = inlineBox.CloneEmpty();
    pieces.After = inlineBox.CloneEmpty();
    MoveChildren(inlineBox, 0, i, *pieces.Before);
    if (isBlock) {
      pieces.Block = std::move(children[i]);
    } else {
      // The block sat in a nested inline box: its pieces join ours on either side.
      pieces.Before->AddChild(std::move(inner.Before));
      pieces.Block = std::move(inner.Block);
      pieces.After->AddChild(std::move(inner.After));
    }
    MoveChildren(inlineBox, i + 1, children.size(), *pieces.After);
    return true;
  }
  return false;
}

namespace {

// Splits inline boxes around the blocks inside them in one walk (see SplitAroundBlocks). The clones
// are made only where something goes into them, so a block deep in nested boxes closes the open
// clones of the walk instead of making new ones down to it.
class TBlockSplitter {
 public:
  explicit TBlockSplitter(TOrvelRenderItemList& pieces) : FPieces(pieces) {}

  // The box holds an in-flow block, in it or in an inline box inside it; remembered per box.
  bool HoldsBlock(const TOrvelRenderItem& box) {
    const auto known = FHolds.find(&box);
    if (known != FHolds.end()) return known->second;
    bool holds = false;
    for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) {
      if (IsInFlowBlockLevel(*child->Element) || (IsInlineBoxWithChildren(*child) && HoldsBlock(*child))) {
        holds = true;
        break;
      }
    }
    FHolds.emplace(&box, holds);
    return holds;
  }

  // Walks a box that holds a block, at that depth of the walk (0 for the outermost).
  void Walk(TOrvelRenderItem& box, size_t level) {
    FBoxes.push_back(&box);
    FOpen.push_back(nullptr);
    Open(level);  // the piece before the first block, however empty
    for (std::unique_ptr<TOrvelRenderItem>& child : box.Children) {
      if (IsInFlowBlockLevel(*child->Element)) {
        if (FOpenCount == 0) {
          // Between two blocks with nothing but white space that collapses between them the
          // outermost box keeps one piece, which takes that white space: it makes no line.
          FPieces.push_back(FBoxes.front()->CloneEmpty());
          for (std::unique_ptr<TOrvelRenderItem>& space : FSpaces) FPieces.back()->AddChild(std::move(space));
          FSpaces.clear();
        }
        PlaceSpaces(level);
        for (size_t l = 0; l < FOpenCount; ++l) FOpen[l] = nullptr;
        FOpenCount = 0;
        FPieces.push_back(std::move(child));
      } else if (IsInlineBoxWithChildren(*child) && HoldsBlock(*child)) {
        // The box, now without children, is freed with the outermost one.
        PlaceSpaces(level);
        Walk(*child, level + 1);
      } else if (child->Element->IsWhiteSpace() && !child->Element->IsLineBreak()) {
        FSpaces.push_back(std::move(child));
      } else {
        PlaceSpaces(level);
        Open(level).AddChild(std::move(child));
      }
    }
    PlaceSpaces(level);
    Open(level);  // the piece after the last block, however empty
    FBoxes.pop_back();
    FOpen.pop_back();
    FOpenCount = std::min(FOpenCount, level);
  }

 private:
  // Puts the white space held back into the open clone of the box at that depth: something other
  // than a block followed it.
  void PlaceSpaces(size_t level) {
    if (FSpaces.empty()) return;
    TOrvelRenderItem& piece = Open(level);
    for (std::unique_ptr<TOrvelRenderItem>& space : FSpaces) piece.AddChild(std::move(space));
    FSpaces.clear();
  }

  // The open clone of the box at that depth, made with those around it when they are closed.
  TOrvelRenderItem& Open(size_t level) {
    for (; FOpenCount <= level; ++FOpenCount) {
      std::unique_ptr<TOrvelRenderItem> clone = FBoxes[FOpenCount]->CloneEmpty();
      FOpen[FOpenCount] = clone.get();
      if (FOpenCount == 0) {
        FPieces.push_back(std::move(clone));
      } else {
        FOpen[FOpenCount - 1]->AddChild(std::move(clone));
      }
    }
    return *FOpen[level];
  }

  TOrvelRenderItemList& FPieces;
  std::vector<TOrvelRenderItem*> FBoxes;  // the boxes being walked, outermost first
  std::vector<TOrvelRenderItem*> FOpen;   // their open clones; the first FOpenCount are open
  size_t FOpenCount = 0;
  // White space that collapses, met since the last block or content of the box being walked: held
  // back, so that white space between two blocks deep in nested boxes needs no clones of them.
  TOrvelRenderItemList FSpaces;
  std::unordered_map<const TOrvelRenderItem*, bool> FHolds;
};

}  // namespace

bool SplitAroundBlocks(TOrvelRenderItem& inlineBox, TOrvelRenderItemList& pieces) {
  // Most inline boxes hold text and atomic boxes alone: no block can be in them, and the walk's
  // records need not be made.
  if (std::none_of(inlineBox.Children.begin(), inlineBox.Children.end(),
                   [](const std::unique_ptr<TOrvelRenderItem>& child) {
                     return IsInFlowBlockLevel(*child->Element) || IsInlineBoxWithChildren(*child);
                   }))
    return false;
  TBlockSplitter splitter(pieces);
  if (!splitter.HoldsBlock(inlineBox)) return false;
  splitter.Walk(inlineBox, 0);
  return true;
}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderBlock::Prepare() {
  const TOrvelCssProperties& css = Css();
  // The list's own box numbers its items in one pass (below); an item elsewhere counts its siblings.
  if (css.Display == dispListItem && IsNumberedListStyle(css.ListStyleType) && Element->GetParent() != nullptr &&
      !FNumbered)
    NumberListItem(*Element);

  // Inline boxes that hold blocks become pieces around them, all the blocks of a box at once; the
  // list is built again only when one splits.
  TOrvelRenderItemList pieces;
  size_t firstSplit = Children.size();
  for (size_t i = 0; i < Children.size(); ++i) {
    if (!IsInlineBoxWithChildren(*Children[i]) || !SplitAroundBlocks(*Children[i], pieces)) continue;
    firstSplit = i;
    break;
  }
  if (firstSplit < Children.size()) {
    TOrvelRenderItemList split;
    split.reserve(Children.size() + pieces.size());
    for (size_t i = 0; i < firstSplit; ++i) split.push_back(std::move(Children[i]));
    for (size_t i = firstSplit; i < Children.size(); ++i) {
      if (i == firstSplit || (IsInlineBoxWithChildren(*Children[i]) && SplitAroundBlocks(*Children[i], pieces))) {
        // The split box, now without children, is freed with the old list.
        for (std::unique_ptr<TOrvelRenderItem>& piece : pieces) {
          piece->Parent = this;
          split.push_back(std::move(piece));
        }
        pieces.clear();
      } else {
        split.push_back(std::move(Children[i]));
      }
    }
    Children = std::move(split);
  }

  bool hasBlock = false;
  bool hasInline = false;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (child->Css().Float != efNone) continue;
    hasBlock = hasBlock || child->Element->IsBlockLevel();
    hasInline = hasInline || child->Element->IsInlineLevel();
    if (hasBlock && hasInline) break;
  }

  const TOrvelRenderBlockClass contextClass = hasBlock ? BlockContextClass : InlineContextClass;
  // A box of the class already keeps its place and takes its children back; otherwise a new box.
  std::unique_ptr<TOrvelRenderItem> made;
  TOrvelRenderItem* newBox = this;
  if (contextClass == nullptr || !IsContextFor(hasBlock)) {
    made = contextClass != nullptr ? contextClass(Element) : std::make_unique<TOrvelRenderBlock>(Element);
    made->Parent = Parent;
    newBox = made.get();
  }
  TOrvelRenderItemList children = std::move(Children);
  Children.clear();
  // An anonymous block needs an element, which only a document can own.
  TOrvelDocument* document = Element->GetDocument();
  if (hasBlock && hasInline && document != nullptr) {
    // Runs of inline-level children go into anonymous blocks; runs of white space alone are dropped.
    // A float met inside a run belongs to it: it goes on the run's lines where it is met, beside the
    // text before it when there is room, as in a browser (outside the run it would start below the
    // run's last line). List items stay children, where the numbering finds them.
    TOrvelRenderItemList run;
    const auto isFloat = [](const TOrvelRenderItem& item) {
      const TOrvelCssProperties& css = item.Css();
      return css.Float != efNone && css.Position != posAbsolute && css.Position != posFixed;
    };
    const auto closeRun = [&]() {
      const bool hasContent = std::any_of(run.begin(), run.end(), [&](const std::unique_ptr<TOrvelRenderItem>& item) {
        return !item->Element->IsWhiteSpace() && !isFloat(*item);
      });
      if (hasContent) {
        TOrvelElement* anonymous = document->AddElement(TOrvelHtmlTag::CreateAnonymous(*Element, "display: block"));
        auto block = std::make_unique<TOrvelRenderBlock>(anonymous);
        for (std::unique_ptr<TOrvelRenderItem>& item : run) block->AddChild(std::move(item));
        newBox->AddChild(std::move(block));
      } else {
        for (std::unique_ptr<TOrvelRenderItem>& item : run)
          if (isFloat(*item)) newBox->AddChild(std::move(item));
      }
      run.clear();
    };
    for (std::unique_ptr<TOrvelRenderItem>& child : children) {
      const bool joinsRun = !run.empty() && isFloat(*child) && !IsListItem(*child->Element);
      if (child->Element->IsInlineLevel() || joinsRun) {
        run.push_back(std::move(child));
        continue;
      }
      if (!run.empty()) closeRun();
      newBox->AddChild(std::move(child));
    }
    if (!run.empty()) closeRun();
  } else {
    // The list moves whole: only the children's parent links change.
    for (const std::unique_ptr<TOrvelRenderItem>& child : children) child->Parent = newBox;
    newBox->Children = std::move(children);
  }
  Element->AddRenderItem(newBox);

  // The list items among the children are numbered here, in one pass over the list rather than one
  // over the earlier siblings per item. Every list item of this element is a child box: it is
  // block-level, so no anonymous block or inline box holds it.
  int64_t listIndex = 0;
  bool listStarted = false;
  for (std::unique_ptr<TOrvelRenderItem>& child : newBox->Children) {
    TOrvelElement& element = *child->Element;
    if (element.GetParent() == Element && IsListItem(element)) {
      if (!listStarted) listIndex = ListStart(*Element);
      listStarted = true;
      if (IsNumberedListStyle(element.GetCss()->ListStyleType)) {
        SetListIndex(element, listIndex);
        // A list item's box is a block box made for it, not yet prepared.
        if (child->IsBlockBox) static_cast<TOrvelRenderBlock&>(*child).FNumbered = true;
      }
      ++listIndex;
    }
    if (std::unique_ptr<TOrvelRenderItem> replacement = child->Prepare()) child = std::move(replacement);
  }
  return made;
}

}  // namespace orvel
