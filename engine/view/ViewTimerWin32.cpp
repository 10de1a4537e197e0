// The view's timers on the GUI layer's timer, whose ticks arrive through the message loop.
#include "engine/view/ViewTimer.h"

#include "platform/gui/Timer.h"

namespace orvel {
namespace {

class TOrvelGuiTimer : public TOrvelTimer {
 public:
  TOrvelGuiTimer() {
    FTimer.OnTimer = [this] {
      if (OnTimer) OnTimer();
    };
  }
  uint32_t Interval() const override { return FTimer.Interval(); }
  void SetInterval(uint32_t milliseconds) override { FTimer.SetInterval(milliseconds); }
  bool Enabled() const override { return FTimer.Enabled(); }
  void SetEnabled(bool enabled) override { FTimer.SetEnabled(enabled); }

 private:
  platform::gui::Timer FTimer;
};

}  // namespace

std::unique_ptr<TOrvelTimer> CreateSystemTimer() { return std::make_unique<TOrvelGuiTimer>(); }

}  // namespace orvel
