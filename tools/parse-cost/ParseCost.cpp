// What one parse of one file costs, for tools/bench-instructions, which runs this program under
// callgrind and massif: "parse" reads the file and parses it, "baseline" reads it and does the
// parser's preparation only (the run the script subtracts; for most parsers just the reading),
// "units" prints how many units of the parser's figure the file holds and their name, "generate"
// writes the input of a parser's speed benchmark, "counts" parses the file and prints the counts of
// the engine's units of work that one parse did (WorkCounters.h), one "name count" a line.
//
//   korvane_parse_cost list
//   korvane_parse_cost generate <parser> <bytes> <file>
//   korvane_parse_cost baseline <parser> <file>
//   korvane_parse_cost units <parser> <file>
//   korvane_parse_cost parse <parser> <file>
//   korvane_parse_cost counts <parser> <file>
//
// A parser is one entry of kParsers: its name, its benchmark's input generator and the work
// measured, which returns a count so that nothing of it can be optimised away. Most are measured
// per input byte. The cascade is measured per element: its preparation parses the page and the
// style sheet and builds the elements, and its figure is what the cascade adds to that. The layout
// is measured per byte of the page: its preparation builds the document (parse, cascade, render
// tree), and its figure is what one layout at 800 px adds to that. The view is measured per page:
// one of three fixed pages (the size asked for is ignored) from its bytes to its first painted
// frame (ViewBenchInput.h); and per byte on two generated pages of the size asked for, a long
// article and the HTML benchmark's page. Tearing a page down is measured per page: the first frame
// with the view torn down after it, less the first frame with the view left standing. A hover is
// measured per page too: the first frame with a colour hover and its repaint after it, less the
// first frame alone (on the tutorial, and on the long article with a rule for hovered links).
#include "engine/base/WorkCounters.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "tests/engine/css/CssBenchInput.h"
#include "tests/engine/dom/CascadeBenchInput.h"
#include "tests/engine/html/HtmlBenchInput.h"
#include "tests/engine/layout/LayoutBenchInput.h"
#include "tests/engine/view/ViewBenchInput.h"
#include "tests/toml/TomlBenchInput.h"
#include "toml/TOMLParser.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

struct TParserEntry {
  const char* Name;
  std::string (*Generate)(size_t bytes);
  size_t (*Parse)(std::string_view text);
  // The preparation that the baseline run does too (null: none), and the units of the figure
  // (null: the input's bytes).
  size_t (*Prepare)(std::string_view text) = nullptr;
  const char* Unit = "byte";
  size_t (*Units)(std::string_view text) = nullptr;
};

// The layout of a page; its preparation builds the document.
size_t BuildDocument(std::string_view text) { return orvel::TLayoutBench(text).Document->Elements.size(); }

size_t Layout(std::string_view text) {
  orvel::TLayoutBench bench(text);
  return bench.Layout() > 0 ? text.size() : 0;
}

size_t CascadeElements(std::string_view text) { return orvel::TCascadeBench(text).Elements; }

size_t Cascade(std::string_view text) {
  orvel::TCascadeBench bench(text);
  bench.Cascade();
  return bench.Elements;
}

constexpr char kArticle[] = "article";
constexpr char kLayoutPage[] = "layout-page";
constexpr char kTutorial[] = "tutorial";
// Generated pages, shown with the short article's settings.
constexpr char kLongArticle[] = "long-article";
constexpr char kPage[] = "page";

// The bytes of the view bench page of that name (empty when it cannot be had), and its first
// frame shown with a file's bytes.
template <const char* Name>
std::string ViewPage(size_t /*bytes*/) {
  for (const orvel::TViewBenchPage& page : orvel::ViewBenchPages()) {
    if (page.Name == Name) return page.Bytes;
  }
  std::fprintf(stderr, "the view page %s is not available\n", Name);
  return std::string();
}
template <const char* Name>
size_t ViewFirstFrame(std::string_view text) {
  return orvel::PaintFirstFrame(orvel::ViewBenchPageWithBytes(Name, std::string(text)));
}
template <const char* Name>
size_t ViewFirstFrameKept(std::string_view text) {
  return orvel::PaintFirstFrameAndKeep(orvel::ViewBenchPageWithBytes(Name, std::string(text)));
}
size_t OnePage(std::string_view /*text*/) { return 1; }

// A colour hover and the repaint after it: on the tutorial its "next" button (border and
// background), on the long article its first link, under a rule that gives hovered links a colour.
size_t ViewTutorialHover(std::string_view text) {
  return orvel::PaintHoveredFrame(orvel::ViewBenchPageWithBytes(kTutorial, std::string(text)), "#next-button");
}
std::string GenerateHoverArticle(size_t bytes) {
  std::string page = orvel::GenerateLongArticle(bytes);
  const size_t style = page.find("</style>");
  if (style != std::string::npos) page.insert(style, "a:hover { color: #0b0080 }\n");
  return page;
}
size_t ViewLongArticleHover(std::string_view text) {
  return orvel::PaintHoveredFrame(orvel::ViewBenchPageWithBytes(kLongArticle, std::string(text)), "a");
}

const TParserEntry kParsers[] = {
    {"css", orvel::GenerateStyleSheet, orvel::ParseStyleSheetText},
    {"css-values", orvel::GenerateStyleSheet, orvel::ParseStyleSheetValues},
    {"sheet", orvel::GenerateStyleSheet, orvel::BuildStyleSheet},
    {"html", orvel::GeneratePage,
     [](std::string_view text) { return orvel::ParseHtml(text) != nullptr ? text.size() : 0; }},
    {"toml", tomllib::GenerateTomlDocument,
     [](std::string_view text) { return tomllib::ParseTOML(text) != nullptr ? text.size() : 0; }},
    {"cascade", orvel::GeneratePage, Cascade, CascadeElements, "element", CascadeElements},
    {"layout", orvel::GeneratePage, Layout, BuildDocument},
    {"view-article", ViewPage<kArticle>, ViewFirstFrame<kArticle>, nullptr, "page", OnePage},
    {"view-layout-page", ViewPage<kLayoutPage>, ViewFirstFrame<kLayoutPage>, nullptr, "page", OnePage},
    {"view-tutorial", ViewPage<kTutorial>, ViewFirstFrame<kTutorial>, nullptr, "page", OnePage},
    {"view-long-article", orvel::GenerateLongArticle, ViewFirstFrame<kLongArticle>},
    {"view-page", orvel::GeneratePage, ViewFirstFrame<kPage>},
    {"hover-tutorial", ViewPage<kTutorial>, ViewTutorialHover, ViewFirstFrame<kTutorial>, "page", OnePage},
    {"hover-long-article", GenerateHoverArticle, ViewLongArticleHover, ViewFirstFrame<kLongArticle>, "page", OnePage},
    {"teardown-tutorial", ViewPage<kTutorial>, ViewFirstFrame<kTutorial>, ViewFirstFrameKept<kTutorial>, "page",
     OnePage},
    {"teardown-long-article", orvel::GenerateLongArticle, ViewFirstFrame<kLongArticle>,
     ViewFirstFrameKept<kLongArticle>, "page", OnePage},
    {"teardown-page", orvel::GeneratePage, ViewFirstFrame<kPage>, ViewFirstFrameKept<kPage>, "page", OnePage},
};

const TParserEntry* FindParser(std::string_view name) {
  for (const TParserEntry& parser : kParsers) {
    if (name == parser.Name) return &parser;
  }
  std::fprintf(stderr, "unknown parser: %.*s\n", static_cast<int>(name.size()), name.data());
  return nullptr;
}

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string text(file ? static_cast<size_t>(file.tellg()) : 0, '\0');
  file.seekg(0);
  if (!file || !file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  return text;
}

// The counts of the work of one parse (what it prepares itself included: the layout's are those of
// building the document and of one layout).
int PrintWorkCounts(const TParserEntry& parser, std::string_view text) {
  orvel::OrvelWork.Reset();
  parser.Parse(text);
  const orvel::TOrvelWorkCounters& work = orvel::OrvelWork;
  const std::pair<const char*, uint64_t> counts[] = {{"BoxLayouts", work.BoxLayouts},
                                                     {"TableLayouts", work.TableLayouts},
                                                     {"TableCells", work.TableCells},
                                                     {"TableCellLayouts", work.TableCellLayouts}};
  for (const auto& [name, count] : counts) std::printf("%s %llu\n", name, static_cast<unsigned long long>(count));
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: korvane_parse_cost list | generate <parser> <bytes> <file> | read <file> | "
               "baseline <parser> <file> | units <parser> <file> | parse <parser> <file> | counts <parser> <file>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 2) {
    for (const TParserEntry& parser : kParsers) std::printf("%s\n", parser.Name);
    return 0;
  }
  if (command == "generate" && argc == 5) {
    const TParserEntry* parser = FindParser(argv[2]);
    if (parser == nullptr) return 2;
    const std::string text = parser->Generate(std::strtoull(argv[3], nullptr, 10));
    std::ofstream file(argv[4], std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return file ? 0 : 1;
  }
  if (command == "read" && argc == 3) {
    const std::string text = ReadFile(argv[2]);
    return text.empty() ? 1 : 0;
  }
  if (command == "parse" && argc == 4) {
    const TParserEntry* parser = FindParser(argv[2]);
    if (parser == nullptr) return 2;
    const std::string text = ReadFile(argv[3]);
    return parser->Parse(text) == 0 ? 1 : 0;
  }
  if (command == "counts" && argc == 4) {
    const TParserEntry* parser = FindParser(argv[2]);
    if (parser == nullptr) return 2;
    return PrintWorkCounts(*parser, ReadFile(argv[3]));
  }
  if ((command == "baseline" || command == "units") && argc == 4) {
    const TParserEntry* parser = FindParser(argv[2]);
    if (parser == nullptr) return 2;
    const std::string text = ReadFile(argv[3]);
    if (command == "units") {
      std::printf("%zu %s\n", parser->Units != nullptr ? parser->Units(text) : text.size(), parser->Unit);
      return 0;
    }
    return parser->Prepare == nullptr || parser->Prepare(text) != 0 ? 0 : 1;
  }
  return Usage();
}
