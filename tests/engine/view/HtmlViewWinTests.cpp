// The HTML view control under Wine on a form: what it binds, how keys go on or stop, the cursor
// kinds and painting through the view core.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/view/HtmlView.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Image.h"

namespace orvel {
namespace {

using platform::gui::ControlKind;
using platform::gui::ControlLayout;
using platform::gui::CursorKind;
using platform::gui::FormLayout;

// The view with its input handlers reachable, as the window's messages reach them.
class TProbeView : public TOrvelHtmlView {
 public:
  using TOrvelHtmlView::KeyDown;
  using TOrvelHtmlView::KeyPress;
  using TOrvelHtmlView::MouseWheel;
  using TOrvelHtmlView::TOrvelHtmlView;
};

class HtmlView : public ::testing::Test {
 protected:
  HtmlView() : form_(FormLayout("ViewForm", "View", {400, 300})) {
    view_ = form_.Add<TProbeView>(ControlLayout(ControlKind::Image, "View", {0, 0, 400, 300}));
  }

  platform::gui::Form form_;
  TProbeView* view_;
};

// The client area of a window as it was painted, read back from its device context.
class TWindowPixels {
 public:
  explicit TWindowPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    Width = client.right;
    Height = client.bottom;
    const BITMAPINFO info = platform::gui::TopDownBitmapInfo(Width, Height);
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, Width, Height, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* bgrx = static_cast<const uint8_t*>(bits);
    Pixels.assign(bgrx, bgrx + static_cast<size_t>(Width) * Height * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
  }

  // The pixel as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * Width + x) * 4;
    return (uint32_t{Pixels[i + 2]} << 16) | (uint32_t{Pixels[i + 1]} << 8) | Pixels[i];
  }
  // The pixels of a rectangle that are darker than mid grey in every channel.
  int DarkIn(int left, int top, int right, int bottom) const {
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const uint32_t c = At(x, y);
        if ((c >> 16) < 128 && ((c >> 8) & 0xFF) < 128 && (c & 0xFF) < 128) ++dark;
      }
    }
    return dark;
  }

  int Width = 0;
  int Height = 0;

 private:
  std::vector<uint8_t> Pixels;
};

TEST_F(HtmlView, PaintsThePageThroughTheCoreAndReportsEachPaint) {
  int paints = 0;
  view_->OnAfterPaint() = [&] { ++paints; };
  ASSERT_NE(view_->GetCanvas(), nullptr);
  EXPECT_TRUE(view_->TabStop());
  EXPECT_EQ(view_->GetBackgroundColor(), TOrvelWebColor::Create(255, 255, 255, 255));
  EXPECT_FLOAT_EQ(view_->GetDpiScale(), static_cast<float>(form_.PixelsPerInch()) / 96.0f);

  // A blue block and a line of black text on white.
  view_->GetCore().LoadHtml(
      "<body style='margin: 0; background: white'>"
      "<div style='position: absolute; left: 40px; top: 30px; width: 80px; height: 50px; background: #0080FF'></div>"
      "<p style='position: absolute; left: 20px; top: 120px; margin: 0; font: 20px Tahoma; color: black'>Seite</p>"
      "</body>",
      "");
  EXPECT_NE(view_->Document(), nullptr);
  form_.Show();
  RedrawWindow(view_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GE(paints, 1);

  const TWindowPixels pixels(view_->Handle());
  const double scale = view_->GetDpiScale();
  const auto device = [scale](double css) { return static_cast<int>(std::lround(css * scale)); };
  ASSERT_GE(pixels.Width, device(200));
  ASSERT_GE(pixels.Height, device(160));
  // The block inside its edges, the white page outside them.
  EXPECT_EQ(pixels.At(device(42), device(32)), 0x0080FFu);
  EXPECT_EQ(pixels.At(device(80), device(55)), 0x0080FFu);
  EXPECT_EQ(pixels.At(device(117), device(77)), 0x0080FFu);
  EXPECT_EQ(pixels.At(device(37), device(55)), 0xFFFFFFu);
  EXPECT_EQ(pixels.At(device(80), device(83)), 0xFFFFFFu);
  // Text in the line's box, none beside it.
  EXPECT_GT(pixels.DarkIn(device(20), device(120), device(100), device(145)), 20);
  EXPECT_EQ(pixels.DarkIn(device(140), device(120), device(220), device(145)), 0);
}

TEST_F(HtmlView, KeysTheCoreTakesStopAndTheArrowsForTheFormGoOn) {
  view_->GetCore().LoadHtml("<p>Seite</p>", "");
  struct TCase {
    WORD Key;
    WORD After;
  };
  for (const TCase c : {TCase{VK_NEXT, 0}, TCase{VK_HOME, 0}, TCase{VK_LEFT, VK_LEFT}, TCase{VK_RIGHT, VK_RIGHT}}) {
    WORD key = c.Key;
    view_->KeyDown(key, 0);
    EXPECT_EQ(key, c.After) << "key " << c.Key;
  }
  // Ctrl+A arrives as the character 1 as well: it is a key, not text, and goes on untouched.
  std::string character = "\x01";
  view_->KeyPress(character);
  EXPECT_EQ(character, "\x01");
}

TEST_F(HtmlView, AWheelTheFormHandlesNeverReachesThePage) {
  view_->GetCore().LoadHtml("<p>Seite</p>", "");
  view_->GetCore().SetScrollY(0);
  int offered = 0;
  view_->OnMouseWheel = [&](platform::gui::ShiftState, int, int, int) {
    ++offered;
    return true;
  };
  EXPECT_TRUE(view_->MouseWheel(0, -120, 10, 10));
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(view_->GetCore().GetScrollY(), 0);
}

// The release of a press goes to another window that took the mouse capture: the page's press ends
// as a release that clicks nothing.
TEST_F(HtmlView, APressWhoseCaptureIsLostEndsWithoutAClick) {
  view_->GetCore().LoadHtml(
      "<body style='margin: 0'><div id=b style='height: 50px'>b</div><style>#b:active { padding-top: 3px }</style>",
      "");
  form_.Show();
  RedrawWindow(view_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // laid out
  std::vector<TOrvelElement*> clicked;
  view_->GetCore().OnElementClick = [&](TOrvelElement* element) {
    clicked.push_back(element);
    return false;
  };
  TOrvelDocument& document = *view_->Document();
  const int x = static_cast<int>(std::lround(10 * view_->GetDpiScale()));
  SendMessageW(view_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, x));
  ASSERT_EQ(document.Pressed, document.GetElementById("b"));
  EXPECT_EQ(document.GetElementById("b")->GetCss()->PaddingTop.Value(), 3) << "active";
  EXPECT_EQ(GetCapture(), view_->Handle());
  ReleaseCapture();
  EXPECT_EQ(document.Pressed, nullptr);
  EXPECT_EQ(document.GetElementById("b")->GetCss()->PaddingTop.Value(), 0) << "no longer active";
  SendMessageW(view_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, x));
  EXPECT_TRUE(clicked.empty()) << "a release that comes late clicks nothing";

  // A press and its release: the capture is given back, not lost.
  SendMessageW(view_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, x));
  SendMessageW(view_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, x));
  EXPECT_FALSE(clicked.empty());
}

// Where the window's input context places the composition window; false without a context.
bool CompositionWindow(HWND window, COMPOSITIONFORM& placed) {
  HIMC context = ImmGetContext(window);
  if (context == nullptr) return false;
  const bool read = ImmGetCompositionWindow(context, &placed);
  ImmReleaseContext(window, context);
  EXPECT_TRUE(read);
  return true;
}

TEST_F(HtmlView, TheInputMethodWindowOpensAtTheCaretOfTheFocusedField) {
  form_.Show();
  view_->GetCore().LoadHtml("<p style=\"margin:40px 0 0 60px\"><input id=f type=text value=abc></p>", "");
  RedrawWindow(view_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // lays the page out
  TOrvelDocument* document = view_->Document();
  ASSERT_NE(document, nullptr);
  document->SetFocusedElement(document->GetElementById("f"));
  float x = 0;
  float y = 0;
  float height = 0;
  ASSERT_TRUE(document->GetCaretPosition(x, y, height));
  view_->UpdateImePosition();
  COMPOSITIONFORM placed{};
  if (!CompositionWindow(view_->Handle(), placed)) GTEST_SKIP() << "no input context for the window here";
  const double scale = view_->GetDpiScale();
  EXPECT_EQ(placed.dwStyle, static_cast<DWORD>(CFS_POINT));
  EXPECT_EQ(placed.ptCurrentPos.x, static_cast<LONG>(std::nearbyint(scale * x))) << "caret x " << x;
  EXPECT_EQ(placed.ptCurrentPos.y, static_cast<LONG>(std::nearbyint(scale * y))) << "caret y " << y;
  EXPECT_GT(x, 60.0f);
}

TEST_F(HtmlView, TheInputMethodWindowFollowsTheCaretOnAScrolledPage) {
  form_.Show();
  view_->GetCore().LoadHtml(
      "<div style=\"height: 1000px\"></div><p><input id=f type=text value=abc></p>"
      "<div style=\"height: 2000px\"></div>",
      "");
  RedrawWindow(view_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // lays the page out
  TOrvelDocument* document = view_->Document();
  ASSERT_NE(document, nullptr);
  document->SetFocusedElement(document->GetElementById("f"));
  view_->GetCore().SetScrollY(900);
  ASSERT_EQ(view_->GetCore().GetScrollY(), 900);
  float x = 0;
  float y = 0;
  float height = 0;
  ASSERT_TRUE(document->GetCaretPosition(x, y, height));
  ASSERT_GT(y, 1000.0f);
  view_->UpdateImePosition();
  COMPOSITIONFORM placed{};
  if (!CompositionWindow(view_->Handle(), placed)) GTEST_SKIP() << "no input context for the window here";
  // In the window, where the page's caret shows after the scroll.
  const double scale = view_->GetDpiScale();
  EXPECT_EQ(placed.ptCurrentPos.y, static_cast<LONG>(std::nearbyint(scale * (y - 900)))) << "caret y " << y;
  EXPECT_EQ(placed.ptCurrentPos.x, static_cast<LONG>(std::nearbyint(scale * x))) << "caret x " << x;
}

// A form and its view made while the screen has 144 dots per inch.
class HtmlViewAt144Dpi : public ::testing::Test {
 protected:
  HtmlViewAt144Dpi() : override_(144), form_(FormLayout("ViewForm144", "View", {400, 300})) {
    view_ = form_.Add<TProbeView>(ControlLayout(ControlKind::Image, "View", {0, 0, 400, 300}));
  }

  // Sets the resolution forms are made with while it lives.
  struct TDpiOverride {
    explicit TDpiOverride(int dpi) { platform::gui::Application::Instance().SetPixelsPerInchOverride(dpi); }
    ~TDpiOverride() { platform::gui::Application::Instance().SetPixelsPerInchOverride(0); }
  };

  TDpiOverride override_;
  platform::gui::Form form_;
  TProbeView* view_;
};

TEST_F(HtmlViewAt144Dpi, TheWheelAddressesTheElementUnderThePointerInCssPixels) {
  ASSERT_FLOAT_EQ(view_->GetDpiScale(), 1.5f);
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "line\n";
  // A text area from 100 to 160 CSS pixels down, which takes the wheel while its text can scroll.
  view_->GetCore().LoadHtml(
      "<body style='margin: 0'><textarea style='display: block; margin-top: 100px; "
      "height: 60px; width: 200px'>" +
          lines + "</textarea><div style='height: 3000px'></div></body>",
      "");
  form_.Show();
  RedrawWindow(view_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // lays the page out
  struct TCase {
    int DeviceY;        // the pointer, in device pixels
    float ScrollAfter;  // the page's scroll position after one notch
  };
  const TCase cases[] = {
      {195, 0},   // 130 CSS pixels: over the text area, which scrolls its text
      {130, 40},  // 87 CSS pixels: above it, so the page scrolls
  };
  for (const TCase& c : cases) {
    view_->GetCore().SetScrollY(0);
    EXPECT_TRUE(view_->MouseWheel(0, -120, 30, c.DeviceY));
    EXPECT_EQ(view_->GetCore().GetScrollY(), c.ScrollAfter) << "pointer at device y " << c.DeviceY;
  }
}

TEST_F(HtmlView, CursorKindsOfTheEngine) {
  const CursorKind expected[] = {CursorKind::Default, CursorKind::Hand,    CursorKind::IBeam,
                                 CursorKind::Cross,   CursorKind::SizeAll, CursorKind::Default};
  for (uint8_t kind = 0; kind < 6; ++kind) {
    view_->SetCursorKind(kind);
    EXPECT_EQ(view_->GetCursorKind(), expected[kind]) << "kind " << int(kind);
  }
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::gui::Application application;
  application.Initialize();
  return RUN_ALL_TESTS();
}
