// SVG paint on the raster canvas, by the pixels it gives: repeated gradients striped to the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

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

// A repeated gradient whose period is finer than a pixel keeps its stripes to both ends of the
// shape: the outer fifteen columns on either side show red and blue as the middle ones do, where
// padding would paint them solid red on the left and solid blue on the right.
TEST(RasterSvg, RepeatedGradientsFinerThanAPixelRunEdgeToEdge) {
  const TOrvelPixels pixels = RenderSvg(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='10'><linearGradient id='g' "
      "gradientUnits='userSpaceOnUse' x2='0.7' spreadMethod='repeat'><stop stop-color='red'/>"
      "<stop offset='1' stop-color='blue'/></linearGradient>"
      "<rect width='100' height='10' fill='url(#g)'/></svg>",
      100, 10);
  for (const int32_t first : {0, 45, 85}) {
    int mostRed = 0;
    int mostBlue = 0;
    for (int32_t x = first; x < first + 15; ++x) {
      mostRed = std::max(mostRed, Channel(pixels, x, 5, 2));
      mostBlue = std::max(mostBlue, Channel(pixels, x, 5, 0));
    }
    EXPECT_GT(mostRed, 180) << "columns from " << first;
    EXPECT_GT(mostBlue, 180) << "columns from " << first;
  }
}

}  // namespace
}  // namespace orvel
