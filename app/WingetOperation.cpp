/*
 * Runs each job against the helper script through the TWinget driver: a Start method picks the
 * helper's mode and arguments, and the driver later calls a private answer method with the exit
 * code and the merged output. Answers are read into the records of WingetRecords.h through
 * AnswerJson, handed to the requester's callback, and then End marks the job as ended. The update
 * check chains two runs into the one list updates_: first the installers answer, then the updates
 * answer, and the list is handed over only when both succeed. The install run streams one JSON
 * line per package to InstallResult, which matches it by id against the caller's list held in
 * installUpdates_; InstallEnd reports the run's exit code. Callbacks must be set through the
 * chaining setters before a job starts.
 */
#include "app/WingetOperation.h"

#include <algorithm>
#include <string_view>

#include "app/ProjectPackages.h"
#include "app/Winget.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/JsonText.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

// Single blanks only between parts, with none at either end: {"-Source", "x"} gives "-Source x",
// and an empty vector gives an empty string. Used only for the log line of the install run.
std::string JoinWithBlanks(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// The JSON answer in the helper's merged output. Windows PowerShell's console host writes warning,
// verbose and information records to standard output as lines of their own ("WARNING: ..."), so
// when the whole output is no JSON text, the answer is its first line that is one; the error of
// the whole output is reported when no line is.
nlohmann::json AnswerJson(std::string_view output) {
  try {
    return platform::ParseJson(output);
  } catch (const std::exception&) {
    size_t start = 0;
    while (start < output.size()) {
      // The last line may have no newline: find then gives npos, min clamps it to the size so that
      // line is still taken, and start becomes size + 1, which ends the loop.
      size_t end = std::min(output.find('\n', start), output.size());
      std::string_view line = output.substr(start, end - start);
      start = end + 1;
      size_t first = line.find_first_not_of(" \t\r");
      // Only lines whose first non-blank character opens an object or an array are tried, so a
      // line such as "WARNING: ..." is skipped without a parse.
      if (first == std::string_view::npos || (line[first] != '{' && line[first] != '[')) continue;
      try {
        return platform::ParseJson(line);
      } catch (const std::exception&) {
      }
    }
    // The inner catch has finished, so this rethrows the outer exception: the parse error of the
    // whole output.
    throw;
  }
}

// A source or self-update answer: one JSON object, read only from a successful run.
template <class Record>
int32_t ReadAnswer(int32_t exitCode, const std::string& output, Record& record, const char* failure) {
  // A failed run, or output that TrimsToEmpty accepts, is passed through with the record left at
  // its defaults. A zero exit with such output still reports 0 and a default record.
  if (exitCode != 0 || TrimsToEmpty(output)) return exitCode;
  try {
    platform::ReadJsonRecord(AnswerJson(output), record);
  } catch (const std::exception& error) {
    platform::DebugLogLine(platform::FormatTextV(failure, {error.what()}));
    // A successful run whose answer cannot be read is reported as -1, so the callback sees a
    // failure even though the helper exited with 0.
    return -1;
  }
  return exitCode;
}

}  // namespace

TWingetOperation::TWingetOperation(TWinget& winget, std::shared_ptr<const TPackages> packages)
    : winget_(winget), packages_(std::move(packages)) {}

TWingetOperation& TWingetOperation::SetOnSource(TWingetSourceEvent callback) {
  onSource_ = std::move(callback);
  return *this;
}

TWingetOperation& TWingetOperation::SetOnUpdates(TPackageUpdatesEvent callback) {
  onUpdates_ = std::move(callback);
  return *this;
}

TWingetOperation& TWingetOperation::SetOnPackageResult(TPackageResultEvent callback) {
  onPackageResult_ = std::move(callback);
  return *this;
}

TWingetOperation& TWingetOperation::SetOnSelfUpdate(TSelfUpdateEvent callback) {
  onSelfUpdate_ = std::move(callback);
  return *this;
}

TWingetOperation& TWingetOperation::SetOnInstallDone(TInstallDoneEvent callback) {
  onInstallDone_ = std::move(callback);
  return *this;
}

// Every job ends here on each of its paths, so after the last callback no half-built update list
// and no install list pointer stay behind.
void TWingetOperation::End() {
  updates_.reset();
  installUpdates_ = nullptr;
  ended_ = true;
}

TWingetExecuteThread* TWingetOperation::StartSourceCheck() {
  return winget_.RunHelper(
      {"-ModeSourceGet", "-Source", winget_.Source()},
      [this](int32_t code, const std::string& output) { SourceAnswer(code, output); }, nullptr);
}

// The elevated run shares the check's answer path, so onSource_ receives the source record as it
// stands after the add.
void TWingetOperation::StartSourceAdd() {
  winget_.RunHelperElevated(
      {"-ModeSourceAdd", "-Source", winget_.Source(), "-SourceURL", winget_.URL()},
      [this](int32_t code, const std::string& output) { SourceAnswer(code, output); }, nullptr);
}

TWingetExecuteThread* TWingetOperation::StartSelfUpdateCheck() {
  return winget_.RunHelper(
      {"-ModeSelfUpdateAvailable", "-Source", winget_.Source(), "-SelfId", kSelfPackageId},
      [this](int32_t code, const std::string& output) { SelfUpdateAnswer(code, output); }, nullptr);
}

// No answer callback is given and End runs at once, so Ended is true while the run is still going
// and no callback of this job fires.
TWingetExecuteThread* TWingetOperation::StartSelfUpdate() {
  // Nothing is read from this run: the job has done its part once the run is started.
  TWingetExecuteThread* worker =
      winget_.RunHelper({"-ModeSelfUpdate", "-Source", winget_.Source(), "-SelfId", kSelfPackageId}, nullptr, nullptr);
  End();
  return worker;
}

void TWingetOperation::SourceAnswer(int32_t exitCode, const std::string& output) {
  TWingetSource source;
  platform::DebugLog("Check source output: %s", output);
  exitCode = ReadAnswer(exitCode, output, source, "Failed to parse winget source JSON: %s");
  if (onSource_) onSource_(exitCode, source);
  End();
}

void TWingetOperation::SelfUpdateAnswer(int32_t exitCode, const std::string& output) {
  TSelfUpdate selfUpdate;
  platform::DebugLog("Check update available output: %s", output);
  exitCode = ReadAnswer(exitCode, output, selfUpdate, "Failed to parse winget self update JSON: %s");
  if (onSelfUpdate_) onSelfUpdate_(exitCode, selfUpdate);
  End();
}

void TWingetOperation::StartUpdateCheck() {
  // The list is made before the first run so that both the installers answer and the updates
  // answer add to the same list.
  updates_ = std::make_unique<TPackageUpdates>(kSelfPackageId, true);
  winget_.RunHelper(
      {"-ModeGetInstallers", "-Source", winget_.Source(), "-Tag", winget_.Tag()},
      [this](int32_t code, const std::string& output) { InstallerAnswer(code, output); }, nullptr);
}

void TWingetOperation::ReportUpdates(int32_t exitCode, std::unique_ptr<TPackageUpdates> updates) {
  if (onUpdates_) onUpdates_(exitCode, std::move(updates));
  End();
}

bool TWingetOperation::TakeInstallers(const std::string& output, bool installed) {
  TWingetInstallers installers;
  try {
    platform::ReadJsonCollection(AnswerJson(output), installers);
  } catch (const std::exception& error) {
    if (installed) {
      platform::DebugLog("Failed to parse updates JSON: %s", error.what());
    } else {
      platform::DebugLog("Failed to parse installers JSON: %s", error.what());
    }
    // A parse failure ends the whole update check with -1 and a null list; false tells the caller
    // not to start the next run.
    ReportUpdates(-1, nullptr);
    return false;
  }
  for (const auto& installer : installers.Items()) {
    // Only ids in the project's package list are kept; with no package list, nothing is added.
    if (!packages_ || !packages_->Contains(installer->Id)) continue;
    updates_->Add(std::make_unique<TPackageUpdate>(installer->Id, installer->Name,
                                                   installed ? installer->InstalledVersion : std::string("-"),
                                                   installer->Version, std::string(), installed, !installer->IsRoot));
  }
  return true;
}

void TWingetOperation::InstallerAnswer(int32_t exitCode, const std::string& output) {
  // A failed first run ends the chain before the updates run is started.
  if (exitCode != 0) {
    platform::DebugLog("Get installers failed with exit code %d: %s", exitCode, output);
    ReportUpdates(exitCode, nullptr);
    return;
  }
  platform::DebugLog("Get installers callback: %s", output);
  if (!TakeInstallers(output, false)) return;
  winget_.RunHelper(
      {"-ModeGetUpdates", "-Source", winget_.Source(), "-Tag", winget_.Tag()},
      [this](int32_t code, const std::string& text) { UpdateAnswer(code, text); }, nullptr);
}

void TWingetOperation::UpdateAnswer(int32_t exitCode, const std::string& output) {
  // Only an empty output counts as "no updates" (exit 0, null list). Output made only of blanks
  // goes on to the parse and is reported as -1.
  if (exitCode != 0 || output.empty()) {
    if (exitCode != 0) platform::DebugLog("Get updates failed with exit code %d: %s", exitCode, output);
    ReportUpdates(exitCode, nullptr);
    return;
  }
  platform::DebugLog("Get updates callback: %s", output);
  if (!TakeInstallers(output, true)) return;
  // Moving updates_ out leaves it null, so the End inside ReportUpdates has nothing left to free.
  ReportUpdates(0, std::move(updates_));
}

void TWingetOperation::StartInstall(TPackageUpdates* list) {
  if (!list) {
    // A null list ends the job at once with -1, and no helper run is started.
    if (onInstallDone_) onInstallDone_(-1, nullptr);
    End();
    return;
  }
  // Both sublists are owned here; the entries of list itself stay the caller's.
  std::unique_ptr<TPackageUpdates> toInstall = list->NotInstalled();
  std::unique_ptr<TPackageUpdates> toUpdate = list->Installed();
  // Kept so that InstallResult can hand out entries of the caller's list; that list must outlive
  // the run.
  installUpdates_ = list;
  platform::DebugLog("Installer list: %s", toInstall->IdList());
  platform::DebugLog("Updates list: %s", toUpdate->IdList());

  std::string configPath;
  try {
    TPackages none;
    // An empty package list stands in when the job has none. If writing the config throws, the job
    // is ended and the error goes to the caller without any callback.
    configPath = WriteTempPackageConfig(packages_ ? *packages_ : none);
  } catch (...) {
    End();
    throw;
  }
  std::vector<std::string> modeArgs = {"-ModeInstallAndUpdatePackages", "-Config", configPath, "-Source",
                                       winget_.Source()};
  // Each flag is added only when its sublist has entries; the id list is passed as one argument.
  if (toInstall->Count() > 0) {
    modeArgs.push_back("-InstallPackageIds");
    modeArgs.push_back(toInstall->IdList());
  }
  if (toUpdate->Count() > 0) {
    modeArgs.push_back("-UpdatePackageIds");
    modeArgs.push_back(toUpdate->IdList());
  }
  platform::DebugLog("Install/Update Parameters: %s", JoinWithBlanks(modeArgs));
  winget_.RunHelper(
      modeArgs, [this](int32_t code, const std::string&) { InstallEnd(code); },
      [this](const std::string& line) { InstallResult(line); });
}

void TWingetOperation::InstallResult(const std::string& line) {
  // Lines that arrive after InstallEnd, or lines that are blank, are ignored.
  if (!installUpdates_ || TrimsToEmpty(line)) return;
  platform::DebugLog("RAW JSON: [%s]", line);
  TWingetInstallResult result;
  try {
    platform::ReadJsonRecordText(line, result);
  } catch (const std::exception& error) {
    platform::DebugLog("Failed to parse install result JSON: %s - Line: %s", error.what(), line);
    return;
  }
  // A nonzero HResult overrides the installer's code in the callback: InstallerErrorCode 0 with
  // HResult 5 reports 5. The log line still shows InstallerErrorCode.
  std::string extended = "none";
  int32_t code = result.InstallerErrorCode;
  if (result.ExtendedErrorCode.HResult != 0) {
    extended = platform::FormatText("(Message: \"%s\", HResult: %d)", result.ExtendedErrorCode.Message,
                                    result.ExtendedErrorCode.HResult);
    code = result.ExtendedErrorCode.HResult;
  }
  platform::DebugLog("Update result: id: %s, name: %s, code: %d, extended error: %s", result.Id, result.Name,
                     result.InstallerErrorCode, extended);
  if (result.Id.empty()) return;
  // Ids are compared ignoring ASCII case, and the first matching entry is the one reported.
  for (TPackageUpdate* entry : *installUpdates_) {
    if (SameTextIgnoringAsciiCase(entry->Id(), result.Id)) {
      if (onPackageResult_) onPackageResult_(code, *entry);
      return;
    }
  }
  platform::DebugLog("Received update ID from installer script which was not found: \"%s\"", result.Id);
}

void TWingetOperation::InstallEnd(int32_t exitCode) {
  TPackageUpdates* list = installUpdates_;
  // Cleared before the callback, so stray result lines are dropped and the list is handed over
  // only once.
  installUpdates_ = nullptr;
  if (onInstallDone_) onInstallDone_(exitCode, list);
  End();
}

}  // namespace korvane
