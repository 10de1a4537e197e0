/*
 * Table tests of three pure helpers of the update window: the timer interval from seconds, column
 * widths stretched to fill a grid, and the install progress as a rounded percentage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/UpdateWindowArithmetic.h"

namespace korvane {
namespace {

// 2147483 × 1000 = 2147483000 still fits below the limit, while 2147484 × 1000 exceeds it and is
// clamped. The 4294968 case shows why the product is taken in 64 bits: a 32-bit product would wrap
// to a small value instead of clamping. Zero seconds stays zero.
TEST(UpdateTimerInterval, MultipliesInSixtyFourBitsAndClampsToTheLongestTimer) {
  struct Case {
    uint32_t seconds;
    uint32_t expected;
  } cases[] = {
      {1, 1000},
      {3600, 3600000},
      {2147483, 2147483000},  // the last whole second below the limit
      {2147484, kLargestTimerInterval},
      {4294968, kLargestTimerInterval},  // × 1000 wraps 32 bits to 32704 ms
      {0xFFFFFFFF, kLargestTimerInterval},
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdateTimerInterval(c.seconds), c.expected) << "seconds: " << c.seconds;
}

// Second row traced: the natural widths sum to 398, leaving 102. Each of the four columns gets 25,
// and the 2 left over go one each to the first two columns, giving 126, 126, 125, 123. Widths that
// already fill or exceed the client width come back unchanged, as does an empty list.
TEST(FitColumnWidths, SpreadsTheRoomLeftOverTheColumnsFirstColumnsTakingTheRemainder) {
  struct Case {
    std::vector<int> natural;
    int clientWidth;
    std::vector<int> expected;
  } cases[] = {
      {{100, 100, 100, 100}, 500, {125, 125, 125, 125}},
      {{100, 100, 100, 98}, 500, {126, 126, 125, 123}},  // 398 in all: 102 = 4 × 25 + 2
      {{80, 120, 90, 108}, 500, {106, 146, 115, 133}},
      {{300, 200}, 500, {300, 200}},  // exactly filled
      {{400, 300}, 500, {400, 300}},  // too wide: left as measured
      {{10}, 13, {13}},
      {{}, 500, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitColumnWidths(c.natural, c.clientWidth), c.expected)
        << "natural widths: " << ::testing::PrintToString(c.natural) << ", client width " << c.clientWidth;
  }
}

// Half-way values go to the even neighbour: 12.5 gives 12 and 37.5 gives 38. A zero total gives 0
// rather than a division by zero.
TEST(InstallProgressPosition, RoundsTheShareToTheNearestIntegerWithHalvesToEven) {
  struct Case {
    int32_t done;
    size_t total;
    int expected;
  } cases[] = {
      {1, 4, 25},   // a quarter
      {2, 4, 50},   // half
      {3, 4, 75},   // three quarters
      {4, 4, 100},  // all
      {1, 3, 33},   // 33.3
      {2, 3, 67},   // 66.7
      {1, 8, 12},   // 12.5 → 12
      {3, 8, 38},   // 37.5 → 38
      {1, 40, 2},   // 2.5 → 2
      {3, 40, 8},   // 7.5 → 8
      {1, 200, 0},  // 0.5 → 0
      {3, 200, 2},  // 1.5 → 2
      {0, 5, 0},    // nothing done yet
      {1, 0, 0},    // no list
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstallProgressPosition(c.done, c.total), c.expected) << c.done << " of " << c.total;
}

}  // namespace
}  // namespace korvane
