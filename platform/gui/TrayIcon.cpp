/*
 * Shows one notification-area icon through Shell_NotifyIconW, sending the hidden window, the
 * callback message, the icon and the hint with every add, modify or delete. The hidden window is
 * made by CreateTargetWindow with this object as its target. It receives the shell's callbacks and
 * the popup menu's commands in WindowMessage, which turns them into the click handlers and the
 * menu.
 */
#include "platform/gui/TrayIcon.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"
#include "platform/gui/Menu.h"

namespace platform::gui {

namespace {

// Copies as much of the text as fits, always terminated.
template <size_t N>
void CopyText(wchar_t (&field)[N], std::string_view text) {
  const std::wstring wide = Utf8ToWide(text);
  // With N = 4, the text "abcdef" becomes "abc" plus the terminator.
  const size_t length = std::min(wide.size(), N - 1);
  std::wmemcpy(field, wide.data(), length);
  field[length] = L'\0';
}

DWORD InfoFlags(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::Info:
      return NIIF_INFO;
    case BalloonIcon::Warning:
      return NIIF_WARNING;
    case BalloonIcon::Error:
      return NIIF_ERROR;
    case BalloonIcon::None:
      break;
  }
  // BalloonIcon::None, and any value outside the enumeration, give no balloon icon.
  return NIIF_NONE;
}

}  // namespace

TrayIcon::TrayIcon() {
  window_ = detail::CreateTargetWindow(detail::kTrayClass, this, WS_EX_TOOLWINDOW, WS_POPUP, "", Rect{}, nullptr);
  // The program's icon resource with identifier 1, else the system's application icon.
  icon_ = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (icon_ == nullptr) icon_ = LoadIconW(nullptr, IDI_APPLICATION);
}

TrayIcon::~TrayIcon() {
  Hide();
  // The window may have been given another procedure by a hook; ours must not be reached again.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void TrayIcon::Notify(DWORD action, UINT flags) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  // The identifier is fixed, so each window has a single icon and every call addresses it.
  data.uID = 1;
  data.uFlags = flags | NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  CopyText(data.szTip, hint_);
  // Balloon fields are sent only with NIF_INFO, so SetHint and SetIcon do not show the balloon
  // again.
  if (flags & NIF_INFO) {
    CopyText(data.szInfoTitle, balloonTitle);
    CopyText(data.szInfo, balloonText);
    data.dwInfoFlags = InfoFlags(balloonIcon);
    data.uTimeout = balloonTimeout;
  }
  Shell_NotifyIconW(action, &data);
}

void TrayIcon::SetHint(std::string_view hint) {
  hint_ = std::string(hint);
  if (visible_) Notify(NIM_MODIFY, 0);
}

void TrayIcon::SetIcon(HICON icon) {
  icon_ = icon;
  if (visible_) Notify(NIM_MODIFY, 0);
}

void TrayIcon::Show() {
  // Show and Hide track visible_, so repeated calls send NIM_ADD or NIM_DELETE only once.
  if (visible_) return;
  Notify(NIM_ADD, 0);
  visible_ = true;
}

void TrayIcon::Hide() {
  if (!visible_) return;
  Notify(NIM_DELETE, 0);
  visible_ = false;
}

void TrayIcon::ShowBalloon() {
  if (visible_) Notify(NIM_MODIFY, NIF_INFO);
}

LRESULT TrayIcon::WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The popup menu reports its commands to this window.
  if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0 && detail::DispatchMenuCommand(LOWORD(wParam)))
    return 0;
  // Unmatched menu identifiers and all other messages fall through to default processing.
  if (message != kCallbackMessage) return DefWindowProcW(window, message, wParam, lParam);
  Application& application = Application::Instance();
  switch (lParam) {
    case NIN_BALLOONUSERCLICK:
      if (OnBalloonClick) application.Guard([this] { OnBalloonClick(); });
      break;
    case WM_LBUTTONUP:
      if (OnClick) application.Guard([this] { OnClick(); });
      break;
    case WM_RBUTTONUP:
      // The callback carries no position here, so the menu opens at the cursor. This window owns
      // the menu, so the chosen command comes back through the WM_COMMAND branch above.
      if (popupMenu != nullptr) {
        POINT cursor;
        GetCursorPos(&cursor);
        popupMenu->Popup(window_, cursor.x, cursor.y);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace platform::gui
