// SVG images on the Direct2D canvas under Wine: loaded from text and files, drawn into a bitmap
// through the SVG renderer, and kept from drawing themselves inside themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "D2DTestSupport.h"
#include "engine/base/WorkCounters.h"

namespace orvel::d2d_test {
namespace {

// An SVG document of width x height whose view box is the same size, with the given content.
std::string Svg(int width, int height, const std::string& content) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" + w +
         "' height='" + h + "' viewBox='0 0 " + w + " " + h + "'>" + content + "</svg>";
}

// Writes an SVG file into the build folder; the path as the canvas under Wine opens it.
std::string WriteSvgFile(const std::string& name, const std::string& text) {
  const std::string path = ArtifactPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string ImageElement(const std::string& href, int x, int y, int w, int h) {
  return "<image xlink:href='" + href + "' x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' width='" +
         std::to_string(w) + "' height='" + std::to_string(h) + "'/>";
}

using OrvelD2DCanvasSvgImage = CanvasTest;

TEST_F(OrvelD2DCanvasSvgImage, DrawsTheDocumentFittedIntoTheBox) {
  const TOrvelImageHandle image =
      canvas.LoadSvgImage(Svg(20, 10,
                              "<rect width='10' height='10' fill='red'/><rect x='10' width='10' "
                              "height='10' fill='blue'/>"));
  ASSERT_NE(image, 0u);
  float width = 0, height = 0, ratio = 5;
  canvas.GetImageSize(image, width, height);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  EXPECT_FALSE(canvas.GetImageAspectRatio(image, ratio)) << "a root with its own size gives no ratio";
  EXPECT_EQ(ratio, 0);
  Paint(60, 30, 1, [&] { canvas.DrawImage(image, 10, 5, 40, 20); });
  EXPECT_EQ(At(12, 10), Opaque(kRed));
  EXPECT_EQ(At(48, 20), Opaque(kBlue));
  EXPECT_TRUE(At(5, 10).IsClear());
  EXPECT_TRUE(At(55, 10).IsClear());
  EXPECT_TRUE(At(30, 2).IsClear());
  SaveArtifact("d2d-svg-image.png");
  canvas.ReleaseImage(image);
  EXPECT_EQ(canvas.LoadSvgImage("not svg at all"), 0u);
  EXPECT_EQ(canvas.LoadSvgImage(""), 0u);
}

TEST_F(OrvelD2DCanvasSvgImage, RatioOnlyWithoutAnIntrinsicSize) {
  float ratio = 0, width = 0, height = 0;
  const TOrvelImageHandle boxOnly =
      canvas.LoadSvgImage("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 200'/>");
  EXPECT_TRUE(canvas.GetImageAspectRatio(boxOnly, ratio));
  EXPECT_EQ(ratio, 2);
  canvas.GetImageSize(boxOnly, width, height);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 200);
  const TOrvelImageHandle halfPixels =
      canvas.LoadSvgImage("<svg xmlns='http://www.w3.org/2000/svg' width='10.5' height='11.5'/>");
  canvas.GetImageSize(halfPixels, width, height);
  EXPECT_EQ(width, 10) << "halves to even";
  EXPECT_EQ(height, 12);
}

TEST_F(OrvelD2DCanvasSvgImage, FilesByTheirExtensionInAnyCase) {
  const std::string path = WriteSvgFile("picture.SVG", Svg(4, 4, "<rect width='4' height='4' fill='lime'/>"));
  const TOrvelImageHandle image = canvas.LoadImageFile(path);
  ASSERT_NE(image, 0u);
  EXPECT_EQ(canvas.LoadImageFile(ArtifactPath("no-such-picture.svg")), 0u);
  Paint(8, 8, 1, [&] { canvas.DrawImageTiled(image, 0, 0, 2, 2, 0, 0, 8, 4); });
  EXPECT_EQ(Row(1, 0, 7), "########");
  EXPECT_EQ(Row(6, 0, 7), "........");
  EXPECT_EQ(At(7, 3), Opaque(kGreen));
}

// An SVG image tiled over many tiles is rendered once at the tile's device size and repeated as a
// bitmap: the pixels of drawing every tile, with one rendering, on later paints too.
TEST_F(OrvelD2DCanvasSvgImage, TiledAsOneBitmapOfTheTilesSize) {
  const TOrvelImageHandle image =
      canvas.LoadSvgImage(Svg(4, 4,
                              "<rect width='2' height='2' fill='red'/><rect x='2' y='2' width='2' height='2' "
                              "fill='blue'/>"));
  ASSERT_NE(image, 0u);
  for (const float tile : {1.0f, 4.0f}) {
    Paint(60, 40, 2, [&] {
      for (float y = 0; y < 20; y += tile) {
        for (float x = 0; x < 30; x += tile) canvas.DrawImage(image, x, y, tile, tile);
      }
    });
    const TOrvelPixels eachTile = pixels;
    OrvelWork.Reset();
    for (int paint = 0; paint < 2; ++paint) {
      Paint(60, 40, 2, [&] { canvas.DrawImageTiled(image, 0, 0, tile, tile, 0, 0, 30, 20); });
      EXPECT_EQ(pixels.Bgra, eachTile.Bgra) << "tile " << tile << ", paint " << paint;
    }
    EXPECT_EQ(OrvelWork.SvgRenders, 1u) << "tile " << tile;
  }
  SaveArtifact("d2d-svg-image-tiled.png");
  canvas.ReleaseImage(image);
}

// An SVG image that draws past its view box is cut at each tile's edge, whether four tiles are drawn
// as vectors or twelve repeat one bitmap: the same pixels either way over the tiles both cover, and
// nothing past the last tile. Each 10 x 10 tile holds a blue bar that starts left of its view box
// and a red circle centred on its right edge.
TEST_F(OrvelD2DCanvasSvgImage, PastTheViewBoxEveryTileIsCutAtItsEdge) {
  const TOrvelImageHandle image = canvas.LoadSvgImage(
      Svg(10, 10, "<rect x='-3' width='6' height='10' fill='blue'/><circle cx='10' cy='5' r='3' fill='red'/>"));
  ASSERT_NE(image, 0u);
  for (const float scale : {1.0f, 1.5f}) {
    const auto side = static_cast<int32_t>(60 * scale);
    const auto twoTiles = static_cast<int32_t>(20 * scale);
    Paint(side, side, scale, [&] { canvas.DrawImageTiled(image, 0, 0, 10, 10, 0, 0, 20, 20); });
    const TOrvelPixels vectors = pixels;
    EXPECT_EQ(Row(twoTiles / 4, twoTiles, twoTiles + 4), ".....") << "nothing past the last tile, scale " << scale;
    Paint(side, side, scale, [&] { canvas.DrawImageTiled(image, 0, 0, 10, 10, 0, 0, 40, 30); });
    for (int32_t y = 0; y < twoTiles; ++y) {
      for (int32_t x = 0; x < twoTiles; ++x) {
        const size_t at = (static_cast<size_t>(y) * side + x) * 4;
        ASSERT_TRUE(std::equal(vectors.Bgra.begin() + at, vectors.Bgra.begin() + at + 4, pixels.Bgra.begin() + at))
            << "pixel " << x << " " << y << " at scale " << scale;
      }
    }
    // Tile by tile: blue from the tile's left edge, red up to its right edge, never the neighbour's.
    EXPECT_EQ(At(static_cast<int32_t>(11 * scale), twoTiles / 4), Opaque(kBlue)) << "scale " << scale;
    EXPECT_EQ(At(static_cast<int32_t>(9 * scale), twoTiles / 4), Opaque(kRed)) << "scale " << scale;
  }
  SaveArtifact("d2d-svg-image-tiles-cut.png");
  canvas.ReleaseImage(image);
}

// A thin bar in a pattern tile much larger than the drawing stays a sharp bar: the tile is rendered
// at its own resolution as far as the drawing shows it, through the canvas's transform.
TEST_F(OrvelD2DCanvasSvgImage, PatternTilesLargerThanTheDrawingStaySharp) {
  const TOrvelImageHandle image = canvas.LoadSvgImage(
      Svg(200, 100,
          "<pattern id='p' patternUnits='userSpaceOnUse' width='400' height='400' patternTransform='scale(4)'>"
          "<rect width='400' height='400' fill='white'/><rect x='10' width='2' height='400'/></pattern>"
          "<rect width='100000' height='100000' fill='url(#p)'/>"));
  ASSERT_NE(image, 0u);
  Paint(200, 100, 1, [&] { canvas.DrawImage(image, 0, 0, 200, 100); });
  for (int32_t x = 0; x < 200; ++x) {
    const bool bar = x >= 40 && x < 48;
    EXPECT_EQ(At(x, 50), bar ? Opaque(kBlack) : Opaque(kWhite)) << "column " << x;
  }
  SaveArtifact("d2d-svg-pattern-sharp.png");
  canvas.ReleaseImage(image);
}

TEST_F(OrvelD2DCanvasSvgImage, AnSvgNamingItselfDrawsTheReferenceAsNothing) {
  // A red bar at the left, and the document itself in the right half.
  const std::string path = ArtifactPath("self.svg");
  WriteSvgFile("self.svg",
               Svg(40, 20, "<rect width='10' height='20' fill='red'/>" + ImageElement(path, 20, 0, 20, 20)));
  const TOrvelImageHandle image = canvas.LoadImageFile(path);
  ASSERT_NE(image, 0u);
  Paint(40, 20, 1, [&] { canvas.DrawImage(image, 0, 0, 40, 20); });
  EXPECT_EQ(Row(10, 0, 39), "##########..............................");
}

TEST_F(OrvelD2DCanvasSvgImage, FilesNamingEachOtherEnd) {
  const std::string first = ArtifactPath("cycle-a.svg");
  const std::string second = ArtifactPath("cycle-b.svg");
  WriteSvgFile("cycle-a.svg",
               Svg(40, 20, "<rect width='20' height='20' fill='red'/>" + ImageElement(second, 20, 0, 20, 20)));
  WriteSvgFile("cycle-b.svg",
               Svg(20, 20, "<rect width='10' height='20' fill='blue'/>" + ImageElement(first, 10, 0, 10, 20)));
  const TOrvelImageHandle image = canvas.LoadImageFile(first);
  Paint(40, 20, 1, [&] { canvas.DrawImage(image, 0, 0, 40, 20); });
  EXPECT_EQ(At(5, 10), Opaque(kRed));
  EXPECT_EQ(At(25, 10), Opaque(kBlue));
  EXPECT_EQ(Row(10, 30, 39), "..........") << "the first file is not drawn again inside the second";
}

TEST_F(OrvelD2DCanvasSvgImage, NestingEndsAtItsLimit) {
  // Ten files, each a bar along its top and the next one below it, fitted into 90 of 100 units.
  constexpr int kFiles = 10;
  for (int i = 0; i < kFiles; ++i) {
    const std::string next =
        i + 1 < kFiles ? ImageElement(ArtifactPath("nest-" + std::to_string(i + 1) + ".svg"), 0, 10, 100, 90) : "";
    WriteSvgFile("nest-" + std::to_string(i) + ".svg", Svg(100, 100, "<rect width='100' height='10'/>" + next));
  }
  const TOrvelImageHandle image = canvas.LoadImageFile(ArtifactPath("nest-0.svg"));
  Paint(400, 400, 1, [&] { canvas.DrawImage(image, 0, 0, 400, 400); });
  SaveArtifact("d2d-svg-nesting.png");
  // Level k starts 400 (1 - 0.9^k) from the top and its bar is 40 x 0.9^k high.
  auto barMiddle = [](int level) {
    return static_cast<int32_t>(400 * (1 - std::pow(0.9, level)) + 20 * std::pow(0.9, level));
  };
  const auto nesting = static_cast<int>(TOrvelSvgImageNesting::kMaxDepth);
  EXPECT_FALSE(At(200, barMiddle(nesting - 1)).IsClear()) << "the deepest level drawn";
  EXPECT_TRUE(At(200, barMiddle(nesting)).IsClear()) << "one level deeper draws nothing";
}

TEST_F(OrvelD2DCanvasSvgImage, ImagesGoWithTheCanvasInAnyOrder) {
  const std::string inner = WriteSvgFile("inner.svg", Svg(4, 4, "<rect width='4' height='4' fill='red'/>"));
  const std::string outerText = Svg(8, 8, ImageElement(inner, 0, 0, 8, 8));
  {
    TOrvelD2DCanvas local;
    const TOrvelImageHandle outer = local.LoadSvgImage(outerText);
    ASSERT_TRUE(local.BeginDrawBitmap(8, 8));
    local.DrawImage(outer, 0, 0, 8, 8);  // loads the inner image into the outer one's renderer
    local.EndDraw();
    EXPECT_FALSE(local.ReadBitmap().Bgra.empty());
    // The canvas goes with the outer image still loaded: it releases the inner one on its way.
  }
  const TOrvelImageHandle outer = canvas.LoadSvgImage(outerText);
  Paint(8, 8, 1, [&] { canvas.DrawImage(outer, 0, 0, 8, 8); });
  EXPECT_EQ(At(4, 4), Opaque(kRed));
  canvas.ReleaseImage(outer);  // releases the inner image from within the release
  const TOrvelImageHandle again = canvas.LoadSvgImage(outerText);
  EXPECT_NE(again, 0u);
}

}  // namespace
}  // namespace orvel::d2d_test
