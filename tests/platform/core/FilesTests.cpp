#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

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
