/*
 * Wraps a form's child window and routes its messages to the object. A window of an own class gets
 * them through its class procedure; a standard control is subclassed with the object pointer as
 * its subclass data. The initial bounds, caption, visibility and enabled state are read only by
 * CreateHandle, and after that the window holds the state. Anchoring measures from the bounds and
 * client size saved by RememberAnchorBase, which runs on creation, on SetBounds and on SetAnchors.
 * FollowParent recomputes the bounds from that saved base for each new client size.
 */
#include "platform/gui/Control.h"

#include <commctrl.h>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"

namespace platform::gui {

// Design pixels are scaled once here, at the form's resolution when the control is constructed.
Control::Control(Form& form, const ControlLayout& layout)
    : form_(&form),
      name_(layout.name),
      initialBounds_(ScaleForDpi(layout.bounds, form.PixelsPerInch())),
      initialCaption_(layout.caption),
      initialVisible_(layout.visible),
      initialEnabled_(layout.enabled),
      anchors_(layout.anchors) {}

Control::~Control() {
  if (handle_ != nullptr) {
    // A subclassed control loses its subclass before DestroyWindow, so the destroy messages go to
    // the original procedure rather than to an object being destroyed.
    if (ownClass_)
      SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    else
      RemoveWindowSubclass(handle_, SubclassProc, 0);
    HWND window = handle_;
    // handle_ is cleared before destroying, so nothing reached during destruction sees a live
    // handle.
    handle_ = nullptr;
    DestroyWindow(window);
  }
}

void Control::CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, bool ownClass) {
  ownClass_ = ownClass;
  // Every control is a child window. WS_CLIPSIBLINGS keeps overlapping siblings from painting over
  // each other.
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (initialVisible_) style |= WS_VISIBLE;
  if (!initialEnabled_) style |= WS_DISABLED;
  if (ownClass) {
    handle_ =
        detail::CreateTargetWindow(className, this, exStyle, style, initialCaption_, initialBounds_, form_->Handle());
  } else {
    handle_ = CreateWindowExW(exStyle, className, Utf8ToWide(initialCaption_).c_str(), style, initialBounds_.left,
                              initialBounds_.top, initialBounds_.width, initialBounds_.height, form_->Handle(), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (handle_ == nullptr) throw std::runtime_error("Could not create a control");
    // `this` becomes the subclass data that SubclassProc reads back; id 0 is used both here and
    // for removal.
    SetWindowSubclass(handle_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  // FALSE sets the font without a redraw.
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
  // The base comes from the window as created, so anchors first measure from the control's initial
  // position.
  RememberAnchorBase();
}

HFONT Control::Font() const { return form_->Font(); }

int Control::Scale(int designPixels) const { return form_->Scale(designPixels); }

Rect Control::Bounds() const {
  RECT rect;
  GetWindowRect(handle_, &rect);
  // GetWindowRect gives screen coordinates; mapping both corners (2 points) turns them into the
  // form's client coordinates.
  MapWindowPoints(HWND_DESKTOP, form_->Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return detail::FromRECT(rect);
}

void Control::SetBounds(const Rect& bounds) {
  SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
  RememberAnchorBase();
}

Size Control::ClientSize() const {
  RECT rect;
  GetClientRect(handle_, &rect);
  // A client rectangle always starts at 0,0, so right and bottom are the width and height.
  return {rect.right, rect.bottom};
}

void Control::SetAnchors(Anchors anchors) {
  anchors_ = anchors;
  RememberAnchorBase();
}

void Control::SetAlign(Align align) {
  align_ = align;
  // The alignment applies at once, against the form's current client size.
  FollowParent(form_->ClientSize());
}

void Control::RememberAnchorBase() {
  anchorBounds_ = Bounds();
  anchorClient_ = form_->ClientSize();
}

void Control::FollowParent(const Size& client) {
  Rect bounds = align_ == Align::Client ? Rect{0, 0, client.width, client.height}
                                        : AnchoredBounds(anchorBounds_, anchorClient_, client, anchors_);
  // Skipping an unchanged position avoids a needless WM_SIZE and repaint.
  if (bounds == Bounds()) return;
  SetWindowPos(handle_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads only the control's own style bit, so the answer is true even while its form is hidden.
bool Control::Visible() const { return (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the control without activating it.
void Control::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }

bool Control::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void Control::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

std::string Control::Caption() const { return detail::WindowText(handle_); }

void Control::SetCaption(std::string_view caption) { detail::SetWindowTextUtf8(handle_, caption); }

void Control::Invalidate() { InvalidateRect(handle_, nullptr, FALSE); }

void Control::SetFocus() { ::SetFocus(handle_); }

bool Control::Focused() const { return GetFocus() == handle_; }

bool Control::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  (void)wParam;
  switch (message) {
    case WM_SETCURSOR:
      // Only the client area takes the custom cursor; borders and scroll bars keep the default
      // choice.
      if (HCURSOR cursor = Cursor(); cursor != nullptr && LOWORD(lParam) == HTCLIENT) {
        SetCursor(cursor);
        // TRUE tells the system the cursor has been set.
        result = TRUE;
        return true;
      }
      return false;
    case WM_SIZE:
      // Answers false after OnResize, so WM_SIZE still gets its default handling.
      if (OnResize) Application::Instance().Guard([&] { OnResize(); });
      return false;
    default:
      return false;
  }
}

LRESULT Control::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ownClass_ ? DefWindowProcW(handle_, message, wParam, lParam)
                   : DefSubclassProc(handle_, message, wParam, lParam);
}

LRESULT Control::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  // When HandleMessage throws, Guard reports the error and `handled` stays false, so the message
  // falls through to default handling.
  Application::Instance().Guard([&] { handled = HandleMessage(message, wParam, lParam, result); });
  if (handled) return result;
  return DefaultMessage(message, wParam, lParam);
}

LRESULT Control::WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (handle_ == nullptr) handle_ = window;  // messages sent while CreateWindowEx runs
  // WM_NCDESTROY is the window's last message. It bypasses HandleMessage and clears handle_, so
  // the destructor does not destroy the window again.
  if (message == WM_NCDESTROY) {
    handle_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data) {
  (void)id;
  auto* control = reinterpret_cast<Control*>(data);
  if (message == WM_NCDESTROY) {
    // The subclass is removed on the last message, and handle_ is cleared so the destructor finds
    // no window left to destroy.
    RemoveWindowSubclass(window, SubclassProc, 0);
    control->handle_ = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  return control->Dispatch(message, wParam, lParam);
}

}  // namespace platform::gui
