#pragma once
// The numbers of the update window that need no window: the check timer's interval, the grid's
// column widths and the install run's progress.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {

// The longest interval a Windows timer takes (USER_TIMER_MAXIMUM, about 24.8 days).
inline constexpr uint32_t kLargestTimerInterval = 0x7FFFFFFF;

// The check interval in milliseconds for an interval in seconds, computed in 64 bits and clamped
// to the longest timer interval (seconds × 1000 overflows 32 bits from about 49.7 days on).
uint32_t UpdateTimerInterval(uint32_t seconds);

// The widths of the grid's columns: each its widest text plus padding (`natural`, in column
// order), and when the grid's client area is wider than their sum, the difference spread over
// the columns: each gets (difference div count), the first (difference mod count) one pixel more.
std::vector<int> FitColumnWidths(const std::vector<int>& natural, int clientWidth);

// The progress bar's position after `done` of `total` packages: done / total × 100 to the
// nearest integer, halves to even, computed exactly; 0 when total is 0.
int InstallProgressPosition(int32_t done, size_t total);

}  // namespace korvane
