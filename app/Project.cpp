/*
 * Keeps the shared project state filled: start-up tries a download, then the resolver's cache,
 * then an empty list, while a retry swaps in fresh data only when the download succeeds. When data
 * are replaced, or on request, the selected project's packages plus those of "common" are written
 * to the uninstall file and, when a driver exists, handed to it as a shared read-only list. The
 * chooser helpers pick the visible projects and the index to select.
 */
#include "app/Project.h"

#include <exception>
#include <utility>

#include "app/Config.h"
#include "app/Winget.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"

namespace korvane {

std::string DefaultUninstallPackagesPath() {
  // With LOCALAPPDATA unset, the three pieces are joined onto an empty start.
  std::string path = platform::GetEnvironmentValue("LOCALAPPDATA").value_or("");
  for (const char* piece : {"Korvane", "PackageUpdater", kUninstallPackagesFileName}) path = platform::JoinPath(path, piece);
  return path;
}

void LoadProjectData(TProjectState& state) {
  // Cleared first so that, when the download throws, Projects holds only what the cache gives.
  state.Projects.reset();
  try {
    if (!state.ProjectResolver) throw EProjectError("No project resolver");
    state.Projects = state.ProjectResolver->Resolve();
    state.ProjectDataAvailable = state.Projects != nullptr;
    state.ProjectDataCached = false;
    state.ProjectLoadError.clear();
  } catch (const std::exception& error) {
    state.ProjectLoadError = error.what();
    platform::DebugLog("Could not download project data: %s", state.ProjectLoadError);
    // Without a resolver there is no cache to read either, so both flags end false.
    if (state.ProjectResolver) state.Projects = state.ProjectResolver->LoadCache();
    state.ProjectDataCached = state.Projects != nullptr;
    state.ProjectDataAvailable = state.ProjectDataCached;
  }
  // Keeps Projects non-null on every path, whatever Resolve or LoadCache returned.
  if (!state.Projects) state.Projects = std::make_unique<TProjects>();
}

bool ReloadProjectData(TProjectState& state) {
  if (!state.ProjectResolver) return false;
  std::unique_ptr<TProjects> fresh;
  try {
    fresh = state.ProjectResolver->Resolve();
  } catch (const std::exception& error) {
    state.ProjectLoadError = error.what();
    platform::DebugLog("Could not refresh project data: %s", state.ProjectLoadError);
    return false;
  }
  // The old list goes only after the chooser has let go of the items it showed.
  std::unique_ptr<TProjects> old = std::exchange(state.Projects, std::move(fresh));
  // Resolve may hand back null; the empty list keeps the non-null rule, yet the flags still report
  // fresh data.
  if (!state.Projects) state.Projects = std::make_unique<TProjects>();
  state.ProjectDataAvailable = true;
  state.ProjectDataCached = false;
  state.ProjectLoadError.clear();
  if (state.ReloadProjects) state.ReloadProjects();
  // Runs after ReloadProjects, which may have changed Config->ProjectSelected, so the driver gets
  // the packages of the project the chooser now shows.
  if (state.Winget) HandOverSelectedPackages(state);
  old.reset();
  return true;
}

void WriteUninstallPackages(const TProjectState& state, const TPackages& packages) {
  try {
    WritePackageConfig(packages, state.UninstallPackagesPath);
  } catch (const std::exception& error) {
    platform::DebugLog("Could not save uninstall package config: %s", error.what());
  }
}

std::shared_ptr<const TPackages> PrepareSelectedPackages(const TProjectState& state) {
  const std::string selected = state.Config ? state.Config->ProjectSelected : std::string();
  auto packages =
      std::make_shared<TPackages>(state.Projects ? state.Projects->PackagesForProject(selected) : TPackages());
  // The write happens on every hand-over; a failure is logged inside and never stops the list from
  // being returned.
  WriteUninstallPackages(state, *packages);
  return packages;
}

void HandOverSelectedPackages(TProjectState& state) {
  std::shared_ptr<const TPackages> packages = PrepareSelectedPackages(state);
  if (state.Winget) state.Winget->SetPackages(std::move(packages));
}

std::vector<const TProject*> VisibleProjects(const TProjects* projects) {
  std::vector<const TProject*> visible;
  if (projects == nullptr) return visible;
  for (const auto& project : projects->Items())
    if (project->Visible) visible.push_back(project.get());
  return visible;
}

int ChooseProjectIndex(const std::vector<std::string>& itemIds, std::string_view rememberedId,
                       bool rememberedExists) {
  for (size_t i = 0; i < itemIds.size(); ++i)
    if (itemIds[i] == rememberedId) return static_cast<int>(i);
  // Example: items {"a","b"} with remembered "c" give 0 when "c" is gone and -1 when it still
  // exists hidden; empty items always give -1.
  return itemIds.empty() || rememberedExists ? -1 : 0;
}

bool ProjectExists(const TProjects* projects, std::string_view id) {
  if (projects == nullptr) return false;
  for (const auto& project : projects->Items())
    if (project->Id == id) return true;
  return false;
}

}  // namespace korvane
