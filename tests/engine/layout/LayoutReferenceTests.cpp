// The layout measured against a browser: tools/layout-dump lays out every page of
// $KORVANE_TESTDATA/layout/pages and of tests/engine/layout/pages, and its boxes are compared with the
// browser's in the refs/ folder beside them, within 1 px on x, y, width and height (layout/README.md). A box that
// differs must be listed with its reason in layout-differences.txt beside this file (a whole page with the id "*"); any
// other difference fails, and so does a listed box that matches. Prints the matched share per page and overall.
// KORVANE_LIST_LAYOUT_FAILURES=1 prints unlisted differences as lines for the list.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/JsonText.h"
#include "tests/engine/html/DifferenceList.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

constexpr double kTolerance = 1.0;

nlohmann::json ReadJsonFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nlohmann::json();
  std::ostringstream text;
  text << in.rdbuf();
  return platform::ParseJson(text.str());
}

std::string BoxText(const nlohmann::json& box) { return box.is_null() ? "null" : box.dump(); }

bool BoxesMatch(const nlohmann::json& expected, const nlohmann::json& actual) {
  if (expected.is_null()) return actual.is_null();
  if (!actual.is_array() || actual.size() != 4 || expected.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (!actual[i].is_number() || std::fabs(actual[i].get<double>() - expected[i].get<double>()) > kTolerance)
      return false;
  }
  return true;
}

// A temporary folder, removed with its files when the test ends.
class TTemporaryFolder {
 public:
  TTemporaryFolder() : Path(fs::temp_directory_path() / ("korvane-layout-dump-" + std::to_string(::getpid()))) {
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TTemporaryFolder() {
    std::error_code error;
    fs::remove_all(Path, error);
  }
  const fs::path Path;
};

TEST(LayoutReference, PagesMatchTheBrowserWithinOnePixel) {
  const char* rootVariable = std::getenv("KORVANE_TESTDATA");
  const fs::path shared = fs::path(rootVariable ? rootVariable : "") / "layout";
  if (rootVariable == nullptr || !fs::is_directory(shared / "pages") || !fs::is_directory(shared / "refs"))
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with layout/pages and layout/refs; comparison not run";

  // The shared pages and this engine's own, each page's reference in refs/ beside its pages/.
  std::vector<fs::path> pages;
  for (const fs::path& folder : {shared, fs::path(KORVANE_SOURCE_DIR) / "tests/engine/layout"}) {
    for (const auto& entry : fs::directory_iterator(folder / "pages"))
      if (entry.path().extension() == ".html") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  TTemporaryFolder out;
  std::string command = std::string("'") + KORVANE_LAYOUT_DUMP + "' --out '" + out.Path.string() + "'";
  for (const fs::path& page : pages) command += " '" + page.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // page -> id ("*" for every box of the page) -> reason
  std::map<std::string, std::map<std::string, std::string>> listed;
  for (const auto& fields : ReadDifferenceRows("layout-differences.txt", "tests/engine/layout"))
    if (fields.size() >= 3) listed[fields[0]][fields[1]] = fields[2];
  std::set<std::string> listedSeen;  // "page\tid"
  const bool listFailures = std::getenv("KORVANE_LIST_LAYOUT_FAILURES") != nullptr;

  int totalBoxes = 0, totalMatched = 0, totalListed = 0, totalFailed = 0;
  for (const fs::path& page : pages) {
    const std::string name = page.stem().string();
    const nlohmann::json expected = ReadJsonFile(page.parent_path().parent_path() / "refs" / (name + ".json"));
    const nlohmann::json actual = ReadJsonFile(out.Path / (name + ".json"));
    if (!expected.contains("boxes")) continue;
    const auto& pageList = listed[name];
    const bool wholePage = pageList.contains("*");
    int boxes = 0, matched = 0, differ = 0, failed = 0;
    for (const auto& [id, box] : expected["boxes"].items()) {
      ++boxes;
      const nlohmann::json ours =
          actual.contains("boxes") && actual["boxes"].contains(id) ? actual["boxes"][id] : nlohmann::json();
      const bool isListed = wholePage || pageList.contains(id);
      if (BoxesMatch(box, ours)) {
        ++matched;
        if (isListed && !wholePage) ADD_FAILURE() << "listed as a difference but matches: " << name << " #" << id;
      } else if (isListed) {
        ++differ;
        listedSeen.insert(name + '\t' + (wholePage ? "*" : id));
      } else {
        ++failed;
        if (listFailures) std::printf("%s\t%s\t?\n", name.c_str(), id.c_str());
        ADD_FAILURE() << name << " #" << id << " (" << page.string() << ")\n  expected: " << BoxText(box)
                      << "\n  actual:   " << BoxText(ours);
      }
    }
    std::printf("%-30s %3d/%3d boxes %6.1f%% matched, %3d listed differences, %3d failed\n", name.c_str(), matched,
                boxes, boxes > 0 ? 100.0 * matched / boxes : 100.0, differ, failed);
    totalBoxes += boxes;
    totalMatched += matched;
    totalListed += differ;
    totalFailed += failed;
  }
  std::printf("overall: %d/%d boxes %.1f%% matched, %d listed differences, %d failed\n", totalMatched, totalBoxes,
              totalBoxes > 0 ? 100.0 * totalMatched / totalBoxes : 100.0, totalListed, totalFailed);
  for (const auto& [name, ids] : listed) {
    for (const auto& [id, reason] : ids)
      if (!listedSeen.contains(name + '\t' + id))
        ADD_FAILURE() << "listed difference not met (stale entry?): " << name << " #" << id;
  }
}

// Real manual pages of well-known projects (tests/engine/layout/real-pages: pages prepared by
// tools/real-pages with their licences, chromium's boxes in refs/): every element's box counts as
// matched when x, width and height are within 4 px and y within 2 % of the page's height. A page whose
// share falls below its threshold in thresholds.txt fails: a regression on real pages.
TEST(LayoutReference, RealPagesStayAtTheirShares) {
  const fs::path folder = fs::path(KORVANE_SOURCE_DIR) / "tests/engine/layout/real-pages";
  std::map<std::string, double> thresholds;
  {
    std::ifstream in(folder / "thresholds.txt");
    ASSERT_TRUE(in) << (folder / "thresholds.txt").string();
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line.front() == '#') continue;
      std::istringstream fields(line);
      std::string page;
      double share = 0;
      if (fields >> page >> share) thresholds[page] = share;
    }
  }
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(folder / "pages"))
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  ASSERT_FALSE(pages.empty());
  TTemporaryFolder out;
  std::string command = std::string("'") + KORVANE_LAYOUT_DUMP + "' --out '" + out.Path.string() + "'";
  for (const fs::path& page : pages) command += " '" + page.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (const fs::path& page : pages) {
    const std::string name = page.stem().string();
    const nlohmann::json expected = ReadJsonFile(folder / "refs" / (name + ".json"));
    const nlohmann::json actual = ReadJsonFile(out.Path / (name + ".json"));
    ASSERT_TRUE(expected.contains("boxes")) << "no reference for " << name;
    const double yTolerance = 0.02 * expected.value("page_height", 0.0);
    int boxes = 0;
    int matched = 0;
    for (const auto& [id, box] : expected["boxes"].items()) {
      ++boxes;
      const nlohmann::json ours =
          actual.contains("boxes") && actual["boxes"].contains(id) ? actual["boxes"][id] : nlohmann::json();
      if (box.is_null()) {
        matched += ours.is_null();
        continue;
      }
      if (!ours.is_array() || ours.size() != 4) continue;
      const auto near = [&](size_t i, double tolerance) {
        return ours[i].is_number() && std::fabs(ours[i].get<double>() - box[i].get<double>()) <= tolerance;
      };
      matched += near(0, 4) && near(1, yTolerance) && near(2, 4) && near(3, 4);
    }
    const double share = boxes > 0 ? 100.0 * matched / boxes : 100.0;
    std::printf("%-40s %5d boxes %6.1f%% within the loose tolerance\n", name.c_str(), boxes, share);
    ASSERT_TRUE(thresholds.contains(name)) << name << " has no threshold in thresholds.txt";
    EXPECT_GE(share, thresholds[name]) << name << ": " << matched << " of " << boxes << " boxes";
  }
}

}  // namespace
}  // namespace orvel
