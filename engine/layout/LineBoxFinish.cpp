// Finishing a line: trailing white space, text-align and justification, vertical-align against the
// contexts of the open inline boxes, the line's height and baseline, relative offsets, and the
// fragments of the inline boxes on the line.
#include <algorithm>
#include <cmath>

#include "engine/dom/Element.h"
#include "engine/layout/LineBox.h"

namespace orvel {
namespace {

const TOrvelCssProperties& CssOf(const TOrvelRenderItem& item) { return *item.Element->GetCss(); }

// The vertical-align context of the line or of an open inline box.
struct TVaContext {
  float Baseline = 0;  // y of the box's baseline
  // The box's font: its values' own record (or the line's strut), which outlives the finishing. A
  // pointer, as the context is copied on every box's start and end.
  const TOrvelFontMetrics* Font = nullptr;
  // The marker of the nearest enclosing inline box aligned top or bottom, or null, and in the first
  // pass the index of its extent (TBoxExtent).
  TOrvelLineBoxItem* AlignedBox = nullptr;
  uint32_t AlignedExtent = 0;

  // The baseline of an item or box with that vertical-align inside this context; top and bottom
  // are the extent it aligns to for top and bottom.
  float ItemBaseline(uint8_t verticalAlign, const TOrvelFontMetrics& itemFont, float top, float bottom) const {
    switch (verticalAlign) {
      case vaSub:
        return Baseline + Font->SubShift;
      case vaSuper:
        return Baseline - Font->SuperShift;
      case vaTop:
        return top + itemFont.Height - itemFont.Descent;
      case vaTextTop:
        return Baseline - (Font->Height - Font->Descent) + (itemFont.Height - itemFont.Descent);
      case vaMiddle:
        return Baseline - Font->XHeight * 0.5f;
      case vaBottom:
        return bottom - itemFont.Descent;
      case vaTextBottom:
        return Baseline + Font->Descent - itemFont.Descent;
      default:
        return Baseline;
    }
  }
};

// The vertical extent of a group of items. It starts at 0, so it always holds y = 0, the baseline
// during the first pass.
struct TLineExtent {
  float Top = 0;
  float Bottom = 0;
  int32_t Count = 0;
  float MaxHeight = 0;

  void Add(const TOrvelLineBoxItem& item) {
    const float itemTop = item.Top();
    const float itemHeight = item.Height();
    Top = std::min(Top, itemTop);
    Bottom = std::max(Bottom, itemTop + itemHeight);
    MaxHeight = std::max(MaxHeight, itemHeight);
    ++Count;
  }
  float Height() const { return Bottom - Top; }
};

// The vertical extent of the items inside an inline box aligned top or bottom: the first pass
// gathers it, the second puts the box's baseline by it. Such boxes open in the same order in both.
struct TBoxExtent {
  float Top = 0;
  float Bottom = 0;

  void Extend(float top, float bottom) {
    Top = std::min(Top, top);
    Bottom = std::max(Bottom, bottom);
  }
};

// One fragment of an inline box while the line is finished.
struct TInlineItemBox {
  TOrvelRenderItem* RenderItem;
  TOrvelPosition Rect;
};

// The lists the passes over a line's items work with.
struct TPassLists {
  std::vector<TVaContext> Stack;     // the contexts of the open inline boxes
  std::vector<TBoxExtent> Extents;   // of the boxes aligned top or bottom, in line order
  std::vector<TInlineItemBox> Open;  // the fragments of the open inline boxes
};

bool OpensBox(TOrvelLineItemKind kind) { return kind == likStart || kind == likContinue; }

bool IsTopOrBottom(uint8_t verticalAlign) { return verticalAlign == vaTop || verticalAlign == vaBottom; }

// The fragment rectangle goes to its box moved by the box's relative offset, which its Pos holds: the
// rectangle counts from the parent's content box, which the offsets of enclosing inline boxes move.
void CloseFragment(const TInlineItemBox& record) {
  TOrvelPosition rect = record.Rect;
  rect.X += record.RenderItem->Pos.X;
  rect.Y += record.RenderItem->Pos.Y;
  record.RenderItem->AddFragmentRect(rect);
}

// How far text-align moves a line's content right when free is the room left on the line.
float AlignmentOffset(uint8_t textAlign, float free) {
  switch (textAlign) {
    case taRight:
    case taWebkitRight:
      return std::max(free, 0.0f);
    case taCenter:
    case taWebkitCenter:
      return std::max(free, 0.0f) * 0.5f;
    default:
      return 0;
  }
}

}  // namespace

bool TOrvelLineBox::Trim(bool isLastLine, TOrvelLineItemList& carried) {
  const size_t count = Items.size();
  if (!isLastLine) {
    // Trailing white space and breaks go; inline boxes that start at the very end start the next
    // line instead. They are taken off last first and put back in order at the end.
    const size_t carriedBefore = carried.size();
    while (!Items.empty()) {
      TOrvelLineBoxItem& last = Items.back();
      if (last.Kind() == likStart) {
        UsedWidth -= last.Width();
        carried.push_back(last);
      } else if (last.IsLineBreak() || last.IsCollapsibleSpace()) {
        UsedWidth -= last.Width();
        last.RenderItem->Collapsed = true;
        if (last.IsLineBreak()) Build()->FTrimmedBreak = last.RenderItem;
      } else {
        break;
      }
      Items.pop_back();
    }
    std::reverse(carried.begin() + static_cast<ptrdiff_t>(carriedBefore), carried.end());
    return Items.size() != count;
  }
  // The last line keeps its breaks; white space behind its last other content goes, and what follows
  // it moves left into its place.
  for (size_t i = Items.size(); i-- > 0;) {
    TOrvelLineBoxItem& item = Items[i];
    if (item.IsMarker()) continue;
    if (!item.IsCollapsibleSpace()) break;
    const float width = item.Width();
    UsedWidth -= width;
    item.RenderItem->Collapsed = true;
    for (size_t j = i + 1; j < Items.size(); ++j) Items[j].PositionPtr().X -= width;
    Items.erase(Items.begin() + static_cast<ptrdiff_t>(i));
  }
  return Items.size() != count;
}

void TOrvelLineBox::FinishEmpty() {
  const TOrvelLineBuild& build = *Build();
  if (!build.QuirksMode) {
    Height = build.LineHeight;
    Baseline = build.StrutFont.BaselineOffset();
    return;
  }
  // In a quirks-mode table cell a line without text takes no strut, only its first break's height.
  Height = 0;
  Baseline = 0;
  for (const TOrvelLineBoxItem& item : Items) {
    if (!item.IsLineBreak()) continue;
    const TOrvelCssProperties& css = CssOf(*item.RenderItem);
    Height = css.ComputedLineHeight;
    Baseline = css.FontMetrics.BaselineOffset();
    break;
  }
}

void TOrvelLineBox::Settle() {
  const size_t kept = static_cast<size_t>(
      std::count_if(Items.begin(), Items.end(), [](const TOrvelLineBoxItem& item) { return !item.IsMarker(); }));
  FPlaced.reserve(kept);
  for (const TOrvelLineBoxItem& item : Items) {
    if (!item.IsMarker()) FPlaced.push_back(item.RenderItem);
  }
  // The items' list goes back to the arena, where the next line's takes its slot.
  Items = TOrvelLineItemList();
  ItemsRemoved();
}

TOrvelLineItemList TOrvelLineBox::FinishEmptyBoxes(TOrvelLineItemList carried, bool isLastLine,
                                                   const TOrvelContainingBlock& cb) {
  // A box on a line without content still has a fragment there, its font's box centred in the line
  // and as wide as its edges on the line, and a box open at the line's end goes on on the next one:
  // a box that holds an empty line keeps its fragments on the lines after it. A last line without a
  // break takes no room, and neither do the boxes on it.
  const bool takesNoRoom = isLastLine && !HoldsOnlyLineBreaks();
  std::vector<TInlineItemBox> open;
  for (const TOrvelLineBoxItem& item : Items) {
    const TOrvelLineItemKind kind = item.Kind();
    if (!item.IsMarker()) continue;
    TOrvelRenderItem& box = *item.RenderItem;
    box.ApplyRelativeOffset(cb);
    if (OpensBox(kind)) {
      if (kind == likStart) box.ClearFragmentRects();
      const float top = takesNoRoom ? Top : Top + std::floor((Height - item.Height()) * 0.5f) - box.TopInsets();
      const float height =
          takesNoRoom ? 0
                      : item.Height() + box.TopInsets() + box.Margins.Bottom + box.Paddings.Bottom + box.Borders.Bottom;
      open.push_back({&box, TOrvelPosition::Create(item.Left(), top, 0, height)});
    } else if (kind == likEnd && !open.empty()) {
      TInlineItemBox& record = open.back();
      record.Rect.Width = item.Right() - record.Rect.X;
      CloseFragment(record);
      open.pop_back();
    }
  }
  TOrvelLineItemList next;
  next.reserve(open.size() + carried.size());
  for (TInlineItemBox& record : open) {
    record.Rect.Width = Items.back().Right() - record.Rect.X;
    CloseFragment(record);
    next.push_back(TOrvelLbiContinue(record.RenderItem));
  }
  for (const TOrvelLineBoxItem& item : carried) next.push_back(item);
  return next;
}

TOrvelLineItemList TOrvelLineBox::Finish(bool isLastLine, const TOrvelContainingBlock& cb) {
  TOrvelLineBuild& build = *Build();
  TOrvelLineItemList carried;
  ApplyMove();
  build.FTrimmedBreak = nullptr;
  build.NaturalWidth = 0;
  // What the build knows of the items holds as long as none went.
  if (Trim(isLastLine, carried)) ItemsRemoved();
  // The line break that Trim took off the end of the line: Finish puts it where the aligned content
  // ends, and it goes on standing at the line's end, so it moves with the line.
  TOrvelRenderItem* const trimmedBreak = build.FTrimmedBreak;
  if (IsEmpty() && !HoldsBoxEdges()) {
    if (trimmedBreak != nullptr) {
      // A break alone on its line stands where the line's alignment would put content, on the
      // baseline of its font centred in its line height.
      const TOrvelCssProperties& css = CssOf(*trimmedBreak);
      trimmedBreak->Pos.X = Left + AlignmentOffset(build.TextAlign, Right - Left);
      trimmedBreak->Pos.Y =
          Top + std::floor((css.ComputedLineHeight - css.FontMetrics.Height) * 0.5f) + css.FontMetrics.Ascent;
    }
    FinishEmpty();
    // A break the last line kept stands on the line's baseline, where the line's alignment would put
    // content, as the breaks of lines with content do; left at the line's top it would lie above it.
    // The font that gave the line its height (the strut's, or in a quirks-mode cell the break's own)
    // is centred in it.
    for (const TOrvelLineBoxItem& item : Items) {
      if (!item.IsLineBreak()) continue;
      const TOrvelFontMetrics& font = build.QuirksMode ? CssOf(*item.RenderItem).FontMetrics : build.StrutFont;
      item.RenderItem->Pos.X = Left + AlignmentOffset(build.TextAlign, Right - Left);
      item.RenderItem->Pos.Y = Top + std::floor((Height - font.Height) * 0.5f) + font.Ascent;
      break;
    }
    return FinishEmptyBoxes(std::move(carried), isLastLine, cb);
  }

  // Horizontal alignment. Justification spreads the free space over the gaps between the items only
  // when it is at most a quarter of the used width, on any line, the last one included.
  const float free = Right - Left - UsedWidth;
  const float offset = AlignmentOffset(build.TextAlign, free);
  float spread = 0;
  if (build.TextAlign == taJustify && free > 0 && free <= 0.25f * UsedWidth) spread = free;
  const float gap = Items.size() > 1 ? spread / static_cast<float>(Items.size() - 1) : 0;
  float accumulated = 0;
  float naturalWidth = 0;
  // The last item ends at the right edge on a line aligned right or justified.
  const bool lastAtRight = (build.TextAlign == taRight && free > 0) || spread != 0;

  // First pass, one walk over the items: each takes its horizontal place, and is placed vertically
  // relative to the line's baseline at y = 0, while the extents of the four groups of items are
  // gathered.
  TVaContext context{0, &build.StrutFont, nullptr};
  // The passes' lists are kept for the next line (no line is finished while another one is): a
  // paragraph of a line or two would otherwise pay more for them than for its items.
  thread_local TPassLists lists;
  std::vector<TVaContext>& stack = lists.Stack;
  std::vector<TBoxExtent>& extents = lists.Extents;
  std::vector<TInlineItemBox>& open = lists.Open;
  stack.clear();
  extents.clear();
  TLineExtent normal;  // text and inline boxes outside boxes aligned top or bottom
  TLineExtent top;     // items aligned top, themselves or by an enclosing box
  TLineExtent bottom;  // items aligned bottom
  TLineExtent atomic;  // the other atomic inlines
  bool hasExplicitLineHeight = !build.LineHeightCss.IsKeyword();
  float maxLineHeight = hasExplicitLineHeight ? build.LineHeight : 0;
  bool hasText = false;
  TOrvelLineBoxItem* const first = Items.begin();
  TOrvelLineBoxItem* const end = Items.end();
  for (TOrvelLineBoxItem* at = first; at != end; ++at) {
    TOrvelLineBoxItem& item = *at;
    TOrvelPosition& rect = item.PositionPtr();
    naturalWidth += item.NaturalWidth();
    if (spread != 0 && at != first) {
      accumulated += gap;
      rect.X += std::trunc(accumulated);
    }
    if (at + 1 == end && lastAtRight) {
      // The last item's margin box ends exactly at the right edge, whatever kind it is: an end
      // marker keeps the padding, border and margin it stands for. A line that overflows stays
      // where it is, as its other items do: pulling only its last item back would lay an end
      // marker over the text of its own box.
      rect.X += Right - item.Right();
    } else if (offset != 0) {
      rect.X += offset;
    }

    TOrvelRenderItem& renderItem = *item.RenderItem;
    const TOrvelCssProperties& css = CssOf(renderItem);
    const TOrvelLineItemKind kind = item.Kind();
    if (OpensBox(kind)) {
      stack.push_back(context);
      const TVaContext& outer = stack.back();
      if (IsTopOrBottom(css.VerticalAlign)) {
        context.Baseline = 0;
        context.AlignedBox = &item;
        context.AlignedExtent = static_cast<uint32_t>(extents.size());
        extents.emplace_back();
      } else {
        const float alignTop = outer.AlignedBox != nullptr ? outer.AlignedBox->Top() : normal.Top;
        const float alignBottom = outer.AlignedBox != nullptr ? outer.AlignedBox->Bottom() : normal.Bottom;
        context.Baseline = outer.ItemBaseline(css.VerticalAlign, css.FontMetrics, alignTop, alignBottom);
      }
      context.Font = &css.FontMetrics;
    }

    // Atomic inlines are the content items that are not text runs: inline-blocks, images, line breaks.
    const bool isAtomic = kind == likContent && !item.IsText();
    float itemBaseline = context.Baseline;
    float topInset = 0;
    bool alignedTopOrBottom = false;
    bool placed = false;
    if (isAtomic) {
      topInset = renderItem.TopInsets();
      switch (css.VerticalAlign) {
        case vaTop:
        case vaBottom:
          itemBaseline = 0;
          alignedTopOrBottom = true;
          break;
        case vaTextTop:
          rect.Y = itemBaseline - context.Font->Ascent + topInset;
          placed = true;
          break;
        case vaMiddle: {
          const float middle = itemBaseline - context.Font->XHeight * 0.5f;
          if (renderItem.Element->IsReplaced()) {
            const float borderBoxHeight = renderItem.OuterHeight() - renderItem.Margins.Vertical();
            rect.Y = middle - borderBoxHeight * 0.5f + topInset - renderItem.Margins.Top;
          } else {
            rect.Y = middle - renderItem.OuterHeight() * 0.5f + topInset;
          }
          placed = true;
          break;
        }
        case vaTextBottom:
          rect.Y = itemBaseline + context.Font->BaselineOffset() - renderItem.OuterHeight() + topInset;
          placed = true;
          break;
        default:
          itemBaseline = context.ItemBaseline(css.VerticalAlign, css.FontMetrics, normal.Top, normal.Bottom);
          break;
      }
    }
    // Text and markers sit on their context's baseline whatever their own vertical-align.
    if (!placed) rect.Y = itemBaseline - renderItem.LastBaseline() + topInset;

    if (alignedTopOrBottom) {
      // The box's extent is measured standing on the baseline by its own baseline, like every other
      // item's, though the second pass puts it at the line's top or bottom edge: boxes of different
      // baselines aligned alike make the line as high as their extents together.
      (css.VerticalAlign == vaTop ? top : bottom).Add(item);
    } else if (context.AlignedBox != nullptr) {
      extents[context.AlignedExtent].Extend(item.Top(), item.Bottom());
      (CssOf(*context.AlignedBox->RenderItem).VerticalAlign == vaTop ? top : bottom).Add(item);
    } else if (!isAtomic) {
      normal.Add(item);
      if (kind == likContent) hasText = true;
    } else {
      atomic.Add(item);
    }

    if (!isAtomic && !css.LineHeight.IsKeyword()) {
      maxLineHeight = hasExplicitLineHeight ? std::max(maxLineHeight, css.ComputedLineHeight) : css.ComputedLineHeight;
      hasExplicitLineHeight = true;
    }
    if (kind == likEnd && !stack.empty()) {
      context = stack.back();
      stack.pop_back();
    }
  }

  // The break taken off the end stands where the line's content ends once aligned, before the
  // white space dropped with it: where a caret after the line's last character would be. It goes on
  // the line's baseline once that is known.
  if (trimmedBreak != nullptr) trimmedBreak->Pos.X = Items.empty() ? Left + offset : Items.back().Right();
  build.NaturalWidth = naturalWidth;

  // The line's height and shift, the distance from its top down to its baseline.
  float shift = 0;
  if (hasExplicitLineHeight) {
    Height = maxLineHeight;
    if (normal.Count > 0 && (hasText || !build.QuirksMode)) {
      // The text is centred in the line height; atomic inlines that reach further grow the line.
      const float half = (maxLineHeight - normal.Height()) * 0.5f;
      shift = std::fabs(normal.Top) + half;
      if (atomic.Count > 0) {
        const float up = std::fabs(atomic.Top) - std::fabs(shift);
        if (up > 0) {
          Height += up;
          shift += up;
        }
        const float down = atomic.Bottom - (normal.Bottom + half);
        if (down > 0) Height += down;
      }
    } else if (atomic.Count > 0) {
      if (build.QuirksMode) {
        shift = std::fabs(atomic.Top);
        Height = shift + atomic.Bottom;
      } else {
        const float half = (maxLineHeight - build.StrutFont.Height) * 0.5f;
        shift = std::max(std::fabs(atomic.Top), build.StrutFont.Ascent + half);
        Height = shift + std::max(atomic.Bottom, build.StrutFont.Descent + half);
      }
    }
    float tall = std::max(bottom.MaxHeight, top.MaxHeight);
    if (Height < tall) {
      // Boxes aligned bottom that reach further than the rest of the line push the rest down so that
      // their extent ends on the line's bottom, and the line is as high as that extent: measured from
      // the baseline, boxes of different baselines reach further together than the tallest alone,
      // and the rest would hang below the line. Shorter ones (the line grows for a taller box aligned
      // top) leave the rest where it is, as moving it up would lift it above the line's top.
      if (bottom.Count > 0 && bottom.Height() > Height) {
        shift += bottom.Height() - Height;
        tall = std::max(tall, bottom.Height());
      }
      Height = tall;
    }
  } else if (build.QuirksMode && !hasText && atomic.Count > 0) {
    Height = std::max({bottom.Height(), top.Height(), atomic.Height()});
    shift = std::fabs(atomic.Top);
  } else {
    normal.Top = std::min(normal.Top, atomic.Top);
    normal.Bottom = std::max(normal.Bottom, atomic.Bottom);
    Height = std::max({bottom.Height(), top.Height(), normal.Height()});
    shift = -std::min(normal.Top, normal.Bottom - bottom.Height());
  }
  // The baseline is where the second pass puts the items' baselines, also after the line grew below
  // it or for items aligned top or bottom.
  Baseline = Height - shift;
  // On the baseline, as the breaks the line keeps: at its top it would stand above the text of a line
  // made taller by a larger font. A line without text of its own (only boxes aligned top or bottom)
  // has its baseline at its top; the break goes no higher than the baseline of the block's font
  // centred in its line height there.
  if (trimmedBreak != nullptr)
    trimmedBreak->Pos.Y = Top + std::max(shift, (build.LineHeight - build.StrutFont.Height) * 0.5f + build.StrutFont.Ascent);

  // Second pass: final positions, relative offsets and fragments.
  context = TVaContext{0, &build.StrutFont, nullptr};
  stack.clear();
  open.clear();
  const TBoxExtent* nextExtent = extents.data();
  for (TOrvelLineBoxItem& item : Items) {
    TOrvelRenderItem& renderItem = *item.RenderItem;
    const TOrvelCssProperties& css = CssOf(renderItem);
    const TOrvelLineItemKind kind = item.Kind();
    if (OpensBox(kind)) {
      stack.push_back(context);
      context.Font = &css.FontMetrics;
      if (css.VerticalAlign == vaTop) {
        context.Baseline = Top - (nextExtent++)->Top;
        context.AlignedBox = &item;
      } else if (css.VerticalAlign == vaBottom) {
        context.Baseline = Top + Height - (nextExtent++)->Bottom;
        context.AlignedBox = &item;
      }
    } else if (kind == likEnd && !stack.empty()) {
      context = stack.back();
      stack.pop_back();
    }

    const bool isAtomic = kind == likContent && !item.IsText();
    const float topInset = isAtomic ? renderItem.TopInsets() : 0;
    TOrvelPosition& rect = item.PositionPtr();
    if (context.AlignedBox != nullptr) {
      // Everything inside a box aligned top or bottom sits on that box's baseline.
      rect.Y = context.Baseline - renderItem.LastBaseline() + topInset;
    } else if (isAtomic && css.VerticalAlign == vaTop) {
      rect.Y = Top + topInset;
    } else if (isAtomic && css.VerticalAlign == vaBottom) {
      rect.Y = Top + Height - item.Height() + topInset;
    } else {
      rect.Y += Top + shift;
    }

    // A text run takes no offset of its own: it moves with the inline boxes around it, which take
    // theirs once per layout.
    if (css.Display != dispInlineText) renderItem.ApplyRelativeOffset(cb);

    // Fragments are margin boxes around the font's box: the left side on the first, the right side on
    // the last, the top and bottom sides on every one.
    if (OpensBox(kind)) {
      if (kind == likStart) renderItem.ClearFragmentRects();
      const float height = item.Height() + renderItem.TopInsets() + renderItem.Margins.Bottom +
                           renderItem.Paddings.Bottom + renderItem.Borders.Bottom;
      open.push_back(
          {&renderItem, TOrvelPosition::Create(item.Left(), item.Top() - renderItem.TopInsets(), 0, height)});
    } else if (kind == likEnd && !open.empty()) {
      TInlineItemBox& record = open.back();
      record.Rect.Width = item.Right() - record.Rect.X;
      CloseFragment(record);
      open.pop_back();
    }
  }

  // Boxes still open go on: their fragments end with the line, and the next line starts with a
  // continuation of each, the outermost first, then the boxes that start at the end of this one.
  const float lineEnd = Items.back().Right();
  TOrvelLineItemList next;
  next.reserve(open.size() + carried.size());
  for (TInlineItemBox& record : open) {
    record.Rect.Width = lineEnd - record.Rect.X;
    CloseFragment(record);
    next.push_back(TOrvelLbiContinue(record.RenderItem));
  }
  for (const TOrvelLineBoxItem& item : carried) next.push_back(item);
  return next;
}

}  // namespace orvel
