/*
 * Converts between a position record and a window's bounds. Placing adds the remembered monitor's
 * origin to the stored position, and capturing subtracts it. This way a window returns to the same
 * spot on its monitor even when that monitor's origin has moved.
 */
#include "app/FormPlacement.h"

#include "app/Config.h"

namespace korvane {

namespace {

bool NamesMonitor(int32_t index, const std::vector<TMonitorOrigin>& monitors) {
  return index >= 0 && static_cast<size_t>(index) < monitors.size();
}

}  // namespace

std::optional<TFormPlacement> PlaceByFormConfig(TFormConfig& config, const TFormBounds& current,
                                                const std::vector<TMonitorOrigin>& monitors) {
  // The first apply only marks the record, so the window stays where its layout put it.
  if (!config.Initialized) {
    config.Initialized = true;
    return std::nullopt;
  }
  TFormPlacement placement;
  placement.Bounds = current;
  // A width or height of 0 in the record keeps the window's current size on that side.
  if (config.Width > 0) placement.Bounds.Width = config.Width;
  if (config.Height > 0) placement.Bounds.Height = config.Height;
  placement.Bounds.Left = config.Left;
  placement.Bounds.Top = config.Top;
  // Example: Left 100 with monitor 1 at origin 1920 places the window at 2020. An index not in the
  // list leaves 100 as an absolute position.
  if (NamesMonitor(config.MonitorIndex, monitors)) {
    placement.Bounds.Left += monitors[static_cast<size_t>(config.MonitorIndex)].Left;
    placement.Bounds.Top += monitors[static_cast<size_t>(config.MonitorIndex)].Top;
  }
  placement.WindowState = config.WindowState;
  return placement;
}

void CaptureIntoFormConfig(TFormConfig& config, const std::string& name, const TFormBounds& window, int32_t windowState,
                           int32_t monitorIndex, const std::vector<TMonitorOrigin>& monitors) {
  config.Name = name;
  config.Width = window.Width;
  config.Height = window.Height;
  config.WindowState = windowState;
  config.Left = window.Left;
  config.Top = window.Top;
  // Example: a window at 2020 on monitor 1 at origin 1920 is stored as Left 100 with index 1.
  if (NamesMonitor(monitorIndex, monitors)) {
    config.MonitorIndex = monitorIndex;
    config.Left -= monitors[static_cast<size_t>(monitorIndex)].Left;
    config.Top -= monitors[static_cast<size_t>(monitorIndex)].Top;
  } else {
    config.MonitorIndex = -1;
  }
}

}  // namespace korvane
