/*
 * Runs the hidden tray window. The constructor adds the menu entries, sets up the icon and the
 * retry timer, and binds every handler. FormCreate then publishes the window, makes the balloon
 * queue on the icon, enables entries from TrayMenuStateFor, and starts the source check, the
 * uninstaller lookup and the self-update check. The two checks answer later through driver
 * callbacks. BalloonQueue exists only from FormCreate until the destructor, so each use checks it
 * for null. RetryProjects serves both the menu entry and the timer; the two differ only in whether
 * a balloon reports the outcome.
 */
#include "app/TrayForm.h"

#include <shellapi.h>

#include "app/AboutForm.h"
#include "app/BalloonQueueTray.h"
#include "app/PackagesUpdateForm.h"
#include "app/Project.h"
#include "app/ProjectSelectForm.h"
#include "app/TrayMenu.h"
#include "app/Winget.h"
#include "platform/core/Encoding.h"
#include "platform/core/Files.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/log/DebugLog.h"

namespace korvane {

TTrayForm* TrayForm = nullptr;

// Answers null before FormCreate, after FormDestroy, and while the window has no queue.
TBalloonQueue* TrayBalloonQueue() { return TrayForm ? TrayForm->BalloonQueue.get() : nullptr; }

namespace {

using platform::gui::DialogButtons;
using platform::gui::DialogKind;
using platform::gui::DialogResult;
using platform::gui::MessageDialog;

constexpr char kTrayHint[] = "Korvane Package Updater";
constexpr char kUninstallerName[] = "Uninstall.exe";
constexpr int32_t kSelfUpdateBalloonTimeout = 10000;
// At 300000 ms, the project data is retried every five minutes while the timer runs.
constexpr uint32_t kProjectRetryInterval = 300000;

platform::gui::FormLayout TrayFormLayout() { return platform::gui::FormLayout("TrayForm", kTrayHint).NotInTaskBar(); }

// A menu entry of the tray menu by its component name; the menu is built just before.
platform::gui::MenuItem& Entry(platform::gui::PopupMenu& menu, std::string_view name, std::string_view caption) {
  return *menu.Add(std::string(name), caption);
}

}  // namespace

// TrayItems is declared before the entry references, so it is constructed before Entry adds to it.
// Declaring it below them would hand Entry an unbuilt menu.
TTrayForm::TTrayForm(TWinget& winget, std::string appDir, TProjectState& project)
    : Form(TrayFormLayout()),
      TrayMenuUpdates(Entry(TrayItems, "TrayMenuUpdates", "Updates anzeigen")),
      TrayMenuRetryProjects(Entry(TrayItems, "TrayMenuRetryProjects", "Projektdaten erneut laden")),
      UpperSeparator(Entry(TrayItems, "UpperSeparator", "-")),
      TrayMenuUninstall(Entry(TrayItems, "TrayMenuUninstall", "Deinstallieren")),
      TrayMenuProject(Entry(TrayItems, "TrayMenuProject", "Projekt wechseln")),
      BottomSeparator(Entry(TrayItems, "BottomSeparator", "-")),
      TutorialMenuItem(Entry(TrayItems, "TutorialMenuItem", "Hilfe")),
      About(Entry(TrayItems, "About", "Über")),
      TrayMenuQuit(Entry(TrayItems, "TrayMenuQuit", "Beenden")),
      winget_(winget),
      appDir_(std::move(appDir)),
      project_(project) {
  TrayIcon.SetHint(kTrayHint);
  TrayIcon.popupMenu = &TrayItems;
  // Stays off until ShowUninstall finds the uninstaller.
  TrayMenuUninstall.SetEnabled(false);
  ProjectRetryTimer.SetInterval(kProjectRetryInterval);
  ProjectRetryTimer.SetEnabled(false);

  TrayMenuUpdates.OnClick = [this] { TrayMenuUpdatesClick(); };
  TrayMenuRetryProjects.OnClick = [this] { TrayMenuRetryProjectsClick(); };
  TrayMenuUninstall.OnClick = [this] { TrayMenuUninstallClick(); };
  TrayMenuProject.OnClick = [this] { TrayMenuProjectClick(); };
  TutorialMenuItem.OnClick = [this] { TutorialMenuItemClick(); };
  About.OnClick = [this] { AboutClick(); };
  TrayMenuQuit.OnClick = [this] { TrayMenuQuitClick(); };
  ProjectRetryTimer.OnTimer = [this] { ProjectRetryTimerTimer(); };
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnDestroy = [this] { FormDestroy(); };
}

TTrayForm::~TTrayForm() {
  RunDestroyHandler();  // while this window's members still exist
  // Stops the retry timer so it cannot fire during teardown.
  ProjectRetryTimer.SetEnabled(false);
  BalloonQueue.reset();  // before the icon it shows its balloons on
}

void TTrayForm::FormCreate() {
  // TrayBalloonQueue answers null until the queue below is made.
  TrayForm = this;
  TrayIcon.Show();
  BalloonQueue = CreateTrayBalloonQueue(&TrayIcon);
  InstallTrayHook();

  // With a load error and no data, only the retry entry and its timer are on. With data and no
  // error, only the update and project entries are on.
  const TTrayMenuState menu = TrayMenuStateFor(project_);
  TrayMenuUpdates.SetEnabled(menu.Updates);
  TrayMenuProject.SetEnabled(menu.Project);
  TrayMenuRetryProjects.SetEnabled(menu.RetryProjects);
  ProjectRetryTimer.SetEnabled(menu.RetryTimer);

  // Only a failed download queues a start-up balloon.
  if (std::optional<TBalloonRequest> balloon = StartupProjectBalloon(project_))
    BalloonQueue->Show(balloon->Title, balloon->Text, balloon->Flags, nullptr, balloon->Timeout);

  SourceIsInstalled();
  ShowUninstall();
  SelfUpdateAvailable();
}

void TTrayForm::FormShow() {
  // The form is hidden as soon as it is shown, unless the application is ending.
  if (!platform::gui::Application::Instance().Terminated()) Hide();
}

void TTrayForm::FormDestroy() {
  RemoveTrayHook();
  if (TrayForm == this) TrayForm = nullptr;
}

// A balloon click arrives as the notification message on the icon's hidden window, which hands it
// to OnBalloonClick: setting that handler is the hook; no window procedure is replaced.
void TTrayForm::InstallTrayHook() {
  const HWND window = TrayIcon.Handle();
  if (window == nullptr) {
    platform::DebugLog("Cannot hook TrayIcon: invalid window handle");
    return;
  }
  // An existing handler is kept, so a second call changes nothing.
  if (TrayIcon.OnBalloonClick) return;
  if (!IsWindow(window)) {
    platform::DebugLog("Failed to install TrayIcon window hook");
    return;
  }
  // The queue is checked because the destructor resets it while the icon still exists.
  TrayIcon.OnBalloonClick = [this] {
    if (BalloonQueue) BalloonQueue->HandleClick();
  };
  platform::DebugLog("TrayIcon window hook installed, HWND=%d", reinterpret_cast<intptr_t>(window));
}

void TTrayForm::RemoveTrayHook() {
  if (!TrayIcon.OnBalloonClick) return;
  TrayIcon.OnBalloonClick = nullptr;
  platform::DebugLog("TrayIcon window hook removed");
}

void TTrayForm::TrayMenuUpdatesClick() {
  if (PackagesUpdateForm) PackagesUpdateForm->ShowUpdates();
}

void TTrayForm::TrayMenuRetryProjectsClick() { RetryProjects(true); }

void TTrayForm::ProjectRetryTimerTimer() { RetryProjects(false); }

std::string TTrayForm::Uninstaller() const {
  const std::string path = appDir_ + kUninstallerName;
  // The empty text tells callers that no uninstaller file exists.
  return platform::FileExists(path) ? path : std::string();
}

void TTrayForm::ShowUninstall() {
  if (!Uninstaller().empty()) {
    TrayMenuUninstall.SetEnabled(true);
    platform::DebugLog("Uninstaller found in path %s", appDir_);
  } else {
    platform::DebugLog("Uninstaller not found in path %s", appDir_);
  }
}

void TTrayForm::TrayMenuUninstallClick() {
  const std::string path = Uninstaller();
  if (MessageDialog(tray::SUninstallQuestion, DialogKind::Warning, DialogButtons::YesNo) != DialogResult::Yes) return;
  platform::DebugLog("Start uninstaller \"%s\"", path);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", platform::Utf8ToWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW answers a value above 32 on success; only then does the program end.
  if (result > 32) platform::gui::Application::Instance().Terminate();
}

void TTrayForm::TrayMenuProjectClick() {
  if (!ProjectSelectForm) return;
  ProjectSelectForm->Show();
  ProjectSelectForm->BringToFront();
}

void TTrayForm::TutorialMenuItemClick() {
  // The tutorial window is made on first use and kept in the project state. When the factory
  // answers null, the click only logs, and the next click asks the factory again.
  if (project_.TutorialForm == nullptr && CreateTutorialForm) project_.TutorialForm = CreateTutorialForm();
  if (project_.TutorialForm == nullptr) {
    platform::DebugLog("No tutorial window to show");
    return;
  }
  project_.TutorialForm->Show();
  project_.TutorialForm->BringToFront();
}

void TTrayForm::AboutClick() {
  if (!AboutForm) return;
  AboutForm->Show();
  AboutForm->BringToFront();
}

void TTrayForm::TrayMenuQuitClick() { platform::gui::Application::Instance().Terminate(); }

void TTrayForm::SourceIsInstalled() {
  winget_.CheckSource(
      [this](int32_t exitCode, const TWingetSource& source) { SourceIsInstalledCallback(exitCode, source); });
}

void TTrayForm::SourceIsInstalledCallback(int32_t exitCode, const TWingetSource& source) {
  platform::DebugLog("Callback source installed, exit code: %d -> %s", exitCode, source.Name);
  // Exit code 0 means the source is configured; otherwise, only a Yes starts adding it.
  if (exitCode == 0) return;
  if (MessageDialog(tray::SSourceMissingQuestion, DialogKind::Warning, DialogButtons::YesNo) != DialogResult::Yes)
    return;
  winget_.AddSource([this](int32_t code, const TWingetSource&) { SourceInstalledCallback(code); });
}

void TTrayForm::SourceInstalledCallback(int32_t exitCode) {
  // Only a failed add is reported.
  if (exitCode != 0) MessageDialog(tray::SSourceAddFailed, DialogKind::Error, DialogButtons::Ok);
}

void TTrayForm::SelfUpdateAvailable() {
  winget_.CheckSelfUpdate(
      [this](int32_t exitCode, const TSelfUpdate& selfUpdate) { SelfUpdateAvailableCallback(exitCode, selfUpdate); });
}

void TTrayForm::SelfUpdateAvailableCallback(int32_t exitCode, const TSelfUpdate& selfUpdate) {
  platform::DebugLog("Self update available, exit code: %d, update available: %s", exitCode,
                     selfUpdate.IsUpdateAvailable);
  // Shows a balloon only for a successful check that found an update; clicking it runs
  // StartSelfUpdate.
  if (exitCode != 0 || !selfUpdate.IsUpdateAvailable || !BalloonQueue) return;
  BalloonQueue->Show(
      tray::SSelfUpdateTitle, platform::FormatText(tray::SSelfUpdateText, selfUpdate.Version), kBalloonInformation,
      [this] { StartSelfUpdate(); }, kSelfUpdateBalloonTimeout);
}

void TTrayForm::StartSelfUpdate() { winget_.SelfUpdate(); }

void TTrayForm::RetryProjects(bool feedback) {
  TrayMenuRetryProjects.SetEnabled(false);
  bool succeeded = false;
  try {
    succeeded = ReloadProjectData(project_);
  } catch (...) {
    // Before the exception passes on, the entry is re-enabled if an error is recorded, so it does
    // not stay off.
    TrayMenuRetryProjects.SetEnabled(!project_.ProjectLoadError.empty());
    throw;
  }
  // Success enables the project entries, stops the timer and tells the update window that the data
  // is there. A failure leaves all of these as they were.
  if (succeeded) {
    TrayMenuUpdates.SetEnabled(true);
    TrayMenuProject.SetEnabled(true);
    ProjectRetryTimer.SetEnabled(false);
    if (PackagesUpdateForm) PackagesUpdateForm->SetProjectDataState(true, false);
  }
  // Only the menu passes feedback, so the timer's retries show no balloon.
  if (feedback && BalloonQueue) {
    const TBalloonRequest balloon = RetryProjectsBalloon(succeeded, project_);
    BalloonQueue->Show(balloon.Title, balloon.Text, balloon.Flags, nullptr, balloon.Timeout);
  }
  // The entry stays available while an error is recorded.
  TrayMenuRetryProjects.SetEnabled(!project_.ProjectLoadError.empty());
}

}  // namespace korvane
