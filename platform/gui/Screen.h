#pragma once
// The screen: its monitors with their bounds, work areas and resolutions, and which monitor a
// window or point is on.
#include <windows.h>

#include <vector>

#include "platform/gui/Layout.h"

namespace platform::gui {

struct Monitor {
  HMONITOR handle = nullptr;
  Rect bounds;        // the whole monitor in screen coordinates
  Rect workArea;      // without the task bar and docked bars
  int pixelsPerInch;  // the monitor's resolution (the system's where it cannot be asked)
  bool primary;
};

// The monitors in the system's order.
std::vector<Monitor> Monitors();
// The index in Monitors() of the monitor a window is on, -1 for none.
int MonitorIndexOfWindow(HWND window);
// The monitor nearest to the point (index in Monitors()).
int MonitorIndexNearestPoint(int x, int y);
// The screen's resolution (pixels per inch of the system).
int ScreenPixelsPerInch();
// The primary monitor's work area.
Rect PrimaryWorkArea();

}  // namespace platform::gui
