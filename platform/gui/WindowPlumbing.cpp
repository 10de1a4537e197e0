/*
 * Registers the layer's window classes with one shared procedure and creates windows that carry a
 * WindowTarget pointer. The procedure hands each message to that object's WindowMessage. The
 * pointer travels as the creation parameter, is stored in the window's user data at WM_NCCREATE
 * and is cleared at WM_NCDESTROY. Rectangles and window texts are also converted between the
 * layer's types and Win32.
 */
#include "platform/gui/WindowPlumbing.h"

#include <exception>
#include <string>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"

namespace platform::gui::detail {

namespace {

LRESULT CALLBACK TargetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no pointer yet and get default processing.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* target = reinterpret_cast<WindowTarget*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The pointer is read before it is cleared, so the target still receives WM_NCDESTROY; later
  // messages find zero.
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (target == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  try {
    return target->WindowMessage(window, message, wParam, lParam);
  } catch (...) {
    // Handlers run guarded; this catches what the layer itself raised.
    if (Application::Exists()) Application::Instance().HandleException(std::current_exception());
    // After a failure the message gets default processing, as if it had not been handled.
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterOneClass(const wchar_t* name, UINT style, HBRUSH background, HCURSOR cursor) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = TargetWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = cursor;
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
  if (windowClass.hIcon == nullptr) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  // Registering twice is tolerated, so calling RegisterWindowClasses again does not throw.
  if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("Could not register a window class");
}

}  // namespace

void RegisterWindowClasses() {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  RegisterOneClass(kFormClass, CS_DBLCLKS, GetSysColorBrush(COLOR_BTNFACE), arrow);
  // Custom controls repaint whole on resize and paint their own background; forms get the
  // button-face colour.
  RegisterOneClass(kCustomControlClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, arrow);
  RegisterOneClass(kTrayClass, 0, nullptr, arrow);
  RegisterOneClass(kUtilityClass, 0, nullptr, arrow);
}

HWND CreateTargetWindow(const wchar_t* className, WindowTarget* target, DWORD exStyle, DWORD style,
                        std::string_view title, const Rect& bounds, HWND parent) {
  HWND window = CreateWindowExW(exStyle, className, Utf8ToWide(title).c_str(), style, bounds.left, bounds.top,
                                bounds.width, bounds.height, parent, nullptr, GetModuleHandleW(nullptr), target);
  if (window == nullptr)
    throw std::runtime_error("Could not create a window (error " + std::to_string(GetLastError()) + ")");
  return window;
}

RECT ToRECT(const Rect& rect) { return RECT{rect.left, rect.top, rect.Right(), rect.Bottom()}; }

// RECT{10, 20, 110, 70} gives left 10, top 20, width 100 and height 50.
Rect FromRECT(const RECT& rect) { return Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The buffer has one more character for the terminator; on failure or empty text, copied is 0
  // and the result is empty.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return WideToUtf8(text);
}

void SetWindowTextUtf8(HWND window, std::string_view text) { SetWindowTextW(window, Utf8ToWide(text).c_str()); }

}  // namespace platform::gui::detail
