#pragma once
// The base of controls that draw themselves: paint, resize, keyboard, character, mouse, wheel,
// mouse-leave and lost-capture handlers as virtual operations, a cursor, focus and tab stop.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/gui/Control.h"
#include "platform/gui/Form.h"

namespace platform::gui {

enum class MouseButton : uint8_t { Left, Right, Middle };
enum class CursorKind : uint8_t { Default, Hand, IBeam, Cross, SizeAll };

class CustomControl : public Control {
 public:
  CustomControl(Form& form, const ControlLayout& layout);

  COLORREF Color() const { return color_; }
  void SetColor(COLORREF color);
  // A single-line sunken border around the client area, or none.
  void SetBorder(bool single);
  bool TabStop() const;
  void SetTabStop(bool tabStop);
  void SetCursorKind(CursorKind kind);
  CursorKind GetCursorKind() const { return cursor_; }

 protected:
  // Draws the area `clip` of the client area on `dc`. The background is never erased: every
  // pixel is the control's to paint. The default fills with Color().
  virtual void Paint(HDC dc, const RECT& clip);
  virtual void Resize() {}
  // Set key to 0 to swallow it.
  virtual void KeyDown(WORD& key, ShiftState shift) { (void)key, (void)shift; }
  // One character as UTF-8; empty it to swallow it.
  virtual void KeyPress(std::string& character) { (void)character; }
  // Positions in device pixels of the client area; a double click has Shift::Double.
  virtual void MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    (void)button, (void)shift, (void)x, (void)y;
  }
  virtual void MouseMove(ShiftState shift, int x, int y) { (void)shift, (void)x, (void)y; }
  virtual void MouseUp(MouseButton button, ShiftState shift, int x, int y) {
    (void)button, (void)shift, (void)x, (void)y;
  }
  // Delta in wheel units (120 a notch, positive away from the user); answer true when handled.
  virtual bool MouseWheel(ShiftState shift, int delta, int x, int y) {
    (void)shift, (void)delta, (void)x, (void)y;
    return false;
  }
  virtual void MouseLeave() {}
  // Another window took the mouse capture while a button was down here: no release will come.
  virtual void MouseCaptureLost() {}

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  HCURSOR Cursor() const override;

 private:
  COLORREF color_ = RGB(255, 255, 255);
  CursorKind cursor_ = CursorKind::Default;
  bool tracking_ = false;      // asked for the mouse-leave notification
  bool pressCapture_ = false;  // holds the capture that a button press took, until its release
  wchar_t highSurrogate_ = 0;  // first half of a character that comes in two WM_CHAR messages
};

}  // namespace platform::gui
