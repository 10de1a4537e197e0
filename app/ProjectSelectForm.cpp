/*
 * Builds the chooser window and keeps its combo box in step with the shared project state. Each
 * item stores its TProject pointer as item data, and the button handler reads that pointer back.
 * The constructor installs FillProjects as the state's ReloadProjects callback, and the destructor
 * removes it. Choosing a project saves its id, writes the uninstall package file, hands the
 * packages to the driver, refreshes the update window and closes.
 */
#include "app/ProjectSelectForm.h"

#include <string>
#include <vector>

#include "app/Config.h"
#include "app/PackagesUpdateForm.h"
#include "app/Project.h"
#include "app/Winget.h"
#include "platform/gui/Controls.h"
#include "platform/log/DebugLog.h"

namespace korvane {

// The destructor clears this only while it still points at this window.
TProjectSelectForm* ProjectSelectForm = nullptr;

namespace {

using platform::gui::ControlKind;
using platform::gui::ControlLayout;

platform::gui::FormLayout ProjectSelectFormLayout() {
  return platform::gui::FormLayout(kProjectSelectFormName, "Projektauswahl", {320, 77})
      .At(120, 120)
      .With(ControlLayout(ControlKind::Label, "ProjectSelectBoxLabel", {8, 10, 304, 17},
                          "Bitte wählen Sie Ihr Projekt aus:"))
      .With(ControlLayout(ControlKind::ComboBox, "ProjectSelectBox", {8, 38, 216, 23}))
      .With(ControlLayout(ControlKind::Button, "ProjectSelectButton", {232, 37, 80, 25}, "wählen"));
}

const TProject* ProjectOfItem(const platform::gui::ComboBox& box, int index) {
  // The pointer points into project_.Projects, so it is valid only until that list is replaced and
  // the box refilled.
  return static_cast<const TProject*>(box.ItemData(index));
}

}  // namespace

TProjectSelectForm::TProjectSelectForm(TProjectState& project)
    : TConfigForm(ProjectSelectFormLayout()),
      ProjectSelectBoxLabel(Get<platform::gui::Label>("ProjectSelectBoxLabel")),
      ProjectSelectBox(Get<platform::gui::ComboBox>("ProjectSelectBox")),
      ProjectSelectButton(Get<platform::gui::Button>("ProjectSelectButton")),
      project_(project) {
  OnCreate = [this] { FormCreate(); };
  OnDestroy = [this] { FormDestroy(); };
  ProjectSelectButton.OnClick = [this] { ProjectSelectButtonClick(); };
  // A reload of the project data refills the list; the reload hands the package list over itself.
  project_.ReloadProjects = [this] { FillProjects(); };
  ProjectSelectForm = this;
}

TProjectSelectForm::~TProjectSelectForm() {
  RunDestroyHandler();  // while this window's members still exist
  project_.ReloadProjects = nullptr;
  if (ProjectSelectForm == this) ProjectSelectForm = nullptr;
}

void TProjectSelectForm::FormCreate() {
  ReloadProjects();
  // Its own task-bar button, although the main window is hidden.
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
  // Swaps the tool-window style for the app-window style; SWP_FRAMECHANGED makes Windows apply the
  // change while position, size and Z-order stay as they are.
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, (style & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TProjectSelectForm::FormDestroy() {}

void TProjectSelectForm::ReloadProjects() {
  // Packages are handed over only when FillProjects replaced the remembered project and a driver
  // exists.
  if (FillProjects() && project_.Winget) HandOverSelectedPackages(project_);
}

bool TProjectSelectForm::FillProjects() {
  ProjectSelectBox.BeginUpdate();
  try {
    ProjectSelectBox.Clear();
    for (const TProject* project : VisibleProjects(project_.Projects.get()))
      ProjectSelectBox.Add(project->Project, const_cast<TProject*>(project));
  } catch (...) {
    ProjectSelectBox.EndUpdate();
    throw;
  }
  ProjectSelectBox.EndUpdate();

  std::vector<std::string> ids;
  for (int i = 0; i < ProjectSelectBox.Count(); ++i) ids.push_back(ProjectOfItem(ProjectSelectBox, i)->Id);
  const std::string remembered = project_.Config ? project_.Config->ProjectSelected : std::string();
  // The index is -1 when nothing is selected, for instance when the remembered project exists but
  // is hidden.
  const int index = ChooseProjectIndex(ids, remembered, ProjectExists(project_.Projects.get(), remembered));
  ProjectSelectBox.SetItemIndex(index);
  bool replaced = false;
  // A selection that differs from the remembered id means that project is gone, and the settings
  // take the chosen id. Without Config nothing is replaced.
  if (index >= 0 && ids[static_cast<size_t>(index)] != remembered && project_.Config) {
    const std::string& chosen = ids[static_cast<size_t>(index)];
    platform::DebugLog("Project \"%s\" no longer exists, selected project: %s", remembered, chosen);
    project_.Config->ProjectSelected = chosen;
    replaced = true;
  }
  ProjectSelectBox.SetEnabled(project_.ProjectDataAvailable);
  // The button also needs a selection, so it stays off at index -1.
  ProjectSelectButton.SetEnabled(project_.ProjectDataAvailable && ProjectSelectBox.ItemIndex() >= 0);
  return replaced;
}

void TProjectSelectForm::ProjectSelectButtonClick() {
  if (!project_.ProjectDataAvailable || !project_.Projects || !project_.Config) return;
  const int index = ProjectSelectBox.ItemIndex();
  if (index < 0 || index >= ProjectSelectBox.Count()) return;
  const TProject* project = ProjectOfItem(ProjectSelectBox, index);
  if (project == nullptr) return;

  platform::DebugLog("New selected project: %s", project->Id);
  project_.Config->ProjectSelected = project->Id;
  // One shared list: the uninstall file is written from it, and the driver keeps it.
  auto packages = std::make_shared<TPackages>(project_.Projects->PackagesForProject(project->Id));
  platform::DebugLog("Found %d packages for project %s", packages->Count(), project->Id);
  WriteUninstallPackages(project_, *packages);
  if (project_.Winget) project_.Winget->SetPackages(std::move(packages));

  if (PackagesUpdateForm) {
    PackagesUpdateForm->OnUpdateTimer();
    PackagesUpdateForm->ShowUpdates();
  }
  Close();
}

}  // namespace korvane
