/*
 * Tests loading and saving the settings file against files in a temporary folder made per test.
 * The checks cover LoadConfig's defaults and its handling of wrong types and out-of-range numbers,
 * SaveConfig's exact byte layout and load-save round trip, saves interrupted at an injected step,
 * and LoadOrCreateUserConfig's copying of the default file, its error texts, and how it sets
 * unusable user files aside. The fixture removes any leftovers before each test. After each test
 * it clears the injected write failure before deleting the folder, so a failure point cannot reach
 * later tests.
 */
#include "app/Config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/core/Files.h"
#include "tests/support/ShowLineEnds.h"
#include "toml/TOMLTypes.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Applied to both sides of the layout comparisons, whose expected texts use CR LF line ends.
std::string Shown(std::string_view text) { return korvane::testing::ShowLineEnds(text); }

class Config : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name keeps tests from sharing files, and remove_all clears what an earlier
    // run left behind.
    dir_ = fs::temp_directory_path() /
           ("korvane_config_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    platform::SetAtomicWriteFailurePointForTesting(platform::AtomicWriteStep::None);
    fs::remove_all(dir_);
  }
  std::string File(const std::string& name) const { return platform::PathToUtf8(dir_ / name); }
  std::string Write(const std::string& name, const std::string& text) const {
    std::string path = File(name);
    platform::WriteFileAtomic(path, text);
    return path;
  }
  // Every call rewrites the same settings.toml, so a loop of cases reuses one file.
  std::unique_ptr<TMainConfig> Load(const std::string& text) const { return LoadConfig(Write("settings.toml", text)); }
  // The message of the exception loading the text raises, or "<loaded>".
  std::string LoadMessage(const std::string& text) const {
    try {
      Load(text);
    } catch (const tomllib::ETOMLException& e) {
      return e.what();
    }
    return "<loaded>";
  }

  fs::path dir_;
};

std::string DistFile() {
  return platform::PathToUtf8(fs::path(KORVANE_SOURCE_DIR) / "dist/korvanepackageupdater.toml");
}

// The cases show that an interval of 0 or below falls back to 3600, and that 4294967301 loads as 5
// (4294967301 - 4294967296), taken modulo 2^32 rather than refused. Empty texts also fall back to
// their defaults. With only a url, source and tag become "korvane"; an empty url takes
// kDefaultWingetURL; unknown keys and a winget that is not a table are ignored. Key names are
// case-sensitive, so "Interval" is ignored.
TEST_F(Config, RootAndWingetKeysFollowTheirDefaults) {
  struct Case {
    const char* file;
    int32_t interval;
    const char* projectsURL;
    const char* projectSelected;
    bool tutorialShown;
    const char* source;
    const char* url;
    const char* tag;
  } cases[] = {
      {"interval = 0", 3600, kDefaultProjectsURL, "common", false, "", "", ""},
      {"", 3600, kDefaultProjectsURL, "common", false, "", "", ""},
      {"interval = -5", 3600, kDefaultProjectsURL, "common", false, "", "", ""},
      {"interval = 4294967301", 5, kDefaultProjectsURL, "common", false, "", "", ""},
      {"interval = 60\nproject_selected = ''\nprojects_url = ''", 60, kDefaultProjectsURL, "common", false, "", "", ""},
      {"projects_url = 'https://p/projects.json'\nproject_selected = 'kasse'\ntutorial_shown = true", 3600,
       "https://p/projects.json", "kasse", true, "", "", ""},
      {"[winget]\nurl = 'https://w/api'", 3600, kDefaultProjectsURL, "common", false, "korvane", "https://w/api",
       "korvane"},
      {"[winget]\nsource = 's'\nurl = ''\ntag = 't'\nother = 1", 3600, kDefaultProjectsURL, "common", false, "s",
       kDefaultWingetURL, "t"},
      {"winget = 'not a table'", 3600, kDefaultProjectsURL, "common", false, "", "", ""},
      {"Interval = 5\nINTERVAL = 6", 3600, kDefaultProjectsURL, "common", false, "", "", ""},
  };
  for (const Case& c : cases) {
    auto config = Load(c.file);
    SCOPED_TRACE(std::string("file: ") + c.file);
    EXPECT_EQ(config->Interval, c.interval);
    EXPECT_EQ(config->ProjectsURL, c.projectsURL);
    EXPECT_EQ(config->ProjectSelected, c.projectSelected);
    EXPECT_EQ(config->TutorialShown, c.tutorialShown);
    EXPECT_EQ(config->Winget.Source, c.source);
    EXPECT_EQ(config->Winget.URL, c.url);
    EXPECT_EQ(config->Winget.Tag, c.tag);
    // A file without a forms table yields no form records.
    EXPECT_TRUE(config->Forms.empty());
  }
}

// "stray = 1" sits directly under forms and is no table, so only four records result. Height
// 4294967896 wraps to 600 like the root interval. Window-state names match regardless of case
// ('MINIMIZED' gives 1, 'Maximized' 2), while an unknown name gives 0.
TEST_F(Config, ReadsOneRecordPerWindow) {
  auto config = Load(
      "[forms]\nstray = 1\n"
      "[forms.TAboutForm]\n"
      "[forms.TPackagesUpdateForm]\nleft = -1200\ntop = 40\nwidth = 800\nheight = 4294967896\n"
      "window_state = 'Maximized'\nmonitor_index = -1\n"
      "[forms.TProjectForm]\ninitialized = false\nwindow_state = 'MINIMIZED'\n"
      "[forms.Other]\nwindow_state = 'fullscreen'\n");
  ASSERT_EQ(config->Forms.size(), 4u);
  std::vector<std::string> names;
  for (const auto& [name, form] : config->Forms) names.push_back(name);
  // Forms iterates in key order, and "Other" sorts before the "T" names.
  EXPECT_EQ(names, (std::vector<std::string>{"Other", "TAboutForm", "TPackagesUpdateForm", "TProjectForm"}));

  const TFormConfig& about = *config->Forms.at("TAboutForm");
  EXPECT_EQ(about.Name, "TAboutForm");
  EXPECT_EQ(std::tie(about.Left, about.Top, about.Width, about.Height, about.WindowState, about.MonitorIndex),
            std::make_tuple(0, 0, 0, 0, 0, 0));
  // An empty form section leaves every number 0 but Initialized true.
  EXPECT_TRUE(about.Initialized);

  const TFormConfig& update = *config->Forms.at("TPackagesUpdateForm");
  EXPECT_EQ(std::tie(update.Left, update.Top, update.Width, update.Height, update.WindowState, update.MonitorIndex),
            std::make_tuple(-1200, 40, 800, 600, 2, -1));

  const TFormConfig& project = *config->Forms.at("TProjectForm");
  EXPECT_FALSE(project.Initialized);
  EXPECT_EQ(project.WindowState, 1);
  EXPECT_EQ(config->Forms.at("Other")->WindowState, 0);
}

// The messages are those of the TOML library's conversions. An integer key refuses both a string
// and a float, window_state must be a string, and syntax errors carry line and column. A file
// starting with non-ASCII bytes is refused at column 1 rather than skipped.
TEST_F(Config, AKeyOfTheWrongTypeOrASyntaxErrorIsRaised) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"interval = '60'", "Cannot convert this TOML value to integer"},
      {"interval = 60.0", "Cannot convert this TOML value to integer"},
      {"projects_url = 1", "Cannot convert this TOML value to string"},
      {"tutorial_shown = 1", "Cannot convert this TOML value to boolean"},
      {"[winget]\ntag = true", "Cannot convert this TOML value to string"},
      {"[forms.TAboutForm]\nwindow_state = 2", "Cannot convert this TOML value to string"},
      {"[forms.TAboutForm]\nleft = '1'", "Cannot convert this TOML value to integer"},
      {"[forms.TAboutForm]\ninitialized = 'yes'", "Cannot convert this TOML value to boolean"},
      {"interval = ", "Unexpected token type: ttEOF at line 1, column 12"},
      {"\xEF\xBB\xBFinterval = 1", "Unexpected character: \xEF at line 1, column 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadMessage(c.file), c.message) << "file: " << c.file;
  // A broken assignment raises the parser's own exception type.
  EXPECT_THROW(Load("a = = 1"), tomllib::ETOMLParserException);
}

// The expected layout uses CR LF throughout. The root keys come first, then a blank line and
// [winget], then [forms] with each form as its own section in name order, each preceded by a blank
// line. A name with a blank is quoted.
TEST_F(Config, SavesInTheWritersLayout) {
  TMainConfig config;
  config.Interval = 900;
  config.ProjectsURL = "https://p/projects.json";
  config.ProjectSelected = "kasse";
  config.TutorialShown = true;
  config.Winget = {"src", "https://w/api", "tag"};
  for (auto [name, state] :
       {std::pair{"TProjectForm", 3}, std::pair{"TAboutForm", 1}, std::pair{"Name With Blank", 2}}) {
    auto form = std::make_unique<TFormConfig>();
    form->Name = name;
    form->Left = -10;
    form->Top = 20;
    form->Width = 300;
    form->Height = 200;
    form->WindowState = state;
    form->MonitorIndex = 1;
    // Only the minimized form is saved as not initialized, so both boolean texts appear.
    form->Initialized = state != 1;
    config.Forms[name] = std::move(form);
  }
  std::string path = File("settings.toml");
  SaveConfig(config, path);
  const std::string form =
      "left = -10\r\ntop = 20\r\nwidth = 300\r\nheight = 200\r\ninitialized = %I\r\nwindow_state = \"%S\"\r\n"
      "monitor_index = 1\r\n";
  auto formText = [&](const char* initialized, const char* state) {
    std::string text = form;
    text.replace(text.find("%I"), 2, initialized);
    text.replace(text.find("%S"), 2, state);
    return text;
  };
  // States 1 and 2 are written as "minimized" and "maximized"; state 3 has no name of its own and
  // is written as "normal".
  const std::string expected =
      "interval = 900\r\nprojects_url = \"https://p/projects.json\"\r\nproject_selected = \"kasse\"\r\n"
      "tutorial_shown = true\r\n\r\n[winget]\r\nsource = \"src\"\r\nurl = \"https://w/api\"\r\ntag = "
      "\"tag\"\r\n\r\n[forms]\r\n"
      "\r\n[forms.\"Name With Blank\"]\r\n" +
      formText("true", "maximized") + "\r\n[forms.TAboutForm]\r\n" + formText("false", "minimized") +
      "\r\n[forms.TProjectForm]\r\n" + formText("true", "normal");
  EXPECT_EQ(Shown(platform::ReadFileBytes(path)), Shown(expected));

  // Load, save, load: the same settings (the full-screen state comes back as normal).
  auto loaded = LoadConfig(path);
  SaveConfig(*loaded, File("again.toml"));
  // Saving what was loaded reproduces the first file byte for byte.
  EXPECT_EQ(platform::ReadFileBytes(File("again.toml")), platform::ReadFileBytes(path));
  // State 3 was written as "normal" and so reads back as 0.
  EXPECT_EQ(loaded->Forms.at("TProjectForm")->WindowState, 0);
  EXPECT_FALSE(loaded->Forms.at("TAboutForm")->Initialized);
}

// Rewriting the shipped file must reproduce it exactly, so that file has to stay in the writer's
// layout and hold the built-in constants.
TEST_F(Config, TheShippedDefaultFileHoldsTheBuiltInSettingsInTheWritersLayout) {
  auto config = LoadConfig(DistFile());
  EXPECT_EQ(config->Interval, kDefaultInterval);
  EXPECT_EQ(config->ProjectsURL, kDefaultProjectsURL);
  EXPECT_EQ(config->ProjectSelected, kDefaultProjectSelected);
  EXPECT_FALSE(config->TutorialShown);
  EXPECT_EQ(config->Winget.Source, kDefaultWingetSource);
  EXPECT_EQ(config->Winget.URL, kDefaultWingetURL);
  EXPECT_EQ(config->Winget.Tag, kDefaultWingetTag);
  EXPECT_TRUE(config->Forms.empty());
  SaveConfig(*config, File("written.toml"));
  EXPECT_EQ(Shown(platform::ReadFileBytes(File("written.toml"))), Shown(platform::ReadFileBytes(DistFile())));
}

TEST_F(Config, AnInterruptedSaveKeepsTheOldSettings) {
  std::string path = File("settings.toml");
  auto config = LoadConfig(DistFile());
  SaveConfig(*config, path);
  const std::string before = platform::ReadFileBytes(path);
  // A name longer than "common" means that any partial write would change the file.
  config->ProjectSelected = "a-new-project-with-a-longer-name";
  // Failures are injected after part of the text is written and just before the rename; each must
  // throw EFileError and leave the old bytes in place.
  for (auto step : {platform::AtomicWriteStep::AfterPartialWrite, platform::AtomicWriteStep::BeforeRename}) {
    platform::SetAtomicWriteFailurePointForTesting(step);
    EXPECT_THROW(SaveConfig(*config, path), platform::EFileError);
    // Cleared inside the loop so that the next iteration sets its own step from a clean state.
    platform::SetAtomicWriteFailurePointForTesting(platform::AtomicWriteStep::None);
    EXPECT_EQ(platform::ReadFileBytes(path), before);
    EXPECT_EQ(LoadConfig(path)->ProjectSelected, "common");
  }
}

TEST_F(Config, CreatesTheUserFileFromTheDefaultFile) {
  std::string defaults = Write("default.toml", "interval = 120\n");
  // Backdating the default by 48 hours makes a copy that kept its time distinguishable from a
  // freshly written file.
  fs::last_write_time(platform::PathFromUtf8(defaults), fs::file_time_type::clock::now() - std::chrono::hours(48));
  // The folder exists, and then does not.
  for (const char* user : {"user.toml", "Korvane/PackageUpdater/user.toml"}) {
    auto config = LoadOrCreateUserConfig(File(user), defaults);
    EXPECT_EQ(config->Interval, 120) << user;
    EXPECT_EQ(platform::ReadFileBytes(File(user)), "interval = 120\n");
    // The user file gets the default's bytes and its modification time, also when its folders had
    // to be created first.
    EXPECT_EQ(fs::last_write_time(dir_ / user), fs::last_write_time(platform::PathFromUtf8(defaults)));
  }
  // An existing user file is loaded as it is; the default is not read again.
  Write("user.toml", "interval = 7\n");
  // The default path names no file here, so loading at all proves the default was not read.
  EXPECT_EQ(LoadOrCreateUserConfig(File("user.toml"), File("gone.toml"))->Interval, 7);
}

TEST_F(Config, ReportsAUserFileThatCannotBeMade) {
  // Returns "<no error>" when the call succeeds; only EConfigError is caught.
  auto message = [](const std::function<void()>& call) -> std::string {
    try {
      call();
    } catch (const EConfigError& e) {
      return e.what();
    }
    return "<no error>";
  };
  std::string user = File("user.toml");
  // A missing default file is reported as a failed copy that names the user file.
  EXPECT_EQ(message([&] { LoadOrCreateUserConfig(user, File("missing-default.toml")); }),
            "Benutzerconfiguration konnte nicht kopiert werden: \"" + user + "\"");
  // A file named "blocker" stands where a folder is needed, so the folder cannot be created and
  // the error names that folder.
  Write("blocker", "a file where the folder should be");
  std::string folder = File("blocker/sub");
  EXPECT_EQ(message([&] { LoadOrCreateUserConfig(folder + "/user.toml", DistFile()); }),
            "Benutzerconfig-Verzeichnis konnte nicht erstellt werden: \"" + folder + "\"");
}

TEST_F(Config, AnUnusableUserFileIsKeptAsideAndTheDefaultsTakeOver) {
  std::string user = File("user.toml");
  // A syntax error, a wrong root type and a wrong form type each make the user file unusable.
  const std::string broken[] = {"interval = = 1\n", "interval = 'sixty'\n", "[forms.X]\nwindow_state = 2\n"};
  for (const std::string& text : broken) {
    Write("user.toml", text);
    LoadOrCreateUserConfig(user, DistFile());
  }
  // Each broken file is kept under its own name with its bytes; the user file is the default copy again.
  EXPECT_EQ(platform::ReadFileBytes(user + ".broken"), broken[0]);
  EXPECT_EQ(platform::ReadFileBytes(user + ".broken-2"), broken[1]);
  EXPECT_EQ(platform::ReadFileBytes(user + ".broken-3"), broken[2]);
  EXPECT_EQ(platform::ReadFileBytes(user), platform::ReadFileBytes(DistFile()));
  auto config = LoadOrCreateUserConfig(user, DistFile());
  EXPECT_EQ(config->ProjectsURL, kDefaultProjectsURL);
  // A broken default file ends the start as before: nothing to fall back on.
  Write("user.toml", "interval = 'x'\n");
  std::string badDefault = Write("default.toml", "interval = [\n");
  // When the default file fails to load as well, the parser's exception reaches the caller.
  EXPECT_THROW(LoadOrCreateUserConfig(user, badDefault), tomllib::ETOMLParserException);
}

TEST_F(Config, ConfigToStringNamesIntervalWingetAndForms) {
  TMainConfig config;
  config.Interval = 3600;
  config.Winget = {"korvane", "https://w/api", "ignored"};
  // The winget tag is not part of the text, and without forms nothing follows the winget part.
  EXPECT_EQ(ConfigToString(config), "Interval: 3600, Winget (Source: \"korvane\", URL: \"https://w/api\")");
  for (auto [name, initialized] : {std::pair{"B", false}, std::pair{"A", true}}) {
    auto form = std::make_unique<TFormConfig>();
    form->Name = name;
    form->Left = 1;
    form->Top = 2;
    form->Width = 3;
    form->Height = 4;
    form->WindowState = 2;
    form->Initialized = initialized;
    config.Forms[name] = std::move(form);
  }
  // Forms follow in name order, each on its own CR LF line, with Initialized shown as -1 for true
  // and 0 for false.
  EXPECT_EQ(ConfigToString(config),
            "Interval: 3600, Winget (Source: \"korvane\", URL: \"https://w/api\")"
            "\r\nForm \"A\": Left=1 Top=2 Width=3 Height=4, WindowState=2, Initialzed=-1"
            "\r\nForm \"B\": Left=1 Top=2 Width=3 Height=4, WindowState=2, Initialzed=0");
}

}  // namespace
}  // namespace korvane
