// Chooses an entry of the running program's tray menu, as a person would; tools/run uses it on a
// display nobody looks at:
//   e2e-tray-menu updates   "Updates anzeigen"; exit code 0 once the update window shows
//   e2e-tray-menu quit      "Beenden"; exit code 0 once the program has ended
// Exit code 1 when that does not happen, 2 for another argument.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "tests/e2e/RemoteWindows.h"

int main(int argc, char** argv) {
  using namespace korvane::e2e;
  using namespace std::chrono_literals;
  const std::string entry = argc == 2 ? argv[1] : "";
  if (entry != "updates" && entry != "quit") {
    std::printf("usage: e2e-tray-menu updates|quit\n");
    return 2;
  }
  HWND tray = nullptr;
  WaitUntil([&] { return (tray = FindWindowW(kTrayWindowClass, nullptr)) != nullptr; }, 30s);
  if (tray == nullptr) {
    std::printf("tray-menu: the program's tray window was not found\n");
    return 1;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(tray, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process == nullptr) {
    std::printf("tray-menu: the program's process cannot be opened (error %lu)\n", GetLastError());
    return 1;
  }
  std::wstring problem;
  if (entry == "quit") {
    problem = QuitThroughTrayMenu(process, processId, tray);
  } else {
    problem = ChooseTrayMenuEntryUntil(
        processId, tray, L"Updates anzeigen", kTrayEntryUpdates,
        [&] {
          for (HWND window : TopWindows(processId, L"KorvaneForm", kUpdateWindowCaption))
            if (IsWindowVisible(window)) return true;
          return false;
        },
        10s);
  }
  CloseHandle(process);
  if (!problem.empty()) std::printf("tray-menu: %ls\n", problem.c_str());
  return problem.empty() ? 0 : 1;
}
