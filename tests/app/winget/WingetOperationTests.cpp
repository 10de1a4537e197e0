/*
 * Tests for TWinget run against a fake helper that reads its answers from fixture files named
 * after each helper mode. In each test, the fixtures are written first and then an asynchronous
 * operation is started. Synchronised calls are then serviced until its callback fires. The test
 * checks the callback's code and data, the arguments the helper recorded in "<mode>.args", and
 * lines of the debug log. WingetOperations builds the driver over three project packages, and
 * InstallRun adds a private temp folder and a three-entry update list. The last two tests exercise
 * TPackageUpdates alone.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/PackageUpdates.h"
#include "app/ProjectPackages.h"
#include "app/Winget.h"
#include "platform/core/Files.h"
#include "tests/app/winget/WingetTestSupport.h"

namespace korvane {
namespace {

using testing::FakeHelperPath;
using testing::ServiceUntil;

// A driver on the fake helper with the project's packages; each test writes the helper's answers.
class WingetOperations : public testing::WingetTest {
 protected:
  void SetUp() override {
    WingetTest::SetUp();
    // Korvane.PackageUpdater is the program's own id. The update check below never lists it, even
    // though both fixture answers contain it.
    for (const char* id : {"Vendor.App", "Vendor.Tool", "Korvane.PackageUpdater"}) packages_.Add().Id = std::string(id);
    // The source and tag are left empty here, yet the helper still receives "-Source korvane" and
    // "-Tag korvane", as the argument checks below show.
    winget_ =
        std::make_unique<TWinget>("", HelperPath(), "", "", "", &packages_, TWingetSystemPaths{FakeHelperPath(), ""});
  }
  void TearDown() override {
    // The driver is destroyed first, while the debug log is still set and the fixture folder still
    // exists.
    winget_.reset();
    WingetTest::TearDown();
  }

  // The mode arguments the helper received (the PowerShell prefix is the driver's).
  std::vector<std::string> ModeArgs(const std::string& mode) { return ReceivedArgs(mode); }

  // Runs an update check and answers what it reported.
  struct UpdatesResult {
    // -99 marks "callback never ran". It is what a timed-out CheckUpdates returns.
    int32_t exitCode = -99;
    std::unique_ptr<TPackageUpdates> updates;
  };
  UpdatesResult CheckUpdates(const std::string& installers, const std::string& updates) {
    Fixture("ModeGetInstallers.txt", installers);
    Fixture("ModeGetUpdates.txt", updates);
    // The optional tells "not called yet" apart from a call that delivered a null list.
    std::optional<UpdatesResult> result;
    winget_->GetUpdates([&](int32_t code, std::unique_ptr<TPackageUpdates> list) {
      result.emplace();
      result->exitCode = code;
      result->updates = std::move(list);
    });
    // On timeout, ServiceUntil has already failed the test, and the empty result has exitCode -99
    // and no list.
    if (!ServiceUntil([&] { return result.has_value(); })) return {};
    return std::move(*result);
  }

  // Writes one line per entry as id|name|installed|update|installed-or-new, plus "|dependency"
  // when flagged. For example, a not-installed dependency gives
  // "Vendor.Tool|Tool|-|3.1|new|dependency".
  static std::string Rows(const TPackageUpdates& updates) {
    std::string text;
    for (const TPackageUpdate* entry : updates) {
      text += entry->Id() + "|" + entry->Name() + "|" + entry->Installed() + "|" + entry->Update() + "|" +
              (entry->IsInstalled() ? "installed" : "new") + (entry->IsDependency() ? "|dependency" : "") + "\n";
    }
    return text;
  }

  TPackages packages_;
  std::unique_ptr<TWinget> winget_;
};

// Fixture lines beginning "out " are what the helper prints, and "exit N" sets its exit code. Of
// these five entries, the check keeps only Vendor.App and the non-root Vendor.Tool, as the
// expected rows show.
const char kInstallers[] =
    "out [{\"Id\":\"Vendor.App\",\"Name\":\"App\",\"Version\":\"2.0\",\"IsRoot\":true},"
    "{\"Id\":\"Korvane.PackageUpdater\",\"Name\":\"Self\",\"Version\":\"9\",\"IsRoot\":true},"
    "{\"Id\":\"vendor.tool\",\"Name\":\"Case differs\",\"Version\":\"1\",\"IsRoot\":true},"
    "{\"Id\":\"Other.Pkg\",\"Name\":\"Not ours\",\"Version\":\"1\",\"IsRoot\":true},"
    "{\"Id\":\"Vendor.Tool\",\"Name\":\"Tool\",\"Version\":\"3.1\",\"IsRoot\":false}]\n";

// Installer entries come first as "new" with installed "-", then update entries as "installed".
// The numeric InstalledVersion 1.5 still reads as the text "1.5".
TEST_F(WingetOperations, UpdateCheckListsThePackagesToInstallAndToUpdate) {
  UpdatesResult result = CheckUpdates(
      kInstallers,
      "out {\"Items\":[{\"Id\":\"Vendor.App\",\"Name\":\"App\",\"Version\":\"2.0\",\"InstalledVersion\":1.5,"
      "\"IsRoot\":true},{\"Id\":\"Korvane.PackageUpdater\",\"Name\":\"Self\",\"InstalledVersion\":\"8\","
      "\"Version\":\"9\",\"IsRoot\":true}]}\n");
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_TRUE(result.updates);
  // The program's own package never enters; an id found in both answers is listed twice.
  EXPECT_EQ(Rows(*result.updates),
            "Vendor.App|App|-|2.0|new\n"
            "Vendor.Tool|Tool|-|3.1|new|dependency\n"
            "Vendor.App|App|1.5|2.0|installed\n");
  // Update checks pass both -Source and -Tag.
  EXPECT_EQ(ModeArgs("ModeGetInstallers"),
            (std::vector<std::string>{"-ModeGetInstallers", "-Source", "korvane", "-Tag", "korvane"}));
  EXPECT_EQ(ModeArgs("ModeGetUpdates"),
            (std::vector<std::string>{"-ModeGetUpdates", "-Source", "korvane", "-Tag", "korvane"}));
}

// An empty update array still yields a list holding the two installer entries. An update run that
// prints nothing exits 0 but delivers no list.
TEST_F(WingetOperations, AnEmptyUpdateArrayAndAnEmptyAnswerDiffer) {
  UpdatesResult emptyArray = CheckUpdates(kInstallers, "out []\n");
  EXPECT_EQ(emptyArray.exitCode, 0);
  ASSERT_TRUE(emptyArray.updates);
  EXPECT_EQ(emptyArray.updates->Count(), 2u) << "the entries of the first run stay";

  UpdatesResult noAnswer = CheckUpdates(kInstallers, "exit 0\n");
  EXPECT_EQ(noAnswer.exitCode, 0);
  EXPECT_FALSE(noAnswer.updates);
}

// A parse failure reports -1, while a nonzero exit reports that code and logs the printed output.
// An installer answer that is an object, or no answer at all, also counts as a parse failure.
TEST_F(WingetOperations, UpdateCheckFailuresReportTheirCodeAndNoList) {
  struct Case {
    std::string installers, updates;
    int32_t exitCode;
    std::string logLine;
  } cases[] = {
      {"out no json\n", "out []\n", -1, "Failed to parse installers JSON: "},
      {"out {\"Id\":\"x\"}\n", "out []\n", -1, "Failed to parse installers JSON: "},
      {"exit 0\n", "out []\n", -1, "Failed to parse installers JSON: "},
      {"out broken\nexit 7\n", "out []\n", 7, "Get installers failed with exit code 7: broken"},
      {"out []\n", "out [1,\n", -1, "Failed to parse updates JSON: "},
      {"out []\n", "out oops\nexit 3\n", 3, "Get updates failed with exit code 3: oops"},
  };
  // Every case reuses the same driver and overwrites both fixtures before the check.
  for (const Case& c : cases) {
    UpdatesResult result = CheckUpdates(c.installers, c.updates);
    EXPECT_EQ(result.exitCode, c.exitCode) << "installers: " << c.installers << "updates: " << c.updates;
    EXPECT_FALSE(result.updates) << "installers: " << c.installers;
    EXPECT_NE(Log().find(c.logLine), std::string::npos) << "expected log line: " << c.logLine << "\nlog:\n" << Log();
  }
}

// A nonzero exit is reported with an empty name even when a record was printed. No output gives
// code 0 and an empty name, and a JSON array instead of an object gives -1.
TEST_F(WingetOperations, SourceCheckReadsTheSourceRecord) {
  struct Case {
    std::string fixture;
    int32_t exitCode;
    std::string name;
  } cases[] = {
      {"out {\"Name\":\"korvane\",\"Argument\":\"https://x/api\",\"Priority\":2,\"Explicit\":false}\nexit 0\n", 0,
       "korvane"},
      {"out {\"Name\":\"korvane\"}\nexit 1\n", 1, ""},
      {"exit 0\n", 0, ""},
      {"out [\"not an object\"]\n", -1, ""},
  };
  for (const Case& c : cases) {
    Fixture("ModeSourceGet.txt", c.fixture);
    std::optional<std::pair<int32_t, std::string>> got;
    // CheckSource returns a non-null handle when the run starts. The callback arrives later,
    // through the serviced calls.
    ASSERT_NE(winget_->CheckSource([&](int32_t code, const TWingetSource& source) { got.emplace(code, source.Name); }),
              nullptr);
    ASSERT_TRUE(ServiceUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, c.exitCode) << c.fixture;
    EXPECT_EQ(got->second, c.name) << c.fixture;
  }
  // The source query gets no -Tag. The args file holds only the last run's arguments, since four
  // runs leave three entries.
  EXPECT_EQ(ModeArgs("ModeSourceGet"), (std::vector<std::string>{"-ModeSourceGet", "-Source", "korvane"}));
  EXPECT_NE(Log().find("Check source output: {\"Name\":\"korvane\",\"Argument\""), std::string::npos) << Log();
  EXPECT_NE(Log().find("Failed to parse winget source JSON: "), std::string::npos) << Log();
}

// Both self-update modes pass the program's own id as -SelfId. SelfUpdate returns its worker
// directly, and completion is observed through Finished() rather than a callback.
TEST_F(WingetOperations, SelfUpdateCheckAndRun) {
  Fixture("ModeSelfUpdateAvailable.txt",
          "out {\"Id\":\"Korvane.PackageUpdater\",\"IsUpdateAvailable\":true,\"Version\":\"2.0\","
          "\"InstalledVersion\":\"1.0\"}\n");
  std::optional<TSelfUpdate> got;
  int32_t code = -99;
  winget_->CheckSelfUpdate([&](int32_t exitCode, const TSelfUpdate& answer) {
    code = exitCode;
    got = answer;
  });
  ASSERT_TRUE(ServiceUntil([&] { return got.has_value(); }));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(got->IsUpdateAvailable);
  EXPECT_EQ(got->Version, "2.0");
  EXPECT_EQ(ModeArgs("ModeSelfUpdateAvailable"),
            (std::vector<std::string>{"-ModeSelfUpdateAvailable", "-Source", "korvane", "-SelfId",
                                      "Korvane.PackageUpdater"}));
  EXPECT_NE(Log().find("Check update available output: {\"Id\""), std::string::npos);

  Fixture("ModeSelfUpdate.txt", "out updating\n");
  TWingetExecuteThread* worker = winget_->SelfUpdate();
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(ServiceUntil([&] { return worker->Finished(); }));
  EXPECT_EQ(ModeArgs("ModeSelfUpdate"),
            (std::vector<std::string>{"-ModeSelfUpdate", "-Source", "korvane", "-SelfId", "Korvane.PackageUpdater"}));
}

// Windows PowerShell writes a warning the script did not silence to standard output, which the
// program reads merged with the answer: the answer must still be read.
TEST_F(WingetOperations, AWarningLineBeforeTheAnswerDoesNotSpoilIt) {
  // The fake helper reads this variable and prints its value as a line before each answer. The
  // variable is cleared again when the scope ends.
  testing::ScopedEnvironment warning("KORVANE_FAKE_HELPER_WARNING", "The source 'korvane' is out of date.");

  // The rows match the check without a warning. The text InstalledVersion "1" is carried through
  // unchanged.
  UpdatesResult updates = CheckUpdates(
      kInstallers, "out [{\"Id\":\"Vendor.App\",\"Name\":\"App\",\"Version\":\"2.0\",\"InstalledVersion\":\"1\",\"IsRoot\":true}]\n");
  EXPECT_EQ(updates.exitCode, 0) << Log();
  ASSERT_TRUE(updates.updates) << Log();
  EXPECT_EQ(Rows(*updates.updates),
            "Vendor.App|App|-|2.0|new\nVendor.Tool|Tool|-|3.1|new|dependency\nVendor.App|App|1|2.0|installed\n");

  Fixture("ModeSourceGet.txt", "out {\"Name\":\"korvane\"}\n");
  std::optional<std::pair<int32_t, std::string>> source;
  winget_->CheckSource([&](int32_t code, const TWingetSource& answer) { source.emplace(code, answer.Name); });
  ASSERT_TRUE(ServiceUntil([&] { return source.has_value(); }));
  EXPECT_EQ(*source, std::make_pair(0, std::string("korvane"))) << Log();

  // An answer without an Id is still read for IsUpdateAvailable and Version.
  Fixture("ModeSelfUpdateAvailable.txt", "out {\"IsUpdateAvailable\":true,\"Version\":\"2.0\"}\n");
  std::optional<std::pair<int32_t, std::string>> self;
  winget_->CheckSelfUpdate([&](int32_t code, const TSelfUpdate& answer) { self.emplace(code, answer.Version); });
  ASSERT_TRUE(ServiceUntil([&] { return self.has_value(); }));
  EXPECT_EQ(*self, std::make_pair(0, std::string("2.0"))) << Log();

  // A line that is no JSON is still no answer, warning or not.
  UpdatesResult broken = CheckUpdates("out [1,\n", "out []\n");
  // A broken answer after the warning is reported exactly like one without a warning.
  EXPECT_EQ(broken.exitCode, -1);
  EXPECT_NE(Log().find("Failed to parse installers JSON: "), std::string::npos) << Log();
}

TEST_F(WingetOperations, SourceReAddingIsRefusedForUnsafeSettings) {
  // The third constructor argument is the source name, and the "&" in it makes AddSource refuse to
  // run. AddSource reports -1 through its callback instead of starting the helper.
  TWinget unsafe("", HelperPath(), "korvane & calc", "https://x/api", "", &packages_, {FakeHelperPath(), "cmd"});
  std::optional<int32_t> code;
  unsafe.AddSource([&](int32_t exitCode, const TWingetSource&) { code = exitCode; });
  ASSERT_TRUE(ServiceUntil([&] { return code.has_value(); }));
  EXPECT_EQ(*code, -1);
  EXPECT_NE(Log().find("Refusing to run as administrator: the source name \"korvane & calc\""), std::string::npos)
      << Log();
}

// The install run.

class InstallRun : public WingetOperations {
 protected:
  // The temp folder is redirected to the fixture folder, so the configuration file written for the
  // install lands there. The list holds two new packages and one installed package, Vendor.Lib
  // (1.0 to 1.1). The sixth constructor argument marks an entry installed and the seventh marks it
  // a dependency.
  void SetUp() override {
    WingetOperations::SetUp();
    tempFolder_ = std::make_unique<testing::ScopedTempFolder>(Folder());
    list_.Add(std::make_unique<TPackageUpdate>("Vendor.Tool", "Tool", "-", "3.1", "", false, false));
    list_.Add(std::make_unique<TPackageUpdate>("Vendor.App", "App", "-", "2.0", "", false, false));
    list_.Add(std::make_unique<TPackageUpdate>("Vendor.Lib", "Lib", "1.0", "1.1", "", true, false));
  }

  // packages collects one (code, id) pair per per-package callback. exitCode and list come from
  // the final callback.
  struct Result {
    std::vector<std::pair<int32_t, std::string>> packages;
    std::optional<int32_t> exitCode;
    TPackageUpdates* list = nullptr;
  };

  Result Install(TPackageUpdates* list) {
    Result result;
    winget_->InstallAndUpdate(
        list, [&](int32_t code, TPackageUpdate& entry) { result.packages.emplace_back(code, entry.Id()); },
        [&](int32_t code, TPackageUpdates* updates) {
          result.exitCode = code;
          result.list = updates;
        });
    // A timeout is not checked here. Callers see it as an unset exitCode.
    ServiceUntil([&] { return result.exitCode.has_value(); });
    return result;
  }

  void TearDown() override {
    tempFolder_.reset();
    WingetOperations::TearDown();
  }

  TPackageUpdates list_{"", true};
  std::unique_ptr<testing::ScopedTempFolder> tempFolder_;
};

// The result id "vendor.app" is matched to the list entry and reported with the entry's spelling
// "Vendor.App". A present ExtendedErrorCode's HResult replaces InstallerErrorCode 0 as the
// reported code. Non-JSON lines, blank lines, unknown ids and entries without an id produce no
// per-package callback.
TEST_F(InstallRun, PassesTheIdsAsOneArgumentEachAndReportsEveryPackage) {
  Fixture("ModeInstallAndUpdatePackages.txt",
          "out {\"Id\":\"vendor.app\",\"Name\":\"App\",\"InstallerErrorCode\":0,\"Status\":\"Ok\"}\n"
          "out not json\n"
          "out \n"
          "out {\"Id\":\"Vendor.Tool\",\"InstallerErrorCode\":0,\"ExtendedErrorCode\":{\"Message\":\"Denied\","
          "\"HResult\":-2147024891}}\n"
          "out {\"Id\":\"Unknown.Pkg\",\"InstallerErrorCode\":5}\n"
          "out {\"Name\":\"no id\"}\n"
          "exit 0\n");
  Result result = Install(&list_);
  ASSERT_TRUE(result.exitCode.has_value());
  EXPECT_EQ(*result.exitCode, 0);
  EXPECT_EQ(result.list, &list_);
  EXPECT_EQ(result.packages,
            (std::vector<std::pair<int32_t, std::string>>{{0, "Vendor.App"}, {-2147024891, "Vendor.Tool"}}));
  std::vector<std::string> args = ModeArgs("ModeInstallAndUpdatePackages");
  // Nine arguments are expected: the mode, -Config and its path, then two pairs for the source and
  // install ids, and one pair for the update ids.
  ASSERT_EQ(args.size(), 9u);
  EXPECT_EQ(args[0], "-ModeInstallAndUpdatePackages");
  EXPECT_EQ(args[1], "-Config");
  // The install ids are sorted, so Vendor.App precedes Vendor.Tool although Tool was added first.
  // Only the installed Vendor.Lib goes to -UpdatePackageIds.
  EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()),
            (std::vector<std::string>{"-Source", "korvane", "-InstallPackageIds", "Vendor.App=2.0, Vendor.Tool=3.1",
                                      "-UpdatePackageIds", "Vendor.Lib=1.1"}));
  // The package list handed over is the project's.
  std::string config = platform::ReadFileBytes(args[2]);
  // The configuration file named by args[2] contains the project packages, found here by the
  // Vendor.Tool id.
  EXPECT_NE(config.find("\"Id\" : \"Vendor.Tool\""), std::string::npos) << config;
  std::filesystem::remove(platform::PathFromUtf8(args[2]));

  std::string log = Log();
  // The parameters are logged as one space-joined line that includes the configuration path. A
  // line that fails to parse is logged along with its text.
  for (const std::string& line : std::vector<std::string>{
           "Installer list: Vendor.App=2.0, Vendor.Tool=3.1", "Updates list: Vendor.Lib=1.1",
           "Install/Update Parameters: -ModeInstallAndUpdatePackages -Config " + args[2] +
               " -Source korvane -InstallPackageIds Vendor.App=2.0, Vendor.Tool=3.1 -UpdatePackageIds Vendor.Lib=1.1",
           std::string("RAW JSON: [{\"Id\":\"vendor.app\""),
           std::string("Update result: id: vendor.app, name: App, code: 0, extended error: none"),
           std::string("Failed to parse install result JSON: "), std::string(" - Line: not json"),
           std::string("Update result: id: Vendor.Tool, name: , code: 0, extended error: (Message: \"Denied\", "
                       "HResult: -2147024891)"),
           std::string("Received update ID from installer script which was not found: \"Unknown.Pkg\"")}) {
    EXPECT_NE(log.find(line), std::string::npos) << "expected log line: " << line << "\nlog:\n" << log;
  }
}

// With no installed entries, the -UpdatePackageIds pair is omitted entirely. The helper's exit
// code 4 is passed through as the final code.
TEST_F(InstallRun, WithoutUpdatesThereIsNoUpdateIdArgument) {
  Fixture("ModeInstallAndUpdatePackages.txt", "exit 4\n");
  TPackageUpdates onlyNew("", true);
  onlyNew.Add(std::make_unique<TPackageUpdate>("Vendor.App", "App", "-", "2.0", "", false, false));
  Result result = Install(&onlyNew);
  EXPECT_EQ(result.exitCode, 4);
  std::vector<std::string> args = ModeArgs("ModeInstallAndUpdatePackages");
  std::filesystem::remove(platform::PathFromUtf8(args.at(2)));
  // The configuration path differs per run, so it is removed from the arguments before they are
  // compared.
  args.erase(args.begin() + 2);
  EXPECT_EQ(args, (std::vector<std::string>{"-ModeInstallAndUpdatePackages", "-Config", "-Source", "korvane",
                                            "-InstallPackageIds", "Vendor.App=2.0"}));
}

// A null list ends with -1 and a null list pointer, and no args file shows that the helper was
// never started.
TEST_F(InstallRun, NoListEndsAtOnce) {
  Result result = Install(nullptr);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_EQ(result.list, nullptr);
  EXPECT_FALSE(platform::FileExists(Path("ModeInstallAndUpdatePackages.args")));
}

// The update list.

TEST(PackageUpdates, IdListPutsDependenciesFirstAndSortsEachGroupIgnoringCase) {
  // An empty list gives "". Otherwise dependencies come first, then the rest, each group sorted
  // ignoring case and written "id=update" joined by ", ". So the dependency b leads, followed by a
  // and C.
  TPackageUpdates list("", true);
  EXPECT_EQ(list.IdList(), "");
  list.Add(std::make_unique<TPackageUpdate>("b", "", "", "2", "", false, true));
  list.Add(std::make_unique<TPackageUpdate>("a", "", "", "1", "", false, false));
  list.Add(std::make_unique<TPackageUpdate>("C", "", "", "3", "", false, false));
  EXPECT_EQ(list.IdList(), "b=2, a=1, C=3");

  // Among the non-dependencies, x, X and x collapse into the first spelling "x", and Y follows.
  // The dependency x forms its own group, so "x" appears twice.
  TPackageUpdates repeats("", true);
  repeats.Add(std::make_unique<TPackageUpdate>("x", "", "", "1", "", false, false));
  repeats.Add(std::make_unique<TPackageUpdate>("Y", "", "", "1", "", false, false));
  repeats.Add(std::make_unique<TPackageUpdate>("X", "", "", "1", "", false, false));
  repeats.Add(std::make_unique<TPackageUpdate>("x", "", "", "1", "", false, false));
  repeats.Add(std::make_unique<TPackageUpdate>("x", "", "", "1", "", false, true));
  EXPECT_EQ(repeats.IdList(), "x=1, x=1, Y=1") << "once per group, the first spelling kept";
}

// Only the exact-case excluded id is dropped, and the null pointer is not added. That leaves the
// lowercase id and the empty id, a count of 2. Installed() skips the empty-id entry.
// NotInstalled() returns the same pointer as list[0], not a copy.
TEST(PackageUpdates, TheExcludedIdAndEmptyIdsStayOut) {
  TPackageUpdates list(kSelfPackageId, true);
  list.Add(std::make_unique<TPackageUpdate>("Korvane.PackageUpdater", "", "", "", "", false, false));
  list.Add(std::make_unique<TPackageUpdate>("korvane.packageupdater", "", "", "", "", false, false));
  list.Add(std::make_unique<TPackageUpdate>("", "", "", "", "", true, false));
  list.Add(std::unique_ptr<TPackageUpdate>());
  EXPECT_EQ(list.Count(), 2u) << "the exclusion is exact";
  EXPECT_EQ(list.Installed()->Count(), 0u) << "an empty id is left out of the selections";
  ASSERT_EQ(list.NotInstalled()->Count(), 1u);
  EXPECT_EQ((*list.NotInstalled())[0], list[0]);
}

}  // namespace
}  // namespace korvane
