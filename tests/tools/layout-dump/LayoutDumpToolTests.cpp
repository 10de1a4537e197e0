// layout-dump (tools/layout-dump/LayoutDumpTool.h): a page's history replayed with --steps, layouts
// with every cache off, the content's size on every dump, and the errors that write nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/JsonText.h"
#include "tools/layout-dump/LayoutDumpTool.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

// A folder of its own for a test's pages and dumps, removed with them when the test ends.
class TFolder {
 public:
  TFolder() : Path(fs::temp_directory_path() / ("korvane-layout-dump-" + std::to_string(::getpid()))) {
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TFolder() {
    std::error_code error;
    fs::remove_all(Path, error);
  }
  std::string Page(const std::string& name, const std::string& html) const {
    std::ofstream(Path / name, std::ios::binary) << html;
    return (Path / name).string();
  }
  std::string Out() const { return (Path / "out").string(); }
  nlohmann::json Dump(const std::string& name) const {
    std::ifstream in(Path / "out" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  }

  const fs::path Path;
};

// The page's boxes as their JSON text, for messages.
std::string Boxes(const nlohmann::json& dump) { return dump.is_object() ? dump["boxes"].dump() : "(no dump)"; }

TEST(LayoutDumpTool, StepsReplayAHistoryBeforeTheBoxesAreWritten) {
  TFolder folder;
  const std::string page =
      folder.Page("page.html",
                  "<!DOCTYPE html><style>body{margin:0}div{height:20px}p{height:10px;margin:0}#h:hover+p{width:50px}"
                  "@media (max-width:400px){p{height:30px}}</style><div id=h>h</div><p id=p></p>");
  struct TCase {
    const char* Steps;
    float Viewport;
    std::vector<float> Paragraph;  // x, y, width, height
    std::vector<float> Content;
  };
  const TCase cases[] = {
      {nullptr, 800, {0, 20, 800, 10}, {800, 30}},
      {"hover h", 800, {0, 20, 50, 10}, {800, 30}},
      {"hover h; leave", 800, {0, 20, 800, 10}, {800, 30}},
      {"width 320", 320, {0, 20, 320, 30}, {320, 50}},
      {"width 320; hover h; text h \"two words\"", 320, {0, 20, 320, 30}, {320, 50}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> arguments = {"--out", folder.Out(), page};
    if (c.Steps != nullptr) arguments.insert(arguments.begin(), {"--steps", c.Steps});
    std::ostringstream errors;
    ASSERT_EQ(RunLayoutDump(arguments, errors), 0) << errors.str();
    const nlohmann::json dump = folder.Dump("page.json");
    const char* steps = c.Steps != nullptr ? c.Steps : "(none)";
    ASSERT_TRUE(dump.is_object()) << steps;
    EXPECT_EQ(dump["viewport"].get<float>(), c.Viewport) << steps;
    EXPECT_EQ(dump["content"].get<std::vector<float>>(), c.Content) << steps << ": " << dump["content"].dump();
    EXPECT_EQ(dump["boxes"]["p"].get<std::vector<float>>(), c.Paragraph) << steps << ": " << Boxes(dump);
  }
}

TEST(LayoutDumpTool, AStepThatCannotRunIsAnErrorAndNothingIsWritten) {
  TFolder folder;
  // Each step names elements of both pages; the second page fails where the first did not.
  const std::vector<std::string> pages = {
      folder.Page("a.html", "<!DOCTYPE html><p id=p>p</p><p id=q>q</p>"),
      folder.Page("b.html", "<!DOCTYPE html><p id=p>p</p><p id=q style='display:none'>q</p>")};
  struct TCase {
    const char* Steps;
    const char* Message;
  };
  const TCase cases[] = {
      {"hover p; frob", "no step is called \"frob\""},
      {"width -3", "the width must be above 0"},
      {"hover p; hover nobody", "a.html: step 2 (\"hover nobody\"): no element has the id \"nobody\""},
      {"hover q", "b.html: step 1 (\"hover q\"): the element has no box to point at"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> arguments = {"--steps", c.Steps, "--out", folder.Out()};
    arguments.insert(arguments.end(), pages.begin(), pages.end());
    std::ostringstream errors;
    EXPECT_EQ(RunLayoutDump(arguments, errors), 2) << c.Steps;
    EXPECT_NE(errors.str().find(c.Message), std::string::npos) << c.Steps << ":\n" << errors.str();
    EXPECT_FALSE(fs::exists(folder.Out())) << c.Steps << ": something was written";
  }
}

// A fast path of the table's measure once split what the line glues (two words of one element): with
// every cache off the table is measured as the line lays the cell out.
TEST(LayoutDumpTool, NoCachesLaysOutWithEveryAnswerComputedAfresh) {
  TFolder folder;
  const std::string page =
      folder.Page("table.html",
                  "<!DOCTYPE html><table id=t><tr><td style='width:50px'>a<td>b<tr><td colspan=2>aaaa<!---->b</table>");
  std::ostringstream errors;
  ASSERT_EQ(RunLayoutDump({"--no-caches", "--out", folder.Out(), page}, errors), 0) << errors.str();
  const nlohmann::json dump = folder.Dump("table.json");
  ASSERT_TRUE(dump.is_object());
  EXPECT_EQ(dump["boxes"]["t"].get<std::vector<float>>(), (std::vector<float>{8, 8, 88, 42})) << Boxes(dump);
}

}  // namespace
}  // namespace orvel
