/*
 * Locates winget.exe and starts helper runs for the program's jobs. FindWingetIn tries three
 * places in turn. A TWinget puts its fixed PowerShell arguments in front of every helper run,
 * hands each worker to its TWingetExecuteThreads list and starts it. Job methods get a fresh
 * TWingetOperation from NewOperation, which frees ended jobs first and gives the new job a share
 * of the current package list. Once StopAll has dropped the list, StartWorker refuses every run.
 */
#include "app/Winget.h"

#include <chrono>

#include <filesystem>
#include <system_error>

#include "app/ProjectPackages.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"
#include "platform/thread/Thread.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/core/Encoding.h"
#endif

namespace korvane {

namespace {

#ifdef _WIN32
constexpr char kPathDelimiter = '\\';
#else
constexpr char kPathDelimiter = '/';
#endif

constexpr const char* kInstallerFolderPrefix = "Microsoft.DesktopAppInstaller_";

// An empty text becomes a lone delimiter. "C:\A" gains a backslash, while "C:/A/" stays as it is.
std::string WithTrailingDelimiter(std::string path) {
  if (path.empty() || (path.back() != kPathDelimiter && path.back() != '/')) path += kPathDelimiter;
  return path;
}

// A file at the path. On Windows, the user's winget.exe is an execution alias (a reparse point
// that cannot be opened as a file), so the attributes decide.
bool WingetExists(const std::string& path) {
#ifdef _WIN32
  // INVALID_FILE_ATTRIBUTES covers a missing path or a failed query; the directory test turns away
  // a folder that happens to be named winget.exe.
  DWORD attributes = GetFileAttributesW(platform::Utf8ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  return platform::FileExists(path);
#endif
}

// The length check keeps substr inside the text, so a name shorter than the prefix is simply
// false.
bool StartsWithIgnoringAsciiCase(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         SameTextIgnoringAsciiCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// Any other byte, including each byte of a non-ASCII character, makes the name invalid.
bool IsSourceNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

std::string FindWingetIn(const TWingetSearchPlaces& places) {
  std::string executable = "winget.exe";
  std::string alias = WithTrailingDelimiter(places.LocalAppData) + "Microsoft" + kPathDelimiter + "WindowsApps" +
                      kPathDelimiter + executable;
  if (WingetExists(alias)) return alias;

  // A missing or unreadable folder sets ec, which skips this stage without an exception; an error
  // while advancing ends the loop the same way.
  std::error_code ec;
  std::filesystem::directory_iterator listing(platform::PathFromUtf8(places.WindowsAppsFolder), ec);
  for (; !ec && listing != std::filesystem::directory_iterator(); listing.increment(ec)) {
    std::string name = platform::PathToUtf8(listing->path().filename());
    if (!StartsWithIgnoringAsciiCase(name, kInstallerFolderPrefix)) continue;
    std::string candidate = WithTrailingDelimiter(places.WindowsAppsFolder) + name + kPathDelimiter + executable;
    if (WingetExists(candidate)) return candidate;
  }

  // PATH is split by hand on ';': "A;;B" tries "A", "" and "B", and the empty entry becomes a bare
  // delimiter before winget.exe. The last entry runs to the end of the text, and end == npos then
  // stops the loop.
  size_t start = 0;
  for (;;) {
    size_t end = places.Path.find(';', start);
    std::string entry = places.Path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = WithTrailingDelimiter(entry) + executable;
    if (WingetExists(candidate)) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// A missing variable counts as an empty text; the WindowsApps folder is a fixed path, not read
// from the environment.
std::string FindWinget() {
  return FindWingetIn({platform::GetEnvironmentValue("LOCALAPPDATA").value_or(""), "C:\\Program Files\\WindowsApps",
                       platform::GetEnvironmentValue("PATH").value_or("")});
}

TWingetSystemPaths TWingetSystemPaths::FromSystemFolder() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH];
  // GetSystemDirectoryW answers 0 on failure and the needed size when the buffer is too small, so
  // only 1 to MAX_PATH - 1 is taken as a real path; otherwise the usual folder is assumed.
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  std::string system = length > 0 && length < MAX_PATH ? platform::WideToUtf8(std::wstring(buffer, length))
                                                       : std::string("C:\\Windows\\System32");
  return {system + "\\WindowsPowerShell\\v1.0\\powershell.exe", system + "\\cmd.exe"};
#else
  return {};
#endif
}

std::string CheckElevatedSource(const std::string& source, const std::string& url) {
  // An empty name fails, and once one character falls outside the alphabet nameValid stays false:
  // "winget" passes, "my source" fails at the blank.
  bool nameValid = !source.empty();
  for (char c : source) nameValid = nameValid && IsSourceNameCharacter(c);
  if (!nameValid) {
    return platform::FormatText(
        "Refusing to run as administrator: the source name \"%s\" may hold only letters, digits, \".\", \"_\" "
        "and \"-\"",
        source);
  }
  constexpr std::string_view kScheme = "https://";
  bool urlValid = url.size() > kScheme.size() && StartsWithIgnoringAsciiCase(url, kScheme);
  for (char c : url) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Every byte must be above the space (so no blanks or control characters), must not be DEL and
    // must be none of the nine listed characters.
    urlValid =
        urlValid && byte > ' ' && byte != 0x7f && std::string_view("\"'%^&|<>!").find(c) == std::string_view::npos;
  }
  if (!urlValid) {
    return platform::FormatText(
        "Refusing to run as administrator: the source URL \"%s\" must be an https URL without quotes, \"%%\", \"^\", "
        "\"&\", \"|\", \"<\", \">\", \"!\", blanks or control characters",
        url);
  }
  return {};
}

// powerShellArgs_ copies helperPath_, which is filled only because helperPath_ is declared before
// it. The no-op deleter lets the borrowed start-up list sit in the same shared_ptr type as the
// lists SetPackages hands over later.
TWinget::TWinget(std::string wingetPath, std::string helperPath, std::string source, std::string url, std::string tag,
                 const TPackages* packages, TWingetSystemPaths systemPaths)
    : threads_(std::make_unique<TWingetExecuteThreads>()),
      wingetPath_(std::move(wingetPath)),
      helperPath_(std::move(helperPath)),
      source_(source.empty() ? kDefaultWingetSource : std::move(source)),
      url_(url.empty() ? kDefaultWingetURL : std::move(url)),
      tag_(tag.empty() ? kDefaultWingetTag : std::move(tag)),
      // The start-up list is the main program's; the driver only shares it out to its jobs.
      packages_(packages, [](const TPackages*) {}),
      powerShellArgs_{"-NoProfile", "-ExecutionPolicy", "Bypass", "-File", helperPath_},
      systemPaths_(std::move(systemPaths)) {
  platform::DebugLog("Winget options: path: %s, helper: %s, source: %s, URL: %s", wingetPath_, helperPath_, source_,
                     url_);
}

// Workers are cancelled and waited for before the jobs are freed, so each job outlives the runs it
// started.
TWinget::~TWinget() {
  StopAll();
  operations_.clear();
}

// With modeArgs {"-ModeRepair", "-Source", "x"} the result is -NoProfile -ExecutionPolicy Bypass
// -File <helper> -ModeRepair -Source x.
std::vector<std::string> TWinget::BuildArgs(const std::vector<std::string>& modeArgs) const {
  std::vector<std::string> args = powerShellArgs_;
  args.insert(args.end(), modeArgs.begin(), modeArgs.end());
  return args;
}

// Add frees finished workers, which is why a returned pointer stays valid only until the next run
// starts.
TWingetExecuteThread* TWinget::StartWorker(std::unique_ptr<TWingetExecuteThread> worker) {
  if (!threads_) return nullptr;  // stopped: no more runs
  TWingetExecuteThread* added = threads_->Add(std::move(worker));
  added->Start();
  return added;
}

TWingetExecuteThread* TWinget::RunHelper(const std::vector<std::string>& modeArgs, TWingetDoneEvent onDone,
                                         TWingetLineEvent onLine) {
  return StartWorker(std::make_unique<TWingetExecuteThread>(systemPaths_.PowerShell, BuildArgs(modeArgs), false,
                                                            std::move(onDone), std::move(onLine)));
}

TWingetExecuteThread* TWinget::RunHelperElevated(const std::vector<std::string>& modeArgs, TWingetDoneEvent onDone,
                                                 TWingetLineEvent onLine) {
  // A refusal is only logged here. The worker is still built and ends at once with the refusal as
  // its output, so the done callback carries the reason.
  std::string refusal = CheckElevatedSource(source_, url_);
  if (!refusal.empty()) platform::DebugLog("%s", refusal);
  return StartWorker(std::make_unique<TWingetExecuteThread>(systemPaths_.PowerShell, BuildArgs(modeArgs), true,
                                                            std::move(onDone), std::move(onLine),
                                                            systemPaths_.CommandInterpreter, refusal));
}

// Cancel is called once, at the first poll past the deadline, and the loop keeps serving
// synchronised calls until the worker has actually finished. False means the repair was cut short
// or never started.
bool TWinget::Repair(std::chrono::milliseconds limit) {
  TWingetExecuteThread* worker = RunHelper({"-ModeRepair", "-Source", source_}, nullptr, nullptr);
  if (!worker) return false;
  auto deadline = std::chrono::steady_clock::now() + limit;
  bool inTime = true;
  while (!worker->Finished()) {
    if (inTime && std::chrono::steady_clock::now() >= deadline) {
      inTime = false;
      platform::DebugLog("Repair did not finish within %d seconds; stopping it",
                         std::chrono::duration_cast<std::chrono::seconds>(limit).count());
      worker->Cancel();
    }
    platform::ServiceSynchronizedCalls(10);
  }
  worker->WaitFor();
  return inTime;
}

// Runs winget.exe itself rather than the helper, with no line callback; the worker is not
// returned.
void TWinget::SourceUpdate(TWingetDoneEvent onDone) {
  StartWorker(std::make_unique<TWingetExecuteThread>(
      wingetPath_, std::vector<std::string>{"source", "update", "--name", source_, "--disable-interactivity"}, false,
      std::move(onDone), nullptr));
}

// A second call returns at once, because threads_ is already null.
void TWinget::StopAll() {
  if (!threads_) return;
  threads_->CancelAll();
  threads_->WaitAll();
  threads_.reset();
}

// Ended jobs are freed only here, outside any job's handler; the new job takes a share of whatever
// list is current at this moment.
TWingetOperation& TWinget::NewOperation() {
  std::erase_if(operations_, [](const std::unique_ptr<TWingetOperation>& job) { return job->Ended(); });
  operations_.push_back(std::make_unique<TWingetOperation>(*this, packages_));
  return *operations_.back();
}

TWingetExecuteThread* TWinget::CheckSource(TWingetSourceEvent onSource) {
  return NewOperation().SetOnSource(std::move(onSource)).StartSourceCheck();
}

void TWinget::AddSource(TWingetSourceEvent onSource) {
  NewOperation().SetOnSource(std::move(onSource)).StartSourceAdd();
}

TWingetExecuteThread* TWinget::CheckSelfUpdate(TSelfUpdateEvent onSelfUpdate) {
  return NewOperation().SetOnSelfUpdate(std::move(onSelfUpdate)).StartSelfUpdateCheck();
}

TWingetExecuteThread* TWinget::SelfUpdate() { return NewOperation().StartSelfUpdate(); }

void TWinget::GetUpdates(TPackageUpdatesEvent onUpdates) {
  NewOperation().SetOnUpdates(std::move(onUpdates)).StartUpdateCheck();
}

void TWinget::InstallAndUpdate(TPackageUpdates* list, TPackageResultEvent onPackageResult, TInstallDoneEvent onDone) {
  NewOperation().SetOnPackageResult(std::move(onPackageResult)).SetOnInstallDone(std::move(onDone)).StartInstall(list);
}

}  // namespace korvane
