#pragma once
// Orvel.HtmlView.Base: the window control over the view core. It holds no page logic: it turns what
// the window delivers (device pixels, shift states, key codes, characters) into the core's calls and
// supplies what only a window can do (repaint, focus, client size, resolution, clipboard, cursor,
// input-method placement, the 530 ms caret blink). Windows only; GUI thread only.
//
// Ownership: the control owns the core and the caret timer; the caret timer goes first, then the
// core (with the page and the host object), then the canvas of the base class.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/view/CustomControl.h"
#include "engine/view/HtmlViewCore.h"
#include "platform/gui/Timer.h"

namespace orvel {

class TOrvelDocument;

class TOrvelHtmlViewBase : public TOrvelCustomControl {
 public:
  // A white view with a single-line border; the core draws on the control's canvas.
  TOrvelHtmlViewBase(platform::gui::Form& form, const platform::gui::ControlLayout& layout);
  ~TOrvelHtmlViewBase() override;

  // --- Properties ---
  const std::string& BaseUrl() const { return Core->GetBaseUrl(); }
  void SetBaseUrl(std::string_view url) { Core->SetBaseUrl(url); }
  const std::string& UserCss() const { return Core->GetUserCss(); }
  void SetUserCss(std::string_view css) { Core->SetUserCss(css); }
  double Zoom() const { return Core->GetZoom(); }
  void SetZoom(double zoom) { Core->SetZoom(zoom); }
  // The page shown; null before a load and while an SVG page is shown.
  TOrvelDocument* Document() const { return Core->GetDocument(); }
  // The laid-out height of the page in CSS pixels.
  float ContentHeight() const { return Core->GetContentHeight(); }

  // --- Operations ---
  // Loads the page from the file (the base is its folder unless baseUrl says otherwise); raises what
  // the core raises for a file it cannot read or binary content.
  void LoadFromFile(std::string_view fileName, std::string_view baseUrl);
  // Stores the scroll position as it is; repainted with the next paint.
  void ScrollTo(float y) { Core->SetScrollY(y); }
  // Places the input method's composition window at the caret of the focused text field.
  void UpdateImePosition();

  // --- Events (the core's; each may stay unbound) ---
  TOrvelAnchorClickEvent& OnAnchorClick() { return Core->OnAnchorClick; }
  TOrvelElementClickEvent& OnElementClick() { return Core->OnElementClick; }
  TOrvelFetchUrlEvent& OnFetchUrl() { return Core->OnFetchUrl; }
  std::function<void()>& OnBeforeParse() { return Core->OnBeforeParse; }
  std::function<void()>& OnAfterParse() { return Core->OnAfterParse; }
  std::function<void()>& OnBeforePaint() { return Core->OnBeforePaint; }
  std::function<void()>& OnAfterPaint() { return Core->OnAfterPaint; }
  std::function<void()>& OnScrollChanged() { return Core->OnScrollChanged; }
  // The wheel turned over the view; answer true when handled, and the page does not scroll.
  std::function<bool(platform::gui::ShiftState shift, int delta, int x, int y)> OnMouseWheel;

  // The view core (tests and derived views reach loading and scrolling through it).
  TOrvelHtmlViewCore& GetCore() { return *Core; }

 protected:
  void PaintContent() override;
  void Resize() override;
  void KeyDown(WORD& key, platform::gui::ShiftState shift) override;
  void KeyPress(std::string& character) override;
  void MouseDown(platform::gui::MouseButton button, platform::gui::ShiftState shift, int x, int y) override;
  void MouseMove(platform::gui::ShiftState shift, int x, int y) override;
  void MouseUp(platform::gui::MouseButton button, platform::gui::ShiftState shift, int x, int y) override;
  bool MouseWheel(platform::gui::ShiftState shift, int delta, int x, int y) override;
  void MouseCaptureLost() override;
  void DoMouseLeave() override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void CaretTimerTick();

 private:
  void BindCore();

  std::unique_ptr<TOrvelHtmlViewCore> Core;  // made once the canvas exists; never null afterwards
  platform::gui::Timer CaretTimer;           // declared after Core: it goes first
};

}  // namespace orvel
