// The project state without windows: fetching at start-up and again, which projects the chooser
// offers and selects, the package list handed to the driver and its lifetime.
#include "app/Project.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/Config.h"
#include "app/Winget.h"
#include "platform/core/Files.h"
#include "platform/http/ScriptedHttpClient.h"
#include "tests/app/support/TempFolder.h"
#include "tests/app/winget/WingetTestSupport.h"

namespace korvane {
namespace {

// Every URL the resolver fetches must be scripted under exactly this text. The list names lab
// before common, and that order is the order of the packages handed to the driver later:
// Lab.Tool,Common.App.
constexpr const char* kListUrl = "https://files.example/projects/list.json";
constexpr const char* kLabUrl = "https://files.example/projects/lab.json";
constexpr const char* kCommonUrl = "https://files.example/projects/common.json";
constexpr const char* kList = R"({"Projects":[{"Url":"https://files.example/projects/lab.json"},)"
                              R"({"Url":"https://files.example/projects/common.json"}]})";
// lab is visible and is the project the settings select in SetUp; common is hidden, yet its
// package still ends up in the handed-over list beside Lab.Tool.
constexpr const char* kLab = R"({"Id":"lab","Project":"Labor","Visible":true,"Packages":[{"Id":"Lab.Tool"}]})";
constexpr const char* kCommon = R"({"Id":"common","Project":"Alle","Visible":false,"Packages":[{"Id":"Common.App"}]})";

// Puts a comma only between items: no packages give an empty text, and Lab.Tool followed by
// Common.App gives Lab.Tool,Common.App.
std::string Ids(const TPackages& packages) {
  std::string ids;
  for (const auto& package : packages.Items()) ids += (ids.empty() ? "" : ",") + package->Id;
  return ids;
}

class ProjectStateTest : public ::testing::Test {
 protected:
  // The scripted client is moved into the resolver, so http is a borrowed pointer that is valid
  // only while state.ProjectResolver lives.
  void SetUp() override {
    auto client = std::make_unique<platform::ScriptedHttpClient>();
    http = client.get();
    state.ProjectResolver =
        std::make_unique<TProjectResolver>(kListUrl, folder.File("projects.json"), std::move(client));
    state.Config = &config;
    state.UninstallPackagesPath = folder.File("uninstall-packages.json");
    config.ProjectSelected = "lab";
  }

  void Serve() {
    http->RespondBody(kListUrl, kList);
    http->RespondBody(kLabUrl, kLab);
    http->RespondBody(kCommonUrl, kCommon);
  }
  // A status of 0 with an error text makes the list download fail; the tests then look for this
  // text in ProjectLoadError.
  void Unreachable() { http->Respond(kListUrl, {0, {}, {}, "host unreachable"}); }

  // Reads as (none) when the file was never written, so a test can tell a skipped write from an
  // empty one.
  std::string UninstallFile() const {
    return platform::FileExists(state.UninstallPackagesPath) ? platform::ReadFileBytes(state.UninstallPackagesPath)
                                                             : "(none)";
  }

  // Declared first, the folder is destroyed last, after state and its resolver are gone.
  testing::TempFolder folder;
  platform::ScriptedHttpClient* http = nullptr;
  TMainConfig config;
  TProjectState state;
};

// Even with nothing loaded, Projects is a non-null, empty list, and both flags stay false.
TEST_F(ProjectStateTest, StartUpWithoutNetworkOrCacheHasAnEmptyListAndTheError) {
  Unreachable();
  LoadProjectData(state);
  ASSERT_NE(state.Projects, nullptr);
  EXPECT_EQ(state.Projects->Count(), 0u);
  EXPECT_FALSE(state.ProjectDataAvailable);
  EXPECT_FALSE(state.ProjectDataCached);
  EXPECT_NE(state.ProjectLoadError.find("host unreachable"), std::string::npos) << state.ProjectLoadError;
}

// The first load downloads and, as the second load proves, leaves a cache in projects.json. The
// second load cannot reach the list, so it serves the same two projects from that cache, now with
// Cached true and a non-empty error.
TEST_F(ProjectStateTest, StartUpFallsBackToTheCacheOfAnEarlierDownload) {
  Serve();
  LoadProjectData(state);
  EXPECT_TRUE(state.ProjectDataAvailable);
  EXPECT_FALSE(state.ProjectDataCached);
  EXPECT_EQ(state.ProjectLoadError, "");
  EXPECT_EQ(state.Projects->Count(), 2u);

  Unreachable();
  LoadProjectData(state);
  EXPECT_TRUE(state.ProjectDataAvailable);
  EXPECT_TRUE(state.ProjectDataCached);
  EXPECT_FALSE(state.ProjectLoadError.empty());
  EXPECT_EQ(state.Projects->Count(), 2u);
}

// The projects object is compared by address. A failed reload keeps that very object and keeps
// Cached false, because the data still come from the download. It does not call the chooser's
// refill and writes no package file.
TEST_F(ProjectStateTest, AFailedReloadChangesOnlyTheError) {
  Serve();
  LoadProjectData(state);
  const TProjects* before = state.Projects.get();
  Unreachable();
  int chooserReloads = 0;
  state.ReloadProjects = [&] { ++chooserReloads; };

  EXPECT_FALSE(ReloadProjectData(state));
  EXPECT_EQ(state.Projects.get(), before);
  EXPECT_TRUE(state.ProjectDataAvailable);
  EXPECT_FALSE(state.ProjectDataCached);
  EXPECT_NE(state.ProjectLoadError.find("host unreachable"), std::string::npos);
  EXPECT_EQ(chooserReloads, 0);
  EXPECT_EQ(UninstallFile(), "(none)");
}

// Starts from an empty load so the reload has something to replace. The chooser callback counts
// the projects at the moment it runs, which shows that Projects is replaced before ReloadProjects
// is called.
TEST_F(ProjectStateTest, ASuccessfulReloadReplacesTheDataRefillsTheChooserAndHandsOverTheList) {
  Unreachable();
  LoadProjectData(state);
  // A driver with empty paths and no start-up list is enough here, since the test reads only its
  // package list.
  TWinget winget("", "helper.ps1", "", "", "", nullptr, TWingetSystemPaths{"", ""});
  state.Winget = &winget;
  size_t projectsSeenByChooser = 0;
  state.ReloadProjects = [&] { projectsSeenByChooser = state.Projects->Count(); };

  Serve();
  EXPECT_TRUE(ReloadProjectData(state));
  EXPECT_TRUE(state.ProjectDataAvailable);
  EXPECT_FALSE(state.ProjectDataCached);
  EXPECT_EQ(state.ProjectLoadError, "");
  EXPECT_EQ(projectsSeenByChooser, 2u);
  ASSERT_NE(winget.Packages(), nullptr);
  EXPECT_EQ(Ids(*winget.Packages()), "Lab.Tool,Common.App");
  // Each package is written with empty extra arguments, an empty pin and machine scope, in
  // project-list order.
  EXPECT_EQ(UninstallFile(),
            R"({ "Items" : [{ "ExtraInstallArgs" : "", "ExtraUninstallArgs" : "", "Id" : "Lab.Tool", "Pin" : "", )"
            R"("Scope" : "machine" }, { "ExtraInstallArgs" : "", "ExtraUninstallArgs" : "", "Id" : "Common.App", )"
            R"("Pin" : "", "Scope" : "machine" }] })");
}

TEST_F(ProjectStateTest, WithoutAResolverNothingIsReloaded) {
  state.ProjectResolver.reset();
  // Without a resolver the reload answers false and sets no error text.
  EXPECT_FALSE(ReloadProjectData(state));
  EXPECT_EQ(state.ProjectLoadError, "");
}

TEST_F(ProjectStateTest, AnUnwritablePackageListIsLoggedAndTheDriverStillGetsIt) {
  Serve();
  LoadProjectData(state);
  // A plain file where the package file's folder should be makes that write fail; the hand-over
  // still gives the driver both packages.
  platform::WriteFileAtomic(folder.File("blocker"), "a file where a folder should be");
  state.UninstallPackagesPath = folder.File("blocker/uninstall-packages.json");
  TWinget winget("", "helper.ps1", "", "", "", nullptr, TWingetSystemPaths{"", ""});
  state.Winget = &winget;
  HandOverSelectedPackages(state);
  ASSERT_NE(winget.Packages(), nullptr);
  EXPECT_EQ(Ids(*winget.Packages()), "Lab.Tool,Common.App");
}

// VisibleProjects keeps the list order and drops every project whose Visible is false; a null list
// gives an empty result.
TEST(VisibleProjects, TheChooserOffersOnlyProjectsMarkedVisible) {
  TProjects projects;
  for (auto [id, visible] : {std::pair{"a", true}, {"common", false}, {"b", true}, {"hidden", false}}) {
    TProject& project = projects.Add();
    project.Id = id;
    project.Visible = visible;
  }
  std::string offered;
  for (const TProject* project : VisibleProjects(&projects)) offered += project->Id + " ";
  EXPECT_EQ(offered, "a b ");
  EXPECT_TRUE(VisibleProjects(nullptr).empty());
}

TEST(ChooseProjectIndex, TheRememberedProjectElseNoneWhileItExistsElseTheFirst) {
  struct Case {
    std::vector<std::string> items;
    std::string remembered;
    bool exists;  // the remembered project is in the project list, offered or not
    int expected;
  } cases[] = {
      {{"alpha", "lab", "zeta"}, "lab", true, 1},
      {{"alpha", "lab", "lab"}, "lab", true, 1},  // the first match
      {{"alpha", "lab"}, "common", true, -1},     // hidden: stays remembered, nothing selected
      {{"alpha", "lab"}, "Lab", false, 0},        // ids compare exactly
      {{"alpha", "lab"}, "gone", false, 0},       // the remembered project is gone
      {{"alpha", "lab"}, "", false, 0},
      {{}, "lab", false, -1},
      {{}, "common", true, -1},
  };
  // Case trace: items alpha,lab,lab with lab remembered give 1, the first match. A remembered
  // common that exists but is not offered gives -1. A remembered id not found, with exists false,
  // falls back to 0. An empty item list gives -1 either way.
  for (const Case& c : cases) {
    std::string items;
    for (const std::string& id : c.items) items += id + " ";
    EXPECT_EQ(ChooseProjectIndex(c.items, c.remembered, c.exists), c.expected)
        << "items: " << items << "remembered: " << c.remembered << (c.exists ? " (exists)" : " (gone)");
  }
}

// ProjectExists looks through every project, hidden ones too, compares ids case-sensitively, and
// answers false for a null list.
TEST(ProjectExists, FindsHiddenProjectsByTheirExactId) {
  TProjects projects;
  for (auto [id, visible] : {std::pair{"lab", true}, {"common", false}}) {
    TProject& project = projects.Add();
    project.Id = id;
    project.Visible = visible;
  }
  EXPECT_TRUE(ProjectExists(&projects, "lab"));
  EXPECT_TRUE(ProjectExists(&projects, "common"));
  EXPECT_FALSE(ProjectExists(&projects, "Common"));
  EXPECT_FALSE(ProjectExists(&projects, "gone"));
  EXPECT_FALSE(ProjectExists(nullptr, "lab"));
}

// A project switch while an update check runs: the check still reads the list it started with,
// which must stay alive although the driver now holds another one.
class PackageListLifetime : public testing::WingetTest {};

// The fake helper sleeps before answering the installers query. Both SetPackages calls and the
// release of old therefore happen while the check is still running.
TEST_F(PackageListLifetime, ACheckKeepsTheListItStartedWithAcrossASwitch) {
  Fixture("ModeGetInstallers.txt", "sleep 300\nout [{\"Id\":\"Old.App\",\"Name\":\"Old\",\"Version\":\"1\"}]\n");
  Fixture("ModeGetUpdates.txt", "out []\n");
  TWinget winget("", HelperPath(), "", "", "", nullptr, TWingetSystemPaths{testing::FakeHelperPath(), ""});
  auto old = std::make_shared<TPackages>();
  old->Add().Id = "Old.App";
  winget.SetPackages(old);
  std::optional<std::string> found;
  // Turns the callback's result into the single id found, or (nothing) when the list is null or
  // does not have exactly one entry.
  winget.GetUpdates([&](int32_t, std::unique_ptr<TPackageUpdates> list) {
    found = list && list->Count() == 1 ? (*list->begin())->Id() : std::string("(nothing)");
  });

  auto fresh = std::make_shared<TPackages>();
  fresh->Add().Id = "New.App";
  winget.SetPackages(fresh);
  // From here the running check is the only holder of the old list that the test knows of. It
  // still reports Old.App, while the driver already returns New.App.
  old.reset();  // the switch's owner lets go of the old list

  // The ASSERT fails if ServiceUntil gives up before the callback has set found.
  ASSERT_TRUE(testing::ServiceUntil([&] { return found.has_value(); }));
  EXPECT_EQ(*found, "Old.App");
  EXPECT_EQ(Ids(*winget.Packages()), "New.App");
}

}  // namespace
}  // namespace korvane
