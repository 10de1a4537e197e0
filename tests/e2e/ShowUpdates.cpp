// Shows the running program's update window through its tray menu ("Updates anzeigen"), as a
// person would; tools/run uses it before it takes its screenshot on a display nobody looks at.
// Exit code 0 when the window is visible, 1 otherwise.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/e2e/RemoteWindows.h"

int main() {
  using namespace korvane::e2e;
  using namespace std::chrono_literals;
  HWND tray = nullptr;
  WaitUntil([&] { return (tray = FindWindowW(L"KorvaneTrayWindow", nullptr)) != nullptr; }, 30s);
  if (tray == nullptr) {
    std::printf("show-updates: the program's tray window was not found\n");
    return 1;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(tray, &processId);
  // "Updates anzeigen" is the menu's first entry.
  std::wstring problem = ChooseTrayMenuEntry(processId, tray, L"Updates anzeigen", 0);
  if (!problem.empty()) {
    std::printf("show-updates: %ls\n", problem.c_str());
    return 1;
  }
  const bool shown = WaitUntil(
      [&] {
        for (HWND window :
             TopWindows(processId, L"KorvaneForm", L"Software-Aktualisierungen - Korvane Package Updater"))
          if (IsWindowVisible(window)) return true;
        return false;
      },
      10s);
  if (!shown) std::printf("show-updates: the update window did not show\n");
  return shown ? 0 : 1;
}
