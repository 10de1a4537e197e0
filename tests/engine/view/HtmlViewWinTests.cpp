// The HTML view control under Wine on a form: what it binds, how keys go on or stop, the cursor
// kinds and painting through the view core.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

#include <cmath>

#include <string>

#include "engine/dom/Document.h"
#include "engine/view/HtmlView.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"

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

TEST_F(HtmlView, PaintsThePageThroughTheCoreAndReportsEachPaint) {
  int paints = 0;
  view_->OnAfterPaint() = [&] { ++paints; };
  ASSERT_NE(view_->GetCanvas(), nullptr);
  EXPECT_TRUE(view_->TabStop());
  EXPECT_EQ(view_->GetBackgroundColor(), TOrvelWebColor::Create(255, 255, 255, 255));
  EXPECT_FLOAT_EQ(view_->GetDpiScale(), static_cast<float>(form_.PixelsPerInch()) / 96.0f);

  view_->GetCore().LoadHtml("<p>Seite</p>", "");
  EXPECT_NE(view_->Document(), nullptr);
  form_.Show();
  RedrawWindow(view_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GE(paints, 1);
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
  HIMC context = ImmGetContext(view_->Handle());
  if (context == nullptr) GTEST_SKIP() << "no input context for the window here";
  COMPOSITIONFORM placed{};
  ASSERT_TRUE(ImmGetCompositionWindow(context, &placed));
  ImmReleaseContext(view_->Handle(), context);
  const double scale = view_->GetDpiScale();
  EXPECT_EQ(placed.dwStyle, static_cast<DWORD>(CFS_POINT));
  EXPECT_EQ(placed.ptCurrentPos.x, static_cast<LONG>(std::nearbyint(scale * x))) << "caret x " << x;
  EXPECT_EQ(placed.ptCurrentPos.y, static_cast<LONG>(std::nearbyint(scale * y))) << "caret y " << y;
  EXPECT_GT(x, 60.0f);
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
