#pragma once
// The balloon queue bound to the GUI layer: balloons shown on a tray icon, time-outs counted by a
// timer of the message loop.
#include <memory>

#include "app/BalloonQueue.h"

namespace platform::gui {
class TrayIcon;
}

namespace korvane {

// A queue for the tray icon (not owned; it must outlive the queue). Raises std::invalid_argument
// "ATray must not be nil" when the icon is missing.
std::unique_ptr<TBalloonQueue> CreateTrayBalloonQueue(platform::gui::TrayIcon* tray);

}  // namespace korvane
