#include "engine/layout/RenderFlex.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/dom/Element.h"
#include "engine/layout/ContainerItems.h"

namespace orvel {
namespace {

bool IsOutOfFlow(const TOrvelCssProperties& css) { return css.Position == posAbsolute || css.Position == posFixed; }

bool IsColumn(uint8_t direction) { return direction == fdColumn || direction == fdColumnReverse; }

}  // namespace

TOrvelRenderFlex::TOrvelRenderFlex(TOrvelElement* element) : TOrvelRenderBlock(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderFlex::CloneEmpty() const {
  return std::make_unique<TOrvelRenderFlex>(Element);
}

bool TOrvelRenderFlex::ReleaseOutsideArena(TOrvelNodeArena& /*arena*/, size_t& /*abandoned*/) { return false; }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderFlex::Prepare() {
  PrepareContainerItems(*this);
  return nullptr;
}

std::vector<std::unique_ptr<TOrvelFlexLine>> TOrvelRenderFlex::BuildFlexLines(const TOrvelContainingBlock& cb,
                                                                              TOrvelFormattingContext* fc, bool isRow,
                                                                              float containerMain, bool noWrap) {
  const TOrvelCssProperties& css = Css();
  const bool isWrapReverse = css.FlexWrap == fwWrapReverse;
  const bool isReverse = css.FlexDirection == (isRow ? fdRowReverse : fdColumnReverse);
  // Gaps are read as the grid reads them: a percentage counts as that number of px.
  const float gap = GapSize(isRow ? css.ColumnGap : css.RowGap);

  std::vector<std::unique_ptr<TOrvelFlexItem>> items;
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    const TOrvelCssProperties& childCss = child->Css();
    if (IsOutOfFlow(childCss) || childCss.Display == dispNone) continue;
    std::unique_ptr<TOrvelFlexItem> item;
    if (isRow) {
      item = std::make_unique<TOrvelFlexItemRow>(child.get());
    } else {
      item = std::make_unique<TOrvelFlexItemColumn>(child.get());
    }
    item->Init(cb, fc, css.AlignItems);
    item->SourceIndex = static_cast<int32_t>(items.size());
    items.push_back(std::move(item));
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return CompareFlexItems(*a, *b) < 0; });

  std::vector<std::unique_ptr<TOrvelFlexLine>> lines;
  const auto startLine = [&]() {
    lines.push_back(std::make_unique<TOrvelFlexLine>(isReverse, isWrapReverse));
    lines.back()->Gap = gap;
  };
  startLine();
  for (std::unique_ptr<TOrvelFlexItem>& item : items) {
    TOrvelFlexLine* line = lines.back().get();
    const bool hasItems = !line->Items.empty();
    if (item->RenderItem->Element->IsLineBreak()) {
      if (hasItems) startLine();
      continue;
    }
    // The sizes are summed as the layout holds them; the comparison has room to spare.
    if (!noWrap && hasItems &&
        static_cast<double>(containerMain) + 0.01 < static_cast<double>(line->MainSize + gap + item->MainSize)) {
      startLine();
      line = lines.back().get();
    }
    if (!line->Items.empty()) {
      line->BaseSizeSum += gap;
      line->MainSize += gap;
    }
    line->BaseSizeSum += item->MainSize;
    line->MainSize += item->MainSize;
    if (!item->MainStartMargin.IsDefault()) ++line->MainStartAutoMargins;
    if (!item->MainEndMargin.IsDefault()) ++line->MainEndAutoMargins;
    line->Items.push_back(std::move(item));
  }
  if (lines.back()->Items.empty()) lines.pop_back();
  return lines;
}

float TOrvelRenderFlex::LayoutContent(float x, float y, bool /*secondPass*/, const TOrvelContainingBlock& cb,
                                      TOrvelFormattingContext* fc) {
  const TOrvelCssProperties& css = Css();
  const bool isRow = !IsColumn(css.FlexDirection);
  const bool isReverse = css.FlexDirection == fdRowReverse || css.FlexDirection == fdColumnReverse;
  const bool isWrapReverse = css.FlexWrap == fwWrapReverse;
  bool noWrap = css.FlexWrap == fwNowrap;
  const float verticalSizing = BoxSizingTopInset() + BoxSizingBottomInset();
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;

  bool skipResolve = false;
  float containerMain = 0;
  // In the unbounded room of a measure a row has no main size to fill either: its items keep their
  // hypothetical sizes on one line, which is as long as they make it. (Shares of the room's free
  // space would grow them to the room's order.)
  const bool unbounded = cb.IsUnbounded();
  if (isRow && unbounded) {
    noWrap = true;
    skipResolve = true;
  } else if (isRow) {
    containerMain = cb.InnerWidth.Value;
  } else if (cb.Height.Kind == skAuto) {
    // A column whose height comes from its items has no main size to resolve flexible lengths
    // against, whatever its min-height: the items keep their hypothetical sizes.
    noWrap = true;
    skipResolve = true;
  } else {
    containerMain = std::max(cb.Height.Value - verticalSizing, 0.0f);
    if (cb.MaxHeight.Kind != skNone) containerMain = std::min(containerMain, cb.MaxHeight.Value);
    if (cb.MinHeight.Kind != skNone) containerMain = std::max(containerMain, cb.MinHeight.Value);
  }

  // The inner cross size of a single-line container, which its line takes (a line of a container
  // of several is as large as its items, so that the next line starts past them): a row's stated
  // height less the insets a border-box height holds, or its maximum; a column's width, which is
  // the container's own wherever it is not measured, or the stated width or maximum of one that is
  // (a column measured for its content's widths reports them).
  std::optional<float> crossLimit;
  if (noWrap && isRow) {
    if (cb.Height.Kind != skAuto) crossLimit = std::max(cb.Height.Value - verticalSizing, 0.0f);
    if (cb.MaxHeight.Kind != skNone) crossLimit = std::min(crossLimit.value_or(cb.MaxHeight.Value), cb.MaxHeight.Value);
  } else if (noWrap) {
    if (!measuring || cb.Width.Kind != skAuto) crossLimit = cb.InnerWidth.Value;
    if (cb.MaxWidth.Kind != skNone) crossLimit = std::min(crossLimit.value_or(cb.MaxWidth.Value), cb.MaxWidth.Value);
  }

  Lines = BuildFlexLines(cb, fc, isRow, containerMain, noWrap);
  SetPreferredWidthValue(0);
  float narrowest = 0;  // the row's narrowest: its items at their minimums, fixed widths whole
  float baseSizes = 0;
  float crossTotal = 0;
  float contentCross = 0;  // crossTotal as the items' own cross sizes make it, past the cross limit
  float longestLine = 0;
  for (const std::unique_ptr<TOrvelFlexLine>& line : Lines) {
    if (isRow) {
      float minimum = 0;
      for (const auto& item : line->Items)
        minimum = noWrap ? minimum + item->MinMainSize : std::max(minimum, item->MinMainSize);
      if (noWrap) minimum += line->TotalGap();
      SetPreferredWidthValue(std::max(PreferredWidthValue(), minimum));
      // An item of a fixed width counts at that width when the row is measured at its narrowest, as
      // it does in the row's parent (its own minimum may be narrower).
      float lineNarrowest = noWrap ? line->TotalGap() : 0;
      for (const auto& item : line->Items) {
        const TOrvelCssLength& width = item->RenderItem->Css().Width;
        const float narrowestItem = !width.IsKeyword() && !DependsOnPercent(width)
                                        ? std::max(item->MinMainSize, item->MainSize)
                                        : item->MinMainSize;
        lineNarrowest = noWrap ? lineNarrowest + narrowestItem : std::max(lineNarrowest, narrowestItem);
      }
      narrowest = std::max(narrowest, lineNarrowest);
      // The widest line: a container that wraps needs no room for its lines side by side, or one that
      // shrinks to fit would never wrap.
      baseSizes = std::max(baseSizes, line->BaseSizeSum);
    }
    line->LayoutItems(containerMain, skipResolve, isRow, crossLimit, cb, fc);
    crossTotal += line->CrossSize;
    contentCross += line->ContentCrossSize;
    // The gaps belong to the line's length: a container sized by its longest line holds them too.
    longestLine = std::max(longestLine, line->MainSize + line->TotalGap());
    if (isReverse) std::reverse(line->Items.begin(), line->Items.end());
  }
  if (containerMain == 0) containerMain = longestLine;

  const float lineCount = static_cast<float>(Lines.size());
  const float crossGap = GapSize(isRow ? css.RowGap : css.ColumnGap);
  if (Lines.size() > 1) crossTotal += (lineCount - 1) * crossGap;
  if (Lines.size() > 1) contentCross += (lineCount - 1) * crossGap;
  float freeCross = 0;
  if (!isRow) {
    // (A column in the unbounded room has no free cross space: its lines are as wide as they are.)
    freeCross = unbounded ? 0 : cb.InnerWidth.Value - crossTotal;
  } else if (cb.Height.Kind != skAuto) {
    // A row whose height comes from its lines has no free cross space, whatever its min-height.
    freeCross = std::max(cb.Height.Value - verticalSizing, 0.0f) - crossTotal;
  }

  uint8_t alignContent = css.AlignContent;
  if (alignContent == acSpaceBetween && (Lines.size() == 1 || freeCross < 0)) alignContent = acFlexStart;
  if (alignContent == acSpaceAround && (Lines.size() == 1 || freeCross < 0)) alignContent = acCenter;
  if (alignContent == acStretch && freeCross > 0 && !Lines.empty()) {
    const float share = freeCross / lineCount;
    if (share > 0) {
      for (const std::unique_ptr<TOrvelFlexLine>& line : Lines) line->CrossSize += share;
      freeCross -= share * lineCount;
    }
    // What the shares left over goes out in whole pixels from the first line on.
    for (size_t i = 0; freeCross > 0 && i < Lines.size(); ++i) {
      Lines[i]->CrossSize += 1;
      freeCross -= 1;
    }
  }
  if (isWrapReverse) std::reverse(Lines.begin(), Lines.end());

  float offset = 0;
  float lead = 0;
  float between = 0;
  switch (alignContent) {
    case acFlexEnd:
      offset = isWrapReverse ? 0 : freeCross;
      break;
    case acEnd:
      offset = freeCross;
      break;
    case acCenter:
      offset = freeCross * 0.5f;
      break;
    case acSpaceBetween:
      if (Lines.size() > 1) between = freeCross / (lineCount - 1);
      break;
    case acSpaceAround:
      if (!Lines.empty()) lead = between = freeCross / (2 * lineCount);
      break;
    default:  // flex-start, start, stretch
      offset = isWrapReverse ? freeCross : 0;
      break;
  }
  float pos = offset;
  for (size_t i = 0; i < Lines.size(); ++i) {
    pos += lead;
    if (i > 0 && crossGap > 0) pos += crossGap;
    Lines[i]->CrossStart = pos;
    pos += Lines[i]->CrossSize + between;
  }

  uint8_t justify = css.JustifyContent;
  if (!isRow && (justify == jcLeft || justify == jcRight)) justify = jcStart;
  Pos.Height = 0;
  for (const std::unique_ptr<TOrvelFlexLine>& line : Lines) {
    Pos.Height = std::max(Pos.Height, line->Justify(containerMain, justify, isRow, cb, fc));
    for (const auto& item : line->Items) item->RenderItem->ApplyRelativeOffset(cb);
  }

  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (IsOutOfFlow(child->Css())) child->PlaceAndLayout(0, 0, cb, fc, false);
  }

  Pos.X = x + LeftInsets();
  Pos.Y = y + TopInsets();
  // In a room narrower than its items' base sizes, a row needs only the room, down to its items'
  // minimums: its items shrink. Else a container that shrinks to fit would take its items'
  // unwrapped widths as its narrowest and overflow the room instead of shrinking them, and a cell
  // of a stated width laid out at it would take them as its width.
  if (isRow && !unbounded && baseSizes > cb.InnerWidth.Value) return std::max(narrowest, cb.InnerWidth.Value);
  // A column's line is as wide as the container (or its max-width), but an item wider than that,
  // its words or its own width, stands out of it: the container needs that width, as a block box
  // needs its widest child's, or a cell of a stated width laid out at it would hold only the line
  // and its neighbour would overlap the item.
  return isRow ? baseSizes : std::max(crossTotal, contentCross);
}

float TOrvelRenderFlex::LineBaseline(const TOrvelFlexLine* line, bool last) {
  const bool isRow = !IsColumn(Css().FlexDirection);
  if (line != nullptr && isRow && line->FirstBaseline.Kind != bkNone)
    return TopInsets() + line->CrossStart + line->FirstBaseline.OffsetFromTop(line->CrossSize);
  if (line != nullptr && !line->Items.empty()) {
    line->Items.front()->MakeChildrenCurrent();
    TOrvelRenderItem& item = *line->Items.front()->RenderItem;
    return TopInsets() + (last ? item.LastBaseline() : item.FirstBaseline());
  }
  return OuterHeight();
}

float TOrvelRenderFlex::FirstBaseline() { return LineBaseline(Lines.empty() ? nullptr : Lines.front().get(), false); }

// From the last line, which holds the last baseline of a container of several lines.
float TOrvelRenderFlex::LastBaseline() { return LineBaseline(Lines.empty() ? nullptr : Lines.back().get(), true); }

}  // namespace orvel
