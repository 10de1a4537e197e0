/*
 * Checks the project and package model: reading a project from JSON, exact id lookup, merging a
 * project's packages with those of the common project, deep copying with Assign, and writing
 * package lists to a named or temporary file. Two helpers keep the checks short: one builds
 * projects inside a TProjects collection, and the other flattens a package list into a
 * comma-joined id string so each expected result fits in one literal.
 */
#include "app/ProjectPackages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Files.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

// Appends a project with the given id and one package for each listed id, and returns the added
// project so the caller can set more fields on it.
TProject& AddProject(TProjects& projects, const std::string& id, std::initializer_list<const char*> packageIds) {
  TProject& project = projects.Add();
  project.Id = id;
  for (const char* packageId : packageIds) project.Packages().Add().Id = std::string(packageId);
  return project;
}

// Joins package ids with commas and no trailing separator. For example, packages A and B give
// "A,B", and an empty list gives an empty string.
std::string Ids(const TPackages& packages) {
  std::string ids;
  for (const auto& package : packages.Items()) ids += (ids.empty() ? "" : ",") + package->Id;
  return ids;
}

// The document has an unknown member, a null Scope and packages with no Scope at all. The checks
// show that unknown members are ignored, that both a missing and a null Scope read as machine, and
// that explicit values are kept.
TEST(ProjectPackages, ReadsAProjectDocumentWithDefaultsKept) {
  TProject project;
  platform::ReadJsonRecordText(
      R"({"Id":"lab","Project":"Labor","Icon":"flask","Visible":true,"Unknown":1,
          "Packages":[{"Id":"A.B","ExtraInstallArgs":"/quiet"},{"Id":"C.D","Scope":null,"Pin":"1.2"},
                      {"Id":"E.F","Scope":"user"}]})",
      project);
  EXPECT_EQ(project.Id, "lab");
  EXPECT_EQ(project.Project, "Labor");
  EXPECT_EQ(project.Icon, "flask");
  EXPECT_TRUE(project.Visible);
  ASSERT_EQ(project.Packages().Count(), 3u);
  EXPECT_EQ(project.Packages()[0].ExtraInstallArgs, "/quiet");
  EXPECT_EQ(project.Packages()[0].Scope, "machine");
  EXPECT_EQ(project.Packages()[1].Scope, "machine");
  EXPECT_EQ(project.Packages()[1].Pin, "1.2");
  EXPECT_EQ(project.Packages()[2].Scope, "user");
}

// Contains matches whole ids with their case kept, so a differently cased id and a prefix of an id
// are both misses.
TEST(ProjectPackages, ContainsComparesIdsExactly) {
  TPackages packages;
  packages.Add().Id = std::string("Mozilla.Firefox");
  EXPECT_TRUE(packages.Contains("Mozilla.Firefox"));
  EXPECT_FALSE(packages.Contains("mozilla.firefox"));
  EXPECT_FALSE(packages.Contains("Mozilla"));
}

// Packages come from every project whose id equals the one asked for and from the common project,
// in the order those projects sit in the collection, with duplicates such as Shared kept. For
// example, lab gives L1,Shared from the first lab, C1,Shared from common, then L2 from the second
// lab. An unknown or differently cased id yields only the common packages.
TEST(ProjectPackages, PackagesForProjectTakesTheProjectAndCommonInOrder) {
  TProjects projects;
  AddProject(projects, "lab", {"L1", "Shared"});
  AddProject(projects, "common", {"C1", "Shared"});
  AddProject(projects, "office", {"O1"});
  AddProject(projects, "lab", {"L2"});
  struct Case {
    const char* id;
    const char* expected;
  };
  const Case cases[] = {
      {"lab", "L1,Shared,C1,Shared,L2"}, {"office", "C1,Shared,O1"}, {"common", "C1,Shared"},
      {"nowhere", "C1,Shared"},          {"LAB", "C1,Shared"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ids(projects.PackagesForProject(c.id)), c.expected) << "project " << c.id;
}

// The copy starts with a package of its own. Equal JSON text afterward shows that Assign replaces
// the package list rather than appending to it, and that it carries every field, including
// per-package Pin, Scope and uninstall arguments.
TEST(ProjectPackages, AssignCopiesEveryFieldAndThePackages) {
  TProjects projects;
  TProject& source = AddProject(projects, "lab", {"A", "B"});
  source.Project = std::string("Labor");
  source.Icon = std::string("i");
  source.Visible = true;
  source.Packages()[0].Pin = std::string("3");
  source.Packages()[0].Scope = std::string("user");
  source.Packages()[0].ExtraUninstallArgs = std::string("/u");
  TProject copy;
  copy.Packages().Add().Id = std::string("old");
  copy.Assign(source);
  EXPECT_EQ(platform::WriteJsonRecordText(copy), platform::WriteJsonRecordText(source));
}

TEST(ProjectPackages, WritesThePackageListByteExact) {
  testing::TempFolder folder;
  // The target sits two folders below the temporary folder, so the write must create the missing
  // folders.
  std::string file = folder.File("deeper/still/uninstall-packages.json");

  // An empty list still writes an object with an empty Items array.
  WritePackageConfig(TPackages(), file);
  EXPECT_EQ(platform::ReadFileBytes(file), R"({ "Items" : [] })");

  TPackages packages;
  TPackage& first = packages.Add();
  first.Id = std::string("A.B");
  first.ExtraInstallArgs = std::string("--override \"/S\"");
  TPackage& second = packages.Add();
  second.Id = std::string("C\\D");
  second.Pin = std::string("1.0");
  second.Scope = std::string("user");
  WritePackageConfig(packages, file);
  // Members come out in alphabetical order with defaults filled in (empty strings and machine
  // scope), and quotes and backslashes inside values are escaped.
  EXPECT_EQ(platform::ReadFileBytes(file),
            R"({ "Items" : [{ "ExtraInstallArgs" : "--override \"/S\"", "ExtraUninstallArgs" : "", "Id" : "A.B", )"
            R"("Pin" : "", "Scope" : "machine" }, { "ExtraInstallArgs" : "", "ExtraUninstallArgs" : "", )"
            R"("Id" : "C\\D", "Pin" : "1.0", "Scope" : "user" }] })");
}

TEST(ProjectPackages, WritePackageConfigReportsAFolderThatCannotBeMade) {
  testing::TempFolder folder;
  // A plain file sits where a folder of the target path must go, so creating the folders fails and
  // the error names the folder that could not be made.
  std::string blocker = folder.File("file");
  platform::WriteFileAtomic(blocker, "x");
  std::string target = platform::PathToUtf8(folder.Path() / "file" / "sub" / "list.json");
  std::string expectedFolder = platform::PathToUtf8(folder.Path() / "file" / "sub");
  try {
    WritePackageConfig(TPackages(), target);
    // Reached only if WritePackageConfig returned without throwing.
    FAIL() << "no error";
  } catch (const EProjectError& error) {
    EXPECT_EQ(std::string(error.what()), "Could not create package config directory \"" + expectedFolder + "\"");
  }
}

TEST(ProjectPackages, TempPackageListGoesToTheTemporaryFolder) {
  TPackages packages;
  packages.Add().Id = std::string("X");
  std::string path = WriteTempPackageConfig(packages);
  std::filesystem::path written = platform::PathFromUtf8(path);
  // Comparing with the parent of a child of temp_directory_path avoids differences in trailing
  // separators, and shows that the file sits directly in the temporary folder.
  EXPECT_EQ(written.parent_path(), (std::filesystem::temp_directory_path() / "x").parent_path()) << path;
  std::string name = platform::PathToUtf8(written.filename());
  EXPECT_EQ(name.rfind("korvane_package_updater_", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 5), ".json") << name;
  // Strips the 24-character prefix and the 5-character .json suffix. What remains must be a
  // non-empty run of decimal digits.
  std::string digits = name.substr(24, name.size() - 24 - 5);
  EXPECT_FALSE(digits.empty());
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
  EXPECT_EQ(platform::ReadFileBytes(path).front(), '{');
  // The file lies outside the test's own folder, so the test removes it itself.
  std::filesystem::remove(written);
}

}  // namespace
}  // namespace korvane
