#pragma once
// The arithmetic of the window position memory, free of any window: where a remembered record
// puts a window, and what a window's position writes into its record. Coordinates in a record are
// relative to the window's monitor when its monitor index names one, else absolute.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

class TFormConfig;

// A window's outer bounds in screen coordinates.
struct TFormBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const TFormBounds&) const = default;
};

// The top-left corner of one monitor, in the screen's monitor order.
struct TMonitorOrigin {
  int32_t Left = 0;
  int32_t Top = 0;
};

// What applying a record does to a window.
struct TFormPlacement {
  TFormBounds Bounds;       // the window's new bounds
  int32_t WindowState = 0;  // 0 normal, 1 minimized, 2 maximized
  bool operator==(const TFormPlacement&) const = default;
};

// Applies the record to a window whose bounds are `current`. A record never taken from a window
// (Initialized false) becomes Initialized and answers nothing: the window keeps its layout
// position this time. Otherwise a width or height above 0 replaces the current one, and the
// record's left and top are moved by the origin of monitor MonitorIndex when that monitor exists;
// with an index outside the list they are absolute. Nothing checks that the result is visible.
std::optional<TFormPlacement> PlaceByFormConfig(TFormConfig& config, const TFormBounds& current,
                                                const std::vector<TMonitorOrigin>& monitors);

// Writes the window's name, size, state and position into the record; `monitorIndex` is the
// index of the window's monitor in `monitors`, -1 when it has none or it is not listed (the
// position is then stored absolute). Initialized is left as it is.
void CaptureIntoFormConfig(TFormConfig& config, const std::string& name, const TFormBounds& window, int32_t windowState,
                           int32_t monitorIndex, const std::vector<TMonitorOrigin>& monitors);

}  // namespace korvane
