#pragma once
// Orvel.ControlBase: the base of the engine's window controls. It owns the engine canvas that the
// control's pages are drawn on (a Direct2D canvas), paints every pixel of its client area itself
// and never lets the window background be erased. Windows only.
#include <windows.h>

#include <memory>

#include "engine/base/WebColor.h"
#include "engine/paint/Canvas.h"
#include "platform/gui/CustomControl.h"

namespace orvel {

class TOrvelControlBase : public platform::gui::CustomControl {
 public:
  // The canvas is made here and lives until the control's own destructor has run, so it outlives
  // whatever a derived control releases through it.
  TOrvelControlBase(platform::gui::Form& form, const platform::gui::ControlLayout& layout);
  ~TOrvelControlBase() override;

  // The engine canvas; null only when it could not be made.
  TOrvelCanvas* GetCanvas() const { return Canvas.get(); }
  // The form's resolution over 96 (the screen's for a control without a form).
  virtual float GetDpiScale() const;
  // Color() as an opaque web colour.
  virtual TOrvelWebColor GetBackgroundColor() const;
  // The device context of the paint in progress; 0 outside a paint.
  virtual TOrvelDC GetCanvasHandle() const;

 protected:
  // The canvas the control draws with (a Direct2D canvas).
  virtual std::unique_ptr<TOrvelCanvas> CreateCanvas();
  // Draws the page; called for every paint while the canvas exists.
  virtual void PaintContent() = 0;
  // PaintContent when the canvas exists; otherwise the client area is filled with Color().
  void Paint(HDC dc, const RECT& clip) override;

 private:
  std::unique_ptr<TOrvelCanvas> Canvas;
  HDC PaintDC = nullptr;  // during a paint
};

}  // namespace orvel
