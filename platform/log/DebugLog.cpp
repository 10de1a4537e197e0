/*
 * Chooses the log file from the arguments or the environment and keeps one open FILE, shared by
 * all threads behind a mutex. InitDebugLog feeds this process's data to DebugLogPathFrom,
 * SetDebugLogFile swaps the file, and DebugLogLine appends to it while one is open.
 */
#include "platform/log/DebugLog.h"

#include <cstdio>
#include <mutex>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"

namespace platform {

namespace {

constexpr std::string_view kArgumentPrefix = "--debug-log=";
constexpr std::string_view kEnvironmentSuffix = "_debuglog";

std::mutex gLogMutex;
std::FILE* gLogFile = nullptr;

// Strips folders and the last extension: "C:\tools\app.exe" gives "app", so the variable read is
// "app_debuglog"; a name that starts with its only dot, as ".cfg", stays whole.
std::string_view FileNameWithoutExtension(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return path;
}

}  // namespace

std::string DebugLogPathFrom(const std::vector<std::string>& args, std::string_view programFile,
                             const EnvironmentLookup& environment) {
  std::string fromArguments;
  bool named = false;
  for (const std::string& arg : args) {
    if (arg.compare(0, kArgumentPrefix.size(), kArgumentPrefix) == 0) {
      fromArguments = arg.substr(kArgumentPrefix.size());
      // The loop runs on, so the last such argument wins; "--debug-log=" with nothing after it
      // still counts and turns the log off, whatever the environment holds.
      named = true;
    }
  }
  if (named) return fromArguments;
  std::string variable = std::string(FileNameWithoutExtension(programFile)) + std::string(kEnvironmentSuffix);
  if (auto value = environment(variable)) return *value;
  return {};
}

void SetDebugLogFile(std::string_view path) {
  std::lock_guard lock(gLogMutex);
  if (gLogFile) std::fclose(gLogFile);
  gLogFile = nullptr;
  // A file that fails to open leaves gLogFile null, which turns logging off; "ab" appends and
  // keeps line ends exactly as written.
  if (path.empty()) return;
#ifdef _WIN32
  gLogFile = _wfopen(PathFromUtf8(path).c_str(), L"ab");
#else
  gLogFile = std::fopen(std::string(path).c_str(), "ab");
#endif
}

void InitDebugLog() {
  SetDebugLogFile(DebugLogPathFrom(CommandLineArguments(), ProgramFilePath(),
                                   [](std::string_view name) { return GetEnvironmentValue(name); }));
}

bool DebugLogEnabled() {
  std::lock_guard lock(gLogMutex);
  return gLogFile != nullptr;
}

void DebugLogLine(std::string_view line) {
  std::lock_guard lock(gLogMutex);
  if (!gLogFile) return;
  std::fwrite(line.data(), 1, line.size(), gLogFile);
#ifdef _WIN32
  std::fputs("\r\n", gLogFile);
#else
  std::fputc('\n', gLogFile);
#endif
  // Flushing each line keeps it on disk even if the process dies right after.
  std::fflush(gLogFile);
}

}  // namespace platform
