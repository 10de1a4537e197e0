// Speed of layout: the generated 1 MB page of the HTML benchmark with a short style sheet
// (LayoutBenchInput.h), laid out at 800 px again and again. Prints the time per MB of page.
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
