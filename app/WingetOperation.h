#pragma once
// The asynchronous jobs against the helper script: each chooses the mode and its arguments,
// starts the run through its driver, reads the JSON that the helper prints and calls the
// requester back on the GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PackageUpdates.h"
#include "app/WingetExecuteThread.h"
#include "app/WingetRecords.h"

namespace korvane {

class TWinget;
class TPackages;

// The records handed to these callbacks are freed when the callback returns.
using TWingetSourceEvent = std::function<void(int32_t exitCode, const TWingetSource& source)>;
using TSelfUpdateEvent = std::function<void(int32_t exitCode, const TSelfUpdate& selfUpdate)>;
// The update check: a successful check hands its list over (the receiver owns it); a failed one
// gives null.
using TPackageUpdatesEvent = std::function<void(int32_t exitCode, std::unique_ptr<TPackageUpdates> updates)>;
// One package of the install run is done; the entry belongs to the list being installed.
using TPackageResultEvent = std::function<void(int32_t code, TPackageUpdate& update)>;
// The install run has ended; the list is the caller's own (null when none was given).
using TInstallDoneEvent = std::function<void(int32_t exitCode, TPackageUpdates* updates)>;

class TWingetOperation {
 public:
  // The driver runs the job (not owned); packages is its package list at the job's creation (may
  // be null), which the job keeps alive until it is freed.
  TWingetOperation(TWinget& winget, std::shared_ptr<const TPackages> packages);

  TWingetOperation& SetOnSource(TWingetSourceEvent callback);
  TWingetOperation& SetOnUpdates(TPackageUpdatesEvent callback);
  TWingetOperation& SetOnPackageResult(TPackageResultEvent callback);
  TWingetOperation& SetOnSelfUpdate(TSelfUpdateEvent callback);
  TWingetOperation& SetOnInstallDone(TInstallDoneEvent callback);

  // The jobs; each is started once.
  TWingetExecuteThread* StartSourceCheck();
  void StartSourceAdd();
  TWingetExecuteThread* StartSelfUpdateCheck();
  TWingetExecuteThread* StartSelfUpdate();
  void StartUpdateCheck();
  void StartInstall(TPackageUpdates* list);

  // True once the last callback has returned; the driver frees the job then.
  bool Ended() const { return ended_; }

 private:
  void SourceAnswer(int32_t exitCode, const std::string& output);
  void SelfUpdateAnswer(int32_t exitCode, const std::string& output);
  void InstallerAnswer(int32_t exitCode, const std::string& output);
  void UpdateAnswer(int32_t exitCode, const std::string& output);
  // Adds the project's packages of an installer or update answer to the list being built;
  // answers false after reporting a failure when the answer cannot be read.
  bool TakeInstallers(const std::string& output, bool installed);
  void InstallResult(const std::string& line);
  void InstallEnd(int32_t exitCode);
  void ReportUpdates(int32_t exitCode, std::unique_ptr<TPackageUpdates> updates);
  void End();

  TWinget& winget_;
  TWingetSourceEvent onSource_;
  TPackageUpdatesEvent onUpdates_;
  TPackageResultEvent onPackageResult_;
  TSelfUpdateEvent onSelfUpdate_;
  TInstallDoneEvent onInstallDone_;
  std::unique_ptr<TPackageUpdates> updates_;  // the list the update check builds
  std::shared_ptr<const TPackages> packages_;
  TPackageUpdates* installUpdates_ = nullptr;  // the list being installed; null once the run ended
  bool ended_ = false;
};

}  // namespace korvane
