#pragma once
// The random numbers of the page generators: splitmix64, so that a seed makes the same page on
// every build and machine.
#include <array>
#include <cstddef>
#include <cstdint>

namespace orvel {

class TOrvelSeededRandom {
 public:
  explicit TOrvelSeededRandom(uint64_t seed) : FState(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E5ADULL) {}

  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 to n - 1 (0 for n 0).
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  template <class T, size_t N>
  const T& Pick(const std::array<T, N>& from) {
    return from[Below(N)];
  }

 private:
  uint64_t FState;
};

}  // namespace orvel
