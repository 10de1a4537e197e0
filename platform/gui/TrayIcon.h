#pragma once
// An icon in the notification area with a hint, a popup menu on the right button, and balloon
// notifications whose click is reported. The icon owns a hidden window that receives the
// shell's callback message.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

class PopupMenu;

// The icon of a balloon; the numbers are the program's balloon flags.
enum class BalloonIcon : uint8_t { None = 0, Info = 1, Warning = 2, Error = 3 };

class TrayIcon : private detail::WindowTarget {
 public:
  // The shell's callback message to the hidden window; lParam carries the mouse message or the
  // balloon notification (NIN_BALLOONUSERCLICK when the user clicked the balloon).
  static constexpr UINT kCallbackMessage = WM_USER + 25;

  TrayIcon();
  ~TrayIcon() override;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The hidden window that receives kCallbackMessage.
  HWND Handle() const { return window_; }

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string_view hint);
  // The picture in the notification area (not owned); the program's first icon by default.
  void SetIcon(HICON icon);
  bool Visible() const { return visible_; }
  void Show();
  void Hide();

  PopupMenu* popupMenu = nullptr;  // shown on the right button; not owned

  std::string balloonTitle;
  std::string balloonText;
  BalloonIcon balloonIcon = BalloonIcon::None;
  uint32_t balloonTimeout = 3000;  // milliseconds (newer systems decide themselves)
  // Shows the balloon with the four fields above (the icon must be visible).
  void ShowBalloon();

  std::function<void()> OnBalloonClick;
  std::function<void()> OnClick;  // left button released over the icon

 private:
  LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Notify(DWORD action, UINT flags);

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  std::string hint_;
  bool visible_ = false;
};

}  // namespace platform::gui
