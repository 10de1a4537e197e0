// The layout measured against a browser: tools/layout-dump lays out every page of
// $KORVANE_TESTDATA/layout/pages and of tests/engine/layout/pages, and its boxes are compared with the
// browser's in the refs/ folder beside them, within 1 px on x, y, width and height (layout/README.md). A box that
// differs must be listed in layout-differences.txt beside this file with the quantities that differ, each by how
// much (ours less the browser's), and its reason; a listed box is held to those amounts within 1 px and to the
// browser's in every other quantity. Any other difference fails, and so does a listed box that matches. Prints
// the matched share per page and overall. KORVANE_LIST_LAYOUT_FAILURES=1 prints the boxes that fail as lines
// for the list (with their reason when listed, "?" otherwise).
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonText.h"
#include "tests/engine/html/DifferenceList.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

constexpr double kTolerance = 1.0;

// The quantities of a box, in the order of its JSON array.
constexpr std::array<std::string_view, 4> kQuantities = {"x", "y", "width", "height"};

// A box of the list: how far each quantity of ours stands from the browser's (0 where none is
// listed), or that one side has no box at all.
struct TListedBox {
  std::array<double, 4> Amount{};
  bool Box = false;  // "box": ours or the browser's is none
  std::string Reason;
};

// Reads the quantities of a list entry: "box", or words like "y+16" and "width-7.5" (a quantity and
// how far ours stands from the browser's), each quantity at most once. An error message, or "".
std::string ReadQuantities(std::string_view text, TListedBox& listed) {
  listed.Amount = {};
  listed.Box = false;
  std::array<bool, 4> seen{};
  std::istringstream words{std::string(text)};
  std::string word;
  size_t count = 0;
  while (words >> word) {
    ++count;
    if (word == "box") {
      listed.Box = true;
      continue;
    }
    const size_t sign = word.find_first_of("+-");
    const auto at = std::find(kQuantities.begin(), kQuantities.end(), word.substr(0, sign));
    if (sign == std::string::npos || at == kQuantities.end()) return "no quantity with an amount: \"" + word + "\"";
    const size_t index = static_cast<size_t>(at - kQuantities.begin());
    double amount = 0;
    const char* begin = word.data() + sign + (word[sign] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, word.data() + word.size(), amount);
    if (error != std::errc() || end != word.data() + word.size() || std::fabs(amount) <= kTolerance)
      return "no amount beyond " + std::to_string(kTolerance) + " px: \"" + word + "\"";
    if (seen[index]) return "a quantity twice: \"" + word + "\"";
    seen[index] = true;
    listed.Amount[index] = amount;
  }
  if (count == 0) return "no quantities";
  if (listed.Box && count > 1) return "\"box\" stands alone";
  return "";
}

// An amount as the list writes it: signed, to two decimals at most ("+7.66", "-16", "+0").
std::string AmountText(double amount) {
  char number[32];
  std::snprintf(number, sizeof number, "%+.2f", amount);
  std::string written = number;
  while (written.back() == '0') written.pop_back();
  if (written.back() == '.') written.pop_back();
  return written;
}

// The quantities in which ours stands from the browser's, as the list writes them ("" for none).
std::string QuantitiesText(const nlohmann::json& expected, const nlohmann::json& actual) {
  const auto usable = [](const nlohmann::json& box) { return box.is_array() && box.size() == 4; };
  if (!usable(expected) || !usable(actual)) return expected.is_null() == actual.is_null() ? "" : "box";
  std::string text;
  for (size_t i = 0; i < 4; ++i) {
    const double amount = actual[i].get<double>() - expected[i].get<double>();
    if (std::fabs(amount) <= kTolerance) continue;
    if (!text.empty()) text += ' ';
    text += std::string(kQuantities[i]) + AmountText(amount);
  }
  return text;
}

// What fails in a box, "" when it keeps to the browser's within 1 px or, when listed, to the amounts
// of its entry within 1 px.
std::string BoxFailure(const nlohmann::json& expected, const nlohmann::json& actual, const TListedBox* listed) {
  const std::string differs = QuantitiesText(expected, actual);
  if (listed == nullptr) return differs.empty() ? "" : "differs in " + differs;
  if (differs.empty()) return "listed as a difference but matches";
  if (listed->Box || differs == "box")
    return listed->Box && differs == "box"
               ? ""
               : "listed for " + std::string(listed->Box ? "box" : "its quantities") + " but differs in " + differs;
  for (size_t i = 0; i < 4; ++i) {
    const double amount = actual[i].get<double>() - expected[i].get<double>();
    if (std::fabs(amount - listed->Amount[i]) > kTolerance)
      return "differs in " + differs + ", where its entry allows " + std::string(kQuantities[i]) +
             AmountText(listed->Amount[i]);
  }
  return "";
}

nlohmann::json ReadJsonFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nlohmann::json();
  std::ostringstream text;
  text << in.rdbuf();
  return platform::ParseJson(text.str());
}

std::string BoxText(const nlohmann::json& box) { return box.is_null() ? "null" : box.dump(); }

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

  // page -> id -> what the entry allows
  std::map<std::string, std::map<std::string, TListedBox>> listed;
  for (const auto& fields : ReadDifferenceRows("layout-differences.txt", "tests/engine/layout")) {
    if (fields.size() != 4) {
      ADD_FAILURE() << "an entry is page, id, quantities and reason, each after a tab: " << fields.front();
      continue;
    }
    TListedBox& entry = listed[fields[0]][fields[1]];
    if (const std::string error = ReadQuantities(fields[2], entry); !error.empty())
      ADD_FAILURE() << fields[0] << " #" << fields[1] << ": " << error;
    entry.Reason = fields[3];
  }
  std::set<std::string> listedSeen;  // "page\tid"
  const bool listFailures = std::getenv("KORVANE_LIST_LAYOUT_FAILURES") != nullptr;

  int totalBoxes = 0, totalMatched = 0, totalListed = 0, totalFailed = 0;
  for (const fs::path& page : pages) {
    const std::string name = page.stem().string();
    const nlohmann::json expected = ReadJsonFile(page.parent_path().parent_path() / "refs" / (name + ".json"));
    const nlohmann::json actual = ReadJsonFile(out.Path / (name + ".json"));
    if (!expected.contains("boxes")) continue;
    const auto& pageList = listed[name];
    int boxes = 0, matched = 0, differ = 0, failed = 0;
    for (const auto& [id, box] : expected["boxes"].items()) {
      ++boxes;
      const nlohmann::json ours =
          actual.contains("boxes") && actual["boxes"].contains(id) ? actual["boxes"][id] : nlohmann::json();
      const auto entry = pageList.find(id);
      const TListedBox* listedBox = entry != pageList.end() ? &entry->second : nullptr;
      if (listedBox != nullptr) listedSeen.insert(name + '\t' + id);
      const std::string failure = BoxFailure(box, ours, listedBox);
      if (failure.empty()) {
        ++(listedBox != nullptr ? differ : matched);
        continue;
      }
      ++failed;
      if (listFailures) {
        std::printf("%s\t%s\t%s\t%s\n", name.c_str(), id.c_str(), QuantitiesText(box, ours).c_str(),
                    listedBox != nullptr ? listedBox->Reason.c_str() : "?");
      }
      ADD_FAILURE() << name << " #" << id << " (" << page.string() << "): " << failure
                    << "\n  expected: " << BoxText(box) << "\n  actual:   " << BoxText(ours);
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
    for (const auto& [id, entry] : ids)
      if (!listedSeen.contains(name + '\t' + id))
        ADD_FAILURE() << "listed difference of no box of the pages (stale entry?): " << name << " #" << id;
  }
}

// A listed box is held to the quantities its entry names, by the amounts it gives, and to the
// browser's in every other quantity; an unlisted one to the browser's. Each within 1 px.
TEST(LayoutReference, AListedBoxIsHeldToItsQuantitiesAndAmounts) {
  const nlohmann::json browser = nlohmann::json::array({10, 20, 100, 50});
  struct TCase {
    const char* Quantities;  // the entry's; null for an unlisted box
    std::array<double, 4> Ours;
    bool Fails;
  };
  const TCase cases[] = {
      {"y+16", {10, 36, 100, 50}, false},
      {"y+16", {10.5, 36.8, 99.2, 50}, false},
      // A box listed for its y whose width moved by 7.66 px.
      {"y+16", {10, 36, 107.66, 50}, true},
      {"y+16", {10, 40, 100, 50}, true},
      {"y+16", {10, 20, 100, 50}, true},  // it matches: the entry is stale
      {"y-16 width+7.66", {10, 4, 107.66, 50}, false},
      {"y-16 width+7.66", {10, 4, 100, 50}, true},
      {"box", {10, 20, 100, 50}, true},
      {nullptr, {10, 20, 100.9, 50}, false},
      {nullptr, {10, 20, 101.5, 50}, true},
  };
  for (const TCase& c : cases) {
    TListedBox entry;
    if (c.Quantities != nullptr) {
      ASSERT_EQ(ReadQuantities(c.Quantities, entry), "") << c.Quantities;
    }
    const nlohmann::json ours = nlohmann::json::array({c.Ours[0], c.Ours[1], c.Ours[2], c.Ours[3]});
    const std::string failure = BoxFailure(browser, ours, c.Quantities != nullptr ? &entry : nullptr);
    EXPECT_EQ(!failure.empty(), c.Fails) << (c.Quantities != nullptr ? c.Quantities : "unlisted") << " / "
                                         << BoxText(ours) << ": " << failure;
  }
  // A box that only one side has.
  TListedBox box;
  ASSERT_EQ(ReadQuantities("box", box), "");
  EXPECT_EQ(BoxFailure(nlohmann::json(), browser, &box), "");
  EXPECT_EQ(BoxFailure(browser, nlohmann::json(), &box), "");
  EXPECT_NE(BoxFailure(nlohmann::json(), browser, nullptr), "");
  EXPECT_EQ(QuantitiesText(browser, nlohmann::json::array({10, 36, 107.66, 50})), "y+16 width+7.66");
  // Entries that name no quantity, or one without an amount beyond the tolerance, are refused.
  for (const char* wrong : {"", "z+3", "y", "y+abc", "y+0.5", "y+3 y+4", "box y+3", "y+3x"}) {
    TListedBox entry;
    EXPECT_NE(ReadQuantities(wrong, entry), "") << "\"" << wrong << "\"";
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
