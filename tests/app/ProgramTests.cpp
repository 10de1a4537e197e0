// Start-up of the real program under Wine: single instance, debug log, escaped start-up errors.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>

#include "platform/core/Encoding.h"
#include "tests/app/support/ProgramRun.h"

namespace korvane::testing {
namespace {

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = MakeTempFolder(L"korvane_program_" + std::wstring(name.begin(), name.end()));
    appDir_ = root_ + L"\\app";
    localAppData_ = root_ + L"\\local";
    std::filesystem::create_directories(localAppData_);
    exe_ = appDir_ + L"\\KorvanePackageUpdater.exe";
    CopyFileTo(WindowsPathOf(KORVANE_PROGRAM_FILE), exe_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  TProgramRun Run(std::vector<std::wstring> args = {}) {
    TProgramRun run;
    run.Program = exe_;
    run.Arguments = std::move(args);
    run.Environment = {{L"LOCALAPPDATA", localAppData_}};
    return run;
  }

  std::wstring root_, appDir_, localAppData_, exe_;
};

TEST_F(ProgramStart, SecondInstanceEndsSilentlyWithZero) {
  HANDLE first = CreateMutexW(nullptr, FALSE, L"Local\\KorvanePackageUpdater");
  ASSERT_NE(first, nullptr);
  std::wstring log = root_ + L"\\debug.log";
  TProgramResult result = RunProgramToEnd(Run({L"--debug-log=" + log}));
  CloseHandle(first);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_TRUE(result.DialogTexts.empty());
  EXPECT_EQ(ReadTextFile(log), "");
}

TEST_F(ProgramStart, MissingHelperScriptEscapesStartupWith217) {
  std::wstring log = root_ + L"\\debug.log";
  TProgramResult result = RunProgramToEnd(Run({L"--debug-log=" + log}));
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 217u);
  ASSERT_EQ(result.DialogTexts.size(), 1u);
  EXPECT_NE(result.DialogTexts[0].find(L"Helper powershell script \"winget.ps1\" is missing"), std::wstring::npos);
  std::string text = ReadTextFile(log);
  EXPECT_NE(text.find("User config path: \""), std::string::npos) << text;
  EXPECT_NE(text.find("\\Korvane\\PackageUpdater\\korvanepackageupdater.toml\""), std::string::npos) << text;
  // The helper check comes before the settings are loaded: nothing was created for the user.
  EXPECT_FALSE(std::filesystem::exists(localAppData_ + L"\\Korvane\\PackageUpdater\\korvanepackageupdater.toml"));
}

TEST_F(ProgramStart, WingetMissingAfterTheRepairEndsWithTheGermanMessage) {
  // The files that ship beside the program; Wine's powershell.exe is a stub that repairs nothing.
  for (const char* file : {"pwsh\\winget.ps1", "korvanepackageupdater.toml"}) {
    std::wstring name(file, file + strlen(file));
    CopyFileTo(WindowsPathOf(KORVANE_PROGRAM_FOLDER) + L"\\" + name, appDir_ + L"\\" + name);
  }
  std::wstring log = root_ + L"\\debug.log";
  TProgramRun run = Run({L"--debug-log=" + log});
  run.Environment.push_back({L"PATH", L"C:\\windows\\system32"});
  TProgramResult result = RunProgramToEnd(run);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 0u);
  ASSERT_EQ(result.DialogTexts.size(), 1u);
  EXPECT_NE(result.DialogTexts[0].find(L"Winget ist nicht installiert. Starten Sie die Anwendung noch neu.Ansonsten"),
            std::wstring::npos);
  std::string text = ReadTextFile(log);
  size_t repair = text.find("Repairing package manager");
  ASSERT_NE(repair, std::string::npos) << text;
  EXPECT_NE(text.find("Found Winget at \"\"", repair), std::string::npos) << text;
  EXPECT_EQ(text.find("Config to save"), std::string::npos) << text;
}

// The program runs up to its message loop with what ships beside it, the fake helper as winget.exe
// and a project server that cannot be reached; once its helper runs are over, its settings folder
// can no longer be written (a file of its name stands in its place) and the program is told to
// end. (A helper killed at shutdown would leave Wine's console host behind, holding CTest's
// output open.)
TEST_F(ProgramStart, SettingsThatCannotBeSavedAtShutdownAreReportedAndTheShutdownFinishes) {
  for (const char* file : {"pwsh\\winget.ps1", "korvanepackageupdater.toml"}) {
    std::wstring name(file, file + strlen(file));
    CopyFileTo(WindowsPathOf(KORVANE_PROGRAM_FOLDER) + L"\\" + name, appDir_ + L"\\" + name);
  }
  CopyFileTo(WindowsPathOf(KORVANE_FAKE_HELPER), localAppData_ + L"\\Microsoft\\WindowsApps\\winget.exe");
  const std::wstring fixtures = root_ + L"\\helper";
  WriteTextFile(fixtures + L"\\winget-source-update.txt", "exit 0\n");
  const std::wstring settingsFolder = localAppData_ + L"\\Korvane\\PackageUpdater";
  WriteTextFile(settingsFolder + L"\\korvanepackageupdater.toml",
                "projects_url = \"https://localhost:9/projects.json\"\ntutorial_shown = true\n");

  std::wstring log = root_ + L"\\debug.log";
  TProgramRun run = Run({L"--debug-log=" + log});
  run.Environment.push_back({L"KORVANE_FAKE_HELPER_DIR", fixtures});
  run.Timeout = std::chrono::milliseconds(60000);
  bool told = false;
  run.WhileRunning = [&](DWORD processId) {
    HWND tray = FindTopWindow(processId, L"KorvaneForm", L"Korvane Package Updater");
    if (told || tray == nullptr) return;
    const std::string text = ReadTextFile(log);
    for (const char* ended : {"Callback source installed, exit code: ", "Self update available, exit code: ",
                              "WinGet source update completed: "})
      if (text.find(ended) == std::string::npos) return;
    std::filesystem::rename(settingsFolder, settingsFolder + L".away");
    WriteTextFile(settingsFolder, "a file where the settings folder was");
    PostMessageW(tray, WM_CLOSE, 0, 0);  // the main window: closing it ends the program
    told = true;
  };
  TProgramResult result = RunProgramToEnd(run);
  const std::string text = ReadTextFile(log);
  ASSERT_TRUE(told) << "the program never showed its main window\n" << text;
  EXPECT_FALSE(result.TimedOut) << text;
  EXPECT_EQ(result.ExitCode, 217u) << text;
  ASSERT_EQ(result.DialogTexts.size(), 1u) << text;
  EXPECT_NE(result.DialogTexts[0].find(L"korvanepackageupdater.toml"), std::wstring::npos)
      << platform::WideToUtf8(result.DialogTexts[0]);
  const size_t saving = text.find("Config to save: \"");
  ASSERT_NE(saving, std::string::npos) << text;
  EXPECT_NE(text.find("korvanepackageupdater.toml", saving + 1), std::string::npos) << "the error is logged\n" << text;
}

// A missing tutorial page on the first run: the window's creation reports it in the error dialog,
// the window stays without a page, and showing it raises the error that ends the start-up with exit
// code 217. Nothing is saved, so the tour is offered again on the next start; what start-up made
// goes, its helper processes first. (The dialogs are answered once the helper runs are over: a
// helper killed as the program ends would leave Wine's console host holding CTest's output.)
TEST_F(ProgramStart, AMissingTutorialPageOnTheFirstRunEndsTheStartWith217) {
  for (const char* file : {"pwsh\\winget.ps1", "korvanepackageupdater.toml"}) {
    std::wstring name(file, file + strlen(file));
    CopyFileTo(WindowsPathOf(KORVANE_PROGRAM_FOLDER) + L"\\" + name, appDir_ + L"\\" + name);
  }
  CopyFileTo(WindowsPathOf(KORVANE_FAKE_HELPER), localAppData_ + L"\\Microsoft\\WindowsApps\\winget.exe");
  const std::wstring fixtures = root_ + L"\\helper";
  WriteTextFile(fixtures + L"\\winget-source-update.txt", "exit 0\n");
  const std::wstring settings = localAppData_ + L"\\Korvane\\PackageUpdater\\korvanepackageupdater.toml";
  const std::string settingsText = "projects_url = \"https://localhost:9/projects.json\"\ntutorial_shown = false\n";
  WriteTextFile(settings, settingsText);

  std::wstring log = root_ + L"\\debug.log";
  TProgramRun run = Run({L"--debug-log=" + log});
  run.Environment.push_back({L"KORVANE_FAKE_HELPER_DIR", fixtures});
  run.Timeout = std::chrono::milliseconds(60000);
  run.AnswerDialogsWhen = [&](DWORD /*processId*/) {
    const std::string text = ReadTextFile(log);
    for (const char* ended : {"Callback source installed, exit code: ", "Self update available, exit code: ",
                              "WinGet source update completed: "})
      if (text.find(ended) == std::string::npos) return false;
    return true;
  };
  TProgramResult result = RunProgramToEnd(run);
  const std::string text = ReadTextFile(log);
  EXPECT_FALSE(result.TimedOut) << text;
  EXPECT_EQ(result.ExitCode, 217u) << text;
  ASSERT_EQ(result.DialogTexts.size(), 2u) << text;
  EXPECT_NE(result.DialogTexts[0].find(L"Tutorial file could not be found: " + appDir_ + L"\\docs\\tutorial.html"),
            std::wstring::npos)
      << platform::WideToUtf8(result.DialogTexts[0]);
  EXPECT_NE(result.DialogTexts[1].find(L"Orvel could not load tutorial file"), std::wstring::npos)
      << platform::WideToUtf8(result.DialogTexts[1]);
  EXPECT_NE(text.find("Unhandled exception during start-up: Orvel could not load tutorial file"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Tutorial step"), std::string::npos) << text;
  EXPECT_EQ(text.find("Config to save"), std::string::npos) << text;
  EXPECT_EQ(ReadTextFile(settings), settingsText) << "nothing saved: the next start offers the tour again";
}

TEST_F(ProgramStart, DebugLogNamedByTheEnvironment) {
  std::wstring log = root_ + L"\\env.log";
  TProgramRun run = Run();
  run.Environment.push_back({L"KorvanePackageUpdater_debuglog", log});
  TProgramResult result = RunProgramToEnd(run);
  EXPECT_EQ(result.ExitCode, 217u);
  EXPECT_NE(ReadTextFile(log).find("User config path: "), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
