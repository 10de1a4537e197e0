/*
 * Adapts the window control's events to the view core. The constructor makes the core on the
 * control's canvas. BindCore wires the core's callbacks back to the window for repaint, cursor,
 * focus, size, resolution, clipboard, caret timer and input-method placement. Each input override
 * runs the base handler first and then hands the translated input to the core, and caret timer
 * ticks also go to the core.
 */
#include "engine/view/HtmlViewBase.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <cmath>

#include "engine/dom/Document.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Form.h"

namespace orvel {

namespace {

using platform::gui::HasShift;
using platform::gui::Shift;
using platform::gui::ShiftState;

constexpr uint32_t kCaretBlinkMilliseconds = 530;
// Bits of the state passed to Core->KeyDown; Shift with Ctrl gives 1 | 4 = 5.
constexpr uint32_t kKeyShiftState = 1;  // the document's shift-state bits
constexpr uint32_t kKeyAltState = 2;
constexpr uint32_t kKeyCtrlState = 4;

uint32_t DocumentShiftState(ShiftState shift) {
  uint32_t state = 0;
  if (HasShift(shift, Shift::Shift)) state |= kKeyShiftState;
  if (HasShift(shift, Shift::Alt)) state |= kKeyAltState;
  if (HasShift(shift, Shift::Ctrl)) state |= kKeyCtrlState;
  return state;
}

// Ctrl+A, Ctrl+C and the other control keys also arrive as characters below the space (and DEL
// for Ctrl+Backspace); they are keys, not text.
bool IsControlCharacter(const std::string& character) {
  // Only a single byte counts: Ctrl+C arrives as 0x03 and is refused, while a multi-byte UTF-8
  // character always goes through.
  return character.size() == 1 && (static_cast<unsigned char>(character[0]) < 0x20 || character[0] == 0x7F);
}

}  // namespace

TOrvelHtmlViewBase::TOrvelHtmlViewBase(platform::gui::Form& form, const platform::gui::ControlLayout& layout)
    : TOrvelCustomControl(form, layout) {
  SetBorder(true);
  SetColor(RGB(255, 255, 255));
  // The core draws on the canvas that the base constructor already made, so the core can only be
  // created after the base.
  Core = std::make_unique<TOrvelHtmlViewCore>(*GetCanvas());
  BindCore();
  CaretTimer.SetInterval(kCaretBlinkMilliseconds);
  CaretTimer.OnTimer = [this] { CaretTimerTick(); };
  CaretTimer.SetEnabled(true);
}

TOrvelHtmlViewBase::~TOrvelHtmlViewBase() {
  // The timer is stopped before the core is released, so no tick calls into a core that is being
  // destroyed.
  CaretTimer.SetEnabled(false);
  Core.reset();
}

void TOrvelHtmlViewBase::BindCore() {
  Core->OnInvalidate = [this] { Invalidate(); };
  // The core's kind is passed on as its number; SetCursorKind turns any unknown number into the
  // default arrow.
  Core->OnSetCursorKind = [this](TOrvelCursorKind kind) { SetCursorKind(static_cast<uint8_t>(kind)); };
  Core->OnSetFocus = [this] { SetFocus(); };
  Core->OnGetClientWidth = [this] { return static_cast<float>(ClientSize().width); };
  Core->OnGetClientHeight = [this] { return static_cast<float>(ClientSize().height); };
  Core->OnGetDpiScale = [this] { return GetDpiScale(); };
  Core->OnGetBackgroundColor = [this] { return GetBackgroundColor(); };
  Core->OnCopyText = [](std::string_view text) { platform::gui::SetClipboardText(text); };
  Core->OnGetTickCount = [] { return static_cast<uint64_t>(GetTickCount64()); };
  Core->OnRestartCaretTimer = [this] { CaretTimer.Restart(); };
  Core->OnUpdateImePosition = [this] { UpdateImePosition(); };
}

void TOrvelHtmlViewBase::LoadFromFile(std::string_view fileName, std::string_view baseUrl) {
  Core->LoadFromFile(fileName, baseUrl);
}

void TOrvelHtmlViewBase::UpdateImePosition() {
  // The composition window of an input method opens at the caret of the focused text field.
  const TOrvelDocument* document = Core ? Core->GetDocument() : nullptr;
  float caretX = 0;
  float caretY = 0;
  float caretHeight = 0;
  // With no document (nothing loaded, or an SVG page) or no caret, the composition window stays
  // where it is.
  if (document == nullptr || !document->GetCaretPosition(caretX, caretY, caretHeight)) return;
  const double scale = GetDpiScale();
  const double zoom = Core->GetZoom();
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  // The caret is in CSS pixels; it is zoomed and then scaled to device pixels. For example, caretX
  // 100 at zoom 2 and scale 1.5 gives 300. For y, the scroll position is subtracted first, so the
  // point is relative to the visible top.
  form.ptCurrentPos.x = static_cast<LONG>(std::nearbyint(scale * (caretX * zoom)));
  form.ptCurrentPos.y = static_cast<LONG>(std::nearbyint(scale * ((caretY - Core->GetScrollY()) * zoom)));
  HIMC context = ImmGetContext(Handle());
  if (context == nullptr) return;
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(Handle(), context);
}

void TOrvelHtmlViewBase::PaintContent() {
  if (!Core) return;
  const platform::gui::Size client = ClientSize();
  // The canvas is sized to the current client area on every paint, before the core draws.
  GetCanvas()->SetSize(client.width, client.height, 1.0f);
  Core->Paint(GetCanvasHandle());
}

void TOrvelHtmlViewBase::Resize() {
  TOrvelCustomControl::Resize();
  if (Core) Core->Resize();
}

void TOrvelHtmlViewBase::KeyDown(WORD& key, ShiftState shift) {
  TOrvelCustomControl::KeyDown(key, shift);
  // A key that the base handler already zeroed is not offered to the core; a key the core handled
  // comes back as 0.
  if (key != 0 && Core && Core->KeyDown(key, DocumentShiftState(shift), HasShift(shift, Shift::Ctrl))) key = 0;
}

void TOrvelHtmlViewBase::KeyPress(std::string& character) {
  TOrvelCustomControl::KeyPress(character);
  if (character.empty() || IsControlCharacter(character) || !Core) return;
  // Clearing the character tells the caller that the core used it.
  if (Core->KeyPress(character)) character.clear();
}

void TOrvelHtmlViewBase::MouseDown(platform::gui::MouseButton button, ShiftState shift, int x, int y) {
  TOrvelCustomControl::MouseDown(button, shift, x, y);
  if (Core) Core->MouseDown(button == platform::gui::MouseButton::Left, HasShift(shift, Shift::Double), x, y);
}

void TOrvelHtmlViewBase::MouseMove(ShiftState shift, int x, int y) {
  TOrvelCustomControl::MouseMove(shift, x, y);
  if (Core) Core->MouseMove(x, y);
}

void TOrvelHtmlViewBase::MouseUp(platform::gui::MouseButton button, ShiftState shift, int x, int y) {
  TOrvelCustomControl::MouseUp(button, shift, x, y);
  if (Core) Core->MouseUp(button == platform::gui::MouseButton::Left, x, y);
}

bool TOrvelHtmlViewBase::MouseWheel(ShiftState shift, int delta, int x, int y) {
  if (OnMouseWheel && OnMouseWheel(shift, delta, x, y)) return true;
  if (!Core) return false;
  const double scale = Core->GetScale();
  // OnMouseWheel gets device pixels, but the core gets CSS pixels; x 300 at scale 1.5 becomes 200.
  const auto cssX = static_cast<int32_t>(std::nearbyint(x / scale));
  const auto cssY = static_cast<int32_t>(std::nearbyint(y / scale));
  return Core->MouseWheel(delta, HasShift(shift, Shift::Ctrl), cssX, cssY);
}

void TOrvelHtmlViewBase::MouseCaptureLost() {
  TOrvelCustomControl::MouseCaptureLost();
  if (Core) Core->MouseCaptureLost();
}

void TOrvelHtmlViewBase::DoMouseLeave() {
  if (Core) Core->MouseLeave();
}

bool TOrvelHtmlViewBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_IME_STARTCOMPOSITION) {
    // The default handling runs first, then the composition window is moved to the caret, and the
    // message counts as handled.
    result = DefaultMessage(message, wParam, lParam);
    UpdateImePosition();
    return true;
  }
  return TOrvelCustomControl::HandleMessage(message, wParam, lParam, result);
}

void TOrvelHtmlViewBase::CaretTimerTick() {
  if (Core) Core->CaretTimerTick();
}

}  // namespace orvel
