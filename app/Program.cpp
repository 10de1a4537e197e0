#include "app/Program.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/core/Encoding.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

constexpr wchar_t kInstanceMutexName[] = L"Local\\KorvanePackageUpdater";
constexpr char kApplicationTitle[] = "Korvane Package Updater";
constexpr char kConfigFileName[] = "korvanepackageupdater.toml";
constexpr char kHelperRelativePath[] = "pwsh/winget.ps1";

// The main program's own state, filled in start-up order.
struct TProgramState {
  HANDLE InstanceMutex = nullptr;
  std::string AppDir;  // with a trailing path delimiter
  std::string DefaultConfigPath;
  std::string UserConfigPath;
  std::string WingetPath;
  std::string HelperPath;
};

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string JoinPath(std::string base, const std::string& piece) {
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  return base + piece;
}

void ShowStartupError(const std::string& message) {
  MessageBoxW(nullptr, platform::Utf8ToWide(message).c_str(), platform::Utf8ToWide(kApplicationTitle).c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// Start-up up to the message loop. Errors escape to RunProgram.
void Startup(TProgramState& state) {
  state.AppDir = FolderOf(platform::ProgramFilePath());
  state.DefaultConfigPath = JoinPath(state.AppDir, kConfigFileName);
  std::string localAppData = platform::GetEnvironmentValue("LOCALAPPDATA").value_or("");
  state.UserConfigPath = JoinPath(JoinPath(JoinPath(localAppData, "Korvane"), "PackageUpdater"), kConfigFileName);
  platform::DebugLog("User config path: \"%s\"", state.UserConfigPath);

  platform::DebugLog("Found Winget at \"%s\"", state.WingetPath);

  state.HelperPath = state.AppDir + kHelperRelativePath;
  if (!platform::FileExists(state.HelperPath))
    throw std::runtime_error("Helper powershell script \"winget.ps1\" is missing");
}

}  // namespace

int RunProgram() {
  platform::InitDebugLog();

  TProgramState state;
  state.InstanceMutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
  if (!state.InstanceMutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    if (state.InstanceMutex) CloseHandle(state.InstanceMutex);
    return kExitNormal;
  }

  try {
    Startup(state);
  } catch (const std::exception& error) {
    // Neither positions nor settings are saved: the shutdown sequence does not run.
    platform::DebugLog("Start-up failed: %s", error.what());
    ShowStartupError(error.what());
    CloseHandle(state.InstanceMutex);
    return kExitStartupError;
  }

  CloseHandle(state.InstanceMutex);
  return kExitNormal;
}

}  // namespace korvane
