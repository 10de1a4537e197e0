#pragma once
// Orvel.ViewTimer: the timers of the HTML view (the scrollbar's fade, auto-scrolling while a
// selection is dragged), behind an interface so that the view's rules run and are tested without a
// message loop. The product's timers tick through the GUI message loop; a manual timer ticks only
// when its owner says so.
//
// GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>

namespace orvel {

class TOrvelTimer {
 public:
  virtual ~TOrvelTimer() = default;

  // Milliseconds between ticks.
  virtual uint32_t Interval() const = 0;
  virtual void SetInterval(uint32_t milliseconds) = 0;
  virtual bool Enabled() const = 0;
  // Switching a running timer on again changes nothing; the next tick stays where it was.
  virtual void SetEnabled(bool enabled) = 0;

  std::function<void()> OnTimer;  // each tick while enabled; may be empty
};

// A timer whose ticks are given by Tick, for tests and for programs without a message loop.
class TOrvelManualTimer : public TOrvelTimer {
 public:
  uint32_t Interval() const override { return FInterval; }
  void SetInterval(uint32_t milliseconds) override { FInterval = milliseconds; }
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool enabled) override { FEnabled = enabled; }
  // One tick as if the interval had passed: OnTimer when the timer is enabled.
  void Tick() {
    if (FEnabled && OnTimer) OnTimer();
  }

 private:
  uint32_t FInterval = 1000;
  bool FEnabled = false;
};

// A timer of the GUI message loop on Windows (disabled, 1000 ms); elsewhere a manual timer.
std::unique_ptr<TOrvelTimer> CreateSystemTimer();

}  // namespace orvel
