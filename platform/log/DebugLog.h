#pragma once
// The debug logger. It writes only when a log file was named: by the last command-line argument
// "--debug-log=FILE", or else by the environment variable "<program file name without
// extension>_debuglog". Each line is appended and flushed at once, so a crash keeps what came
// before it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Format.h"

namespace platform {

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The log file named by the arguments or the environment; empty when none is named.
std::string DebugLogPathFrom(const std::vector<std::string>& args, std::string_view programFile,
                             const EnvironmentLookup& environment);

// Opens the log named by this process's command line and environment (no-op when none is named).
void InitDebugLog();
// Sends the lines to this file from now on; an empty path turns logging off.
void SetDebugLogFile(std::string_view path);
bool DebugLogEnabled();

void DebugLogLine(std::string_view line);

template <size_t N, class... Args>
void DebugLog(const char (&format)[N], const Args&... args) {
  if (DebugLogEnabled()) DebugLogLine(FormatText(format, args...));
}

}  // namespace platform
