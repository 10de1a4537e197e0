/*
 * Checks SerializeTOML and the file savers, both against fixed expected text and by round trip.
 * The expected text shows CRLF line ends, double-quoted basic strings, uppercase T and Z in
 * date-times, and floats that read back to the same double. ExpectRoundTrip parses, writes,
 * reparses and compares the two trees through their tagged JSON form. The file fixture gives each
 * test its own temporary folder and resets the atomic-write failure point afterwards, so a point
 * set by one test does not reach the next.
 */
#include "toml/TOMLSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/Files.h"
#include "tests/support/ShowLineEnds.h"
#include "toml/TOML.h"
#include "toml/TOMLParser.h"
#include "tools/toml-decoder/TaggedJson.h"

namespace tomllib {
namespace {

// Failure messages show the CR and LF bytes, so a line-end difference is visible.
std::string Shown(std::string_view text) { return korvane::testing::ShowLineEnds(text); }

// Parses, writes, parses again: the two trees must be the same.
void ExpectRoundTrip(std::string_view text) {
  auto first = ParseTOML(text);
  std::string written = SerializeTOML(*first);
  std::unique_ptr<TTOMLTable> second;
  // A refused reparse ends the check here, since there is no second tree to compare.
  try {
    second = ParseTOML(written);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "input:\n" << text << "\nwritten text is refused: " << e.what() << "\n" << Shown(written);
    return;
  }
  std::string where;
  // SameTaggedJson fills where with the place of the first difference between the two trees.
  EXPECT_TRUE(SameTaggedJson(ToTaggedJson(*first), ToTaggedJson(*second), where))
      << "input:\n"
      << text << "\nwritten:\n"
      << Shown(written) << "\ndiffers at " << where;
}

TEST(TOMLSerializer, WritesTheDocumentedText) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"a = 1", "a = 1\r\n"},
      {"[t]", "\r\n[t]\r\n"},
      {"[[fruit]]\nname = 'apple'\n[[fruit]]\nname = 'banana'",
       "[[fruit]]\r\nname = \"apple\"\r\n\r\n[[fruit]]\r\nname = \"banana\"\r\n"},
      {"d = 1979-05-27 07:32:00z\nt = 07:32:00.5\nl = 1979-05-27t07:32:00",
       "d = 1979-05-27T07:32:00Z\r\nt = 07:32:00.5\r\nl = 1979-05-27T07:32:00\r\n"},
      {"e = []\ns = ['a', 'b']", "e = []\r\ns = [\"a\", \"b\"]\r\n"},
      {"s = \"l\\nt\\tq\\\"b\\\\e\\u001B d\\u007F f\\f\"", "s = \"l\\nt\\tq\\\"b\\\\e\\u001B d\\u007F f\\u000C\"\r\n"},
      {"abc = 1\na-b_1 = 2\n123 = 3\n\"\" = 4\n\"a.b\" = 5\n\"a b\" = 6\n\"\xC3\xA9\" = 7\n\"f\\f\" = 8",
       "abc = 1\r\na-b_1 = 2\r\n123 = 3\r\n\"\" = 4\r\n\"a.b\" = 5\r\n\"a b\" = 6\r\n\"\xC3\xA9\" = 7\r\n\"f\\f\" = "
       "8\r\n"},
      {"[x]\na = 1\n[x.y]\nb = true\n[z]\nc = 2\n[[x.list]]\nd = 3",
       "\r\n[x]\r\na = 1\r\n\r\n[x.y]\r\nb = true\r\n[[x.list]]\r\nd = 3\r\n\r\n[z]\r\nc = 2\r\n"},
      {"n = -5\nb = false", "n = -5\r\nb = false\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    auto root = ParseTOML(c.input);
    std::string first = SerializeTOML(*root);
    EXPECT_EQ(Shown(first), Shown(c.expected)) << "input: " << c.input;
    // A second write of the same tree must give identical text, which fails if writing changes the
    // tree or keeps state between calls.
    EXPECT_EQ(SerializeTOML(*root), first) << "writing twice gives the same text";
  }
}

TEST(TOMLSerializer, WritesFloatsThatReadBackTheSame) {
  // Written with "." whatever the locale, "inf"/"-inf"/"nan", and whole numbers keep a fraction.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {3.0, "3.0"},
      {-0.0, "-0.0"},
      {1e100, "1e+100"},
      {0.1, "0.1"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {5e-324, "5e-324"},
  };
  // Each text is also read back. Non-NaN values must match exactly and keep their sign bit, so
  // -0.0 cannot return as 0.0. 0.1 and 5e-324, the smallest subnormal, check that the digits
  // written are enough to reproduce the double.
  for (const Case& c : cases) {
    TTOMLTable root;
    root.Add("f", std::make_unique<TTOMLFloat>(c.value));
    std::string text = SerializeTOML(root);
    EXPECT_EQ(text, std::string("f = ") + c.text + "\r\n");
    double back = ParseTOML(text)->Find("f")->AsFloat();
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(back)) << text;
    } else {
      EXPECT_EQ(back, c.value) << text;
      EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << text;
    }
  }
}

// These values are built with empty text, so the output comes from the serial value and the kind.
// Offset gets Z, a date drops the time, and a time drops the date. Seconds get three fraction
// digits: .250 from 5.25 s, .000 when whole. 0.5 is noon, and -1.25 is 1899-12-29T06:00.
TEST(TOMLSerializer, WritesBuiltDateTimesByKind) {
  TTOMLTable root;
  double value = 29002 + (7 * 3600 + 32 * 60 + 5.25) / 86400.0;
  root.Add("o", std::make_unique<TTOMLDateTime>(value, dkOffsetDateTime, ""));
  root.Add("l", std::make_unique<TTOMLDateTime>(value, dkLocalDateTime, ""));
  root.Add("d", std::make_unique<TTOMLDateTime>(29002, dkLocalDate, ""));
  root.Add("t", std::make_unique<TTOMLDateTime>(0.5, dkLocalTime, ""));
  root.Add("old", std::make_unique<TTOMLDateTime>(-1.25, dkLocalDateTime, ""));
  EXPECT_EQ(Shown(SerializeTOML(root)),
            Shown("o = 1979-05-27T07:32:05.250Z\r\nl = 1979-05-27T07:32:05.250\r\nd = 1979-05-27\r\n"
                  "t = 12:00:00.000\r\nold = 1899-12-29T06:00:00.000\r\n"));
}

TEST(TOMLSerializer, EveryReadableTreeRoundTrips) {
  // What a plain sections-and-pairs layout cannot say goes inline: tables mixed with other values in
  // one array, arrays of tables inside arrays, tables inside inline tables; and empty keys in headers.
  const char* documents[] = {
      "mixed = [{a = 1}, 2, 'three']",
      "mixed2 = [1, {a = 1}]",
      "nested = [[{a = 1}, {b = 2}], [{c = 3}]]",
      "deep = [{x = [{y = {z = 1}}]}]",
      "[t]\n\"\" = { k = 1 }\n",
      "[\"\"]\nk = 1\n[\"\".\"\"]\nj = 2\n[[\"\".\"\".list]]\nm = 3",
      "[[a]]\n[[a.\"\"]]\nq = 1\n[[a]]\n",
      "f = [1.0, -0.0, inf, -inf, nan, 1e-7, 123456789012345680.0]",
      "e = {}\n[t]\ninner = {}\n[u]\n",
      "s = \"\\u0000\\u0001\\u001F\\u007F\\f\\b\\r\\n\\t\\\"\\\\\xF0\x9F\x98\x80\"",
      "\"k\\u0001\\f\\u007F\" = 1\n[\"\\u0001\".\"\\t\"]\nx = 1",
  };
  // Each document is checked separately, and a failure names its input and the written text.
  for (const char* document : documents) ExpectRoundTrip(document);
}

class TOMLSaveToFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the current test so tests do not share files. It is cleared first
    // so leftovers from an earlier run cannot affect the result.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane_toml_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The save and parse functions take the path as a UTF-8 string.
    file_ = platform::PathToUtf8(dir_ / "settings.toml");
  }
  void TearDown() override {
    platform::SetAtomicWriteFailurePointForTesting(platform::AtomicWriteStep::None);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(TOMLSaveToFile, WritesTheTextWithCrLfAndNoByteOrderMark) {
  auto root = ParseTOML("a = 'x'\n[t]\nb = 2");
  // SaveTOMLFile reports success as true. The bytes are read back raw, so any extra leading bytes
  // or changed line ends would show in the comparison.
  EXPECT_TRUE(SaveTOMLFile(*root, file_));
  EXPECT_EQ(Shown(platform::ReadFileBytes(file_)), Shown("a = \"x\"\r\n\r\n[t]\r\nb = 2\r\n"));
  // A lone scalar gets its line end; an empty table gives an empty file.
  TTOMLInteger scalar(5);
  SaveToFile(scalar, file_);
  EXPECT_EQ(platform::ReadFileBytes(file_), "5\r\n");
  TTOMLTable empty;
  SaveToFile(empty, file_);
  EXPECT_EQ(platform::ReadFileBytes(file_), "");
}

// Each failure point, after a partial write and before the rename, must throw EFileError and leave
// the old bytes intact. The point is cleared before reading back. A final unhindered save confirms
// the new value then replaces the old one.
TEST_F(TOMLSaveToFile, AnInterruptedSaveLeavesTheOldFileWhole) {
  auto oldTree = ParseTOML("interval = 3600\nprojects_url = 'old'");
  auto newTree = ParseTOML("interval = 60\nprojects_url = 'a much longer new address than before'");
  SaveToFile(*oldTree, file_);
  const std::string oldBytes = platform::ReadFileBytes(file_);
  for (auto step : {platform::AtomicWriteStep::AfterPartialWrite, platform::AtomicWriteStep::BeforeRename}) {
    platform::SetAtomicWriteFailurePointForTesting(step);
    EXPECT_THROW(SaveToFile(*newTree, file_), platform::EFileError);
    platform::SetAtomicWriteFailurePointForTesting(platform::AtomicWriteStep::None);
    EXPECT_EQ(platform::ReadFileBytes(file_), oldBytes);
    EXPECT_EQ(ParseTOMLFile(file_)->Find("interval")->AsInteger(), 3600);
  }
  SaveToFile(*newTree, file_);
  EXPECT_EQ(ParseTOMLFile(file_)->Find("interval")->AsInteger(), 60);
}

TEST_F(TOMLSaveToFile, AFileThatCannotBeCreatedRaises) {
  TTOMLTable root;
  // A save into a folder that does not exist, and a parse of a file that does not exist, must both
  // throw rather than return.
  EXPECT_THROW(SaveTOMLFile(root, platform::PathToUtf8(dir_ / "missing" / "settings.toml")), platform::EFileError);
  EXPECT_THROW(ParseTOMLFile(platform::PathToUtf8(dir_ / "missing.toml")), platform::EFileError);
}

}  // namespace
}  // namespace tomllib
