/*
 * Checks ChildProcess against a helper program: both output streams come through one non-blocking
 * pipe, exit statuses are reported and Terminate works. A missing program raises EProcessError.
 * Command-line quoting is checked twice. BuildWindowsCommandLine's output is split by the
 * CommandLineToArgvW rules, which are native on Windows and recreated in SplitArguments elsewhere.
 * The same awkward arguments are also handed to a real child, which prints them back as
 * hexadecimal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/process/ChildProcess.h"
#include "platform/process/CommandLine.h"
#include "tools/fake-helper/FakeHelperPath.h"

#ifdef _WIN32
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "platform/core/Encoding.h"
#endif

namespace platform {
namespace {

// The project's stand-in child program.
std::string TestChildPath() { return korvane::tools::FakeHelperPath(); }

// Reads until the child has ended and its pipe is empty.
std::string ReadAll(ChildProcess& child) {
  // Polls ReadAvailable and sleeps 5 ms only when nothing came and the child still runs.
  std::string all;
  char buffer[4096];
  for (;;) {
    size_t count = child.ReadAvailable(buffer, sizeof buffer);
    if (count > 0) {
      all.append(buffer, count);
      continue;
    }
    // Once the child has ended, the pipe is drained again, because output written just before exit
    // can still be waiting after the last empty read.
    if (!child.Running()) {
      while ((count = child.ReadAvailable(buffer, sizeof buffer)) > 0) all.append(buffer, count);
      return all;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Two lower-case hex digits per byte, high half first; for example, "A" (0x41) becomes "41". Hex
// output keeps line breaks inside arguments from splitting the child's output.
std::string Hex(const std::string& text) {
  std::string hex;
  for (unsigned char c : text) {
    static const char digits[] = "0123456789abcdef";
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

TEST(ChildProcess, MergesBothStreamsAndReportsTheExitStatus) {
  auto child =
      ChildProcess::Start(TestChildPath(), {"--run", "out", "one", "err", "two", "write", "three", "exit", "3"});
  // The expected text shows standard output and standard error merged into one stream in the order
  // written.
  EXPECT_EQ(ReadAll(*child), "one\ntwo\nthree");
  // -1 waits without a time limit.
  EXPECT_TRUE(child->WaitForExit(-1));
  EXPECT_EQ(child->ExitStatus(), 3);
}

TEST(ChildProcess, ReadsDoNotBlockWhileTheChildIsQuiet) {
  auto child = ChildProcess::Start(TestChildPath(), {"--run", "sleep", "3000"});
  char buffer[16];
  // The child is sleeping, so ReadAvailable must return 0 at once rather than wait for data.
  EXPECT_EQ(child->ReadAvailable(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(child->Running());
  EXPECT_FALSE(child->WaitForExit(0));
  // The value given to Terminate becomes the exit status.
  child->Terminate(1223);
  EXPECT_TRUE(child->WaitForExit(-1));
  EXPECT_EQ(child->ExitStatus(), 1223);
  child->Terminate(5);  // after the end: no effect, no fault
  EXPECT_EQ(child->ExitStatus(), 1223);
}

TEST(ChildProcess, AMissingProgramIsAnErrorNamingIt) {
  // Appending a suffix gives a path that does not exist; the error must contain that path and a
  // nonzero code.
  std::string missing = TestChildPath() + "-missing";
  try {
    ChildProcess::Start(missing, {});
    FAIL() << "no error for " << missing;
  } catch (const EProcessError& error) {
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
    EXPECT_NE(error.Code(), 0);
  }
}

#ifndef _WIN32
TEST(ChildProcess, ShellChildrenRunNatively) {
  // Elsewhere a shell script runs directly, and its two streams and exit code arrive as with the
  // helper.
  auto child = ChildProcess::Start("/bin/sh", {"-c", "printf 'a\\n'; printf 'b' >&2; exit 7"});
  EXPECT_EQ(ReadAll(*child), "a\nb");
  EXPECT_EQ(child->ExitStatus(), 7);
}
#endif

// Arguments that a naive "quote when it holds a blank" would hand over wrongly.
const std::vector<std::string> kAwkwardArguments = {
    "",
    "plain",
    "two words",
    "tab\there",
    "line\nbreak",
    "say \"hi\"",
    "\"",
    "\\",
    "trailing\\",
    "trailing blank\\",
    "trailing blank\\\\",
    "back\\\\\"quote",
    "C:\\Program Files\\",
    "\\\\server\\share\\",
    "a\\b c",
    "%PATH%",
    "&|<>^!",
    "Grüße €",
};

// The splitting rules of CommandLineToArgvW for the arguments after the program name.
std::vector<std::string> SplitArguments(const std::string& line) {
#ifdef _WIN32
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(Utf8ToWide(line).c_str(), &count);
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) result.push_back(WideToUtf8(argv[i]));
  LocalFree(argv);
  return result;
#else
  // Rules as coded: blanks and tabs separate arguments outside quotes. A run of backslashes before
  // a quote gives half as many backslashes, and an odd run also makes the quote literal.
  // Backslashes not followed by a quote are copied as they are.
  std::vector<std::string> result;
  size_t i = line.find('"', 1) + 1;  // the program name is quoted and holds no quote
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return result;
    std::string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        // For example, three backslashes and a quote give one backslash and a literal quote; two
        // backslashes and a quote give one backslash and toggle quoting.
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument.push_back('"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          argument.push_back('"');
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        // Checked again because the backslash run may have stopped at the end of the line or at a
        // blank that ends the argument.
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) argument.push_back(line[i++]);
      }
    }
    // Pushed even when empty, so a quoted empty argument ("") survives as an empty string.
    result.push_back(argument);
  }
#endif
}

TEST(CommandLine, EveryArgumentSurvivesTheSplit) {
  // The program path only starts the line; nothing is run.
  std::string line = BuildWindowsCommandLine("C:\\Windows\\System32\\cmd.exe", kAwkwardArguments);
  std::vector<std::string> split = SplitArguments(line);
  // Checking the count first means one argument split in two reports the whole command line.
  ASSERT_EQ(split.size(), kAwkwardArguments.size()) << "command line: " << line;
  for (size_t i = 0; i < split.size(); ++i) {
    EXPECT_EQ(split[i], kAwkwardArguments[i]) << "argument " << i << " in command line: " << line;
  }
}

TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::string argument, quoted;
  } cases[] = {
      {"", "\"\""},           {"-File", "-File"},       {"C:\\dir\\x.ps1", "C:\\dir\\x.ps1"}, {"a b", "\"a b\""},
      {"a\"b", "\"a\\\"b\""}, {"a b\\", "\"a b\\\\\""}, {"a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted) << "argument: " << c.argument;
  }
}

TEST(CommandLine, TheChildReceivesEveryArgumentUnchanged) {
  std::vector<std::string> arguments = {"--print-args"};
  arguments.insert(arguments.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
  auto child = ChildProcess::Start(TestChildPath(), arguments);
  std::string output = ReadAll(*child);
  std::string expected;
  // The expected output shows the helper printing each argument after "--print-args" as one hex
  // line.
  for (const std::string& argument : kAwkwardArguments) expected += Hex(argument) + "\n";
  EXPECT_EQ(output, expected);
  EXPECT_EQ(child->ExitStatus(), 0);
}

}  // namespace
}  // namespace platform
