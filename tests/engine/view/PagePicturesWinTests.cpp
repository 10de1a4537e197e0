// Pictures of the formats no platform decoder of Wine reads, in a page under Wine: WebP through the
// library beside this test program, PNM through our own reader. The page is drawn by the page
// renderer (the view, its host and the Direct2D canvas) and left in the build folder
// (page-*.png) to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Files.h"
#include "tools/render/PageRender.h"

namespace orvel {
namespace {

const std::string kBlocksWebP = "Z:" KORVANE_SOURCE_DIR "/tests/engine/paint/d2d/blocks.webp";
const bool kHasWebPLibrary = std::string(KORVANE_WEBP_DLL).size() > 0;

std::string Artifact(const std::string& name) { return "Z:" KORVANE_D2D_ARTIFACT_DIR "/" + name; }

struct TRgb {
  int R, G, B;
};
std::ostream& operator<<(std::ostream& out, const TRgb& c) {
  return out << "rgb(" << c.R << ", " << c.G << ", " << c.B << ")";
}

TRgb At(const TOrvelPixels& pixels, int32_t x, int32_t y) {
  const size_t i = (static_cast<size_t>(y) * pixels.Width + x) * 4;
  return {pixels.Bgra[i + 2], pixels.Bgra[i + 1], pixels.Bgra[i]};
}

// Within 2 of each channel: scaled pictures are interpolated.
bool Near(const TRgb& a, const TRgb& b) {
  return std::abs(a.R - b.R) <= 2 && std::abs(a.G - b.G) <= 2 && std::abs(a.B - b.B) <= 2;
}

std::string PercentEncoded(const std::string& bytes) {
  std::string text;
  for (const unsigned char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    text += hex;
  }
  return text;
}

const TRgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Renders a page of the body's pictures, one below the other, each 80 x 20, in a 100 x 80 view.
// Files of the page's folder are written first.
TOrvelPixels RenderPictures(const std::string& name, const std::string& body,
                            const std::vector<std::pair<std::string, std::string>>& files) {
  platform::CreateDirectories(Artifact(name));
  for (const auto& [file, bytes] : files) platform::WriteFileAtomic(Artifact(name + "/" + file), bytes);
  platform::WriteFileAtomic(
      Artifact(name + "/page.html"),
      "<!DOCTYPE html><style>body{margin:0;background:white} img,svg{display:block}</style>" + body);
  TOrvelBitmapCanvas canvas;
  TRenderOptions options;
  options.Input = Artifact(name + "/page.html");
  options.Output = Artifact(name + ".png");
  options.Width = 100;
  options.Height = 80;
  return RenderPage(options, canvas);
}

TEST(PagePictures, PnmFilesShowInAPage) {
  using namespace std::string_literals;
  const TOrvelPixels pixels = RenderPictures("page-pnm", "<img src=\"halves.ppm\" width=\"80\" height=\"20\">",
                                             {{"halves.ppm", "P6 2 1 255\n\xFF\x00\x00\x00\x00\xFF"s}});
  EXPECT_TRUE(Near(At(pixels, 10, 10), kRed)) << At(pixels, 10, 10);
  EXPECT_TRUE(Near(At(pixels, 70, 10), kBlue)) << At(pixels, 70, 10);
}

TEST(PagePictures, WebPPicturesShowInAPageAndAsSvgImages) {
  if (!kHasWebPLibrary) GTEST_SKIP() << "the WebP library was not built: tools/setup fetches libwebp's sources";
  const std::string webp = platform::ReadFileBytes(kBlocksWebP);
  // Rows of 20 pixels: a file of the page's folder, a data: URI, and an image of inline SVG (whose
  // references are the page's folder's files too).
  const TOrvelPixels pixels =
      RenderPictures("page-webp",
                     "<img src=\"blocks.webp\" width=\"80\" height=\"20\">"
                     "<img src=\"data:image/webp," +
                         PercentEncoded(webp) +
                         "\" width=\"80\" height=\"20\">"
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"80\" height=\"20\"><image "
                         "href=\"blocks.webp\" width=\"80\" height=\"20\"/></svg>",
                     {{"blocks.webp", webp}});

  // (R 50, G 100, B 200) at alpha 128 over white.
  const TRgb translucent{25 + 127, 50 + 127, 100 + 127};
  for (const int32_t y : {10, 30, 50}) {
    const char* row = y == 10 ? "WebP file" : y == 30 ? "WebP data: URI" : "WebP in SVG";
    EXPECT_TRUE(Near(At(pixels, 10, y), kRed)) << row << ": " << At(pixels, 10, y);
    EXPECT_TRUE(Near(At(pixels, 30, y), kBlue)) << row << ": " << At(pixels, 30, y);
    EXPECT_TRUE(Near(At(pixels, 50, y), translucent)) << row << ": " << At(pixels, 50, y);
    EXPECT_TRUE(Near(At(pixels, 70, y), kWhite)) << row << ": " << At(pixels, 70, y);
  }
}

}  // namespace
}  // namespace orvel
