#pragma once
// The project chooser: the user picks the project whose packages the program looks after. The
// list offers the visible projects of the shared project state; choosing one hands its package
// list to the driver and starts an update check. It remembers its place through TConfigForm.
#include "app/ConfigForm.h"

namespace platform::gui {
class Button;
class ComboBox;
class Label;
}  // namespace platform::gui

namespace korvane {

class TProjectState;

class TProjectSelectForm : public TConfigForm {
 public:
  // `project` is the shared project state (not owned; it outlives the window).
  explicit TProjectSelectForm(TProjectState& project);
  ~TProjectSelectForm() override;

  // Handlers bound to the window's events.
  void FormCreate();
  void FormDestroy();
  void ProjectSelectButtonClick();

  // Refills the list from the project state and selects the remembered project. A remembered
  // project that exists but is hidden stays remembered with no item selected; one that no longer
  // exists is replaced by the first item, and the driver then gets the new project's package
  // list at once, so the settings, the package-list file and the driver never disagree.
  void ReloadProjects();

  // Components (owned by the form).
  platform::gui::Label& ProjectSelectBoxLabel;
  platform::gui::ComboBox& ProjectSelectBox;
  platform::gui::Button& ProjectSelectButton;

 private:
  // Refills the list; answers whether the remembered project was replaced.
  bool FillProjects();

  TProjectState& project_;  // not owned
};

// The one project chooser; null until start-up creates it.
extern TProjectSelectForm* ProjectSelectForm;

}  // namespace korvane
