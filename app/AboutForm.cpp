/*
 * Builds the About window from a fixed layout of logo, text, mail link and close button, and puts
 * the program file's version into the text when the window is created. Each show re-applies the
 * remembered position through TConfigForm and loads the logo from the program's folder, and each
 * hide frees it again. Moves, resizes, state changes and closing capture the window back into its
 * position record.
 */
#include "app/AboutForm.h"

#include <shellapi.h>

#include <vector>

#include "platform/core/Encoding.h"
#include "platform/core/Files.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Image.h"

namespace korvane {

// The constructor sets this, and the destructor clears it only while it still points at that
// instance.
TAboutForm* AboutForm = nullptr;

namespace {

using platform::gui::ControlKind;
using platform::gui::ControlLayout;
using platform::gui::FormLayout;
using platform::gui::TextAlignment;

constexpr char kAboutText[] =
    "Bereitgestellt von deiner Korvane IT.\r\n\r\nVersion [VERSION]\r\n\r\nWenn du Probleme oder Anregungen hast, "
    "\r\ndann melde dich bitte per Ticket:";

// The constructor looks the controls up with Get by the names given here, so a control renamed
// here must be renamed there too.
FormLayout AboutFormLayout() {
  return FormLayout(kAboutFormName, "Über", {430, 309})
      .WithBorder(platform::gui::BorderStyle::Single,
                  static_cast<platform::gui::BorderIcons>(platform::gui::BorderIcon::SystemMenu))
      .WithPosition(platform::gui::FormPosition::ScreenCenter)
      .With(ControlLayout(ControlKind::Image, "KorvaneLogo", {55, 16, 320, 76}))
      .With(ControlLayout(ControlKind::Label, "StaticText1", {15, 108, 400, 100}, kAboutText)
                .WithAlignment(TextAlignment::Center))
      .With(ControlLayout(ControlKind::LinkLabel, "MailLink", {15, 212, 400, 20}, kSupportMailAddress)
                .WithAlignment(TextAlignment::Center))
      .With(ControlLayout(ControlKind::Button, "CloseBtn", {165, 260, 100, 30}, "schließen"));
}

}  // namespace

// First asks for the size of the version resource, then reads the whole block into a buffer of
// that size and queries its root block for the fixed file info. Every failing step gives none
// instead of a version, and so does a root block shorter than VS_FIXEDFILEINFO. The result holds
// the high and low 32 bits of the file version.
std::optional<TFileVersion> ReadFileVersion(const std::string& path) {
  const std::wstring wide = platform::Utf8ToWide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, data.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  return TFileVersion{fixed->dwFileVersionMS, fixed->dwFileVersionLS};
}

TAboutForm::TAboutForm(std::string programFile)
    : TConfigForm(AboutFormLayout()),
      KorvaneLogo(Get<platform::gui::Image>("KorvaneLogo")),
      StaticText1(Get<platform::gui::Label>("StaticText1")),
      MailLink(Get<platform::gui::LinkLabel>("MailLink")),
      CloseBtn(Get<platform::gui::Button>("CloseBtn")),
      programFile_(std::move(programFile)) {
  KorvaneLogo.stretch = true;
  KorvaneLogo.transparent = true;
  KorvaneLogo.smooth = true;
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  OnClose = [this](platform::gui::CloseAction& action) { FormClose(action); };
  OnChangeBounds = [this] { FormChangeBounds(); };
  OnResize = [this] { FormResize(); };
  OnWindowStateChange = [this] { FormWindowStateChange(); };
  MailLink.OnClick = [this] { MailLinkClick(); };
  CloseBtn.OnClick = [this] { CloseBtnClick(); };
  AboutForm = this;
}

TAboutForm::~TAboutForm() {
  if (AboutForm == this) AboutForm = nullptr;
}

void TAboutForm::FormCreate() {
  // The caption read here is still the layout text. The program file's version, which may be none,
  // goes through VersionText and WithVersion into it.
  StaticText1.SetCaption(WithVersion(StaticText1.Caption(), VersionText(ReadFileVersion(programFile_))));
}

void TAboutForm::FormShow() {
  ApplyFormConfig();
  // The logo is read from the program file's folder again on every show, and FormHide frees it, so
  // the image is held only while the window is visible.
  KorvaneLogo.Clear();
  KorvaneLogo.LoadFromFile(platform::FolderOfPath(programFile_) + kAboutLogoPath);
}

void TAboutForm::FormHide() { KorvaneLogo.Clear(); }

void TAboutForm::FormClose(platform::gui::CloseAction& action) {
  (void)action;  // hidden, as every window but the main one
  // Capturing on close means the next show and the saved settings start from where the user left
  // the window.
  UpdateFormConfig();
}

void TAboutForm::FormChangeBounds() { UpdateFormConfig(); }
void TAboutForm::FormResize() { UpdateFormConfig(); }
void TAboutForm::FormWindowStateChange() { UpdateFormConfig(); }

void TAboutForm::MailLinkClick() {
  // The label's text is UTF-8, so it is widened for the wide-character shell call, which opens the
  // mailto: address with the default handler.
  const std::wstring link = platform::Utf8ToWide("mailto:" + MailLink.Caption());
  ShellExecuteW(nullptr, L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TAboutForm::CloseBtnClick() { Close(); }

}  // namespace korvane
