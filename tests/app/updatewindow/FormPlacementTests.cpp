/*
 * Checks the two pure functions that turn a saved form record into a window placement and back,
 * against a fixed pair of monitor origins and a fixed layout size. PlaceByFormConfig adds the
 * origin of the remembered monitor to the stored left and top. It uses the stored values as
 * absolute coordinates when the index is -1 or past the list, and keeps the layout's width or
 * height where the stored one is zero or negative. A record not yet marked Initialized yields no
 * placement and is marked instead. CaptureIntoFormConfig subtracts the window's monitor origin,
 * and the round-trip test shows the two undo each other.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/Config.h"
#include "app/FormPlacement.h"

namespace korvane {

// gtest picks up a PrintTo overload for the type, so a failed comparison of placements prints the
// bounds and state rather than raw bytes.
void PrintTo(const TFormPlacement& p, std::ostream* out) {
  *out << "(" << p.Bounds.Left << ", " << p.Bounds.Top << ", " << p.Bounds.Width << " x " << p.Bounds.Height
       << ", state " << p.WindowState << ")";
}

namespace {

// Two monitors side by side, the second one also lower.
const std::vector<TMonitorOrigin> kTwoMonitors = {{0, 0}, {1920, 120}};
// The brace order is left, top, width, height, as the cases use it; the 806 by 394 size is what a
// zero or negative stored size falls back to.
const TFormBounds kLayoutBounds = {200, 150, 806, 394};

// Builds a record with Initialized already set, so PlaceByFormConfig applies it on its first call.
TFormConfig Record(int32_t left, int32_t top, int32_t width, int32_t height, int32_t state, int32_t monitor) {
  TFormConfig config;
  config.Name = "PackagesUpdateForm";
  config.Left = left;
  config.Top = top;
  config.Width = width;
  config.Height = height;
  config.WindowState = state;
  config.MonitorIndex = monitor;
  config.Initialized = true;
  return config;
}

// Second-monitor example: stored (10, 20) plus origin (1920, 120) gives (1930, 140). Index 2 is
// one past the two monitors and is treated like -1. In the maximized case the normal bounds are
// offset the same way and state 2 is passed through.
TEST(PlaceByFormConfig, PlacesRelativeToTheRememberedMonitorOrAbsolute) {
  struct Case {
    const char* what;
    TFormConfig config;
    TFormPlacement expected;
  } cases[] = {
      {"first monitor", Record(10, 20, 700, 300, 0, 0), {{10, 20, 700, 300}, 0}},
      {"second monitor", Record(10, 20, 700, 300, 0, 1), {{1930, 140, 700, 300}, 0}},
      {"index beyond the monitors: absolute", Record(10, 20, 700, 300, 0, 2), {{10, 20, 700, 300}, 0}},
      {"no monitor (-1): absolute", Record(-50, 20, 700, 300, 0, -1), {{-50, 20, 700, 300}, 0}},
      {"zero sizes keep the layout size", Record(10, 20, 0, 0, 0, 1), {{1930, 140, 806, 394}, 0}},
      {"only a width", Record(10, 20, 900, 0, 0, 0), {{10, 20, 900, 394}, 0}},
      {"negative sizes keep the layout size", Record(10, 20, -5, -1, 0, 0), {{10, 20, 806, 394}, 0}},
      {"maximized: normal bounds, then maximized", Record(5, 6, 640, 480, 2, 1), {{1925, 126, 640, 480}, 2}},
      {"minimized", Record(5, 6, 640, 480, 1, 0), {{5, 6, 640, 480}, 1}},
  };
  for (Case& c : cases) {
    std::optional<TFormPlacement> placement = PlaceByFormConfig(c.config, kLayoutBounds, kTwoMonitors);
    ASSERT_TRUE(placement.has_value()) << c.what;
    EXPECT_EQ(*placement, c.expected) << c.what;
  }
}

// The first call gives no placement but sets Initialized through the non-const reference and
// leaves the position as it was, so a second call with the same record does place it.
TEST(PlaceByFormConfig, ARecordNeverTakenFromAWindowIsMarkedAndNotApplied) {
  TFormConfig config = Record(10, 20, 700, 300, 2, 0);
  config.Initialized = false;
  EXPECT_FALSE(PlaceByFormConfig(config, kLayoutBounds, kTwoMonitors).has_value());
  EXPECT_TRUE(config.Initialized);
  EXPECT_EQ(config.Left, 10) << "the record itself is not changed otherwise";
  EXPECT_TRUE(PlaceByFormConfig(config, kLayoutBounds, kTwoMonitors).has_value()) << "applied the next time";
}

// Capture example: a window at (2000, 200) on monitor 1 is stored as (2000 − 1920, 200 − 120) =
// (80, 80). Index 7 is outside the two-entry list, so it is stored as -1 with absolute
// coordinates. Width, height and state are copied unchanged in every case.
TEST(CaptureIntoFormConfig, StoresThePositionRelativeToTheWindowsMonitor) {
  struct Case {
    const char* what;
    TFormBounds window;
    int32_t state;
    int32_t monitor;
    int32_t left, top, monitorStored;
  } cases[] = {
      {"first monitor", {10, 20, 700, 300}, 0, 0, 10, 20, 0},
      {"second monitor", {2000, 200, 700, 300}, 2, 1, 80, 80, 1},
      {"no monitor", {-3000, 20, 700, 300}, 0, -1, -3000, 20, -1},
      {"monitor not in the list", {10, 20, 700, 300}, 1, 7, 10, 20, -1},
  };
  for (const Case& c : cases) {
    TFormConfig config;
    config.Initialized = false;
    CaptureIntoFormConfig(config, "AboutForm", c.window, c.state, c.monitor, kTwoMonitors);
    EXPECT_EQ(config.Name, "AboutForm") << c.what;
    EXPECT_EQ(config.Left, c.left) << c.what;
    EXPECT_EQ(config.Top, c.top) << c.what;
    EXPECT_EQ(config.Width, c.window.Width) << c.what;
    EXPECT_EQ(config.Height, c.window.Height) << c.what;
    EXPECT_EQ(config.WindowState, c.state) << c.what;
    EXPECT_EQ(config.MonitorIndex, c.monitorStored) << c.what;
    EXPECT_FALSE(config.Initialized) << c.what << ": a capture leaves Initialized alone";
  }
}

// The window lies in the second monitor's area, but each index is given in turn; whichever index
// is stored, placing adds back exactly what capturing subtracted, so the bounds return unchanged.
TEST(CaptureIntoFormConfig, ACapturedWindowIsPlacedBackWhereItWas) {
  for (int32_t monitor : {-1, 0, 1}) {
    TFormConfig config;
    config.Initialized = true;
    const TFormBounds window = {2100, 300, 640, 480};
    CaptureIntoFormConfig(config, "ProjectSelectForm", window, 2, monitor, kTwoMonitors);
    std::optional<TFormPlacement> placement = PlaceByFormConfig(config, kLayoutBounds, kTwoMonitors);
    ASSERT_TRUE(placement.has_value());
    EXPECT_EQ(placement->Bounds, window) << "monitor " << monitor;
    EXPECT_EQ(placement->WindowState, 2) << "monitor " << monitor;
  }
}

}  // namespace
}  // namespace korvane
