/*
 * Integer arithmetic for the update window, done in 64 bits so that no step overflows.
 */
#include "app/UpdateWindowArithmetic.h"

#include <algorithm>

namespace korvane {

uint32_t UpdateTimerInterval(uint32_t seconds) {
  const uint64_t milliseconds = static_cast<uint64_t>(seconds) * 1000;
  return static_cast<uint32_t>(std::min<uint64_t>(milliseconds, kLargestTimerInterval));
}

std::vector<int> FitColumnWidths(const std::vector<int>& natural, int clientWidth) {
  std::vector<int> widths = natural;
  if (widths.empty()) return widths;
  int64_t total = 0;
  for (int width : widths) total += width;
  if (clientWidth > total) {
    // Example: {100, 100, 100} in 305 pixels leaves 5 to spread. Each column gets 1 and the first
    // two get one more, giving {102, 102, 101}.
    const int64_t extra = clientWidth - total;
    const int64_t count = static_cast<int64_t>(widths.size());
    for (int64_t column = 0; column < count; ++column)
      widths[static_cast<size_t>(column)] += static_cast<int>(extra / count + (column < extra % count ? 1 : 0));
  }
  return widths;
}

int InstallProgressPosition(int32_t done, size_t total) {
  if (total == 0) return 0;
  const int64_t scaled = static_cast<int64_t>(done) * 100;
  const int64_t count = static_cast<int64_t>(total);
  int64_t quotient = scaled / count;
  const int64_t remainder = scaled % count;
  // Rounds halves to even. For 1 of 8, 100 / 8 is 12 remainder 4, a half, so it stays 12; for 3 of
  // 8, 300 / 8 is 37 remainder 4, so it becomes 38.
  if (2 * remainder > count || (2 * remainder == count && quotient % 2 != 0)) quotient += 1;
  return static_cast<int>(quotient);
}

}  // namespace korvane
