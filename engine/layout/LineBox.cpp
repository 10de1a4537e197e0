#include "engine/layout/LineBox.h"

#include <algorithm>

#include "engine/dom/Element.h"

namespace orvel {
namespace {

const TOrvelCssProperties& CssOf(const TOrvelRenderItem& item) { return *item.Element->GetCss(); }

float RightInsets(const TOrvelRenderItem& item) {
  return item.Margins.Right + item.Paddings.Right + item.Borders.Right;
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
  float width = 0;
  for (const auto& item : Items) width += item->PreferredWidth();
  return width;
}

void TOrvelLineBox::AddItem(std::unique_ptr<TOrvelLineBoxItem> item) {
  TOrvelRenderItem& renderItem = *item->RenderItem;
  renderItem.Collapsed = false;
  if (!item->IsMarker() && IsCollapsibleSpace(renderItem) && (IsEmpty() || EndsWithSpace())) {
    renderItem.Collapsed = true;
    return;
  }
  item->SetPosition(Left + UsedWidth, Top);
  UsedWidth += item->Width();
  Height = std::max(Height, renderItem.OuterHeight());
  Items.push_back(std::move(item));
}

bool TOrvelLineBox::CanFit(const TOrvelLineBoxItem& item, uint8_t whiteSpace) const {
  const TOrvelRenderItem& renderItem = *item.RenderItem;
  if (!renderItem.Element->IsInlineLevel()) return false;
  if (item.IsMarker()) return true;
  const bool isBreak = IsLineBreakItem(renderItem);
  // A break that clears floats always starts a line of its own, below them.
  if (isBreak && CssOf(renderItem).Clear != ecNone) return false;
  const TOrvelRenderItem* last = LastContentItem();
  if (last == nullptr) return true;
  if (IsLineBreakItem(*last) && CssOf(*last).Clear == ecNone) return false;
  if (isBreak) return true;
  if (whiteSpace == wsNowrap || whiteSpace == wsPre) return true;
  if (whiteSpace == wsPreWrap && renderItem.Element->IsSpace()) return true;
  return Left + UsedWidth + item.Width() <= Right + 0.5f;
}

bool TOrvelLineBox::IsEmpty() const {
  return std::all_of(Items.begin(), Items.end(), [](const auto& item) {
    return item->IsMarker() || item->RenderItem->Collapsed || IsLineBreakItem(*item->RenderItem);
  });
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

bool TOrvelLineBox::EndsWithSpace() const {
  const TOrvelRenderItem* last = LastContentItem();
  return last != nullptr && (IsCollapsibleSpace(*last) || IsLineBreakItem(*last));
}

TOrvelRenderItem* TOrvelLineBox::FirstContentItem() const {
  for (const auto& item : Items) {
    if (!item->IsMarker()) return item->RenderItem;
  }
  return nullptr;
}

TOrvelRenderItem* TOrvelLineBox::LastContentItem() const {
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    if (!(*it)->IsMarker()) return (*it)->RenderItem;
  }
  return nullptr;
}

void TOrvelLineBox::ShiftVertically(float dy) {
  Top += dy;
  for (const auto& item : Items) item->ShiftVertically(dy);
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
  removed.assign(std::make_move_iterator(Items.begin() + static_cast<ptrdiff_t>(stop)),
                 std::make_move_iterator(Items.end()));
  Items.erase(Items.begin() + static_cast<ptrdiff_t>(stop), Items.end());
  return removed;
}

}  // namespace orvel
