// Our SVG test files (tests/engine/svg/pages/cases) drawn by the page renderer on the Direct2D
// canvas and compared with the pictures a browser drew of them (pages/references). The metric
// forgives antialiasing and one-pixel shifts: a pixel differs only when one of its channels lies
// outside the range of that channel in the other picture's 3 x 3 neighbourhood by more than
// kChannelTolerance, looked at from both pictures. A case passes when its share of differing pixels is at most
// kDefaultLimit, or at most the limit that pages/differences.txt gives it together with the rule we draw it by. Our
// pictures and a picture of the differing pixels (red over the faded reference) are left in the build folder to be
// looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/Image.h"
#include "tools/render/PageRender.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kChannelTolerance = 40;
// Percent of the picture's pixels.
constexpr double kDefaultLimit = 0.5;

const fs::path kPages = fs::path(KORVANE_SOURCE_DIR) / "tests/engine/svg/pages";
const fs::path kArtifacts = fs::path(KORVANE_SVG_REFERENCE_ARTIFACT_DIR);

// A path as the test program under Wine opens it.
std::string WindowsPath(const fs::path& path) { return "Z:" + path.generic_string(); }

struct TPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bgra;  // opaque pixels, rows without padding
  const uint8_t* At(int32_t x, int32_t y) const { return &Bgra[(static_cast<size_t>(y) * Width + x) * 4]; }
};

// A case we draw differently on purpose: how much of it may differ, and why.
struct TDifference {
  double Limit = 0;
  std::string Rule;
};

// differences.txt: "name limit-percent rule...", one case a line; "#" starts a comment line.
std::map<std::string, TDifference> ReadDifferences() {
  std::map<std::string, TDifference> result;
  std::ifstream in(kPages / "differences.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    TDifference difference;
    fields >> name >> difference.Limit;
    std::getline(fields >> std::ws, difference.Rule);
    EXPECT_FALSE(name.empty() || !fields.eof() || difference.Rule.empty()) << "differences.txt: " << line;
    result[name] = difference;
  }
  return result;
}

// Whether a pixel of one picture is explained by the 3 x 3 neighbourhood of the other: each channel
// lies within the neighbourhood's range, widened by the tolerance. An antialiased edge pixel lies
// between the colours on either side of the edge, and a shifted edge keeps both colours nearby.
bool HasNeighbour(const TPicture& other, int32_t x, int32_t y, const uint8_t* pixel) {
  for (int32_t c = 0; c < 3; ++c) {
    int32_t low = 255;
    int32_t high = 0;
    for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, other.Height - 1); ++ny) {
      for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, other.Width - 1); ++nx) {
        low = std::min<int32_t>(low, other.At(nx, ny)[c]);
        high = std::max<int32_t>(high, other.At(nx, ny)[c]);
      }
    }
    if (pixel[c] < low - kChannelTolerance || pixel[c] > high + kChannelTolerance) return false;
  }
  return true;
}

// The percentage of differing pixels; the picture of them goes to diffPath.
double CompareAndShow(const TPicture& ours, const TPicture& reference, const std::string& diffPath) {
  platform::gui::Bitmap diff{reference.Width, reference.Height, std::vector<uint8_t>(reference.Bgra.size())};
  int64_t differing = 0;
  for (int32_t y = 0; y < reference.Height; ++y) {
    for (int32_t x = 0; x < reference.Width; ++x) {
      const uint8_t* mine = ours.At(x, y);
      const uint8_t* theirs = reference.At(x, y);
      const bool differs = !HasNeighbour(reference, x, y, mine) || !HasNeighbour(ours, x, y, theirs);
      uint8_t* out = &diff.pixels[(static_cast<size_t>(y) * reference.Width + x) * 4];
      if (differs) {
        ++differing;
        out[0] = 0, out[1] = 0, out[2] = 255;
      } else {
        for (int32_t c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(192 + theirs[c] / 4);
      }
      out[3] = 255;
    }
  }
  platform::gui::SaveBitmapPng(diff, diffPath);
  return 100.0 * static_cast<double>(differing) / (static_cast<double>(reference.Width) * reference.Height);
}

TPicture ReadPng(const fs::path& path) {
  platform::gui::Bitmap bitmap = platform::gui::LoadBitmapFile(WindowsPath(path));
  return {bitmap.width, bitmap.height, std::move(bitmap.pixels)};
}

TEST(SvgReference, CasesMatchTheBrowserOrFollowTheirListedRule) {
  const std::map<std::string, TDifference> differences = ReadDifferences();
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

  fs::create_directories(kArtifacts);
  TOrvelBitmapCanvas canvas;
  std::printf("%-26s %9s %7s  %s\n", "case", "differing", "limit", "rule");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const TPicture reference = ReadPng(kPages / "references" / (name + ".png"));
    TRenderOptions options;
    options.Input = WindowsPath(kPages / "cases" / (name + ".svg"));
    options.Output = WindowsPath(kArtifacts / (name + ".png"));
    const TOrvelPixels pixels = RenderPage(options, canvas);
    ASSERT_EQ(pixels.Width, reference.Width);
    ASSERT_EQ(pixels.Height, reference.Height);
    const TPicture ours{pixels.Width, pixels.Height, pixels.Bgra};
    const double share = CompareAndShow(ours, reference, WindowsPath(kArtifacts / (name + "-diff.png")));

    const auto listed = differences.find(name);
    const double limit = listed != differences.end() ? listed->second.Limit : kDefaultLimit;
    std::printf("%-26s %8.2f%% %6.2f%%  %s\n", name.c_str(), share, limit,
                listed != differences.end() ? listed->second.Rule.c_str() : "");
    EXPECT_LE(share, limit) << name << ": " << share << "% of the pixels differ from the browser's picture";
    if (listed != differences.end()) {
      EXPECT_GT(share, kDefaultLimit) << name << " matches the browser now: take it off differences.txt";
    }
  }
}

}  // namespace
}  // namespace orvel
