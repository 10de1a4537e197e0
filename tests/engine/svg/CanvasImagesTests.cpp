// The image table both drawing canvases keep their pictures and SVG images in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/svg/CanvasImages.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel {
namespace {

using TTable = TOrvelCanvasImageTable<TOrvelCanvasImage>;

// AddCopy reads Stride bytes per row but keeps only Width times four bytes per row, so from
// 12-byte rows of two pixels it keeps bytes 1 to 8 and 9 to 16 and drops each row's four 99s.
TEST(CanvasImageTable, CopiesPixelRowsWithoutTheirPaddingAndRefusesWhatIsNoPicture) {
  // Two rows of two pixels, each row padded to 12 bytes.
  const std::vector<uint8_t> padded = {1, 2,  3,  4,  5,  6,  7,  8,  99, 99, 99, 99,  //
                                       9, 10, 11, 12, 13, 14, 15, 16, 99, 99, 99, 99};
  TTable table;
  const TOrvelImageHandle image = table.AddCopy(2, 2, padded.data(), 12);
  // A handle of 0 is how the table answers a refusal, as the cases below expect.
  ASSERT_NE(image, 0u);
  const TOrvelCanvasImage* record = table.Find(image);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Width, 2u);
  EXPECT_EQ(record->Height, 2u);
  EXPECT_EQ(record->Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

  struct TCase {
    const char* What;
    int32_t Width;
    int32_t Height;
    const uint8_t* Pixels;
    int32_t Stride;
  };
  const TCase refused[] = {
      {"no pixels", 2, 2, nullptr, 12},
      {"no width", 0, 2, padded.data(), 12},
      {"negative height", 2, -1, padded.data(), 12},
      {"rows shorter than the width", 2, 2, padded.data(), 4},
  };
  for (const TCase& c : refused) EXPECT_EQ(table.AddCopy(c.Width, c.Height, c.Pixels, c.Stride), 0u) << c.What;
}

TEST(CanvasImageTable, HandlesAreNeverGivenOutTwice) {
  TTable table;
  const TOrvelImageHandle first = table.AddPixels({1, 1, {0, 0, 0, 255}});
  // After Release the old handle must find nothing, and the next image must get a fresh handle
  // rather than reuse it.
  table.Release(first);
  EXPECT_EQ(table.Find(first), nullptr);
  const TOrvelImageHandle second = table.AddPixels({1, 1, {0, 0, 0, 255}});
  EXPECT_NE(second, first);
  EXPECT_EQ(table.AddPixels({}), 0u) << "an offscreen drawing that left no pixels";

  // Starting at -1 shows that GetSize writes zero for a released handle instead of leaving the
  // outputs untouched.
  float width = -1, height = -1;
  table.GetSize(first, width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  table.GetSize(second, width, height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
}

// Only the bare viewBox SVG reports a ratio, 40 / 20 = 2; giving width and height makes
// GetSvgAspectRatio return false even with the same viewBox.
TEST(CanvasImageTable, OnlyAnSvgWithoutSizeAnswersItsViewBoxRatio) {
  TOrvelRecordingCanvas canvas;
  TTable table;
  struct TCase {
    const char* Markup;
    bool HasRatio;
  };
  const TCase cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 20'/>", true},
      {"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='30' viewBox='0 0 40 20'/>", false},
  };
  for (const TCase& c : cases) {
    const TOrvelImageHandle image = table.AddSvg(TOrvelSvgImage::Load(canvas, c.Markup));
    ASSERT_NE(image, 0u) << c.Markup;
    float ratio = 0;
    EXPECT_EQ(table.GetSvgAspectRatio(image, ratio), c.HasRatio) << c.Markup;
    if (c.HasRatio) {
      EXPECT_EQ(ratio, 2) << c.Markup;
    }
  }
  EXPECT_EQ(table.AddSvg(nullptr), 0u);
  float ratio = 0;
  // A pixel image is not an SVG, so it reports no ratio.
  EXPECT_FALSE(table.GetSvgAspectRatio(table.AddPixels({1, 1, {0, 0, 0, 255}}), ratio));
  table.ReleaseAll();
}

}  // namespace
}  // namespace orvel
