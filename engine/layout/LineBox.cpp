#include "engine/layout/LineBox.h"

#include <algorithm>

#include "engine/base/CacheSwitch.h"
#include "engine/base/Utf8.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Element.h"
#include "engine/paint/Container.h"

namespace orvel {

// A page holds one line box per line: eight more bytes cost a large page five megabytes of heap.
static_assert(sizeof(TOrvelLineBox) <= 192, "a line box is meant to stay small");

namespace {

const TOrvelCssProperties& CssOf(const TOrvelRenderItem& item) { return *item.Element->GetCss(); }

float RightInsets(const TOrvelRenderItem& item) {
  return item.Margins.Right + item.Paddings.Right + item.Borders.Right;
}

// Two words of one element's text next to each other: the host split an ideograph off there, which
// allows a break. Otherwise they are one word of pieces that only came apart in the document (text
// on both sides of a comment, strings and attribute values of generated content) and no line
// breaks between them.
bool BreaksBetweenPieces(const TOrvelElement& before, const TOrvelElement& after) {
  const std::string first = before.GetText();
  const std::string second = after.GetText();
  if (first.empty() || second.empty()) return true;
  int32_t pos = static_cast<int32_t>(first.size()) + 1;
  StepBackUtf8CodePoint(first, pos);
  const uint32_t last = DecodeUtf8CodePoint(first, pos);
  pos = 1;
  const uint32_t next = DecodeUtf8CodePoint(second, pos);
  return IsSplitIdeograph(last) || IsSplitIdeograph(next);
}

// A word: a text run that is neither white space nor a line break.
bool IsWordItem(const TOrvelLineBoxItem& item) {
  const TOrvelElement& element = *item.RenderItem->Element;
  return !item.IsMarker() && CssOf(*item.RenderItem).Display == dispInlineText && !element.IsSpace() &&
         !element.IsLineBreak();
}

}  // namespace

void TOrvelLineBoxItem::SetPosition(float x, float y) {
  RenderItem->Pos.MoveTo(x + RenderItem->LeftInsets(), y + RenderItem->TopInsets());
}

void TOrvelLineBoxItem::ExtendExtent(float top, float bottom) {
  ExtentTop = std::min(ExtentTop, top);
  ExtentBottom = std::max(ExtentBottom, bottom);
}

TOrvelLbiStart::TOrvelLbiStart(TOrvelRenderItem* inlineBox) : TOrvelLineBoxItem(inlineBox) {
  Rect.Width = inlineBox->LeftInsets();
  Rect.Height = CssOf(*inlineBox).FontMetrics.Height;
}

void TOrvelLbiStart::SetPosition(float x, float y) { Rect.MoveTo(x + RenderItem->LeftInsets(), y); }

float TOrvelLbiStart::Left() const { return Rect.X - RenderItem->LeftInsets(); }

TOrvelLbiEnd::TOrvelLbiEnd(TOrvelRenderItem* inlineBox) : TOrvelLbiStart(inlineBox) {
  Rect.Width = RightInsets(*inlineBox);
}

TOrvelLbiContinue::TOrvelLbiContinue(TOrvelRenderItem* inlineBox) : TOrvelLbiStart(inlineBox) { Rect.Width = 0; }

bool IsLineBreakItem(const TOrvelRenderItem& item) { return item.Element->IsLineBreak(); }

bool IsCollapsibleSpace(const TOrvelRenderItem& item) {
  return item.Element->IsWhiteSpace() && !item.Element->IsLineBreak();
}

bool IsInlineBoxItem(const TOrvelRenderItem& item) {
  const TOrvelCssProperties& css = CssOf(item);
  return css.Display == dispInline && css.Float == efNone && !item.Element->IsReplaced();
}

bool IsAtomicLineItem(const TOrvelRenderItem& item) {
  const TOrvelCssProperties& css = CssOf(item);
  switch (css.Display) {
    case dispInlineText:
    case dispInlineBlock:
    case dispInlineTable:
    case dispInlineFlex:
    case dispInlineGrid:
      return true;
    case dispInline:
      return css.Float != efNone || item.Element->IsReplaced();
    default:
      return css.Float != efNone;
  }
}

TOrvelLineBox::TOrvelLineBox(float top, float left, float right, const TOrvelCssLength& lineHeight, float lineHeightPx,
                             const TOrvelFontMetrics& strutFont, uint8_t textAlign, bool quirksMode)
    : Top(top),
      Left(left),
      Right(right),
      LineHeightCss(lineHeight),
      LineHeight(lineHeightPx),
      StrutFont(strutFont),
      TextAlign(textAlign),
      QuirksMode(quirksMode) {}

float TOrvelLineBox::PreferredWidth() const {
  if (FPreferredCount > Items.size() || !OrvelCachesEnabled) {
    FPreferredWidth = 0;
    FPreferredCount = 0;
  }
  for (; FPreferredCount < Items.size(); ++FPreferredCount) {
    ++OrvelWork.LineSteps;
    FPreferredWidth += Items[FPreferredCount]->PreferredWidth();
  }
  return FPreferredWidth;
}

void TOrvelLineBox::MoveTo(float top, float left, float right) {
  FPendingX += left - Left;
  FPendingY += top - Top;
  Top = top;
  Left = left;
  Right = right;
}

void TOrvelLineBox::ApplyMove() {
  if (FPendingX == 0 && FPendingY == 0) return;
  for (const auto& item : Items) {
    ++OrvelWork.LineSteps;
    TOrvelPosition& rect = item->PositionPtr();
    rect.X += FPendingX;
    rect.Y += FPendingY;
  }
  FPendingX = 0;
  FPendingY = 0;
}

void TOrvelLineBox::ItemsRemoved() {
  FPreferredWidth = 0;
  FPreferredCount = 0;
  FGluedWord = nullptr;
  FScannedFilled = false;
  FScannedCount = 0;
  FFirstContentEnd = 0;
  FLastContentEnd = 0;
}

void TOrvelLineBox::ScanNewItems() const {
  if (FScannedCount > Items.size() || !OrvelCachesEnabled) {
    FScannedFilled = false;
    FScannedCount = 0;
    FFirstContentEnd = 0;
    FLastContentEnd = 0;
  }
  for (; FScannedCount < Items.size(); ++FScannedCount) {
    ++OrvelWork.LineSteps;
    const TOrvelLineBoxItem& item = *Items[FScannedCount];
    if (item.IsMarker()) continue;
    if (FFirstContentEnd == 0) FFirstContentEnd = FScannedCount + 1;
    FLastContentEnd = FScannedCount + 1;
    if (!item.RenderItem->Collapsed && !IsLineBreakItem(*item.RenderItem)) FScannedFilled = true;
  }
}

void TOrvelLineBox::AddItem(std::unique_ptr<TOrvelLineBoxItem> item) {
  TOrvelRenderItem& renderItem = *item->RenderItem;
  renderItem.Collapsed = false;
  if (!item->IsMarker() && IsCollapsibleSpace(renderItem) && (IsEmpty() || EndsWithSpace())) {
    renderItem.Collapsed = true;
    return;
  }
  ++OrvelWork.LineSteps;
  if (!item->IsMarker() && (CssOf(renderItem).Display != dispInlineText || IsLineBreakItem(renderItem)))
    FOnlyText = false;
  // Where the items placed before a move of the line still are.
  item->SetPosition(Left + UsedWidth - FPendingX, Top - FPendingY);
  UsedWidth += item->Width();
  Height = std::max(Height, renderItem.OuterHeight());
  Items.push_back(std::move(item));
}

bool TOrvelLineBox::CanFit(const TOrvelLineBoxItem& item, uint8_t whiteSpace) const {
  const TOrvelRenderItem& renderItem = *item.RenderItem;
  if (!renderItem.Element->IsInlineLevel()) return false;
  if (item.IsMarker()) {
    // An inline box that starts after a line break starts on the next line, empty or not; the ends
    // of boxes open before the break stay with it.
    if (item.Kind() != likStart) return true;
    const TOrvelRenderItem* last = LastContentItem();
    return last == nullptr || !IsLineBreakItem(*last) || CssOf(*last).Clear != ecNone;
  }
  const bool isBreak = IsLineBreakItem(renderItem);
  // A break that clears floats always starts a line of its own, below them.
  if (isBreak && CssOf(renderItem).Clear != ecNone) return false;
  const TOrvelRenderItem* last = LastContentItem();
  if (last == nullptr) return true;
  if (IsLineBreakItem(*last) && CssOf(*last).Clear == ecNone) return false;
  if (isBreak) return true;
  // White space that collapses is trimmed off the end of its line, so it never ends one: starting a
  // line for it would leave that line empty when a break follows it (the break then ends the empty
  // line, one line too many).
  if (renderItem.Element->IsWhiteSpace()) return true;
  if (whiteSpace == wsNowrap || whiteSpace == wsPre) return true;
  if (whiteSpace == wsPreWrap && renderItem.Element->IsSpace()) return true;
  return Left + UsedWidth + item.Width() <= Right + 0.5f;
}

bool TOrvelLineBox::IsEmpty() const {
  ScanNewItems();
  return !FScannedFilled;
}

bool TOrvelLineBox::HoldsOnlyLineBreaks() const {
  bool found = false;
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    const TOrvelLineBoxItem& item = **it;
    if (item.IsMarker() || item.RenderItem->Collapsed) continue;
    if (!IsLineBreakItem(*item.RenderItem)) return false;
    found = true;
  }
  return found;
}

bool TOrvelLineBox::HoldsBoxEdges() const {
  return std::any_of(Items.begin(), Items.end(),
                     [](const auto& item) { return item->IsMarker() && item->Width() != 0; });
}

bool TOrvelLineBox::EndsWithSpace() const {
  const TOrvelRenderItem* last = LastContentItem();
  return last != nullptr && (IsCollapsibleSpace(*last) || IsLineBreakItem(*last));
}

TOrvelRenderItem* TOrvelLineBox::FirstContentItem() const {
  ScanNewItems();
  return FFirstContentEnd != 0 ? Items[FFirstContentEnd - 1]->RenderItem : nullptr;
}

TOrvelRenderItem* TOrvelLineBox::LastContentItem() const {
  ScanNewItems();
  return FLastContentEnd != 0 ? Items[FLastContentEnd - 1]->RenderItem : nullptr;
}

void TOrvelLineBox::ShiftVertically(float dy) {
  ApplyMove();
  Top += dy;
  for (const auto& item : Items) item->ShiftVertically(dy);
  if (FTrimmedBreak != nullptr) FTrimmedBreak->ShiftVertically(dy);
}

TOrvelLineItemList TOrvelLineBox::RefitItems(float newLeft, float newRight) {
  TOrvelLineItemList removed;
  const float dx = newLeft - Left;
  if (dx == 0) return removed;
  Left = newLeft;
  Right = newRight;
  UsedWidth = 0;
  // The first item is the break that cleared the floats above the line; it takes no width.
  size_t stop = Items.size();
  for (size_t i = 1; i < Items.size(); ++i) {
    TOrvelLineBoxItem& item = *Items[i];
    if (item.RenderItem->Collapsed) continue;
    if (Left + UsedWidth + item.Width() > Right + 0.5f) {
      stop = i;
      break;
    }
    item.PositionPtr().X += dx;
    UsedWidth += item.Width();
  }
  if (stop < Items.size()) ItemsRemoved();
  removed.assign(std::make_move_iterator(Items.begin() + static_cast<ptrdiff_t>(stop)),
                 std::make_move_iterator(Items.end()));
  Items.erase(Items.begin() + static_cast<ptrdiff_t>(stop), Items.end());
  return removed;
}

std::optional<size_t> TOrvelLineBox::BreakBefore(const TOrvelLineBoxItem& next) const {
  if (!IsWordItem(next)) return Items.size();
  // Walks back word by word while each word is glued to the one after it: an inline box begins or
  // ends between them, or they come from different elements. Words of one element next to each other
  // were split there by the host (ideographs), which allows a break. The start markers in front of a
  // glued word go with it, so that a box starting there starts on the next line.
  const TOrvelLineBoxItem* after = &next;
  size_t i = Items.size();
  const TOrvelLineBoxItem* lastWord = nullptr;  // the first word the walk went past
  size_t lastWordIndex = 0;
  std::optional<size_t> end;
  while (true) {
    const size_t runEnd = i;
    while (i > 0 && Items[i - 1]->IsMarker()) {
      ++OrvelWork.LineSteps;
      --i;
    }
    if (i == 0) break;
    ++OrvelWork.LineSteps;
    const TOrvelLineBoxItem& word = *Items[i - 1];
    const bool markerBetween = i != runEnd;
    if (!IsWordItem(word) ||
        (!markerBetween && word.RenderItem->Element->GetParent() == after->RenderItem->Element->GetParent() &&
         BreaksBetweenPieces(*word.RenderItem->Element, *after->RenderItem->Element))) {
      if (after == &next) return Items.size();
      // Boxes that end right at the break end on this line.
      while (i < Items.size() && Items[i]->Kind() == likEnd) ++i;
      end = i;
      break;
    }
    --i;
    if (&word == FGluedWord && i == FGluedIndex) {
      end = FGluedEnd;
      break;
    }
    if (lastWord == nullptr) {
      lastWord = &word;
      lastWordIndex = i;
    }
    after = &word;
  }
  if (lastWord != nullptr) {
    FGluedWord = lastWord;
    FGluedIndex = lastWordIndex;
    FGluedEnd = end;
  }
  return end;
}

TOrvelLineItemList TOrvelLineBox::TakeItemsFrom(size_t index) {
  TOrvelLineItemList taken;
  if (index < Items.size()) ItemsRemoved();
  for (size_t i = index; i < Items.size(); ++i) {
    UsedWidth -= Items[i]->Width();
    taken.push_back(std::move(Items[i]));
  }
  Items.resize(std::min(index, Items.size()));
  return taken;
}

}  // namespace orvel
