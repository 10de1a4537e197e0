/*
 * Reads and writes the JSON fields of packages and projects, copies them field by field, gathers a
 * project's packages together with those of "common", and writes package lists to files. A list
 * goes either to a given path, with its folder created first, or to a tick-stamped name in the
 * temporary folder.
 */
#include "app/ProjectPackages.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"

namespace korvane {

// Copies each field by name; the fields are listed one by one, so a new field must be added here
// and in DefineProperties.
void TPackage::Assign(const TPackage& source) {
  Id = source.Id;
  ExtraInstallArgs = source.ExtraInstallArgs;
  ExtraUninstallArgs = source.ExtraUninstallArgs;
  Scope = source.Scope;
  Pin = source.Pin;
}

void TPackage::DefineProperties(platform::JsonProperties& properties) {
  properties.Text("Id", Id);
  properties.Text("ExtraInstallArgs", ExtraInstallArgs);
  properties.Text("ExtraUninstallArgs", ExtraUninstallArgs);
  properties.Text("Pin", Pin);
  properties.Text("Scope", Scope);
}

bool TPackages::Contains(std::string_view id) const {
  for (const auto& package : Items())
    if (package->Id == id) return true;
  return false;
}

void TProject::Assign(const TProject& source) {
  Id = source.Id;
  Project = source.Project;
  Icon = source.Icon;
  Visible = source.Visible;
  // Cleared first, so assigning replaces the package list instead of appending to it.
  packages_.Clear();
  for (const auto& package : source.packages_.Items()) packages_.Add().Assign(*package);
}

void TProject::DefineProperties(platform::JsonProperties& properties) {
  properties.Text("Id", Id);
  properties.Text("Project", Project);
  properties.Text("Icon", Icon);
  properties.Boolean("Visible", Visible);
  properties.Collection("Packages", packages_);
}

TPackages TProjects::PackagesForProject(std::string_view id) const {
  TPackages result;
  for (const auto& project : Items()) {
    // Example: projects common{A}, x{B}, common{C} with id "x" give A, B, C; with id "common",
    // each common project contributes once.
    if (project->Id != id && project->Id != kCommonProjectId) continue;
    for (const auto& package : project->Packages().Items()) result.Add().Assign(*package);
  }
  return result;
}

void TProjectURL::DefineProperties(platform::JsonProperties& properties) { properties.Text("Url", Url); }

void TProjectURLs::DefineProperties(platform::JsonProperties& properties) {
  properties.Collection("Projects", Projects);
}

uint64_t SystemTickCount() {
#ifdef _WIN32
  return GetTickCount64();
#else
  // The monotonic clock counts from boot on Linux, as the Windows tick count does.
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
#endif
}

void CreateFolderOf(std::string_view fileName, const char* what) {
  // A bare file name has an empty parent, so no folder is created.
  const std::string folder = platform::PathToUtf8(platform::PathFromUtf8(fileName).parent_path());
  if (folder.empty()) return;
  try {
    platform::CreateDirectories(folder);
  } catch (const platform::EFileError&) {
    throw EProjectError(platform::FormatText("Could not create %s directory \"%s\"", what, folder));
  }
}

void WritePackageConfig(const TPackages& packages, std::string_view fileName) {
  CreateFolderOf(fileName, "package config");
  // The folder step may throw EProjectError before anything is written.
  platform::WriteFileAtomic(fileName, platform::WriteJsonCollectionText(packages));
}

std::string WriteTempPackageConfig(const TPackages& packages) {
  std::error_code ec;
  std::string folder = platform::PathToUtf8(std::filesystem::temp_directory_path(ec));
  if (ec) throw EProjectError(platform::FormatText("No temporary folder: %s", ec.message()));
  // Adds a separator only when the folder lacks one, so "C:\Temp" and "C:\Temp\" both give exactly
  // one separator before the name.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
    folder += static_cast<char>(std::filesystem::path::preferred_separator);
  // Example: tick 123456 gives "<temp folder>korvane_package_updater_123456.json".
  std::string path = folder + "korvane_package_updater_" + std::to_string(SystemTickCount()) + ".json";
  platform::DebugLog("Will write to temp file: \"%s\"", path);
  WritePackageConfig(packages, path);
  return path;
}

}  // namespace korvane
