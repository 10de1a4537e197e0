// Runs the TOML conformance suite: every valid document must parse to its expected tagged JSON,
// every invalid one must be refused. The few cases where this reader deliberately decides
// otherwise are listed, with the rule behind each, in toml-test-disagreements.txt; any other
// disagreement fails, and so does a listed case that agrees again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/Files.h"
#include "toml/TOMLParser.h"
#include "toml/TOMLSerializer.h"
#include "tools/toml-decoder/TaggedJson.h"

namespace tomllib {
namespace {

namespace fs = std::filesystem;

std::string gDataFolder;  // from the command line; else KORVANE_TESTDATA/toml-test

// Gives an empty path when neither a command-line folder nor the environment variable is set,
// which the tests treat as a reason to skip.
fs::path SuiteFolder() {
  if (!gDataFolder.empty()) return fs::path(gDataFolder);
  const char* data = std::getenv("KORVANE_TESTDATA");
  return data ? fs::path(data) / "toml-test" : fs::path();
}

// Case name (relative path, "/" separators) -> reason.
std::map<std::string, std::string> ListedDisagreements() {
  // Blank lines and lines starting with "#" are skipped. The case name runs to the first blank or
  // tab, and the reason is the rest after the blanks; a line with only a name gets an empty
  // reason.
  std::map<std::string, std::string> listed;
  std::ifstream in(fs::path(KORVANE_SOURCE_DIR) / "tests/toml/toml-test-disagreements.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto space = line.find_first_of(" \t");
    std::string name = line.substr(0, space);
    std::string reason = space == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", space));
    listed[name] = reason;
  }
  return listed;
}

std::vector<fs::path> CasesUnder(const fs::path& folder) {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".toml") cases.push_back(entry.path());
  }
  // Sorting fixes the order of runs and reports whatever order the directory listing gives.
  std::sort(cases.begin(), cases.end());
  return cases;
}

// generic_string uses "/" separators, so names match the list on every platform.
std::string CaseName(const fs::path& suite, const fs::path& file) { return fs::relative(file, suite).generic_string(); }

// Checks one valid case; empty when it agrees, else what went wrong.
std::string CheckValid(const fs::path& file) {
  fs::path expectedFile = file;
  // The expected tree is the ".json" file next to the case with the same name.
  expectedFile.replace_extension(".json");
  nlohmann::json expected = nlohmann::json::parse(platform::ReadFileBytes(platform::PathToUtf8(expectedFile)));
  std::unique_ptr<TTOMLTable> root;
  try {
    root = ParseTOML(platform::ReadFileBytes(platform::PathToUtf8(file)));
  } catch (const std::exception& e) {
    // A refusal is returned as text rather than thrown, so one case cannot stop the rest of the
    // suite.
    return std::string("refused: ") + e.what();
  }
  nlohmann::json actual = ToTaggedJson(*root);
  std::string where;
  if (!SameTaggedJson(expected, actual, where)) {
    // The actual tree is dumped with replacement of invalid UTF-8, so building the message cannot
    // throw on odd string bytes.
    return "different tree at " + where + "\n  expected: " + expected.dump() +
           "\n  actual:   " + actual.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return {};
}

std::string CheckInvalid(const fs::path& file) {
  try {
    auto root = ParseTOML(platform::ReadFileBytes(platform::PathToUtf8(file)));
  } catch (const ETOMLParserException&) {
    return {};
  } catch (const std::exception& e) {
    return std::string("refused with a foreign exception: ") + e.what();
  }
  return "accepted";
}

// Skips when the data folder is missing. Otherwise every case under the part is checked: an
// unlisted case must agree, a listed one must still disagree, and per-folder agreement counts are
// printed at the end.
void RunSuitePart(const char* part, std::string (*check)(const fs::path&)) {
  fs::path suite = SuiteFolder();
  if (suite.empty() || !fs::is_directory(suite / part)) {
    GTEST_SKIP() << "TOML conformance data not found: set KORVANE_TESTDATA or pass the toml-test folder";
  }
  auto listed = ListedDisagreements();
  std::map<std::string, std::pair<int, int>> counts;  // folder -> passed, total
  for (const fs::path& file : CasesUnder(suite / part)) {
    std::string name = CaseName(suite, file);
    // The folder is the case's relative parent; for example, "valid/string/x.toml" counts under
    // "valid/string".
    std::string folder = fs::path(name).parent_path().generic_string();
    std::string problem = check(file);
    auto& [passed, total] = counts[folder];
    ++total;
    if (problem.empty()) ++passed;
    auto entry = listed.find(name);
    if (entry == listed.end()) {
      EXPECT_TRUE(problem.empty()) << name << ": " << problem;
    } else {
      EXPECT_FALSE(problem.empty()) << name << " is listed as a disagreement (" << entry->second
                                    << ") but now agrees: remove it from the list";
    }
  }
  for (const auto& [folder, count] : counts) {
    std::printf("  %-28s %3d of %3d agree\n", folder.c_str(), count.first, count.second);
  }
}

TEST(TOMLConformance, ValidDocumentsGiveTheirExpectedTrees) { RunSuitePart("valid", CheckValid); }

TEST(TOMLConformance, InvalidDocumentsAreRefused) { RunSuitePart("invalid", CheckInvalid); }

// Every valid document this reader accepts reads back the same after the writer wrote it.
std::string CheckRoundTrip(const fs::path& file) {
  std::unique_ptr<TTOMLTable> first;
  try {
    first = ParseTOML(platform::ReadFileBytes(platform::PathToUtf8(file)));
  } catch (const ETOMLParserException&) {
    return {};  // refused on reading: judged by the valid-documents test
  }
  // Writing happens only for documents the reader accepted, so the second parse tests the writer
  // alone.
  std::string written = SerializeTOML(*first);
  std::unique_ptr<TTOMLTable> second;
  try {
    second = ParseTOML(written);
  } catch (const std::exception& e) {
    // The written text is appended, so a failure shows exactly what the writer produced.
    return std::string("written text refused: ") + e.what() + "\n" + written;
  }
  std::string where;
  if (!SameTaggedJson(ToTaggedJson(*first), ToTaggedJson(*second), where)) {
    return "different tree after writing, at " + where + "\n" + written;
  }
  return {};
}

TEST(TOMLConformance, ValidDocumentsRoundTripThroughTheWriter) {
  fs::path suite = SuiteFolder();
  if (suite.empty() || !fs::is_directory(suite / "valid")) {
    GTEST_SKIP() << "TOML conformance data not found: set KORVANE_TESTDATA or pass the toml-test folder";
  }
  int total = 0;
  for (const fs::path& file : CasesUnder(suite / "valid")) {
    ++total;
    std::string problem = CheckRoundTrip(file);
    EXPECT_TRUE(problem.empty()) << CaseName(suite, file) << ": " << problem;
  }
  std::printf("  %d valid documents written and read back\n", total);
}

}  // namespace
}  // namespace tomllib

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so a remaining first argument names the
  // suite folder.
  if (argc > 1) tomllib::gDataFolder = argv[1];
  return RUN_ALL_TESTS();
}
