#pragma once
// A top-level window built from a layout: frame and client size scaled from 96 dpi to the
// screen's, its controls (owned), anchors followed on resize, and the window's events.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/gui/Control.h"
#include "platform/gui/Layout.h"
#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

// What happens to a form that the user or the program closes.
enum class CloseAction : uint8_t {
  None,       // stays as it is
  Hide,       // hidden (the default of every form but the main form)
  Terminate,  // hidden and the application told to terminate (the default of the main form)
};

// Modifier keys and mouse buttons held during an input event.
enum class Shift : uint16_t { Shift = 1, Ctrl = 2, Alt = 4, Left = 8, Right = 16, Middle = 32, Double = 64 };
using ShiftState = uint16_t;
constexpr bool HasShift(ShiftState state, Shift s) { return (state & static_cast<ShiftState>(s)) != 0; }
// The modifier keys held now.
ShiftState KeyboardShiftState();

class Form : private detail::WindowTarget {
 public:
  // Builds the window (hidden) and its controls from the layout.
  explicit Form(const FormLayout& layout);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  HWND Handle() const { return handle_; }
  const std::string& Name() const { return name_; }
  // Resolution the form's layout is scaled to: the screen's when it was made, the monitor's after
  // it moved to one of another resolution.
  int PixelsPerInch() const { return pixelsPerInch_; }
  int Scale(int designPixels) const { return ScaleForDpi(designPixels, pixelsPerInch_); }
  HFONT Font() const { return font_; }
  HFONT UnderlinedFont() const { return underlinedFont_; }

  // Adds a control (design pixels in the layout); the form owns it.
  template <class T>
  T* Add(const ControlLayout& layout) {
    auto control = std::make_unique<T>(*this, layout);
    T* raw = control.get();
    AdoptControl(std::move(control));
    return raw;
  }
  // The control with this name, nullptr when there is none or it is not a T.
  template <class T = Control>
  T* Find(std::string_view name) const {
    for (const auto& control : controls_)
      if (control->Name() == name) return dynamic_cast<T*>(control.get());
    return nullptr;
  }
  // Like Find, but throws when the layout has no such control.
  template <class T>
  T& Get(std::string_view name) const {
    if (T* control = Find<T>(name)) return *control;
    ThrowMissingControl(name);
  }

  std::string Caption() const;
  void SetCaption(std::string_view caption);

  // Outer bounds in screen coordinates; while minimized or maximized, the normal bounds.
  Rect Bounds() const;
  // Places the form; a form placed before its first show is not centred then.
  void SetBounds(const Rect& bounds);
  int Left() const { return Bounds().left; }
  int Top() const { return Bounds().top; }
  int Width() const { return Bounds().width; }
  int Height() const { return Bounds().height; }
  Size ClientSize() const;
  void SetClientSize(const Size& size);

  bool Visible() const;
  // Shows the form (centred the first time when its layout says so) in its window state.
  void Show();
  void Hide();
  // Closes as the user would: OnClose decides, hiding by default (terminating for the main form).
  void Close();
  // Raises the form above the others and makes it the foreground window.
  void BringToFront();
  // Keyboard focus to the form window itself.
  void SetFocus();
  // The form window itself (not one of its controls) holds the keyboard focus.
  bool Focused() const;

  WindowState GetWindowState() const;
  void SetWindowState(WindowState state);

  bool ShowInTaskBar() const { return showInTaskBar_; }
  // Key-down events reach OnKeyDown before the focused control.
  bool keyPreview = false;

  // Events; each runs inside the application's error guard.
  std::function<void()> OnCreate;  // run once by Application::CreateForm
  std::function<void()> OnShow;    // the form became visible
  std::function<void()> OnHide;    // the form became hidden
  std::function<void(CloseAction&)> OnClose;
  std::function<void()> OnDestroy;            // the window is about to go
  std::function<void()> OnResize;             // the client size changed
  std::function<void()> OnChangeBounds;       // moved or resized
  std::function<void()> OnWindowStateChange;  // normal, minimized or maximized changed
  // A key went down (with keyPreview, before the focused control sees it); set key to 0 to
  // swallow it.
  std::function<void(WORD& key, ShiftState shift)> OnKeyDown;

  // From the message loop: offers a key-down message to OnKeyDown (keyPreview) and the dialog
  // keys (Tab between controls). True when the message was used up.
  bool PreTranslateMessage(MSG& message);

 protected:
  // Runs OnDestroy once, while the whole form still exists. The application calls it before it
  // deletes a form; a derived window whose handler needs its own members calls it first thing in
  // its destructor, for forms deleted some other way. The base destructor calls it last.
  void RunDestroyHandler();

 private:
  friend class Control;
  friend class Application;
  [[noreturn]] void ThrowMissingControl(std::string_view name) const;
  void AdoptControl(std::unique_ptr<Control> control);
  void CreateControls(const std::vector<ControlLayout>& layouts);
  // The form's fonts at its resolution (replacing and deleting any it had).
  void CreateFonts();
  Control* ControlOf(HWND window) const;
  void LayoutControls();
  void MoveTo(const Rect& bounds);
  // The form moved to a monitor of another resolution (WM_DPICHANGED): fonts, controls and frame
  // are scaled to it.
  void ChangeResolution(int pixelsPerInch, const RECT& suggested);
  LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT HandleClose();

  std::string name_;
  HWND handle_ = nullptr;
  int pixelsPerInch_;
  HFONT font_ = nullptr;            // owned
  HFONT underlinedFont_ = nullptr;  // owned
  FormPosition position_;
  bool placed_ = false;  // shown at least once
  bool showInTaskBar_;
  WindowState pendingState_ = WindowState::Normal;  // applied at the next Show while hidden
  WindowState lastState_ = WindowState::Normal;     // for OnWindowStateChange
  bool destroying_ = false;
  bool destroyHandlerRan_ = false;  // OnDestroy has run (it runs once, while the whole form still exists)

  std::vector<std::unique_ptr<Control>> controls_;  // owned, in creation order
};

}  // namespace platform::gui
