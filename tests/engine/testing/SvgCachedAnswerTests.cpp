// What the SVG renderer keeps of a loaded document (each element read, styled and parsed once, the
// use elements that lead back to themselves found for the whole document at once) draws exactly
// what reading everything afresh draws: every SVG test file, the SVG fuzz regressions up to 16 KB
// (cut-down copies of the larger ones among the documents made here) and documents made for what
// is kept, each drawn twice with the caches on and with them off, the two logs equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "engine/testing/doubles/RecordingCanvas.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

// The largest document whose drawings are compared.
constexpr size_t kLargestFreshDocument = 16 * 1024;

// The document loaded and drawn twice (the second drawing from what the first kept), on a recording
// canvas: the log of both drawings with the work each counted.
std::string Drawn(const std::string& svg, bool caches) {
  std::optional<TOrvelCachesOff> off;
  if (!caches) off.emplace();
  TOrvelRecordingCanvas canvas;
  canvas.AddImageFile("tile.png", TOrvelTestImage::Solid(2, 2, TOrvelWebColor::Create(255, 0, 0, 255)));
  TOrvelSvgCanvasRenderer renderer(canvas);
  float width = 0, height = 0;
  if (!renderer.Load(svg, width, height)) return "no document";
  std::string drawn;
  for (const TOrvelPosition box : {TOrvelPosition{10, 20, 300, 150}, TOrvelPosition{0, 0, 120, 90}}) {
    OrvelWork.Reset();
    renderer.Render(box.X, box.Y, box.Width, box.Height);
    drawn += canvas.LogText() + "\nwork " + std::to_string(OrvelWork.SvgWork) + "\n";
    canvas.ClearLog();
  }
  return drawn;
}

// Cut-down copies of the fuzz regressions of the style sheet too large to read afresh (each a few
// hundred rules, declarations or selectors where those have thousands): one rule of many declarations
// on many elements, one class named many times in an element's class list with many rules of it,
// and one rule of many selectors. The declarations and rules differ, so that the order in which the
// cascade takes them shows in the colours drawn.
std::vector<std::string> StyleSheetDocuments(const std::string& open) {
  constexpr int kMany = 300;
  const auto colour = [](int i) {
    char text[8];
    std::snprintf(text, sizeof text, "#%03x", (i * 37) % 0x1000);
    return std::string(text);
  };
  std::string declarations;
  for (int i = 0; i < kMany; ++i) declarations += "fill:" + colour(i) + ";";
  std::string manyDeclarations = open + "<style>.a{" + declarations + "}.b{stroke:red;" + declarations + "}</style>";
  for (int i = 0; i < 150; ++i) {
    manyDeclarations += "<rect class='" + std::string(i % 3 == 0 ? "b" : "a") + "' x='" + std::to_string(i % 20 * 5) +
                        "' y='" + std::to_string(i / 20 * 5) + "' width='4' height='4'/>";
  }
  std::string manyRules = open + "<style>";
  for (int i = 0; i < kMany; ++i) manyRules += ".a{fill:" + colour(i) + "}";
  manyRules += "rect{stroke:blue}</style><rect width='5' height='5' class='";
  for (int i = 0; i < kMany; ++i) manyRules += "a ";
  manyRules += "'/><circle class='a' r='3'/>";
  std::string manySelectors = open + "<style>";
  for (int i = 0; i < kMany; ++i) manySelectors += (i > 0 ? "," : "") + std::string(i % 2 == 0 ? ".a" : "rect.b");
  manySelectors += "{" + declarations +
                   "}</style><rect class='a' width='5' height='5'/><rect class='b' x='6' "
                   "width='5' height='5'/><circle class='c' r='2'/>";
  return {manyDeclarations + "</svg>", manyRules + "</svg>", manySelectors + "</svg>"};
}

// The documents made for what is kept: elements drawn many times through use, markers and patterns,
// with styles, transforms, clips and masks; uses that lead back to themselves; drawings that end at
// their budget; and style sheets of many rules, declarations and selectors.
std::vector<std::string> MadeDocuments() {
  const std::string open = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>";
  std::string fanOut = open +
                       "<style>.c{fill:blue;stroke:red} rect{opacity:0.5}</style><defs><g id='l0'>"
                       "<circle class='c' r='5' transform='translate(3 4)'/><rect width='3' height='3'/>"
                       "<text x='2' style='font-size:8px'>ab</text></g>";
  for (int level = 1; level < 10; ++level) {
    fanOut += "<g id='l" + std::to_string(level) + "' transform='scale(0.9)'>";
    for (int i = 0; i < 3; ++i)
      fanOut += "<use href='#l" + std::to_string(level - 1) + "' x='" + std::to_string(i) + "'/>";
    fanOut += "</g>";
  }
  fanOut += "</defs><use href='#l9'/><rect x='50' width='9' height='9'/></svg>";
  std::vector<std::string> documents = StyleSheetDocuments(open);
  documents.insert(
      documents.end(),
      {
          fanOut,
          open + "<g id='p'><circle r='5'/><use href='#p'/><use href='#p'/><use href='#p'/></g></svg>",
          open + "<g id='a'><rect width='4' height='4'/><use href='#b' x='5'/></g><g id='b'><circle r='2'/>"
                 "<use href='#a' y='5'/></g><use href='#a' x='20'/><use id='u' href='#u'/></svg>",
          open +
              "<clipPath id='c'><use href='#r'/><polygon points='0,0 9,0 0,9'/></clipPath><mask id='m'>"
              "<circle r='30'/></mask><defs><rect id='r' width='20' height='20' transform='rotate(10)'/>"
              "<g id='g' clip-path='url(#c)' mask='url(#m)'><path d='M0 0C10 0 10 10 20 20' stroke='red'/>"
              "<polyline points='0 0 5 5 9 2' stroke='blue' marker-end='url(#k)'/></g></defs>"
              "<marker id='k' markerWidth='4' markerHeight='4'><use href='#r'/></marker>" +
              std::string(40, ' ') + "<use href='#g'/><use href='#g' x='30'/><use href='#g' y='30'/></svg>",
          open + "<pattern id='p' width='0.25' height='0.25'><use href='#s'/><image href='tile.png' width='3' "
                 "height='3'/></pattern><defs><rect id='s' width='4' height='4' fill='url(#q)'/><pattern id='q' "
                 "width='0.5' height='0.5' patternContentUnits='objectBoundingBox'><rect width='0.2' height='0.2' "
                 "fill='url(#p)'/></pattern></defs><rect width='80' height='60' fill='url(#p)'/>"
                 "<rect y='60' width='30' height='30' fill='url(#q)'/></svg>",
      });
  return documents;
}

TEST(SvgCachedAnswers, KeptReadingsDrawWhatFreshReadingsDraw) {
  std::vector<std::pair<std::string, std::string>> documents;
  for (const char* folder : {"tests/engine/svg/pages/cases", "tests/fuzz/regressions/svg"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(KORVANE_SOURCE_DIR) / folder)) {
      if (entry.path().extension() == ".svg") documents.emplace_back(entry.path().string(), platform::ReadFileBytes(entry.path().string()));
    }
  }
  ASSERT_GT(documents.size(), 40u);
  const std::vector<std::string> made = MadeDocuments();
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_LE(made[i].size(), kLargestFreshDocument) << "made document " << i << " would not be compared";
    documents.emplace_back("made document " + std::to_string(i), made[i]);
  }
  std::sort(documents.begin(), documents.end());
  for (const auto& [name, svg] : documents) {
    // Reading everything afresh follows the rules as written, which the largest fuzz regressions
    // make take minutes on purpose (what is kept reads them in linear time).
    if (svg.size() > kLargestFreshDocument) continue;
    const std::string kept = Drawn(svg, true);
    const std::string fresh = Drawn(svg, false);
    if (kept == fresh) continue;
    // The first line that differs.
    size_t line = 0;
    size_t at = 0;
    while (at < std::min(kept.size(), fresh.size()) && kept[at] == fresh[at]) {
      if (kept[at] == '\n') ++line;
      ++at;
    }
    ADD_FAILURE() << name << ": the drawings differ from line " << line + 1
                  << ":\n  kept:  " << kept.substr(at, kept.find('\n', at) - at)
                  << "\n  fresh: " << fresh.substr(at, fresh.find('\n', at) - at);
  }
}

}  // namespace
}  // namespace orvel
