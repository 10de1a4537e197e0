#pragma once
// The project state that the windows share (the settings, the driver, the projects and whether
// they could be fetched) and the behaviour around it that needs no window: fetching the project
// data at start-up and again after a failure, which projects the chooser offers and which of them
// it selects, and handing the selected project's package list to the driver.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProjectPackages.h"
#include "app/ProjectResolver.h"

namespace platform::gui {
class Form;
}

namespace korvane {

class TMainConfig;
class TWinget;

// The name of the package-list file beside the settings, for the uninstaller.
inline constexpr const char* kUninstallPackagesFileName = "uninstall-packages.json";

// "uninstall-packages.json" in the folder Korvane\PackageUpdater of the user's LOCALAPPDATA.
std::string DefaultUninstallPackagesPath();

class TProjectState {
 public:
  TMainConfig* Config = nullptr;        // the settings; ProjectSelected is read and written here; not owned
  TWinget* Winget = nullptr;            // the shared driver; its package list is replaced here; not owned
  std::unique_ptr<TProjects> Projects;  // the current projects; never null once loaded
  std::unique_ptr<TProjectResolver> ProjectResolver;  // downloads the project data
  bool ProjectDataAvailable = false;                  // project data are present (downloaded or cached)
  bool ProjectDataCached = false;                     // they came from the cache
  std::string ProjectLoadError;                       // message of the last failed download; empty when none
  platform::gui::Form* TutorialForm = nullptr;        // the one tutorial window; owned by the application
  std::string UninstallPackagesPath = DefaultUninstallPackagesPath();  // where the package list is written

  // Refills the project chooser's list from Projects (set while the chooser exists); it may
  // replace Config->ProjectSelected when the remembered project is no longer offered.
  std::function<void()> ReloadProjects;
};

// Start-up: downloads the project data, else loads the cache, else starts from an empty list, and
// sets the flags and the error message accordingly. Never throws for a failed download.
void LoadProjectData(TProjectState& state);

// Downloads the project data again (the tray window's retry). True on success: the new projects
// replace the old, the flags say fresh data, the chooser is refilled and the driver gets the
// selected project's package list. On failure only ProjectLoadError changes.
bool ReloadProjectData(TProjectState& state);

// Writes the package list to UninstallPackagesPath for the uninstaller; a failure is logged and
// otherwise ignored.
void WriteUninstallPackages(const TProjectState& state, const TPackages& packages);

// The packages of Config->ProjectSelected and of the project "common", written with
// WriteUninstallPackages.
std::shared_ptr<const TPackages> PrepareSelectedPackages(const TProjectState& state);

// PrepareSelectedPackages, handed to the driver as its package list (when there is a driver).
// Jobs that are running keep the list they started with.
void HandOverSelectedPackages(TProjectState& state);

// The projects that the chooser offers, in list order: those marked Visible.
std::vector<const TProject*> VisibleProjects(const TProjects* projects);

// The chooser's selection among its items (project ids in the order the list shows them): the
// first item with exactly the remembered id. A remembered project that exists but is not offered
// (hidden, like "common") stays remembered: none is selected (-1). Only one that no longer exists
// at all gives way to the first item (none without items).
int ChooseProjectIndex(const std::vector<std::string>& itemIds, std::string_view rememberedId,
                       bool rememberedExists);

// True when the list holds a project with exactly this id, offered or not.
bool ProjectExists(const TProjects* projects, std::string_view id);

}  // namespace korvane
