#pragma once
// The update window: the pending installs and updates of the project's packages in a grid, the
// periodic update check behind it, the one winget source refresh at start-up, and the install
// run with its progress bar and status texts. It keeps its position through TConfigForm.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ConfigForm.h"
#include "app/PackageUpdates.h"
#include "platform/gui/Timer.h"

namespace platform::gui {
class Button;
class Label;
class ProgressBar;
class StatusBar;
class StringGrid;
}  // namespace platform::gui

namespace korvane {

class TBalloonQueue;
class TWinget;

// Answers the tray window's balloon queue, or null while there is none.
using TBalloonQueueSource = std::function<TBalloonQueue*()>;

class TPackagesUpdateForm : public TConfigForm {
 public:
  // `winget` is the shared driver (not owned); it must stop its runs before the window goes.
  TPackagesUpdateForm(TWinget& winget, TBalloonQueueSource balloonQueue);
  ~TPackagesUpdateForm() override;

  // Handlers bound to the window's events.
  void FormCreate();
  void FormClose(platform::gui::CloseAction& action);
  void FormShow();
  void FormResize();
  void FormChangeBounds();
  void FormWindowStateChange();
  void StartUpdateClick();
  void RefreshUpdateClick();
  void UpdateListResize();
  // A check attempt: the timer's start and tick, the refresh button, the end of the source
  // refresh, the project-data state and the project chooser.
  void OnUpdateTimer();

  // Shows the window in its normal state in front with the focus; the updates balloon's action.
  void ShowUpdates();
  void DisplayUpdates(const TPackageUpdates& list);
  // Enters (true) or leaves the installing state.
  void ShowUpdateFields(bool show);
  void RemoveUpdateFromList(const TPackageUpdate& entry);
  void AdjustGridColumns(platform::gui::StringGrid& grid);

  // The check interval in seconds.
  void SetInterval(uint32_t seconds);
  void SetProjectDataState(bool available, bool cached);
  // The winget source refresh, run once at start-up; the first check follows its end.
  void StartSourceUpdate();

  // The driver's callbacks.
  void UpdatesChecked(int32_t code, std::unique_ptr<TPackageUpdates> list);
  void PackageUpdated(int32_t code, TPackageUpdate& entry);
  void UpdatesFinished(int32_t code, TPackageUpdates* list);
  void SourceUpdated(int32_t exitCode, const std::string& output);

  // Components (owned by the form).
  platform::gui::Label& UpdateListLabel;
  platform::gui::StringGrid& UpdateList;
  platform::gui::Button& StartUpdate;
  platform::gui::Button& RefreshUpdate;
  platform::gui::StatusBar& StatusBar;
  platform::gui::ProgressBar& UpdateProgressBar;
  platform::gui::Timer UpdateTimer;

  std::unique_ptr<TPackageUpdates> Updates;  // the current update list; null when none
  int32_t DoneCount = 0;                     // packages reported done in the current install run
  bool InstallFailed = false;                // a package or the whole install run failed
  bool ChecksSuspended = false;              // no check may start (an install run is under way)
  bool ScanRunning = false;                  // an update check is under way
  bool CloseBalloonShown = false;            // the balloon after the first close was queued
  bool HasProjectData = false;               // project data is available
  bool SourceUpdateRunning = false;          // the winget source refresh is under way

 private:
  void SetStatus(const std::string& text);
  // The tray window's balloon queue, null while there is none.
  TBalloonQueue* BalloonQueue() const;
  bool HasUpdates() const { return Updates && Updates->Count() > 0; }

  TWinget& winget_;  // not owned
  TBalloonQueueSource balloonQueue_;
};

// The one update window; null until start-up creates it.
extern TPackagesUpdateForm* PackagesUpdateForm;

}  // namespace korvane
