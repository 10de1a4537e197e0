/*
 * Shared helpers for the canvas tests: Paint sets the scale, draws into a bitmap of the given size
 * and keeps its pixels in the fixture, which At, Row and Column then read. Paint must run before
 * those readers. At records a failure and returns an empty pixel outside the paint, so checks go
 * on. SolidPixels builds premultiplied BGRA bytes.
 */
#include <gtest/gtest.h>

#include "D2DTestSupport.h"

namespace orvel::d2d_test {

std::ostream& operator<<(std::ostream& out, const TBgra& pixel) {
  return out << "BGRA(" << int(pixel.B) << ", " << int(pixel.G) << ", " << int(pixel.R) << ", " << int(pixel.A) << ")";
}

std::vector<uint8_t> SolidPixels(int32_t w, int32_t h, const TOrvelWebColor& color) {
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < w * h; ++i) {
    // Each channel is premultiplied by alpha with truncating integer division: R 200 at A 128
    // gives 25600 / 255 = 100.
    bytes.insert(bytes.end(),
                 {static_cast<uint8_t>(color.B * color.A / 255), static_cast<uint8_t>(color.G * color.A / 255),
                  static_cast<uint8_t>(color.R * color.A / 255), color.A});
  }
  return bytes;
}

std::string ArtifactPath(const std::string& name) { return "Z:" KORVANE_D2D_ARTIFACT_DIR "/" + name; }

void CanvasTest::Paint(int32_t w, int32_t h, float scale, const std::function<void()>& draw) {
  canvas.SetScale(scale);
  // A failed ASSERT returns from Paint only; the test keeps the previous pixels.
  ASSERT_TRUE(canvas.BeginDrawBitmap(w, h));
  draw();
  canvas.EndDraw();
  EXPECT_EQ(canvas.EndDrawResult(), 0) << "Direct2D reported an error at the end of the paint";
  pixels = canvas.ReadBitmap();
  ASSERT_EQ(pixels.Width, w);
  ASSERT_EQ(pixels.Height, h);
}

TBgra CanvasTest::At(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= pixels.Width || y >= pixels.Height) {
    ADD_FAILURE() << "pixel (" << x << ", " << y << ") lies outside the " << pixels.Width << " x " << pixels.Height
                  << " paint";
    return {};
  }
  // Rows are packed four bytes per pixel: (2, 1) in width 8 starts at byte (8 + 2) * 4 = 40.
  const uint8_t* p = pixels.Bgra.data() + (static_cast<size_t>(y) * pixels.Width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::string CanvasTest::Row(int32_t y, int32_t fromX, int32_t toX) const {
  std::string text;
  for (int32_t x = fromX; x <= toX; ++x) text += At(x, y).IsClear() ? '.' : '#';
  return text;
}

std::string CanvasTest::Column(int32_t x, int32_t fromY, int32_t toY) const {
  std::string text;
  for (int32_t y = fromY; y <= toY; ++y) text += At(x, y).IsClear() ? '.' : '#';
  return text;
}

void CanvasTest::SaveArtifact(const std::string& name) const {
  EXPECT_TRUE(canvas.SaveBitmapPng(ArtifactPath(name))) << "could not save " << name;
}

}  // namespace orvel::d2d_test
