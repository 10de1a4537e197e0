// Speed of the cascade: the generated 1 MB page of the HTML benchmark, as elements, styled by a
// generated author sheet of a few hundred rules (CascadeBenchInput.h). Prints elements per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "tests/engine/dom/CascadeBenchInput.h"

namespace orvel {
namespace {

void BM_Cascade(benchmark::State& state) {
  static const std::string page = GeneratePage(1024 * 1024);
  TCascadeBench bench(page);
  bench.Cascade();  // untimed: the first pass creates the pseudo elements and touches fresh memory
  for (auto _ : state) {
    bench.Cascade();
    benchmark::DoNotOptimize(bench.Root->GetUsedSelectors().size());
  }
  state.counters["elements"] = static_cast<double>(bench.Elements);
  state.counters["elements/s"] = benchmark::Counter(
      static_cast<double>(bench.Elements) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Cascade)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
