#pragma once
// What the Windows tests of the windows share: running the message loop until something holds.
#include <chrono>
#include <functional>

#include "platform/gui/Application.h"
#include "platform/thread/Thread.h"

namespace korvane::testing {

// Handles window messages and the workers' synchronised calls until the condition holds or the
// time is up; answers the condition.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 30000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::gui::Application::Instance().ProcessMessages();
    platform::ServiceSynchronizedCalls(5);
  }
  return true;
}

}  // namespace korvane::testing
