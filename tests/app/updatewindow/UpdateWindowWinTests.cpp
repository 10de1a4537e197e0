// The update window under Wine, with the fake helper standing in for powershell.exe and
// winget.exe: the check at start-up, the list and its balloon, the install run, closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/BalloonQueueTray.h"
#include "app/Config.h"
#include "app/PackagesUpdateForm.h"
#include "app/ProjectPackages.h"
#include "app/Winget.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StringGrid.h"
#include "platform/gui/TrayIcon.h"
#include "tests/app/updatewindow/WinTestSupport.h"
#include "tests/app/winget/WingetTestSupport.h"

namespace korvane {
namespace {

using platform::gui::Application;
using testing::FakeHelperPath;
using testing::PumpUntil;

// Each fixture line is a directive to the fake helper; an out line prints its text, here an empty
// JSON array, which the window reads as no packages.
const char kEmpty[] = "out []\n";
// Two packages to install and two to update, in this order in the list.
const char kFourInstallers[] =
    "out [{\"Id\":\"Vendor.App\",\"Name\":\"App\",\"Version\":\"2.0\",\"IsRoot\":true},"
    "{\"Id\":\"Vendor.Tool\",\"Name\":\"Tool\",\"Version\":\"3.1\",\"IsRoot\":true}]\n";
// Only these entries carry InstalledVersion, which the grid shows in its installed column; the
// installer entries lack it and show a dash there.
const char kFourUpdates[] =
    "out [{\"Id\":\"Vendor.Lib\",\"Name\":\"Lib\",\"Version\":\"5\",\"InstalledVersion\":\"4\",\"IsRoot\":true},"
    "{\"Id\":\"Vendor.Viewer\",\"Name\":\"Viewer\",\"Version\":\"1.1\",\"InstalledVersion\":\"1.0\",\"IsRoot\":true}]"
    "\n";

// One install-result line of the helper.
std::string Result(const std::string& id, int code) {
  // Reports one package's installer result by Id; a nonzero InstallerErrorCode makes the window
  // keep that package's row, as the install-run cases expect.
  return "out {\"Id\":\"" + id + "\",\"Name\":\"" + id + "\",\"InstallerErrorCode\":" + std::to_string(code) + "}\n";
}

// Counts non-overlapping occurrences by resuming each search just after the previous match; used
// to count log lines such as timer calls and check callbacks.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Sets an environment variable and puts the old value back at the end.
class ScopedVariable {
 public:
  // An unset variable leaves old_ empty, so the destructor can tell the two cases apart.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    _putenv_s(name, value.c_str());
  }
  // Without an old value the variable is set to the empty text, which for _putenv_s removes it.
  ~ScopedVariable() { _putenv_s(name_, old_ ? old_->c_str() : ""); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Builds a real update window on a TWinget whose PowerShell and winget are both the fake helper,
// with a shown tray icon and its balloon queue. The form reaches the queue through a callback, so
// a test that resets queue_ makes the form see null.
class UpdateWindow : public testing::WingetTest {
 protected:
  void SetUp() override {
    WingetTest::SetUp();
    // winget.exe is the fake helper too; it finds its answers here.
    helperFolder_.emplace("KORVANE_FAKE_HELPER_DIR", Folder());
    // These ids match the packages in the fixtures below; TWinget receives a pointer to this list.
    for (const char* id : {"Vendor.App", "Vendor.Tool", "Vendor.Lib", "Vendor.Viewer"}) packages_.Add().Id = id;
    // The first argument is the winget path and the system paths name the fake helper as
    // PowerShell with no command interpreter; the empty source and URL take TWinget's defaults.
    winget_ = std::make_unique<TWinget>(FakeHelperPath(), HelperPath(), "", "", "", &packages_,
                                        TWingetSystemPaths{FakeHelperPath(), ""});
    tray_ = std::make_unique<platform::gui::TrayIcon>();
    tray_->Show();
    queue_ = CreateTrayBalloonQueue(tray_.get());
    // The application owns the form, which is why TearDown destroys it through DestroyForm instead
    // of deleting it.
    form_ = Application::Instance().CreateForm<TPackagesUpdateForm>(*winget_, [this] { return queue_.get(); });
  }

  void TearDown() override {
    winget_->StopAll();  // no callback may reach the window once it is gone
    // The window goes before the queue and tray that its callback and balloons refer to.
    Application::Instance().DestroyForm(form_);
    queue_.reset();
    tray_.reset();
    winget_.reset();
    helperFolder_.reset();
    WingetTest::TearDown();
  }

  std::string Status() const { return form_->StatusBar.SimpleText(); }

  // Project data arrives without a source refresh: a check starts at once.
  void CheckWith(const std::string& installers, const std::string& updates) {
    // Both fixtures are rewritten on every call, so a later check in the same test can give
    // different answers.
    Fixture("ModeGetInstallers.txt", installers);
    Fixture("ModeGetUpdates.txt", updates);
    // Once project data are present, a timer tick is what starts a check; before that, turning the
    // data on starts it.
    if (form_->HasProjectData) {
      form_->OnUpdateTimer();
    } else {
      form_->SetProjectDataState(true, false);
    }
    // Checked at once, because the check must have begun during the call above and not on a later
    // message.
    ASSERT_TRUE(form_->ScanRunning) << "the check did not start";
    ASSERT_TRUE(PumpUntil([&] { return !form_->ScanRunning; })) << "the check did not end";
  }

  // Joins each row's cells with '|' and ends every row, header included, with a newline, so a grid
  // without entries reads as the header line alone.
  std::string GridRows() const {
    std::string rows;
    const platform::gui::StringGrid& grid = form_->UpdateList;
    for (int row = 0; row < grid.RowCount(); ++row) {
      for (int col = 0; col < grid.ColCount(); ++col) {
        if (col > 0) rows += '|';
        rows += grid.Cell(col, row);
      }
      rows += "\n";
    }
    return rows;
  }

  // Declared before winget_, which holds a pointer to it, so it is destroyed after winget_.
  TPackages packages_;
  // Holds the environment variable that points the fake winget at the fixture folder; reset only
  // after winget_ is gone.
  std::optional<testing::ScopedEnvironment> helperFolder_;
  std::unique_ptr<TWinget> winget_;
  std::unique_ptr<platform::gui::TrayIcon> tray_;
  std::unique_ptr<TBalloonQueue> queue_;
  TPackagesUpdateForm* form_ = nullptr;  // owned by the application
};

// Before any project data, the status shows the unavailable text, both buttons, the progress bar
// and the timer are off, and the grid has only its header.
TEST_F(UpdateWindow, StartsWithoutProjectDataAndEverythingOff) {
  EXPECT_EQ(Status(), "Projektdaten nicht verfügbar. Erneuter Versuch über das Tray-Menü.");
  EXPECT_FALSE(form_->StartUpdate.Enabled());
  EXPECT_FALSE(form_->RefreshUpdate.Enabled());
  EXPECT_FALSE(form_->UpdateProgressBar.Visible());
  EXPECT_FALSE(form_->UpdateTimer.Enabled());
  EXPECT_EQ(form_->Caption(), "Software-Aktualisierungen - Korvane Package Updater");
  EXPECT_EQ(GridRows(), "Name|ID|Installiert|Aktuell\n");
}

// The timer runs and is asked to check while the refresh is still going, yet no check starts then.
// The first check starts only when the refresh ends, and an empty result enables refresh but not
// start and queues no balloon.
TEST_F(UpdateWindow, StartUpChecksExactlyOnceAfterTheSourceRefreshAndAnEmptyResultShowsNoBalloon) {
  Fixture("winget-source-update.txt", "sleep 400\nout Done\n");
  Fixture("ModeGetInstallers.txt", kEmpty);
  Fixture("ModeGetUpdates.txt", kEmpty);

  // Start-up's order: interval, source refresh, project data.
  form_->SetInterval(3600);
  // The fixture's 400 ms sleep keeps the refresh running across the calls that follow.
  form_->StartSourceUpdate();
  form_->SetProjectDataState(true, false);
  EXPECT_TRUE(form_->SourceUpdateRunning);
  EXPECT_FALSE(form_->ScanRunning) << "no check while the source refresh runs";
  EXPECT_FALSE(form_->RefreshUpdate.Enabled());
  EXPECT_TRUE(form_->UpdateTimer.Enabled());
  // 3600 seconds × 1000 gives the 3600000 ms interval.
  EXPECT_EQ(form_->UpdateTimer.Interval(), 3600000u);

  ASSERT_TRUE(PumpUntil([&] { return !form_->SourceUpdateRunning; }));
  EXPECT_TRUE(form_->ScanRunning) << "the first check starts when the refresh ends";
  EXPECT_FALSE(form_->RefreshUpdate.Enabled()) << "and the button waits for its result";

  ASSERT_TRUE(PumpUntil([&] { return !form_->ScanRunning; }));
  EXPECT_EQ(Status(), "Es sind 0 Aktualisierungen verfügbar");
  EXPECT_EQ(GridRows(), "Name|ID|Installiert|Aktuell\n");
  EXPECT_FALSE(form_->StartUpdate.Enabled());
  EXPECT_TRUE(form_->RefreshUpdate.Enabled());
  EXPECT_EQ(queue_->Current(), nullptr) << "no balloon for an empty list";

  const std::string log = Log();
  // The log is matched by its exact text, including the printed flag values, so any change to that
  // log line changes these counts.
  EXPECT_EQ(CountOf(log, "Update timer called, update timer disabled: 0, scan running: 0"), 3u)
      << "two refused attempts, then the one after the refresh\n"
      << log;
  EXPECT_EQ(CountOf(log, "Get installers callback"), 1u) << log;
  EXPECT_LT(log.find("WinGet source update completed: Done"), log.find("Get installers callback")) << log;
}

// A source refresh that exits with 5 is only logged with its output; the check still follows, and
// the two installer entries count as available updates.
TEST_F(UpdateWindow, AFailedSourceRefreshStillLetsTheCheckRun) {
  Fixture("winget-source-update.txt", "out no source\nexit 5\n");
  Fixture("ModeGetInstallers.txt", kFourInstallers);
  Fixture("ModeGetUpdates.txt", kEmpty);
  form_->StartSourceUpdate();
  form_->SetProjectDataState(true, false);
  ASSERT_TRUE(PumpUntil([&] { return !form_->SourceUpdateRunning && !form_->ScanRunning; }));
  EXPECT_EQ(Status(), "Es sind 2 Aktualisierungen verfügbar");
  EXPECT_NE(Log().find("WinGet source update failed with exit code 5: no source"), std::string::npos) << Log();
}

// After a check with four entries the grid lists installers first and updates after, the buttons
// are enabled and a balloon is queued. Clicking the balloon while the window is hidden shows it in
// its normal state and clears the balloon.
TEST_F(UpdateWindow, AResultWithUpdatesFillsTheGridAndQueuesTheBalloonWhoseClickShowsTheWindow) {
  form_->Show();
  form_->UpdateList.SetFocus();  // focus on a control, not on the window itself
  CheckWith(kFourInstallers, kFourUpdates);

  EXPECT_EQ(GridRows(),
            "Name|ID|Installiert|Aktuell\n"
            "App|Vendor.App|-|2.0\n"
            "Tool|Vendor.Tool|-|3.1\n"
            "Lib|Vendor.Lib|4|5\n"
            "Viewer|Vendor.Viewer|1.0|1.1\n");
  EXPECT_EQ(Status(), "Es sind 4 Aktualisierungen verfügbar");
  EXPECT_TRUE(form_->StartUpdate.Enabled());
  EXPECT_TRUE(form_->RefreshUpdate.Enabled());
  EXPECT_TRUE(form_->UpdateList.Enabled());

  // The columns fill the grid's client width.
  int total = 0;
  // The column widths are spread to fill the grid, so their sum must equal the client width with
  // no pixel left over.
  for (int col = 0; col < form_->UpdateList.ColCount(); ++col) total += form_->UpdateList.ColWidth(col);
  EXPECT_EQ(total, form_->UpdateList.ClientSize().width);

  const TBalloonQueueEntry* balloon = queue_->Current();
  ASSERT_NE(balloon, nullptr) << "no balloon queued";
  EXPECT_EQ(balloon->Title, "Updates verfügbar");
  EXPECT_EQ(balloon->Text, "4 Software-Aktualisierung sind verfügbar.");
  EXPECT_EQ(balloon->Flags, 1);
  EXPECT_EQ(balloon->Timeout, 10000);
  EXPECT_EQ(tray_->balloonTitle, "Updates verfügbar");

  // Hidden first, so the click has something to show.
  form_->Hide();
  queue_->HandleClick();
  EXPECT_TRUE(form_->Visible()) << "clicking the balloon shows the window";
  EXPECT_EQ(form_->GetWindowState(), platform::gui::WindowState::Normal);
  EXPECT_EQ(queue_->Current(), nullptr);
}

// Without project data the refresh click does nothing and the bar stays hidden. An installer query
// that exits with 3 leaves the grid at its header and the refresh button usable.
TEST_F(UpdateWindow, AFailedCheckShowsTheErrorAndLeavesTheGridAtItsHeader) {
  form_->RefreshUpdateClick();  // without project data: nothing
  EXPECT_FALSE(form_->UpdateProgressBar.Visible());
  CheckWith("out broken\nexit 3\n", kEmpty);
  EXPECT_EQ(Status(), "Fehler bei der Aktualisierung");
  EXPECT_EQ(GridRows(), "Name|ID|Installiert|Aktuell\n");
  EXPECT_TRUE(form_->RefreshUpdate.Enabled());
  EXPECT_NE(Log().find("Error when checking updates, exit code: 3"), std::string::npos) << Log();

  // The refresh button shows the marquee until the next result.
  Fixture("ModeGetInstallers.txt", "sleep 300\nout []\n");
  form_->RefreshUpdateClick();
  EXPECT_TRUE(form_->UpdateProgressBar.Visible());
  EXPECT_EQ(form_->UpdateProgressBar.Style(), platform::gui::ProgressStyle::Marquee);
  ASSERT_TRUE(PumpUntil([&] { return !form_->ScanRunning; }));
  EXPECT_FALSE(form_->UpdateProgressBar.Visible());
}

// Feeds package results by hand after a check of four entries. Only successes move the bar: 1 of 4
// gives 25, the failure keeps 25, then 2 and 3 of 4 give 50 and 75. Successful rows leave the
// grid, the failed Tool row stays, and the failure makes the finish report an error even with exit
// code 0.
TEST_F(UpdateWindow, EachPackageResultAdvancesTheProgressAndAFailedOneKeepsItsRow) {
  CheckWith(kFourInstallers, kFourUpdates);
  const TPackageUpdates& list = *form_->Updates;
  struct Step {
    size_t entry;
    int32_t code;
    std::string status;
    int position;
  } steps[] = {
      {0, 0, "Wird aktualisiert... Vendor.App fertig", 25},
      {1, 1, "Fehler bei der Aktualisierung", 25},
      {2, 0, "Wird aktualisiert... Vendor.Lib fertig", 50},
      {3, 0, "Wird aktualisiert... Vendor.Viewer fertig", 75},
  };
  for (const Step& step : steps) {
    form_->PackageUpdated(step.code, *list[step.entry]);
    EXPECT_EQ(Status(), step.status) << list[step.entry]->Id() << " with code " << step.code;
    EXPECT_EQ(form_->UpdateProgressBar.Position(), step.position) << list[step.entry]->Id();
  }
  EXPECT_EQ(GridRows(), "Name|ID|Installiert|Aktuell\nTool|Vendor.Tool|-|3.1\n");
  EXPECT_TRUE(form_->InstallFailed);
  form_->UpdatesFinished(0, form_->Updates.get());
  EXPECT_EQ(Status(), "Fehler bei der Aktualisierung");
}

// Each case first runs a fresh check, so the grid again holds four rows. The log counts taken
// before the click let the later checks look only at what this run added.
TEST_F(UpdateWindow, AnInstallRunRemovesTheRowsThatSucceedAndEndsWithTheRightStatus) {
  struct Case {
    const char* what;
    std::string run;  // the helper's install output
    std::string finalStatus;
    int finalPosition;
    std::string rowsLeft;  // ids of the rows left, "|"-separated
  } cases[] = {
      {"the second of four fails",
       Result("Vendor.App", 0) + Result("Vendor.Tool", 1) + Result("Vendor.Lib", 0) + Result("Vendor.Viewer", 0),
       "Fehler bei der Aktualisierung", 75, "Vendor.Tool"},
      {"all four succeed",
       Result("Vendor.App", 0) + Result("Vendor.Tool", 0) + Result("Vendor.Lib", 0) + Result("Vendor.Viewer", 0),
       "Fertig aktualisiert", 100, ""},
      {"all succeed but the run fails",
       Result("Vendor.App", 0) + Result("Vendor.Tool", 0) + Result("Vendor.Lib", 0) + Result("Vendor.Viewer", 0) +
           "exit 2\n",
       "Fehler bei der Aktualisierung", 100, ""},
      {"one package gets no result line",
       Result("Vendor.App", 0) + Result("Vendor.Lib", 0) + Result("Vendor.Viewer", 0), "Fehler bei der Aktualisierung",
       75, "Vendor.Tool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckWith(kFourInstallers, kFourUpdates);
    Fixture("ModeInstallAndUpdatePackages.txt", c.run);
    const size_t checksBefore = CountOf(Log(), "Get installers callback");
    const size_t runsBefore = CountOf(Log(), "Start updating 4 packages");

    // While the run is under way, a timer tick, a successful project-data retry and a second click
    // must all leave the running state alone and start nothing.
    form_->StartUpdateClick();
    EXPECT_EQ(Status(), "Wird aktualisiert...");
    EXPECT_EQ(form_->UpdateProgressBar.Position(), 0);
    EXPECT_TRUE(form_->ChecksSuspended);
    EXPECT_TRUE(form_->UpdateProgressBar.Visible());
    EXPECT_FALSE(form_->StartUpdate.Enabled());
    EXPECT_FALSE(form_->RefreshUpdate.Enabled());
    form_->OnUpdateTimer();  // a tick during the run starts no check
    EXPECT_FALSE(form_->ScanRunning);
    form_->SetProjectDataState(true, false);  // the tray's retry succeeds meanwhile
    EXPECT_FALSE(form_->StartUpdate.Enabled()) << "no second run can be started";
    EXPECT_FALSE(form_->RefreshUpdate.Enabled());
    form_->StartUpdateClick();
    EXPECT_EQ(CountOf(Log(), "Start updating 4 packages"), runsBefore + 1) << "one run at a time";
    // ChecksSuspended returning to false marks the end of the run.
    ASSERT_TRUE(PumpUntil([&] { return !form_->ChecksSuspended; })) << "the run did not end";

    // Three successes of four give 75 and four give 100. A nonzero exit of the run still reports
    // an error though every package succeeded, and a package without a result line keeps its row
    // and is not counted as done.
    EXPECT_EQ(Status(), c.finalStatus);
    EXPECT_EQ(form_->UpdateProgressBar.Position(), c.finalPosition);
    std::string rowsLeft;
    // Row 0 is the header and column 1 holds the Id.
    for (int row = 1; row < form_->UpdateList.RowCount(); ++row) {
      if (row > 1) rowsLeft += '|';
      rowsLeft += form_->UpdateList.Cell(1, row);
    }
    EXPECT_EQ(rowsLeft, c.rowsLeft);
    EXPECT_FALSE(form_->UpdateProgressBar.Visible());
    EXPECT_FALSE(form_->StartUpdate.Enabled());
    EXPECT_TRUE(form_->RefreshUpdate.Enabled());
    // DoneCount is back at 0, and the Updates list still holds all four entries although rows were
    // removed, so list and grid can differ after a run.
    EXPECT_EQ(form_->DoneCount, 0);
    ASSERT_TRUE(form_->Updates);
    EXPECT_EQ(form_->Updates->Count(), 4u) << "the list keeps every entry";
    EXPECT_EQ(CountOf(Log(), "Get installers callback"), checksBefore) << "no check started by the run";
    // A timer call logged with the disabled flag at -1 appears, from the tick made during the run.
    EXPECT_NE(Log().find("Update timer called, update timer disabled: -1, scan running: 0"), std::string::npos);
  }
}

// With the temporary folder pointing at a plain file, the package list for the run cannot be
// written and StartUpdateClick throws. The window must undo its running state: checks resume, both
// buttons return, the error status shows, and all four rows stay below the header.
TEST_F(UpdateWindow, AnInstallRunThatCannotWriteItsPackageListReturnsToIdle) {
  CheckWith(kFourInstallers, kFourUpdates);
  // A file where the temporary folder should be: the package list cannot be written.
  Fixture("not-a-folder", "x");
  // Both variables are set because either may be used to find the temporary folder; the scoped
  // objects restore them at the end of the test.
  ScopedVariable tmp("TMP", Path("not-a-folder"));
  ScopedVariable temp("TEMP", Path("not-a-folder"));

  EXPECT_THROW(form_->StartUpdateClick(), std::exception);
  EXPECT_FALSE(form_->ChecksSuspended);
  EXPECT_FALSE(form_->UpdateProgressBar.Visible());
  EXPECT_TRUE(form_->StartUpdate.Enabled()) << "the user may try again";
  EXPECT_TRUE(form_->RefreshUpdate.Enabled());
  EXPECT_EQ(Status(), "Fehler bei der Aktualisierung");
  EXPECT_EQ(form_->UpdateList.RowCount(), 5);
  form_->OnUpdateTimer();
  EXPECT_TRUE(form_->ScanRunning) << "checks run again";
  ASSERT_TRUE(PumpUntil([&] { return !form_->ScanRunning; }));
}

// The hint balloon has no click action. After HandleClick clears it, a second close queues
// nothing, and CloseBalloonShown records that the hint was given.
TEST_F(UpdateWindow, ClosingHidesTheWindowAndShowsTheHintBalloonOncePerRun) {
  form_->Show();
  form_->Close();
  EXPECT_FALSE(form_->Visible());
  const TBalloonQueueEntry* balloon = queue_->Current();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->Title, "Hinweis:");
  EXPECT_EQ(balloon->Text, "Korvane Package Updater wird noch im Hintergrund ausgeführt");
  EXPECT_EQ(balloon->Flags, 1);
  EXPECT_EQ(balloon->Timeout, 10000);
  EXPECT_FALSE(balloon->OnClick);
  queue_->HandleClick();

  form_->Show();
  form_->Close();
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(queue_->Current(), nullptr) << "the hint comes once per run";
  EXPECT_TRUE(form_->CloseBalloonShown);
}

// The record is read through a reference after ApplyFormConfigs; the test expects the window to
// write into it as it moves, changes state and closes. Positions are stored relative to monitor 0,
// so a move to its left plus 150 stores 150.
TEST_F(UpdateWindow, TheWindowCapturesItsOwnPositionWhenMovedMaximizedAndClosed) {
  TMainConfig config;
  ApplyFormConfigs(config);
  const TFormConfig& record = *config.Forms.at("PackagesUpdateForm");
  const platform::gui::Rect monitor = platform::gui::Monitors().at(0).bounds;

  form_->Show();
  form_->SetBounds({monitor.left + 150, monitor.top + 90, 700, 380});
  EXPECT_EQ(record.Left, 150) << "captured on the move";
  EXPECT_EQ(record.Width, 700);
  form_->SetWindowState(platform::gui::WindowState::Maximized);
  // The state change reaches the record only after messages are handled, so the loop is pumped
  // until it shows 2.
  ASSERT_TRUE(PumpUntil([&] { return record.WindowState == 2; })) << "captured on the state change";
  form_->Close();
  // A close while maximized keeps state 2 together with the left and top of the normal position.
  EXPECT_EQ(record.WindowState, 2) << "closed while maximized";
  EXPECT_EQ(record.Left, 150) << "with its normal place";
  EXPECT_EQ(record.Top, 90);
  EXPECT_EQ(record.MonitorIndex, 0);
  EXPECT_TRUE(record.Initialized);
}

// With the queue reset, the form's callback returns null; the check and the close still go through
// without a balloon.
TEST_F(UpdateWindow, WithoutABalloonQueueNothingIsQueuedAndTheWindowWorksOn) {
  queue_.reset();
  CheckWith(kFourInstallers, kEmpty);
  EXPECT_EQ(Status(), "Es sind 2 Aktualisierungen verfügbar");
  form_->Show();
  form_->Close();
  EXPECT_TRUE(form_->CloseBalloonShown) << "set on the first close in any case";
}

// Losing project data turns off the timer and both buttons, and a tick then starts nothing.
// Turning the data back on with the second flag set starts a check at once and shows the
// cached-data text.
TEST_F(UpdateWindow, LosingTheProjectDataStopsTheTimerAndDisablesTheButtons) {
  CheckWith(kFourInstallers, kEmpty);
  form_->SetProjectDataState(false, false);
  EXPECT_FALSE(form_->UpdateTimer.Enabled());
  EXPECT_FALSE(form_->StartUpdate.Enabled());
  EXPECT_FALSE(form_->RefreshUpdate.Enabled());
  EXPECT_EQ(Status(), "Projektdaten nicht verfügbar. Erneuter Versuch über das Tray-Menü.");
  form_->OnUpdateTimer();
  EXPECT_FALSE(form_->ScanRunning);

  Fixture("ModeGetInstallers.txt", kEmpty);
  form_->SetProjectDataState(true, true);
  EXPECT_TRUE(form_->ScanRunning) << "switching the timer on starts a check";
  EXPECT_EQ(Status(), "Verwende zwischengespeicherte Projektdaten.") << "the state's text is set after it";
  ASSERT_TRUE(PumpUntil([&] { return !form_->ScanRunning; }));
}

// 5000000 seconds are 5000000000 ms, beyond the largest timer interval, so the 64-bit product is
// clamped.
TEST_F(UpdateWindow, TheIntervalIsClampedToTheLongestTimer) {
  form_->SetInterval(5000000);  // about 58 days
  EXPECT_EQ(form_->UpdateTimer.Interval(), 0x7FFFFFFFu);
}

}  // namespace
}  // namespace korvane
