/*
 * Builds a top-level window from a FormLayout, owns its controls and the two fonts they share, and
 * routes the window's messages to controls and to the OnXxx handlers. The constructor creates the
 * fonts, then the window, then the controls in layout order, so every control finds the fonts it
 * uses. Bounds, placement and window state are read and set through the normal, restored position
 * while the window is minimized, maximized or hidden, and pendingState_ carries the wanted state
 * until the next Show. A change of resolution rescales the fonts and the controls' anchor bases
 * and lays the controls out again; WindowMessage is the single entry point for the form's window
 * messages.
 */
#include "platform/gui/Form.h"

#include <stdexcept>
#include <utility>

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Image.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StringGrid.h"
#include "platform/log/Format.h"

namespace platform::gui {

namespace {

// Builds the window style from the border and the requested icons; BorderStyle::None returns early
// as a bare popup, so its icons are ignored.
DWORD FrameStyle(BorderStyle border, BorderIcons icons) {
  DWORD style = WS_CLIPCHILDREN;
  switch (border) {
    case BorderStyle::Sizeable:
      style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
      break;
    case BorderStyle::Single:
      style |= WS_OVERLAPPED | WS_CAPTION;
      break;
    case BorderStyle::Dialog:
      style |= WS_POPUP | WS_CAPTION;
      break;
    case BorderStyle::None:
      // WS_CLIPCHILDREN stays in every result so that the form's own painting does not draw over
      // its controls.
      return style | WS_POPUP;
  }
  if (icons & static_cast<BorderIcons>(BorderIcon::SystemMenu)) {
    style |= WS_SYSMENU;
    // A dialog frame has no minimize or maximize box.
    if (border != BorderStyle::Dialog) {
      // Minimize and maximize boxes are added only together with the system menu, since without
      // WS_SYSMENU the caption shows no boxes.
      if (icons & static_cast<BorderIcons>(BorderIcon::Minimize)) style |= WS_MINIMIZEBOX;
      if (icons & static_cast<BorderIcons>(BorderIcon::Maximize)) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

// The message font of the system, at the given resolution.
LOGFONTW MessageFont(int pixelsPerInch) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    // When the system metrics cannot be read, a fallback font of 12 pixels in Tahoma is used
    // instead.
    font.lfHeight = -12;
    wcscpy(font.lfFaceName, L"Tahoma");
  }
  // The system's metrics are at the system's resolution.
  font.lfHeight = MulDiv(font.lfHeight, pixelsPerInch, ScreenPixelsPerInch());
  return font;
}

// The ShowWindow command that puts a window into `state`; `normalCommand` is the one for the normal
// state, which depends on where the window comes from.
int ShowCommand(WindowState state, int normalCommand) {
  switch (state) {
    case WindowState::Minimized:
      // The minimized and maximized states have their own show commands whatever normalCommand is.
      return SW_SHOWMINIMIZED;
    case WindowState::Maximized:
      return SW_SHOWMAXIMIZED;
    case WindowState::Normal:
      break;
  }
  return normalCommand;
}

// The offset of workspace coordinates (used by window placements) from screen coordinates.
POINT WorkspaceOffset(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  // For example, a task bar 40 pixels high along the top of the monitor gives the offset (0, 40);
  // placement rectangles are measured from the work area, screen rectangles from the monitor.
  return POINT{info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

}  // namespace

ShiftState KeyboardShiftState() {
  ShiftState state = 0;
  // GetKeyState sets the high bit while a key is down.
  if (GetKeyState(VK_SHIFT) & 0x8000) state |= static_cast<ShiftState>(Shift::Shift);
  if (GetKeyState(VK_CONTROL) & 0x8000) state |= static_cast<ShiftState>(Shift::Ctrl);
  if (GetKeyState(VK_MENU) & 0x8000) state |= static_cast<ShiftState>(Shift::Alt);
  return state;
}

Form::Form(const FormLayout& layout)
    : name_(layout.name),
      pixelsPerInch_(Application::Instance().PixelsPerInch()),
      position_(layout.position),
      showInTaskBar_(layout.showInTaskBar) {
  // The fonts come first, because the controls created at the end of the constructor take them.
  CreateFonts();

  const DWORD style = FrameStyle(layout.borderStyle, layout.borderIcons);
  DWORD exStyle = layout.showInTaskBar ? WS_EX_APPWINDOW : 0;
  if (layout.borderStyle == BorderStyle::Dialog) exStyle |= WS_EX_DLGMODALFRAME;
  // Only the width and height are scaled to the form's resolution; the position is used as given.
  Rect bounds{layout.bounds.left, layout.bounds.top, Scale(layout.bounds.width), Scale(layout.bounds.height)};
  // A client size with both sides positive wins over the layout's outer size, and
  // AdjustWindowRectEx adds the frame and caption around it.
  if (layout.clientSize.width > 0 && layout.clientSize.height > 0) {
    RECT frame{0, 0, Scale(layout.clientSize.width), Scale(layout.clientSize.height)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    bounds.width = frame.right - frame.left;
    bounds.height = frame.bottom - frame.top;
  }
  // A form without its own task-bar button is owned by the main form, which keeps it off the bar.
  Form* main = Application::Instance().MainForm();
  HWND owner = !layout.showInTaskBar && main != nullptr ? main->Handle() : nullptr;
  // The window procedure can run before this assignment returns, which is why WindowMessage stores
  // the handle itself on the first message.
  handle_ = detail::CreateTargetWindow(detail::kFormClass, this, exStyle, style, layout.caption, bounds, owner);
  CreateControls(layout.controls);
}

void Form::RunDestroyHandler() {
  if (destroyHandlerRan_) return;
  // The flag is set before the handler runs, so OnDestroy runs at most once even if the destructor
  // or a message leads here again.
  destroyHandlerRan_ = true;
  if (OnDestroy) Application::Instance().Guard([&] { OnDestroy(); });
}

Form::~Form() {
  // Set first so that WM_SHOWWINDOW sent while the window is destroyed raises neither OnShow nor
  // OnHide.
  destroying_ = true;
  RunDestroyHandler();
  // The controls are destroyed while the form's window and fonts still exist.
  controls_.clear();
  if (handle_ != nullptr) {
    // Clearing the window's user data before DestroyWindow stops the window from referring to this
    // object while it is torn down.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
  DeleteObject(font_);
  DeleteObject(underlinedFont_);
}

void Form::CreateFonts() {
  // Any fonts already held are deleted first; ChangeResolution sets both members to null
  // beforehand so that the fonts in use are kept until the controls are switched.
  if (font_ != nullptr) DeleteObject(font_);
  if (underlinedFont_ != nullptr) DeleteObject(underlinedFont_);
  LOGFONTW font = MessageFont(pixelsPerInch_);
  font_ = CreateFontIndirectW(&font);
  font.lfUnderline = TRUE;
  underlinedFont_ = CreateFontIndirectW(&font);
}

void Form::CreateControls(const std::vector<ControlLayout>& layouts) {
  for (const ControlLayout& layout : layouts) {
    // Controls are added in layout order, which is also the order in which LayoutControls asks
    // them to follow the form.
    switch (layout.kind) {
      case ControlKind::Label:
        Add<Label>(layout);
        break;
      case ControlKind::LinkLabel:
        Add<LinkLabel>(layout);
        break;
      case ControlKind::Button:
        Add<Button>(layout);
        break;
      case ControlKind::ComboBox:
        Add<ComboBox>(layout);
        break;
      case ControlKind::StringGrid:
        Add<StringGrid>(layout);
        break;
      case ControlKind::ProgressBar:
        Add<ProgressBar>(layout);
        break;
      case ControlKind::StatusBar:
        Add<StatusBar>(layout);
        break;
      case ControlKind::Image:
        Add<Image>(layout);
        break;
    }
  }
}

void Form::AdoptControl(std::unique_ptr<Control> control) { controls_.push_back(std::move(control)); }

void Form::ThrowMissingControl(std::string_view name) const {
  // Raised as a logic error naming both the form and the missing control.
  throw std::logic_error(FormatText("Form \"%s\" has no control \"%s\"", name_, name));
}

Control* Form::ControlOf(HWND window) const {
  // A linear search; a window that is not one of this form's controls gives nullptr, so its
  // messages fall through to the default handling.
  for (const auto& control : controls_)
    if (control->Handle() == window) return control.get();
  return nullptr;
}

std::string Form::Caption() const { return detail::WindowText(handle_); }

void Form::SetCaption(std::string_view caption) { detail::SetWindowTextUtf8(handle_, caption); }

Rect Form::Bounds() const {
  // While the window is minimized or maximized, the restored position is answered, moved from
  // work-area to screen coordinates by the monitor's offset.
  if (IsIconic(handle_) || IsZoomed(handle_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(handle_, &placement);
    const POINT offset = WorkspaceOffset(handle_);
    Rect bounds = detail::FromRECT(placement.rcNormalPosition);
    bounds.left += offset.x;
    bounds.top += offset.y;
    return bounds;
  }
  RECT rect;
  GetWindowRect(handle_, &rect);
  return detail::FromRECT(rect);
}

void Form::SetBounds(const Rect& bounds) {
  // Placed by the program: no centring at the first show.
  placed_ = true;
  MoveTo(bounds);
}

void Form::MoveTo(const Rect& bounds) {
  // In the minimized or maximized state only the restored position is changed, so the window keeps
  // its state and takes the new bounds when restored.
  if (IsIconic(handle_) || IsZoomed(handle_)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(handle_, &placement);
    const POINT offset = WorkspaceOffset(handle_);
    placement.rcNormalPosition =
        detail::ToRECT({bounds.left - offset.x, bounds.top - offset.y, bounds.width, bounds.height});
    SetWindowPlacement(handle_, &placement);
    return;
  }
  SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Size Form::ClientSize() const {
  RECT rect;
  GetClientRect(handle_, &rect);
  return {rect.right, rect.bottom};
}

void Form::SetClientSize(const Size& size) {
  RECT frame{0, 0, size.width, size.height};
  // The current styles decide the frame size, so the outer size grows by exactly the frame and
  // caption around the requested client size.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(handle_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(handle_, GWL_EXSTYLE)));
  const Rect bounds = Bounds();
  // The form keeps its top-left corner and changes only its size.
  MoveTo({bounds.left, bounds.top, frame.right - frame.left, frame.bottom - frame.top});
}

bool Form::Visible() const { return IsWindowVisible(handle_) != FALSE; }

void Form::Show() {
  // Centring in the primary work area happens once, at the first Show, and only for forms that no
  // call to SetBounds has placed.
  if (!placed_ && position_ == FormPosition::ScreenCenter) {
    const Rect bounds = Bounds();
    MoveTo(CentredIn(PrimaryWorkArea(), {bounds.width, bounds.height}));
  }
  placed_ = true;
  if (Visible()) {
    // A visible window is only shown again; its current state is left as it is.
    ShowWindow(handle_, SW_SHOW);
    return;
  }
  // A hidden window keeps its minimized or maximized state: to show it normal it is restored.
  ShowWindow(handle_, ShowCommand(pendingState_, IsIconic(handle_) || IsZoomed(handle_) ? SW_RESTORE : SW_SHOW));
}

void Form::Hide() {
  if (!Visible()) return;
  // The state at the moment of hiding is kept so that the next Show restores it.
  pendingState_ = GetWindowState();
  ShowWindow(handle_, SW_HIDE);
}

void Form::Close() { SendMessageW(handle_, WM_CLOSE, 0, 0); }

LRESULT Form::HandleClose() {
  Application& application = Application::Instance();
  // By default, closing the main form ends the program and closing any other form hides it;
  // OnClose may change the action, and None keeps the form open.
  CloseAction action = application.MainForm() == this ? CloseAction::Terminate : CloseAction::Hide;
  if (OnClose) application.Guard([&] { OnClose(action); });
  if (action == CloseAction::None) return 0;
  Hide();
  if (action == CloseAction::Terminate) application.Terminate();
  // Returning 0 without DefWindowProcW keeps the system from destroying the window, so a closed
  // form can be shown again.
  return 0;
}

void Form::BringToFront() {
  SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(handle_);
}

void Form::SetFocus() { ::SetFocus(handle_); }

bool Form::Focused() const { return GetFocus() == handle_; }

WindowState Form::GetWindowState() const {
  // While hidden, the state that the next Show will apply is answered instead of the window's own.
  if (!Visible()) return pendingState_;
  if (IsIconic(handle_)) return WindowState::Minimized;
  if (IsZoomed(handle_)) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form::SetWindowState(WindowState state) {
  if (!Visible()) {
    pendingState_ = state;
    return;
  }
  // SW_RESTORE leaves the minimized or maximized state when Normal is asked for.
  ShowWindow(handle_, ShowCommand(state, SW_RESTORE));
}

void Form::ChangeResolution(int pixelsPerInch, const RECT& suggested) {
  // A resolution of zero or below is ignored, so nothing is divided by or scaled to it.
  if (pixelsPerInch <= 0) return;
  const int old = pixelsPerInch_;
  pixelsPerInch_ = pixelsPerInch;
  // The controls let go of the old fonts only when given the new ones.
  HFONT oldFont = std::exchange(font_, nullptr);
  HFONT oldUnderlinedFont = std::exchange(underlinedFont_, nullptr);
  CreateFonts();
  for (const auto& control : controls_) {
    // Anchor rectangles are rescaled from the old to the new resolution so that the layout after
    // the move keeps their proportions.
    control->anchorBounds_ = ScaleForDpi(control->anchorBounds_, pixelsPerInch_, old);
    control->anchorClient_ = ScaleForDpi(control->anchorClient_, pixelsPerInch_, old);
    SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(control->Font()), FALSE);
  }
  DeleteObject(oldFont);
  DeleteObject(oldUnderlinedFont);
  // The frame goes where the system suggests; the resize lays the controls out from their
  // rescaled anchor bases.
  const Rect bounds = detail::FromRECT(suggested);
  SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The resize from SetWindowPos may already lay the controls out; this call makes sure they
  // follow the final client size.
  LayoutControls();
  InvalidateRect(handle_, nullptr, TRUE);
}

void Form::LayoutControls() {
  const Size client = ClientSize();
  for (const auto& control : controls_) control->FollowParent(client);
}

bool Form::PreTranslateMessage(MSG& message) {
  // Only messages for this form's window or its child windows are handled here.
  if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
  if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && keyPreview && OnKeyDown) {
    WORD key = static_cast<WORD>(message.wParam);
    Application::Instance().Guard([&] { OnKeyDown(key, KeyboardShiftState()); });
    // A key preview handler that set the key to 0 swallows it; otherwise a changed key replaces
    // the one in the message.
    if (key == 0) return true;
    message.wParam = key;
  }
  // IsDialogMessageW gives the form Tab and arrow navigation between controls and answers whether
  // it used the message.
  return IsDialogMessageW(handle_, &message) != FALSE;
}

LRESULT Form::WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent during window creation arrive before the constructor has stored the handle, so
  // the first message stores it.
  if (handle_ == nullptr) handle_ = window;
  Application& application = Application::Instance();
  switch (message) {
    case WM_COMMAND:
      // A nonzero lParam is the window of the control that sent the notification; a zero lParam
      // with notification code 0 is a menu command.
      if (lParam != 0) {
        if (Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
          application.Guard([&] { control->HandleCommand(HIWORD(wParam)); });
          return 0;
        }
      } else if (HIWORD(wParam) == 0 && detail::DispatchMenuCommand(LOWORD(wParam))) {
        return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (Control* control = ControlOf(header->hwndFrom)) {
        LRESULT result = 0;
        bool handled = false;
        application.Guard([&] { handled = control->HandleNotify(header, result); });
        if (handled) return result;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
        // A control that returns no brush leaves the message to the default handling.
        if (HBRUSH brush = control->ControlColors(reinterpret_cast<HDC>(wParam)))
          return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_SIZE: {
      // Layout is skipped when minimizing, because the client area then shrinks to nothing.
      if (wParam != SIZE_MINIMIZED) LayoutControls();
      const WindowState state = wParam == SIZE_MINIMIZED   ? WindowState::Minimized
                                : wParam == SIZE_MAXIMIZED ? WindowState::Maximized
                                                           : WindowState::Normal;
      if (OnResize) application.Guard([&] { OnResize(); });
      if (OnChangeBounds) application.Guard([&] { OnChangeBounds(); });
      // OnWindowStateChange is raised only when the state differs from the last WM_SIZE, while
      // OnResize and OnChangeBounds come with every WM_SIZE.
      if (state != lastState_) {
        lastState_ = state;
        if (OnWindowStateChange) application.Guard([&] { OnWindowStateChange(); });
      }
      return 0;
    }
    case WM_MOVE:
      if (OnChangeBounds) application.Guard([&] { OnChangeBounds(); });
      return 0;
    case WM_SHOWWINDOW:
      // lParam 0 means the change comes from a ShowWindow call and not from the owner being
      // minimized or restored.
      if (lParam == 0 && !destroying_) {
        auto& handler = wParam ? OnShow : OnHide;
        if (handler) application.Guard([&] { handler(); });
      }
      break;
    case WM_CLOSE:
      return HandleClose();
    case WM_NCDESTROY:
      // Destroyed by the system with its owner window: the object must not destroy it again.
      handle_ = nullptr;
      break;
    case WM_DPICHANGED:
      // The high word of wParam is the new vertical resolution, and lParam points to the window
      // rectangle that the system suggests for it.
      ChangeResolution(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::gui
