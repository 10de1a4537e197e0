#include "app/Program.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/AboutForm.h"
#include "app/Config.h"
#include "app/ConfigForm.h"
#include "app/PackagesUpdateForm.h"
#include "app/Project.h"
#include "app/ProjectPackages.h"
#include "app/ProjectResolver.h"
#include "app/ProjectSelectForm.h"
#include "app/TrayForm.h"
#include "app/Winget.h"
#include "app/tutorial/TutorialForm.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

constexpr wchar_t kInstanceMutexName[] = L"Local\\KorvanePackageUpdater";
constexpr char kConfigFileName[] = "korvanepackageupdater.toml";
constexpr char kProjectCacheFileName[] = "projects.json";
constexpr char kHelperRelativePath[] = "pwsh/winget.ps1";
constexpr char kGuiLanguage[] = "de";

// Resource string korvanepackageupdater.swingetnotinstalled.
constexpr char SWingetNotInstalled[] =
    "Winget ist nicht installiert. Starten Sie die Anwendung noch neu.Ansonsten wenden Sie sich bitte per "
    "Ticket an die Korvane IT.";

// The main program's state, filled in start-up order and freed in shutdown order.
class TProgram {
 public:
  explicit TProgram(platform::gui::Application& app) : app_(app) {}

  // Steps up to the message loop. Errors escape to the caller. Answers false when the program
  // must end without a message loop (winget.exe is still missing after the repair).
  bool Startup();
  // Never throws: an error before the windows are freed (a settings file that cannot be written:
  // disk full, folder gone, file held) is shown and logged, and the rest of the shutdown runs.
  // Answers false after such an error.
  bool Shutdown();
  // Frees whatever start-up made, in the order of the shutdown: the helper processes are stopped
  // and waited for, then the windows go, then the state they read. Nothing is saved. The end of the
  // shutdown, and of a start-up that an error ended.
  void Release();

 private:
  void LocateWinget();
  void RepairWinget();
  void LoadProjects();
  void CreateWindows();
  // The help window of the tray's "Hilfe", owned by the application; null when its page is missing
  // or breaks its contract (the error dialog has said why, and no empty window stays behind).
  TTutorialForm* CreateTutorialWindow();
  // The first run's tour. The window stays when its creation failed (the error dialog said why);
  // showing it without its page then raises, and that error ends the start-up: the tour is not
  // counted as shown, as nothing is saved, so every start tries it again until the page is there.
  void ShowFirstRunTutorial();

  platform::gui::Application& app_;

  std::string AppDir;  // with a trailing path delimiter
  std::string DefaultConfigPath;
  std::string UserConfigPath;
  std::string WingetPath;
  std::string HelperPath;
  std::string ProjectCachePath;
  std::unique_ptr<TMainConfig> MainConfig;
  // The project state the windows share; it outlives every window and the driver.
  TProjectState Project;
  // The package list built at start-up; a project switch hands the driver a new one.
  std::unique_ptr<TPackages> PackageList;
  std::unique_ptr<TWinget> WingetDriver;

  // The four windows, owned by the application object.
  TTrayForm* TrayWindow = nullptr;
  TPackagesUpdateForm* UpdateWindow = nullptr;
  TAboutForm* AboutWindow = nullptr;
  TProjectSelectForm* ProjectSelectWindow = nullptr;
};

void TProgram::LocateWinget() {
  WingetPath = FindWinget();
  platform::DebugLog("Found Winget at \"%s\"", WingetPath);
}

void TProgram::RepairWinget() {
  {
    TWinget repairDriver("", HelperPath, MainConfig->Winget.Source, MainConfig->Winget.URL, MainConfig->Winget.Tag,
                         nullptr);
    platform::DebugLog("Repairing package manager");
    repairDriver.Repair();
  }
  LocateWinget();
}

void TProgram::LoadProjects() {
  Project.Config = MainConfig.get();
  Project.ProjectResolver = std::make_unique<TProjectResolver>(MainConfig->ProjectsURL, ProjectCachePath);
  Project.UninstallPackagesPath =
      platform::JoinPath(platform::FolderOfPath(UserConfigPath), kUninstallPackagesFileName);
  LoadProjectData(Project);

  PackageList = std::make_unique<TPackages>(Project.Projects->PackagesForProject(MainConfig->ProjectSelected));
  platform::DebugLog("%d project packages found for project \"%s\"", PackageList->Count(), MainConfig->ProjectSelected);
  WriteUninstallPackages(Project, *PackageList);
}

void TProgram::CreateWindows() {
  TrayWindow = app_.CreateForm<TTrayForm>(*WingetDriver, AppDir, Project);
  UpdateWindow = app_.CreateForm<TPackagesUpdateForm>(*WingetDriver, [] { return TrayBalloonQueue(); });
  AboutWindow = app_.CreateForm<TAboutForm>(platform::ProgramFilePath());
  ProjectSelectWindow = app_.CreateForm<TProjectSelectForm>(Project);

  UpdateWindow->SetInterval(static_cast<uint32_t>(MainConfig->Interval));
  UpdateWindow->StartSourceUpdate();
  UpdateWindow->SetProjectDataState(Project.ProjectDataAvailable, Project.ProjectDataCached);
  ApplyFormConfigs(*MainConfig);
  TrayWindow->CreateTutorialForm = [this] { return CreateTutorialWindow(); };
}

TTutorialForm* TProgram::CreateTutorialWindow() {
  TTutorialForm* window = app_.CreateForm<TTutorialForm>();
  if (window->PageReady()) return window;
  platform::DebugLog("The tutorial window has no page to show");
  app_.DestroyForm(window);
  return nullptr;
}

void TProgram::ShowFirstRunTutorial() {
  TTutorialForm* window = app_.CreateForm<TTutorialForm>();
  Project.TutorialForm = window;
  window->ShowTour();
  MainConfig->TutorialShown = true;
}

bool TProgram::Startup() {
  AppDir = platform::FolderOfPath(platform::ProgramFilePath());
  DefaultConfigPath = AppDir + kConfigFileName;
  std::string localAppData = platform::GetEnvironmentValue("LOCALAPPDATA").value_or("");
  std::string settingsFolder = platform::JoinPath(platform::JoinPath(localAppData, "Korvane"), "PackageUpdater");
  UserConfigPath = platform::JoinPath(settingsFolder, kConfigFileName);
  platform::DebugLog("User config path: \"%s\"", UserConfigPath);

  LocateWinget();

  app_.Initialize();
  app_.LoadTranslation(kGuiLanguage);
  platform::DebugLog("Initialized application");

  HelperPath = AppDir + kHelperRelativePath;
  if (!platform::FileExists(HelperPath)) throw std::runtime_error("Helper powershell script \"winget.ps1\" is missing");

  MainConfig = LoadOrCreateUserConfig(UserConfigPath, DefaultConfigPath);
  platform::DebugLog("Loaded configuration: %s", ConfigToString(*MainConfig));

  if (WingetPath.empty()) RepairWinget();
  if (WingetPath.empty()) {
    platform::gui::MessageDialog(SWingetNotInstalled, platform::gui::DialogKind::Error,
                                 platform::gui::DialogButtons::Ok);
    app_.Terminate();
    return false;
  }

  ProjectCachePath = platform::JoinPath(settingsFolder, kProjectCacheFileName);
  LoadProjects();

  WingetDriver = std::make_unique<TWinget>(WingetPath, HelperPath, MainConfig->Winget.Source, MainConfig->Winget.URL,
                                           MainConfig->Winget.Tag, PackageList.get());
  Project.Winget = WingetDriver.get();

  CreateWindows();

  if (!MainConfig->TutorialShown) ShowFirstRunTutorial();
  return true;
}

bool TProgram::Shutdown() {
  bool saved = false;
  try {
    // No worker may call back into a window that is about to go.
    if (WingetDriver) WingetDriver->StopAll();
    CaptureFormConfigs();
    platform::DebugLog("Config to save: \"%s\"", ConfigToString(*MainConfig));
    SaveConfig(*MainConfig, UserConfigPath);
    saved = true;
  } catch (...) {
    app_.HandleException(std::current_exception());
  }
  Release();
  return saved;
}

void TProgram::Release() {
  if (WingetDriver) WingetDriver->StopAll();
  // The windows refer to position records owned by the settings, so they go first.
  app_.DestroyForm(Project.TutorialForm);
  Project.TutorialForm = nullptr;
  app_.DestroyForm(AboutWindow);
  app_.DestroyForm(UpdateWindow);
  app_.DestroyForm(ProjectSelectWindow);
  app_.DestroyForm(TrayWindow);
  MainConfig.reset();
  Project.Config = nullptr;
  WingetDriver.reset();
  Project.Winget = nullptr;
  PackageList.reset();
  Project.Projects.reset();
  Project.ProjectResolver.reset();
}

}  // namespace

int RunProgram() {
  platform::InitDebugLog();

  HANDLE instanceMutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  if (!instanceMutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    if (instanceMutex) CloseHandle(instanceMutex);
    return kExitNormal;
  }

  int exitCode = kExitNormal;
  {
    platform::gui::Application app;
    TProgram program(app);
    bool started = false;
    try {
      started = program.Startup();
    } catch (...) {
      // Neither positions nor settings are saved: the shutdown sequence does not run. What start-up
      // made goes all the same, the helper processes first, before the mutex is let go.
      exitCode = app.HandleStartupFailure(std::current_exception());
      program.Release();
    }
    if (started) {
      try {
        app.Run();
      } catch (...) {
        app.HandleException(std::current_exception());
      }
      // Settings that could not be saved are an error for whoever started the program.
      if (!program.Shutdown()) exitCode = platform::gui::kExitCodeUncaughtError;
    }
  }
  CloseHandle(instanceMutex);
  return exitCode;
}

}  // namespace korvane
