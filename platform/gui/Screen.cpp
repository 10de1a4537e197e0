/*
 * Lists the monitors by enumerating them into Monitor records, and finds the monitor of a window
 * or point by matching its handle against a fresh enumeration. Each monitor's resolution comes
 * from GetDpiForMonitor when the system offers it, and from the screen's device context otherwise.
 */
#include "platform/gui/Screen.h"

#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

namespace {

// GetDpiForMonitor exists from Windows 8.1 on; older systems have only the system resolution.
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

GetDpiForMonitorFunction DpiForMonitor() {
  // The lookup runs once, on the first call, and its result is kept for all later calls; the
  // result is null when shcore.dll or its export is missing.
  static GetDpiForMonitorFunction function = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitorFunction>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  return function;
}

// Callback of EnumDisplayMonitors, which continues while it returns TRUE, so a monitor whose
// information cannot be read is skipped and does not end the list.
BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
  auto* monitors = reinterpret_cast<std::vector<Monitor>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(handle, &info)) return TRUE;
  int pixelsPerInch = ScreenPixelsPerInch();
  UINT dpiX = 0, dpiY = 0;
  if (auto function = DpiForMonitor(); function && SUCCEEDED(function(handle, 0, &dpiX, &dpiY)) && dpiX > 0)
    pixelsPerInch = static_cast<int>(dpiX);
  monitors->push_back(Monitor{handle, detail::FromRECT(info.rcMonitor), detail::FromRECT(info.rcWork), pixelsPerInch,
                              (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

// The monitors are enumerated anew on each call, so the index fits a Monitors() taken at the same
// moment; a handle missing from that list also yields -1.
int IndexOf(HMONITOR handle) {
  if (handle == nullptr) return -1;
  const std::vector<Monitor> monitors = Monitors();
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].handle == handle) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

int MonitorIndexOfWindow(HWND window) { return IndexOf(MonitorFromWindow(window, MONITOR_DEFAULTTONULL)); }

int MonitorIndexNearestPoint(int x, int y) { return IndexOf(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST)); }

int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A device context that reports no resolution falls back to 96.
  return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

Rect PrimaryWorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return detail::FromRECT(area);
}

}  // namespace platform::gui
