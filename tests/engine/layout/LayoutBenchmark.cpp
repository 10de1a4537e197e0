// Speed of layout: the generated 1 MB page of the HTML benchmark with a short style sheet
// (LayoutBenchInput.h), laid out at 800 px again and again. Prints the time per MB of page. And a
// page with one table of N x N cells, laid out again and again: the time per cell should not grow
// with the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "tests/engine/html/HtmlBenchInput.h"
#include "tests/engine/layout/LayoutBenchInput.h"

namespace orvel {
namespace {

void BM_Layout(benchmark::State& state) {
  static const std::string page = GeneratePage(1024 * 1024);
  TLayoutBench bench(page);
  bench.Layout();  // untimed: the first layout touches fresh memory
  for (auto _ : state) benchmark::DoNotOptimize(bench.Layout());
  const double megabytes = static_cast<double>(page.size()) / (1024.0 * 1024.0);
  state.counters["time/MB"] = benchmark::Counter(megabytes * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(page.size()) * state.iterations());
}

BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond)->MinTime(2);

std::string TablePage(int32_t n) {
  std::string page = "<!DOCTYPE html><html><body><table>";
  for (int32_t r = 0; r < n; ++r) {
    page += "<tr>";
    for (int32_t c = 0; c < n; ++c) page += (r + c) % 5 == 0 ? "<td>abc def</td>" : "<td>ab</td>";
    page += "</tr>";
  }
  return page + "</table></body></html>";
}

void BM_TableLayout(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  TLayoutBench bench(TablePage(n));
  bench.Layout();
  for (auto _ : state) benchmark::DoNotOptimize(bench.Layout());
  const double cells = static_cast<double>(n) * n;
  state.counters["cells"] = cells;
  state.counters["ns/cell"] = benchmark::Counter(cells * static_cast<double>(state.iterations()) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TableLayout)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
