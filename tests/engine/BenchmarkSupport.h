#pragma once
// What the engine's speed benchmarks share: a fixed generator for their made-up input and the
// throughput they report.
#include "tests/engine/Picker.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace orvel {

// Reports `bytes` of input per iteration, as bytes processed and as an "MB/s" column.
inline void SetThroughput(benchmark::State& state, size_t bytes) {
  const auto total = static_cast<int64_t>(bytes) * static_cast<int64_t>(state.iterations());
  state.SetBytesProcessed(total);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(total) / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace orvel
