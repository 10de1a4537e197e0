// A stand-in for powershell.exe running the helper script (and for winget.exe), answering from
// fixture files so that tests and end-to-end runs need neither PowerShell nor winget.
//
// Called as   fake-helper -NoProfile -ExecutionPolicy Bypass -File <script> -Mode<Name> <args...>
//        or   fake-helper <verb> <subverb> <args...>               (as winget.exe)
// it answers from "<folder>/Mode<Name>.txt" (winget style: "<folder>/winget-<verb>-<subverb>.txt")
// and writes the arguments it received after the script, one per line, to the same name with
// ".args" in place of ".txt". The folder is the value of KORVANE_FAKE_HELPER_DIR, else the folder
// of the script named after -File.
//
// A fixture holds one command per line, worked through in order:
//   out TEXT      writes TEXT and a line feed to standard output
//   write TEXT    writes TEXT alone (no line feed)
//   err TEXT      writes TEXT and a line feed to standard error
//   file NAME     writes the bytes of the file NAME (in the fixture folder) as they are
//   sleep MS      waits MS milliseconds
//   exit CODE     ends with that exit code (the end of the fixture ends with 0)
// In TEXT, \r, \n, \t and \\ stand for carriage return, line feed, tab and backslash. Blank lines
// and lines starting with # are skipped. A missing fixture ends with exit code 99 and a message.
//
// Called as   fake-helper --run COMMAND VALUE COMMAND VALUE ...
// it works through the same commands given as arguments (no fixture, no record), and
//             fake-helper --print-args ARGS...
// prints each further argument as one line of hexadecimal UTF-8 bytes: the arguments exactly as
// the program received them, for tests of argument quoting.
//
// When KORVANE_FAKE_HELPER_WARNING is set, a run as the helper script first writes "WARNING: "
// and its value as one line to standard output, as Windows PowerShell's console host shows a
// warning record that the script failed to silence; the answer follows.
//
// The folder "fixtures" beside this file answers every mode with a configured source and nothing
// to install or update: a starting point for end-to-end runs (copy it to a scratch folder first,
// since the received arguments are recorded beside the fixtures).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr int kMissingFixture = 99;

std::string Unescape(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      bytes.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next);
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

void Write(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Runs one command; answers the exit code when the program is to end now.
std::optional<int> RunCommand(const std::string& command, const std::string& value, const std::string& folder) {
  if (command == "out") {
    Write(stdout, Unescape(value) + "\n");
  } else if (command == "write") {
    Write(stdout, Unescape(value));
  } else if (command == "err") {
    Write(stderr, Unescape(value) + "\n");
  } else if (command == "file") {
    try {
      Write(stdout, platform::ReadFileBytes(folder + "/" + value));
    } catch (const std::exception&) {
      Write(stderr, "fake-helper: no file " + value + "\n");
      return kMissingFixture;
    }
  } else if (command == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value.c_str())));
  } else if (command == "exit") {
    return std::atoi(value.c_str());
  } else {
    Write(stderr, "fake-helper: unknown command " + command + "\n");
    return kMissingFixture;
  }
  return std::nullopt;
}

int RunArguments(const std::vector<std::string>& args) {
  if (args[0] == "--print-args") {
    for (size_t i = 1; i < args.size(); ++i) {
      std::string hex;
      for (unsigned char c : args[i]) {
        static const char digits[] = "0123456789abcdef";
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
      }
      Write(stdout, hex + "\n");
    }
    return 0;
  }
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (std::optional<int> exitCode = RunCommand(args[i], args[i + 1], ".")) return *exitCode;
  }
  return 0;
}

}  // namespace

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args = platform::CommandLineArguments();
  if (!args.empty() && (args[0] == "--run" || args[0] == "--print-args")) return RunArguments(args);

  // The script and the mode: after "-File <script>" the first argument starting with "-Mode".
  std::string script, fixtureName;
  size_t firstOwnArgument = 0;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-File") {
      script = args[i + 1];
      firstOwnArgument = i + 2;
      break;
    }
  }
  if (!script.empty()) {
    for (size_t i = firstOwnArgument; i < args.size() && fixtureName.empty(); ++i) {
      if (args[i].rfind("-Mode", 0) == 0) fixtureName = args[i].substr(1);
    }
  } else if (args.size() >= 2) {
    fixtureName = "winget-" + args[0] + "-" + args[1];
  }
  if (fixtureName.empty()) {
    Write(stderr, "fake-helper: no mode in the arguments\n");
    return kMissingFixture;
  }

  std::string folder = platform::GetEnvironmentValue("KORVANE_FAKE_HELPER_DIR").value_or("");
  if (folder.empty()) folder = FolderOf(script);
  std::string base = folder + "/" + fixtureName;

  std::string received;
  for (size_t i = firstOwnArgument; i < args.size(); ++i) received += args[i] + "\n";
  try {
    platform::WriteFileAtomic(base + ".args", received);
  } catch (const std::exception&) {
    // The answer matters more than the record of the call.
  }

  std::string fixture;
  try {
    fixture = platform::ReadFileBytes(base + ".txt");
  } catch (const std::exception&) {
    Write(stderr, "fake-helper: no fixture " + base + ".txt\n");
    return kMissingFixture;
  }

  if (!script.empty()) {
    std::string warning = platform::GetEnvironmentValue("KORVANE_FAKE_HELPER_WARNING").value_or("");
    if (!warning.empty()) Write(stdout, "WARNING: " + warning + "\n");
  }

  std::istringstream lines(fixture);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t blank = line.find(' ');
    std::optional<int> exitCode =
        RunCommand(line.substr(0, blank), blank == std::string::npos ? std::string() : line.substr(blank + 1), folder);
    if (exitCode) return *exitCode;
  }
  return 0;
}
