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

// A history ends where the page loaded in its state is: a text set as the same text in the
// markup, a second press without a release with nothing active once it is over.
TEST(LayoutDumpTool, AHistoryEndsAsThePageLoadedInItsState) {
  TFolder folder;
  const std::string narrow = "<!DOCTYPE html><div id=d style='width:60px'>x</div><p id=after>after</p>";
  const std::string pressed =
      "<!DOCTYPE html><style>body{margin:0} #b{position:absolute;top:0;left:0;width:100px;height:50px}"
      "#a{position:relative;width:100px;height:50px} #a:hover{left:300px} :active{padding-top:3px}"
      "#c{margin-top:100px;height:30px}</style><div id=b>b</div><div id=a>a</div><div id=c>c</div>";
  const std::string nested = "<!DOCTYPE html><div id=d>lead <span id=c>child</span> tail</div><p id=after>after</p>";
  struct TCase {
    std::string Html;
    const char* Steps;
    std::string Loaded;  // the page loaded in the state the steps leave
    float Height;        // its content's height
  };
  const TCase cases[] = {
      {narrow, "text d \"alpha beta gamma delta\"",
       "<!DOCTYPE html><div id=d style='width:60px'>alpha beta gamma delta</div><p id=after>after</p>", 120},
      {narrow, "text d \" \"", "<!DOCTYPE html><div id=d style='width:60px'> </div><p id=after>after</p>", 48},
      // The hover moves a from under the pointer, so that the first press lands on b.
      {pressed, "hover a; press; press c; refresh", pressed, 180},
      {pressed, "hover a; press; capture-lost; hover c", pressed, 180},
      // A batch of changes, the second to an element the first took off the page; and a click
      // whose handler changes the page.
      {nested, "begin; text d \"new text\"; text c orphan; attr after style \"margin-left:10px\"; end",
       "<!DOCTYPE html><div id=d>new text</div><p id=after style='margin-left:10px'>after</p>", 72},
      {nested, "on-click c false; begin; text d replaced; remove after; end; click c",
       "<!DOCTYPE html><div id=d>replaced</div>", 32},
  };
  for (const TCase& c : cases) {
    std::ostringstream errors;
    ASSERT_EQ(RunLayoutDump({"--steps", c.Steps, "--out", folder.Out(), folder.Page("page.html", c.Html)}, errors), 0)
        << errors.str();
    ASSERT_EQ(RunLayoutDump({"--out", folder.Out(), folder.Page("loaded.html", c.Loaded)}, errors), 0) << errors.str();
    const nlohmann::json stepped = folder.Dump("page.json");
    const nlohmann::json loaded = folder.Dump("loaded.json");
    ASSERT_TRUE(stepped.is_object() && loaded.is_object()) << c.Steps;
    EXPECT_EQ(stepped["boxes"], loaded["boxes"]) << c.Steps << "\n  " << Boxes(stepped) << "\n  " << Boxes(loaded);
    EXPECT_EQ(stepped["content"], loaded["content"]) << c.Steps;
    EXPECT_EQ(stepped["content"][1].get<float>(), c.Height) << c.Steps;
  }
}

// A press that a hover takes off the element it names lands elsewhere: said, and the dump goes on.
TEST(LayoutDumpTool, APressThatLandsOnAnotherElementIsSaid) {
  TFolder folder;
  // Hovered, a moves under b, which takes the pointer from it, and a moves back.
  const std::string page = folder.Page(
      "page.html",
      "<!DOCTYPE html><style>body{margin:0} div{width:100px;height:50px} #a{position:relative} #a:hover{left:300px}"
      " #b{position:absolute;top:0;left:300px}</style><div id=a>a</div><div id=b>b</div>");
  std::ostringstream errors;
  ASSERT_EQ(RunLayoutDump({"--steps", "click b; press a; release", "--out", folder.Out(), page}, errors), 0)
      << errors.str();
  EXPECT_EQ(errors.str(), page + ": step 2 (\"press a\"): the press lands on <div id=b>, not on \"a\"\n");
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

TEST(LayoutDumpTool, WrongArgumentsAreNamedAndNothingIsWritten) {
  TFolder folder;
  const std::string page = folder.Page("p.html", "<!DOCTYPE html><p id=p>p</p>");
  struct TCase {
    std::vector<std::string> Arguments;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--steps", "hover p", "--steps", "leave"}, "--steps is given twice"},
      {{"--width", "320", "--width", "400"}, "--width is given twice"},
      {{"--width", "0"}, "--width must be a number above 0 and below 1000000, not \"0\""},
      {{"--height", "wide"}, "--height must be a number above 0 and below 1000000, not \"wide\""},
      {{"--width", "1e6"}, "--width must be a number above 0 and below 1000000, not \"1e6\""},
      {{"--frob", "x"}, "no option is called --frob"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> arguments = c.Arguments;
    arguments.insert(arguments.end(), {"--out", folder.Out(), page});
    std::ostringstream errors;
    EXPECT_EQ(RunLayoutDump(arguments, errors), 2) << c.Message;
    EXPECT_NE(errors.str().find(c.Message), std::string::npos) << c.Message << ":\n" << errors.str();
    EXPECT_FALSE(fs::exists(folder.Out())) << c.Message << ": something was written";
  }
  std::ostringstream errors;
  EXPECT_EQ(RunLayoutDump({"--out", folder.Out(), page, "--steps"}, errors), 2);
  EXPECT_NE(errors.str().find("--steps needs a value"), std::string::npos) << errors.str();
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
