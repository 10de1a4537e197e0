// The whole program on demo data, driven through its windows as a person would: run_e2e_tests.sh
// serves the projects over HTTPS on localhost, puts the fake helper where powershell.exe and
// winget.exe are looked for, writes the user's settings, and runs the first case with the server
// up and the second after stopping it.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Encoding.h"
#include "tests/app/support/ProgramRun.h"
#include "tests/e2e/RemoteWindows.h"

namespace korvane::e2e {
namespace {

using namespace std::chrono_literals;
using korvane::testing::ReadTextFile;
using korvane::testing::WindowsPathOf;
using korvane::testing::WriteTextFile;

constexpr wchar_t kTutorialWindowCaption[] = L"Hilfe - Korvane Package Updater";
constexpr int kTutorialSteps = 6;

std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

std::string HostEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

struct TRow {
  std::string Name, Id, Installed, Update;
  bool operator==(const TRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRow& row) {
  return out << "{" << row.Name << " | " << row.Id << " | " << row.Installed << " | " << row.Update << "}";
}

const std::vector<TRow> kOfferedRows = {
    {"Korvane Lab Tools", "Korvane.LabTools", "-", "2.1.0"},
    {"Mozilla Firefox", "Mozilla.Firefox", "120.0.1", "121.0"},
    {"Notepad++", "Notepad++.Notepad++", "8.5.8", "8.6.0"},
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = HostEnvironment("KORVANE_E2E_WORK");
    if (work_.empty()) GTEST_SKIP() << "KORVANE_E2E_WORK is not set: run this through run_e2e_tests.sh";
    local_ = WindowsPathOf(work_ + "/local");
    userFolder_ = local_ + L"\\Korvane\\PackageUpdater";
    helperFolder_ = WindowsPathOf(work_ + "/helper");
  }

  std::wstring WorkPath(const std::string& name) const { return WindowsPathOf(work_ + "/" + name); }

  void StartProgram(const std::string& logName) {
    log_ = WorkPath(logName);
    program_ = std::make_unique<TRunningProgram>(
        WindowsPathOf(KORVANE_PROGRAM_FILE), std::vector<std::wstring>{L"--debug-log=" + log_},
        std::vector<std::pair<std::wstring, std::wstring>>{{L"LOCALAPPDATA", local_}});
  }

  std::string Log() const { return ReadTextFile(log_); }

  // Fails the test on a message box (answered, so the program can go on) or an early end of
  // the program; answers whether the program is still fine.
  bool ProgramFine() {
    bool fine = true;
    for (const auto& [dialog, text] : MessageBoxes(program_->ProcessId())) {
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      ADD_FAILURE() << "unexpected message box: " << Narrow(text) << "\nlog:\n" << Log();
      fine = false;
    }
    if (!program_->Running()) {
      ADD_FAILURE() << "the program ended early with exit code " << program_->ExitCode() << "\nlog:\n" << Log();
      fine = false;
    }
    return fine;
  }

  // Waits for `condition`; false (with the test failed) when the program failed or time ran out.
  bool Await(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const std::string& what) {
    bool fine = true;
    bool met = WaitUntil(condition, timeout, [&] { return fine = ProgramFine(); });
    if (!met && fine) ADD_FAILURE() << "timed out waiting for " << what << "\nlog:\n" << Log();
    return met;
  }

  bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

  size_t LogCount(const std::string& text) const {
    const std::string log = Log();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  HWND TutorialWindow() const {
    auto windows = TopWindows(program_->ProcessId(), L"KorvaneForm", kTutorialWindowCaption);
    return windows.empty() ? nullptr : windows.front();
  }
  bool TutorialVisible() const {
    HWND window = TutorialWindow();
    return window != nullptr && IsWindowVisible(window) != FALSE;
  }

  static std::string StepLine(int step) {
    return "Tutorial step " + std::to_string(step) + " / " + std::to_string(kTutorialSteps);
  }

  // Waits until the tour shows the step once more than `before` times.
  bool AwaitStep(int step, size_t before) {
    return Await([&] { return LogCount(StepLine(step)) > before; }, 10s, "\"" + StepLine(step) + "\"");
  }

  // The window fits itself to the page 10 ms after each paint; a moment later it has settled.
  static void LetTheTutorialSettle() { Sleep(800); }

  // A key as the keyboard would send it to the tutorial window (the window sees it before its view).
  void PressKey(WORD key) {
    HWND window = TutorialWindow();
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  }

  // Right arrow through every step of the shown tour, a picture of each (named prefix-step-N);
  // the arrows move neither before the first step nor past the last.
  void WalkTheTutorialWithArrows(const std::string& prefix) {
    ASSERT_TRUE(AwaitStep(1, 1)) << "the step shown when the window was made and again when it showed";
    const size_t firstShown = LogCount(StepLine(1));
    PressKey(VK_LEFT);
    for (int step = 1; step <= kTutorialSteps; ++step) {
      LetTheTutorialSettle();
      TakeScreenshot(prefix + "-step-" + std::to_string(step));
      if (step == kTutorialSteps) break;
      const size_t before = LogCount(StepLine(step + 1));
      PressKey(VK_RIGHT);
      ASSERT_TRUE(AwaitStep(step + 1, before));
    }
    EXPECT_EQ(LogCount(StepLine(1)), firstShown) << "left on the first step moved";
    PressKey(VK_RIGHT);
    PressKey(VK_LEFT);
    ASSERT_TRUE(AwaitStep(kTutorialSteps - 1, 1));
    EXPECT_FALSE(LogHas("Tutorial step 7")) << Log();
    EXPECT_TRUE(TutorialVisible()) << "the arrows never end the tour";
  }

  // Where a button of the tutorial page lies: its centre's distance from the right and bottom edges
  // of the view, in CSS pixels at 96 dpi. The window fits the page's height, so the page's footer
  // (12 px padding, 38 px buttons of at least 120 px, 10 px apart, 28 px from the right) sits at the
  // bottom of the view.
  struct TButtonSpot {
    int FromRight;
    int FromBottom;
  };
  static constexpr TButtonSpot kPreviousButton{218, 31};
  static constexpr TButtonSpot kNextButton{88, 31};

  // A left click on the button, pressed and released where a person would click.
  void ClickTutorialButton(HWND view, TButtonSpot spot) {
    RECT client{};
    GetClientRect(view, &client);
    const int x = client.right - spot.FromRight;
    const int y = client.bottom - spot.FromBottom;
    PostMessageW(view, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  // Closes the tutorial window as Alt+F4 would.
  void CloseTutorial() {
    PostMessageW(TutorialWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Await([&] { return !TutorialVisible(); }, 10s, "the tutorial window to close"));
  }

  HWND UpdateWindow() const {
    auto windows = TopWindows(program_->ProcessId(), L"KorvaneForm", kUpdateWindowCaption);
    return windows.empty() ? nullptr : windows.front();
  }

  HWND TrayWindow() const {
    auto windows = TopWindows(program_->ProcessId(), kTrayWindowClass, {});
    return windows.empty() ? nullptr : windows.front();
  }

  std::vector<TRow> Rows(HWND list) const {
    std::vector<TRow> rows;
    for (const auto& cells : ListRows(program_->Process(), list, 4))
      rows.push_back({Narrow(cells[0]), Narrow(cells[1]), Narrow(cells[2]), Narrow(cells[3])});
    return rows;
  }

  // Waits for the update window with its grid filled by the first check.
  HWND AwaitOfferedUpdates() {
    HWND window = nullptr;
    if (!Await([&] { return (window = UpdateWindow()) != nullptr; }, 60s, "the update window")) return nullptr;
    HWND list = FindChild(window, L"SysListView32");
    if (list == nullptr) {
      ADD_FAILURE() << "the update window has no list";
      return nullptr;
    }
    if (!Await([&] { return ListRowCount(list) == 3; }, 60s, "three rows in the update list")) return nullptr;
    EXPECT_EQ(Rows(list), kOfferedRows);
    return window;
  }

  // Chooses a tray menu entry until `done` holds (other tests run beside this one and may take the
  // foreground, which closes a popup menu).
  void ChooseFromTray(const std::wstring& caption, int position, const std::function<bool()>& done,
                      std::chrono::milliseconds patience) {
    HWND tray = TrayWindow();
    ASSERT_NE(tray, nullptr) << "no tray window";
    const std::wstring problem =
        ChooseTrayMenuEntryUntil(program_->ProcessId(), tray, caption, position, done, patience);
    ASSERT_TRUE(problem.empty()) << Narrow(problem) << "\nlog:\n" << Log();
  }

  // Quits through the tray menu, as tools/run does, and expects a normal end.
  void QuitThroughTray() {
    HWND tray = TrayWindow();
    ASSERT_NE(tray, nullptr) << "no tray window";
    const std::wstring problem = QuitThroughTrayMenu(program_->Process(), program_->ProcessId(), tray);
    ASSERT_TRUE(problem.empty()) << Narrow(problem) << "\nlog:\n" << Log();
    std::printf("the program ended with exit code %lu\n", static_cast<unsigned long>(program_->ExitCode()));
    EXPECT_EQ(program_->ExitCode(), 0u) << Log();
  }

  // Asks run_e2e_tests.sh for a picture of the display and waits for it.
  void TakeScreenshot(const std::string& name) {
    std::filesystem::path done(WorkPath("screenshot.done"));
    std::filesystem::remove(done);
    WriteTextFile(WorkPath("screenshot.request"), name + "\n");
    if (!WaitUntil([&] { return std::filesystem::exists(done); }, 15s)) std::printf("note: no screenshot was taken\n");
  }

  std::string work_;
  std::wstring local_, userFolder_, helperFolder_, log_;
  std::unique_ptr<TRunningProgram> program_;
};

TEST_F(EndToEnd, FirstRunListsInstallsAndQuits) {
  StartProgram("first-run.log");
  // The first run starts with the tour.
  ASSERT_TRUE(Await([&] { return TutorialVisible(); }, 60s, "the tutorial window"));
  WalkTheTutorialWithArrows("tutorial");
  if (HasFatalFailure()) return;
  CloseTutorial();

  HWND window = AwaitOfferedUpdates();
  ASSERT_NE(window, nullptr);
  HWND list = FindChild(window, L"SysListView32");
  HWND start = FindChild(window, L"Button", L"Update starten");
  HWND statusBar = FindChild(window, L"msctls_statusbar32");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(statusBar, nullptr);
  EXPECT_EQ(Narrow(StatusText(program_->Process(), statusBar)), "Es sind 3 Aktualisierungen verfügbar");

  ChooseFromTray(
      L"Updates anzeigen", kTrayEntryUpdates, [&] { return IsWindowVisible(window) != FALSE; }, 10s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Await([&] { return IsWindowEnabled(start) != FALSE; }, 10s, "\"Update starten\" to be enabled"));
  TakeScreenshot("update-window");

  PostMessageW(start, BM_CLICK, 0, 0);
  ASSERT_TRUE(Await([&] { return LogHas("Done updating all packages"); }, 60s, "the end of the install run"));
  // The two packages reported done leave the list; the failed one stays.
  WaitUntil([&] { return ListRowCount(list) == 1; }, 10s);
  EXPECT_EQ(Rows(list), std::vector<TRow>{kOfferedRows[2]});
  EXPECT_EQ(Narrow(StatusText(program_->Process(), statusBar)), "Fehler bei der Aktualisierung");

  QuitThroughTray();
  if (HasFatalFailure()) return;

  const std::string log = Log();
  for (const std::string& line : {
           std::string("User config path: \"") + Narrow(userFolder_) + "\\korvanepackageupdater.toml\"",
           std::string("Found Winget at \"") + Narrow(local_) + "\\Microsoft\\WindowsApps\\winget.exe\"",
           std::string("Loaded configuration: "),
           std::string("Get projects response: "),
           std::string("Resolved 2 project URLs"),
           std::string("4 project packages found for project \"lab\""),
           std::string("Starting WinGet source update for \"korvane\""),
           std::string("WinGet source update completed: "),
           std::string("Callback source installed, exit code: 0 -> korvane"),
           std::string("Self update available, exit code: 0, update available: 0"),
           std::string("Found 3 updates"),
           std::string("Start updating 3 packages"),
           std::string("Done updating \"Korvane.LabTools\""),
           std::string("Done updating \"Mozilla.Firefox\""),
           std::string("Error when updating Notepad++.Notepad++"),
           std::string("Done updating all packages"),
           std::string("Config to save: \""),
       })
    EXPECT_NE(log.find(line), std::string::npos) << "missing log line: " << line << "\nlog:\n" << log;
  for (const char* line : {"Repairing package manager", "Could not download project data",
                           "Could not save uninstall package config", "Could not save project cache"})
    EXPECT_EQ(log.find(line), std::string::npos) << "unexpected log line: " << line << "\nlog:\n" << log;
  // Exactly one update check ran, and only after the source refresh had ended.
  const size_t refreshed = log.find("WinGet source update completed: ");
  const size_t checked = log.find("Get installers callback: ");
  EXPECT_LT(refreshed, checked) << log;
  EXPECT_EQ(log.find("Get installers callback: ", checked + 1), std::string::npos) << log;

  // Settings saved at shutdown, with the first run's tutorial marked as shown.
  const std::string settings = ReadTextFile(userFolder_ + L"\\korvanepackageupdater.toml");
  EXPECT_NE(settings.find("tutorial_shown = true"), std::string::npos) << settings;
  EXPECT_NE(settings.find("project_selected = \"lab\""), std::string::npos) << settings;

  // The project cache: this server's projects list and both documents.
  const std::string cache = ReadTextFile(userFolder_ + L"\\projects.json");
  const std::string projectsUrl = HostEnvironment("KORVANE_E2E_PROJECTS_URL");
  EXPECT_EQ(cache.rfind("{ \"ProjectsURL\" : \"" + projectsUrl + "\", \"Projects\" : { \"Items\" : [", 0), 0u) << cache;
  EXPECT_NE(cache.find("\"Id\" : \"Korvane.LabTools\""), std::string::npos) << cache;
  EXPECT_FALSE(std::filesystem::exists(userFolder_ + L"\\projects.json.bak"));

  // The package list of "lab" and "common", in the projects list's order.
  auto package = [](const std::string& extraInstall, const std::string& id, const std::string& pin,
                    const std::string& scope) {
    return "{ \"ExtraInstallArgs\" : \"" + extraInstall + "\", \"ExtraUninstallArgs\" : \"\", \"Id\" : \"" + id +
           "\", \"Pin\" : \"" + pin + "\", \"Scope\" : \"" + scope + "\" }";
  };
  EXPECT_EQ(ReadTextFile(userFolder_ + L"\\uninstall-packages.json"),
            "{ \"Items\" : [" + package("", "Mozilla.Firefox", "", "machine") + ", " +
                package("", "Korvane.PackageUpdater", "", "machine") + ", " +
                package("/quiet LABSITE=Nord", "Korvane.LabTools", "", "machine") + ", " +
                package("", "Notepad++.Notepad++", "8.*", "user") + "] }");

  // What the stand-ins were asked.
  EXPECT_EQ(ReadTextFile(helperFolder_ + L"\\winget-source-update.args"),
            "source\nupdate\n--name\nkorvane\n--disable-interactivity\n");
  const std::string install = ReadTextFile(helperFolder_ + L"\\ModeInstallAndUpdatePackages.args");
  EXPECT_NE(install.find("-InstallPackageIds\nKorvane.LabTools=2.1.0\n"), std::string::npos) << install;
  EXPECT_NE(install.find("-UpdatePackageIds\nMozilla.Firefox=121.0, Notepad++.Notepad++=8.6.0\n"), std::string::npos)
      << install;

  // Every request asked for JSON.
  const std::string requests = ReadTextFile(WorkPath("requests.log"));
  EXPECT_NE(requests.find("/windows/project-packages/projects.json\tapplication/json"), std::string::npos) << requests;
  EXPECT_NE(requests.find("/windows/project-packages/projects/lab.json\tapplication/json"), std::string::npos)
      << requests;
}

TEST_F(EndToEnd, SecondRunWithoutServerUsesTheCache) {
  const std::wstring cachePath = userFolder_ + L"\\projects.json";
  ASSERT_TRUE(std::filesystem::exists(cachePath)) << "the first run left no cache";
  const std::string cacheBefore = ReadTextFile(cachePath);

  StartProgram("second-run.log");
  HWND window = AwaitOfferedUpdates();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(TutorialWindow(), nullptr) << "a later run showed the tour";

  // "Hilfe" shows the tour again, from its first step each time.
  ChooseFromTray(
      L"Hilfe", kTrayEntryHelp, [&] { return TutorialVisible(); }, 20s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AwaitStep(1, 1));
  LetTheTutorialSettle();
  TakeScreenshot("help");
  PressKey(VK_RIGHT);
  ASSERT_TRUE(AwaitStep(2, 0));
  CloseTutorial();
  const size_t firstShown = LogCount(StepLine(1));
  ChooseFromTray(
      L"Hilfe", kTrayEntryHelp, [&] { return TutorialVisible(); }, 20s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AwaitStep(1, firstShown));
  CloseTutorial();
  QuitThroughTray();
  if (HasFatalFailure()) return;

  const std::string log = Log();
  EXPECT_NE(log.find("Could not download project data: "), std::string::npos) << log;
  EXPECT_NE(log.find("4 project packages found for project \"lab\""), std::string::npos) << log;
  EXPECT_EQ(log.find("Resolved "), std::string::npos) << log;
  EXPECT_EQ(ReadTextFile(cachePath), cacheBefore);
  EXPECT_EQ(LogCount(StepLine(1)), 3u) << "the tour showed more than its two showings from \"Hilfe\"";
  const std::string settings = ReadTextFile(userFolder_ + L"\\korvanepackageupdater.toml");
  EXPECT_NE(settings.find("tutorial_shown = true"), std::string::npos) << settings;
  EXPECT_EQ(log.find("Unhandled exception"), std::string::npos) << log;
}

// The page's buttons, clicked as a person would: the view's pointer input reaches the document's
// elements, and the element click is what the tour answers.
TEST_F(EndToEnd, TutorialButtonsEndTheTour) {
  StartProgram("tutorial-clicks.log");
  HWND updates = AwaitOfferedUpdates();
  ASSERT_NE(updates, nullptr);
  ChooseFromTray(
      L"Hilfe", kTrayEntryHelp, [&] { return TutorialVisible(); }, 20s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(AwaitStep(1, 0));
  LetTheTutorialSettle();
  HWND view = FindChild(TutorialWindow(), L"KorvaneCustomControl");
  ASSERT_NE(view, nullptr);

  // "zurück" on the first step does nothing; "weiter" moves on; "zurück" goes back.
  // The window fits itself to each step's height shortly after it painted it: every click waits for
  // that, since the buttons sit at the bottom.
  ClickTutorialButton(view, kPreviousButton);
  ClickTutorialButton(view, kNextButton);
  ASSERT_TRUE(AwaitStep(2, 0));
  EXPECT_EQ(LogCount(StepLine(1)), 2u) << "zurück on the first step moved";
  LetTheTutorialSettle();
  ClickTutorialButton(view, kPreviousButton);
  ASSERT_TRUE(AwaitStep(1, 2));
  for (int step = 2; step <= kTutorialSteps; ++step) {
    LetTheTutorialSettle();
    const size_t before = LogCount(StepLine(step));
    ClickTutorialButton(view, kNextButton);
    ASSERT_TRUE(AwaitStep(step, before));
  }
  EXPECT_FALSE(IsWindowVisible(updates)) << "the update window showed before the tour ended";
  LetTheTutorialSettle();
  // "los geht's" on the last step ends the tour with the update window.
  ClickTutorialButton(view, kNextButton);
  EXPECT_TRUE(Await([&] { return !TutorialVisible(); }, 10s, "the tour to end"));
  EXPECT_TRUE(Await([&] { return IsWindowVisible(updates) != FALSE; }, 10s, "the update window"));
  QuitThroughTray();
}

}  // namespace
}  // namespace korvane::e2e
