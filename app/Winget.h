#pragma once
// The winget driver: the search for winget.exe, the PowerShell prefix of every helper run, the
// driver's workers, and the thin methods that start the jobs of WingetOperation.h.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Config.h"  // the built-in source name, URL and tag
#include "app/WingetExecuteThread.h"
#include "app/WingetOperation.h"

namespace korvane {

class TPackages;

// Where winget.exe is looked for; FindWinget fills it from the environment.
struct TWingetSearchPlaces {
  std::string LocalAppData;       // the value of LOCALAPPDATA
  std::string WindowsAppsFolder;  // "C:\Program Files\WindowsApps"
  std::string Path;               // the value of PATH, entries separated by ";"
};

// The full path of winget.exe, or the empty text: the user's WindowsApps alias, then every
// "Microsoft.DesktopAppInstaller_*" folder of the WindowsApps folder in listing order, then every
// PATH entry in order.
std::string FindWingetIn(const TWingetSearchPlaces& places);
std::string FindWinget();

// The programs a driver starts, by full path: a bare name would be searched for in the
// program's own folder and the current folder before the system folder.
struct TWingetSystemPaths {
  std::string PowerShell;          // Windows PowerShell
  std::string CommandInterpreter;  // cmd.exe, for elevated runs

  // The system folder's programs on Windows; empty elsewhere (tests name their own).
  static TWingetSystemPaths FromSystemFolder();
};

// Whether the settings' source name and URL may go into the elevated command line; the empty
// text when they may, else the message that refuses the run.
std::string CheckElevatedSource(const std::string& source, const std::string& url);

class TWinget {
 public:
  // `packages` is the start-up package list: not owned, it must outlive the driver (null for the
  // repair driver).
  TWinget(std::string wingetPath, std::string helperPath, std::string source, std::string url, std::string tag,
          const TPackages* packages, TWingetSystemPaths systemPaths = TWingetSystemPaths::FromSystemFolder());
  ~TWinget();

  TWinget(const TWinget&) = delete;
  TWinget& operator=(const TWinget&) = delete;

  const std::string& WingetPath() const { return wingetPath_; }
  const std::string& HelperPath() const { return helperPath_; }
  const std::string& Source() const { return source_; }
  const std::string& URL() const { return url_; }
  const std::string& Tag() const { return tag_; }
  // The package list of the selected project; null for the repair driver.
  const TPackages* Packages() const { return packages_.get(); }
  // A project switch hands over a new list. Jobs that already run keep the list they started
  // with: each holds a share of it until it ends, so the list outlives every job that reads it.
  void SetPackages(std::shared_ptr<const TPackages> packages) { packages_ = std::move(packages); }
  const std::vector<std::string>& PowerShellArgs() const { return powerShellArgs_; }
  const TWingetSystemPaths& SystemPaths() const { return systemPaths_; }
  // Null after StopAll.
  TWingetExecuteThreads* Threads() const { return threads_.get(); }

  // The PowerShell prefix followed by the mode arguments.
  std::vector<std::string> BuildArgs(const std::vector<std::string>& modeArgs) const;

  // Start a helper run and answer its worker (owned by Threads; valid until the next run starts
  // or the driver stops). After StopAll nothing is started and the answer is null.
  TWingetExecuteThread* RunHelper(const std::vector<std::string>& modeArgs, TWingetDoneEvent onDone,
                                  TWingetLineEvent onLine);
  // The same through cmd.exe as administrator; refused (exit code -1 and the reason through the
  // done callback) when the source name or URL cannot go safely into its command line.
  TWingetExecuteThread* RunHelperElevated(const std::vector<std::string>& modeArgs, TWingetDoneEvent onDone,
                                          TWingetLineEvent onLine);

  // Runs the helper's repair mode and waits for its end, servicing synchronised calls. A helper
  // that hangs (on a prompt nobody can see, say) is ended after `limit`; answers whether the
  // repair finished by itself.
  bool Repair(std::chrono::milliseconds limit = kRepairTimeLimit);
  static constexpr std::chrono::milliseconds kRepairTimeLimit{std::chrono::minutes(10)};
  // "winget source update --name <Source> --disable-interactivity".
  void SourceUpdate(TWingetDoneEvent onDone);
  // Cancels every worker, waits for all of them and frees the list; no callback runs afterwards.
  void StopAll();

  // The jobs (WingetOperation.h).
  TWingetExecuteThread* CheckSource(TWingetSourceEvent onSource);
  void AddSource(TWingetSourceEvent onSource);
  TWingetExecuteThread* CheckSelfUpdate(TSelfUpdateEvent onSelfUpdate);
  TWingetExecuteThread* SelfUpdate();
  void GetUpdates(TPackageUpdatesEvent onUpdates);
  // The list stays the caller's and must live until the done callback. Writing the temporary
  // package list may throw; nothing runs then.
  void InstallAndUpdate(TPackageUpdates* list, TPackageResultEvent onPackageResult, TInstallDoneEvent onDone);

 private:
  TWingetExecuteThread* StartWorker(std::unique_ptr<TWingetExecuteThread> worker);
  TWingetOperation& NewOperation();

  std::unique_ptr<TWingetExecuteThreads> threads_;
  std::string wingetPath_;
  std::string helperPath_;
  std::string source_;
  std::string url_;
  std::string tag_;
  std::shared_ptr<const TPackages> packages_;
  std::vector<std::string> powerShellArgs_;
  TWingetSystemPaths systemPaths_;
  // Jobs live here until they have ended (freed when the next job starts and with the driver),
  // so that a job never frees itself while its own handler is on the stack.
  std::vector<std::unique_ptr<TWingetOperation>> operations_;
};

}  // namespace korvane
