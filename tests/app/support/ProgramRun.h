#pragma once
// Runs KorvanePackageUpdater.exe (or another program) as a child process from a Windows test,
// and answers the message boxes it shows, so that start-up paths that end in a dialog can be
// tested without a person.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvane::testing {

// A Windows path for a file named by a Linux path (the build runs on Linux, tests under Wine).
std::wstring WindowsPathOf(const std::string& hostPath);

// One argument of a command line, quoted so that the C runtime reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& arg);

struct TProgramResult {
  DWORD ExitCode = 0;
  bool TimedOut = false;
  std::vector<std::wstring> DialogTexts;  // texts of the message boxes that were answered
};

struct TProgramRun {
  std::wstring Program;
  std::vector<std::wstring> Arguments;
  std::wstring WorkingDirectory;                                   // empty: the test's own
  std::vector<std::pair<std::wstring, std::wstring>> Environment;  // set for the child only
  std::chrono::milliseconds Timeout{20000};
  bool AnswerDialogs = true;  // press the default button of every message box the child shows
  // While this answers false for the child's process id, its message boxes wait to be answered (a
  // program that ends after its dialog must not end while its helper processes still run); null
  // answers them at once.
  std::function<bool(DWORD processId)> AnswerDialogsWhen;
  // Called about every 100 ms while the child runs, with its process id: what the test does to a
  // running program.
  std::function<void(DWORD processId)> WhileRunning;
};

// A visible or hidden top-level window of the process with this class and exact caption, or null.
HWND FindTopWindow(DWORD processId, const std::wstring& className, const std::wstring& caption);

TProgramResult RunProgramToEnd(const TProgramRun& run);

// A fresh empty folder below the temporary folder.
std::wstring MakeTempFolder(const std::wstring& name);
void CopyFileTo(const std::wstring& from, const std::wstring& to);
std::string ReadTextFile(const std::wstring& path);
void WriteTextFile(const std::wstring& path, const std::string& text);

}  // namespace korvane::testing
