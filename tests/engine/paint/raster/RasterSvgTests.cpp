// SVG paint on the raster canvas, by the pixels it gives: repeated gradients striped to the edges,
// pattern tiles at their own resolution however large, and SVG images tiled as one picture. Where a
// picture is kept for later draws, the pixels are compared with a fresh drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/WorkCounters.h"
#include "engine/paint/raster/RasterCanvas.h"
#include "engine/svg/SvgRendererCanvas.h"

namespace orvel {
namespace {

// Channel c (0 blue, 1 green, 2 red, 3 alpha) of the pixel at (x, y).
int Channel(const TOrvelPixels& pixels, int32_t x, int32_t y, int c) {
  return pixels.Bgra[(static_cast<size_t>(y) * pixels.Width + x) * 4 + c];
}

// The SVG text rendered into a width x height picture at the scale.
TOrvelPixels RenderSvg(const std::string& svg, int32_t width, int32_t height, float scale = 1) {
  TOrvelRasterCanvas canvas;
  canvas.SetSize(width, height, scale);
  canvas.SetScale(scale);
  canvas.BeginDraw(0);
  {
    TOrvelSvgCanvasRenderer renderer(canvas);
    float w = 0, h = 0;
    EXPECT_TRUE(renderer.Load(svg, w, h)) << svg;
    renderer.Render(0, 0, static_cast<float>(width) / scale, static_cast<float>(height) / scale);
  }
  canvas.EndDraw();
  return canvas.ReadBitmap();
}

// A repeated gradient whose period is finer than a pixel paints the colour a period averages to,
// from one end of the shape to the other: each column, the outer ones as the middle ones, is the
// purple of half red and half blue (padding would paint solid red on the left and solid blue on the
// right, and stripes sampled at pixel centres a moiré of the two), however many stops a period has.
TEST(RasterSvg, RepeatedGradientsFinerThanAPixelPaintTheirAverageEdgeToEdge) {
  for (const int stops : {2, 40}) {
    // The first half of the stops red, the second blue.
    std::string stopText;
    for (int i = 0; i < stops; ++i) {
      stopText += "<stop offset='" + std::to_string(static_cast<double>(i) / (stops - 1)) + "' stop-color='" +
                  (i < stops / 2 ? "red" : "blue") + "'/>";
    }
    const TOrvelPixels pixels = RenderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='10'><linearGradient id='g' "
        "gradientUnits='userSpaceOnUse' x2='0.7' spreadMethod='repeat'>" +
            stopText +
            "</linearGradient>"
            "<rect width='100' height='10' fill='url(#g)'/></svg>",
        100, 10);
    for (int32_t x = 0; x < 100; ++x) {
      EXPECT_NEAR(Channel(pixels, x, 5, 2), 128, 3) << stops << " stops, red at " << x;
      EXPECT_NEAR(Channel(pixels, x, 5, 0), 128, 3) << stops << " stops, blue at " << x;
    }
  }
}

// A thin bar in a pattern tile far larger than the drawing is drawn crisp: the tile is rendered at
// its own resolution as far as the drawing shows it, not shrunk to the drawing's size and
// stretched back.
TEST(RasterSvg, PatternTilesLargerThanTheDrawingStaySharp) {
  struct TCase {
    const char* What;
    std::string Transform;  // patternTransform
    int32_t BarLeft;        // the bar's device columns
    int32_t BarRight;
  };
  const TCase cases[] = {
      {"a large tile", "scale(4)", 40, 48},
      {"a large tile moved so that the drawing shows two of them", "translate(-1560 0) scale(4)", 80, 88},
  };
  for (const TCase& c : cases) {
    const TOrvelPixels pixels = RenderSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><pattern id='p' "
        "patternUnits='userSpaceOnUse' width='400' height='400' patternTransform='" +
            c.Transform +
            "'><rect width='400' height='400' fill='white'/><rect x='10' width='2' height='400'/>"
            "</pattern><rect width='100000' height='100000' fill='url(#p)'/></svg>",
        200, 100);
    for (int32_t x = 0; x < 200; ++x) {
      const bool bar = x >= c.BarLeft && x < c.BarRight;
      // In the moved case the first tile's bar lies far left of the drawing.
      EXPECT_EQ(Channel(pixels, x, 50, 1), bar ? 0 : 255) << c.What << ", column " << x;
    }
  }
}

// Shapes that share a pattern share its rendered tile; each is painted as it is when drawn alone.
TEST(RasterSvg, ShapesSharingAPatternTilePaintAsIfEachWereAlone) {
  const std::string pattern =
      "<pattern id='p' patternUnits='userSpaceOnUse' width='7' height='5'><circle cx='3' cy='2' r='2' "
      "fill='teal'/></pattern>";
  const std::string shapes[] = {"<rect x='3' y='4' width='90' height='40' fill='url(#p)'/>",
                                "<rect x='100' y='10' width='80' height='80' fill='url(#p)'/>",
                                "<circle cx='60' cy='70' r='25' fill='url(#p)'/>"};
  auto svg = [&](const std::string& content) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>" + pattern + content + "</svg>";
  };
  for (const float scale : {1.0f, 1.5f}) {
    const TOrvelPixels together = RenderSvg(svg(shapes[0] + shapes[1] + shapes[2]), 300, 150, scale);
    TOrvelPixels alone = RenderSvg(svg(shapes[0]), 300, 150, scale);
    for (const std::string& shape : {shapes[1], shapes[2]}) {
      const TOrvelPixels one = RenderSvg(svg(shape), 300, 150, scale);
      // The shapes do not overlap: each pixel painted by one of them alone is the pixel of the whole.
      for (size_t i = 0; i < one.Bgra.size(); i += 4) {
        if (one.Bgra[i + 3] != 0) std::copy_n(one.Bgra.begin() + static_cast<ptrdiff_t>(i), 4, alone.Bgra.begin() + i);
      }
    }
    EXPECT_EQ(together.Bgra, alone.Bgra) << "at scale " << scale;
  }
}

// An SVG image tiled as a background is rendered once per tile size and repeated as a picture:
// the same pixels as drawing each tile, with one rendering however many tiles there are, also on a
// second paint.
TEST(RasterSvg, SvgImagesAreTiledAsOnePictureOfTheTilesSize) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='2' height='2' fill='red'/>"
      "<circle cx='3' cy='3' r='1' fill='blue'/></svg>";
  struct TCase {
    float Tile;
    float Scale;
  };
  for (const TCase c : {TCase{1, 1}, TCase{4, 1}, TCase{4, 2}, TCase{6, 1.5f}}) {
    const int32_t width = 120;
    const int32_t height = 90;
    auto paint = [&](bool tiled, int paints) {
      TOrvelRasterCanvas canvas;
      const TOrvelImageHandle image = canvas.LoadSvgImage(svg);
      EXPECT_NE(image, 0u);
      TOrvelPixels pixels;
      for (int i = 0; i < paints; ++i) {
        canvas.SetSize(width, height, c.Scale);
        canvas.SetScale(c.Scale);
        canvas.BeginDraw(0);
        const float w = static_cast<float>(width) / c.Scale;
        const float h = static_cast<float>(height) / c.Scale;
        if (tiled) {
          canvas.DrawImageTiled(image, 0, 0, c.Tile, c.Tile, 0, 0, w, h);
        } else {
          for (float y = 0; y < h; y += c.Tile) {
            for (float x = 0; x < w; x += c.Tile) canvas.DrawImage(image, x, y, c.Tile, c.Tile);
          }
        }
        canvas.EndDraw();
        pixels = canvas.ReadBitmap();
      }
      canvas.ReleaseImage(image);
      return pixels;
    };
    const TOrvelPixels eachTile = paint(false, 1);
    OrvelWork.Reset();
    const TOrvelPixels tiled = paint(true, 2);
    EXPECT_EQ(OrvelWork.SvgRenders, 1u) << "tile " << c.Tile << " at scale " << c.Scale;
    ASSERT_EQ(tiled.Bgra.size(), eachTile.Bgra.size());
    EXPECT_EQ(tiled.Bgra, eachTile.Bgra) << "tile " << c.Tile << " at scale " << c.Scale;
  }
}

// An SVG image that draws past its view box is cut at each tile's edge, whether its tiles are drawn
// as vectors one by one (a few tiles) or repeated as one picture (many): a neighbour's spill never
// lands in a tile, and the last tile spills nowhere. Each 10 x 10 tile holds a blue bar that starts
// left of the view box and a red circle centred on its right edge; along y 5 a tile shows blue,
// clear and red, and nothing else.
TEST(RasterSvg, SvgImagesPastTheirViewBoxAreCutAtEachTilesEdge) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect x='-3' width='6' height='10' "
      "fill='blue'/><circle cx='10' cy='5' r='3' fill='red'/></svg>";
  struct TCase {
    const char* What;
    float AreaWidth;  // from (0, 0), in tiles of 10
    float AreaHeight;
    float Scale;
  };
  const TCase cases[] = {
      {"four tiles, as vectors", 20, 20, 1},
      {"twelve tiles, as a picture", 40, 30, 1},
      {"four tiles, as vectors, at scale 1.5", 20, 20, 1.5f},
      {"twelve tiles, as a picture, at scale 1.5", 40, 30, 1.5f},
  };
  for (const TCase& c : cases) {
    TOrvelRasterCanvas canvas;
    const TOrvelImageHandle image = canvas.LoadSvgImage(svg);
    ASSERT_NE(image, 0u);
    const auto width = static_cast<int32_t>(60 * c.Scale);
    canvas.SetSize(width, width, c.Scale);
    canvas.SetScale(c.Scale);
    canvas.BeginDraw(0);
    canvas.DrawImageTiled(image, 0, 0, 10, 10, 0, 0, c.AreaWidth, c.AreaHeight);
    canvas.EndDraw();
    const TOrvelPixels pixels = canvas.ReadBitmap();
    canvas.ReleaseImage(image);
    // Along y 5: "B" blue, "R" red, "." clear, "?" anything else (an antialiased edge), device
    // pixel by device pixel up to 3 px past the area.
    std::string row;
    const auto y = static_cast<int32_t>(5.5f * c.Scale);
    for (int32_t x = 0; x < static_cast<int32_t>((c.AreaWidth + 3) * c.Scale); ++x) {
      const int red = Channel(pixels, x, y, 2);
      const int blue = Channel(pixels, x, y, 0);
      const int alpha = Channel(pixels, x, y, 3);
      row += alpha == 0 ? '.' : blue == 255 && red == 0 ? 'B' : red == 255 && blue == 0 ? 'R' : '?';
    }
    const std::string tile = c.Scale == 1 ? "BBB....?RR" : "BBBB?.....?RRRR";
    std::string expected;
    for (float x = 0; x < c.AreaWidth; x += 10) expected += tile;
    expected += std::string(static_cast<size_t>(3 * c.Scale), '.');
    EXPECT_EQ(row, expected) << c.What;
  }
}

}  // namespace
}  // namespace orvel
