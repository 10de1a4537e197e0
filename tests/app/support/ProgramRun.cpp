/*
 * Helpers for tests that run a Windows program. They turn host paths into Z: paths, quote
 * command-line arguments, find a process's windows, and run a program to its end under a timeout
 * while optionally answering its dialogs. RunProgramToEnd polls every 100 ms. On each poll it
 * calls WhileRunning; then, if dialog answering is on and AnswerDialogsWhen allows it, it collects
 * the process's visible dialogs, records their static text and posts an OK click to each. The
 * remaining functions are small file helpers that create parent folders as needed.
 */
#include "tests/app/support/ProgramRun.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/core/Encoding.h"

namespace korvane::testing {

// Adds a Z: prefix and turns forward slashes into backslashes. For example, /tmp/a/b.exe becomes
// Z:\tmp\a\b.exe.
std::wstring WindowsPathOf(const std::string& hostPath) {
  std::wstring path = L"Z:" + platform::Utf8ToWide(hostPath);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// A non-empty argument with no space, tab or quote is returned unchanged. Otherwise it is wrapped
// in quotes, backslashes before a quote are doubled and the quote itself is escaped, so a\"b
// becomes "a\\\"b". An empty argument becomes "".
std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
    } else {
      if (c == L'"')
        out.append(backslashes * 2 + 1, L'\\');
      else
        out.append(backslashes, L'\\');
      backslashes = 0;
      out += c;
    }
  }
  // Trailing backslashes are doubled so they do not escape the closing quote.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

namespace {

struct TDialogSearch {
  DWORD ProcessId;
  std::vector<HWND> Found;
};

// Collects each visible top-level window of the process whose class name equals the one compared
// here. Returning TRUE lets the enumeration visit every window.
BOOL CALLBACK CollectDialogs(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TDialogSearch*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (pid == search->ProcessId && IsWindowVisible(window) && std::wstring(className) == L"#32770")
    search->Found.push_back(window);
  return TRUE;
}

// Appends the text of each Static child control to the wstring passed as context, skipping empty
// ones. Texts are joined with no separator, and each read is capped at 1024 characters including
// the terminator.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM context) {
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  if (std::wstring(className) == L"Static") {
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    if (text[0]) *reinterpret_cast<std::wstring*>(context) += text;
  }
  return TRUE;
}

// Holds references to the caller's strings, so it is valid only while FindTopWindow runs.
struct TWindowSearch {
  DWORD ProcessId;
  const std::wstring& ClassName;
  const std::wstring& Caption;
  HWND Found = nullptr;
};

// Returns FALSE to stop at the first window whose process, class name and caption all match
// exactly. The caption read is capped at 256 characters including the terminator.
BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TWindowSearch*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  if (pid != search->ProcessId || search->ClassName != className || search->Caption != caption) return TRUE;
  search->Found = window;
  return FALSE;
}

}  // namespace

// Returns null when no window matches.
HWND FindTopWindow(DWORD processId, const std::wstring& className, const std::wstring& caption) {
  TWindowSearch search{processId, className, caption};
  EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

TProgramResult RunProgramToEnd(const TProgramRun& run) {
  std::wstring commandLine = QuoteArgument(run.Program);
  for (const auto& arg : run.Arguments) commandLine += L" " + QuoteArgument(arg);

  // Variables are set on this process so the child inherits them, and are cleared right after
  // CreateProcessW whether or not it started.
  for (const auto& [name, value] : run.Environment) SetEnvironmentVariableW(name.c_str(), value.c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  BOOL started =
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     run.WorkingDirectory.empty() ? nullptr : run.WorkingDirectory.c_str(), &startup, &process);
  for (const auto& [name, value] : run.Environment) SetEnvironmentVariableW(name.c_str(), nullptr);
  if (!started) throw std::runtime_error("cannot start the program under test");
  // Only the process handle is waited on, so the thread handle is closed at once.
  CloseHandle(process.hThread);

  TProgramResult result;
  auto deadline = std::chrono::steady_clock::now() + run.Timeout;
  // Each 100 ms wait that times out is a chance to check the deadline, run the callback and answer
  // dialogs.
  while (WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
    if (std::chrono::steady_clock::now() > deadline) {
      // After the deadline the process is killed and given up to 5 seconds to end, so the exit
      // code read below is the one set by the termination.
      TerminateProcess(process.hProcess, 999);
      WaitForSingleObject(process.hProcess, 5000);
      result.TimedOut = true;
      break;
    }
    if (run.WhileRunning) run.WhileRunning(process.dwProcessId);
    if (!run.AnswerDialogs || (run.AnswerDialogsWhen && !run.AnswerDialogsWhen(process.dwProcessId))) continue;
    TDialogSearch search{process.dwProcessId, {}};
    EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&search));
    for (HWND dialog : search.Found) {
      std::wstring text;
      EnumChildWindows(dialog, CollectStaticText, reinterpret_cast<LPARAM>(&text));
      result.DialogTexts.push_back(text);
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    // Pauses 300 ms after answering before the next poll.
    if (!search.Found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  GetExitCodeProcess(process.hProcess, &result.ExitCode);
  CloseHandle(process.hProcess);
  return result;
}

std::wstring MakeTempFolder(const std::wstring& name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  // Deletes any earlier folder of that name under the temporary folder, so each run starts empty.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.wstring();
}

void CopyFileTo(const std::wstring& from, const std::wstring& to) {
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::string ReadTextFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  // Reads bytes as they are; a file that cannot be opened yields an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Writes bytes without newline translation, replacing any existing file.
  std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

}  // namespace korvane::testing
