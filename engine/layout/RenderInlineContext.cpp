#include "engine/layout/RenderInlineContext.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/FormattingContext.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/RenderInline.h"

namespace orvel {

// A page has one per paragraph, in a slot that is a multiple of 16 bytes.
static_assert(sizeof(TOrvelRenderInlineContext) <= 160, "an inline context is meant to stay small");

namespace {

const TOrvelCssProperties& CssOf(const TOrvelRenderItem& item) { return *item.Element->GetCss(); }

bool IsOutOfFlow(const TOrvelCssProperties& css) { return css.Position == posAbsolute || css.Position == posFixed; }

// What the walk of the content hands on: what goes on the lines, and the boxes out of flow inside
// inline boxes, which are laid out at their static positions.
bool IsLineOrOutOfFlowItem(const TOrvelRenderItem& item) { return IsAtomicLineItem(item) || IsOutOfFlow(CssOf(item)); }

bool ClearsFloat(TOrvelElementClear clear, TOrvelElementFloat side) {
  return clear == ecBoth || (clear == ecLeft && side == efLeft) || (clear == ecRight && side == efRight);
}

// The box holds the first line of a list item whose marker sits inside: it is the list item, or the
// first child of the first child ... of one.
bool StartsInsideMarkerList(const TOrvelRenderItem& box) {
  for (const TOrvelRenderItem* item = &box; item != nullptr; item = item->Parent) {
    const TOrvelCssProperties& css = CssOf(*item);
    if (css.Display == dispListItem) return css.ListStyleType != lstNone && css.ListStylePosition == lspInside;
    if (item->Parent == nullptr || item->Parent->Children.empty() || item->Parent->Children.front().get() != item)
      return false;
  }
  return false;
}

// The box was made to hold a run of inline content that comes after other boxes of its parent.
bool FollowsBlockSibling(const TOrvelRenderItem& box) {
  const TOrvelHtmlTag* tag = box.Element != nullptr ? box.Element->AsHtmlTag() : nullptr;
  return tag != nullptr && tag->IsAnonymous() && box.Parent != nullptr && !box.Parent->Children.empty() &&
         box.Parent->Children.front().get() != &box;
}

bool HasNoSides(const TOrvelMargins& sides) {
  return sides.Left == 0 && sides.Right == 0 && sides.Top == 0 && sides.Bottom == 0;
}

bool SameFont(const TOrvelFontMetrics& a, const TOrvelFontMetrics& b) {
  return a.Size == b.Size && a.Height == b.Height && a.Ascent == b.Ascent && a.Descent == b.Descent &&
         a.XHeight == b.XHeight && a.SubShift == b.SubShift && a.SuperShift == b.SuperShift;
}

// An inline box that puts nothing of its own on a line beside an open box of the style like: no
// margin, border or padding, on the baseline, not offset, with like's font and line height. Its
// markers move nothing and its fragments are those of the box inside it.
bool AddsNothingToLines(const TOrvelRenderItem& box, const TOrvelCssProperties& like) {
  const TOrvelCssProperties& css = CssOf(box);
  return IsInlineBoxItem(box) && css.Position == posStatic && css.VerticalAlign == vaBaseline &&
         HasNoSides(box.Margins) && HasNoSides(box.Paddings) && HasNoSides(box.Borders) &&
         SameFont(css.FontMetrics, like.FontMetrics) && css.LineHeight.IsKeyword() == like.LineHeight.IsKeyword() &&
         css.ComputedLineHeight == like.ComputedLineHeight;
}

}  // namespace

TOrvelRenderInlineContext::TOrvelRenderInlineContext(TOrvelElement* element) : TOrvelRenderBlock(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderInlineContext::CloneEmpty() const {
  return std::make_unique<TOrvelRenderInlineContext>(Element);
}

bool TOrvelRenderInlineContext::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  if (!ReleaseOwnOutsideArena(arena, abandoned)) return false;
  // A line or list made while another arena was current is freed as usual; the rest stays where
  // it is, the lists with their lines.
  for (TOrvelLineBox* line : Lines) {
    const TOrvelLineItemList& items = line->Items;
    const TOrvelPlacedList& placed = line->Placed();
    if (!arena.Holds(line) || (items.Storage() != nullptr && !items.StorageFrom(arena)) ||
        (placed.Storage() != nullptr && !placed.StorageFrom(arena))) {
      delete line;
      continue;
    }
    abandoned += 1 + (items.Storage() != nullptr ? 1 : 0) + (placed.Storage() != nullptr ? 1 : 0);
  }
  Lines.Abandon(arena, abandoned);
  return true;
}

float TOrvelRenderInlineContext::LayoutContent(float /*x*/, float /*y*/, bool secondPass,
                                               const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  Lines.clear();
  ContentWidth = 0;
  FContentShift = 0;
  FAlignedContent = std::numeric_limits<float>::quiet_NaN();
  const TOrvelCssProperties& css = Css();
  const TOrvelElement* parent = Element->GetParent();
  const bool inCell = css.Display == dispTableCell ||
                      (parent != nullptr && parent->GetCss() != nullptr && parent->GetCss()->Display == dispTableCell);
  const TOrvelDocument* document = Element->GetDocument();
  FQuirksLines = inCell && document != nullptr && (document->QuirksMode == 1 || document->QuirksMode == 2);
  FCollapseSpaces = css.WhiteSpace == wsNormal || css.WhiteSpace == wsNowrap || css.WhiteSpace == wsPreLine;
  // White space at the very start of the content collapses.
  FLastWasSpace = FCollapseSpaces;
  TLayoutState state{
      cb, fc, TOrvelLineBuild(css.LineHeight, css.ComputedLineHeight, css.FontMetrics, css.TextAlign, FQuirksLines),
      secondPass};
  struct TStateScope {
    TLayoutState*& Slot;
    TLayoutState* const Outer;
    ~TStateScope() { Slot = Outer; }
  } const scope{FLayout, FLayout};
  FLayout = &state;

  WalkInlineItems(*this, true, IsInlineBoxItem, IsLineOrOutOfFlowItem,
                  [this](TOrvelRenderItem& item, TOrvelInlineWalkKind kind) { EmitLineItem(item, kind); });
  FinishCurrentLine(true);
  if (!Lines.empty()) Pos.Height = Lines.back()->Bottom();
  return ContentWidth;
}

float TOrvelRenderInlineContext::TPlainWords::ContentWidth(float room) const {
  if (Line <= room) return Line;
  // The widths add up in the order the line adds them, so that the sums and the fit tests are the
  // line's own.
  float widest = 0;
  float line = 0;  // the line's content, without the space after it
  bool lineHasWords = false;
  for (size_t i = 0; i < Words.size();) {
    size_t end = i + 1;
    while (end < Words.size() && !Words[end].StartsRun) ++end;
    bool fits = true;
    float used = line + Words[i].SpaceBefore;
    for (size_t k = i; k < end && fits && lineHasWords; ++k) {
      used += Words[k].Width;
      fits = used <= room + 0.5f;
    }
    if (!lineHasWords || !fits) {
      if (lineHasWords && Words[i].BoxEndAfterSpace) return -1;
      if (lineHasWords) widest = std::max(widest, line);
      used = 0;
      for (size_t k = i; k < end; ++k) used += Words[k].Width;
    }
    line = used;
    lineHasWords = true;
    i = end;
  }
  return std::max(widest, line);
}

bool TOrvelRenderInlineContext::MeasurePlainWords(TPlainWords& words) const {
  const TOrvelCssProperties& css = Css();
  if (css.WhiteSpace != wsNormal || DependsOnPercent(css.TextIndent) || css.TextIndent.ResolvePercent(0) != 0 ||
      StartsInsideMarkerList(*this))
    return false;
  words = TPlainWords();
  bool plain = true;
  // The one line: white space collapses at its start and after other white space, and goes at its
  // end; the widths add up in line order, as the line's natural width does (the boxes' markers add
  // nothing).
  float pendingSpace = -1;  // the width of the space kept after the last word, while no word followed
  // The runs: a word goes on with the run before it when no space lies between them, unless they
  // are words of one element with nothing between them that the host split at an ideograph
  // (TOrvelLineBox::BreakBefore).
  bool boxEdgeSinceWord = false;
  bool spaceSinceWord = false;
  bool boxEndSinceSpace = false;
  const TOrvelElement* lastWord = nullptr;
  const auto sidesAddNothing = [](const TOrvelCssProperties& box) {
    for (const TOrvelCssLength* side : {&box.MarginLeft, &box.MarginRight, &box.PaddingLeft, &box.PaddingRight,
                                        &box.Borders.Left.Width, &box.Borders.Right.Width}) {
      if (DependsOnPercent(*side) || side->ResolvePercent(0) != 0) return false;
    }
    return true;
  };
  // The depth is that of the render tree, which the tree builder bounds.
  const auto walk = [&](const auto& self, const TOrvelRenderItem& box) -> void {
    for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) {
      if (!plain) return;
      const TOrvelElement& element = *child->Element;
      const TOrvelCssProperties& childCss = CssOf(*child);
      if (childCss.Display != dispInlineText) {
        if (!IsInlineBoxItem(*child) || childCss.WhiteSpace != wsNormal || !sidesAddNothing(childCss)) {
          plain = false;
          return;
        }
        boxEdgeSinceWord = true;
        self(self, *child);
        boxEdgeSinceWord = true;
        boxEndSinceSpace = boxEndSinceSpace || pendingSpace >= 0;
        continue;
      }
      if (element.IsLineBreak() || child->HorizontalInsets() != 0 || !child->Children.empty()) {
        plain = false;
        return;
      }
      const float width = child->Element->GetContentSize(0).Width;
      if (element.IsWhiteSpace()) {
        // White space that is no line break collapses (IsCollapsibleSpace).
        if (lastWord != nullptr && pendingSpace < 0) pendingSpace = width;
        spaceSinceWord = true;
        continue;
      }
      if (element.IsSpace()) {
        plain = false;
        return;
      }
      TPlainWords::TWord& word = words.Words.emplace_back();
      word.Width = width;
      if (pendingSpace >= 0) {
        words.Line += pendingSpace;
        word.SpaceBefore = pendingSpace;
        word.BoxEndAfterSpace = boxEndSinceSpace;
      }
      pendingSpace = -1;
      boxEndSinceSpace = false;
      words.Line += width;
      // The pieces' own test comes last: words side by side in one element are rare.
      word.StartsRun = lastWord == nullptr || spaceSinceWord ||
                       (!boxEdgeSinceWord && element.GetParent() == lastWord->GetParent() &&
                        BreaksBetweenPieces(*lastWord, element));
      lastWord = &element;
      boxEdgeSinceWord = false;
      spaceSinceWord = false;
    }
  };
  walk(walk, *this);
  return plain;
}

void TOrvelRenderInlineContext::EmitLineItem(TOrvelRenderItem& renderItem, TOrvelInlineWalkKind kind) {
  switch (kind) {
    case iwkItem: {
      if (IsOutOfFlow(CssOf(renderItem))) {
        // Beside the text, as a float is: the white space around it still collapses.
        PlaceOutOfFlow(renderItem);
        return;
      }
      const TOrvelLineBoxItem item(&renderItem);
      if (FCollapseSpaces) {
        if (item.IsCollapsibleSpace()) {
          if (FLastWasSpace) {
            renderItem.Collapsed = true;
            return;
          }
          FLastWasSpace = true;
        } else if (CssOf(renderItem).Float == efNone) {
          // Floats stand outside the text: white space on both sides of one still collapses.
          FLastWasSpace = item.IsLineBreak();
        }
      }
      PlaceItem(item);
      break;
    }
    case iwkEnter: {
      // An inline box is placed only through its markers: its metrics resolve against this box's
      // width here, and its Pos goes back to the origin so that it holds only this layout's relative
      // offset, which the line finishing applies once.
      const bool measuring = (FLayout->ContainingBlock.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
      renderItem.CalcBoxMetrics(measuring ? 0 : FLayout->ContainingBlock.Width.Value);
      renderItem.Pos.Clear();
      renderItem.RelativeApplied = false;
      renderItem.ClearFragmentRects();
      if (ReadsFragmentsInside(renderItem, measuring ? 0 : FLayout->ContainingBlock.Width.Value)) break;
      PlaceItem(TOrvelLbiStart(&renderItem));
      break;
    }
    case iwkLeave:
      if (const auto* box = AsRenderInline(&renderItem); box != nullptr && box->FragmentSource() != nullptr) break;
      PlaceItem(TOrvelLbiEnd(&renderItem));
      break;
  }
}

void TOrvelRenderInlineContext::TakeEdges(TOrvelLineBand& band, float y) {
  band.Top = y;
  FLayout->FormattingContext->GetLineEdges(y, FLayout->ContainingBlock.InnerWidth.Value, band.Left, band.Right);
}

bool TOrvelRenderInlineContext::ReadsFragmentsInside(TOrvelRenderItem& renderItem, float refWidth) {
  auto* box = AsRenderInline(&renderItem);
  if (box == nullptr) return false;
  // Inside a run of such boxes, which its first box settled when it was entered (the walk enters a
  // box before its children): the last of the run has markers, the others read its fragments.
  if (const auto* parent = AsRenderInline(box->Parent);
      parent != nullptr && parent->FragmentSource() != nullptr && IsInlineBoxItem(*parent))
    return box->FragmentSource() != nullptr;
  box->SetFragmentSource(nullptr);
  // A run needs a box inside this one, its only child. Justification gives every item on a line,
  // markers too, a share of the free space.
  if (box->Children.size() != 1 || !IsInlineBoxItem(*box->Children.front()) || Css().TextAlign == taJustify)
    return false;
  const TOrvelCssProperties& css = CssOf(*box);
  if (!AddsNothingToLines(*box, css)) return false;
  TOrvelRenderInline* last = box;
  while (last->Children.size() == 1) {
    auto* child = AsRenderInline(last->Children.front().get());
    if (child == nullptr || !IsInlineBoxItem(*child)) break;
    child->CalcBoxMetrics(refWidth);
    if (!AddsNothingToLines(*child, css)) break;
    last = child;
  }
  if (last == box) return false;
  for (TOrvelRenderInline* item = box; item != last;
       item = static_cast<TOrvelRenderInline*>(item->Children.front().get()))
    item->SetFragmentSource(last);
  last->SetFragmentSource(nullptr);
  return true;
}

void TOrvelRenderInlineContext::PlaceItem(TOrvelLineBoxItem item, bool newLine) {
  TOrvelRenderItem& renderItem = *item.RenderItem;
  const TOrvelCssProperties& css = CssOf(renderItem);
  if (css.Display == dispNone) return;
  const TOrvelContainingBlock& cb = FLayout->ContainingBlock;
  if (!item.IsMarker() && css.Float != efNone) {
    // Floats never go on a line: they are placed at the top of the current one, whose content flows
    // again beside or below them when it no longer fits there (FloatPlaced), also when the line was
    // full or ended by a break.
    const float width = PlaceFloat(renderItem, Lines.empty() ? 0 : Lines.back()->Top, cb, FLayout->FormattingContext);
    ContentWidth = std::max(ContentWidth, width);
    return;
  }

  // Content is measured in the band of the last line; a marker takes no measure, and a new line
  // finds its band itself.
  TOrvelLineBox* const last = Lines.empty() ? nullptr : Lines.back();
  TOrvelLineBand band;
  if (!item.IsMarker()) {
    TakeEdges(band, last != nullptr ? last->Top : 0);
    if (item.IsText()) {
      const TOrvelSize size = renderItem.Element->GetContentSize(band.Right);
      renderItem.Pos.Width = size.Width;
      renderItem.Pos.Height = size.Height;
      item.SetNaturalWidth(size.Width);
    } else {
      // An atomic inline shrinks within the containing block's width, not within the room the
      // floats leave on the line: when that is too narrow the line goes down to where it fits.
      item.SetNaturalWidth(LayoutAtomic(renderItem, band, cb.InnerWidth.Value));
    }
  }

  // Where the current line breaks for the item: at its end, or before the start of the word the item
  // continues, which goes along to the next line; nowhere when the item fits, or when it continues a
  // word that began the line (they overflow together, or go down together below the floats beside
  // them, as one word does, where the floats leave room further down).
  TOrvelLineBox* const open = newLine || last == nullptr ? nullptr : &OpenLine();
  std::optional<size_t> breakAt;
  bool continuesFirstWord = false;
  if (open != nullptr) {
    const uint8_t whiteSpace = Css().WhiteSpace;
    if (!open->CanFit(item, whiteSpace)) {
      breakAt = open->BreakBefore(item);
      continuesFirstWord = !breakAt.has_value();
    } else if (item.NaturalWidth() > open->Right - open->Left && renderItem.Element->EstablishesBlockContext() &&
               whiteSpace != wsNowrap && whiteSpace != wsPre && open->FirstContentItem() != nullptr)
      // A box wider than the line goes to a line of its own after content. Where lines do not wrap it
      // stays on its line and overflows it; on a line that holds only the starts of inline boxes it
      // is the line's first content (below), and a break there would leave an empty line behind.
      breakAt = open->Items.size();
  }
  TOrvelLineBox* line = open;
  if (open == nullptr) {
    line = &StartNewLine(item, band, 0);
  } else if (breakAt.has_value()) {
    const TOrvelLineItemList word = open->TakeItemsFrom(*breakAt);
    const TOrvelLineItemList carried = FinishCurrentLine(false);
    float lead = 0;
    for (const TOrvelLineBoxItem& marker : carried) lead += marker.Width();
    for (const TOrvelLineBoxItem& wordItem : word) lead += wordItem.Width();
    line = &StartNewLine(item, band, lead);
    for (const TOrvelLineBoxItem& marker : carried) line->AddItem(marker);
    for (const TOrvelLineBoxItem& wordItem : word) line->AddItem(wordItem);
  } else if (!item.IsMarker() &&
             (continuesFirstWord || (open->Left + open->UsedWidth + item.Width() > open->Right + 0.5f &&
                                     open->FirstContentItem() == nullptr)) &&
             FLayout->FormattingContext->FindBandTop(open->Top, open->UsedWidth + item.Width(), cb.InnerWidth.Value) >
                 open->Top) {
    // The line holds only the starts of inline boxes, or a word the item continues, and its first
    // content does not fit beside the floats: it goes down with them to where the floats leave
    // room, as it would without the boxes.
    const TOrvelLineItemList held = std::move(open->Items);
    const float heldWidth = open->UsedWidth;
    Lines.pop_back();
    line = &StartNewLine(item, band, heldWidth);
    for (const TOrvelLineBoxItem& heldItem : held) line->AddItem(heldItem);
  }
  line->AddItem(item);
}

void TOrvelRenderInlineContext::PlaceOutOfFlow(TOrvelRenderItem& item) {
  const TOrvelContainingBlock& cb = FLayout->ContainingBlock;
  // A measuring layout passes it by: it adds nothing to what the content measures.
  if ((cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0 || CssOf(item).Display == dispNone) return;
  // Its static position counts from the content box: the inline boxes around it stand at the
  // origin until the lines finish them (their Pos holds only their relative offset).
  const float top = Lines.empty() ? 0 : Lines.back()->Top;
  if (FLayout->SecondPass) {
    // The positioned pass lays it out; only its static position follows the lines before it.
    item.Pos.X = item.LeftInsets();
    item.Pos.Y = top + item.TopInsets();
    return;
  }
  TOrvelFormattingContext* fc = FLayout->FormattingContext;
  if (CssOf(item).Width.IsKeyword() && !item.Element->IsReplaced())
    ShrinkToContent(item, 0, top, item.FitContentOuterWidths(cb, cb.Width.Value, cb.InnerWidth.Value).Width, cb, fc);
  else
    item.PlaceAndLayout(0, top, cb, fc, false);
}

float TOrvelRenderInlineContext::LayoutAtomic(TOrvelRenderItem& item, const TOrvelLineBand& band, float width) {
  const TOrvelContainingBlock& cb = FLayout->ContainingBlock;
  const TOrvelCssProperties& css = CssOf(item);
  // An inline block of automatic width is sized from its content's measures and laid out once at
  // that width, as a float is: a layout in the room first would ask every inline block nested in
  // it a second question, and the work would double per level. An inline flex or grid container
  // likewise: laid out in the room, its percentage and fr sizes would take the room's shares. So is
  // any other box of automatic width that holds its own content (one that clips its overflow).
  // A picture is no such box, whatever its display: its percentages resolve against the containing
  // block, never against the width it measures.
  const bool ownContent = !item.Element->IsReplaced() &&
                          (css.Display == dispInlineBlock || css.Display == dispInlineFlex ||
                           css.Display == dispInlineGrid || item.Element->EstablishesBlockContext());
  if (css.Width.IsKeyword() && ownContent) {
    const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
    // Where what cannot wrap is wider than the room, the box holds it: the line goes on after the
    // content, never over it.
    const TOrvelRenderItem::TFitWidths fit =
        item.FitContentOuterWidths(cb, measuring ? 0 : width, width, TOrvelRenderItem::TShrinkPlace::Line);
    ShrinkToContent(item, band.Left, band.Top, fit.Width, cb, FLayout->FormattingContext);
    return fit.Reported;
  }
  // Sized in the room first; laid out again at the width it shrinks to, else the layout in the
  // room stands (and is answered at once when nothing was laid out since).
  float used =
      item.SizingLayout(band.Left, band.Top, cb.WithWidthOutOfRoom(width, 0), FLayout->FormattingContext, false);
  // Shrunk to its content, or grown to it when what cannot wrap is wider than the room.
  const bool grows = used > item.OuterWidth() + kGrowSlack;
  if ((item.OuterWidth() > used || grows) && CssOf(item).Width.IsKeyword()) {
    item.PlaceAndLayout(band.Left, band.Top, cb.WithWidth(used, 0), FLayout->FormattingContext, false);
  } else {
    used = item.PlaceAndLayout(band.Left, band.Top, cb.WithWidthOutOfRoom(width, 0), FLayout->FormattingContext, false);
  }
  return used;
}

TOrvelLineBox& TOrvelRenderInlineContext::StartNewLine(TOrvelLineBoxItem& item, TOrvelLineBand& band, float leadWidth) {
  const float left = FindLineBand(item, band, leadWidth);
  auto line = std::make_unique<TOrvelLineBox>(band.Top, left, band.Right, FLayout->Lines);
  TOrvelLineBox& made = *line;
  Lines.push_back(std::move(line));
  return made;
}

float TOrvelRenderInlineContext::FindLineBand(TOrvelLineBoxItem& item, TOrvelLineBand& band, float leadWidth) {
  TOrvelFormattingContext& fc = *FLayout->FormattingContext;
  const TOrvelContainingBlock& cb = FLayout->ContainingBlock;
  TOrvelRenderItem& renderItem = *item.RenderItem;
  const TOrvelCssProperties& itemCss = CssOf(renderItem);
  const float y = Lines.empty() ? 0 : Lines.back()->Bottom();
  TakeEdges(band, fc.ApplyClearance(itemCss.Clear, itemCss.Float, y));
  const TOrvelElement& element = *renderItem.Element;
  if (element.IsInlineLevel() || element.EstablishesBlockContext()) {
    // Down to where the floats leave room for the item, when they do not here.
    const float need = leadWidth + std::max(item.NaturalWidth(), renderItem.OuterWidth());
    if (band.Width() < need) {
      TakeEdges(band, fc.FindBandTop(band.Top, need, cb.InnerWidth.Value));
      if (element.EstablishesBlockContext()) item.SetNaturalWidth(LayoutAtomic(renderItem, band, band.Width()));
    }
  }
  return band.Left + (Lines.empty() ? FirstLineIndent() : 0);
}

bool TOrvelRenderInlineContext::FlowsAgainWhole(const TOrvelLineBox& line) const {
  const uint8_t whiteSpace = Css().WhiteSpace;
  if (whiteSpace != wsNowrap && whiteSpace != wsPre) return false;
  return !line.Items.empty() && !line.Items.front().IsMarker() && line.HoldsOnlyText();
}

TOrvelLineBox& TOrvelRenderInlineContext::OpenLine() {
  TOrvelLineBox& line = *Lines.back();
  // The line a float's flow sent the layout back to, once the line below it went.
  if (!FLayout->Lines.Serves(line)) FLayout->Lines.Serve(line);
  return line;
}

TOrvelLineItemList TOrvelRenderInlineContext::FinishCurrentLine(bool isLastLine) {
  if (Lines.empty()) return {};
  TOrvelLineBox& line = OpenLine();
  TOrvelLineItemList carried = line.Finish(isLastLine, FLayout->ContainingBlock);
  if (isLastLine && line.IsEmpty() && !line.HoldsOnlyLineBreaks() && !line.HoldsBoxEdges()) {
    Lines.pop_back();
  } else {
    // The line needs the left floats before its start; the right floats beside it count on their own.
    ContentWidth = std::max(ContentWidth, line.Left + FLayout->Lines.NaturalWidth);
    line.Settle();
  }
  return carried;
}

float TOrvelRenderInlineContext::FirstLineIndent() const {
  const TOrvelCssProperties& css = Css();
  // The indent belongs to the first line of the element. A block made to hold the text after a
  // block-level child inherits the indent, but its first line is not the element's first.
  // A measuring pass asks for the content's own widths: a percentage of the width being measured
  // counts as nothing there (against the pass's unbounded room it would fill any box that shrinks
  // to fit), and the layout at the width found indents by it.
  const TOrvelContainingBlock& cb = FLayout->ContainingBlock;
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  float indent = FollowsBlockSibling(*this) ? 0 : css.TextIndent.ResolvePercent(measuring ? 0 : cb.Width.Value);
  if (StartsInsideMarkerList(*this)) indent += css.GetFontSize();
  return indent;
}

void TOrvelRenderInlineContext::FloatPlaced(TOrvelElementFloat side, const TOrvelContainingBlock& cb,
                                            TOrvelFormattingContext* fc) {
  if (Lines.empty()) return;
  TOrvelLineBox& last = OpenLine();
  float left = 0;
  float right = 0;
  fc->GetLineEdges(last.Top, cb.InnerWidth.Value, left, right);
  const float indent = Lines.size() == 1 ? FirstLineIndent() : 0;
  if (last.Left - indent >= left && last.Right <= right) return;
  if (last.Left >= left && last.Left + last.PreferredWidth() <= right) {
    // What the line holds fits beside the float; what comes after it must too.
    last.Right = std::min(last.Right, right);
    return;
  }

  const TOrvelRenderItem* first = last.FirstContentItem();
  if (first != nullptr && ClearsFloat(CssOf(*first).Clear, side)) {
    // The line starts with a break that cleared the floats above: it stays, narrower.
    for (const TOrvelLineBoxItem& item : last.RefitItems(left + indent, right)) PlaceItem(item);
    return;
  }
  // The line flows again below or beside the float. It has not been finished, so its items start a
  // new line of their own: the line before was finished and is never offered items again. A line
  // that cannot break and holds only text takes all its items back as they are: it just moves.
  if (FlowsAgainWhole(last)) {
    std::unique_ptr<TOrvelLineBox> line = Lines.TakeBack();
    TOrvelLineBand band;
    const float lineLeft = FindLineBand(line->Items.front(), band, 0);
    line->MoveTo(band.Top, lineLeft, band.Right);
    Lines.push_back(std::move(line));
    return;
  }
  const TOrvelLineItemList items = std::move(last.Items);
  Lines.pop_back();
  bool isFirst = true;
  for (const TOrvelLineBoxItem& item : items) {
    PlaceItem(item, isFirst);
    isFirst = false;
  }
}

bool TOrvelRenderInlineContext::AlignContentVertically() {
  if (Lines.empty()) return true;
  if (std::isnan(FAlignedContent)) FAlignedContent = std::max(Lines.back()->Bottom(), FloatsBottom);
  const float shift = VerticalAlignShift(FAlignedContent);
  if (shift == FContentShift) return true;
  if (FContentShift != 0) return false;
  FContentShift = shift;
  for (const auto& line : Lines) line->ShiftVertically(shift);
  ShiftNestedInlines(*this, shift);
  return true;
}

void TOrvelRenderInlineContext::ShiftNestedInlines(TOrvelRenderItem& item, float dy) {
  for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
    // The floats among the lines move with them: they are content the alignment counts.
    if (CssOf(*child).Float != efNone) {
      child->ShiftVertically(dy);
      continue;
    }
    if (!IsInlineBoxItem(*child)) continue;
    child->ShiftVertically(dy);
    ShiftNestedInlines(*child, dy);
  }
}

float TOrvelRenderInlineContext::FirstBaseline() {
  if (Lines.empty()) return OuterHeight() - Margins.Bottom;
  const TOrvelLineBox& line = *Lines.front();
  return line.Bottom() - line.Baseline + Margins.Top + Paddings.Top + Borders.Top;
}

float TOrvelRenderInlineContext::LastBaseline() {
  if (Lines.empty()) return OuterHeight();
  const TOrvelLineBox& line = *Lines.back();
  return line.Bottom() - line.Baseline + Margins.Top + Paddings.Top + Borders.Top;
}

}  // namespace orvel
