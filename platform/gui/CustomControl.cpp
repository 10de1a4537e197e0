/*
 * Gives self-drawn controls a window procedure that turns raw Win32 input messages into virtual
 * handlers. Paint, Resize, KeyDown, KeyPress, the mouse handlers, MouseLeave and MouseCaptureLost
 * are called from HandleMessage, and anything not fully handled falls through to
 * Control::HandleMessage. Three pieces of state span messages: tracking_ re-arms mouse-leave
 * tracking after each leave, pressCapture_ marks a capture taken by a button press so that losing
 * it can be reported, and highSurrogate_ joins a character that arrives in two WM_CHAR messages.
 * Colour, border, tab stop and cursor kind are setters that change the window or its styles and
 * redraw where needed.
 */
#include "platform/gui/CustomControl.h"

#include <windowsx.h>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"

namespace platform::gui {

namespace {

// Alt is not part of the MK_ flags in mouse messages, so it is read from the keyboard state, where
// the high bit means the key is down.
ShiftState MouseShiftState(WPARAM keys) {
  ShiftState state = 0;
  if (keys & MK_SHIFT) state |= static_cast<ShiftState>(Shift::Shift);
  if (keys & MK_CONTROL) state |= static_cast<ShiftState>(Shift::Ctrl);
  if (GetKeyState(VK_MENU) & 0x8000) state |= static_cast<ShiftState>(Shift::Alt);
  if (keys & MK_LBUTTON) state |= static_cast<ShiftState>(Shift::Left);
  if (keys & MK_RBUTTON) state |= static_cast<ShiftState>(Shift::Right);
  if (keys & MK_MBUTTON) state |= static_cast<ShiftState>(Shift::Middle);
  return state;
}

}  // namespace

CustomControl::CustomControl(Form& form, const ControlLayout& layout) : Control(form, layout) {
  // The last argument differs from the standard controls, which pass only three arguments to
  // CreateHandle.
  CreateHandle(detail::kCustomControlClass, 0, 0, true);
}

void CustomControl::SetColor(COLORREF color) {
  color_ = color;
  // The new colour shows at the next paint of the default Paint, which fills with it.
  Invalidate();
}

void CustomControl::SetBorder(bool single) {
  LONG_PTR exStyle = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
  exStyle = single ? (exStyle | WS_EX_CLIENTEDGE) : (exStyle & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, exStyle);
  // SWP_FRAMECHANGED makes the system recompute and redraw the frame, so the extended-style change
  // takes effect without moving or resizing the control.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

bool CustomControl::TabStop() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_TABSTOP) != 0; }

void CustomControl::SetTabStop(bool tabStop) {
  LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  SetWindowLongPtrW(Handle(), GWL_STYLE, tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
}

void CustomControl::SetCursorKind(CursorKind kind) {
  cursor_ = kind;
  POINT point;
  GetCursorPos(&point);
  // The cursor is replaced at once only while the pointer is over this window; otherwise the new
  // kind applies when Cursor() is next asked for.
  if (WindowFromPoint(point) == Handle()) SetCursor(Cursor());
}

HCURSOR CustomControl::Cursor() const {
  switch (cursor_) {
    case CursorKind::Hand:
      return LoadCursorW(nullptr, IDC_HAND);
    case CursorKind::IBeam:
      return LoadCursorW(nullptr, IDC_IBEAM);
    case CursorKind::Cross:
      return LoadCursorW(nullptr, IDC_CROSS);
    case CursorKind::SizeAll:
      return LoadCursorW(nullptr, IDC_SIZEALL);
    case CursorKind::Default:
      break;
  }
  return LoadCursorW(nullptr, IDC_ARROW);
}

void CustomControl::Paint(HDC dc, const RECT& clip) {
  // The brush is created and deleted on every paint, and only the clip rectangle is filled.
  HBRUSH brush = CreateSolidBrush(color_);
  FillRect(dc, &clip, brush);
  DeleteObject(brush);
}

bool CustomControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Coordinates are taken for every message, but only the mouse cases use them; for the wheel they
  // are screen coordinates.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const auto doubleClick = static_cast<ShiftState>(Shift::Double);
  switch (message) {
    case WM_ERASEBKGND:
      // Answering nonzero tells the system that the background is already erased, so Paint is the
      // only thing that draws and the control does not flicker.
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Handle(), &paint);
      // BeginPaint and EndPaint bracket the guarded Paint, so the update region is validated and
      // WM_PAINT does not keep coming.
      Application::Instance().Guard([&] { Paint(dc, paint.rcPaint); });
      EndPaint(Handle(), &paint);
      return true;
    }
    case WM_SIZE:
      Resize();
      break;
    case WM_GETDLGCODE:
      // Asks the dialog manager to pass Tab, arrows and all other keys to this control instead of
      // using them to move the focus.
      result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(wParam);
      KeyDown(key, KeyboardShiftState());
      // A handler that set the key to 0 has swallowed it: the base handler is skipped.
      if (key == 0) return true;
      break;
    }
    case WM_CHAR: {
      const auto unit = static_cast<wchar_t>(wParam);
      // A high surrogate only stores its half and waits; for example, an emoji arrives as 0xD83D
      // and then 0xDE00, and the pair becomes one four-byte UTF-8 character.
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = unit;
        return true;
      }
      std::wstring wide;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (highSurrogate_ == 0) return true;  // half a character: dropped
        wide = {highSurrogate_, unit};
      } else {
        wide = {unit};
      }
      // Cleared after every complete character, so a high surrogate followed by an ordinary unit
      // is dropped and the ordinary unit is delivered alone.
      highSurrogate_ = 0;
      std::string character = WideToUtf8(wide);
      KeyPress(character);
      if (character.empty()) return true;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      const bool isDouble = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
      const MouseButton button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)   ? MouseButton::Left
                                 : (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) ? MouseButton::Right
                                                                                              : MouseButton::Middle;
      // Clicking gives the focus only to a control that is a tab stop.
      if (TabStop() && GetFocus() != Handle()) ::SetFocus(Handle());
      // Capturing the mouse makes moves and the release keep coming here while the button is held
      // outside the control.
      SetCapture(Handle());
      pressCapture_ = true;
      MouseDown(button, static_cast<ShiftState>(MouseShiftState(wParam) | (isDouble ? doubleClick : 0)), x, y);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // wParam holds the buttons still down after this release, so the capture is kept until the
      // last pressed button comes up.
      if (GetCapture() == Handle() && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
        // The flag is cleared before ReleaseCapture because ReleaseCapture sends
        // WM_CAPTURECHANGED, which would otherwise report a lost capture.
        pressCapture_ = false;  // given up here: the capture is not lost
        ReleaseCapture();
      }
      const MouseButton button = message == WM_LBUTTONUP   ? MouseButton::Left
                                 : message == WM_RBUTTONUP ? MouseButton::Right
                                                           : MouseButton::Middle;
      MouseUp(button, MouseShiftState(wParam), x, y);
      return true;
    }
    case WM_MOUSEMOVE:
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
        // The flag is set only when tracking succeeds, so a failed request is retried on the next
        // move.
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      MouseMove(MouseShiftState(wParam), x, y);
      return true;
    case WM_CAPTURECHANGED:
      // The capture went elsewhere (another window, a menu, a drag of the system) while a button was
      // down: its release will reach that window, not this one.
      if (pressCapture_ && reinterpret_cast<HWND>(lParam) != Handle()) {
        pressCapture_ = false;
        MouseCaptureLost();
      }
      break;
    case WM_MOUSELEAVE:
      // A leave ends the tracking request, so clearing the flag lets the next WM_MOUSEMOVE ask
      // again.
      tracking_ = false;
      MouseLeave();
      return true;
    case WM_MOUSEWHEEL: {
      POINT point{x, y};
      // Wheel positions come in screen coordinates, so they are converted to the client area that
      // the other mouse handlers use.
      ScreenToClient(Handle(), &point);
      // When MouseWheel answers false, the message goes on to the base handler.
      if (MouseWheel(MouseShiftState(GET_KEYSTATE_WPARAM(wParam)), GET_WHEEL_DELTA_WPARAM(wParam), point.x, point.y))
        return true;
      break;
    }
    default:
      break;
  }
  return Control::HandleMessage(message, wParam, lParam, result);
}

}  // namespace platform::gui
