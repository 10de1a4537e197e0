// The differential check (engine/testing/differential/DifferentialCheck.h) over the page corpora: the layout
// reference pages (the shared ones from $KORVANE_TESTDATA and the project's own), the real pages,
// the tutorial at every step, the seeds and regressions of the document and layout fuzz targets,
// generated pages, and generated pages shaped for layout's kept answers and for the measure of the
// content's widest, each at two pairs of widths. A
// page with kept or shared answers must show what the same page computed afresh shows. Large
// corpora are sampled evenly, every topic and every page that once differed included, to keep CI's
// sanitizer time low, and the largest are checked in slices by tests of their own;
// KORVANE_FULL_CORPORA=1 checks every layout, real and generated page. The differential fuzz target
// covers the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/LayoutShapesGenerator.h"
#include "engine/testing/generators/PageGenerator.h"
#include "engine/testing/generators/ScriptedPages.h"
#include "engine/testing/generators/WorkShapes.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

// The layout-shapes pages, by seed, that once differed in the "caches off" stage, at 800 px (narrowed
// to 320) or at 1200 px (narrowed to 157), checked in every sample. Most held a grid item that does
// not stretch around a table or a flex container, whose measuring layout stayed as the final one of
// what lay inside it; the rest differed by the start of a block's content kept from another
// layout, or in the last bit of positions below percentage paddings; those past the 400 checked
// (found by longer sweeps) mostly in the last bit of the content of cells aligned twice. All now
// give the fresh page.
constexpr uint64_t kShapesThatDiffered[] = {
    0,    3,    6,    10,   14,   19,   22,   23,   25,   26,   30,   31,   35,   36,   37,   38,   39,   42,   43,
    45,   47,   48,   51,   52,   55,   56,   59,   60,   61,   69,   71,   72,   74,   76,   77,   82,   83,   84,
    85,   89,   90,   91,   95,   96,   97,   98,   99,   101,  107,  108,  110,  112,  113,  115,  117,  118,  120,
    123,  127,  128,  132,  133,  134,  135,  136,  137,  141,  146,  148,  149,  150,  151,  153,  155,  157,  160,
    163,  164,  166,  167,  171,  173,  174,  175,  177,  178,  181,  182,  183,  186,  188,  189,  190,  195,  197,
    199,  201,  204,  210,  215,  225,  227,  228,  231,  232,  233,  235,  236,  237,  240,  241,  242,  247,  249,
    250,  252,  263,  264,  268,  270,  271,  273,  274,  277,  278,  280,  281,  288,  290,  292,  294,  296,  298,
    302,  303,  304,  305,  311,  313,  314,  316,  317,  318,  324,  326,  332,  333,  334,  336,  338,  339,  340,
    342,  350,  351,  352,  353,  354,  355,  356,  360,  361,  362,  363,  365,  366,  367,  369,  372,  373,  378,
    382,  384,  392,  394,  397,  398,  399,  1075, 1129, 1193, 1341, 1429, 1493, 1991, 2007, 2226, 2494, 2599, 2797,
    2948, 3011, 3199, 3273, 3865, 3885, 3942, 4053, 4143, 4365, 4555, 4584, 4633, 4674, 4714, 4723, 5293, 5346, 5627};

std::string ShapesPageName(uint64_t seed, float width) {
  return "seed " + std::to_string(seed) + " at " + std::to_string(static_cast<int>(width));
}

// Pages known to differ still, each named by its corpus and page as the failure messages name it.
// A listed page that passes fails the test, so that the list only shrinks; none is left.
const std::set<std::string, std::less<>> kKnownLayoutFailures = {};

// Pages that once differed, checked in every sample: the own layout and real pages by file name,
// the generated pages by seed.
const std::set<std::string, std::less<>> kLayoutPagesThatDiffered = {"absolute-static-width.html",
                                                                     "margin-bfc-roots.html"};
const std::set<std::string, std::less<>> kRealPagesThatDiffered = {"python3.11-howto-sorting.html",
                                                                   "zsh-common-Conditional-Expressions.html"};
// Those past the 300 checked were found by longer sweeps: a hover that padded a table's row group,
// the last bit of the content of cells aligned twice, and a block's content start kept from a
// layout at another width.
const std::set<uint64_t> kGeneratedSeedsThatDiffered = {
    4,   17,  28,  38,  46,  53,  70,  92,  94,  96,  99,  100, 103,  116,  119,  120,  127,  130,  137,  139, 142,
    148, 155, 159, 163, 165, 166, 192, 197, 198, 204, 208, 217, 221,  235,  242,  243,  249,  254,  255,  257, 263,
    269, 271, 274, 277, 278, 279, 283, 284, 288, 289, 293, 296, 1926, 2324, 2991, 2994, 2999, 3051, 3118, 3572, 4743};

// The layout-shapes pages, by seed, that once differed.
const std::set<uint64_t> kLayoutShapesSeedsThatDiffered(std::begin(kShapesThatDiffered), std::end(kShapesThatDiffered));

// KORVANE_FULL_CORPORA set (and not "0") checks every layout, real and generated page, unsampled.
bool FullCorpora() {
  const char* value = std::getenv("KORVANE_FULL_CORPORA");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

// The seeds of a generated corpus that a test checks: each every-th of the first pages (all of them
// with KORVANE_FULL_CORPORA), and every listed seed, those past the first pages too.
std::vector<uint64_t> SampledSeeds(uint64_t pages, uint64_t every, const std::set<uint64_t>& listed) {
  std::vector<uint64_t> seeds;
  // KORVANE_SHAPES_SEEDS=FIRST:COUNT sweeps the generated pages of the seeds FIRST.. instead, each
  // one checked (seeds no sample reaches, for a sweep in the optimised build).
  if (const char* range = std::getenv("KORVANE_SHAPES_SEEDS")) {
    uint64_t first = 0;
    uint64_t count = 0;
    if (std::sscanf(range, "%" SCNu64 ":%" SCNu64, &first, &count) == 2) {
      for (uint64_t seed = first; seed < first + count; ++seed) seeds.push_back(seed);
      return seeds;
    }
  }
  for (uint64_t seed = 0; seed < pages; ++seed)
    if (FullCorpora() || seed % every == 0 || listed.contains(seed)) seeds.push_back(seed);
  seeds.insert(seeds.end(), listed.lower_bound(pages), listed.end());
  return seeds;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// One of the slices a large corpus is checked in, each by a test of its own (the tests run side by
// side, each in bounded time): every Count-th page of the corpus from the Index-th.
struct TSlice {
  size_t Index = 0;
  size_t Count = 1;
};

// Checks pages of one corpus, or of one slice of it, and reports each that differs and is not
// listed, and each listed one that no longer differs. The sheet swaps of the check cost a page
// loaded afresh and two refreshes: they go through every swapEvery-th page of a corpus from its
// first (every page with KORVANE_FULL_CORPORA); a listed page that passes without them may differ in
// them still.
class TCorpus {
 public:
  explicit TCorpus(std::string name, size_t swapEvery = 4, TSlice slice = {})
      : FName(std::move(name)), FSwapEvery(swapEvery), FSlice(slice) {}
  ~TCorpus() {
    std::printf(
        "%s: %zu pages checked, %zu listed as known to differ, %zu laid out fresh past the bound of a truly "
        "fresh layout\n",
        FName.c_str(), FPages, FListed, FPastBound);
    // The reach check's hits that the pages ask for, by kind, as loaded.
    std::string reach;
    for (size_t kind = 0; kind < kOrvelReachKinds; ++kind) {
      if (FReach[kind] == 0) continue;
      reach += (reach.empty() ? "" : ", ") + std::string(ReachKindName(static_cast<TOrvelReachKind>(kind))) + " " +
               std::to_string(FReach[kind]) + " (" + std::to_string(FReachPages[kind]) + " pages)";
    }
    std::printf("%s: reach hits asked for: %s\n", FName.c_str(), reach.empty() ? "none" : reach.c_str());
  }

  // The corpus's next page: checked when it is the slice's.
  void Check(TOrvelCheckPage page, TOrvelCheckOptions options = {}) {
    const size_t index = FIndex++;
    if (index % FSlice.Count != FSlice.Index) return;
    page.Name = FName + "/" + page.Name;
    const bool everyStage = FullCorpora() || index % FSwapEvery == 0;
    if (!everyStage) options.SwapSheets = false;
    ++FPages;
    const TOrvelCheckResult result = CheckPage(page, options);
    FPastBound += result.PassedFreshBound ? 1 : 0;
    for (size_t kind = 0; kind < kOrvelReachKinds; ++kind) {
      FReach[kind] += result.ReachExcused[kind];
      FReachPages[kind] += result.ReachExcused[kind] > 0 ? 1 : 0;
    }
    const bool listed = kKnownLayoutFailures.contains(page.Name);
    FListed += listed ? 1 : 0;
    if (listed && result.Differences.empty() && everyStage)
      ADD_FAILURE() << page.Name << " is listed as known to differ but does not: take it off the list";
    else if (listed && result.Differences.empty())
      std::printf("known to differ, not in the stages checked: %s\n", page.Name.c_str());
    else if (listed)
      std::printf("known to differ: %s%s\n", page.Name.c_str(), Joined(result.Differences).c_str());
    else
      EXPECT_TRUE(result.Differences.empty()) << page.Name << Joined(result.Differences);
  }

 private:
  std::string FName;
  size_t FSwapEvery;
  TSlice FSlice;
  size_t FIndex = 0;  // of the corpus's next page
  size_t FPages = 0;  // checked
  size_t FListed = 0;
  size_t FPastBound = 0;  // pages whose fresh layout passed the bound of a truly fresh one
  std::array<uint64_t, kOrvelReachKinds> FReach{};       // the reach check's hits asked for, by kind
  std::array<uint64_t, kOrvelReachKinds> FReachPages{};  // the pages with any of them, by kind
};

// The .html files of a folder by name, each step-th of them (an even sample) from the first, and
// every page of `always`.
std::vector<fs::path> PagesIn(const fs::path& folder, size_t step = 1,
                              const std::set<std::string, std::less<>>& always = {}) {
  std::vector<fs::path> pages;
  if (!fs::is_directory(folder)) return pages;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  std::vector<fs::path> sample;
  for (size_t i = 0; i < pages.size(); ++i)
    if (i % step == 0 || always.contains(pages[i].filename().string())) sample.push_back(pages[i]);
  return sample;
}

// Of pages named "topic-....html", each step-th of every topic from its first (every topic keeps at
// least one page), and every page of `always`.
std::vector<fs::path> SampleByTopic(const std::vector<fs::path>& pages, size_t step,
                                    const std::set<std::string, std::less<>>& always) {
  std::vector<fs::path> sample;
  std::string topic;
  size_t inTopic = 0;
  for (const fs::path& page : pages) {
    const std::string name = page.filename().string();
    const std::string pageTopic = name.substr(0, name.find('-'));
    inTopic = pageTopic == topic ? inTopic + 1 : 0;
    topic = pageTopic;
    if (inTopic % step == 0 || always.contains(name)) sample.push_back(page);
  }
  return sample;
}

const char* TestData() { return std::getenv("KORVANE_TESTDATA"); }

TEST(DifferentialCheck, SharedLayoutReferencePages) {
  const char* root = TestData();
  const fs::path folder = fs::path(root != nullptr ? root : "") / "layout/pages";
  if (root == nullptr || !fs::is_directory(folder))
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with layout/pages; the shared pages were not checked";
  TCorpus corpus("shared-layout");
  for (const fs::path& page : PagesIn(folder)) corpus.Check({page.filename().string(), ReadFile(page), nullptr, {}});
}

TEST(DifferentialCheck, OwnLayoutReferencePages) {
  TCorpus corpus("layout");
  std::vector<fs::path> pages = PagesIn(fs::path(KORVANE_SOURCE_DIR) / "tests/engine/layout/pages");
  ASSERT_FALSE(pages.empty());
  constexpr size_t kEvery = 3;
  if (!FullCorpora()) pages = SampleByTopic(pages, kEvery, kLayoutPagesThatDiffered);
  for (const fs::path& page : pages) corpus.Check({page.filename().string(), ReadFile(page), nullptr, {}});
}

TEST(DifferentialCheck, RealPages) {
  TCorpus corpus("real");
  constexpr size_t kEvery = 3;
  const std::vector<fs::path> pages = PagesIn(fs::path(KORVANE_SOURCE_DIR) / "tests/engine/layout/real-pages/pages",
                                              FullCorpora() ? 1 : kEvery, kRealPagesThatDiffered);
  ASSERT_FALSE(pages.empty());
  // Thousands of elements each: fewer hovers, each compared with a fresh page.
  TOrvelCheckOptions options;
  options.MostHovered = 8;
  options.MostCompared = 2;
  for (const fs::path& page : pages) corpus.Check({page.filename().string(), ReadFile(page), nullptr, {}}, options);
}

// The tutorial page at each step, reached as the tutorial window reaches it: one batch of class and
// text changes a step (app/tutorial/TutorialTour.cpp).
TEST(DifferentialCheck, TutorialAtEveryStep) {
  const fs::path docs = fs::path(KORVANE_SOURCE_DIR) / "dist/docs";
  const std::string html = ReadFile(docs / "tutorial.html");
  const std::string css = ReadFile(docs / "tutorial.css");
  ASSERT_FALSE(html.empty() || css.empty());
  constexpr int kSteps = 6;
  const auto showStep = [](int step) {
    return [step](TOrvelDocument& document) {
      const std::vector<TOrvelElement*> steps = document.QuerySelectorAll("section.step");
      const int last = static_cast<int>(steps.size()) - 1;
      for (int i = 0; i <= last; ++i) {
        const bool active = i == step;
        const bool final = i == last;
        steps[static_cast<size_t>(i)]->SetAttribute("class", active && final ? "step final active"
                                                             : active        ? "step active"
                                                             : final         ? "step final"
                                                                             : "step");
      }
      document.GetElementById("previous-button")->SetAttribute("class", step == 0 ? "disabled" : "");
      document.SetElementText(document.GetElementById("next-button"), step == last ? "los geht's" : "weiter");
      document.SetElementText(document.GetElementById("progress"),
                              std::to_string(step + 1) + " / " + std::to_string(last + 1));
    };
  };
  TCorpus corpus("tutorial");
  TOrvelCheckPage page{"", html, [&css](TOrvelTestContainer& host) { host.AddCss("tutorial.css", css); }, {}};
  for (int step = 0; step < kSteps; ++step) {
    page.Name = "step " + std::to_string(step + 1);
    page.Changes.push_back(showStep(step));
    corpus.Check(page);
  }
}

// The "#data" sections of an html5lib tree-construction file.
std::vector<std::string> Html5libInputs(const std::string& text) {
  std::vector<std::string> inputs;
  std::istringstream lines(text);
  std::string line;
  std::string* input = nullptr;
  while (std::getline(lines, line)) {
    if (line == "#data") {
      input = &inputs.emplace_back();
    } else if (!line.empty() && line.front() == '#') {
      if (input != nullptr && !input->empty() && input->back() == '\n') input->pop_back();
      input = nullptr;
    } else if (input != nullptr) {
      *input += line + "\n";
    }
  }
  return inputs;
}

TEST(DifferentialCheck, FuzzSeedsAndRegressions) {
  TCorpus corpus("fuzz");
  const fs::path fuzz = fs::path(KORVANE_SOURCE_DIR) / "tests/fuzz";
  for (const char* folder : {"seeds/layout", "seeds/document", "regressions/layout", "regressions/document"}) {
    for (const fs::path& page : PagesIn(fuzz / folder)) {
      if (page.filename() == "README.md") continue;
      corpus.Check({std::string(folder) + "/" + page.filename().string(), ReadFile(page), AddSeedImages, {}});
    }
  }
  // The document target's seeds from the conformance data (the layout pages are checked above):
  // thousands of small documents, of which an even sample (all of them with KORVANE_FULL_CORPORA).
  const char* root = TestData();
  const fs::path trees = fs::path(root != nullptr ? root : "") / "html5lib/tree-construction";
  if (root == nullptr || !fs::is_directory(trees)) {
    std::printf(
        "KORVANE_TESTDATA does not name a folder with html5lib/tree-construction; those seeds were not checked\n");
    return;
  }
  constexpr size_t kEvery = 40;
  size_t index = 0;
  for (const fs::path& file : PagesIn(trees)) {
    if (file.extension() != ".dat") continue;
    for (const std::string& input : Html5libInputs(ReadFile(file))) {
      if (index++ % kEvery == 0 || FullCorpora())
        corpus.Check({file.filename().string() + "#" + std::to_string(index - 1), input, nullptr, {}});
    }
  }
}

// The largest corpora, each checked in slices by tests of their own.
class DifferentialCheckCorpus : public testing::TestWithParam<size_t> {
 public:
  static constexpr size_t kSlices = 2;

 protected:
  static TSlice Slice() { return {GetParam(), kSlices}; }
};
INSTANTIATE_TEST_SUITE_P(Slice, DifferentialCheckCorpus, testing::Range<size_t>(0, DifferentialCheckCorpus::kSlices));

TEST_P(DifferentialCheckCorpus, GeneratedPages) {
  TCorpus corpus("generated", 4, Slice());
  // Every page through every stage but the hovers, which every fourth page goes through with a few
  // compared (its hovers cost about three times all the other stages; every page with
  // KORVANE_FULL_CORPORA): the differential fuzz target hovers more.
  TOrvelCheckOptions options;
  options.MostHovered = 6;
  options.MostCompared = 2;
  constexpr uint64_t kPages = 300;
  constexpr uint64_t kEvery = 3;
  for (const uint64_t seed : SampledSeeds(kPages, kEvery, kGeneratedSeedsThatDiffered)) {
    options.Hover = FullCorpora() || seed % 4 == 0;
    corpus.Check({"seed " + std::to_string(seed), GenerateCheckPage(seed), nullptr, {}}, options);
  }
}

// Pages with histories: every page through the stages and its script of host steps, states of it
// compared with fresh pages loaded in them (the script prints with the difference; layout-dump
// --steps replays it): every fifth of the first 400 pages with a sample of each script's states,
// and in the full run 3,200 pages with every state of every script (half a minute optimised).
TEST(DifferentialCheck, ScriptedPages) {
  TCorpus corpus("scripted", 1);
  TOrvelCheckOptions options;
  options.Hover = false;  // the scripts hover
  if (FullCorpora()) options.MostStepStates = std::numeric_limits<size_t>::max();
  const uint64_t pages = FullCorpora() ? 3200 : 400;
  constexpr uint64_t kEvery = 5;
  for (uint64_t seed = 0; seed < pages; ++seed) {
    if (!FullCorpora() && seed % kEvery != 0) continue;
    TOrvelCheckPage page = GenerateScriptedPage(seed);
    page.Name = "seed " + std::to_string(seed);
    corpus.Check(std::move(page), options);
  }
}

// Generated pages of one shape (a generator, its name and the seeds that once differed, which every
// sample checks), laid out at width and narrowed to narrow, without hovers (no rule of theirs tests
// one). Their sheet swaps, dear on these long layouts and aimed at the cascade rather than at what
// these pages hold, go through every sixteenth page.
void CheckShapes(const char* name, std::string (*generate)(uint64_t), const std::set<uint64_t>& seedsThatDiffered,
                 float width, float narrow, TSlice slice = {}) {
  TCorpus corpus(name, 16, slice);
  constexpr uint64_t kPages = 400;
  constexpr uint64_t kEvery = 8;
  TOrvelCheckOptions options;
  options.Width = width;
  options.NarrowWidth = narrow;
  options.Hover = false;
  for (const uint64_t seed : SampledSeeds(kPages, kEvery, seedsThatDiffered))
    corpus.Check({ShapesPageName(seed, width), generate(seed), nullptr, {}}, options);
}

// Pages shaped for the answers that sizing and measuring keep: a test for each pair of widths, in
// slices that run side by side.
void CheckLayoutShapes(float width, float narrow, TSlice slice) {
  CheckShapes("layout-shapes", GenerateLayoutShapesPage, kLayoutShapesSeedsThatDiffered, width, narrow, slice);
}

// The nests of the linear-work tests, deep enough that a fresh layout that laid every level out
// again for every layout of the level above would not end: the fresh layout keeps its answers to
// the very same question, which kept and shared answers must equal.
TEST(DifferentialCheck, Nests) {
  TCorpus corpus("nests");
  for (const TOrvelWorkShape& shape : WorkShapes()) {
    if (shape.Name.starts_with("nested-")) corpus.Check({std::string(shape.Name), shape.Make(24), nullptr, {}});
  }
}

TEST_P(DifferentialCheckCorpus, LayoutShapesPagesAt800) { CheckLayoutShapes(800, 320, Slice()); }

TEST_P(DifferentialCheckCorpus, LayoutShapesPagesAt1200) { CheckLayoutShapes(1200, 157, Slice()); }

// Pages shaped for a measure of the content's widest and for boxes wider than their room (every box
// held to the bounds invariant, which catches a size of the measuring room's order), at both pairs
// of widths.
void CheckRoomShapes(float width, float narrow) {
  CheckShapes("room-shapes", GenerateRoomShapesPage, {}, width, narrow);
}

TEST(DifferentialCheck, RoomShapesPagesAt800) { CheckRoomShapes(800, 320); }

TEST(DifferentialCheck, RoomShapesPagesAt1200) { CheckRoomShapes(1200, 157); }

// Pages of tables whose cells span columns and rows, in boxes that measure them for their content,
// at both pairs of widths: such a table measured in one room may answer otherwise in a narrower room
// that holds its answer.
void CheckSpanningTables(float width, float narrow) {
  // Those that differed while such a table took the answer of a wider room.
  CheckShapes("spanning-tables", GenerateSpanningTablesPage, {155, 200, 288, 323, 350}, width, narrow);
}

TEST(DifferentialCheck, SpanningTablesPagesAt800) { CheckSpanningTables(800, 320); }

TEST(DifferentialCheck, SpanningTablesPagesAt1200) { CheckSpanningTables(1200, 157); }

// Pages of percentage heights inside boxes sized border-box with percentage paddings, laid out at
// more than one width: the paddings that those heights count from change while the height does not.
TEST(DifferentialCheck, PercentHeightsPages) {
  CheckShapes("percent-heights", GeneratePercentHeightsPage, {}, 800, 320);
}

}  // namespace
}  // namespace orvel
