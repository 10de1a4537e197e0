#pragma once
// The program's settings in memory and their TOML file: the user's copy in the local application
// data folder, made from the default copy that ships beside the program.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

// The built-in addresses, used when the settings file names none.
inline constexpr const char* kDefaultProjectsURL =
    "https://software.korvane.internal/windows/project-packages/projects.json";
inline constexpr const char* kDefaultWingetURL = "https://winget.korvane.internal/api";
inline constexpr const char* kDefaultWingetSource = "korvane";
inline constexpr const char* kDefaultWingetTag = "korvane";
inline constexpr const char* kDefaultProjectSelected = "common";
inline constexpr int32_t kDefaultInterval = 3600;  // seconds between update checks

// Creating or copying the user's settings file failed.
class EConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The company's winget source as the helper script needs it.
class TWingetConfig {
 public:
  std::string Source;  // name of the company's winget source
  std::string URL;     // address of the company's winget REST source
  std::string Tag;     // tag handed to the helper script together with the source
};

// The remembered position of one window.
class TFormConfig {
 public:
  std::string Name;          // the window's component name; also its key in TMainConfig::Forms
  int32_t Left = 0;          // relative to monitor MonitorIndex when that index is valid, else absolute
  int32_t Top = 0;           // relative in the same way
  int32_t Width = 0;         // 0 when no width was taken from the window or the file
  int32_t Height = 0;        // 0 when no height was taken from the window or the file
  int32_t WindowState = 0;   // 0 normal, 1 minimized, 2 maximized (3, full screen, is saved as normal)
  int32_t MonitorIndex = 0;  // index in the screen's monitor list, -1 when the window had none
  bool Initialized = false;  // holds a position taken from the window or the file that may be applied
};

class TMainConfig {
 public:
  int32_t Interval = 0;  // update-check interval in seconds
  std::string ProjectsURL;
  std::string ProjectSelected;  // id of the chosen project
  bool TutorialShown = false;
  TWingetConfig Winget;
  // Keyed by window name, sorted byte-wise (case-sensitive); owns its records.
  std::map<std::string, std::unique_ptr<TFormConfig>> Forms;
};

// Makes sure the user file exists (copied from the default file), then loads it. A user file that
// cannot be parsed or holds a value of the wrong type is kept beside it under a new name, logged,
// and replaced by a fresh copy of the default file, so one bad edit does not stop every start.
std::unique_ptr<TMainConfig> LoadOrCreateUserConfig(std::string_view userFilePath, std::string_view defaultFilePath);

// Reads the settings from the file. Raises tomllib::ETOMLParserException for a syntax error and
// tomllib::ETOMLException for a key of the wrong type.
std::unique_ptr<TMainConfig> LoadConfig(std::string_view filePath);

// Writes the settings to the file, replacing it as a whole (an interrupted save keeps the old file).
void SaveConfig(const TMainConfig& config, std::string_view filePath);

// The settings as one text for the log.
std::string ConfigToString(const TMainConfig& config);

}  // namespace korvane
