#pragma once
// A small fixed generator for made-up benchmark input, so every run measures the same text.
#include <cstddef>
#include <cstdint>

namespace orvel {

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

}  // namespace orvel
