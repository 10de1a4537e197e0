/*
 * Implements the engine's base window control. The canvas is made at construction. The form's
 * resolution and the control's colour are converted for the engine. During each paint,
 * PaintContent can reach that paint's device context through GetCanvasHandle.
 */
#include "engine/view/ControlBase.h"

#include "engine/paint/d2d/D2DCanvas.h"
#include "platform/gui/Form.h"
#include "platform/gui/Layout.h"

namespace orvel {

TOrvelControlBase::TOrvelControlBase(platform::gui::Form& form, const platform::gui::ControlLayout& layout)
    : platform::gui::CustomControl(form, layout), Canvas(CreateCanvas()) {}

TOrvelControlBase::~TOrvelControlBase() = default;

std::unique_ptr<TOrvelCanvas> TOrvelControlBase::CreateCanvas() { return std::make_unique<TOrvelD2DCanvas>(); }

float TOrvelControlBase::GetDpiScale() const {
  return static_cast<float>(Owner().PixelsPerInch()) / static_cast<float>(platform::gui::kDesignPixelsPerInch);
}

TOrvelWebColor TOrvelControlBase::GetBackgroundColor() const {
  const COLORREF color = Color();
  return TOrvelWebColor::Create(GetRValue(color), GetGValue(color), GetBValue(color), 255);
}

TOrvelDC TOrvelControlBase::GetCanvasHandle() const { return reinterpret_cast<TOrvelDC>(PaintDC); }

void TOrvelControlBase::Paint(HDC dc, const RECT& clip) {
  if (!Canvas) {
    platform::gui::CustomControl::Paint(dc, clip);
    return;
  }
  PaintDC = dc;
  // PaintDC is cleared on both the normal and the throwing path, so GetCanvasHandle answers null
  // outside a paint even after PaintContent fails.
  try {
    PaintContent();
  } catch (...) {
    PaintDC = nullptr;
    throw;
  }
  PaintDC = nullptr;
}

}  // namespace orvel
