#include "engine/layout/TableGrid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>
#include <utility>

namespace orvel {
namespace {

bool IsPercent(const TOrvelCssLength& length) { return !length.IsKeyword() && length.Units() == cssUnitsPercentage; }

// A width that mixes a percentage with a length: a calc() with a percent part.
bool IsMixedWidth(const TOrvelCssLength& length) {
  return !length.IsKeyword() && length.Units() == cssUnitsCalc && length.CalcPercent() != 0;
}

// The width a column of a stated width takes in availableWidth: that width, raised to what its cells
// need. A cell whose width mixes a percentage with a length is laid out at it, and its column's
// maximum is that layout's width; its minimum is its content's narrowest, which the column may shrink
// to where the table is too narrow (GiveBackMixedWidths).
float StatedWidth(const TOrvelTableColumn& column, float availableWidth) {
  const float stated = column.CssWidth.ResolvePercent(availableWidth) * static_cast<float>(column.Span);
  return std::max(stated, IsMixedWidth(column.CssWidth) ? column.MaxWidth : column.MinWidth);
}

// Whole pixels, a tie going to the even neighbour (10.5 -> 10, 11.5 -> 12).
float RoundEdge(float v) { return std::nearbyint(v); }

// A collapsed border seen by several cells: a zero width so far takes the next width, any other
// the thinner of the two.
void FoldBorder(float& running, float width) { running = running == 0 ? width : std::min(running, width); }

// Sums of row heights that stay cheap while single rows grow, for cells that span many rows.
class THeightSums {
 public:
  explicit THeightSums(std::span<const TOrvelTableRow> rows) : FTree(rows.size() + 1, 0.0) {
    for (size_t i = 0; i < rows.size(); ++i) Add(i, rows[i].Height);
  }
  void Add(size_t index, double delta) {
    for (size_t i = index + 1; i < FTree.size(); i += i & (~i + 1)) FTree[i] += delta;
  }
  // Rows first...last, both included.
  double Sum(size_t first, size_t last) const { return Prefix(last + 1) - Prefix(first); }

 private:
  double Prefix(size_t count) const {
    double sum = 0;
    for (size_t i = count; i > 0; i -= i & (~i + 1)) sum += FTree[i];
    return sum;
  }
  std::vector<double> FTree;  // a binary indexed tree over the heights
};

// Columns and rows are tracks along one axis; positions and spacing treat both alike.
struct TColumnTrack {
  using T = TOrvelTableColumn;
  static float Size(const T& t) { return t.Width; }
  static float LeadBorder(const T& t) { return t.BorderLeft; }
  // The border the next column touches. A cell's right border is folded into its first column, so
  // the last column of a record that stands for several has none.
  static float TrailBorder(const T& t) { return t.Span == 1 ? t.BorderRight : 0; }
  static float InnerGaps(const T& t) { return static_cast<float>(t.Span - 1); }
  static float& Start(T& t) { return t.Left; }
  static float& End(T& t) { return t.Right; }
  static float TableLead(const TOrvelMargins& m) { return m.Left; }
  static float TableTrail(const TOrvelMargins& m) { return m.Right; }
};

struct TRowTrack {
  using T = TOrvelTableRow;
  static float Size(const T& t) { return t.Height; }
  static float LeadBorder(const T& t) { return t.BorderTop; }
  static float TrailBorder(const T& t) { return t.BorderBottom; }
  static float InnerGaps(const T&) { return 0; }
  static float& Start(T& t) { return t.Top; }
  static float& End(T& t) { return t.Bottom; }
  static float TableLead(const TOrvelMargins& m) { return m.Top; }
  static float TableTrail(const TOrvelMargins& m) { return m.Bottom; }
};

// Returns what the tracks reach further than TrackSpacing counts: the overlaps left out.
template <class Track>
float PlaceTracks(std::span<typename Track::T> tracks, const TOrvelMargins& tableBorders, bool separate,
                  float spacing) {
  if (separate) {
    float pos = spacing;
    for (auto& t : tracks) {
      Track::Start(t) = RoundEdge(pos);
      Track::End(t) = RoundEdge(pos + Track::Size(t) + Track::InnerGaps(t) * spacing);
      pos = Track::End(t) + spacing;
    }
    return 0;
  }
  // Collapsed: neighbours overlap by the thinner of their touching borders, but never by more than
  // the track before is long. A track whose only cells span on past it (a row that only starts a
  // row span, a column that only starts a column span) may have no size at all while its borders
  // still count: overlapping its next neighbour by them would start that neighbour before it, and
  // the cells of the tracks after it would stand over those of the tracks before.
  float pos = 0;
  float leftOut = 0;
  if (!tracks.empty()) pos -= std::min(Track::LeadBorder(tracks.front()), Track::TableLead(tableBorders));
  for (size_t i = 0; i < tracks.size(); ++i) {
    auto& t = tracks[i];
    if (i > 0) {
      const float overlap = std::min(Track::TrailBorder(tracks[i - 1]), Track::LeadBorder(t));
      const float before = std::max(Track::End(tracks[i - 1]) - Track::Start(tracks[i - 1]), 0.0f);
      pos -= std::min(overlap, before);
      leftOut += std::max(overlap - before, 0.0f);
    }
    Track::Start(t) = RoundEdge(pos);
    Track::End(t) = RoundEdge(pos + Track::Size(t));
    pos = Track::End(t);
  }
  return leftOut;
}

template <class Track>
float TrackSpacing(std::span<const typename Track::T> tracks, float trackCount, const TOrvelMargins& tableBorders,
                   bool separate, float spacing) {
  if (separate) return (trackCount + 1) * spacing;
  float h = 0;
  if (tracks.empty()) return h;
  h -= std::min(Track::LeadBorder(tracks.front()), Track::TableLead(tableBorders));
  h -= std::min(Track::TrailBorder(tracks.back()), Track::TableTrail(tableBorders));
  for (size_t i = 1; i < tracks.size(); ++i) {
    h -= std::min(Track::TrailBorder(tracks[i - 1]), Track::LeadBorder(tracks[i]));
  }
  return h;
}

}  // namespace

// The columns that row spans from the rows above cover in the current row. Spans are kept as
// disjoint segments, each with the last row it covers (overlapping spans of malformed tables raise
// a segment's last row), and their union as maximal blocks, so that finding the first free column
// is one lookup however many spans lie side by side.
class TOrvelTableGrid::TRowSpanCover {
 public:
  // Covers columns first...end - 1 up to lastRow.
  void Cover(int64_t first, int64_t end, int64_t lastRow) {
    SplitSegmentAt(first);
    SplitSegmentAt(end);
    int64_t pos = first;
    auto it = FSegments.lower_bound(first);
    while (pos < end) {
      if (it != FSegments.end() && it->first == pos) {
        if (it->second.LastRow < lastRow) {
          it->second.LastRow = lastRow;
          FExpiry.emplace(lastRow, pos);
        }
        pos = it->second.End;
        ++it;
      } else {
        const int64_t gapEnd = it != FSegments.end() && it->first < end ? it->first : end;
        it = std::next(FSegments.emplace_hint(it, pos, TSegment{gapEnd, lastRow}));
        FExpiry.emplace(lastRow, pos);
        pos = gapEnd;
      }
    }
    AddBlock(first, end);
  }

  // Uncovers what ends before row.
  void StartRow(int64_t row) {
    while (!FExpiry.empty() && FExpiry.top().first < row) {
      const int64_t start = FExpiry.top().second;
      FExpiry.pop();
      // Entries of segments that were raised, split off or removed since are passed over.
      const auto it = FSegments.find(start);
      if (it == FSegments.end() || it->second.LastRow >= row) continue;
      RemoveBlock(start, it->second.End);
      FSegments.erase(it);
    }
  }

  // The first column at or after column that no span covers.
  int64_t FirstFree(int64_t column) const {
    const auto it = FBlocks.upper_bound(column);
    if (it == FBlocks.begin()) return column;
    return std::max(column, std::prev(it)->second);
  }

  void Clear() {
    FSegments.clear();
    FBlocks.clear();
    FExpiry = {};
  }

 private:
  struct TSegment {
    int64_t End;
    int64_t LastRow;
  };

  void SplitSegmentAt(int64_t column) {
    auto it = FSegments.upper_bound(column);
    if (it == FSegments.begin()) return;
    --it;
    if (it->first >= column || it->second.End <= column) return;
    FSegments.emplace(column, TSegment{it->second.End, it->second.LastRow});
    FExpiry.emplace(it->second.LastRow, column);
    it->second.End = column;
  }

  void AddBlock(int64_t first, int64_t end) {
    auto it = FBlocks.upper_bound(first);
    if (it != FBlocks.begin() && std::prev(it)->second >= first) --it;
    while (it != FBlocks.end() && it->first <= end) {
      first = std::min(first, it->first);
      end = std::max(end, it->second);
      it = FBlocks.erase(it);
    }
    FBlocks.emplace(first, end);
  }

  // first...end - 1 lies inside one block: segments never reach beyond the union.
  void RemoveBlock(int64_t first, int64_t end) {
    auto it = std::prev(FBlocks.upper_bound(first));
    const int64_t blockFirst = it->first;
    const int64_t blockEnd = it->second;
    FBlocks.erase(it);
    if (blockFirst < first) FBlocks.emplace(blockFirst, first);
    if (end < blockEnd) FBlocks.emplace(end, blockEnd);
  }

  std::map<int64_t, TSegment> FSegments;  // first column -> segment
  std::map<int64_t, int64_t> FBlocks;     // first column -> end of a maximal covered block
  // (last row, first column) of every segment, the earliest end on top.
  std::priority_queue<std::pair<int64_t, int64_t>, std::vector<std::pair<int64_t, int64_t>>, std::greater<>> FExpiry;
};

TOrvelTableRow TOrvelTableRow::Init(float height, TOrvelRenderItem* renderItem, const TOrvelCssLength& cssHeight) {
  TOrvelTableRow row;
  row.Height = height;
  row.RenderItem = renderItem;
  row.CssHeight = cssHeight;
  return row;
}

TOrvelTableColumn TOrvelTableColumn::Init(float minWidth, float maxWidth) {
  TOrvelTableColumn column;
  column.MinWidth = minWidth;
  column.MaxWidth = maxWidth;
  return column;
}

TOrvelTableGrid::TOrvelTableGrid() : FCover(std::make_unique<TRowSpanCover>()) {}

TOrvelTableGrid::~TOrvelTableGrid() = default;

// --- Building ---

void TOrvelTableGrid::AddRowGroup() {
  CloseRowGroup();
  FCover->Clear();
}

void TOrvelTableGrid::AddRow(TOrvelRenderItem* rowItem, const TOrvelCssLength& cssHeight) {
  FRowCellStart.push_back(static_cast<int32_t>(FCells.size()));
  FRows.push_back(TOrvelTableRow::Init(0, rowItem, cssHeight));
  FRowLength = 0;
  FCover->StartRow(RowCount() - 1);
}

void TOrvelTableGrid::AddCell(TOrvelRenderItem* cellItem, int32_t colSpan, int32_t rowSpan,
                              const TOrvelMargins& borders, const TOrvelCssLength& cssWidth,
                              const TOrvelCssLength& cssHeight) {
  if (FRows.empty()) AddRow(nullptr, TOrvelCssLength::CreateKeyword(0));
  TOrvelTableCell cell;
  cell.RenderItem = cellItem;
  cell.ColSpan = std::clamp(colSpan, 1, kMaxColSpan);
  cell.RowSpan = rowSpan < 0 ? 1 : std::min(rowSpan, kMaxRowSpan);
  cell.Row = RowCount() - 1;
  cell.Column = FCover->FirstFree(FRowLength);
  cell.Borders = borders;
  cell.CssWidth = cssWidth;
  cell.CssHeight = cssHeight;
  FRowLength = cell.Column + cell.ColSpan;
  FColumnCount = std::max(FColumnCount, FRowLength);
  if (cell.RowSpan != 1) {
    FGroupSpanningCells.push_back(static_cast<int32_t>(FCells.size()));
    const int64_t lastRow = cell.RowSpan == 0 ? std::numeric_limits<int64_t>::max() : int64_t{cell.LastRow()};
    FCover->Cover(cell.Column, FRowLength, lastRow);
  }
  FCells.push_back(cell);
}

void TOrvelTableGrid::AddColumnWidth(int64_t first, int64_t count, const TOrvelCssLength& width) {
  if (first < 0 || count <= 0 || count > std::numeric_limits<int64_t>::max() - first) return;
  FColumnWidths.push_back({first, first + count, width});
}

// Row spans end with their group; a span of 0 reaches its last row.
void TOrvelTableGrid::CloseRowGroup() {
  const int32_t lastRow = RowCount() - 1;
  for (const int32_t index : FGroupSpanningCells) {
    TOrvelTableCell& cell = FCells[index];
    const int32_t rowsLeft = lastRow - cell.Row + 1;
    if (cell.RowSpan == 0 || cell.RowSpan > rowsLeft) cell.RowSpan = rowsLeft;
  }
  FGroupSpanningCells.clear();
}

void TOrvelTableGrid::Finish() {
  CloseRowGroup();
  FCover->Clear();
  DeriveColumns();
}

void TOrvelTableGrid::DeriveColumns() {
  const std::vector<int64_t> edges = BuildColumns();
  FoldBordersAndWidths();
  AssignColumnWidths(edges);
}

// One record between every two neighbouring column edges that a cell or a col width makes.
// Returns the edges: record i covers the columns edges[i]...edges[i + 1] - 1.
std::vector<int64_t> TOrvelTableGrid::BuildColumns() {
  std::vector<int64_t> edges{0, FColumnCount};
  edges.reserve(2 * FCells.size() + 2 * FColumnWidths.size() + 2);
  for (size_t i = 0; i < FCells.size(); ++i) {
    const TOrvelTableCell& cell = FCells[i];
    const int64_t end = cell.Column + cell.ColSpan;
    edges.push_back(cell.Column);
    // Within a row the end of a cell is mostly where the next one starts.
    const bool nextStartsThere = i + 1 < FCells.size() && FCells[i + 1].Row == cell.Row && FCells[i + 1].Column == end;
    if (!nextStartsThere) edges.push_back(end);
  }
  for (const TColumnWidthRange& range : FColumnWidths) {
    edges.push_back(std::min(range.First, FColumnCount));
    edges.push_back(std::min(range.End, FColumnCount));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  FColumns.clear();
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    FColumns.push_back(TOrvelTableColumn::Init(0, 0));
    FColumns.back().Span = edges[i + 1] - edges[i];
  }
  const auto recordAt = [&edges](int64_t column) {
    return static_cast<int32_t>(std::lower_bound(edges.begin(), edges.end(), column) - edges.begin());
  };
  for (TOrvelTableCell& cell : FCells) {
    cell.FirstColumn = recordAt(cell.Column);
    cell.LastColumn = recordAt(cell.Column + cell.ColSpan) - 1;
  }

  // A stable counting sort by first column keeps the rows in order within a column.
  std::vector<int32_t> starts(FColumns.size() + 1, 0);
  for (const TOrvelTableCell& cell : FCells) ++starts[cell.FirstColumn + 1];
  for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  FCellsByColumn.assign(FCells.size(), 0);
  for (size_t i = 0; i < FCells.size(); ++i) FCellsByColumn[starts[FCells[i].FirstColumn]++] = static_cast<int32_t>(i);
  return edges;
}

// Collapsed borders fold in the order columns from the left, rows from the top; a cell counts for
// its first column and first row only. The topmost single-column cell with a width gives its
// column that width.
void TOrvelTableGrid::FoldBordersAndWidths() {
  for (const int32_t index : FCellsByColumn) {
    const TOrvelTableCell& cell = FCells[index];
    TOrvelTableColumn& column = FColumns[cell.FirstColumn];
    FoldBorder(column.BorderLeft, cell.Borders.Left);
    FoldBorder(column.BorderRight, cell.Borders.Right);
    if (cell.ColSpan <= 1 && !cell.CssWidth.IsKeyword() && column.CssWidth.IsKeyword()) {
      column.CssWidth = cell.CssWidth;
    }
  }
  for (int32_t r = 0; r < RowCount(); ++r) {
    TOrvelTableRow& row = FRows[r];
    row.BorderTop = 0;
    row.BorderBottom = 0;
    for (const TOrvelTableCell& cell : CellsOfRow(r)) {
      FoldBorder(row.BorderTop, cell.Borders.Top);
      FoldBorder(row.BorderBottom, cell.Borders.Bottom);
    }
  }
}

// col widths fill the columns that are still without a width, earlier ones first.
void TOrvelTableGrid::AssignColumnWidths(const std::vector<int64_t>& edges) {
  for (const TColumnWidthRange& range : FColumnWidths) {
    auto it = std::lower_bound(edges.begin(), edges.end(), range.First);
    for (; it + 1 < edges.end() && *it < range.End; ++it) {
      TOrvelTableColumn& column = FColumns[it - edges.begin()];
      if (column.CssWidth.IsKeyword()) column.CssWidth = range.Width;
    }
  }
}

std::span<TOrvelTableCell> TOrvelTableGrid::CellsOfRow(int32_t row) {
  if (row < 0 || row >= RowCount()) throw std::out_of_range("table row index out of range");
  const size_t first = FRowCellStart[row];
  const size_t end = row + 1 < RowCount() ? FRowCellStart[row + 1] : FCells.size();
  return std::span<TOrvelTableCell>(FCells).subspan(first, end - first);
}

std::span<const TOrvelTableCell> TOrvelTableGrid::CellsOfRow(int32_t row) const {
  return const_cast<TOrvelTableGrid*>(this)->CellsOfRow(row);
}

// --- Column widths ---

void TOrvelTableGrid::CalcColumnMinMax() {
  for (TOrvelTableColumn& column : FColumns) {
    column.MinWidth = 0;
    column.MaxWidth = 0;
  }
  // A cell that spans several columns but only one record (no other cell separates its columns)
  // counts like a single-column cell of that record, before the cells that span records.
  for (const TOrvelTableCell& cell : FCells) {
    if (cell.FirstColumn != cell.LastColumn) continue;
    TOrvelTableColumn& column = FColumns[cell.FirstColumn];
    column.MinWidth = std::max(column.MinWidth, cell.MinWidth);
    column.MaxWidth = std::max(column.MaxWidth, cell.MaxWidth);
  }
  for (const int32_t index : FCellsByColumn) {
    const TOrvelTableCell& cell = FCells[index];
    if (cell.FirstColumn == cell.LastColumn) continue;
    float minSum = 0;
    float maxSum = 0;
    for (int32_t i = cell.FirstColumn; i <= cell.LastColumn; ++i) {
      minSum += FColumns[i].MinWidth;
      maxSum += FColumns[i].MaxWidth;
    }
    if (cell.MinWidth > minSum)
      SpreadOverColumns(cell.MinWidth - minSum, cell.FirstColumn, cell.LastColumn, &TOrvelTableColumn::MinWidth);
    if (cell.MaxWidth > maxSum)
      SpreadOverColumns(cell.MaxWidth - maxSum, cell.FirstColumn, cell.LastColumn, &TOrvelTableColumn::MaxWidth);
  }
  // Spread by the maxima's proportions, a spanning cell's minimum can leave a column's minimum above
  // its maximum. The columns the cell spans still hold it at their maxima together, and the shares
  // of width count such a column as one whose maximum equals its minimum (DistributeWidth).
}

bool TOrvelTableGrid::IsColumnRange(int32_t first, int32_t last) const {
  return first >= 0 && last >= first && last < static_cast<int32_t>(FColumns.size());
}

// Shares follow the columns' maxima whichever size grows, whatever width the columns have;
// columns without maxima share equally.
void TOrvelTableGrid::SpreadOverColumns(float amount, int32_t first, int32_t last, float TOrvelTableColumn::*size) {
  if (!IsColumnRange(first, last)) return;
  float total = 0;
  int64_t columns = 0;
  for (int32_t i = first; i <= last; ++i) {
    total += FColumns[i].MaxWidth;
    columns += FColumns[i].Span;
  }
  // Maxima are not negative; a sum that is not above 0, or no number, shares by the columns' count.
  const bool byMaxima = total > 0 && std::isfinite(total);
  float given = 0;
  for (int32_t i = first; i <= last; ++i) {
    TOrvelTableColumn& column = FColumns[i];
    const float share = !byMaxima ? amount * static_cast<float>(column.Span) / static_cast<float>(columns)
                                  : amount * column.MaxWidth / total;
    column.*size += share;
    given += share;
  }
  if (given < amount) FColumns[first].*size += amount - given;
}

// Up to three passes: the auto columns, the percentage columns, all columns; each hands out in
// proportion to max - min what the passes before did not. A column whose minimum is above its
// maximum (a spanning cell's minimum can leave one so) counts as one with them equal: a sum of terms
// of both signs can cancel to a residue near 0 that multiplies the shares without end.
void TOrvelTableGrid::DistributeWidth(float amount, int32_t first, int32_t last) {
  if (!IsColumnRange(first, last)) return;
  const auto spread = [](const TOrvelTableColumn& c) { return std::max(c.MaxWidth - c.MinWidth, 0.0f); };
  enum class TPass { Auto, Percent, All };
  for (const TPass pass : {TPass::Auto, TPass::Percent, TPass::All}) {
    const auto inGroup = [pass](const TOrvelTableColumn& c) {
      switch (pass) {
        case TPass::Auto:
          return c.CssWidth.IsKeyword();
        case TPass::Percent:
          return IsPercent(c.CssWidth);
        case TPass::All:
          break;
      }
      return true;
    };
    int32_t groupFirst = -1;
    int32_t groupLast = -1;
    float span = 0;
    for (int32_t i = first; i <= last; ++i) {
      if (!inGroup(FColumns[i])) continue;
      if (groupFirst < 0) groupFirst = i;
      groupLast = i;
      span += spread(FColumns[i]);
    }
    if (groupFirst < 0) continue;
    float given = 0;
    // A span that is not above 0, or no number, gives the whole amount to the last column.
    if (span > 0 && std::isfinite(span)) {
      for (int32_t i = groupFirst; i <= groupLast; ++i) {
        TOrvelTableColumn& column = FColumns[i];
        if (!inGroup(column)) continue;
        const float share = spread(column) / span * amount;
        if (column.Width + share >= column.MinWidth) {
          column.Width += share;
          given += share;
        } else {
          // Only a negative amount gets here: the column gives up what it has above its minimum.
          given += column.MinWidth - column.Width;
          column.Width = column.MinWidth;
        }
      }
      if (pass != TPass::Auto && given < amount) {
        FColumns[groupFirst].Width += amount - given;
        given = amount;
      }
    } else {
      FColumns[groupLast].Width += amount;
      given = amount;
    }
    if (given == amount) return;
    amount -= given;
  }
}

void TOrvelTableGrid::DistributeToAutoColumns(float amount, int32_t first, int32_t last) {
  if (!IsColumnRange(first, last)) return;
  float total = 0;
  int32_t lastAuto = -1;
  for (int32_t i = first; i <= last; ++i) {
    if (!FColumns[i].CssWidth.IsKeyword()) continue;
    total += FColumns[i].MaxWidth;
    lastAuto = i;
  }
  if (lastAuto < 0 || !(total > 0 && std::isfinite(total))) {
    DistributeWidth(amount, first, last);
    return;
  }
  float given = 0;
  for (int32_t i = first; i <= last; ++i) {
    TOrvelTableColumn& column = FColumns[i];
    if (!column.CssWidth.IsKeyword()) continue;
    const float share = amount * column.MaxWidth / total;
    column.Width += share;
    given += share;
  }
  if (given < amount) FColumns[lastAuto].Width += amount - given;
}

float TOrvelTableGrid::SumOfWidths() const {
  float sum = 0;
  for (const TOrvelTableColumn& column : FColumns) sum += column.Width;
  return sum;
}

bool TOrvelTableGrid::AutoColumnsTakeTheirMaxima(float availableWidth) const {
  float needed = 0;
  for (const TOrvelTableColumn& column : FColumns) {
    if (column.CssWidth.IsKeyword()) {
      needed += column.MaxWidth;
    } else if (IsPercent(column.CssWidth)) {
      return false;
    } else {
      needed += StatedWidth(column, availableWidth);
    }
  }
  return !SpansColumnRecords() && availableWidth + kMaximaSlack >= needed;
}

bool TOrvelTableGrid::SpansColumnRecords() const {
  return std::any_of(FCells.begin(), FCells.end(),
                     [](const TOrvelTableCell& cell) { return cell.FirstColumn != cell.LastColumn; });
}

bool TOrvelTableGrid::HasPercentColumn() const {
  return std::any_of(FColumns.begin(), FColumns.end(),
                     [](const TOrvelTableColumn& column) { return IsPercent(column.CssWidth); });
}

bool TOrvelTableGrid::ColumnsReadTheRoom() const {
  return std::any_of(FColumns.begin(), FColumns.end(), [](const TOrvelTableColumn& column) {
    return IsPercent(column.CssWidth) || IsMixedWidth(column.CssWidth);
  });
}

float TOrvelTableGrid::ResolveColumnWidths(float availableWidth, bool autoWidth, float& minTotal, float& maxTotal) {
  minTotal = 0;
  maxTotal = 0;
  float autoMin = 0;
  float autoMax = 0;
  for (TOrvelTableColumn& column : FColumns) {
    minTotal += column.MinWidth;
    maxTotal += column.MaxWidth;
    if (column.CssWidth.IsKeyword()) {
      column.Width = column.MinWidth;
      autoMin += column.MinWidth;
      autoMax += column.MaxWidth;
    } else {
      column.Width = StatedWidth(column, availableWidth);
    }
  }
  float sum = SumOfWidths();
  const int32_t last = static_cast<int32_t>(FColumns.size()) - 1;
  if (availableWidth == sum) return sum;
  if (availableWidth > sum) {
    if (availableWidth >= sum - autoMin + autoMax) {
      // Room for every auto column at its maximum.
      for (TOrvelTableColumn& column : FColumns) {
        if (column.CssWidth.IsKeyword()) column.Width = column.MaxWidth;
      }
      sum = SumOfWidths();
      if (sum == availableWidth || (autoWidth && !HasPercentColumn())) return sum;
      DistributeToAutoColumns(availableWidth - sum, 0, last);
    } else {
      DistributeWidth(availableWidth - sum, 0, last);
    }
    return SumOfWidths();
  }
  // Too narrow. Columns whose width mixes a percentage with a length give back what the table lacks,
  // down to their minima: their percentage counts from a room the table does not have, and the
  // table would stand past it.
  if (const float lacking = sum - availableWidth; GiveBackMixedWidths(lacking)) return SumOfWidths();
  // The other columns keep their widths, and the percentages, scaled to 100, share what is left.
  // The table keeps within its room (of a given width or not): columns whose share is below their
  // minimum take the minimum, and the others share the rest by their percentages. It grows past the
  // room only as far as the minima need: a small percentage asking for a large minimum does not
  // stretch the others with it.
  float percentPart = 0;
  float fixedPart = 0;
  for (const TOrvelTableColumn& column : FColumns) {
    if (IsPercent(column.CssWidth)) {
      percentPart += column.CssWidth.Value() * static_cast<float>(column.Span);
    } else {
      fixedPart += column.Width;
    }
  }
  if (percentPart <= 0) return SumOfWidths();
  const float factor = 100 / percentPart;
  const auto normalised = [factor](const TOrvelTableColumn& c) {
    return c.CssWidth.Value() * static_cast<float>(c.Span) * factor;
  };
  const float room = availableWidth - fixedPart;
  std::vector<bool> atMinimum(FColumns.size(), false);
  for (bool changed = true; changed;) {
    changed = false;
    float percents = 0;
    float rest = room;
    for (size_t i = 0; i < FColumns.size(); ++i) {
      if (!IsPercent(FColumns[i].CssWidth)) continue;
      if (atMinimum[i]) {
        rest -= FColumns[i].MinWidth;
      } else {
        percents += normalised(FColumns[i]);
      }
    }
    for (size_t i = 0; i < FColumns.size(); ++i) {
      TOrvelTableColumn& column = FColumns[i];
      if (!IsPercent(column.CssWidth)) continue;
      if (atMinimum[i]) {
        column.Width = column.MinWidth;
        continue;
      }
      column.Width = percents > 0 ? std::max(rest, 0.0f) * normalised(column) / percents : 0;
      if (column.Width < column.MinWidth) {
        atMinimum[i] = true;
        changed = true;
      }
    }
  }
  return std::max(SumOfWidths(), availableWidth);
}

bool TOrvelTableGrid::GiveBackMixedWidths(float lacking) {
  float above = 0;
  for (const TOrvelTableColumn& column : FColumns) {
    if (IsMixedWidth(column.CssWidth)) above += std::max(column.Width - column.MinWidth, 0.0f);
  }
  if (!(above > 0 && std::isfinite(above))) return false;
  const float part = std::min(lacking / above, 1.0f);
  for (TOrvelTableColumn& column : FColumns) {
    if (IsMixedWidth(column.CssWidth)) column.Width -= std::max(column.Width - column.MinWidth, 0.0f) * part;
  }
  return part < 1;
}

float TOrvelTableGrid::CalcColumnPositions(const TOrvelMargins& tableBorders, bool separate, float spacing) {
  return PlaceTracks<TColumnTrack>(FColumns, tableBorders, separate, spacing);
}

float TOrvelTableGrid::HorizontalSpacing(const TOrvelMargins& tableBorders, bool separate, float spacing) const {
  return TrackSpacing<TColumnTrack>(FColumns, static_cast<float>(FColumnCount), tableBorders, separate, spacing);
}

// --- Row heights ---

void TOrvelTableGrid::CalcRowHeights() {
  for (TOrvelTableRow& row : FRows) row.Height = 0;
  bool spansRows = false;
  for (const TOrvelTableCell& cell : FCells) {
    if (cell.RowSpan > 1) {
      spansRows = true;
      continue;
    }
    float& height = FRows[cell.Row].Height;
    height = std::max({height, cell.SpecifiedHeight, cell.OuterHeight});
  }
  if (!spansRows) return;
  // A cell taller than its rows together makes its last row taller by the difference.
  THeightSums sums(FRows);
  for (const int32_t index : FCellsByColumn) {
    const TOrvelTableCell& cell = FCells[index];
    if (cell.RowSpan <= 1) continue;
    const double rows = sums.Sum(cell.Row, cell.LastRow());
    if (cell.OuterHeight <= rows) continue;
    float& height = FRows[cell.LastRow()].Height;
    const float before = height;
    height += static_cast<float>(cell.OuterHeight - rows);
    sums.Add(cell.LastRow(), double{height} - before);
  }
}

void TOrvelTableGrid::DistributeRowHeights(float targetHeight) {
  float sum = 0;
  for (TOrvelTableRow& row : FRows) {
    const TOrvelCssLength& css = row.CssHeight;
    if (!css.IsKeyword() && !IsPercent(css) && css.Value() > row.Height) row.Height = css.Value();
    row.MinHeight = row.Height;
    sum += row.Height;
  }
  if (FRows.empty() || sum >= targetHeight) return;
  float rest = targetHeight - sum;
  int32_t autoRows = 0;
  for (TOrvelTableRow& row : FRows) {
    if (IsPercent(row.CssHeight)) {
      row.Height = std::max(row.CssHeight.ResolvePercent(targetHeight), row.MinHeight);
      rest -= row.Height - row.MinHeight;
    } else if (row.CssHeight.IsKeyword()) {
      ++autoRows;
    }
    if (rest <= 0) break;  // later rows are neither resized nor counted
  }
  if (rest > 0) {
    const float share = rest / static_cast<float>(autoRows > 0 ? autoRows : RowCount());
    for (TOrvelTableRow& row : FRows) {
      if (autoRows == 0 || row.CssHeight.IsKeyword()) row.Height += share;
    }
  } else if (rest < 0) {
    // The percentage rows took too much: the rows give it back from the last upward.
    float excess = -rest;
    for (auto row = FRows.rbegin(); row != FRows.rend() && excess > 0; ++row) {
      const float give = std::min(row->Height - row->MinHeight, excess);
      if (give <= 0) continue;
      row->Height -= give;
      excess -= give;
    }
  }
}

float TOrvelTableGrid::CalcRowPositions(const TOrvelMargins& tableBorders, bool separate, float spacing) {
  return PlaceTracks<TRowTrack>(FRows, tableBorders, separate, spacing);
}

float TOrvelTableGrid::VerticalSpacing(const TOrvelMargins& tableBorders, bool separate, float spacing) const {
  return TrackSpacing<TRowTrack>(FRows, static_cast<float>(RowCount()), tableBorders, separate, spacing);
}

}  // namespace orvel
