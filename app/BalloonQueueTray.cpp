/*
 * Adapts the GUI layer to the queue's two interfaces. TTrayIconBalloons writes a balloon's values
 * into a tray icon's balloon fields and shows it. TLoopTimer forwards interval, enabling and
 * handler to a message-loop timer that it owns. CreateTrayBalloonQueue joins the two into one
 * queue.
 */
#include "app/BalloonQueueTray.h"

#include <stdexcept>

#include "platform/gui/Timer.h"
#include "platform/gui/TrayIcon.h"

namespace korvane {

namespace {

class TTrayIconBalloons : public TBalloonTray {
 public:
  explicit TTrayIconBalloons(platform::gui::TrayIcon& tray) : tray_(tray) {}

  void ShowBalloon(const std::string& title, const std::string& text, int32_t flags, int32_t timeoutMs) override {
    tray_.balloonTitle = title;
    tray_.balloonText = text;
    // A flag outside 0 to 3, such as 7 or -1, shows no icon instead of becoming an enum value that
    // is not defined.
    tray_.balloonIcon =
        flags >= 0 && flags <= 3 ? static_cast<platform::gui::BalloonIcon>(flags) : platform::gui::BalloonIcon::None;
    tray_.balloonTimeout = static_cast<uint32_t>(timeoutMs);
    tray_.ShowBalloon();
  }

 private:
  platform::gui::TrayIcon& tray_;  // not owned
};

class TLoopTimer : public TBalloonTimer {
 public:
  void SetInterval(uint32_t milliseconds) override { timer_.SetInterval(milliseconds); }
  void SetEnabled(bool enabled) override { timer_.SetEnabled(enabled); }
  void SetOnTimer(std::function<void()> onTimer) override { timer_.OnTimer = std::move(onTimer); }

 private:
  platform::gui::Timer timer_;
};

}  // namespace

std::unique_ptr<TBalloonQueue> CreateTrayBalloonQueue(platform::gui::TrayIcon* tray) {
  // The check happens here because the adapter holds a reference and cannot take a null icon.
  if (tray == nullptr) throw std::invalid_argument(kBalloonTrayMissing);
  return std::make_unique<TBalloonQueue>(std::make_unique<TTrayIconBalloons>(*tray), std::make_unique<TLoopTimer>());
}

}  // namespace korvane
