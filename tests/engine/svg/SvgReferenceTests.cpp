// Our SVG test files (tests/engine/svg/pages/cases) drawn by the page renderer and compared with the
// pictures a browser drew of them (pages/references), with the score of PictureComparison.h. Every
// case is held to its own share of differing pixels, which pages/differences.txt gives it together
// with the reason (ExpectShareOfItsRow). Natively every case is
// drawn on the raster canvas. Under Wine, on the Direct2D canvas, only the cases that Wine's
// Direct2D can draw are compared (it draws layers as if they were not there, every stroke solid and
// nothing antialiased), to show that the program's canvas and the cross build draw them alike. Our
// pictures and a picture of the differing pixels (red over the faded reference) are left in the
// build folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/paint/PictureComparison.h"
#include "tools/render/PageRender.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

const fs::path kPages = fs::path(KORVANE_SOURCE_DIR) / "tests/engine/svg/pages";
const fs::path kArtifacts = fs::path(KORVANE_SVG_REFERENCE_ARTIFACT_DIR);

#ifdef _WIN32
// Wine's Direct2D draws without antialiasing: the edges differ more than the native canvas's, whose
// shares the list holds.
constexpr double kLeastLimit = 0.5;
// A path as the test program under Wine opens it.
std::string NativePath(const fs::path& path) { return "Z:" + path.generic_string(); }
// The cases without layers, dashes, stroke styles or antialiasing that decide them.
const std::vector<std::string> kCasesWineDraws = {"fill-rule",  "image-switch",    "nested-svg",      "path-arcs",
                                                  "shapes",     "transforms",      "transforms-skew", "use-nested",
                                                  "use-symbol", "viewbox-default", "viewbox-none",    "viewbox-offset"};
#else
constexpr double kLeastLimit = 0;
std::string NativePath(const fs::path& path) { return path.string(); }
#endif

TEST(SvgReference, CasesMatchTheBrowserOrFollowTheirListedRule) {
  const std::map<std::string, TPictureDifference> differences = ReadPictureDifferences(kPages / "differences.txt");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kPages / "cases")) {
    if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty()) << "no SVG files in " << (kPages / "cases");
  for (const auto& [name, difference] : differences) {
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name))
        << "differences.txt names " << name << ", which is not a case";
  }
#ifdef _WIN32
  names = kCasesWineDraws;
#endif

  fs::create_directories(kArtifacts);
  TOrvelBitmapCanvas canvas;
  std::printf("%-36s %9s %7s  %s\n", "case", "differing", "limit", "reason");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const TComparedPicture reference = ReadPicture(kPages / "references" / (name + ".png"));
    ASSERT_GT(reference.Width, 0) << "no reference picture for " << name;
    TRenderOptions options;
    options.Input = NativePath(kPages / "cases" / (name + ".svg"));
    options.Output = NativePath(kArtifacts / (name + ".png"));
    const TComparedPicture ours = OverWhite(RenderPage(options, canvas));
    ASSERT_EQ(ours.Width, reference.Width);
    ASSERT_EQ(ours.Height, reference.Height);
    const double share = CompareAndShow(ours, reference, kArtifacts / (name + "-diff.png"));
    ExpectShareOfItsRow(name, share, differences, kLeastLimit);
  }
}

}  // namespace
}  // namespace orvel
