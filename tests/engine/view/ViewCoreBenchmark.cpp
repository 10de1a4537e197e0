// Speed of the view: a page from its bytes in memory to its first painted frame (decoded, built,
// styled, laid out at 800 px and painted through the view core and the native host on the recording
// canvas), for a short article, a larger layout test page and the tutorial page (ViewBenchInput.h).
// Prints the time per page.
#include <benchmark/benchmark.h>

#include "tests/engine/view/ViewBenchInput.h"

namespace orvel {
namespace {

void BM_FirstFrame(benchmark::State& state, const TViewBenchPage& page) {
  size_t calls = 0;
  for (auto _ : state) calls = PaintFirstFrame(page);
  state.counters["bytes"] = static_cast<double>(page.Bytes.size());
  state.counters["canvas calls"] = static_cast<double>(calls);
}

const bool kRegistered = [] {
  for (const TViewBenchPage& page : ViewBenchPages()) {
    benchmark::RegisterBenchmark(("BM_FirstFrame/" + page.Name).c_str(), BM_FirstFrame, page)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
