#pragma once
// Inside the GUI layer only: the window classes of our own, the window procedure that hands
// their messages to C++ objects, and small conversions between the layer's and Win32's types.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/gui/Layout.h"

namespace platform::gui::detail {

inline constexpr wchar_t kFormClass[] = L"KorvaneForm";
inline constexpr wchar_t kCustomControlClass[] = L"KorvaneCustomControl";
inline constexpr wchar_t kTrayClass[] = L"KorvaneTrayWindow";
inline constexpr wchar_t kUtilityClass[] = L"KorvaneUtilityWindow";

// Posted to the utility window when a worker queued a synchronised call.
inline constexpr UINT kWakeMessage = WM_APP + 1;

// An object that receives the messages of a window of one of our classes.
class WindowTarget {
 public:
  virtual ~WindowTarget() = default;
  virtual LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

void RegisterWindowClasses();
// Creates a window of one of our classes whose messages go to `target` from WM_NCCREATE on.
HWND CreateTargetWindow(const wchar_t* className, WindowTarget* target, DWORD exStyle, DWORD style,
                        std::string_view title, const Rect& bounds, HWND parent);

// Runs the handler of a menu command or a timer; false when the id is unknown.
bool DispatchMenuCommand(UINT id);
void DispatchTimer(UINT_PTR id);

RECT ToRECT(const Rect& rect);
Rect FromRECT(const RECT& rect);

// The text of a window as UTF-8.
std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, std::string_view text);

}  // namespace platform::gui::detail
