#pragma once
// What the engine's speed benchmarks share: a fixed generator for their made-up input and the
// throughput they report.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace orvel {

// A small fixed generator, so every run measures the same text.
class TPicker {
 public:
  explicit TPicker(uint32_t seed) : state_(seed) {}
  uint32_t Next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % bound;
  }
  template <size_t N>
  const char* From(const char* const (&items)[N]) {
    return items[Next(N)];
  }

 private:
  uint32_t state_;
};

// Reports `bytes` of input per iteration, as bytes processed and as an "MB/s" column.
inline void SetThroughput(benchmark::State& state, size_t bytes) {
  const auto total = static_cast<int64_t>(bytes) * static_cast<int64_t>(state.iterations());
  state.SetBytesProcessed(total);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(total) / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace orvel
