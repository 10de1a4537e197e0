#pragma once
// The view core on the recording canvas with manual timers and bound callbacks, showing documents
// of the test's own: a page of a set height whose operations log what the view asked of them and
// answer as the test says. So the view's rules (layout only when asked, scrolling, the scrollbar,
// selection, clicks) are checked without depending on a real page's layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/testing/doubles/RecordingCanvas.h"
#include "engine/view/HtmlViewCore.h"

namespace orvel {

inline std::string Num(float value) { return TOrvelRecordingCanvas::FormatNumber(value); }

class TFakeDocument : public TOrvelDocument {
 public:
  using TOrvelDocument::TOrvelDocument;

  // Set by the test.
  float PageHeight = 0;          // the content height a layout records
  bool MediaChanges = false;     // UpdateMedia's answer
  bool PointerChanges = false;   // what the pointer operations report (styles changed)
  bool WheelHandled = false;     // an element under the pointer scrolls itself
  bool KeysHandled = false;      // the focused element takes keys
  bool TextHandled = false;      // the focused element takes typed text
  bool WordUnderPointer = true;  // SelectWordAt finds a word
  bool Selected = false;         // a selection exists
  std::string SelectedText = "selected words";
  std::map<std::string, TOrvelElement*, std::less<>> Named;  // GetElementByIdOrName's answers
  std::function<void()> OnDraw;                              // runs inside Draw (a test may throw)

  // What the view asked, one line per call.
  std::vector<std::string> Calls;

  float Layout(float width) override {
    Log("Layout " + Num(width));
    LayoutWanted = false;
    ContentHeight = PageHeight;
    return width;
  }
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip) override {
    Log("Draw " + std::to_string(dc) + " " + Num(x) + " " + Num(y) + " clip " + Num(clip->X) + " " + Num(clip->Y) +
        " " + Num(clip->Width) + " " + Num(clip->Height));
    // The page marks its origin on the canvas, so the log shows what is drawn over it.
    Container->GetCanvas()->FillRect(x, y, 1, 1, TOrvelWebColor::Black());
    if (OnDraw) OnDraw();
  }
  bool UpdateMedia() override {
    Log("UpdateMedia");
    return MediaChanges;
  }
  void Refresh() override {
    Log("Refresh");
    if (OnRefreshed) OnRefreshed(*this);
  }
  TOrvelElement* GetElementByIdOrName(std::string_view text) const override {
    const auto found = Named.find(text);
    return found != Named.end() ? found->second : nullptr;
  }
  bool OnMouseOver(float x, float y, float clientX, float clientY) override {
    return Pointer("OnMouseOver", x, y, clientX, clientY);
  }
  bool OnMouseLeave() override {
    Log("OnMouseLeave");
    return PointerChanges;
  }
  bool OnLButtonDown(float x, float y, float clientX, float clientY) override {
    return Pointer("OnLButtonDown", x, y, clientX, clientY);
  }
  bool OnLButtonUp(float x, float y, float clientX, float clientY) override {
    return Pointer("OnLButtonUp", x, y, clientX, clientY);
  }
  bool CancelPress() override {
    Log("CancelPress");
    return PointerChanges;
  }
  bool OnDoubleClick() override {
    Log("OnDoubleClick");
    return true;
  }
  bool OnMouseMove(float x, float y) override {
    Log("OnMouseMove " + Num(x) + " " + Num(y));
    return true;
  }
  bool OnMouseWheel(float x, float y, int32_t delta) override {
    Log("OnMouseWheel " + Num(x) + " " + Num(y) + " " + std::to_string(delta));
    return WheelHandled;
  }
  bool OnKeyDown(uint16_t key, uint32_t shift) override {
    Log("OnKeyDown " + std::to_string(key) + " " + std::to_string(shift));
    return KeysHandled;
  }
  bool OnTextInput(std::string_view text) override {
    Log("OnTextInput " + std::string(text));
    return TextHandled;
  }
  bool FocusNext() override {
    Log("FocusNext");
    return true;
  }
  bool FocusPrevious() override {
    Log("FocusPrevious");
    return true;
  }
  void StartSelection(float x, float y, float /*clientX*/, float /*clientY*/) override {
    Log("StartSelection " + Num(x) + " " + Num(y));
  }
  bool ExtendSelection(float x, float y, float /*clientX*/, float /*clientY*/) override {
    Log("ExtendSelection " + Num(x) + " " + Num(y));
    Selected = true;
    return true;
  }
  bool SelectWordAt(float x, float y) override {
    Log("SelectWordAt " + Num(x) + " " + Num(y));
    Selected = Selected || WordUnderPointer;
    return WordUnderPointer;
  }
  bool ExtendWordSelection(float x, float y, float /*clientX*/, float /*clientY*/) override {
    Log("ExtendWordSelection " + Num(x) + " " + Num(y));
    return true;
  }
  void EndSelection() override { Log("EndSelection"); }
  void SelectAll() override {
    Log("SelectAll");
    Selected = true;
  }
  void ClearSelection() override {
    Log("ClearSelection");
    Selected = false;
  }
  bool HasSelection() const override { return Selected; }
  std::string GetSelectedText() const override { return SelectedText; }

 private:
  void Log(std::string line) { Calls.push_back(std::move(line)); }
  bool Pointer(const char* name, float x, float y, float clientX, float clientY) {
    Log(std::string(name) + " " + Num(x) + " " + Num(y) + " " + Num(clientX) + " " + Num(clientY));
    return PointerChanges;
  }
};

// An element that takes the focus (a text field) or draws its own content (an image).
class TFakeElement : public TOrvelElement {
 public:
  TFakeElement(TOrvelDocument* document, bool canFocus, bool replaced)
      : TOrvelElement(document), FCanFocus(canFocus), FReplaced(replaced) {}
  bool CanFocus() const override { return FCanFocus; }
  bool IsReplaced() const override { return FReplaced; }

 private:
  bool FCanFocus;
  bool FReplaced;
};

// The core with a fake document for every HTML text (unless MakeDocument says otherwise).
class TTestViewCore : public TOrvelHtmlViewCore {
 public:
  TTestViewCore(TOrvelCanvas& canvas, TOrvelHostServices services, std::unique_ptr<TOrvelManualTimer> fadeTimer,
                std::unique_ptr<TOrvelManualTimer> autoScrollTimer)
      : TOrvelHtmlViewCore(canvas, std::move(services), std::move(fadeTimer), std::move(autoScrollTimer)) {}

  TFakeDocument* Fake() const { return dynamic_cast<TFakeDocument*>(GetDocument()); }

  std::function<std::unique_ptr<TOrvelDocument>(std::string_view html)> MakeDocument;
  std::vector<std::string> Texts;  // the text of every document made, in order

 protected:
  std::unique_ptr<TOrvelDocument> CreateDocument(std::string_view html) override {
    Texts.emplace_back(html);
    if (MakeDocument) return MakeDocument(html);
    return std::make_unique<TFakeDocument>(&GetContainer());
  }
};

inline TOrvelHostServices MemoryHostServices() {
  TOrvelHostServices services;
  services.Files = std::make_unique<TOrvelMemoryFileReader>();
  services.Resources = std::make_unique<TOrvelMemoryResourceReader>();
  services.CaseMapping = std::make_unique<TOrvelLatinCaseMapping>();
  return services;
}

// A view of 800 x 600 device pixels at DPI scale 1 on the recording canvas, every callback bound.
class TViewCoreTest : public testing::Test {
 protected:
  TViewCoreTest() {
    auto fade = std::make_unique<TOrvelManualTimer>();
    auto autoScroll = std::make_unique<TOrvelManualTimer>();
    FadeTimer = fade.get();
    AutoScrollTimer = autoScroll.get();
    Core = std::make_unique<TTestViewCore>(Canvas, MemoryHostServices(), std::move(fade), std::move(autoScroll));
    Core->OnInvalidate = [this] { ++Invalidations; };
    Core->OnSetCursorKind = [this](TOrvelCursorKind kind) { Cursors.push_back(kind); };
    Core->OnSetFocus = [this] { ++FocusRequests; };
    Core->OnGetClientWidth = [this] { return ClientWidth; };
    Core->OnGetClientHeight = [this] { return ClientHeight; };
    Core->OnGetDpiScale = [this] { return DpiScale; };
    Core->OnGetBackgroundColor = [] { return TOrvelWebColor::Create(0xF0, 0xF0, 0xF0, 255); };
    Core->OnCopyText = [this](std::string_view text) { Copied.emplace_back(text); };
    Core->OnGetTickCount = [this] { return Now; };
    Core->OnRestartCaretTimer = [this] { ++CaretRestarts; };
    Core->OnUpdateImePosition = [this] { ++ImeUpdates; };
    Core->OnScrollChanged = [this] { ++ScrollChanges; };
  }

  TFakeDocument& Doc() { return *Core->Fake(); }

  // A page of the height, laid out by one paint; the logs start empty afterwards.
  TFakeDocument& ShowPage(float height) {
    Core->LoadHtml("<p>page</p>", "");
    Doc().PageHeight = height;
    Core->Paint(0);
    ClearLogs();
    return Doc();
  }
  void ClearLogs() {
    Canvas.ClearLog();
    if (Core->Fake() != nullptr) Doc().Calls.clear();
    Invalidations = 0;
    ScrollChanges = 0;
  }
  // The canvas lines of one paint between BeginDraw and EndDraw, without them.
  std::vector<std::string> PaintLines() {
    Canvas.ClearLog();
    Core->Paint(0);
    std::vector<std::string> lines;
    for (const std::string_view line : Canvas.Log()) {
      if (line.starts_with("SetScale") || line.starts_with("BeginDraw") || line == "EndDraw") continue;
      lines.emplace_back(line);
    }
    return lines;
  }

  TOrvelRecordingCanvas Canvas;
  TOrvelManualTimer* FadeTimer = nullptr;
  TOrvelManualTimer* AutoScrollTimer = nullptr;
  std::unique_ptr<TTestViewCore> Core;
  float ClientWidth = 800;
  float ClientHeight = 600;
  float DpiScale = 1;
  uint64_t Now = 100000;
  int32_t Invalidations = 0;
  int32_t ScrollChanges = 0;
  int32_t FocusRequests = 0;
  int32_t CaretRestarts = 0;
  int32_t ImeUpdates = 0;
  std::vector<TOrvelCursorKind> Cursors;
  std::vector<std::string> Copied;
};

}  // namespace orvel
