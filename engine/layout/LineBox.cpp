#include "engine/layout/LineBox.h"

#include <algorithm>

#include "engine/base/CacheSwitch.h"
#include "engine/base/Utf8.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Element.h"
#include "engine/paint/Container.h"

namespace orvel {

// A page holds one line box per line, and its slot is a multiple of 16 bytes: one more costs a page
// of 330,000 paragraphs five megabytes. What only building a line reads lives in its build.
static_assert(sizeof(TOrvelLineBox) <= 48, "a line box is meant to stay small");

namespace {

const TOrvelCssProperties& CssOf(const TOrvelRenderItem& item) { return *item.Element->GetCss(); }

float RightInsets(const TOrvelRenderItem& item) {
  return item.Margins.Right + item.Paddings.Right + item.Borders.Right;
}

}  // namespace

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

// A line keeps its items by value, and a long line moves them when its list grows.
static_assert(sizeof(TOrvelLineBoxItem) <= 32, "a line item is meant to stay small");

TOrvelLineBoxItem::TOrvelLineBoxItem(TOrvelRenderItem* renderItem) : RenderItem(renderItem), FKind(likContent) {
  const TOrvelElement& element = *renderItem->Element;
  const bool isBreak = element.IsLineBreak();
  if (isBreak) FFlags |= kBreak;
  if (!isBreak && element.IsWhiteSpace()) FFlags |= kCollapsible;
  if (element.IsSpace()) FFlags |= kSpace;
  if (CssOf(*renderItem).Display == dispInlineText) FFlags |= kText;
}

TOrvelLineBoxItem::TOrvelLineBoxItem(TOrvelRenderItem* inlineBox, TOrvelLineItemKind kind, float width)
    : RenderItem(inlineBox), FRect{0, 0, width, CssOf(*inlineBox).FontMetrics.Height}, FKind(kind) {}

TOrvelLbiStart::TOrvelLbiStart(TOrvelRenderItem* inlineBox)
    : TOrvelLineBoxItem(inlineBox, likStart, inlineBox->LeftInsets()) {}

TOrvelLbiEnd::TOrvelLbiEnd(TOrvelRenderItem* inlineBox)
    : TOrvelLineBoxItem(inlineBox, likEnd, RightInsets(*inlineBox)) {}

TOrvelLbiContinue::TOrvelLbiContinue(TOrvelRenderItem* inlineBox) : TOrvelLineBoxItem(inlineBox, likContinue, 0) {}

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

TOrvelLineBuild::TOrvelLineBuild(const TOrvelCssLength& lineHeight, float lineHeightPx,
                                 const TOrvelFontMetrics& strutFont, uint8_t textAlign, bool quirksMode)
    : LineHeightCss(lineHeight),
      LineHeight(lineHeightPx),
      StrutFont(strutFont),
      TextAlign(textAlign),
      QuirksMode(quirksMode) {}

TOrvelLineBuild::~TOrvelLineBuild() {
  if (FLine == nullptr) return;
  FLine->ApplyMove();
  FLine->LinkBuild(nullptr);
}

void TOrvelLineBuild::Serve(TOrvelLineBox& line) {
  if (FLine == &line) return;
  if (FLine != nullptr) {
    FLine->ApplyMove();
    FLine->LinkBuild(nullptr);
  }
  if (TOrvelLineBuild* before = line.Build(); before != nullptr) {
    line.ApplyMove();
    before->FLine = nullptr;
  }
  FLine = &line;
  line.LinkBuild(this);
  FPendingX = 0;
  FPendingY = 0;
  Forget();
}

void TOrvelLineBuild::Forget() {
  FFacts = TFacts();
  FPreferred = TSum();
  FGluedWord = nullptr;
}

TOrvelLineBox::TOrvelLineBox(float top, float left, float right, TOrvelLineBuild& build)
    : Top(top), Left(left), Right(right) {
  build.Serve(*this);
}

TOrvelLineBox::~TOrvelLineBox() {
  if (TOrvelLineBuild* build = Build(); build != nullptr) {
    build->FLine = nullptr;
    build->FTrimmedBreak = nullptr;
  }
}

TOrvelRenderItem* TOrvelLineBox::TrimmedBreak() const {
  if (TOrvelLineBuild* build = Build(); build != nullptr) return build->FTrimmedBreak;
  return reinterpret_cast<TOrvelRenderItem*>(FBuildOrBreak & ~kBreakBit);
}

void TOrvelLineBox::LinkBuild(TOrvelLineBuild* build) {
  TOrvelRenderItem* const trimmed = TrimmedBreak();
  if (TOrvelLineBuild* before = Build(); before != nullptr) before->FTrimmedBreak = nullptr;
  if (build != nullptr) {
    build->FTrimmedBreak = trimmed;
    FBuildOrBreak = reinterpret_cast<uintptr_t>(build);
  } else {
    FBuildOrBreak = trimmed != nullptr ? reinterpret_cast<uintptr_t>(trimmed) | kBreakBit : 0;
  }
}

float TOrvelLineBox::PreferredWidth() const {
  TOrvelLineBuild::TSum fresh;
  TOrvelLineBuild* const build = Build();
  TOrvelLineBuild::TSum& sum = build != nullptr && OrvelCachesEnabled ? build->FPreferred : fresh;
  if (sum.Count > Items.size()) sum = TOrvelLineBuild::TSum();
  for (; sum.Count < Items.size(); ++sum.Count) {
    ++OrvelWork.LineSteps;
    sum.Width += Items[sum.Count].PreferredWidth();
  }
  return sum.Width;
}

void TOrvelLineBox::MoveTo(float top, float left, float right) {
  const float dx = left - Left;
  const float dy = top - Top;
  Top = top;
  Left = left;
  Right = right;
  TOrvelLineBuild* const build = Build();
  if (build == nullptr) {
    for (TOrvelLineBoxItem& item : Items) {
      TOrvelPosition& rect = item.PositionPtr();
      rect.X += dx;
      rect.Y += dy;
    }
    return;
  }
  build->FPendingX += dx;
  build->FPendingY += dy;
}

void TOrvelLineBox::ApplyMove() {
  TOrvelLineBuild* const build = Build();
  if (build == nullptr || (build->FPendingX == 0 && build->FPendingY == 0)) return;
  for (TOrvelLineBoxItem& item : Items) {
    ++OrvelWork.LineSteps;
    TOrvelPosition& rect = item.PositionPtr();
    rect.X += build->FPendingX;
    rect.Y += build->FPendingY;
  }
  build->FPendingX = 0;
  build->FPendingY = 0;
}

bool TOrvelLineBox::HoldsOnlyText() const { return !Facts().HoldsOther; }

void TOrvelLineBox::ItemsRemoved() {
  if (TOrvelLineBuild* build = Build(); build != nullptr) build->Forget();
}

void TOrvelLineBox::CatchUpFacts(TOrvelLineBuild::TFacts& facts) const {
  const size_t count = Items.size();
  if (facts.Count > count) facts = TOrvelLineBuild::TFacts();
  for (; facts.Count < count; ++facts.Count) {
    ++OrvelWork.LineSteps;
    const TOrvelLineBoxItem& item = Items[facts.Count];
    if (item.IsMarker()) continue;
    if (facts.FirstContentEnd == 0) facts.FirstContentEnd = facts.Count + 1;
    facts.LastContentEnd = facts.Count + 1;
    const bool isBreak = item.IsLineBreak();
    facts.EndsWithBreak = isBreak;
    facts.EndsWithSpace = item.IsCollapsibleSpace();
    if (!item.RenderItem->Collapsed && !isBreak) facts.Filled = true;
    if (isBreak || !item.IsText()) facts.HoldsOther = true;
  }
}

void TOrvelLineBox::AddItem(const TOrvelLineBoxItem& item) {
  TOrvelRenderItem& renderItem = *item.RenderItem;
  renderItem.Collapsed = false;
  const bool isMarker = item.IsMarker();
  const bool isBreak = item.IsLineBreak();
  // White space that collapses.
  const bool isSpace = item.IsCollapsibleSpace();
  if (isSpace) {
    // Dropped where the line is empty (IsEmpty) or ends with white space (EndsWithSpace): one look
    // at the facts answers both.
    const TOrvelLineBuild::TFacts facts = Facts();
    if (!facts.Filled || facts.EndsWithSpace || facts.EndsWithBreak) {
      renderItem.Collapsed = true;
      return;
    }
  }
  ++OrvelWork.LineSteps;
  // Room for the items of a short line at once, rather than a list grown one item at a time; the
  // list goes once the line is finished (Settle).
  if (Items.capacity() == 0) Items.reserve(8);
  float pendingX = 0;
  float pendingY = 0;
  if (TOrvelLineBuild* const build = Build(); build != nullptr) {
    pendingX = build->FPendingX;
    pendingY = build->FPendingY;
    // The facts take the item in as it goes on the line, when they know all before it: the layout
    // asks them again before the next item.
    TOrvelLineBuild::TFacts& facts = build->FFacts;
    if (OrvelCachesEnabled && facts.Count == Items.size()) {
      ++facts.Count;
      if (!isMarker) {
        if (facts.FirstContentEnd == 0) facts.FirstContentEnd = facts.Count;
        facts.LastContentEnd = facts.Count;
        facts.EndsWithBreak = isBreak;
        facts.EndsWithSpace = isSpace;
        if (!isBreak) facts.Filled = true;
        if (isBreak || !item.IsText()) facts.HoldsOther = true;
      }
    }
  }
  // Where the items placed before a move of the line still are.
  TOrvelLineBoxItem& added = Items.emplace_back(item);
  added.SetPosition(Left + UsedWidth - pendingX, Top - pendingY);
  UsedWidth += added.Width();
  Height = std::max(Height, renderItem.OuterHeight());
}

bool TOrvelLineBox::CanFit(const TOrvelLineBoxItem& item, uint8_t whiteSpace) const {
  const TOrvelRenderItem& renderItem = *item.RenderItem;
  if (!renderItem.Element->IsInlineLevel()) return false;
  if (item.IsMarker()) {
    // An inline box that starts after a line break starts on the next line, empty or not; the ends
    // of boxes open before the break stay with it.
    if (item.Kind() != likStart) return true;
    return !EndsWithPlainBreak(Facts());
  }
  const bool isBreak = item.IsLineBreak();
  // A break that clears floats always starts a line of its own, below them.
  if (isBreak && CssOf(renderItem).Clear != ecNone) return false;
  const TOrvelLineBuild::TFacts facts = Facts();
  if (facts.LastContentEnd == 0) return true;
  if (EndsWithPlainBreak(facts)) return false;
  if (isBreak) return true;
  // White space that collapses is trimmed off the end of its line, so it never ends one: starting a
  // line for it would leave that line empty when a break follows it (the break then ends the empty
  // line, one line too many).
  if (item.IsCollapsibleSpace()) return true;
  if (whiteSpace == wsNowrap || whiteSpace == wsPre) return true;
  if (whiteSpace == wsPreWrap && item.IsSpace()) return true;
  return Left + UsedWidth + item.Width() <= Right + 0.5f;
}

bool TOrvelLineBox::HoldsOnlyLineBreaks() const {
  bool found = false;
  for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
    const TOrvelLineBoxItem& item = *it;
    if (item.IsMarker() || item.RenderItem->Collapsed) continue;
    if (!item.IsLineBreak()) return false;
    found = true;
  }
  return found;
}

bool TOrvelLineBox::HoldsBoxEdges() const {
  return std::any_of(Items.begin(), Items.end(),
                     [](const TOrvelLineBoxItem& item) { return item.IsMarker() && item.Width() != 0; });
}

bool TOrvelLineBox::EndsWithSpace() const {
  const TOrvelLineBuild::TFacts facts = Facts();
  return facts.EndsWithSpace || facts.EndsWithBreak;
}

bool TOrvelLineBox::EndsWithPlainBreak(const TOrvelLineBuild::TFacts& facts) const {
  return facts.EndsWithBreak && CssOf(*Items[facts.LastContentEnd - 1].RenderItem).Clear == ecNone;
}

void TOrvelLineBox::ShiftVertically(float dy) {
  ApplyMove();
  Top += dy;
  for (TOrvelLineBoxItem& item : Items) item.ShiftVertically(dy);
  for (TOrvelRenderItem* box : FPlaced) box->ShiftVertically(dy);
  if (TOrvelRenderItem* trimmed = TrimmedBreak(); trimmed != nullptr) trimmed->ShiftVertically(dy);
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
    TOrvelLineBoxItem& item = Items[i];
    if (item.RenderItem->Collapsed) continue;
    if (Left + UsedWidth + item.Width() > Right + 0.5f) {
      stop = i;
      break;
    }
    item.PositionPtr().X += dx;
    UsedWidth += item.Width();
  }
  if (stop < Items.size()) ItemsRemoved();
  removed.reserve(Items.size() - stop);
  for (size_t i = stop; i < Items.size(); ++i) removed.push_back(Items[i]);
  Items.erase(Items.begin() + stop, Items.end());
  return removed;
}

std::optional<size_t> TOrvelLineBox::BreakBefore(const TOrvelLineBoxItem& next) const {
  if (!next.IsWord()) return Items.size();
  // Walks back word by word while each word is glued to the one after it: an inline box begins or
  // ends between them, or they come from different elements. Words of one element next to each other
  // were split there by the host (ideographs), which allows a break. The start markers in front of a
  // glued word go with it, so that a box starting there starts on the next line.
  const TOrvelLineBoxItem* after = &next;
  size_t i = Items.size();
  TOrvelLineBuild* const build = Build();
  const TOrvelRenderItem* lastWord = nullptr;  // the first word the walk went past
  size_t lastWordIndex = 0;
  std::optional<size_t> end;
  while (true) {
    const size_t runEnd = i;
    while (i > 0 && Items[i - 1].IsMarker()) {
      ++OrvelWork.LineSteps;
      --i;
    }
    if (i == 0) break;
    ++OrvelWork.LineSteps;
    const TOrvelLineBoxItem& word = Items[i - 1];
    const bool markerBetween = i != runEnd;
    if (!word.IsWord() ||
        (!markerBetween && word.RenderItem->Element->GetParent() == after->RenderItem->Element->GetParent() &&
         BreaksBetweenPieces(*word.RenderItem->Element, *after->RenderItem->Element))) {
      if (after == &next) return Items.size();
      // Boxes that end right at the break end on this line.
      while (i < Items.size() && Items[i].Kind() == likEnd) ++i;
      end = i;
      break;
    }
    --i;
    if (build != nullptr && word.RenderItem == build->FGluedWord && i == build->FGluedIndex) {
      end = build->FGluedEnd;
      break;
    }
    if (lastWord == nullptr) {
      lastWord = word.RenderItem;
      lastWordIndex = i;
    }
    after = &word;
  }
  if (lastWord != nullptr && build != nullptr) {
    build->FGluedWord = lastWord;
    build->FGluedIndex = lastWordIndex;
    build->FGluedEnd = end;
  }
  return end;
}

TOrvelLineItemList TOrvelLineBox::TakeItemsFrom(size_t index) {
  TOrvelLineItemList taken;
  if (index >= Items.size()) return taken;
  ItemsRemoved();
  taken.reserve(Items.size() - index);
  for (size_t i = index; i < Items.size(); ++i) {
    UsedWidth -= Items[i].Width();
    taken.push_back(Items[i]);
  }
  Items.erase(Items.begin() + index, Items.end());
  return taken;
}

}  // namespace orvel
