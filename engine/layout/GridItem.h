#pragma once
// Orvel.GridItem: the records of grid placement and track sizing: a grid item with its area, a
// track, and the occupancy map that automatic placement searches.
#include <cstdint>
#include <vector>

#include "engine/base/CssLength.h"

namespace orvel {

class TOrvelRenderItem;

// An item's lines. Before placement a value >= 0 is a zero-based line, -1 is auto and a value <= -2
// a span of that many tracks (-2 is span 2); after placement all four are lines with start < end
// (end exclusive).
struct TOrvelGridArea {
  int32_t RowStart = -1;
  int32_t RowEnd = -1;
  int32_t ColumnStart = -1;
  int32_t ColumnEnd = -1;

  void Reset() { *this = {}; }
};

class TOrvelGridItem {
 public:
  TOrvelGridItem(TOrvelRenderItem* renderItem, int32_t sourceIndex)
      : RenderItem(renderItem), SourceIndex(sourceIndex) {}

  TOrvelRenderItem* RenderItem;  // the child box; owned by the grid's Children
  TOrvelGridArea Area;
  int32_t SourceIndex;  // the child's index in the grid's Children
};

struct TOrvelGridTrack {
  // The specified size: px, a percentage, fr, or a keyword (0 auto, 1 min-content, 2 max-content);
  // for a minmax() track its maximum.
  TOrvelCssLength Size = TOrvelCssLength::CreateKeyword(0);
  TOrvelCssLength MinSize, MaxSize;  // the arguments of minmax(); only meaningful when IsMinMax
  bool IsMinMax = false;
  float BaseSize = 0;  // the resolved size in px
  float Offset = 0;    // the start edge, from the container's content edge
};

// Which cells of the grid are taken, indexed [row][column]; a cell outside the map is free. Each
// row keeps the runs of taken columns, so an item spanning many columns costs its rows, not its
// cells.
class TOrvelGridOccupancy {
 public:
  int32_t RowCount = 0;
  int32_t ColumnCount = 0;

  void Clear();
  // Grows the map to at least rows x cols, keeping the cells; new cells are free.
  void EnsureSize(int32_t rows, int32_t cols);
  void MarkArea(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd);
  bool IsAreaOccupied(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) const;
  // Where the taken cells that make the area occupied end: the end column of a run of taken cells
  // that overlaps it, so that no area starting left of that column is free; -1 when it is free.
  int32_t OccupiedUntil(int32_t rowStart, int32_t colStart, int32_t rowEnd, int32_t colEnd) const;
  // The first column c in 0 .. limit - span whose cells c .. c + span - 1 of row are all free;
  // limit when there is none.
  int32_t FindFreeColumn(int32_t row, int32_t span, int32_t limit) const;

 private:
  // Taken columns Start .. End - 1 of one row.
  struct TRun {
    int32_t Start;
    int32_t End;
  };
  // Per row, its runs in order, neither overlapping nor touching.
  std::vector<std::vector<TRun>> Rows;
};

}  // namespace orvel
