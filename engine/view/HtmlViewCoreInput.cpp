// The view core's interactive half: the scroll position and its overlay scrollbar with fading,
// keys, pointer and wheel with text selection and auto-scrolling, clicks and jumps to same-page
// fragments, the cursor and the caret.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/RenderTable.h"
#include "engine/view/HtmlViewCore.h"

namespace orvel {
namespace {

// A full fade takes about ten of these steps, so a scrollbar at alpha 1 disappears roughly half a
// second after the fade starts.
constexpr uint32_t kFadeInterval = 50;   // ms per fade step
constexpr float kFadeStep = 0.1f;        // alpha per fade step
// A wheel event counts as close when it comes within 200 ms of the jump or of the last event
// already swallowed. A steadily turning wheel therefore stays blocked until it pauses.
constexpr uint64_t kWheelBlockMs = 200;  // wheel events this close after a fragment jump are swallowed
constexpr float kLineStep = 40;          // CSS pixels per Up or Down key
// The view scrolls by delta / 120 * 40 CSS pixels. A delta of 240 moves 80 pixels, and a positive
// delta scrolls up.
constexpr double kWheelNotch = 120;      // wheel units of one notch
constexpr double kWheelNotchStep = 40;   // CSS pixels per notch
// Ctrl+wheel looks only at the sign of delta. Each event multiplies or divides the zoom by 1.1, so
// 1.0 becomes 1.1 or about 0.909, and SetZoom clamps the result.
constexpr double kZoomStep = 1.1;        // per Ctrl+wheel notch
// With the default settings, 2 * Margin + Width is 8, so the hover zone is the rightmost 16 CSS
// pixels.
constexpr int32_t kMinHoverZone = 16;    // the scrollbar's hover zone is at least this wide

// Row groups and rows are transparent for positions: cells are placed relative to the table.
bool IsRowOrRowGroup(const TOrvelRenderItem& item) {
  return dynamic_cast<const TOrvelRenderTablePart*>(&item) != nullptr ||
         dynamic_cast<const TOrvelRenderTableRow*>(&item) != nullptr;
}

// The top of the box's content in page coordinates.
float PageTop(const TOrvelRenderItem& item) {
  float y = item.Pos.Y;
  // Walks up the parent chain adding each box's Pos.Y to the item's own. Rows and row groups are
  // skipped because cells are already placed relative to the table, and adding them would count
  // the row offset twice.
  for (const TOrvelRenderItem* box = item.Parent; box != nullptr; box = box->Parent) {
    if (!IsRowOrRowGroup(*box)) y += box->Pos.Y;
  }
  return y;
}

// Matches when the key code equals the character's code, so callers pass letters in upper case
// ('A' is 65) and digits as characters ('0' is 48).
bool IsCtrlKey(uint16_t key, bool ctrl, char letter) { return ctrl && key == static_cast<uint16_t>(letter); }

// The element with the focus when it is one that takes it (a text field).
TOrvelElement* FocusedField(const TOrvelDocument& document) {
  TOrvelElement* focused = document.GetFocusedElement();
  // A focused element that reports it cannot take the focus is treated as no field at all.
  return focused != nullptr && focused->CanFocus() ? focused : nullptr;
}

}  // namespace

int32_t TOrvelHtmlViewCore::ToCssPixels(int32_t devicePixels) const {
  // std::nearbyint in the default rounding mode rounds halves to even. At scale 2, 5 device pixels
  // give 2.5, which becomes 2; at scale 1.5, 75 give 50.
  return static_cast<int32_t>(std::nearbyint(devicePixels / GetScale()));
}

// --- Scrolling and the scrollbar ---

void TOrvelHtmlViewCore::ScrollToTarget(double target) {
  // MaxScrollY is never below 0, so the clamp range is always valid. A Page Up from 100 in a
  // 400-pixel view targets -300 and lands on 0.
  const auto y = static_cast<float>(std::clamp(target, 0.0, static_cast<double>(MaxScrollY(ViewHeight()))));
  const bool autoHide = ScrollbarSettings.Mode == sbmAutoHide;
  // Only a real move shows the bar, stores the position and repaints. The fade below is still
  // started on every call, so a bar already shown fades even when the scroll hit its limit.
  if (y != ScrollY) {
    if (autoHide) ShowScrollbar();
    SetScrollY(y);
    Invalidate();
  }
  if (autoHide) StartScrollbarFade();
}

TOrvelHtmlViewCore::TBarGeometry TOrvelHtmlViewCore::BarGeometry(float w, float h) const {
  const TOrvelScrollbarSettings& bar = ScrollbarSettings;
  TBarGeometry geometry;
  // Example: h = 400, ContentHeight = 1600, Margin 2 gives track 396, thumb 400 / 1600 * 396 = 99
  // and MaxScroll 1200. At ScrollY 600, ThumbTop = 2 + (396 - 99) * 0.5 = 150.5.
  geometry.TrackLength = h - 2.0f * bar.Margin;
  geometry.ThumbLength = std::max(h / ContentHeight * geometry.TrackLength, static_cast<float>(bar.MinThumbLength));
  geometry.MaxScroll = ContentHeight - h;
  geometry.ThumbTop = static_cast<float>(bar.Margin);
  // Without scrollable overflow the thumb stays at the track's top, which also avoids dividing by
  // a zero or negative MaxScroll.
  if (geometry.MaxScroll > 0) {
    geometry.ThumbTop += (geometry.TrackLength - geometry.ThumbLength) * (ScrollY / geometry.MaxScroll);
  }
  geometry.BarX = w - static_cast<float>(bar.Width) - static_cast<float>(bar.Margin);
  return geometry;
}

void TOrvelHtmlViewCore::DrawScrollbar(float w, float h) {
  const TOrvelScrollbarSettings& bar = ScrollbarSettings;
  const TBarGeometry geometry = BarGeometry(w, h);
  auto faded = [&](TOrvelWebColor color) {
    // Only auto-hide scales the colour's alpha by the fade. A thumb alpha of 160 at ScrollbarAlpha
    // 0.5 draws at 80; the other modes keep the full colour.
    if (bar.Mode == sbmAutoHide) color.A = static_cast<uint8_t>(std::nearbyint(color.A * ScrollbarAlpha));
    return color;
  };
  const auto width = static_cast<float>(bar.Width);
  if (bar.TrackColor.A > 0) {
    Canvas.FillRect(geometry.BarX, static_cast<float>(bar.Margin), width, geometry.TrackLength, faded(bar.TrackColor));
  }
  // Every radius is half the bar width, so the default 4-pixel thumb gets radius 2 and fully round
  // ends.
  const float radius = width / 2;
  const TOrvelBorderRadii radii{radius, radius, radius, radius, radius, radius, radius, radius};
  Canvas.FillRoundRect(geometry.BarX, geometry.ThumbTop, width, geometry.ThumbLength, radii, faded(bar.ThumbColor));
}

bool TOrvelHtmlViewCore::IsScrollbarVisible() const {
  switch (ScrollbarSettings.Mode) {
    case sbmHidden:
      return false;
    case sbmAutoHide:
      return ScrollbarAlpha > 0;
    // sbmAlways counts as visible here whatever the content height; callers that act on the bar
    // also check that ContentHeight exceeds the view.
    default:
      return true;
  }
}

void TOrvelHtmlViewCore::ShowScrollbar() {
  // Stopping the timer first keeps a fade already running from pulling the alpha back down right
  // after the bar was shown.
  FadeTimer->SetEnabled(false);
  if (ScrollbarAlpha < 1) {
    ScrollbarAlpha = 1;
    Invalidate();
  }
}

void TOrvelHtmlViewCore::StartScrollbarFade() {
  // A fade starts only when there is something to fade and neither hover nor a thumb drag holds
  // the bar.
  if (ScrollbarAlpha > 0 && !ScrollbarHover && !ThumbDragging) {
    FadeTimer->SetInterval(kFadeInterval);
    FadeTimer->SetEnabled(true);
  }
}

void TOrvelHtmlViewCore::FadeTimerTick() {
  // Hover or a drag that began after the fade started freezes the bar at its current alpha. The
  // next StartScrollbarFade resumes from that alpha.
  if (ScrollbarHover || ThumbDragging) {
    FadeTimer->SetEnabled(false);
    return;
  }
  ScrollbarAlpha -= kFadeStep;
  if (ScrollbarAlpha <= 0) {
    ScrollbarAlpha = 0;
    FadeTimer->SetEnabled(false);
  }
  Invalidate();
}

// --- Keys ---

bool TOrvelHtmlViewCore::KeyDown(uint16_t key, uint32_t shift, bool ctrl) {
  // Tab is taken before the document sees any key, so a focused field never receives it. The focus
  // moves backwards when kKeyShift is set in shift.
  if (key == kVkTab && Document) {
    if ((shift & kKeyShift) != 0) {
      Document->FocusPrevious();
    } else {
      Document->FocusNext();
    }
    ShowCaret();
    Invalidate();
    return true;
  }
  // The document gets the key before the view's own shortcuts, so any key it handles, such as a
  // focused field's editing keys, never reaches the select, copy, zoom or scroll handling below.
  if (Document && Document->OnKeyDown(key, shift)) {
    ShowCaret();
    if (OnUpdateImePosition) OnUpdateImePosition();
    Invalidate();
    return true;
  }
  // Ctrl+A, Ctrl+C and Ctrl+0 are reported as handled even when there is no document or nothing to
  // copy.
  if (IsCtrlKey(key, ctrl, 'A')) {
    if (Document) {
      Document->SelectAll();
      Invalidate();
    }
    return true;
  }
  if (IsCtrlKey(key, ctrl, 'C')) {
    if (Document && Document->HasSelection() && OnCopyText) OnCopyText(Document->GetSelectedText());
    return true;
  }
  if (IsCtrlKey(key, ctrl, '0')) {
    SetZoom(1.0);
    return true;
  }
  const float h = ViewHeight();
  switch (key) {
    case kVkEnd:
      ScrollToTarget(MaxScrollY(h));
      return true;
    case kVkHome:
      ScrollToTarget(0);
      return true;
    case kVkPageUp:
      // Page Up and Page Down move by one view height, Up and Down by 40 CSS pixels, and
      // ScrollToTarget clamps every result.
      ScrollToTarget(ScrollY - h);
      return true;
    case kVkPageDown:
      ScrollToTarget(ScrollY + h);
      return true;
    case kVkUp:
      ScrollToTarget(ScrollY - kLineStep);
      return true;
    case kVkDown:
      ScrollToTarget(ScrollY + kLineStep);
      return true;
    default:
      return false;
  }
}

bool TOrvelHtmlViewCore::KeyPress(std::string_view text) {
  // Empty text is refused before the document is asked.
  if (text.empty() || !Document || !Document->OnTextInput(text)) return false;
  ShowCaret();
  if (OnUpdateImePosition) OnUpdateImePosition();
  Invalidate();
  return true;
}

// --- Pointer ---

void TOrvelHtmlViewCore::MouseDown(bool isLeft, bool isDouble, int32_t x, int32_t y) {
  // Any button press asks for focus, even one the view then ignores.
  if (OnSetFocus) OnSetFocus();
  if (!isLeft || !Document) return;
  x = ToCssPixels(x);
  y = ToCssPixels(y);
  const float w = ViewWidth();
  const float h = ViewHeight();
  const TOrvelScrollbarSettings& bar = ScrollbarSettings;
  // The bar's press zone starts at the rounded view width minus the bar width and both margins.
  // With the defaults in an 800-pixel view that is x >= 792, narrower than the hover zone.
  if (IsScrollbarVisible() && ContentHeight > h &&
      x >= std::nearbyint(w) - static_cast<float>(bar.Width) - 2.0f * static_cast<float>(bar.Margin)) {
    // The press belongs to the bar and never reaches the page.
    const TBarGeometry geometry = BarGeometry(w, h);
    // A press on the thumb starts a drag and remembers how far below the thumb's top it landed. A
    // press on the track above or below jumps one view height that way, clamped.
    if (y >= geometry.ThumbTop && y < geometry.ThumbTop + geometry.ThumbLength) {
      ThumbDragging = true;
      ThumbDragOffset = static_cast<float>(y) - geometry.ThumbTop;
    } else {
      const float target = y < geometry.ThumbTop ? ScrollY - h : ScrollY + h;
      SetScrollY(std::clamp(target, 0.0f, MaxScrollY(h)));
    }
    Invalidate();
    return;
  }
  const auto pageY = static_cast<float>(y) + ScrollY;
  // The document gets the press first, with the page position and the view position. That lets the
  // press focus a field before the check below.
  if (Document->OnLButtonDown(static_cast<float>(x), pageY, static_cast<float>(x), static_cast<float>(y))) {
    Invalidate();
  }
  if (FocusedField(*Document) != nullptr) {
    // A press in a text field: its own caret and selection.
    if (isDouble) Document->OnDoubleClick();
    Selecting = true;
    ShowCaret();
    if (OnUpdateImePosition) OnUpdateImePosition();
    Invalidate();
    return;
  }
  // No text selection starts on an image or a form control.
  if (Document->Pressed != nullptr && Document->Pressed->IsReplaced()) return;
  // A new press drops the old selection before any new one starts.
  if (Document->HasSelection()) {
    Document->ClearSelection();
    Invalidate();
  }
  if (isDouble) {
    // A double click that hits no word starts no selection.
    if (Document->SelectWordAt(static_cast<float>(x), pageY)) {
      WordSelecting = true;
      Selecting = true;
      Invalidate();
    }
  } else {
    WordSelecting = false;
    // A single press begins a character selection at the point, and the following moves extend it.
    Document->StartSelection(static_cast<float>(x), pageY, static_cast<float>(x), static_cast<float>(y));
    Selecting = true;
  }
}

void TOrvelHtmlViewCore::MouseMove(int32_t x, int32_t y) {
  const float h = ViewHeight();
  // The drag is handled before the document check and only converts y; the thumb follows the
  // pointer and x plays no part.
  if (ThumbDragging) {
    const TBarGeometry geometry = BarGeometry(ViewWidth(), h);
    const auto margin = static_cast<float>(ScrollbarSettings.Margin);
    const float freeLength = geometry.TrackLength - geometry.ThumbLength;
    // The thumb's top is kept within [Margin, Margin + free length]. With track 396, thumb 99 and
    // MaxScroll 1200, a pointer at 160 with offset 10 gives top 150 and scroll 148 / 297 * 1200,
    // about 598.
    const float top =
        std::max(std::min(static_cast<float>(ToCssPixels(y)) - ThumbDragOffset, margin + freeLength), margin);
    const float target = freeLength > 0 ? (top - margin) / freeLength * geometry.MaxScroll : 0;
    const float clamped = std::clamp(target, 0.0f, std::max(geometry.MaxScroll, 0.0f));
    if (clamped != ScrollY) {
      SetScrollY(clamped);
      Invalidate();
    }
    return;
  }
  if (!Document) return;
  x = ToCssPixels(x);
  y = ToCssPixels(y);
  // Hover only matters in auto-hide mode. Entering the zone shows the bar and leaving it starts
  // the fade, each once per crossing.
  if (ScrollbarSettings.Mode == sbmAutoHide) {
    const TOrvelScrollbarSettings& bar = ScrollbarSettings;
    const bool inZone =
        ContentHeight > h &&
        x >= std::nearbyint(ViewWidth()) - static_cast<float>(std::max(2 * bar.Margin + bar.Width, kMinHoverZone));
    if (inZone && !ScrollbarHover) {
      ScrollbarHover = true;
      ShowScrollbar();
    } else if (!inZone && ScrollbarHover) {
      ScrollbarHover = false;
      StartScrollbarFade();
    }
  }
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  // The cursor is updated after the hover, which is what sets Container->Cursor.
  if (Document->OnMouseOver(fx, fy + ScrollY, fx, fy)) Invalidate();
  UpdateCursor();
  if (Selecting) {
    // Only horizontal movement counts towards auto-scroll acceleration. The stored position lets
    // the timer extend the selection while the pointer stands still.
    const int32_t moved = std::abs(x - LastMouseX);
    LastMouseX = x;
    LastMouseY = y;
    UpdateAutoScroll(y, h, moved);
    if (ExtendSelectionTo(x, y)) Invalidate();
  }
}

bool TOrvelHtmlViewCore::ExtendSelectionTo(int32_t x, int32_t y) {
  const auto fx = static_cast<float>(x);
  const float pageY = static_cast<float>(y) + ScrollY;
  // Inside a focused field the drag goes to the field's own handler, with the page position only.
  if (FocusedField(*Document) != nullptr) return Document->OnMouseMove(fx, pageY);
  if (WordSelecting) return Document->ExtendWordSelection(fx, pageY, fx, static_cast<float>(y));
  return Document->ExtendSelection(fx, pageY, fx, static_cast<float>(y));
}

bool TOrvelHtmlViewCore::EndThumbDrag() {
  if (!ThumbDragging) return false;
  ThumbDragging = false;
  // Ending a drag lets an auto-hide bar fade, since the drag had held it.
  if (ScrollbarSettings.Mode == sbmAutoHide) StartScrollbarFade();
  return true;
}

void TOrvelHtmlViewCore::EndPointerSelection() {
  StopAutoScroll();
  Selecting = false;
  WordSelecting = false;
  // Needs a document; both callers check for one first.
  Document->EndSelection();
}

void TOrvelHtmlViewCore::MouseUp(bool isLeft, int32_t x, int32_t y) {
  if (!isLeft) return;
  // A release that ends a thumb drag never reaches the document.
  if (EndThumbDrag() || !Document) return;
  const auto fx = static_cast<float>(ToCssPixels(x));
  const auto fy = static_cast<float>(ToCssPixels(y));
  // The selection ends before it is checked, so a press that selected text keeps that text and
  // produces no click.
  EndPointerSelection();
  if (Document->HasSelection()) {
    // A press and release that selected text is no click; the press ends all the same.
    Document->CancelPress();
    Invalidate();
    return;
  }
  // A press and release without a selection is passed to the document as a click, which may
  // activate a link.
  if (Document->OnLButtonUp(fx, fy + ScrollY, fx, fy)) Invalidate();
}

void TOrvelHtmlViewCore::MouseCaptureLost() {
  // The thumb drag ends even without a document, as in MouseUp.
  EndThumbDrag();
  if (!Document) return;
  EndPointerSelection();
  // Cancelling the press, rather than releasing it, means no click fires.
  if (Document->CancelPress()) Invalidate();
}

void TOrvelHtmlViewCore::MouseLeave() {
  // Leaving the view stops auto-scroll but keeps Selecting. The next move back inside resumes
  // extending the selection.
  StopAutoScroll();
  if (ScrollbarHover) {
    ScrollbarHover = false;
    if (ScrollbarSettings.Mode == sbmAutoHide) StartScrollbarFade();
  }
  if (Document && Document->OnMouseLeave()) Invalidate();
  if (OnSetCursorKind) OnSetCursorKind(TOrvelCursorKind::Default);
}

bool TOrvelHtmlViewCore::MouseWheel(int32_t delta, bool ctrl, int32_t x, int32_t y) {
  // Example: after a jump at tick 1000, a wheel event at 1150 is swallowed and moves the block to
  // 1150; one at 1400 passes. Without a tick count the block is simply dropped.
  if (WheelBlockTime != 0) {
    if (OnGetTickCount) {
      const uint64_t now = OnGetTickCount();
      if (now - WheelBlockTime < kWheelBlockMs) {
        // The wheel that may still be turning after a jump does not undo it.
        WheelBlockTime = now;
        return true;
      }
    }
    WheelBlockTime = 0;
  }
  if (ctrl) {
    SetZoom(delta > 0 ? Zoom * kZoomStep : Zoom / kZoomStep);
    return true;
  }
  // A scrollable element under the pointer gets the wheel first. It receives x in the view and y
  // as a page position with ScrollY rounded.
  if (Document &&
      Document->OnMouseWheel(static_cast<float>(x), static_cast<float>(y) + std::nearbyint(ScrollY), delta)) {
    Invalidate();
    return true;
  }
  ScrollToTarget(ScrollY - delta / kWheelNotch * kWheelNotchStep);
  return true;
}

// --- Auto-scrolling while a selection is dragged past an edge ---

void TOrvelHtmlViewCore::UpdateAutoScroll(int32_t y, float h, int32_t moved) {
  // A view no more than 20 CSS pixels high gets no auto-scroll, since its two edge bands would
  // cover all of it.
  if (h <= 2.0f * static_cast<float>(AutoScrollEdge)) return;
  int32_t direction = 0;
  if (y < AutoScrollEdge) {
    direction = -1;
  } else if (std::nearbyint(h) - static_cast<float>(AutoScrollEdge) < static_cast<float>(y)) {
    direction = 1;
  } else {
    StopAutoScroll();
    return;
  }
  // Each move of at least 3 pixels sideways adds one step of acceleration, up to 3. The step is
  // (acceleration + 1) * 20, from 20 to 80 CSS pixels per tick.
  if (moved >= AutoScrollMoveThreshold && AutoScrollAccel < AutoScrollMaxAccel) ++AutoScrollAccel;
  AutoScrollStep = static_cast<float>((AutoScrollAccel + 1) * AutoScrollSpeed * direction);
  if (!AutoScrollTimer->Enabled()) AutoScrollTimer->SetEnabled(true);
}

void TOrvelHtmlViewCore::AutoScrollTimerTick() {
  // The timer stops itself once the selection has ended or the document is gone.
  if (!Document || !Selecting) {
    StopAutoScroll();
    return;
  }
  const float target = std::clamp(ScrollY + AutoScrollStep, 0.0f, MaxScrollY(ViewHeight()));
  // Reaching the top or bottom stops the timer instead of ticking without effect.
  if (target == ScrollY) {
    StopAutoScroll();
    return;
  }
  SetScrollY(target);
  // The acceleration decays one level per tick. Starting at 3, the ticks scroll 80, 60, 40, then
  // 20 pixels, and stay at 20.
  if (AutoScrollAccel > 0) {
    --AutoScrollAccel;
    const float direction = AutoScrollStep < 0 ? -1.0f : 1.0f;
    AutoScrollStep = static_cast<float>((AutoScrollAccel + 1) * AutoScrollSpeed) * direction;
  }
  // The selection is extended to the last pointer position so it grows over the content that
  // scrolls under a still pointer.
  ExtendSelectionTo(LastMouseX, LastMouseY);
  Invalidate();
}

void TOrvelHtmlViewCore::StopAutoScroll() {
  AutoScrollTimer->SetEnabled(false);
  AutoScrollStep = 0;
  AutoScrollAccel = 0;
}

// --- Links, clicks, fetching, cursor and caret ---

void TOrvelHtmlViewCore::HandleAnchorClick(std::string_view url) {
  // Only "#" followed by at least one character is a same-page jump. A bare "#" and every other
  // URL go to OnAnchorClick.
  if (url.size() < 2 || url.front() != '#') {
    if (OnAnchorClick) OnAnchorClick(url);
    return;
  }
  const TOrvelElement* target = Document ? Document->GetElementByIdOrName(url.substr(1)) : nullptr;
  const TOrvelRenderItem* item = target != nullptr ? target->GetRenderItem() : nullptr;
  // A fragment naming no element, or one without a box, changes nothing.
  if (item == nullptr) return;
  SetScrollY(std::clamp(PageTop(*item), 0.0f, MaxScrollY(ViewHeight())));
  // The jump starts the wheel block so a wheel still turning does not scroll away from the target.
  if (OnGetTickCount) WheelBlockTime = OnGetTickCount();
  Invalidate();
}

bool TOrvelHtmlViewCore::HandleElementClick(TOrvelElement* element) {
  // An unbound handler reports the click as not handled.
  return OnElementClick && OnElementClick(element);
}

void TOrvelHtmlViewCore::HandleFetchUrl(std::string_view url, std::string& stream, bool& success) {
  if (OnFetchUrl) OnFetchUrl(url, stream, success);
}

void TOrvelHtmlViewCore::UpdateCursor() {
  if (!OnSetCursorKind) return;
  const std::string& cursor = Container->Cursor;
  TOrvelCursorKind kind = TOrvelCursorKind::Default;
  // Only these four CSS cursor names are mapped; any other value gives the default cursor.
  if (cursor == "pointer") {
    kind = TOrvelCursorKind::Pointer;
  } else if (cursor == "text") {
    kind = TOrvelCursorKind::Text;
  } else if (cursor == "crosshair") {
    kind = TOrvelCursorKind::Crosshair;
  } else if (cursor == "move") {
    kind = TOrvelCursorKind::Move;
  }
  OnSetCursorKind(kind);
}

void TOrvelHtmlViewCore::ShowCaret() {
  Container->CaretVisible = true;
  // Restarting the blink keeps the caret visible right after typing or moving it instead of
  // mid-blink.
  if (OnRestartCaretTimer) OnRestartCaretTimer();
}

void TOrvelHtmlViewCore::CaretTimerTick() {
  Container->CaretVisible = !Container->CaretVisible;
  // The flag toggles on every tick, but a repaint is requested only while an element has the
  // focus.
  if (Document && Document->GetFocusedElement() != nullptr) Invalidate();
}

}  // namespace orvel
