#include "engine/layout/GridItem.h"

#include <algorithm>

namespace orvel {

void TOrvelGridOccupancy::Clear() {
  Cells.clear();
  RowCount = 0;
  ColumnCount = 0;
}

void TOrvelGridOccupancy::EnsureSize(int32_t rows, int32_t cols) {
  if (rows <= RowCount && cols <= ColumnCount) return;
  RowCount = std::max(RowCount, rows);
  ColumnCount = std::max(ColumnCount, cols);
  Cells.resize(static_cast<size_t>(RowCount));
  for (std::vector<bool>& row : Cells) row.resize(static_cast<size_t>(ColumnCount), false);
}

void TOrvelGridOccupancy::MarkArea(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) {
  EnsureSize(rowEnd, colEnd);
  for (int32_t r = std::max(rowStart, 0); r < rowEnd; ++r) {
    std::vector<bool>& row = Cells[static_cast<size_t>(r)];
    for (int32_t c = std::max(colStart, 0); c < colEnd; ++c) row[static_cast<size_t>(c)] = true;
  }
}

bool TOrvelGridOccupancy::IsAreaOccupied(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) const {
  const int32_t lastRow = std::min(rowEnd, RowCount);
  const int32_t lastCol = std::min(colEnd, ColumnCount);
  for (int32_t r = std::max(rowStart, 0); r < lastRow; ++r) {
    const std::vector<bool>& row = Cells[static_cast<size_t>(r)];
    for (int32_t c = std::max(colStart, 0); c < lastCol; ++c)
      if (row[static_cast<size_t>(c)]) return true;
  }
  return false;
}

int32_t TOrvelGridOccupancy::FindFreeColumn(int32_t row, int32_t span, int32_t limit) const {
  for (int32_t c = 0; c + span <= limit; ++c)
    if (!IsAreaOccupied(row, c, row + 1, c + span)) return c;
  return limit;
}

}  // namespace orvel
