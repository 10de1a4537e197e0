/*
 * Registers each Timer under an identifier that is never reused, so the utility window's WM_TIMER
 * reaches it through DispatchTimer. Arm and Disarm keep the system timer in step with the enabled
 * flag and the interval, and both events run guarded by the Application.
 */
#include "platform/gui/Timer.h"

#include <windows.h>

#include <map>

#include "platform/gui/Application.h"
#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

namespace {

// The live timers by identifier; GUI thread only.
std::map<uintptr_t, Timer*>& Timers() {
  static std::map<uintptr_t, Timer*> timers;
  return timers;
}

uintptr_t NextTimerId() {
  static uintptr_t next = 1;
  return next++;
}

}  // namespace

namespace detail {

// A destroyed timer's identifier is gone from the map, so a late message for it is ignored.
void DispatchTimer(UINT_PTR id) {
  auto it = Timers().find(id);
  if (it != Timers().end()) it->second->Tick();
}

}  // namespace detail

Timer::Timer() : id_(NextTimerId()) { Timers()[id_] = this; }

Timer::~Timer() {
  Disarm();
  Timers().erase(id_);
}

void Timer::SetInterval(uint32_t milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  if (enabled_) Arm();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    Arm();
  else
    Disarm();
}

void Timer::Restart() {
  SetEnabled(false);
  SetEnabled(true);
}

void Timer::Arm() {
  Disarm();
  // An interval of 0 leaves the timer disarmed and raises no OnStartTimer.
  if (interval_ == 0) return;
  // SetTimer with the same identifier replaces a running timer, so the rhythm starts anew.
  SetTimer(Application::Instance().UtilityWindow(), id_, interval_, nullptr);
  armed_ = true;
  if (OnStartTimer) Application::Instance().Guard([this] { OnStartTimer(); });
}

void Timer::Disarm() {
  if (!armed_) return;
  // Once the Application is gone no KillTimer is made; only the flag is cleared.
  if (Application::Exists()) KillTimer(Application::Instance().UtilityWindow(), id_);
  armed_ = false;
}

void Timer::Tick() {
  if (OnTimer) Application::Instance().Guard([this] { OnTimer(); });
}

}  // namespace platform::gui
