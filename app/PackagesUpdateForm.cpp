/*
 * Drives the update window: OnUpdateTimer starts a check through the winget driver, UpdatesChecked
 * takes the answer into Updates and the grid, and StartUpdateClick hands Updates to an install run
 * whose per-package results come to PackageUpdated and whose end comes to UpdatesFinished. The
 * flags HasProjectData, SourceUpdateRunning, ChecksSuspended and ScanRunning decide whether a
 * check may start and which buttons are on. The window's position record is refreshed on show,
 * resize, bounds change, state change and close.
 */
#include "app/PackagesUpdateForm.h"

#include <algorithm>
#include <vector>

#include "app/BalloonQueue.h"
#include "app/UpdateWindowArithmetic.h"
#include "app/Winget.h"
#include "platform/gui/Controls.h"
#include "platform/gui/StringGrid.h"
#include "platform/log/DebugLog.h"

namespace korvane {

// Set by the constructor and cleared by the destructor only while it still points at this window.
TPackagesUpdateForm* PackagesUpdateForm = nullptr;

namespace {

using platform::gui::Anchor;
using platform::gui::ControlKind;
using platform::gui::ControlLayout;
using platform::gui::FormLayout;

// The window's texts, named after their resource-string keys (packageupdates.<key in lower case>).
namespace packageupdates {
constexpr char SUpdateBallonNotClosedTitle[] = "Hinweis:";
constexpr char SUpdateBallonNotClosedText[] = "Korvane Package Updater wird noch im Hintergrund ausgeführt";
constexpr char SUpdateBallonTitle[] = "Updates verfügbar";
constexpr char SUpdateBallonText[] = "%d Software-Aktualisierung sind verfügbar.";
constexpr char SStatusBarTextReady[] = "";
constexpr char SStatusBarTextRunning[] = "Wird aktualisiert...";
constexpr char SStatusBarTextRunningStep[] = "Wird aktualisiert... %s fertig";
constexpr char SStatusBarTextFinished[] = "Fertig aktualisiert";
constexpr char SStatusBarTextError[] = "Fehler bei der Aktualisierung";
constexpr char SStatusBarTextCheckingUpdates[] = "Prüfe auf Aktualisierungen...";
constexpr char SStatusBarTextUpdatesAvailable[] = "Es sind %d Aktualisierungen verfügbar";
constexpr char SStatusBarProjectDataUnavailable[] =
    "Projektdaten nicht verfügbar. Erneuter Versuch über das Tray-Menü.";
constexpr char SStatusBarProjectDataCached[] = "Verwende zwischengespeicherte Projektdaten.";
}  // namespace packageupdates

// Balloon icon and time-out of the window's balloons.
constexpr int32_t kInformationBalloon = 1;
constexpr int32_t kBalloonTimeout = 10000;
// Room around a cell's text when the columns are fitted.
constexpr int kCellPadding = 16;
// The timer's interval until start-up sets the configured one.
constexpr uint32_t kDesignInterval = 3600000;

// The grid is anchored on all sides and grows with the window, while the buttons and the progress
// bar keep to the bottom edge. The progress bar sits left of the buttons and is hidden until a
// refresh or an install run. StartUpdate begins disabled until a non-empty list is shown.
FormLayout UpdateFormLayout() {
  const auto rightBottom = Anchor::Right | Anchor::Bottom;
  return FormLayout(kPackagesUpdateFormName, "Software-Aktualisierungen - Korvane Package Updater", {790, 355})
      .At(100, 100)
      .With(ControlLayout(ControlKind::Label, "UpdateListLabel", {8, 13, 500, 17},
                          "Es sind folgende Software-Aktualisierungen verfügbar:"))
      .With(ControlLayout(ControlKind::StringGrid, "UpdateList", {8, 40, 769, 240})
                .WithAnchors(platform::gui::kAnchorsAll)
                .WithColumns({"Name", "ID", "Installiert", "Aktuell"}, 64))
      .With(ControlLayout(ControlKind::Button, "StartUpdate", {657, 296, 120, 25}, "Update starten")
                .WithAnchors(rightBottom)
                .Disabled())
      .With(ControlLayout(ControlKind::Button, "RefreshUpdate", {520, 296, 120, 25}, "Liste neu laden")
                .WithAnchors(rightBottom))
      .With(ControlLayout(ControlKind::StatusBar, "StatusBar"))
      .With(ControlLayout(ControlKind::ProgressBar, "UpdateProgressBar", {8, 298, 488, 23})
                .WithAnchors(Anchor::Left | Anchor::Right | Anchor::Bottom)
                .Hidden());
}

}  // namespace

// The controls are looked up by the names given in UpdateFormLayout, so a renamed control must be
// renamed in both places.
TPackagesUpdateForm::TPackagesUpdateForm(TWinget& winget, TBalloonQueueSource balloonQueue)
    : TConfigForm(UpdateFormLayout()),
      UpdateListLabel(Get<platform::gui::Label>("UpdateListLabel")),
      UpdateList(Get<platform::gui::StringGrid>("UpdateList")),
      StartUpdate(Get<platform::gui::Button>("StartUpdate")),
      RefreshUpdate(Get<platform::gui::Button>("RefreshUpdate")),
      StatusBar(Get<platform::gui::StatusBar>("StatusBar")),
      UpdateProgressBar(Get<platform::gui::ProgressBar>("UpdateProgressBar")),
      winget_(winget),
      balloonQueue_(std::move(balloonQueue)) {
  UpdateProgressBar.SetRange(0, 100);
  UpdateTimer.SetInterval(kDesignInterval);
  UpdateTimer.OnTimer = [this] { OnUpdateTimer(); };
  // With both timer events on OnUpdateTimer, switching the timer on checks at once and then again
  // at each interval.
  UpdateTimer.OnStartTimer = [this] { OnUpdateTimer(); };

  OnCreate = [this] { FormCreate(); };
  OnClose = [this](platform::gui::CloseAction& action) { FormClose(action); };
  OnShow = [this] { FormShow(); };
  OnResize = [this] { FormResize(); };
  OnChangeBounds = [this] { FormChangeBounds(); };
  OnWindowStateChange = [this] { FormWindowStateChange(); };
  StartUpdate.OnClick = [this] { StartUpdateClick(); };
  RefreshUpdate.OnClick = [this] { RefreshUpdateClick(); };
  UpdateList.OnResize = [this] { UpdateListResize(); };
  PackagesUpdateForm = this;
}

TPackagesUpdateForm::~TPackagesUpdateForm() {
  // Stopped first, so no tick reaches OnUpdateTimer while the window is taken apart.
  UpdateTimer.SetEnabled(false);
  // The window and its controls go with the base class, after this object's members: their last
  // messages must not reach the handlers of a window that is half gone.
  OnClose = nullptr;
  OnShow = nullptr;
  OnResize = nullptr;
  OnChangeBounds = nullptr;
  OnWindowStateChange = nullptr;
  UpdateList.OnResize = nullptr;
  if (PackagesUpdateForm == this) PackagesUpdateForm = nullptr;
}

void TPackagesUpdateForm::SetStatus(const std::string& text) { StatusBar.SetSimpleText(text); }

// Null both when no source was given and when the source answers null.
TBalloonQueue* TPackagesUpdateForm::BalloonQueue() const { return balloonQueue_ ? balloonQueue_() : nullptr; }

void TPackagesUpdateForm::FormCreate() {
  DoneCount = 0;
  InstallFailed = false;
  ChecksSuspended = false;
  ScanRunning = false;
  CloseBalloonShown = false;
  HasProjectData = false;
  SourceUpdateRunning = false;
  UpdateTimer.SetEnabled(false);
  // Both buttons stay off until SetProjectDataState reports available project data.
  StartUpdate.SetEnabled(false);
  RefreshUpdate.SetEnabled(false);
  SetStatus(packageupdates::SStatusBarProjectDataUnavailable);
  UpdateProgressBar.SetVisible(false);
}

void TPackagesUpdateForm::FormClose(platform::gui::CloseAction& action) {
  (void)action;  // hidden, as every window but the main one
  UpdateFormConfig();
  if (!CloseBalloonShown) {
    if (TBalloonQueue* queue = BalloonQueue()) {
      queue->Show(packageupdates::SUpdateBallonNotClosedTitle, packageupdates::SUpdateBallonNotClosedText,
                  kInformationBalloon, nullptr, kBalloonTimeout);
    }
  }
  // Set even when no queue was there, so the hint is tried on the first close only.
  CloseBalloonShown = true;
}

void TPackagesUpdateForm::FormShow() { UpdateFormConfig(); }
void TPackagesUpdateForm::FormResize() { UpdateFormConfig(); }
void TPackagesUpdateForm::FormChangeBounds() { UpdateFormConfig(); }
void TPackagesUpdateForm::FormWindowStateChange() { UpdateFormConfig(); }

// The seconds are converted by UpdateTimerInterval before the timer gets them.
void TPackagesUpdateForm::SetInterval(uint32_t seconds) { UpdateTimer.SetInterval(UpdateTimerInterval(seconds)); }

void TPackagesUpdateForm::SetProjectDataState(bool available, bool cached) {
  HasProjectData = available;
  // Switching the timer on runs its start handler, a check attempt.
  UpdateTimer.SetEnabled(available);
  // An install run keeps both buttons off until its end, whatever the project data does meanwhile.
  RefreshUpdate.SetEnabled(available && !SourceUpdateRunning && !ChecksSuspended);
  StartUpdate.SetEnabled(available && HasUpdates() && !ChecksSuspended);
  if (!available) {
    SetStatus(packageupdates::SStatusBarProjectDataUnavailable);
    return;
  }
  SetStatus(cached ? packageupdates::SStatusBarProjectDataCached : packageupdates::SStatusBarTextReady);
  // If enabling the timer already started a check, ScanRunning makes this call return at once. At
  // start-up, StartSourceUpdate has set SourceUpdateRunning, so both attempts return and
  // SourceUpdated runs the check later; the cached or ready status then stays until a check
  // starts.
  OnUpdateTimer();
}

void TPackagesUpdateForm::OnUpdateTimer() {
  platform::DebugLog("Update timer called, update timer disabled: %s, scan running: %s", ChecksSuspended, ScanRunning);
  // Order matters for the install run: ChecksSuspended keeps this from resetting Updates, which
  // the driver is still installing from.
  if (!HasProjectData || SourceUpdateRunning || ChecksSuspended || ScanRunning) return;
  // Dropping the old list makes HasUpdates false, so StartUpdateClick cannot install a list that
  // no longer matches the grid; row 0 of the grid is the header and stays.
  Updates.reset();
  UpdateList.SetRowCount(1);
  StartUpdate.SetEnabled(false);
  SetStatus(packageupdates::SStatusBarTextCheckingUpdates);
  ScanRunning = true;
  RefreshUpdate.SetEnabled(false);
  winget_.GetUpdates(
      [this](int32_t code, std::unique_ptr<TPackageUpdates> list) { UpdatesChecked(code, std::move(list)); });
}

void TPackagesUpdateForm::UpdatesChecked(int32_t code, std::unique_ptr<TPackageUpdates> list) {
  ScanRunning = false;
  // Updates stays null and the grid empty after a failure, so StartUpdate stays off until a later
  // check succeeds. The marquee of a refresh is stopped here.
  if (code != 0 || !list) {
    platform::DebugLog("Error when checking updates, exit code: %d", code);
    SetStatus(packageupdates::SStatusBarTextError);
    UpdateList.SetEnabled(true);
    RefreshUpdate.SetEnabled(true);
    UpdateProgressBar.SetVisible(false);
    UpdateProgressBar.SetStyle(platform::gui::ProgressStyle::Normal);
    return;
  }
  Updates = std::move(list);
  const size_t count = Updates->Count();
  platform::DebugLog("Found %d updates", count);
  SetStatus(platform::FormatText(packageupdates::SStatusBarTextUpdatesAvailable, count));
  if (count > 0) {
    // The grid is disabled while it is filled and turned back on below.
    UpdateList.SetEnabled(false);
    DisplayUpdates(*Updates);
    // Focus on one of the window's controls still shows the balloon; only the window itself
    // holding the focus means the user is looking at the list already.
    if (!Focused()) {
      if (TBalloonQueue* queue = BalloonQueue()) {
        queue->Show(
            packageupdates::SUpdateBallonTitle, platform::FormatText(packageupdates::SUpdateBallonText, count),
            kInformationBalloon, [this] { ShowUpdates(); }, kBalloonTimeout);
      }
    }
  }
  UpdateList.SetEnabled(true);
  RefreshUpdate.SetEnabled(true);
  UpdateProgressBar.SetVisible(false);
}

void TPackagesUpdateForm::DisplayUpdates(const TPackageUpdates& list) {
  // Cutting to the header row first makes sure no cells of the previous list survive when the new
  // one is shorter.
  UpdateList.SetRowCount(1);
  UpdateList.SetRowCount(static_cast<int>(list.Count()) + 1);
  int row = 1;
  for (const TPackageUpdate* entry : list) {
    UpdateList.SetCell(0, row, entry->Name());
    // Column 1 holds the id, which RemoveUpdateFromList searches for.
    UpdateList.SetCell(1, row, entry->Id());
    UpdateList.SetCell(2, row, entry->Installed());
    UpdateList.SetCell(3, row, entry->Update());
    ++row;
  }
  StartUpdate.SetEnabled(HasProjectData && list.Count() > 0);
  UpdateProgressBar.SetVisible(false);
  UpdateProgressBar.SetStyle(platform::gui::ProgressStyle::Normal);
  AdjustGridColumns(UpdateList);
}

void TPackagesUpdateForm::AdjustGridColumns(platform::gui::StringGrid& grid) {
  // Each column's natural width is its widest text over all rows, header included, plus
  // kCellPadding: cells of 40 and 80 pixels under a 30-pixel header give 96. FitColumnWidths then
  // fits these into the grid's client width.
  if (grid.ColCount() == 0) return;
  std::vector<int> natural;
  for (int column = 0; column < grid.ColCount(); ++column) {
    int widest = 0;
    for (int row = 0; row < grid.RowCount(); ++row)
      widest = std::max(widest, grid.TextWidth(grid.Cell(column, row)) + kCellPadding);
    natural.push_back(widest);
  }
  const std::vector<int> widths = FitColumnWidths(natural, grid.ClientSize().width);
  for (int column = 0; column < grid.ColCount(); ++column)
    grid.SetColWidth(column, widths[static_cast<size_t>(column)]);
}

void TPackagesUpdateForm::UpdateListResize() { AdjustGridColumns(UpdateList); }

void TPackagesUpdateForm::RefreshUpdateClick() {
  if (!HasProjectData) return;
  // Runs until the next check result, also when this attempt is refused.
  UpdateProgressBar.SetStyle(platform::gui::ProgressStyle::Marquee);
  UpdateProgressBar.SetVisible(true);
  OnUpdateTimer();
}

void TPackagesUpdateForm::ShowUpdates() {
  Show();
  // Restores a minimized window before bringing it to the front.
  SetWindowState(platform::gui::WindowState::Normal);
  BringToFront();
  SetFocus();
  Show();
}

void TPackagesUpdateForm::ShowUpdateFields(bool show) {
  UpdateProgressBar.SetVisible(show);
  StartUpdate.SetEnabled(!show);
  // Leaving the installing state turns both buttons on, so callers that need StartUpdate off set
  // it again afterwards.
  RefreshUpdate.SetEnabled(!show);
  // No check (timer, refresh, project switch) may replace the list while it is being installed.
  ChecksSuspended = show;
}

void TPackagesUpdateForm::StartUpdateClick() {
  // One install run at a time: a second one would install the same list again and end the
  // first one's state when it ends.
  if (!HasProjectData || !HasUpdates() || ChecksSuspended) return;
  DoneCount = 0;
  InstallFailed = false;
  // Updates goes to the driver as a raw pointer; ChecksSuspended, set by ShowUpdateFields, keeps
  // checks from resetting it until the run ends.
  platform::DebugLog("Start updating %d packages", Updates->Count());
  SetStatus(packageupdates::SStatusBarTextRunning);
  UpdateProgressBar.SetPosition(0);
  ShowUpdateFields(true);
  try {
    winget_.InstallAndUpdate(
        Updates.get(), [this](int32_t code, TPackageUpdate& entry) { PackageUpdated(code, entry); },
        [this](int32_t code, TPackageUpdates* list) { UpdatesFinished(code, list); });
  } catch (const std::exception& error) {
    // The run never started (its temporary package list could not be written), so no end will
    // come to leave the installing state: leave it here, then let the error be shown.
    platform::DebugLog("Could not start the install run: %s", error.what());
    ShowUpdateFields(false);
    StartUpdate.SetEnabled(HasProjectData && HasUpdates());
    SetStatus(packageupdates::SStatusBarTextError);
    // Rethrown so the caller's handler shows the error.
    throw;
  }
}

void TPackagesUpdateForm::PackageUpdated(int32_t code, TPackageUpdate& entry) {
  if (code != 0) {
    platform::DebugLog("Error when updating %s", entry.Id());
    SetStatus(packageupdates::SStatusBarTextError);
    // A failed package keeps its row in the grid, which UpdatesFinished also counts as unfinished.
    // A later success overwrites this status with a step text until the end sets the error again.
    InstallFailed = true;
    return;
  }
  platform::DebugLog("Done updating \"%s\"", entry.Id());
  RemoveUpdateFromList(entry);
  SetStatus(platform::FormatText(packageupdates::SStatusBarTextRunningStep, entry.Id()));
  ++DoneCount;
  // Progress is measured against the whole list, which is never shrunk during the run: with 4
  // entries, the first success passes 1 and 4 to InstallProgressPosition.
  UpdateProgressBar.SetPosition(InstallProgressPosition(DoneCount, Updates ? Updates->Count() : 0));
}

void TPackagesUpdateForm::RemoveUpdateFromList(const TPackageUpdate& entry) {
  // Row 0 is the header and is never checked; only the lowest row whose id matches exactly, with
  // case, is removed.
  for (int row = UpdateList.RowCount() - 1; row >= 1; --row) {
    if (UpdateList.Cell(1, row) == entry.Id()) {
      UpdateList.DeleteRow(row);
      return;
    }
  }
}

void TPackagesUpdateForm::UpdatesFinished(int32_t code, TPackageUpdates* list) {
  (void)list;  // the run's list is Updates, which keeps every entry
  platform::DebugLog("Done updating all packages");
  if (code != 0) {
    platform::DebugLog("Update process failed with exit code %d", code);
    InstallFailed = true;
  }
  // A row still listed had no result line: the run did not succeed for that package.
  const int rowsLeft = UpdateList.RowCount() - 1;
  // With 3 rows, two successes and exit code 0, one row is left, so the run still ends with the
  // error status.
  if (!InstallFailed && rowsLeft > 0) {
    platform::DebugLog("Update process reported no result for %d packages", rowsLeft);
    InstallFailed = true;
  }
  SetStatus(InstallFailed ? packageupdates::SStatusBarTextError : packageupdates::SStatusBarTextFinished);
  ShowUpdateFields(false);
  // Updates still holds the installed entries, so installing again needs a new check first.
  StartUpdate.SetEnabled(false);
  DoneCount = 0;
  ChecksSuspended = false;
}

void TPackagesUpdateForm::StartSourceUpdate() {
  // While the flag is set, OnUpdateTimer refuses every check attempt, so the first check waits for
  // SourceUpdated.
  SourceUpdateRunning = true;
  RefreshUpdate.SetEnabled(false);
  platform::DebugLog("Starting WinGet source update for \"%s\"", winget_.Source());
  winget_.SourceUpdate([this](int32_t exitCode, const std::string& output) { SourceUpdated(exitCode, output); });
}

void TPackagesUpdateForm::SourceUpdated(int32_t exitCode, const std::string& output) {
  SourceUpdateRunning = false;
  if (exitCode != 0) {
    platform::DebugLog("WinGet source update failed with exit code %d: %s", exitCode, output);
  } else {
    platform::DebugLog("WinGet source update completed: %s", output);
  }
  // The refresh button follows the project data again, and the check below is refused by
  // OnUpdateTimer's own test when there is none.
  RefreshUpdate.SetEnabled(HasProjectData);
  // A failed refresh does not keep the check from running.
  OnUpdateTimer();
}

}  // namespace korvane
