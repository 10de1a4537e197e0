/*
 * Reads and writes the settings as TOML. LoadConfig parses the file and fills a TMainConfig, using
 * the built-in defaults for missing or empty strings and for a non-positive interval. SaveConfig
 * writes the same keys back as one table. LoadOrCreateUserConfig wraps LoadConfig: when the user
 * file is missing it creates the folder and copies the default file. When loading fails with a
 * TOML error, it renames the bad file aside, copies the default again and loads that.
 */
#include "app/Config.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Format.h"
#include "toml/TOML.h"

namespace korvane {

namespace {

namespace fs = std::filesystem;
using tomllib::TTOMLTable;
using tomllib::TTOMLValue;

constexpr char kCannotCreateFolder[] = "Benutzerconfig-Verzeichnis konnte nicht erstellt werden: \"%s\"";
constexpr char kCannotCopy[] = "Benutzerconfiguration konnte nicht kopiert werden: \"%s\"";

// How many renamed copies of broken settings files are kept; past that the last name is reused.
constexpr int kMaxBrokenCopies = 20;

// Only the low 32 bits of a TOML integer are kept, so an out-of-range value wraps instead of
// failing; 4294967297 (2^32 + 1) becomes 1.
int32_t Low32Bits(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// Only ASCII letters are lowered, which is enough for comparing the window-state names.
std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return text;
}

// The string under the key, else (or when empty) the default.
std::string StringOrDefault(const TTOMLTable& table, std::string_view key, const char* defaultValue) {
  std::string value;
  if (const TTOMLValue* found = table.Find(key)) value = found->AsString();
  return value.empty() ? std::string(defaultValue) : value;
}

// A missing key leaves the field at the value it already has.
void ReadInt32(const TTOMLTable& table, std::string_view key, int32_t& field) {
  if (const TTOMLValue* found = table.Find(key)) field = Low32Bits(found->AsInteger());
}

// Every state other than 1 and 2, including 3, is written as normal.
const char* WindowStateName(int32_t state) {
  switch (state) {
    case 1:
      return "minimized";
    case 2:
      return "maximized";
    default:
      return "normal";
  }
}

// A record read from the file counts as Initialized unless its own initialized key says otherwise.
// The window_state name is compared without regard to case, so MAXIMIZED gives 2, and an unknown
// name gives 0. Absent keys keep TFormConfig's defaults, including a monitor index of 0.
std::unique_ptr<TFormConfig> ReadFormConfig(const std::string& name, const TTOMLTable& table) {
  auto form = std::make_unique<TFormConfig>();
  form->Name = name;
  form->Initialized = true;
  ReadInt32(table, "left", form->Left);
  ReadInt32(table, "top", form->Top);
  ReadInt32(table, "width", form->Width);
  ReadInt32(table, "height", form->Height);
  if (const TTOMLValue* found = table.Find("initialized")) form->Initialized = found->AsBoolean();
  if (const TTOMLValue* found = table.Find("window_state")) {
    std::string state = AsciiLower(found->AsString());
    form->WindowState = state == "maximized" ? 2 : state == "minimized" ? 1 : 0;
  }
  ReadInt32(table, "monitor_index", form->MonitorIndex);
  return form;
}

// Copies the default file over the user file, keeping the default's time stamp.
void CopyDefaultConfig(std::string_view userFilePath, std::string_view defaultFilePath) {
  std::error_code error;
  fs::path source = platform::PathFromUtf8(defaultFilePath), target = platform::PathFromUtf8(userFilePath);
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  // The message names the user path, the file the caller is trying to create.
  if (error) throw EConfigError(platform::FormatText(kCannotCopy, userFilePath));
  auto stamp = fs::last_write_time(source, error);
  if (!error) fs::last_write_time(target, stamp, error);  // a lost time stamp is no reason to stop
}

// Moves an unusable user file aside under a name that is still free; returns that name.
std::string KeepBrokenConfig(std::string_view userFilePath) {
  std::string kept;
  // Takes the first free name: file.broken, then file.broken-2 and so on up to file.broken-20.
  // When every name is taken, the loop ends on the last one.
  for (int i = 1; i <= kMaxBrokenCopies; ++i) {
    kept = std::string(userFilePath) + (i == 1 ? ".broken" : ".broken-" + std::to_string(i));
    if (!fs::exists(platform::PathFromUtf8(kept))) break;
  }
  // This overload reports a failed rename as std::filesystem::filesystem_error, which the caller
  // catches as std::exception.
  fs::rename(platform::PathFromUtf8(userFilePath), platform::PathFromUtf8(kept));  // throws when it cannot
  return kept;
}

}  // namespace

std::unique_ptr<TMainConfig> LoadOrCreateUserConfig(std::string_view userFilePath, std::string_view defaultFilePath) {
  // The folder is created only when the user file is missing. An empty parent path, as for a bare
  // file name, needs no folder.
  if (!platform::FileExists(userFilePath)) {
    std::string folder = platform::PathToUtf8(platform::PathFromUtf8(userFilePath).parent_path());
    if (!folder.empty() && !platform::DirectoryExists(folder)) {
      try {
        platform::CreateDirectories(folder);
      } catch (const platform::EFileError&) {
        // The platform error is replaced by an EConfigError that names the folder.
        throw EConfigError(platform::FormatText(kCannotCreateFolder, folder));
      }
    }
    platform::DebugLog("User config does not exist under path \"%s\", will create", userFilePath);
    CopyDefaultConfig(userFilePath, defaultFilePath);
  }
  try {
    return LoadConfig(userFilePath);
  } catch (const tomllib::ETOMLException& e) {
    std::string kept;
    try {
      kept = KeepBrokenConfig(userFilePath);
    } catch (const std::exception&) {
      kept.clear();
    }
    if (kept.empty()) throw;  // the broken file could not be kept: end with its error rather than lose it
    platform::DebugLog("User config \"%s\" cannot be used (%s); kept it as \"%s\" and starting from the default config",
                       userFilePath, e.what(), kept);
    // If the fresh default copy cannot be loaded either, that error goes to the caller, because
    // there is no second recovery.
    CopyDefaultConfig(userFilePath, defaultFilePath);
    return LoadConfig(userFilePath);
  }
}

std::unique_ptr<TMainConfig> LoadConfig(std::string_view filePath) {
  auto config = std::make_unique<TMainConfig>();
  std::unique_ptr<TTOMLTable> root = tomllib::ParseTOMLFile(filePath);

  ReadInt32(*root, "interval", config->Interval);
  // Zero or a negative value, including one wrapped by Low32Bits, falls back to kDefaultInterval
  // (3600).
  if (config->Interval < 1) config->Interval = kDefaultInterval;
  config->ProjectsURL = StringOrDefault(*root, "projects_url", kDefaultProjectsURL);
  config->ProjectSelected = StringOrDefault(*root, "project_selected", kDefaultProjectSelected);
  if (const TTOMLValue* found = root->Find("tutorial_shown")) config->TutorialShown = found->AsBoolean();

  // Without a winget table, the Winget fields stay empty instead of taking the built-in defaults.
  if (const TTOMLValue* winget = root->Find("winget"); winget && winget->Kind == tomllib::vkTable) {
    const TTOMLTable& table = winget->AsTable();
    config->Winget.Source = StringOrDefault(table, "source", kDefaultWingetSource);
    config->Winget.URL = StringOrDefault(table, "url", kDefaultWingetURL);
    config->Winget.Tag = StringOrDefault(table, "tag", kDefaultWingetTag);
  }

  if (const TTOMLValue* forms = root->Find("forms"); forms && forms->Kind == tomllib::vkTable) {
    for (const auto& [name, value] : forms->AsTable().Items()) {
      // Entries under forms that are not tables are skipped. Each table becomes the record stored
      // under its key.
      if (value->Kind != tomllib::vkTable) continue;
      config->Forms[name] = ReadFormConfig(name, value->AsTable());
    }
  }
  return config;
}

void SaveConfig(const TMainConfig& config, std::string_view filePath) {
  // Every key is written, so a value that was defaulted on load is saved explicitly.
  auto root = tomllib::TOMLTable();
  root->Add("interval", tomllib::TOMLInteger(config.Interval));
  root->Add("projects_url", tomllib::TOMLString(config.ProjectsURL));
  root->Add("project_selected", tomllib::TOMLString(config.ProjectSelected));
  root->Add("tutorial_shown", tomllib::TOMLBoolean(config.TutorialShown));

  auto winget = tomllib::TOMLTable();
  winget->Add("source", tomllib::TOMLString(config.Winget.Source));
  winget->Add("url", tomllib::TOMLString(config.Winget.URL));
  winget->Add("tag", tomllib::TOMLString(config.Winget.Tag));
  root->Add("winget", std::move(winget));

  auto forms = tomllib::TOMLTable();
  for (const auto& [name, form] : config.Forms) {
    auto table = tomllib::TOMLTable();
    table->Add("left", tomllib::TOMLInteger(form->Left));
    table->Add("top", tomllib::TOMLInteger(form->Top));
    table->Add("width", tomllib::TOMLInteger(form->Width));
    table->Add("height", tomllib::TOMLInteger(form->Height));
    table->Add("initialized", tomllib::TOMLBoolean(form->Initialized));
    table->Add("window_state", tomllib::TOMLString(WindowStateName(form->WindowState)));
    table->Add("monitor_index", tomllib::TOMLInteger(form->MonitorIndex));
    // Each table is keyed by the record's Name, not by its map key. The two agree for records made
    // by ReadFormConfig and ApplyFormConfigs.
    forms->Add(form->Name, std::move(table));
  }
  root->Add("forms", std::move(forms));

  // A false return from SaveTOMLFile becomes an EConfigError that names the file.
  if (!tomllib::SaveTOMLFile(*root, filePath)) {
    throw EConfigError(platform::FormatText("Could not write configuration file: %s", filePath));
  }
  platform::DebugLog("Configuration written to: %s", filePath);
}

std::string ConfigToString(const TMainConfig& config) {
  // Lists only the interval, the winget source and URL, and each window record.
  std::string text = platform::FormatText("Interval: %d, Winget (Source: \"%s\", URL: \"%s\")", config.Interval,
                                          config.Winget.Source, config.Winget.URL);
  for (const auto& [name, form] : config.Forms) {
    text += "\r\n";
    text += platform::FormatText("Form \"%s\": Left=%d Top=%d Width=%d Height=%d, WindowState=%d, Initialzed=%s",
                                 form->Name, form->Left, form->Top, form->Width, form->Height, form->WindowState,
                                 form->Initialized);
  }
  return text;
}

}  // namespace korvane
