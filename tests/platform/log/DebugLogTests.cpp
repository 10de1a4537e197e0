/*
 * Checks how DebugLogPathFrom picks the log file and that DebugLog writes only once a file is
 * named. The path can come from "--debug-log=" arguments or from an environment variable named
 * after the executable without its extension. Lines are written formatted and end with the
 * platform's line end.
 */
#include "platform/log/DebugLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/core/Files.h"

namespace platform {
namespace {

// The map is captured by value, so the lookup outlives the caller's map; a name not in it gives no
// value.
EnvironmentLookup Env(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// The last "--debug-log=NAME" wins, and a bare "--debug-log" or a separate name gives nothing. An
// argument beats the variable, and a variable name that keeps the ".exe" is not consulted.
TEST(DebugLogPath, ArgumentAndEnvironmentRules) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string expected;
  } cases[] = {
      {{}, {}, ""},
      {{"--debug-log=a.log"}, {}, "a.log"},
      {{"--debug-log=a.log", "x", "--debug-log=b.log"}, {}, "b.log"},  // the last one counts
      {{"--debug-log"}, {}, ""},                                       // needs "=" and a name
      {{"--debug-log", "c.log"}, {}, ""},
      {{}, {{"KorvanePackageUpdater_debuglog", "env.log"}}, "env.log"},
      {{"--debug-log=arg.log"}, {{"KorvanePackageUpdater_debuglog", "env.log"}}, "arg.log"},
      {{}, {{"KorvanePackageUpdater.exe_debuglog", "wrong.log"}}, ""},  // named without extension
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DebugLogPathFrom(c.args, "C:\\Program Files\\Korvane\\KorvanePackageUpdater.exe", Env(c.env)),
              c.expected)
        << "first argument: " << (c.args.empty() ? "(none)" : c.args.front());
  }
}

TEST(DebugLog, WritesWholeLinesOnlyWhenAFileIsNamed) {
  auto path = std::filesystem::temp_directory_path() / "korvane_debuglog_test.log";
  // Removing any leftover file means the comparison sees only this run's lines.
  std::filesystem::remove(path);
  SetDebugLogFile("");
  // No file is named yet, so this line must not appear anywhere.
  DebugLog("not written %s", "anywhere");
  SetDebugLogFile(PathToUtf8(path));
  DebugLog("User config path: \"%s\"", "C:\\x\\korvanepackageupdater.toml");
  // A boolean true prints as -1, as FormatText does.
  DebugLog("flag %s", true);
  // Naming no file again ends logging before the file is read back.
  SetDebugLogFile("");
#ifdef _WIN32
  // The expected line end is CR LF on Windows and LF elsewhere.
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  EXPECT_EQ(ReadFileBytes(PathToUtf8(path)), "User config path: \"C:\\x\\korvanepackageupdater.toml\"" + eol + "flag -1" + eol);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform
