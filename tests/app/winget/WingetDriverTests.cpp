/*
 * Tests the worker that runs a child process and reports its output, the TWinget driver built on
 * it, the checks and command line for elevated runs through cmd, the private temporary folder, and
 * the search for winget.exe. Workers are collected in a TWingetExecuteThreads list. Each worker
 * splits the child's combined output into lines for a line callback, then hands the exit code and
 * whole output to a done callback, both on the GUI thread. WaitAll keeps servicing these
 * deliveries while it waits, and Cancel or StopAll end the children so that no callback follows.
 * Most tests run the fake helper, whose fixture file scripts its output, pauses and exit code.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <set>
#include <thread>

#include "app/Winget.h"
#include "app/WingetExecuteThread.h"
#include "platform/core/Files.h"
#include "tests/app/winget/WingetTestSupport.h"

namespace korvane {
namespace {

using testing::FakeHelperPath;
using testing::ServiceUntil;

// What a worker delivered to the GUI thread.
struct Deliveries {
  std::vector<std::string> lines;
  int doneCalls = 0;
  // -99 marks that no done callback has set a code.
  int32_t exitCode = -99;
  std::string output;
  // Starts true and turns false for good once any callback runs off the GUI thread.
  bool onGuiThread = true;

  // The callbacks capture this, so a Deliveries must stay in place while its worker runs; the
  // vector in the WaitAll test is sized before any worker is added.
  TWingetLineEvent LineEvent() {
    return [this](const std::string& line) {
      onGuiThread = onGuiThread && platform::IsGuiThread();
      lines.push_back(line);
    };
  }
  TWingetDoneEvent DoneEvent() {
    return [this](int32_t code, const std::string& text) {
      onGuiThread = onGuiThread && platform::IsGuiThread();
      ++doneCalls;
      exitCode = code;
      output = text;
    };
  }
};

class WingetWorker : public testing::WingetTest {
 protected:
  // Runs the fake helper in a mode whose fixture is given, and waits for the end.
  Deliveries RunFixture(const std::string& fixture) {
    // -ModeTest makes the helper follow ModeTest.txt; WaitAll returns after the done delivery, so
    // the returned results are complete.
    Fixture("ModeTest.txt", fixture);
    Deliveries got;
    TWingetExecuteThreads threads;
    TWingetExecuteThread* worker = threads.Add(std::make_unique<TWingetExecuteThread>(
        FakeHelperPath(), std::vector<std::string>{"-File", HelperPath(), "-ModeTest"}, false, got.DoneEvent(),
        got.LineEvent()));
    worker->Start();
    threads.WaitAll();
    EXPECT_TRUE(got.onGuiThread);
    return got;
  }
};

TEST_F(WingetWorker, SplitsLinesAndDeliversTheRestAtTheEnd) {
  // The write directive takes escapes, so the child prints a, CR LF, b, LF, an empty line, a blank
  // line and c without a final newline. Lines split on LF with a trailing CR removed, empty and
  // blank lines are dropped, and the unterminated c still arrives; the done callback gets the raw
  // output.
  Deliveries got = RunFixture("write a\\r\\nb\\n\\n  \\nc\n");
  EXPECT_EQ(got.lines, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(got.doneCalls, 1);
  EXPECT_EQ(got.exitCode, 0);
  EXPECT_EQ(got.output, "a\r\nb\n\n  \nc");
}

TEST_F(WingetWorker, ALineLosesOnlyItsLastCarriageReturn) {
  // Only one CR before the line end is stripped, so x followed by two CRs gives x and one CR.
  Deliveries got = RunFixture("write x\\r\\r\\ny\\r\\r\n");
  EXPECT_EQ(got.lines, (std::vector<std::string>{"x\r", "y\r"}));
}

TEST_F(WingetWorker, ASilentChildGivesOnlyTheDoneCallback) {
  // A child that prints nothing gives no lines, one done call with exit code 3, and empty output.
  Deliveries got = RunFixture("exit 3\n");
  EXPECT_TRUE(got.lines.empty());
  EXPECT_EQ(got.doneCalls, 1);
  EXPECT_EQ(got.exitCode, 3);
  EXPECT_EQ(got.output, "");
}

TEST_F(WingetWorker, StandardErrorIsPartOfTheOutput) {
  // Standard error shares the stream, so the err line arrives as a line just like the out line.
  Deliveries got = RunFixture("out one\nerr two\nexit 1\n");
  EXPECT_EQ(got.lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(got.exitCode, 1);
}

TEST_F(WingetWorker, NoByteIsLostWhenTheChildEndsRightAfterWriting) {
  // Far more than one pipe buffer, written as fast as possible just before the end.
  std::string big;
  // 2000 lines of over a hundred bytes each far exceed a pipe buffer. The file directive has the
  // helper write them at once and exit, and every byte, plus the unterminated last line, must
  // still arrive.
  for (int i = 0; i < 2000; ++i) big += "line " + std::to_string(i) + std::string(100, '.') + "\n";
  big += "last";
  Fixture("big.txt", big);
  Deliveries got = RunFixture("file big.txt\n");
  EXPECT_EQ(got.output.size(), big.size());
  EXPECT_EQ(got.output, big);
  ASSERT_EQ(got.lines.size(), 2001u);
  EXPECT_EQ(got.lines.back(), "last");
}

TEST_F(WingetWorker, AMissingProgramGivesMinusOneAndTheLaunchersMessage) {
  // A program that cannot start gives exit code -1, an output naming its path, and no lines.
  Deliveries got;
  std::string missing = Path("no-such-program.exe");
  TWingetExecuteThreads threads;
  threads
      .Add(std::make_unique<TWingetExecuteThread>(missing, std::vector<std::string>{}, false, got.DoneEvent(),
                                                  got.LineEvent()))
      ->Start();
  threads.WaitAll();
  EXPECT_EQ(got.doneCalls, 1);
  EXPECT_EQ(got.exitCode, -1);
  EXPECT_NE(got.output.find(missing), std::string::npos) << got.output;
  EXPECT_TRUE(got.lines.empty());
}

TEST_F(WingetWorker, CancelEndsTheChildWith1223AndNoCallbackComes) {
  // The child prints once and then sleeps 20 s. The first delivery cancels the worker, so WaitAll
  // must return well before then, with no further line, no done call, and kCancelledExitCode as
  // the exit code.
  Fixture("ModeTest.txt", "out started\nsleep 20000\nout never\n");
  Deliveries got;
  TWingetExecuteThreads threads;
  TWingetExecuteThread* worker = threads.Add(std::make_unique<TWingetExecuteThread>(
      FakeHelperPath(), std::vector<std::string>{"-File", HelperPath(), "-ModeTest"}, false, got.DoneEvent(),
      [&](const std::string& line) {
        got.lines.push_back(line);
        // Cancelled from inside a delivery, the worker must not deliver again.
        worker->Cancel();
      }));
  worker->Start();
  auto started = std::chrono::steady_clock::now();
  threads.WaitAll();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << "the child was not ended";
  EXPECT_EQ(got.lines, (std::vector<std::string>{"started"}));
  EXPECT_EQ(got.doneCalls, 0);
  EXPECT_EQ(worker->ExitCode(), kCancelledExitCode);
}

TEST_F(WingetWorker, CancelBeforeTheChildRunsStartsNothing) {
  Deliveries got;
  TWingetExecuteThreads threads;
  TWingetExecuteThread* worker = threads.Add(std::make_unique<TWingetExecuteThread>(
      FakeHelperPath(), std::vector<std::string>{"-File", HelperPath(), "-ModeTest"}, false, got.DoneEvent(),
      got.LineEvent()));
  // Cancelling before Start means the child never runs: no callback comes, and the helper's
  // ModeTest.args file is never written.
  worker->Cancel();
  worker->Start();
  threads.WaitAll();
  EXPECT_EQ(got.doneCalls, 0);
  EXPECT_FALSE(platform::FileExists(Path("ModeTest.args")));
}

TEST_F(WingetWorker, WaitAllServicesEveryWorkersDeliveries) {
  Fixture("ModeTest.txt", "out 1\nsleep 50\nout 2\nexit 4\n");
  std::vector<Deliveries> got(4);
  TWingetExecuteThreads threads;
  for (Deliveries& each : got) {
    threads
        .Add(std::make_unique<TWingetExecuteThread>(FakeHelperPath(),
                                                    std::vector<std::string>{"-File", HelperPath(), "-ModeTest"}, false,
                                                    each.DoneEvent(), each.LineEvent()))
        ->Start();
  }
  threads.WaitAll();  // must not dead-lock against workers blocked in their deliveries
  for (const Deliveries& each : got) {
    EXPECT_EQ(each.lines, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(each.exitCode, 4);
  }
  // Finished workers make room at the next Add.
  threads.Add(nullptr);
  // The null Add leaves the four finished workers in the list; only RemoveFinished empties it.
  EXPECT_EQ(threads.Items().size(), 4u);
  threads.RemoveFinished();
  EXPECT_TRUE(threads.Items().empty());
}

#ifndef _WIN32
// Outside Windows any program can run, such as /bin/sh printing two lines without a final newline
// and exiting with 5.
TEST_F(WingetWorker, ShellChildrenRunAsWell) {
  Deliveries got;
  TWingetExecuteThreads threads;
  threads
      .Add(std::make_unique<TWingetExecuteThread>("/bin/sh",
                                                  std::vector<std::string>{"-c", "printf 'one\\ntwo'; exit 5"}, false,
                                                  got.DoneEvent(), got.LineEvent()))
      ->Start();
  threads.WaitAll();
  EXPECT_EQ(got.lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(got.exitCode, 5);
}
#endif

// The driver.

class WingetDriver : public testing::WingetTest {};

TEST_F(WingetDriver, EmptySettingsTakeTheDefaults) {
  // Empty settings take the defaults. BuildArgs puts -NoProfile, -ExecutionPolicy Bypass and -File
  // with the helper script before the mode arguments, and the options are written to the log.
  TWinget winget("", HelperPath(), "", "", "", nullptr, {FakeHelperPath(), ""});
  EXPECT_EQ(winget.Source(), "korvane");
  EXPECT_EQ(winget.Tag(), "korvane");
  EXPECT_EQ(winget.URL(), kDefaultWingetURL);
  EXPECT_EQ(winget.URL().rfind("https://", 0), 0u);
  EXPECT_EQ(winget.BuildArgs({"-ModeX", "y"}), (std::vector<std::string>{"-NoProfile", "-ExecutionPolicy", "Bypass",
                                                                         "-File", HelperPath(), "-ModeX", "y"}));
  EXPECT_NE(Log().find("Winget options: path: , helper: " + HelperPath() +
                       ", source: korvane, URL: " + std::string(kDefaultWingetURL)),
            std::string::npos)
      << Log();
}

TEST_F(WingetDriver, TheSystemProgramsAreNamedByFullPath) {
  // On Windows both paths are absolute, beginning with a drive letter and colon-backslash, and the
  // command interpreter exists; elsewhere the PowerShell path is empty.
  TWingetSystemPaths paths = TWingetSystemPaths::FromSystemFolder();
#ifdef _WIN32
  EXPECT_TRUE(platform::FileExists(paths.CommandInterpreter)) << paths.CommandInterpreter;
  EXPECT_NE(paths.PowerShell.find("\\WindowsPowerShell\\v1.0\\powershell.exe"), std::string::npos);
  EXPECT_EQ(paths.PowerShell.substr(1, 2), ":\\");
#else
  EXPECT_TRUE(paths.PowerShell.empty());
#endif
}

TEST_F(WingetDriver, RepairWaitsForTheHelperAndServicesMeanwhile) {
  Fixture("ModeRepair.txt", "sleep 200\nout repaired\n");
  // Repair blocks until the helper ends, servicing deliveries meanwhile, then returns true. The
  // configured source is passed with -Source, and its single worker is finished afterwards.
  TWinget winget("", HelperPath(), "src", "", "", nullptr, {FakeHelperPath(), ""});
  EXPECT_TRUE(winget.Repair());
  EXPECT_EQ(ReceivedArgs("ModeRepair"), (std::vector<std::string>{"-ModeRepair", "-Source", "src"}));
  ASSERT_EQ(winget.Threads()->Items().size(), 1u);
  EXPECT_TRUE(winget.Threads()->Items()[0]->Finished());
}

TEST_F(WingetDriver, RepairThatHangsIsEndedAfterItsTimeLimit) {
  // With a 3 s limit and a child sleeping 20 s, Repair returns false well before the child would
  // end, and the worker is finished.
  Fixture("ModeRepair.txt", "sleep 20000\nout never\n");
  TWinget winget("", HelperPath(), "src", "", "", nullptr, {FakeHelperPath(), ""});
  auto start = std::chrono::steady_clock::now();
  // Long enough for the child to be up: Wine can hang a process ended while it still starts.
  EXPECT_FALSE(winget.Repair(std::chrono::milliseconds(3000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(winget.Threads()->Items()[0]->Finished());
}

TEST_F(WingetDriver, SourceUpdateRunsWingetItself) {
  Fixture("winget-source-update.txt", "out Updating\nexit 2\n");
  // Called as winget.exe, the fake helper has no script beside which to look for its fixtures.
  testing::ScopedEnvironment fixtures("KORVANE_FAKE_HELPER_DIR", Folder());
  // A nonempty first argument makes SourceUpdate run that program itself with source update for
  // the named source, non-interactively; the output keeps its trailing newline.
  TWinget winget(FakeHelperPath(), HelperPath(), "src", "", "", nullptr, {"", ""});
  Deliveries got;
  winget.SourceUpdate(got.DoneEvent());
  ASSERT_TRUE(ServiceUntil([&] { return got.doneCalls == 1; }));
  EXPECT_EQ(got.exitCode, 2);
  EXPECT_EQ(got.output, "Updating\n");
  EXPECT_EQ(ReceivedArgs("winget-source-update"),
            (std::vector<std::string>{"source", "update", "--name", "src", "--disable-interactivity"}));
}

TEST_F(WingetDriver, StopAllCancelsEveryRunAndNothingCallsBackAfterwards) {
  // Two slow runs are stopped together. StopAll returns quickly and clears the thread list, so
  // Threads gives null, and nothing calls back. Afterwards RunHelper refuses new runs by returning
  // null.
  Fixture("ModeSlow.txt", "sleep 20000\nout late\n");
  TWinget winget("", HelperPath(), "", "", "", nullptr, {FakeHelperPath(), ""});
  Deliveries got;
  winget.RunHelper({"-ModeSlow"}, got.DoneEvent(), got.LineEvent());
  winget.RunHelper({"-ModeSlow"}, got.DoneEvent(), got.LineEvent());
  auto started = std::chrono::steady_clock::now();
  winget.StopAll();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  EXPECT_EQ(winget.Threads(), nullptr);
  EXPECT_EQ(got.doneCalls, 0);
  EXPECT_TRUE(got.lines.empty());
  EXPECT_EQ(winget.RunHelper({"-ModeSlow"}, got.DoneEvent(), nullptr), nullptr);  // stopped for good
}

TEST_F(WingetDriver, DeliveriesAlreadyQueuedAreDroppedOnceStopAllBegins) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "out line " + std::to_string(i) + "\n";
  // 200 lines queue deliveries faster than they are serviced. Once the first has arrived, stopping
  // is set and StopAll runs, and no delivery still waiting may reach either callback; each late
  // call would add 1 to callsAfterStop.
  Fixture("ModeBusy.txt", lines + "sleep 20000\n");
  TWinget winget("", HelperPath(), "", "", "", nullptr, {FakeHelperPath(), ""});
  bool stopping = false;
  int calls = 0, callsAfterStop = 0;
  winget.RunHelper(
      {"-ModeBusy"}, [&](int32_t, const std::string&) { callsAfterStop += stopping; },
      [&](const std::string&) {
        ++calls;
        callsAfterStop += stopping;
      });
  // The worker now waits in its next delivery.
  ASSERT_TRUE(ServiceUntil([&] { return calls > 0; }));
  stopping = true;
  winget.StopAll();
  EXPECT_EQ(callsAfterStop, 0);
}

// Elevated runs.

TEST(ElevatedRun, TheCommandLineQuotesEveryPartForCmd) {
  // The command for cmd /C wraps everything in one outer pair of quotes, quotes each part on its
  // own, and sends standard output and error to the log file; the & and ? of the URL stay inside
  // their quotes.
  EXPECT_EQ(BuildElevatedParameters("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe",
                                    {"-File", "C:\\Program Files\\Korvane\\pwsh/winget.ps1", "-ModeSourceAdd",
                                     "-Source", "korvane", "-SourceURL", "https://winget.example.com/api?a=1&b=2"},
                                    "C:\\Users\\me\\AppData\\Local\\Temp\\Korvane-winget-ab\\Korvane-winget-1-2.txt"),
            "/C \"\"C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe\" \"-File\" \"C:\\Program "
            "Files\\Korvane\\pwsh/winget.ps1\" \"-ModeSourceAdd\" \"-Source\" \"korvane\" \"-SourceURL\" "
            "\"https://winget.example.com/api?a=1&b=2\" > "
            "\"C:\\Users\\me\\AppData\\Local\\Temp\\Korvane-winget-ab\\Korvane-winget-1-2.txt\" 2>&1\"");
}

TEST(ElevatedRun, PartsCmdCannotQuoteAreRefused) {
  // Each text is refused with invalid_argument both as an argument and inside the log path: a
  // double quote, percent signs, exclamation marks, a line break, and an embedded NUL kept by
  // building the string with length 5.
  for (const std::string& bad :
       std::vector<std::string>{"a\"b", "%PATH%", "a!b!", "line\nbreak", std::string("nul\0x", 5)}) {
    EXPECT_THROW(BuildElevatedParameters("C:\\cmd.exe", {"ok", bad}, "C:\\log.txt"), std::invalid_argument)
        << "argument: " << bad;
    EXPECT_THROW(BuildElevatedParameters("C:\\cmd.exe", {}, "C:\\" + bad), std::invalid_argument) << "log: " << bad;
  }
}

TEST(ElevatedRun, SettingsAreCheckedBeforeTheyReachCmd) {
  // An empty refusal text means accepted. The cases accept sources of letters, digits, underscore,
  // dot and hyphen, and https URLs in either case with something after the scheme. They refuse an
  // empty source, spaces, & or a quote in the source, plain http, and URLs holding %, space,
  // quotes, ^, &, |, <, >, ! or a tab.
  struct Case {
    std::string source, url;
    bool valid;
  } cases[] = {
      {"korvane", "https://winget.korvane.com/api", true},
      {"Korvane_Test-2.1", "HTTPS://host:8443/api/v1?x=1", true},
      {"", "https://host/api", false},
      {"kor vane", "https://host/api", false},
      {"korvane&calc", "https://host/api", false},
      {"k\"v", "https://host/api", false},
      {"korvane", "http://host/api", false},
      {"korvane", "https://", false},
      {"korvane", "https://host/api?a=%PATH%", false},
      {"korvane", "https://host/a b", false},
      {"korvane", "https://host/\"x", false},
      {"korvane", "https://host/'x", false},
      {"korvane", "https://host/^x", false},
      {"korvane", "https://host/x&y", false},
      {"korvane", "https://host/x|y", false},
      {"korvane", "https://host/<x>", false},
      {"korvane", "https://host/x!", false},
      {"korvane", "https://host/x\ty", false},
  };
  for (const Case& c : cases) {
    std::string refusal = CheckElevatedSource(c.source, c.url);
    EXPECT_EQ(refusal.empty(), c.valid) << "source: " << c.source << ", URL: " << c.url << ", refusal: " << refusal;
  }
}

class ElevatedDriver : public testing::WingetTest {};

TEST_F(ElevatedDriver, RefusedSettingsReachTheDoneCallbackWithoutRunningAnything) {
  // The %TEMP% in the URL fails the check, so the done callback gets -1 and an explanation naming
  // the URL, and the command interpreter path given here is never run.
  TWinget winget("", HelperPath(), "korvane", "https://host/api?x=%TEMP%", "", nullptr,
                 {FakeHelperPath(), "cmd-that-must-not-run"});
  Deliveries got;
  winget.RunHelperElevated({"-ModeSourceAdd"}, got.DoneEvent(), got.LineEvent());
  ASSERT_TRUE(ServiceUntil([&] { return got.doneCalls == 1; }));
  EXPECT_EQ(got.exitCode, -1);
  EXPECT_NE(got.output.find("https://host/api?x=%TEMP%"), std::string::npos) << got.output;
  EXPECT_NE(got.output.find("Refusing"), std::string::npos) << got.output;
}

#ifdef _WIN32
// Runs elevated through the real cmd: the helper's output, standard error included, goes to a log
// file and is read back as lines in order. Exit codes 1223 and 5 skip the test, with the output as
// the reason.
TEST_F(ElevatedDriver, LinesComeFromTheLogFileInOrderAndTheFileGoes) {
  // Collects temp entries whose names start with the capture prefix, so comparing the sets before
  // and after shows whether the run left one behind.
  auto captureFolders = [] {
    std::set<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
      if (entry.path().filename().string().rfind("Korvane-winget-", 0) == 0) found.insert(entry.path());
    }
    return found;
  };
  std::set<std::filesystem::path> before = captureFolders();
  Fixture("ModeSourceAdd.txt", "out one\nsleep 200\nout two\nerr three\nexit 6\n");
  TWinget winget("", HelperPath(), "korvane", "https://host/api", "", nullptr,
                 {FakeHelperPath(), TWingetSystemPaths::FromSystemFolder().CommandInterpreter});
  Deliveries got;
  winget.RunHelperElevated({"-ModeSourceAdd", "-Source", "korvane"}, got.DoneEvent(), got.LineEvent());
  ASSERT_TRUE(ServiceUntil([&] { return got.doneCalls == 1; }));
  if (got.exitCode == 1223 || got.exitCode == 5) GTEST_SKIP() << "no elevation here: " << got.output;
  EXPECT_EQ(got.lines, (std::vector<std::string>{"one", "two", "three"})) << got.output;
  EXPECT_EQ(got.exitCode, 6);
  EXPECT_EQ(captureFolders(), before) << "the private capture folder and its log are gone";
}
#endif

// Two calls with the same prefix give two different folders that exist. Outside Windows, group and
// others have no permission bits on them, and the test removes both.
TEST(PrivateFolder, EachCallMakesANewFolderOnlyThisUserCanEnter) {
  std::string first = CreatePrivateFolder("korvane-test-");
  std::string second = CreatePrivateFolder("korvane-test-");
  EXPECT_NE(first, second);
  EXPECT_TRUE(platform::DirectoryExists(first));
#ifndef _WIN32
  auto permissions = std::filesystem::status(first).permissions();
  EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
#endif
  std::filesystem::remove(platform::PathFromUtf8(first));
  std::filesystem::remove(platform::PathFromUtf8(second));
}

// The search for winget.exe.

class FindWingetTest : public testing::WingetTest {
 protected:
  // Creates the folder and an empty winget.exe in it, and gives the file's path.
  std::string MakeWinget(const std::string& folder) {
    std::filesystem::create_directories(platform::PathFromUtf8(folder));
    std::string path = platform::PathToUtf8(platform::PathFromUtf8(folder) / "winget.exe");
    platform::WriteFileAtomic(path, "");
    return path;
  }
};

// Each step adds a place that is searched earlier, and the result moves to it: first the PATH
// list, then a DesktopAppInstaller folder under apps, then WindowsApps under local. The missing
// folder and the empty entry in PATH are passed over, and the other package folder is ignored.
TEST_F(FindWingetTest, TheFirstPlaceThatHasItWins) {
  std::string apps = Path("apps");
  std::string onPath = MakeWinget(Path("bin2"));
  TWingetSearchPlaces places{Path("local"), apps, Path("missing") + ";;" + Path("bin2") + ";" + Path("bin3")};
  EXPECT_EQ(FindWingetIn(places), onPath) << "neither the alias nor the WindowsApps folder: PATH";

  std::string installer = MakeWinget(Path("apps/Microsoft.DesktopAppInstaller_1.2_x64"));
  MakeWinget(Path("apps/Other.Package_1"));
  EXPECT_EQ(platform::PathFromUtf8(FindWingetIn(places)), platform::PathFromUtf8(installer));

  std::string alias = MakeWinget(Path("local/Microsoft/WindowsApps"));
  EXPECT_EQ(platform::PathFromUtf8(FindWingetIn(places)), platform::PathFromUtf8(alias));
}

// Unrelated package folders, missing folders and empty places all give the empty text.
TEST_F(FindWingetTest, NothingFoundGivesTheEmptyText) {
  MakeWinget(Path("apps/Unrelated_1"));
  EXPECT_EQ(FindWingetIn({Path("local"), Path("apps"), Path("a") + ";" + Path("b")}), "");
  EXPECT_EQ(FindWingetIn({"", Path("nothing-here"), ""}), "");
}

}  // namespace
}  // namespace korvane
