#pragma once
// A timer whose ticks arrive through the message loop.
//
// Besides its tick, a timer has a start event, OnStartTimer: it runs each time the timer is
// started, that is switched on while it was off, or restarted by a new interval while it runs.
// Windows that treat "the timer started" like a tick bind the same handler to both, so that
// enabling the timer runs the handler once at once.
#include <cstdint>
#include <functional>

namespace platform::gui {

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Milliseconds between ticks; 0 keeps the timer from running.
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Disables and enables again: the next tick is a whole interval away.
  void Restart();

  std::function<void()> OnTimer;
  std::function<void()> OnStartTimer;

  // The tick as if the interval had passed (tests and the layer's own dispatch).
  void Tick();

 private:
  void Arm();
  void Disarm();

  uint32_t interval_ = 1000;
  bool enabled_ = false;
  bool armed_ = false;
  uintptr_t id_;
};

}  // namespace platform::gui
