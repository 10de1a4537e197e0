#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {
namespace {

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = PathToUtf8(dir_ / "settings.toml");
  }
  void TearDown() override {
    SetAtomicWriteFailurePointForTesting(AtomicWriteStep::None);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(AtomicWrite, ReplacesTheWholeFile) {
  WriteFileAtomic(file_, "old contents that are longer");
  WriteFileAtomic(file_, "new");
  EXPECT_EQ(ReadFileBytes(file_), "new");
  EXPECT_FALSE(FileExists(file_ + ".tmp"));
}

TEST_F(AtomicWrite, AnInterruptedWriteLeavesTheOldFile) {
  for (AtomicWriteStep step : {AtomicWriteStep::AfterPartialWrite, AtomicWriteStep::BeforeRename}) {
    WriteFileAtomic(file_, "old");
    SetAtomicWriteFailurePointForTesting(step);
    EXPECT_THROW(WriteFileAtomic(file_, "a new text of some length"), EFileError);
    SetAtomicWriteFailurePointForTesting(AtomicWriteStep::None);
    EXPECT_EQ(ReadFileBytes(file_), "old");
  }
}

TEST_F(AtomicWrite, RenameOverReplacesInOneStepOrLeavesBothFiles) {
  const std::string fresh = PathToUtf8(dir_ / "fresh.tmp");
  WriteFileAtomic(file_, "old");
  WriteFileDurably(fresh, "new");
  EXPECT_TRUE(RenameOver(fresh, file_));
  EXPECT_EQ(ReadFileBytes(file_), "new");
  EXPECT_FALSE(FileExists(fresh));
  EXPECT_FALSE(RenameOver(fresh, file_)) << "no source";
  EXPECT_EQ(ReadFileBytes(file_), "new");
}

// Files are read whole and byte for byte at any length, also one that reports no length of its
// own (as the files of /proc do), where the reading goes on block after block.
TEST_F(AtomicWrite, ReadsWholeFilesOfAnyLength) {
  std::string large(300000, '\0');
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 % 251);
  for (const std::string& bytes : {std::string(), std::string("\0\r\n\x1A\xFF", 5), large}) {
    WriteFileAtomic(file_, bytes);
    EXPECT_EQ(ReadFileBytes(file_), bytes) << bytes.size() << " bytes";
  }
#ifndef _WIN32
  std::ifstream in("/proc/self/maps", std::ios::binary);
  const std::string first(std::istreambuf_iterator<char>(in), {});
  const std::string read = ReadFileBytes("/proc/self/maps");
  // The mappings may change in between; their start is the same.
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(read.substr(0, 100), first.substr(0, 100));
#endif
}

// A file read under a bound is read only when it is a regular file within the bound; a folder, a
// device that never ends, a path that names nothing and a longer file are refused unread.
TEST_F(AtomicWrite, ReadsRegularFilesWithinABound) {
  WriteFileAtomic(file_, "0123456789");
  EXPECT_EQ(RegularFileSize(file_), 10u);
  EXPECT_EQ(ReadRegularFileBytes(file_, 10), "0123456789");
  EXPECT_THROW(ReadRegularFileBytes(file_, 9), EFileError);
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/zero";
#endif
  for (const std::string& refused : {PathToUtf8(dir_), device, PathToUtf8(dir_ / "missing")}) {
    EXPECT_FALSE(RegularFileSize(refused).has_value()) << refused;
    EXPECT_THROW(ReadRegularFileBytes(refused, 1 << 20), EFileError) << refused;
  }
}

#ifdef _WIN32
// Another process holds the target open without letting it be deleted, as a virus scanner or an
// editor does: a replace waits a moment for it, and leaves the old file whole when it cannot.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path)
      : handle_(CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() { Release(); }
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

TEST_F(AtomicWrite, AReplaceWaitsForATargetHeldForAMoment) {
  WriteFileAtomic(file_, "old");
  HeldFile held(file_);
  ASSERT_TRUE(held.Held());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held.Release();
  });
  EXPECT_NO_THROW(WriteFileAtomic(file_, "new"));
  release.join();
  EXPECT_EQ(ReadFileBytes(file_), "new");
  EXPECT_FALSE(FileExists(file_ + ".tmp"));
}

TEST_F(AtomicWrite, AReplaceGivesUpOnATargetHeldForLongAndKeepsItWhole) {
  WriteFileAtomic(file_, "old");
  HeldFile held(file_);
  ASSERT_TRUE(held.Held());
  EXPECT_THROW(WriteFileAtomic(file_, "new"), EFileError);
  held.Release();
  EXPECT_EQ(ReadFileBytes(file_), "old");
  EXPECT_FALSE(FileExists(file_ + ".tmp"));
}
#endif

// Reading a folder or a missing file is a file error, never the stream's own exception (an image
// without a source resolves to its page's folder).
TEST_F(AtomicWrite, ReadingAFolderOrAMissingFileIsAFileError) {
  for (const std::string& path : {PathToUtf8(dir_), PathToUtf8(dir_) + "/", PathToUtf8(dir_ / "missing.png")})
    EXPECT_THROW(ReadFileBytes(path), EFileError) << path;
}

TEST_F(AtomicWrite, UnwritableTargetThrows) {
  EXPECT_THROW(WriteFileAtomic(PathToUtf8(dir_ / "missing" / "x.txt"), "x"), EFileError);
  EXPECT_THROW(ReadFileBytes(PathToUtf8(dir_ / "missing.txt")), EFileError);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(PathPieces, FolderAndJoin) {
  EXPECT_EQ(FolderOfPath("C:\\Program Files\\Korvane\\KorvanePackageUpdater.exe"), "C:\\Program Files\\Korvane\\");
  EXPECT_EQ(FolderOfPath("/opt/korvane/run"), "/opt/korvane/");
  EXPECT_EQ(FolderOfPath("plain.exe"), "");
#ifdef _WIN32
  EXPECT_EQ(JoinPath("C:\\Users\\a\\AppData\\Local", "Korvane"), "C:\\Users\\a\\AppData\\Local\\Korvane");
#else
  EXPECT_EQ(JoinPath("/home/a", "Korvane"), "/home/a/Korvane");
#endif
  EXPECT_EQ(JoinPath("C:\\x\\", "y"), "C:\\x\\y");
  EXPECT_EQ(JoinPath("/x/", "y"), "/x/y");
  EXPECT_EQ(JoinPath("", "y"), "y");
}

}  // namespace
}  // namespace platform
