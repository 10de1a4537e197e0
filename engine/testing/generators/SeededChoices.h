#pragma once
// The choices of the page generators (PageGenerator.h, LayoutShapesGenerator.h), made from a seed
// with splitmix64: the same seed, the same choices, and so the same page, on every build.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvel {

class TOrvelSeededChoices {
 public:
  // state: the seed as the generator spreads it, so that generators of one seed differ.
  explicit TOrvelSeededChoices(uint64_t state) : FState(state) {}

  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 ... n - 1 (0 for n 0).
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  template <size_t N>
  std::string_view Pick(const std::array<std::string_view, N>& from) {
    return from[Below(N)];
  }

 private:
  uint64_t FState;
};

}  // namespace orvel
