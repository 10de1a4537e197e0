// Fonts and text on the Direct2D canvas under Wine. Wine's DirectWrite lists the host's fonts
// (Liberation and DejaVu among them) and, of Wine's own, only Tahoma (the test environment enters it
// in the registry); it has neither Segoe UI nor Arial, the last fallbacks of a family list.
#include <gtest/gtest.h>

#include <algorithm>

#include "D2DTestSupport.h"
#include "platform/core/Files.h"

namespace orvel::d2d_test {
namespace {

constexpr const char* kTestFamilies = "'Liberation Sans', 'DejaVu Sans'";

class OrvelD2DCanvasText : public CanvasTest {
 protected:
  TOrvelFontHandle MakeFont(std::string family, float size, uint8_t variant = 0, int32_t weight = 400) {
    TOrvelFontDescription desc;
    desc.Family = std::move(family);
    desc.Size = size;
    desc.Variant = variant;
    desc.Weight = weight;
    return canvas.CreateFont(desc, metrics);
  }
  // True when the font has a face of its own rather than the fixed-ratio metrics of no face.
  bool HasFace() const { return metrics.Ascent != 0.8f * metrics.Size; }

  TOrvelFontMetrics metrics;
};

TEST_F(OrvelD2DCanvasText, FontsTakeTheirMetricsFromTheFace) {
  const TOrvelFontHandle font = MakeFont(kTestFamilies, 20);
  ASSERT_NE(font, 0u);
  if (!HasFace()) GTEST_SKIP() << "neither Liberation Sans nor DejaVu Sans is installed";
  EXPECT_TRUE(metrics.IsFilled);
  EXPECT_EQ(metrics.Size, 20);
  EXPECT_GT(metrics.Ascent, 14);
  EXPECT_LT(metrics.Ascent, 20);
  EXPECT_GT(metrics.Descent, 2);
  EXPECT_GE(metrics.Height, metrics.Ascent + metrics.Descent);
  EXPECT_EQ(metrics.AvgCharWidth, 12);
  EXPECT_GT(metrics.SuperShift, 0) << "script shifts are set";

  EXPECT_NE(MakeFont(kTestFamilies, 20, 0, 0), 0u) << "weight 0 is weight 1";
  EXPECT_NE(MakeFont(kTestFamilies, 20, 0, 1000), 0u) << "weight 1000 is weight 950";
  EXPECT_EQ(MakeFont(kTestFamilies, 0), 0u) << "no font of size 0";
}

TEST_F(OrvelD2DCanvasText, AFamilyNobodyHasStillMakesAFontWithFixedRatioMetrics) {
  ASSERT_NE(MakeFont("NoSuchFamily, AnotherMissingOne", 20), 0u);
  EXPECT_EQ(metrics.Height, 24);
  EXPECT_EQ(metrics.Ascent, 16);
  EXPECT_EQ(metrics.Descent, 8);
  EXPECT_EQ(metrics.XHeight, 10);
  EXPECT_EQ(metrics.AvgCharWidth, 12);
}

TEST_F(OrvelD2DCanvasText, MeasuringCountsTrailingBlanksAndSmallCaps) {
  const TOrvelFontHandle font = MakeFont(kTestFamilies, 20);
  if (!HasFace()) GTEST_SKIP() << "no test face";
  const float hello = canvas.MeasureText("Hello", font);
  EXPECT_GT(hello, 20);
  EXPECT_EQ(canvas.MeasureText("", font), 0);
  EXPECT_GT(canvas.MeasureText("Hello ", font), hello);
  EXPECT_EQ(canvas.MeasureText("Hello", 0), 0) << "no font";

  // Small caps: the H at full size, ELLO as capitals at 0.8 of it.
  const TOrvelFontHandle smallCaps = MakeFont(kTestFamilies, 20, 1);
  const TOrvelFontHandle small = MakeFont(kTestFamilies, 16);
  const float expected = canvas.MeasureText("H", font) + canvas.MeasureText("ELLO", small);
  EXPECT_NEAR(canvas.MeasureText("Hello", smallCaps), expected, 0.5f);
  EXPECT_LT(canvas.MeasureText("Hello", smallCaps), canvas.MeasureText("HELLO", font));
}

TEST_F(OrvelD2DCanvasText, TextIsDrawnInItsLineBox) {
  const TOrvelFontHandle font = MakeFont(kTestFamilies, 20);
  if (!HasFace()) GTEST_SKIP() << "no test face";
  const float width = canvas.MeasureText("Hello", font);
  const TOrvelFontHandle smallCaps = MakeFont(kTestFamilies, 20, 1);
  const float smallCapsWidth = canvas.MeasureText("Hello", smallCaps);
  Paint(120, 70, 1, [&] {
    canvas.DrawText("Hello", font, kBlack, 10, 5, width, metrics.Height);
    canvas.DrawText("Hello", smallCaps, kBlack, 10, 40, smallCapsWidth, metrics.Height);
  });
  SaveArtifact("d2d-text.png");
  // Small caps: capitals throughout, as wide as measured, and only the H at full height. The row
  // 12.8 pixels above the baseline lies below the top of a capital H (0.69 to 0.73 of the size) and
  // above the top of the smaller capitals.
  const float baseline = 40 + metrics.Ascent;
  const std::string highRow = Row(static_cast<int32_t>(baseline - 12.8f), 0, 119);
  ASSERT_NE(highRow.find('#'), std::string::npos) << highRow;
  EXPECT_LE(static_cast<float>(highRow.rfind('#')), 10 + canvas.MeasureText("H", font)) << highRow;
  const std::string lowRow = Row(static_cast<int32_t>(baseline - 2), 0, 119);
  EXPECT_GT(static_cast<float>(lowRow.rfind('#')), 10 + smallCapsWidth - 4) << lowRow;
  EXPECT_LE(static_cast<float>(lowRow.rfind('#')), 10 + smallCapsWidth + 1) << lowRow;
  int32_t left = pixels.Width, right = -1, top = pixels.Height, bottom = -1;
  for (int32_t y = 0; y < 35; ++y) {
    for (int32_t x = 0; x < pixels.Width; ++x) {
      if (At(x, y).A < 64) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GE(left, 10);
  EXPECT_LE(left, 13);
  EXPECT_LE(right, 10 + width + 1);
  EXPECT_GT(right, 10 + width - 4);
  EXPECT_GE(top, 5);
  EXPECT_LE(bottom, 5 + metrics.Ascent + 1) << "Hello has no descender";
}

TEST_F(OrvelD2DCanvasText, DrawingAtABaselinePutsTheBaselineThere) {
  const TOrvelFontHandle font = MakeFont(kTestFamilies, 20);
  if (!HasFace()) GTEST_SKIP() << "no test face";
  Paint(40, 50, 1, [&] { canvas.DrawTextAtBaseline("H", font, metrics, kBlack, 5, 40); });
  std::string rows;
  for (int32_t y = 0; y < pixels.Height; ++y) rows += Row(y, 0, 39).find('#') == std::string::npos ? '.' : '#';
  const size_t top = rows.find('#');
  const size_t bottom = rows.rfind('#');
  EXPECT_GE(bottom, 39u) << rows;
  EXPECT_LE(bottom, 40u) << rows;
  EXPECT_NEAR(static_cast<float>(top), 40 - 0.72f * 20, 2) << "a capital's height above the baseline: " << rows;
}

TEST_F(OrvelD2DCanvasText, StrokedOutlinesNeedAWidth) {
  const TOrvelFontHandle font = MakeFont(kTestFamilies, 30);
  if (!HasFace()) GTEST_SKIP() << "no test face";
  Paint(60, 40, 1, [&] { canvas.StrokeText("O", font, metrics, kBlack, 0, 5, 35); });
  EXPECT_EQ(canvas.ReadBitmap().Bgra, std::vector<uint8_t>(60 * 40 * 4, 0)) << "width 0 strokes nothing";

  Paint(60, 40, 1, [&] { canvas.StrokeText("O", font, metrics, kBlack, 1, 5, 35); });
  // Through the middle of the O: its two sides and the hollow between them.
  const std::string middle = Row(22, 0, 59);
  EXPECT_NE(middle.find("#.."), std::string::npos) << middle;
  EXPECT_NE(middle.find("..#"), std::string::npos) << middle;
}

TEST_F(OrvelD2DCanvasText, PointsToPixelsTruncates) {
  EXPECT_EQ(canvas.PointsToPixels(12), 16);
  EXPECT_EQ(canvas.PointsToPixels(10), 13);
  EXPECT_EQ(canvas.PointsToPixels(7.5f), 10);
}

TEST_F(OrvelD2DCanvasText, WebFontsAreFoundByTheirFamilyWhileAdded) {
  // A face of Wine's that DirectWrite does not list (the test environment enters only Tahoma).
  std::string face;
  try {
    face = platform::ReadFileBytes("Z:/usr/share/wine/fonts/wingding.ttf");
  } catch (const platform::EFileError&) {
    GTEST_SKIP() << "Wine's Wingdings is not installed";
  }
  MakeFont("Wingdings", 20);
  ASSERT_FALSE(HasFace()) << "Wingdings was expected to be unknown to DirectWrite before it is added";

  TOrvelFontDataHandle handle = 0;
  ASSERT_TRUE(canvas.AddFontData(face.data(), face.size(), handle));
  EXPECT_NE(handle, 0u);
  const TOrvelFontHandle font = MakeFont("'Wingdings'", 20);
  EXPECT_TRUE(HasFace()) << "the face's own metrics";
  const float width = canvas.MeasureText("Hello", font);
  EXPECT_GT(width, 20);
  Paint(80, 30, 1, [&] { canvas.DrawText("Hello", font, kBlack, 0, 0, width, metrics.Height); });
  EXPECT_NE(Row(12, 0, 79).find('#'), std::string::npos);

  canvas.RemoveFontData(handle);
  MakeFont("Wingdings", 20);
  EXPECT_FALSE(HasFace()) << "gone with its data";
  EXPECT_GT(canvas.MeasureText("Hello", font), 20) << "a font made before keeps working";

  const char garbage[] = "not a font at all";
  EXPECT_FALSE(canvas.AddFontData(garbage, sizeof garbage, handle));
  EXPECT_EQ(handle, 0u);
}

}  // namespace
}  // namespace orvel::d2d_test
