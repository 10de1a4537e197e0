#pragma once
// Projects and their packages as the company's JSON documents describe them, the selection of the
// packages that apply to a project, and the package-list files handed to the helper script.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/json/JsonRecord.h"

namespace korvane {

// Failures of the project data: writing package lists, downloading, checking and caching.
class EProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The project whose packages every PC gets.
inline constexpr const char* kCommonProjectId = "common";

// One package of a project. The JSON names are the field names.
class TPackage : public platform::JsonRecord {
 public:
  std::string Id;                  // winget package id
  std::string ExtraInstallArgs;    // for the helper script; not interpreted here
  std::string ExtraUninstallArgs;  // for the helper script; not interpreted here
  std::string Pin;                 // version pin for the helper script; not interpreted here
  std::string Scope = "machine";   // install scope for the helper script; not interpreted here

  void Assign(const TPackage& source);
  void DefineProperties(platform::JsonProperties& properties) override;
};

class TPackages : public platform::JsonList<TPackage> {
 public:
  // Whether some package has exactly this id (case-sensitive).
  bool Contains(std::string_view id) const;
};

class TProject : public platform::JsonRecord {
 public:
  std::string Id;        // kCommonProjectId for the packages every PC gets
  std::string Project;   // display name
  std::string Icon;      // icon reference for the project chooser
  bool Visible = false;  // whether the project chooser offers it

  // Made with the project and owned by it; JSON fills it in place.
  TPackages& Packages() { return packages_; }
  const TPackages& Packages() const { return packages_; }

  // Copies the fields and replaces the packages by copies of the source's, in order.
  void Assign(const TProject& source);
  void DefineProperties(platform::JsonProperties& properties) override;

 private:
  TPackages packages_;
};

class TProjects : public platform::JsonList<TProject> {
 public:
  // Copies of the packages of every project whose id is the given one or "common", in
  // collection order; nothing is merged or removed, so repeats stay.
  TPackages PackagesForProject(std::string_view id) const;
};

// One entry of the projects list: the address of one project document.
class TProjectURL : public platform::JsonRecord {
 public:
  std::string Url;
  void DefineProperties(platform::JsonProperties& properties) override;
};

class TProjectURLList : public platform::JsonList<TProjectURL> {};

// The projects list document.
class TProjectURLs : public platform::JsonRecord {
 public:
  TProjectURLList Projects;
  void DefineProperties(platform::JsonProperties& properties) override;
};

// Milliseconds since the system started (the Windows tick count), for file names.
uint64_t SystemTickCount();

// Makes the folder that will hold fileName (nothing when the name has no folder part); throws
// EProjectError "Could not create <what> directory "<folder>"".
void CreateFolderOf(std::string_view fileName, const char* what);

// Writes the packages as { "Items" : [...] } in the one-line JSON format, making the file's folder
// first. Throws EProjectError or platform::EFileError.
void WritePackageConfig(const TPackages& packages, std::string_view fileName);

// Writes the packages to "korvane_package_updater_<tick>.json" in the temporary folder and
// answers the path. The file stays behind for the helper script.
std::string WriteTempPackageConfig(const TPackages& packages);

}  // namespace korvane
