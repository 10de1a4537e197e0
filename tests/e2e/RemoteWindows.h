#pragma once
// Looks at and drives the windows of another process, the way a person would, for the
// end-to-end test: finds its windows, reads a report-view list and a status bar through memory
// lent inside that process, clicks buttons, and picks entries of the tray icon's popup menu.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvane::e2e {

// The program's tray window class, its update window's caption, and the places of its tray menu's
// entries among those that are not separators: "Updates anzeigen", "Projektdaten erneut laden",
// "Deinstallieren", "Projekt wechseln", "Hilfe", "Über", "Beenden".
constexpr wchar_t kTrayWindowClass[] = L"KorvaneTrayWindow";
constexpr wchar_t kUpdateWindowCaption[] = L"Software-Aktualisierungen - Korvane Package Updater";
constexpr int kTrayEntryUpdates = 0;
constexpr int kTrayEntryHelp = 4;
constexpr int kTrayEntryQuit = 6;

// A running program started by the test; ended (if still running) when destroyed.
class TRunningProgram {
 public:
  TRunningProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                  const std::vector<std::pair<std::wstring, std::wstring>>& environment);
  ~TRunningProgram();
  TRunningProgram(const TRunningProgram&) = delete;
  TRunningProgram& operator=(const TRunningProgram&) = delete;

  DWORD ProcessId() const { return processId_; }
  HANDLE Process() const { return process_; }
  bool Running() const;
  // Waits for the end; answers false on time-out.
  bool WaitForExit(std::chrono::milliseconds timeout);
  DWORD ExitCode() const;

 private:
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
};

// Top-level windows of the process with this class (empty: any) and caption (empty: any).
std::vector<HWND> TopWindows(DWORD processId, const std::wstring& className, const std::wstring& caption);
// Visible message boxes (#32770) of the process with their static texts.
std::vector<std::pair<HWND, std::wstring>> MessageBoxes(DWORD processId);
// The first child of this class and (unless empty) this caption, or null.
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& caption = {});

std::wstring WindowText(HWND window);

// Report-view list (SysListView32) and status bar of another process.
int ListRowCount(HWND list);
std::wstring ListCell(HANDLE process, HWND list, int row, int column);
std::vector<std::vector<std::wstring>> ListRows(HANDLE process, HWND list, int columns);
std::wstring StatusText(HANDLE process, HWND statusBar);

// Polls `condition` every 100 ms until it holds or the time is up; `keepWaiting`, when given,
// runs before each poll and ends the wait (answer false) when it answers false, for example on
// an unexpected dialog or when the program has ended.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               const std::function<bool()>& keepWaiting = {});

// Opens the tray icon's popup menu (the icon's callback message with a right-button release),
// waits for it and chooses the entry with this caption, which is at `position` among the
// entries that are not separators, with the keyboard. Answers a description of what went wrong,
// or the empty text on success.
std::wstring ChooseTrayMenuEntry(DWORD processId, HWND trayWindow, const std::wstring& caption, int position);

// Chooses the entry until `done` holds within `patience` of a choice, three times at most: a popup
// menu closes when another program's window takes the foreground, and a busy program may not
// answer in time, so a choice that left no trace is made again. Answers what went wrong, or the
// empty text once `done` holds.
std::wstring ChooseTrayMenuEntryUntil(DWORD processId, HWND trayWindow, const std::wstring& caption, int position,
                                      const std::function<bool()>& done, std::chrono::milliseconds patience);

// Ends the program the way a person ends it, through the tray menu's "Beenden", and waits for its
// end (`process` needs SYNCHRONIZE access). Answers what went wrong, or the empty text once it ended.
std::wstring QuitThroughTrayMenu(HANDLE process, DWORD processId, HWND trayWindow);

}  // namespace korvane::e2e
