// Linked into every test program (cmake/Korvane.cmake): a run in which every test that ran was
// skipped, and none failed, ends with KORVANE_TESTS_ALL_SKIPPED, which CTest reports as skipped.
// CTest runs a whole suite in one process (cmake/TestSuites.cmake), where GoogleTest's "SKIPPED"
// in the output would also mark a suite skipped whose other tests failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class TAllSkipped : public testing::EmptyTestEventListener {
  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    if (unit.skipped_test_count() > 0 && unit.successful_test_count() == 0 && unit.failed_test_count() == 0) {
      std::fflush(nullptr);
      std::_Exit(KORVANE_TESTS_ALL_SKIPPED);
    }
  }
};

// GoogleTest owns the listener once it is appended.
const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new TAllSkipped);
  return true;
}();

}  // namespace
