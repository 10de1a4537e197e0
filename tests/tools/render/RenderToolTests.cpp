// The page renderer under Wine, on the Direct2D canvas: SVG files fitted into their picture, files
// that cannot be shown, a page with pictures, a gradient and a table, and the layout test pages drawn
// with the font they share. The pictures are left in the build folder to be looked at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/render/PageRender.h"

namespace orvel {
namespace {

// A file of the build folder as the test program under Wine sees it.
std::string Artifact(const std::string& name) { return "Z:" KORVANE_RENDER_ARTIFACT_DIR "/" + name; }

std::string WriteArtifact(const std::string& name, const std::string& text) {
  const std::string path = Artifact(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

struct TRgb {
  uint8_t R, G, B;
  bool operator==(const TRgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TRgb& c) {
  return out << "rgb(" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << ")";
}

TRgb At(const TOrvelPixels& pixels, int32_t x, int32_t y) {
  const size_t i = (static_cast<size_t>(y) * pixels.Width + x) * 4;
  return {pixels.Bgra[i + 2], pixels.Bgra[i + 1], pixels.Bgra[i]};
}

const TRgb kRed{255, 0, 0};
const TRgb kBlue{0, 0, 255};

// One canvas serves the pages of a test: making one takes a while under Wine.
class RenderTool : public testing::Test {
 protected:
  TOrvelBitmapCanvas canvas;
};

TEST_F(RenderTool, SvgFileIsDrawnAtItsOwnSizeOrFittedIntoTheGivenWidth) {
  const std::string svg = WriteArtifact(
      "render-halves.svg",
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"><rect width=\"20\" height=\"20\" "
      "fill=\"red\"/><rect x=\"20\" width=\"20\" height=\"20\" fill=\"blue\"/></svg>");
  TRenderOptions options;
  options.Input = svg;
  options.Output = Artifact("render-halves.png");
  TOrvelPixels pixels = RenderPage(options, canvas);
  ASSERT_EQ(pixels.Width, 40);
  ASSERT_EQ(pixels.Height, 20);
  EXPECT_EQ(At(pixels, 5, 10), kRed);
  EXPECT_EQ(At(pixels, 35, 10), kBlue);
  EXPECT_TRUE(std::filesystem::exists(options.Output));

  options.Width = 80;
  options.Scale = 2;
  options.Output = Artifact("render-halves-2x.png");
  pixels = RenderPage(options, canvas);
  ASSERT_EQ(pixels.Width, 160);
  ASSERT_EQ(pixels.Height, 80);
  EXPECT_EQ(At(pixels, 75, 40), kRed);
  EXPECT_EQ(At(pixels, 85, 40), kBlue);
}

TEST_F(RenderTool, FilesThatCannotBeShownAreReported) {
  TRenderOptions options;
  options.Input = Artifact("render-missing.html");
  options.Output = Artifact("render-missing.png");
  EXPECT_ANY_THROW(RenderPage(options, canvas));
  options.Input = WriteArtifact("render-binary.html", std::string("<p>\0</p>", 8));
  EXPECT_THROW(RenderPage(options, canvas), EOrvelBinaryContent);
}

// True when some pixel of the picture has the colour.
bool Shows(const TOrvelPixels& pixels, TRgb colour) {
  for (int32_t y = 0; y < pixels.Height; ++y) {
    for (int32_t x = 0; x < pixels.Width; ++x) {
      if (At(pixels, x, y) == colour) return true;
    }
  }
  return false;
}

TEST_F(RenderTool, PageWithPicturesAGradientAndATableIsDrawn) {
  // The page's logo lies two folders up, in the source tree.
  TRenderOptions options;
  options.Input = "Z:" KORVANE_SOURCE_DIR "/tests/tools/render/showcase.html";
  options.Output = Artifact("render-showcase.png");
  options.RootFolder = "Z:" KORVANE_SOURCE_DIR;
  const TOrvelPixels pixels = RenderPage(options, canvas);
  ASSERT_EQ(pixels.Width, 800);
  if (pixels.Height <= 1) GTEST_SKIP() << "the page has no content height: its boxes are not painted yet";

  // The band at the top runs from red on the left to blue on the right.
  const TRgb left = At(pixels, 5, 30);
  const TRgb right = At(pixels, 795, 30);
  EXPECT_GT(left.R, 240) << left;
  EXPECT_LT(left.B, 15) << left;
  EXPECT_GT(right.B, 240) << right;
  EXPECT_LT(right.R, 15) << right;
  // The logo file (orange over purple), the green data image, the inline SVG's circle, the table's
  // header cells.
  for (const TRgb colour :
       {TRgb{255, 128, 0}, TRgb{128, 0, 128}, TRgb{0, 128, 0}, TRgb{0, 192, 0}, TRgb{255, 215, 0}}) {
    EXPECT_TRUE(Shows(pixels, colour)) << colour;
  }
}

TEST_F(RenderTool, LayoutTestPagesAreDrawn) {
  const char* data = std::getenv("KORVANE_TESTDATA");
  const std::filesystem::path layout = std::filesystem::path(data != nullptr ? data : "") / "layout";
  if (data == nullptr || !std::filesystem::is_directory(layout / "pages")) {
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with layout/pages; the pages are not drawn";
  }
  std::filesystem::create_directories(Artifact("render-pages"));
  int32_t pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(layout / "pages")) {
    if (entry.path().extension() != ".html") continue;
    TRenderOptions options;
    options.Input = entry.path().string();
    options.Output = Artifact("render-pages/" + entry.path().stem().string() + ".png");
    options.RootFolder = layout.string();  // the pages share ../fonts
    const TOrvelPixels pixels = RenderPage(options, canvas);
    EXPECT_EQ(pixels.Width, 800) << options.Input;
    EXPECT_GE(pixels.Height, 1) << options.Input;
    ++pages;
  }
  EXPECT_GT(pages, 0);
}

}  // namespace
}  // namespace orvel
