#include "engine/layout/RenderGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/Style.h"
#include "engine/dom/Element.h"
#include "engine/layout/ContainerItems.h"

namespace orvel {
namespace {

// Line numbers and spans beyond this are clamped: the tracks and the occupancy map they make stay
// bounded.
constexpr float kMaxGridLine = 10000;

// A line property as an area value: line n as n - 1, span n as -n, auto (and 0) as -1.
int32_t AreaValue(const TOrvelCssLength& line) {
  if (line.IsKeyword()) return -1;
  const float v = std::clamp(line.Value(), -kMaxGridLine, kMaxGridLine);
  const auto rounded = static_cast<int32_t>(std::nearbyint(v));
  if (v > 0) return rounded - 1;
  if (v < 0) return rounded;
  return -1;
}

// The span of one axis of an item that is placed automatically.
int32_t SpanOf(int32_t start, int32_t end) {
  if (start <= -2) return -start;
  if (end <= -2) return -end;
  if (start >= 0 && start < end) return end - start;
  return 1;
}

// One axis of an area with its definite lines and spans resolved as far as they go.
void ResolveAxis(int32_t& start, int32_t& end) {
  if (start >= 0 && end >= 0) return;
  if (start >= 0) {
    end = start + std::max(end == -1 ? 1 : -end, 1);
  } else if (start <= -2 && end >= 0) {
    start = std::max(0, end - -start);
  } else if (start <= -2 && end <= -2) {
    end = start;
    start = -1;
  }
}

// One axis of a placed area kept inside the most tracks a grid may have, as its templates are: an
// area that reaches past the last line ends there, one that would start past it takes the last
// track.
void ClampToGrid(int32_t& start, int32_t& end) {
  constexpr int32_t kMaxTracks = TOrvelStyle::kMaxGridTracks;
  start = std::min(start, kMaxTracks - 1);
  end = std::clamp(end, start + 1, kMaxTracks);
}

// The size of the span asked for last, so that a run of items over the same span (every item across
// thousands of tracks) costs one sum, not one each. Forget it whenever a track of its list changes.
class TSpanSizeMemo {
 public:
  explicit TSpanSizeMemo(const std::vector<TOrvelGridTrack>& tracks) : FTracks(tracks) {}

  float Get(int32_t first, int32_t end, float gap) {
    if (!FValid || !OrvelCachesEnabled || first != FFirst || end != FEnd || gap != FGap) {
      FValue = TOrvelRenderGrid::SpanSize(FTracks, first, end, gap);
      FFirst = first;
      FEnd = end;
      FGap = gap;
      FValid = true;
    }
    return FValue;
  }
  void Forget() { FValid = false; }

 private:
  const std::vector<TOrvelGridTrack>& FTracks;
  bool FValid = false;
  int32_t FFirst = 0;
  int32_t FEnd = 0;
  float FGap = 0;
  float FValue = 0;
};

bool IsFr(const TOrvelCssLength& length) { return !length.IsKeyword() && length.Units() == cssUnitsFr; }

// A track length in px: a percentage of available, else its number (the px part of a calc()); never
// negative, or the tracks after it would stand before the grid's start.
float TrackLength(const TOrvelCssLength& length, float available) {
  if (length.Units() == cssUnitsPercentage) return std::max(length.Value() * available / 100, 0.0f);
  return std::max(length.Value(), 0.0f);
}

// An fr track's share of the free space (frSum > 0, the factors of all the fr tracks): they share
// all of it in proportion to their factors, also when the factors add up to less than 1. The factor
// is divided first: its part of the sum is at most 1, where the free space per fr of a tiny sum
// would overflow to infinity.
float FrShare(float factor, float frSum, float free) { return factor / frSum * free; }

void SetOffsets(std::vector<TOrvelGridTrack>& tracks, float gap) {
  float x = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    tracks[i].Offset = x;
    x += tracks[i].BaseSize;
    if (i + 1 < tracks.size()) x += gap;
  }
}

float GapsOf(const std::vector<TOrvelGridTrack>& tracks, float gap) {
  return tracks.size() >= 2 ? gap * static_cast<float>(tracks.size() - 1) : 0;
}

// The track that an area spanning first .. end covers alone, or null.
TOrvelGridTrack* SingleTrack(std::vector<TOrvelGridTrack>& tracks, int32_t first, int32_t end) {
  if (end - first != 1 || first < 0 || static_cast<size_t>(first) >= tracks.size()) return nullptr;
  return &tracks[static_cast<size_t>(first)];
}

bool IsContentSizedRow(const TOrvelGridTrack* track) {
  return track != nullptr && (track->Size.IsKeyword() || IsFr(track->Size));
}

// Self-alignment with auto taken from the container and normal meaning stretch.
uint8_t UsedAlignment(uint8_t self, uint8_t container) {
  const uint8_t value = self == alAuto ? container : self;
  return value == alNormal || value == alAuto ? uint8_t{alStretch} : value;
}

// How far an item of outer size outer moves into an area of size area.
float AlignmentShift(uint8_t alignment, float area, float outer) {
  switch (alignment) {
    case alCenter:
      return (area - outer) * 0.5f;
    case alEnd:
    case alSelfEnd:
    case alFlexEnd:
      return area - outer;
    default:
      return 0;
  }
}

// The item's margins plus, unless it counts its border box, its paddings and borders.
float HorizontalSizingInsets(const TOrvelRenderItem& box) {
  return box.Css().BoxSizing == bxBorderBox ? box.Margins.Horizontal() : box.HorizontalInsets();
}
float VerticalSizingInsets(const TOrvelRenderItem& box) {
  return box.Css().BoxSizing == bxBorderBox ? box.Margins.Vertical() : box.VerticalInsets();
}

}  // namespace

TOrvelRenderGrid::TOrvelRenderGrid(TOrvelElement* element) : TOrvelRenderBlock(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderGrid::CloneEmpty() const {
  return std::make_unique<TOrvelRenderGrid>(Element);
}

bool TOrvelRenderGrid::ReleaseOutsideArena(TOrvelNodeArena& /*arena*/, size_t& /*abandoned*/) { return false; }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderGrid::Prepare() {
  PrepareContainerItems(*this);
  return nullptr;
}

float TOrvelRenderGrid::ColumnGap() const { return GapSize(Css().ColumnGap); }
float TOrvelRenderGrid::RowGap() const { return GapSize(Css().RowGap); }

void TOrvelRenderGrid::CollectItems() {
  Items.clear();
  for (size_t i = 0; i < Children.size(); ++i) {
    TOrvelRenderItem& child = *Children[i];
    const TOrvelCssProperties& css = child.Css();
    // An absolutely positioned child takes no area: the positioned pass places it.
    if (css.Display == dispNone || css.Position == posAbsolute || css.Position == posFixed) continue;
    auto item = std::make_unique<TOrvelGridItem>(&child, static_cast<int32_t>(i));
    item->Area.RowStart = AreaValue(css.GridRowStart);
    item->Area.RowEnd = AreaValue(css.GridRowEnd);
    item->Area.ColumnStart = AreaValue(css.GridColumnStart);
    item->Area.ColumnEnd = AreaValue(css.GridColumnEnd);
    Items.push_back(std::move(item));
  }
}

void TOrvelRenderGrid::BuildTracks() {
  const auto build = [](const std::vector<TOrvelCssLength>& list, std::vector<TOrvelGridTrack>& tracks) {
    tracks.clear();
    for (size_t i = 0; i < list.size();) {
      TOrvelGridTrack track;
      if (list[i].IsKeyword() && list[i].Keyword() == TOrvelCssLength::kMinMaxMarker && i + 2 < list.size()) {
        track.IsMinMax = true;
        track.MinSize = list[i + 1];
        track.MaxSize = track.Size = list[i + 2];
        i += 3;
      } else {
        track.Size = list[i];
        i += 1;
      }
      tracks.push_back(track);
    }
  };
  const TOrvelCssProperties& css = Css();
  build(css.GridTemplateColumns, ColumnTracks);
  build(css.GridTemplateRows, RowTracks);
}

void TOrvelRenderGrid::AddTracks(const TOrvelGridArea& area) {
  if (ColumnTracks.size() < static_cast<size_t>(area.ColumnEnd))
    ColumnTracks.resize(static_cast<size_t>(area.ColumnEnd));
  if (RowTracks.size() < static_cast<size_t>(area.RowEnd)) RowTracks.resize(static_cast<size_t>(area.RowEnd));
}

void TOrvelRenderGrid::PlaceItems() {
  Occupancy.Clear();
  int32_t colLimit = std::max<int32_t>(1, static_cast<int32_t>(ColumnTracks.size()));
  int32_t rowLimit = static_cast<int32_t>(RowTracks.size());
  const auto take = [&](TOrvelGridArea& area) {
    ClampToGrid(area.RowStart, area.RowEnd);
    ClampToGrid(area.ColumnStart, area.ColumnEnd);
    AddTracks(area);
    Occupancy.MarkArea(area.RowStart, area.ColumnStart, area.RowEnd, area.ColumnEnd);
    colLimit = std::max(colLimit, static_cast<int32_t>(ColumnTracks.size()));
    rowLimit = std::max(rowLimit, static_cast<int32_t>(RowTracks.size()));
  };

  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    ResolveAxis(item->Area.ColumnStart, item->Area.ColumnEnd);
    ResolveAxis(item->Area.RowStart, item->Area.RowEnd);
    ++OrvelWork.GridCells;
  }
  const auto rowDefinite = [](const TOrvelGridArea& a) { return a.RowStart >= 0 && a.RowStart < a.RowEnd; };
  const auto columnDefinite = [](const TOrvelGridArea& a) { return a.ColumnStart >= 0 && a.ColumnStart < a.ColumnEnd; };

  // Explicit areas; they may overlap, the map only records them.
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    if (rowDefinite(item->Area) && columnDefinite(item->Area)) take(item->Area);
  }
  // The search below goes no further down than there may be rows.
  const int32_t lastRow = TOrvelStyle::kMaxGridTracks - 1;
  // A definite row: the first free columns of that row.
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    TOrvelGridArea& area = item->Area;
    if (!rowDefinite(area) || area.ColumnStart >= 0) continue;
    const int32_t span = SpanOf(area.ColumnStart, area.ColumnEnd);
    area.ColumnStart = Occupancy.FindFreeColumn(area.RowStart, span, colLimit);
    area.ColumnEnd = area.ColumnStart + span;
    take(area);
  }
  // The rest, row-major from a cursor that only moves forward.
  int32_t cursorRow = 0;
  int32_t cursorColumn = 0;
  const auto itemCount = static_cast<int32_t>(Items.size());
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    TOrvelGridArea& area = item->Area;
    if (rowDefinite(area) && columnDefinite(area)) continue;
    const int32_t colSpan = SpanOf(area.ColumnStart, area.ColumnEnd);
    const int32_t rowSpan = SpanOf(area.RowStart, area.RowEnd);
    int32_t r = cursorRow;
    int32_t c = cursorColumn;
    bool found = false;
    while (!found && r <= std::min(rowLimit + itemCount, lastRow)) {
      // Past the taken cells in the way, not column by column.
      while (c + colSpan <= std::max(colSpan, colLimit)) {
        const int32_t until = Occupancy.OccupiedUntil(r, c, r + rowSpan, c + colSpan);
        if (until < 0) {
          found = true;
          break;
        }
        c = std::max(c + 1, until);
      }
      if (!found) {
        ++r;
        c = 0;
      }
    }
    if (!found) c = 0;
    area = TOrvelGridArea{r, r + rowSpan, c, c + colSpan};
    take(area);
    cursorRow = area.RowStart;
    cursorColumn = c;
  }
}

float TOrvelRenderGrid::TrackOffset(const std::vector<TOrvelGridTrack>& tracks, int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < tracks.size()) return tracks[static_cast<size_t>(index)].Offset;
  if (tracks.empty()) return 0;
  return tracks.back().Offset + tracks.back().BaseSize;
}

float TOrvelRenderGrid::SpanSize(const std::vector<TOrvelGridTrack>& tracks, int32_t first, int32_t end, float gap) {
  float size = 0;
  const int32_t last = std::min(end, static_cast<int32_t>(tracks.size()));
  for (int32_t i = std::max(first, 0); i < last; ++i) {
    ++OrvelWork.GridCells;
    size += tracks[static_cast<size_t>(i)].BaseSize;
    if (i > first) size += gap;
  }
  return size;
}

bool TOrvelRenderGrid::IsContentSized(const TOrvelGridTrack* track) const {
  if (track == nullptr) return false;
  if (track->Size.IsKeyword()) return true;
  if (!MeasuringColumns) return false;
  if (track->Size.Units() == cssUnitsPercentage) return true;
  // An fr track of a minmax() with a minimum of its own keeps that minimum for the narrowest
  // content; a plain fr track's minimum is its items' content.
  return IsFr(track->Size) && (!track->IsMinMax || track->MinSize.IsKeyword() || !MeasuringMinContent);
}

void TOrvelRenderGrid::SizeColumnTracks(float available) {
  // A measuring pass's room is not a width to take shares of: percentages count as nothing there,
  // and fr and percentage tracks keep what their items measured.
  const float percentBase = MeasuringColumns ? 0 : available;
  float fixed = 0;
  float fr = 0;
  for (TOrvelGridTrack& track : ColumnTracks) {
    if (!track.Size.IsKeyword() && IsContentSized(&track)) {
      if (track.IsMinMax && !track.MinSize.IsKeyword())
        track.BaseSize = std::max(track.BaseSize, TrackLength(track.MinSize, percentBase));
      fixed += track.BaseSize;
    } else if (track.IsMinMax) {
      if (!track.MinSize.IsKeyword()) track.BaseSize = TrackLength(track.MinSize, percentBase);
      if (IsFr(track.MaxSize)) {
        fr += track.MaxSize.Value();
      } else {
        fixed += track.BaseSize;
      }
    } else if (track.Size.IsKeyword()) {
      fixed += track.BaseSize;
    } else if (IsFr(track.Size)) {
      track.BaseSize = 0;
      fr += track.Size.Value();
    } else {
      track.BaseSize = TrackLength(track.Size, available);
      fixed += track.BaseSize;
    }
  }
  const float gap = ColumnGap();
  const float free = std::max(0.0f, available - fixed - GapsOf(ColumnTracks, gap));
  if (fr > 0) {
    for (TOrvelGridTrack& track : ColumnTracks) {
      if (IsContentSized(&track)) continue;
      if (track.IsMinMax && IsFr(track.MaxSize)) {
        track.BaseSize = std::max(track.BaseSize, FrShare(track.MaxSize.Value(), fr, free));
      } else if (!track.IsMinMax && IsFr(track.Size)) {
        track.BaseSize = FrShare(track.Size.Value(), fr, free);
      }
    }
  }
  for (TOrvelGridTrack& track : ColumnTracks) {
    if (!track.IsMinMax) continue;
    if (!track.MinSize.IsKeyword()) track.BaseSize = std::max(track.BaseSize, TrackLength(track.MinSize, percentBase));
    if (!track.MaxSize.IsKeyword() && !IsFr(track.MaxSize))
      track.BaseSize = std::min(track.BaseSize, TrackLength(track.MaxSize, percentBase));
  }
  SetOffsets(ColumnTracks, gap);
}

void TOrvelRenderGrid::KeepFrProportions() {
  // Measured for their widest content, the fr tracks keep their factors' proportions: each takes its
  // factor times the largest size per fr that one of them needs for its items. A track of a factor
  // below 1 needs its items' size per fr, as one of factor 1 does: divided by a tiny factor, that
  // size would grow without end (and a measure's room is no width to stop it at).
  float perFr = 0;
  for (const TOrvelGridTrack& track : ColumnTracks)
    if (IsFr(track.Size) && track.Size.Value() > 0)
      perFr = std::max(perFr, track.BaseSize / std::max(track.Size.Value(), 1.0f));
  for (TOrvelGridTrack& track : ColumnTracks) {
    // (A product that is no number leaves the track as its items made it.)
    const float proportioned = perFr * track.Size.Value();
    if (IsFr(track.Size) && std::isfinite(proportioned)) track.BaseSize = std::max(track.BaseSize, proportioned);
  }
  SetOffsets(ColumnTracks, ColumnGap());
}

void TOrvelRenderGrid::SizeTracksFromItems(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) {
  const float gap = ColumnGap();
  TSpanSizeMemo columnSpans(ColumnTracks);
  // The fr and percentage columns a measuring pass sizes by their content: whether their first item
  // was measured (a minimum of their own may have given them a size already).
  std::vector<bool> measured(ColumnTracks.size(), false);
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    TOrvelRenderItem& box = *item->RenderItem;
    const TOrvelGridArea& area = item->Area;
    TOrvelGridTrack* column = SingleTrack(ColumnTracks, area.ColumnStart, area.ColumnEnd);
    TOrvelGridTrack* row = SingleTrack(RowTracks, area.RowStart, area.RowEnd);
    bool first = false;
    if (IsContentSized(column)) {
      if (column->Size.IsKeyword()) {
        first = column->BaseSize == 0;
      } else {
        first = !measured[static_cast<size_t>(area.ColumnStart)];
        measured[static_cast<size_t>(area.ColumnStart)] = true;
      }
    }
    float outerWidth = 0;
    if (first) {
      // The first item of an automatically sized column gives it its shrink-to-fit width.
      outerWidth =
          box.MeasuringLayout(cb.WithWidthOutOfRoom(cb.InnerWidth.Value, TOrvelContainingBlock::kMeasuring), fc, false);
    } else {
      const float areaWidth = columnSpans.Get(area.ColumnStart, area.ColumnEnd, gap);
      box.CalcBoxMetrics(areaWidth);
      box.PlaceAndLayout(
          0, 0, cb.WithWidth(areaWidth - HorizontalSizingInsets(box), TOrvelContainingBlock::kExactWidth), fc, false);
      outerWidth = box.OuterWidth();
    }
    if (IsContentSized(column)) {
      column->BaseSize = std::max(column->BaseSize, outerWidth);
      columnSpans.Forget();
    }
    // Every item sizes its row, the measured ones included.
    if (IsContentSizedRow(row)) row->BaseSize = std::max(row->BaseSize, box.OuterHeight());
  }
}

void TOrvelRenderGrid::SizeRowTracks(float available, bool heightIsAuto) {
  float fixed = 0;
  float fr = 0;
  for (TOrvelGridTrack& track : RowTracks) {
    if (track.Size.IsKeyword()) {
      fixed += track.BaseSize;
    } else if (IsFr(track.Size)) {
      if (heightIsAuto) {
        fixed += track.BaseSize;
      } else {
        fr += track.Size.Value();
      }
    } else if (track.Size.Units() == cssUnitsPercentage) {
      track.BaseSize = heightIsAuto ? 0 : TrackLength(track.Size, available);
      fixed += track.BaseSize;
    } else {
      track.BaseSize = TrackLength(track.Size, available);
      fixed += track.BaseSize;
    }
  }
  const float gap = RowGap();
  if (fr > 0 && !heightIsAuto) {
    const float free = std::max(0.0f, available - fixed - GapsOf(RowTracks, gap));
    for (TOrvelGridTrack& track : RowTracks)
      if (IsFr(track.Size)) track.BaseSize = std::max(track.BaseSize, FrShare(track.Size.Value(), fr, free));
  }
  SetOffsets(RowTracks, gap);
}

void TOrvelRenderGrid::CalcItemAreas() {
  const TOrvelCssProperties& css = Css();
  const float columnGap = ColumnGap();
  const float rowGap = RowGap();
  TSpanSizeMemo columnSpans(ColumnTracks);
  TSpanSizeMemo rowSpans(RowTracks);
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    TOrvelRenderItem& box = *item->RenderItem;
    const TOrvelCssProperties& itemCss = box.Css();
    const TOrvelGridArea& area = item->Area;
    const float w = columnSpans.Get(area.ColumnStart, area.ColumnEnd, columnGap);
    const float h = rowSpans.Get(area.RowStart, area.RowEnd, rowGap);
    const uint8_t justify = UsedAlignment(itemCss.JustifySelf, css.JustifyItems);
    const uint8_t align = UsedAlignment(itemCss.AlignSelf, css.AlignItems);
    box.Pos.X =
        TrackOffset(ColumnTracks, area.ColumnStart) + box.LeftInsets() + AlignmentShift(justify, w, box.OuterWidth());
    box.Pos.Y = TrackOffset(RowTracks, area.RowStart) + box.TopInsets() + AlignmentShift(align, h, box.OuterHeight());
  }
}

float TOrvelRenderGrid::LayoutContent(float /*x*/, float /*y*/, bool /*secondPass*/, const TOrvelContainingBlock& cb,
                                      TOrvelFormattingContext* fc) {
  const TOrvelCssProperties& css = Css();
  const float availableWidth = cb.InnerWidth.Value;
  const bool heightIsAuto = cb.Height.Kind == skAuto && cb.MinHeight.Kind == skNone;
  float availableHeight = 0;
  if (cb.Height.Kind != skAuto) {
    availableHeight = std::max(cb.Height.Value - BoxSizingTopInset() - BoxSizingBottomInset(), 0.0f);
  } else if (cb.MinHeight.Kind != skNone) {
    availableHeight = cb.MinHeight.Value;
  }

  MeasuringColumns = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  MeasuringMinContent = MeasuringColumns && availableWidth <= 0;
  CollectItems();
  BuildTracks();
  PlaceItems();
  SizeColumnTracks(availableWidth);
  SizeTracksFromItems(cb, fc);
  SizeColumnTracks(availableWidth);
  if (MeasuringColumns && !MeasuringMinContent) KeepFrProportions();
  SizeRowTracks(availableHeight, heightIsAuto);

  // Each item in its area. A stretched item is laid out at its own height first, so that its row
  // grows to its content; it is stretched to the row once the rows are final.
  const float columnGap = ColumnGap();
  const float rowGap = RowGap();
  std::vector<TOrvelGridItem*> stretched;
  bool rowsChanged = false;
  TSpanSizeMemo columnSpans(ColumnTracks);
  TSpanSizeMemo rowSpans(RowTracks);
  const auto layoutItem = [&](TOrvelGridItem& item, bool stretch) {
    TOrvelRenderItem& box = *item.RenderItem;
    const TOrvelCssProperties& itemCss = box.Css();
    const TOrvelGridArea& area = item.Area;
    const float w = columnSpans.Get(area.ColumnStart, area.ColumnEnd, columnGap);
    const float h = rowSpans.Get(area.RowStart, area.RowEnd, rowGap);
    const uint8_t justify = UsedAlignment(itemCss.JustifySelf, css.JustifyItems);
    // An item of automatic width that is not stretched takes the width its content takes in its
    // area, which a measuring layout tells.
    const bool fitsContent = itemCss.Width.IsKeyword() && justify != alStretch;
    int32_t mode = stretch ? TOrvelContainingBlock::kExactHeight : 0;
    if (itemCss.Width.IsKeyword()) {
      mode |= fitsContent ? TOrvelContainingBlock::kMeasuring : TOrvelContainingBlock::kExactWidth;
    }
    box.CalcBoxMetrics(w);
    const float heightGiven = h - VerticalSizingInsets(box);
    const TOrvelContainingBlock itemCb = cb.WithWidthHeight(w - HorizontalSizingInsets(box), heightGiven, mode);
    if (!fitsContent || MeasuringColumns) {
      box.PlaceAndLayout(0, 0, itemCb, fc, false);
      return h;
    }
    // The measure answers the width only: the item and what lies in it are placed by a layout at
    // that width, with its percentages against its area, its cells aligned and its flex items
    // stretched, as any item placed in its area is.
    box.SizingLayout(0, 0, itemCb, fc, false);
    const float width = box.Pos.Width;
    box.CalcBoxMetrics(w);
    // (Its border box for one that sizes the border box; never its width with the insets added and
    // taken off again, which may come out a rounding step off.)
    const float given =
        itemCss.BoxSizing == bxBorderBox ? width + box.Paddings.Horizontal() + box.Borders.Horizontal() : width;
    box.PlaceAndLayout(
        0, 0,
        cb.WithWidthHeight(given, heightGiven,
                           (mode & ~TOrvelContainingBlock::kMeasuring) | TOrvelContainingBlock::kExactWidth),
        fc, false);
    return h;
  };
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    const TOrvelCssProperties& itemCss = item->RenderItem->Css();
    if (itemCss.Height.IsKeyword() && UsedAlignment(itemCss.AlignSelf, css.AlignItems) == alStretch)
      stretched.push_back(item.get());
    layoutItem(*item, false);
    TOrvelGridTrack* row = SingleTrack(RowTracks, item->Area.RowStart, item->Area.RowEnd);
    const float outerHeight = item->RenderItem->OuterHeight();
    if (IsContentSizedRow(row) && outerHeight > row->BaseSize) {
      row->BaseSize = outerHeight;
      rowsChanged = true;
      rowSpans.Forget();
    }
  }
  if (rowsChanged) SizeRowTracks(availableHeight, heightIsAuto);
  rowSpans.Forget();
  for (TOrvelGridItem* item : stretched) {
    const float h = rowSpans.Get(item->Area.RowStart, item->Area.RowEnd, rowGap);
    if (item->RenderItem->OuterHeight() != h) layoutItem(*item, true);
  }
  CalcItemAreas();
  // Relatively positioned items move by their offsets from the places their areas gave them, which
  // were just set anew; an item's area is the block its percentages count from.
  columnSpans.Forget();
  rowSpans.Forget();
  for (const std::unique_ptr<TOrvelGridItem>& item : Items) {
    TOrvelRenderItem& box = *item->RenderItem;
    if (box.Css().Position != posRelative) continue;
    const TOrvelGridArea& area = item->Area;
    TOrvelContainingBlock areaBlock;
    areaBlock.Width = TOrvelSizeValue::Create(columnSpans.Get(area.ColumnStart, area.ColumnEnd, columnGap), skAbsolute);
    areaBlock.Height = TOrvelSizeValue::Create(rowSpans.Get(area.RowStart, area.RowEnd, rowGap), skAbsolute);
    box.RelativeApplied = false;
    box.ApplyRelativeOffset(areaBlock);
  }
  // Absolutely positioned children stand, until the positioned pass places them, where a lone item
  // of an area as large as the padding box would: at its start.
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    const uint8_t position = child->Css().Position;
    if ((position == posAbsolute || position == posFixed) && child->Css().Display != dispNone)
      child->PlaceAndLayout(-Paddings.Left, -Paddings.Top, cb, fc, false);
  }

  Pos.Height = RowTracks.empty() ? 0 : RowTracks.back().Offset + RowTracks.back().BaseSize;
  return ColumnTracks.empty() ? 0 : ColumnTracks.back().Offset + ColumnTracks.back().BaseSize;
}

}  // namespace orvel
