#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Files.h"

#ifdef _WIN32
#include <process.h>
#define KORVANE_TEST_PID _getpid()
#else
#include <unistd.h>
#define KORVANE_TEST_PID getpid()
#endif

namespace korvane::testing {

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("korvane-test-" + std::to_string(KORVANE_TEST_PID) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // A file or folder inside, as UTF-8 text.
  std::string File(const std::string& name) const { return platform::PathToUtf8(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace korvane::testing
