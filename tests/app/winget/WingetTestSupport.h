#pragma once
// What the winget tests share: a private fixture folder, the fake helper's path, waiting on the
// GUI thread while workers deliver, and the captured debug log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WingetExecuteThread.h"
#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"
#include "platform/thread/Thread.h"
#include "tools/fake-helper/FakeHelperPath.h"

namespace korvane::testing {

using tools::FakeHelperPath;

// Sets an environment variable for the life of the object (children inherit it).
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) { Set(value); }
  ~ScopedEnvironment() { Set(""); }

 private:
  void Set(const std::string& value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value.c_str());
#else
    if (value.empty()) {
      unsetenv(name_.c_str());
    } else {
      setenv(name_.c_str(), value.c_str(), 1);
    }
#endif
  }
  std::string name_;
};

// Points the temporary folder at a folder of the test's own for the life of the object, and gives
// the old setting back after. Files named by the clock in the temporary folder (the install run's
// package list) would otherwise meet those of tests that run beside it in the same millisecond.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& folder) {
    for (const char* name : kNames) {
      const char* old = std::getenv(name);
      old_.emplace_back(old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      Set(name, folder);
    }
  }
  ~ScopedTempFolder() {
    for (size_t i = 0; i < old_.size(); ++i) Set(kNames[i], old_[i].value_or(""));
  }

 private:
#ifdef _WIN32
  static constexpr const char* kNames[] = {"TMP", "TEMP"};
  static void Set(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }
#else
  static constexpr const char* kNames[] = {"TMPDIR"};
  static void Set(const char* name, const std::string& value) {
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
#endif
  std::vector<std::optional<std::string>> old_;
};

// Services synchronised calls until the condition holds; fails the test after 30 s.
inline bool ServiceUntil(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "timed out waiting on the GUI thread";
      return false;
    }
    platform::ServiceSynchronizedCalls(10);
  }
  return true;
}

// A fresh folder per test for fixtures, with the debug log in it.
class WingetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: other builds may run the same tests at the same time.
    folder_ = platform::PathFromUtf8(CreatePrivateFolder("korvane_winget_test_"));
    platform::SetDebugLogFile(Path("debug.log"));
  }
  void TearDown() override {
    platform::SetDebugLogFile("");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string Path(const std::string& name) const { return platform::PathToUtf8(folder_ / name); }
  std::string Folder() const { return platform::PathToUtf8(folder_); }
  // The helper script path: the fake helper finds its fixtures beside it.
  std::string HelperPath() const { return Path("winget.ps1"); }

  void Fixture(const std::string& name, const std::string& text) { platform::WriteFileAtomic(Path(name), text); }

  // The arguments the fake helper received after the script, for the fixture name.
  std::vector<std::string> ReceivedArgs(const std::string& fixtureName) const {
    std::string text = platform::ReadFileBytes(Path(fixtureName + ".args"));
    std::vector<std::string> args;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
      args.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return args;
  }

  std::string Log() const {
    std::string text = platform::FileExists(Path("debug.log")) ? platform::ReadFileBytes(Path("debug.log")) : "";
    std::erase(text, '\r');
    return text;
  }

  std::filesystem::path folder_;
};

}  // namespace korvane::testing
