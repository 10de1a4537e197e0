/*
 * Checks FormatText: arguments fill %-placeholders in order whatever their letter, "%%" gives one
 * percent sign and booleans print as -1 and 0. Argument text is inserted as it is, and
 * placeholders without an argument stay in the output.
 */
#include "platform/log/Format.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FormatText, FillsPlaceholdersInOrder) {
  EXPECT_EQ(FormatText("%d project packages found for project \"%s\"", 3, "common"),
            "3 project packages found for project \"common\"");
  EXPECT_EQ(FormatText("100%% of %u", 7u), "100% of 7");
}

TEST(FormatText, BooleansPrintAsMinusOneAndZero) {
  EXPECT_EQ(FormatText("a=%s b=%d", true, false), "a=-1 b=0");
}

TEST(FormatText, OutsideTextIsNeverReadAsAFormat) {
  std::string outside = "%s%d%n%x";
  EXPECT_EQ(FormatText("value: %s", outside), "value: %s%d%n%x");
}

TEST(FormatText, MissingArgumentsLeaveThePlaceholder) {
  EXPECT_EQ(FormatText("%s and %s", "one"), "one and %s");
  // A lone trailing percent sign is kept as it is.
  EXPECT_EQ(FormatText("trailing %"), "trailing %");
}

}  // namespace
}  // namespace platform
