/*
 * Provides the GUI tests' helpers: mapping host paths to Wine's Z: drive, pumping the
 * application's message queue until a condition holds or a time passes, answering message boxes,
 * and capturing the virtual screen into a Bitmap. DialogAnswerer keeps one static active instance
 * that its thread-timer callback Poll reads. Poll looks through the thread's visible dialog
 * windows, records a new one's caption, text and button captions, and posts a click of the chosen
 * button. PumpFor is built on PumpUntil, and both rely on Application::Instance() to process
 * messages.
 */
#include "GuiTestSupport.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Application.h"
#include "platform/gui/WindowPlumbing.h"

namespace platform::gui::testing {

// Only paths starting with '/' are prefixed: "/tmp/a" becomes "Z:/tmp/a", while "C:/a" or a
// relative path passes through unchanged.
std::string HostPath(const std::string& path) { return path.starts_with("/") ? "Z:" + path : path; }

std::string ArtifactPath(const std::string& name) {
  // KORVANE_GUI_ARTIFACT_DIR is a compile-time string; the joined path goes through HostPath so an
  // absolute host folder reaches the program as a Z: path.
  return HostPath(std::string(KORVANE_GUI_ARTIFACT_DIR) + "/" + name);
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  // GetTickCount64 avoids the wrap of the 32-bit tick count; the condition is checked first, so
  // one that already holds returns true without any pumping.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    Application::Instance().ProcessMessages();
    // The short sleep keeps the wait from spinning at full CPU between pumps.
    Sleep(5);
  }
  return true;
}

void PumpFor(int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  // The extra 1000 ms keeps PumpUntil from giving up before the wanted end time; its false result
  // is ignored because running out of time is the goal here.
  PumpUntil([end] { return GetTickCount64() > end; }, milliseconds + 1000);
}

// Only one answerer is active at a time: a second construction overwrites this pointer, and
// destroying either one clears it.
DialogAnswerer* DialogAnswerer::active_ = nullptr;

DialogAnswerer::DialogAnswerer(int button) : button_(button) {
  active_ = this;
  // A thread timer: its callback runs from whatever loop is dispatching, the box's own included.
  timer_ = SetTimer(nullptr, 0, 100, Poll);
}

DialogAnswerer::~DialogAnswerer() {
  KillTimer(nullptr, timer_);
  active_ = nullptr;
}

void CALLBACK DialogAnswerer::Poll(HWND, UINT, UINT_PTR, DWORD) {
  // The timer callback carries no user data, so the instance comes from the static pointer and
  // reaches the enumeration callback through its LPARAM.
  DialogAnswerer* self = active_;
  if (self == nullptr) return;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        auto* answerer = reinterpret_cast<DialogAnswerer*>(data);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        // #32770 is the system dialog class that message boxes use; hidden dialogs are skipped
        // until they show.
        if (std::wcscmp(className, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        // A box already answered stays visible until the posted click is handled, so it is skipped
        // rather than recorded and clicked twice.
        if (std::find(answerer->answered_.begin(), answerer->answered_.end(), window) != answerer->answered_.end())
          return TRUE;
        SeenDialog seen;
        seen.caption = detail::WindowText(window);
        // Children are walked in window order; every Button caption is kept in that order, and the
        // last non-empty Static text becomes the message text.
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
          GetClassNameW(child, className, 16);
          const std::string text = detail::WindowText(child);
          if (_wcsicmp(className, L"Button") == 0)
            seen.buttons.push_back(text);
          else if (_wcsicmp(className, L"Static") == 0 && !text.empty())
            seen.text = text;
        }
        answerer->seen_.push_back(seen);
        answerer->answered_.push_back(window);
        // The click is posted, not sent, so the box's own modal loop handles it after Poll
        // returns; lParam carries the button's handle as a real click would.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(answerer->button_, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, answerer->button_)));
        // Returning FALSE stops the enumeration, so at most one box is answered per timer tick;
        // another open box waits for the next tick.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(self));
}

Bitmap CaptureScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  Bitmap shot;
  shot.width = width;
  shot.height = height;
  // Four bytes per pixel: a 1920 x 1080 screen needs 8294400 bytes.
  shot.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  HBITMAP target = CreateBitmapHandle(shot);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, target);
  // The virtual screen can start at negative coordinates when monitors lie left of or above the
  // primary one, so the copy starts at left, top; CAPTUREBLT includes layered windows.
  BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT);
  // The old object is selected back first because GetDIBits requires that the bitmap not be
  // selected into a device context.
  SelectObject(memory, old);
  BITMAPINFO info = TopDownBitmapInfo(width, height);
  GetDIBits(memory, target, 0, static_cast<UINT>(height), shot.pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(target);
  // The screen copy carries no usable alpha, so the fourth byte of each pixel, from index 3 on, is
  // set to 255.
  for (size_t i = 3; i < shot.pixels.size(); i += 4) shot.pixels[i] = 255;
  return shot;
}

}  // namespace platform::gui::testing
