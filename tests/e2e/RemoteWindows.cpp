/*
 * Drives another process's windows from outside for tests: it starts the program with extra
 * environment variables, finds its top-level and child windows by class and caption, reads text
 * from captions, list views and status bars, and chooses tray menu entries by posting keys. Reads
 * the system does not copy between processes (list view cells, status bar text) go through a
 * TRemoteBlock allocated inside the program, pointed to by the message and read back afterwards.
 * Messages that wait for an answer carry a 5 s time-out, so a hung program becomes an exception or
 * an empty string instead of a hung test. WaitUntil polls every 100 ms and underlies the menu
 * waits, and a tray choice is tried up to three times.
 */
#include "tests/e2e/RemoteWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/app/support/ProgramRun.h"

namespace korvane::e2e {

namespace {

std::wstring ClassOf(HWND window) {
  // Zero-filled, so a failed call yields an empty name; names longer than 127 characters are cut
  // off.
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return name;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  // pid stays 0 when the handle is no longer a window.
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// Memory inside another process for the duration of one request.
class TRemoteBlock {
 public:
  // Commits read-write pages in the target process; the destructor frees them, so each request's
  // block lives for one scope, and copying is deleted so the pages are released once.
  TRemoteBlock(HANDLE process, size_t size)
      : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (address_ == nullptr) throw std::runtime_error("VirtualAllocEx failed");
  }
  ~TRemoteBlock() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
  TRemoteBlock(const TRemoteBlock&) = delete;
  TRemoteBlock& operator=(const TRemoteBlock&) = delete;

  char* Address() const { return static_cast<char*>(address_); }
  // `offset` counts bytes from the block's start; there is no bounds check, so callers stay within
  // the size they allocated.
  void Write(size_t offset, const void* data, size_t size) {
    if (!WriteProcessMemory(process_, Address() + offset, data, size, nullptr))
      throw std::runtime_error("WriteProcessMemory failed");
  }
  void Read(size_t offset, void* data, size_t size) const {
    if (!ReadProcessMemory(process_, Address() + offset, data, size, nullptr))
      throw std::runtime_error("ReadProcessMemory failed");
  }

 private:
  HANDLE process_;
  void* address_;
};

// Size of every text buffer here, terminator included, so at most 1023 characters come back.
constexpr int kTextCapacity = 1024;  // characters

// Throws rather than returning, so a time-out is never mistaken for an answer of 0;
// SMTO_ABORTIFHUNG gives up at once on a program the system already considers hung.
LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
    throw std::runtime_error("the program did not answer a window message within 5 s");
  return static_cast<LRESULT>(result);
}

}  // namespace

TRunningProgram::TRunningProgram(const std::wstring& program, const std::vector<std::wstring>& arguments,
                                 const std::vector<std::pair<std::wstring, std::wstring>>& environment) {
  std::wstring commandLine = testing::QuoteArgument(program);
  for (const auto& arg : arguments) commandLine += L" " + testing::QuoteArgument(arg);
  // CreateProcessW gets no environment block, so the child inherits this process's environment as
  // changed here.
  for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), value.c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  BOOL started =
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  // The child already holds its own copy, so removing the names here leaves it unaffected; this
  // runs before the failure check, so a failed start removes them as well.
  for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), nullptr);
  if (!started) throw std::runtime_error("cannot start the program under test");
  // Only the process handle is needed later, for waits and the exit code.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  processId_ = info.dwProcessId;
}

TRunningProgram::~TRunningProgram() {
  // A program still running at teardown is killed with exit code 999 and given 5 s to end, so a
  // failed test does not leave it running into the next one.
  if (Running()) {
    TerminateProcess(process_, 999);
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
}

bool TRunningProgram::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool TRunningProgram::WaitForExit(std::chrono::milliseconds timeout) {
  return WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// While the program runs this answers STILL_ACTIVE; if the call fails the code stays 0.
DWORD TRunningProgram::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

std::vector<HWND> TopWindows(DWORD processId, const std::wstring& className, const std::wstring& caption) {
  // The references stay valid because EnumWindows returns before this function does.
  struct TSearch {
    DWORD ProcessId;
    const std::wstring& ClassName;
    const std::wstring& Caption;
    std::vector<HWND> Found;
  } search{processId, className, caption, {}};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        // A captureless lambda converts to the callback pointer, so the search state travels
        // through LPARAM.
        auto& s = *reinterpret_cast<TSearch*>(context);
        // An empty class or caption matches any; results come in EnumWindows' order and callers
        // take the first.
        if (ProcessOf(window) == s.ProcessId && (s.ClassName.empty() || ClassOf(window) == s.ClassName) &&
            (s.Caption.empty() || WindowText(window) == s.Caption))
          s.Found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::vector<std::pair<HWND, std::wstring>> MessageBoxes(DWORD processId) {
  std::vector<std::pair<HWND, std::wstring>> boxes;
  // Every visible dialog-class window of the program counts; its Static children's texts are
  // joined with no separator.
  for (HWND dialog : TopWindows(processId, L"#32770", {})) {
    if (!IsWindowVisible(dialog)) continue;
    std::wstring text;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM context) -> BOOL {
          if (ClassOf(child) == L"Static") *reinterpret_cast<std::wstring*>(context) += WindowText(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    boxes.emplace_back(dialog, text);
  }
  return boxes;
}

HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& caption) {
  struct TSearch {
    const std::wstring& ClassName;
    const std::wstring& Caption;
    HWND Found;
  } search{className, caption, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM context) -> BOOL {
        auto& s = *reinterpret_cast<TSearch*>(context);
        // Unlike TopWindows, the class is always compared; the search covers all descendants and
        // stops at the first match, answering nullptr when none matches.
        if (ClassOf(child) == s.ClassName && (s.Caption.empty() || WindowText(child) == s.Caption)) {
          s.Found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::wstring WindowText(HWND window) {
  wchar_t text[kTextCapacity] = {};
  DWORD_PTR copied = 0;
  // WM_GETTEXT is copied between processes by the system; a time-out keeps a hung program from
  // hanging the test.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, kTextCapacity, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                           &copied))
    return {};
  // `copied` is the character count without the terminator; a time-out answers empty, the same as
  // an empty caption.
  return std::wstring(text, copied);
}

int ListRowCount(HWND list) { return static_cast<int>(SendWithin(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring ListCell(HANDLE process, HWND list, int row, int column) {
  // One block holds the LVITEMW and, right behind it, the text buffer its pszText points to, so
  // the list view writes the cell text inside its own address space.
  TRemoteBlock block(process, sizeof(LVITEMW) + kTextCapacity * sizeof(wchar_t));
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(block.Address() + sizeof(LVITEMW));
  item.cchTextMax = kTextCapacity;
  block.Write(0, &item, sizeof item);
  const wchar_t none = 0;
  // Prewritten terminator, so a cell that gets no text reads back empty.
  block.Write(sizeof(LVITEMW), &none, sizeof none);
  LRESULT length = SendWithin(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(block.Address()));
  if (length <= 0) return {};
  // The answer is a character count; it is clamped to 1023 so the read stays inside the block.
  std::wstring text(static_cast<size_t>(std::min<LRESULT>(length, kTextCapacity - 1)), L'\0');
  block.Read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t));
  return text;
}

std::vector<std::vector<std::wstring>> ListRows(HANDLE process, HWND list, int columns) {
  std::vector<std::vector<std::wstring>> rows;
  // Read once; each cell then costs its own block and message, so 3 rows of 4 columns make 12
  // requests.
  const int count = ListRowCount(list);
  for (int row = 0; row < count; ++row) {
    std::vector<std::wstring> cells;
    for (int column = 0; column < columns; ++column) cells.push_back(ListCell(process, list, row, column));
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::wstring StatusText(HANDLE process, HWND statusBar) {
  // A bar in simple mode answers its one text as part 0 under Wine and as SB_SIMPLEID on
  // Windows; ask for both.
  for (WPARAM part : {WPARAM{0}, WPARAM{SB_SIMPLEID}}) {
    TRemoteBlock block(process, kTextCapacity * sizeof(wchar_t));
    const LRESULT lengthAnswer = SendWithin(statusBar, SB_GETTEXTLENGTHW, part, 0);
    // The low word holds the length; the high word holds drawing flags.
    const size_t length = LOWORD(lengthAnswer);
    // Skips an empty part or one too long for the buffer; if neither part fits, the answer is
    // empty.
    if (length == 0 || length >= kTextCapacity) continue;
    SendWithin(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(block.Address()));
    std::wstring text(length, L'\0');
    // Only `length` characters are read, so the missing terminator does not matter.
    block.Read(0, text.data(), length * sizeof(wchar_t));
    return text;
  }
  return {};
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               const std::function<bool()>& keepWaiting) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // keepWaiting goes first each round, so a failing program ends the wait even when the
    // condition would hold.
    if (keepWaiting && !keepWaiting()) return false;
    if (condition()) return true;
    // The condition is checked at least once even with a zero timeout; a 10 s timeout gives about
    // 100 rounds.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::wstring ChooseTrayMenuEntry(DWORD processId, HWND trayWindow, const std::wstring& caption, int position) {
  // The shell reports a right-button release over the icon with the icon's callback message.
  constexpr UINT kTrayCallbackMessage = WM_USER + 25;
  if (!PostMessageW(trayWindow, kTrayCallbackMessage, 1, WM_RBUTTONUP)) return L"cannot post to the tray window";
  HWND menuWindow = nullptr;
  if (!WaitUntil(
          [&] {
            for (HWND window : TopWindows(processId, L"#32768", {}))
              if (IsWindowVisible(window)) menuWindow = window;
            return menuWindow != nullptr;
          },
          std::chrono::seconds(10)))
    return L"the tray icon's popup menu did not open";

  // Where the entries can be read (Windows), the caption decides and must be at `position`;
  // Wine keeps a menu's entries inside the process that made it, so there the position alone
  // leads.
  HMENU menu = nullptr;
  try {
    menu = reinterpret_cast<HMENU>(SendWithin(menuWindow, MN_GETHMENU, 0, 0));
  } catch (const std::runtime_error& error) {
    // A program still busy with its first paints: the menu is closed, and the choice can be made again.
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    return L"the popup menu did not answer: " + std::wstring(error.what(), error.what() + std::strlen(error.what()));
  }
  // Without a readable menu the count is -1, and `steps` stays at `position`.
  const int count = menu != nullptr ? GetMenuItemCount(menu) : -1;
  int steps = position;
  if (count > 0) {
    steps = -1;
    int index = 0;
    std::wstring captions;
    for (int i = 0; i < count; ++i) {
      MENUITEMINFOW info = {};
      wchar_t text[256] = {};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_STRING;
      info.dwTypeData = text;
      info.cch = 256;
      // Separators are skipped and not counted, so with entries A, separator, B, entry B has index
      // 1.
      if (!GetMenuItemInfoW(menu, i, TRUE, &info) || (info.fType & MFT_SEPARATOR)) continue;
      captions += std::wstring(captions.empty() ? L"" : L", ") + text;
      // Only the first entry with the caption counts.
      if (text == caption && steps < 0) steps = index;
      ++index;
    }
    // A caption that is missing (steps -1) or elsewhere closes the menu with Escape and reports
    // the captions seen.
    if (steps != position) {
      PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
      return L"\"" + caption + L"\" is not entry " + std::to_wstring(position) + L" of the popup menu (" + captions +
             L")";
    }
  }
  // Keys posted to the menu window reach the menu's own message loop in the program.
  PostMessageW(menuWindow, WM_KEYDOWN, VK_HOME, 0);
  // For position 2 this posts Home, Down, Down, Return.
  for (int i = 0; i < steps; ++i) PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
  // A destroyed or hidden menu window both count as closed.
  if (!WaitUntil([&] { return !IsWindow(menuWindow) || !IsWindowVisible(menuWindow); }, std::chrono::seconds(10)))
    return L"the popup menu did not close after choosing \"" + caption + L"\"";
  return {};
}

std::wstring ChooseTrayMenuEntryUntil(DWORD processId, HWND trayWindow, const std::wstring& caption, int position,
                                      const std::function<bool()>& done, std::chrono::milliseconds patience) {
  std::wstring problem;
  for (int attempt = 0; attempt < 3; ++attempt) {
    problem = ChooseTrayMenuEntry(processId, trayWindow, caption, position);
    // An attempt succeeds only when the choice reported no problem and `done` held within
    // `patience`; after three failures the last problem is appended.
    if (problem.empty() && WaitUntil(done, patience)) return {};
  }
  return L"choosing \"" + caption + L"\" from the tray menu had no effect. " + problem;
}

std::wstring QuitThroughTrayMenu(HANDLE process, DWORD processId, HWND trayWindow) {
  return ChooseTrayMenuEntryUntil(
      processId, trayWindow, L"Beenden", kTrayEntryQuit,
      [process] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, std::chrono::seconds(20));
}

}  // namespace korvane::e2e
