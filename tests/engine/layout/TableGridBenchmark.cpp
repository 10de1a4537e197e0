// The table grid on N x N cells: building it (placement, spans, column records, border folding)
// and one layout's worth of its width and height algorithms, for plain cells and for cells with
// large column and row spans. Prints the time per table and per cell; the time per cell should
// not grow with the table. The first runs of large tables pay for fresh memory pages.
#include "engine/layout/TableGrid.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace orvel {
namespace {

enum class TShape { Plain, Spanning };

// Spanning: every third cell spans 1000 columns, every seventh cell the rest of the group's rows;
// a new row group every 100 rows.
void BuildGrid(TOrvelTableGrid& grid, int32_t n, TShape shape) {
  const TOrvelCssLength autoLength = TOrvelCssLength::CreateKeyword(0);
  const TOrvelMargins borders{1, 1, 1, 1};
  for (int32_t r = 0; r < n; ++r) {
    if (shape == TShape::Spanning && r % 100 == 0) grid.AddRowGroup();
    grid.AddRow(nullptr, autoLength);
    for (int32_t c = 0; c < n; ++c) {
      const int32_t i = r * n + c;
      const bool spanning = shape == TShape::Spanning;
      const int32_t colSpan = spanning && i % 3 == 0 ? 1000 : 1;
      const int32_t rowSpan = spanning && i % 7 == 0 ? 0 : 1;
      grid.AddCell(nullptr, colSpan, rowSpan, borders, autoLength, autoLength);
    }
  }
  grid.Finish();
}

void LayOut(TOrvelTableGrid& grid) {
  int32_t i = 0;
  for (TOrvelTableCell& cell : grid.Cells()) {
    cell.MinWidth = static_cast<float>(10 + i % 17);
    cell.MaxWidth = static_cast<float>(40 + i % 53);
    cell.OuterHeight = static_cast<float>(18 + i % 11);
    ++i;
  }
  grid.CalcColumnMinMax();
  float minTotal = 0;
  float maxTotal = 0;
  grid.ResolveColumnWidths(800, true, minTotal, maxTotal);
  grid.CalcColumnPositions({}, true, 2);
  grid.CalcRowHeights();
  grid.DistributeRowHeights(0);
  grid.CalcRowPositions({}, true, 2);
}

void SetCellCounters(benchmark::State& state, int32_t n) {
  const double cells = static_cast<double>(n) * n;
  state.counters["cells"] = cells;
  state.counters["ns/cell"] = benchmark::Counter(cells * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What the table box's Prepare does once.
void BM_TableGridBuild(benchmark::State& state, TShape shape) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    TOrvelTableGrid grid;
    BuildGrid(grid, n, shape);
    benchmark::DoNotOptimize(grid.Columns().data());
  }
  SetCellCounters(state, n);
}

// What every layout of the table does with the grid.
void BM_TableGridLayout(benchmark::State& state, TShape shape) {
  const auto n = static_cast<int32_t>(state.range(0));
  TOrvelTableGrid grid;
  BuildGrid(grid, n, shape);
  for (auto _ : state) {
    LayOut(grid);
    benchmark::DoNotOptimize(grid.Rows().data());
  }
  SetCellCounters(state, n);
}

#define TABLE_GRID_BENCHMARK(function, shape) \
  BENCHMARK_CAPTURE(function, shape, TShape::shape)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
TABLE_GRID_BENCHMARK(BM_TableGridBuild, Plain);
TABLE_GRID_BENCHMARK(BM_TableGridBuild, Spanning);
TABLE_GRID_BENCHMARK(BM_TableGridLayout, Plain);
TABLE_GRID_BENCHMARK(BM_TableGridLayout, Spanning);

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
