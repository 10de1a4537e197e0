/*
 * Keeps the occupancy map as, per row, a sorted list of taken column runs. MarkArea merges a new
 * area into each of its rows, OccupiedUntil finds by binary search a run that overlaps an area,
 * and FindFreeColumn uses that run's end to skip the taken columns. The loops count their steps
 * into OrvelWork.GridCells.
 */
#include "engine/layout/GridItem.h"

#include <algorithm>

#include "engine/base/WorkCounters.h"

namespace orvel {

void TOrvelGridOccupancy::Clear() {
  Rows.clear();
  RowCount = 0;
  ColumnCount = 0;
}

void TOrvelGridOccupancy::EnsureSize(int32_t rows, int32_t cols) {
  // The map only grows. Rows need storage, while ColumnCount only bounds the columns OccupiedUntil
  // looks at.
  if (rows <= RowCount && cols <= ColumnCount) return;
  RowCount = std::max(RowCount, rows);
  ColumnCount = std::max(ColumnCount, cols);
  Rows.resize(static_cast<size_t>(RowCount));
}

void TOrvelGridOccupancy::MarkArea(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) {
  EnsureSize(rowEnd, colEnd);
  const int32_t start = std::max(colStart, 0);
  // A negative or empty column range marks nothing, but the map has already grown to rowEnd x
  // colEnd.
  if (start >= colEnd) return;
  for (int32_t r = std::max(rowStart, 0); r < rowEnd; ++r) {
    std::vector<TRun>& runs = Rows[static_cast<size_t>(r)];
    ++OrvelWork.GridCells;
    // The runs that overlap or touch the new one merge with it.
    auto first = std::lower_bound(runs.begin(), runs.end(), start,
                                  [](const TRun& run, int32_t column) { return run.End < column; });
    // first is the first run with End >= start, so a run ending right at start merges too. For
    // example, with runs [0,2) and [5,7), marking [2,5) merges all three into [0,7).
    auto last = first;
    TRun merged{start, colEnd};
    for (; last != runs.end() && last->Start <= colEnd; ++last) {
      ++OrvelWork.GridCells;
      merged.Start = std::min(merged.Start, last->Start);
      merged.End = std::max(merged.End, last->End);
    }
    // When no run overlaps or touches, the new run is inserted at first, which keeps the row
    // sorted.
    if (first == last) {
      runs.insert(first, merged);
    } else {
      *first = merged;
      runs.erase(first + 1, last);
    }
  }
}

int32_t TOrvelGridOccupancy::OccupiedUntil(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) const {
  const int32_t lastRow = std::min(rowEnd, RowCount);
  const int32_t start = std::max(colStart, 0);
  const int32_t end = std::min(colEnd, ColumnCount);
  // An empty area, or one wholly right of ColumnCount, is free.
  if (start >= end) return -1;
  for (int32_t r = std::max(rowStart, 0); r < lastRow; ++r) {
    ++OrvelWork.GridCells;
    const std::vector<TRun>& runs = Rows[static_cast<size_t>(r)];
    // The first run that ends after the area's first column.
    const auto run = std::upper_bound(runs.begin(), runs.end(), start,
                                      [](int32_t column, const TRun& candidate) { return column < candidate.End; });
    // Runs neither overlap nor touch, so the first run ending after start is the only candidate to
    // reach into the area.
    if (run != runs.end() && run->Start < end) return run->End;
  }
  return -1;
}

bool TOrvelGridOccupancy::IsAreaOccupied(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) const {
  return OccupiedUntil(rowStart, colStart, rowEnd, colEnd) >= 0;
}

int32_t TOrvelGridOccupancy::FindFreeColumn(int32_t row, int32_t span, int32_t limit) const {
  for (int32_t c = 0; c + span <= limit;) {
    const int32_t until = OccupiedUntil(row, c, row + 1, c + span);
    if (until < 0) return c;
    // The search jumps past the blocking run. For example, with the run [1,4) and span 2, c goes
    // from 0 to 4. The max with c + 1 makes it advance at least one column.
    c = std::max(c + 1, until);
  }
  return limit;
}

}  // namespace orvel
