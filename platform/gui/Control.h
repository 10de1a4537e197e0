#pragma once
// The base of every control on a form: a child window with a name, bounds in its form's client
// area, anchors, visibility, enabled state and a caption. Standard Win32 controls are subclassed
// so that their messages reach the object as well.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/Layout.h"
#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

class Form;

// How a control follows its form's client area besides its anchors.
enum class Align : uint8_t {
  None,    // bounds and anchors only
  Client,  // fills the whole client area
};

class Control : private detail::WindowTarget {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return handle_; }
  Form& Owner() const { return *form_; }
  const std::string& Name() const { return name_; }

  // Bounds in the form's client area, in device pixels.
  Rect Bounds() const;
  void SetBounds(const Rect& bounds);
  int Left() const { return Bounds().left; }
  int Top() const { return Bounds().top; }
  int Width() const { return Bounds().width; }
  int Height() const { return Bounds().height; }
  Size ClientSize() const;

  Anchors GetAnchors() const { return anchors_; }
  void SetAnchors(Anchors anchors);
  Align GetAlign() const { return align_; }
  void SetAlign(Align align);

  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  std::string Caption() const;
  void SetCaption(std::string_view caption);

  void Invalidate();
  void SetFocus();
  bool Focused() const;

  // Runs after the control's size changed.
  std::function<void()> OnResize;

 protected:
  // `form` owns the control; `layout` gives name, bounds (design pixels), caption, anchors,
  // visibility and enabled state.
  Control(Form& form, const ControlLayout& layout);

  // Creates the window: a standard class is subclassed, one of our own gets its messages directly.
  void CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, bool ownClass = false);

  // Every message of the control's window. Answer true with `result` set to stop default handling.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Notifications that the form receives on the control's behalf.
  virtual void HandleCommand(WORD notification) { (void)notification; }
  virtual bool HandleNotify(NMHDR* header, LRESULT& result) {
    (void)header, (void)result;
    return false;
  }
  // WM_CTLCOLOR*: colours for drawing the control; nullptr leaves the default.
  virtual HBRUSH ControlColors(HDC dc) {
    (void)dc;
    return nullptr;
  }
  // The cursor over the control; nullptr leaves the class cursor.
  virtual HCURSOR Cursor() const { return nullptr; }
  // The font the control draws with (the form's by default).
  virtual HFONT Font() const;

  // The default handling of a message (the class procedure, or the original one of a subclassed
  // standard control).
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Entry from the window procedure: HandleMessage, then the default, errors to the application.
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  int Scale(int designPixels) const;
  // Follows the form's new client size (anchors, alignment).
  virtual void FollowParent(const Size& client);

 private:
  friend class Form;
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
  // Where the anchors measure from: the bounds and the form's client size when they were last set.
  void RememberAnchorBase();

  Form* form_;  // owns the control
  std::string name_;
  HWND handle_ = nullptr;
  bool ownClass_ = false;
  Rect initialBounds_;  // device pixels, until the handle exists
  std::string initialCaption_;
  bool initialVisible_ = true;
  bool initialEnabled_ = true;
  Anchors anchors_ = kAnchorsTopLeft;
  Align align_ = Align::None;
  Rect anchorBounds_;
  Size anchorClient_;
};

}  // namespace platform::gui
