#pragma once
// The About window: who provides the program, its version and how to get help. It remembers its
// place through TConfigForm and goes back to it every time it is shown.
#include <optional>
#include <string>

#include "app/ConfigForm.h"
#include "app/VersionText.h"

namespace platform::gui {
class Button;
class Image;
class Label;
class LinkLabel;
}  // namespace platform::gui

namespace korvane {

// The address for problems and suggestions, shown and opened as a mailto: link.
inline constexpr char kSupportMailAddress[] = "it-support@korvane.internal";
// The logo beside the program, loaded on every show.
inline constexpr char kAboutLogoPath[] = "resources\\logo_about.png";

// The fixed file version of the file's version resource; none when the file has no readable one.
std::optional<TFileVersion> ReadFileVersion(const std::string& path);

class TAboutForm : public TConfigForm {
 public:
  // `programFile` is the program file whose version is shown and beside which the logo lies.
  explicit TAboutForm(std::string programFile);
  ~TAboutForm() override;

  // Handlers bound to the window's events.
  void FormCreate();
  void FormShow();
  void FormHide();
  void FormClose(platform::gui::CloseAction& action);
  void FormChangeBounds();
  void FormResize();
  void FormWindowStateChange();
  void MailLinkClick();
  void CloseBtnClick();

  // Components (owned by the form).
  platform::gui::Image& KorvaneLogo;
  platform::gui::Label& StaticText1;
  platform::gui::LinkLabel& MailLink;
  platform::gui::Button& CloseBtn;

 private:
  std::string programFile_;
};

// The one About window; null until start-up creates it.
extern TAboutForm* AboutForm;

}  // namespace korvane
