// A layout designed at 96 dpi comes out at the screen's resolution, with its anchors and its
// centred placement.
#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Screen.h"

namespace platform::gui {

void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << " x " << rect.height << "}";
}
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

namespace {

// The About window's layout: small enough for the test desktop at 144 dpi as well.
FormLayout AboutLayout() {
  return FormLayout("AboutForm",
                    "\xC3\x9C"
                    "ber",
                    {430, 309})
      .WithBorder(BorderStyle::Single, static_cast<BorderIcons>(BorderIcon::SystemMenu))
      .WithPosition(FormPosition::ScreenCenter)
      .With(ControlLayout(ControlKind::Image, "KorvaneLogo", {55, 8, 320, 76}))
      .With(ControlLayout(ControlKind::Label, "StaticText1", {8, 92, 414, 120},
                          "Bereitgestellt von deiner Korvane IT.\r\n\r\nVersion 0.2.5")
                .WithAnchors(kAnchorsAll)
                .WithAlignment(TextAlignment::Center))
      .With(ControlLayout(ControlKind::Button, "CloseBtn", {315, 272, 107, 29},
                          "schlie\xC3\x9F"
                          "en")
                .WithAnchors(Anchor::Right | Anchor::Bottom)
                .Disabled());
}

class FormDpiTest : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { Application::Instance().SetPixelsPerInchOverride(0); }
};

TEST_P(FormDpiTest, LayoutIsScaledFromDesignPixels) {
  const int dpi = GetParam();
  Application& application = Application::Instance();
  application.SetPixelsPerInchOverride(dpi);
  Form* form = application.CreateForm<Form>(AboutLayout());
  EXPECT_EQ(form->PixelsPerInch(), dpi);
  EXPECT_EQ(form->ClientSize(), (Size{ScaleForDpi(430, dpi), ScaleForDpi(309, dpi)}));
  auto& text = form->Get<Label>("StaticText1");
  EXPECT_EQ(text.Bounds(), ScaleForDpi(Rect{8, 92, 414, 120}, dpi));
  EXPECT_EQ(form->Get<Control>("KorvaneLogo").Bounds(), ScaleForDpi(Rect{55, 8, 320, 76}, dpi));
  auto& close = form->Get<Button>("CloseBtn");
  EXPECT_EQ(close.Bounds(), ScaleForDpi(Rect{315, 272, 107, 29}, dpi));
  EXPECT_FALSE(close.Enabled());

  // The font grows with the resolution too.
  LOGFONTW font{};
  GetObjectW(form->Font(), sizeof font, &font);
  LOGFONTW systemFont{};
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  systemFont = metrics.lfMessageFont;
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(font.lfHeight, MulDiv(systemFont.lfHeight, dpi, systemDpi));

  // Anchors work in device pixels: 30 more pixels of width move the right-anchored button by 30.
  const Size client = form->ClientSize();
  form->SetClientSize({client.width + 30, client.height + 20});
  EXPECT_EQ(close.Left(), ScaleForDpi(315, dpi) + 30);
  EXPECT_EQ(close.Top(), ScaleForDpi(272, dpi) + 20);
  EXPECT_EQ(text.Width(), ScaleForDpi(414, dpi) + 30);
  EXPECT_EQ(text.Height(), ScaleForDpi(120, dpi) + 20);

  // Centred in the work area when first shown.
  form->Show();
  const Rect work = PrimaryWorkArea();
  EXPECT_EQ(form->Bounds(), CentredIn(work, {form->Width(), form->Height()}));
  application.DestroyForm(form);
}

// Moving to a monitor of another resolution rescales the form from its current layout.
TEST(FormDpiChangeTest, FollowsTheNewResolutionOfItsMonitor) {
  Application& application = Application::Instance();
  application.SetPixelsPerInchOverride(96);
  Form* form = application.CreateForm<Form>(AboutLayout());
  application.SetPixelsPerInchOverride(0);
  const Rect before = form->Bounds();
  RECT suggested = {before.left, before.top, before.left + ScaleForDpi(before.width, 144),
                    before.top + ScaleForDpi(before.height, 144)};
  SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form->PixelsPerInch(), 144);
  EXPECT_EQ(form->Bounds(), detail::FromRECT(suggested));
  // The right- and bottom-anchored button keeps its scaled size and its distance to the scaled
  // client edges (each figure rounded on its own: 472 of 645 across, 408 of 464 down).
  const Size client = form->ClientSize();
  const auto& close = form->Get<Button>("CloseBtn");
  EXPECT_EQ(close.Bounds(), (Rect{client.width - (645 - 472), client.height - (464 - 408), 160, 44}));
  LOGFONTW at96{}, at144{};
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  at96 = metrics.lfMessageFont;
  GetObjectW(form->Font(), sizeof at144, &at144);
  HDC screen = GetDC(nullptr);
  const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(at144.lfHeight, MulDiv(at96.lfHeight, 144, systemDpi));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(close.Handle(), WM_GETFONT, 0, 0)), form->Font());
  application.DestroyForm(form);
}

INSTANTIATE_TEST_SUITE_P(At96And144, FormDpiTest, ::testing::Values(96, 144));

}  // namespace
}  // namespace platform::gui
