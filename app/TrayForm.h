#pragma once
// The tray window: the program's main form, never visible. It owns the notification-area icon
// with its menu, the retry timer of the project data and the one balloon queue of the program,
// and at creation starts the two checks that run once per run (is the company's winget source
// configured, is a newer version of the program available).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Form.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Timer.h"
#include "platform/gui/TrayIcon.h"

namespace korvane {

class TBalloonQueue;
class TProjectState;
class TSelfUpdate;
class TWinget;
class TWingetSource;

class TTrayForm : public platform::gui::Form {
 public:
  // `winget` is the shared driver and `project` the project state (neither owned; both outlive
  // the window); `appDir` is the program folder with a trailing delimiter.
  TTrayForm(TWinget& winget, std::string appDir, TProjectState& project);
  ~TTrayForm() override;

  // Handlers bound to the window's and the menu's events.
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void TrayMenuUpdatesClick();
  void TrayMenuRetryProjectsClick();
  void ProjectRetryTimerTimer();
  void TrayMenuUninstallClick();
  void TrayMenuProjectClick();
  void TutorialMenuItemClick();
  void AboutClick();
  void TrayMenuQuitClick();

  // The uninstaller beside the program, or the empty text when there is none.
  std::string Uninstaller() const;
  void ShowUninstall();
  void SourceIsInstalled();
  void SourceIsInstalledCallback(int32_t exitCode, const TWingetSource& source);
  void SourceInstalledCallback(int32_t exitCode);
  void SelfUpdateAvailable();
  void SelfUpdateAvailableCallback(int32_t exitCode, const TSelfUpdate& selfUpdate);
  // The click action of the self-update balloon.
  void StartSelfUpdate();
  // Downloads the project data again; with feedback a balloon reports the outcome.
  void RetryProjects(bool feedback);
  // Route balloon clicks from the icon's hidden window to the balloon queue, and take the route
  // away again; both log what they did.
  void InstallTrayHook();
  void RemoveTrayHook();

  // Components (the menu entries are owned by TrayItems).
  platform::gui::TrayIcon TrayIcon;
  platform::gui::PopupMenu TrayItems;
  platform::gui::MenuItem& TrayMenuUpdates;
  platform::gui::MenuItem& TrayMenuRetryProjects;
  platform::gui::MenuItem& UpperSeparator;
  platform::gui::MenuItem& TrayMenuUninstall;
  platform::gui::MenuItem& TrayMenuProject;
  platform::gui::MenuItem& BottomSeparator;
  platform::gui::MenuItem& TutorialMenuItem;
  platform::gui::MenuItem& About;
  platform::gui::MenuItem& TrayMenuQuit;
  platform::gui::Timer ProjectRetryTimer;

  // The program's one balloon queue, made at creation for TrayIcon; null before.
  std::unique_ptr<TBalloonQueue> BalloonQueue;

  // Makes the tutorial window (owned by the application) for "Hilfe". Null when the window has no
  // page to show (its error has been shown): the entry then does nothing more.
  std::function<platform::gui::Form*()> CreateTutorialForm;

 private:
  TWinget& winget_;         // not owned
  std::string appDir_;      // with a trailing delimiter
  TProjectState& project_;  // not owned
};

// The tray window while it exists (set at its creation, cleared when it goes); null otherwise.
extern TTrayForm* TrayForm;

// The tray window's balloon queue, or null while there is none: what the update window posts to.
TBalloonQueue* TrayBalloonQueue();

}  // namespace korvane
