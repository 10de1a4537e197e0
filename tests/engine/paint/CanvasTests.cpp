// The base bodies of the canvas, seen through the calls they make on the recording canvas.
#include "engine/paint/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "PaintTestSupport.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel {
namespace {

using namespace paint_test;

TOrvelFontHandle MakeFont(TOrvelCanvas& canvas, float size) {
  TOrvelFontDescription desc;
  desc.Family = "serif";
  desc.Size = size;
  TOrvelFontMetrics metrics;
  return canvas.CreateFont(desc, metrics);
}

TOrvelImageHandle MakeImage(TOrvelCanvas& canvas) {
  const TOrvelTestImage image = TOrvelTestImage::Solid(2, 2, kRed);
  return canvas.CreateImage(2, 2, image.Pixels.data(), 8);
}

TEST(OrvelCanvas, TextWidthsAreMeasuredOncePerFontAndText) {
  TOrvelRecordingCanvas canvas;
  const TOrvelFontHandle font = MakeFont(canvas, 10);
  EXPECT_EQ(canvas.MeasureTextCached("ab", font), 20);
  EXPECT_EQ(canvas.MeasureTextCached("ab", font), 20);
  EXPECT_EQ(canvas.MeasureTextCalls(), 1);
  EXPECT_EQ(canvas.MeasureTextCached("AB", font), 20);  // case-sensitive
  EXPECT_EQ(canvas.MeasureTextCalls(), 2);

  // A font released through the cache leaves no widths behind for a later font with its handle.
  canvas.ReleaseFontCached(font);
  EXPECT_EQ(canvas.LiveFontCount(), 0u);
  EXPECT_EQ(canvas.MeasureTextCached("ab", font), 0);
  EXPECT_EQ(canvas.MeasureTextCalls(), 3);
}

TEST(OrvelCanvas, TextWidthsOfFontsTakenInTurnStayApart) {
  TOrvelRecordingCanvas canvas;
  const TOrvelFontHandle small = MakeFont(canvas, 10);
  const TOrvelFontHandle large = MakeFont(canvas, 20);
  // Each step: the font, the text, the width, and the measuring calls made so far.
  const struct {
    TOrvelFontHandle Font;
    std::string_view Text;
    float Width;
    int32_t Calls;
  } steps[] = {
      {small, "ab", 20, 1}, {large, "ab", 40, 2}, {small, "ab", 20, 2}, {large, "ab", 40, 2}, {large, "abc", 60, 3},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(canvas.MeasureTextCached(step.Text, step.Font), step.Width) << step.Text;
    EXPECT_EQ(canvas.MeasureTextCalls(), step.Calls) << step.Text;
  }
  // Releasing the font measured last, then the other: neither leaves widths behind, and the kept
  // font's widths are still answered from the cache.
  canvas.ReleaseFontCached(large);
  EXPECT_EQ(canvas.MeasureTextCached("ab", small), 20);
  EXPECT_EQ(canvas.MeasureTextCalls(), 3);
  EXPECT_EQ(canvas.MeasureTextCached("ab", large), 0);
  EXPECT_EQ(canvas.MeasureTextCalls(), 4);
  canvas.ReleaseFontCached(small);
  canvas.ClearTextWidthCache();
  EXPECT_EQ(canvas.MeasureTextCached("ab", small), 0);
  EXPECT_EQ(canvas.MeasureTextCalls(), 5);
}

// Prose measures a space between every two words in one font: the last short texts measured are
// told without the tables, and answer what the font measures, each text of a font measured once;
// texts of one length, texts too long to be kept, the empty text and a font that went included.
TEST(OrvelCanvas, TheLastTextsMeasuredAnswerAsTheFontMeasures) {
  TOrvelRecordingCanvas canvas;
  const TOrvelFontHandle small = MakeFont(canvas, 10);
  const TOrvelFontHandle large = MakeFont(canvas, 20);
  const std::string_view longText = "a text longer than any short word";
  const struct {
    TOrvelFontHandle Font;
    std::string_view Text;
  } steps[] = {
      {small, "ab"},     {small, " "},      {small, "cd"}, {small, " "},  {small, "ab"},     {large, " "},
      {small, " "},      {large, "ab"},     {small, "ba"}, {small, "ab"}, {small, longText}, {small, " "},
      {small, longText}, {large, longText}, {small, ""},   {small, ""},   {large, ""},       {small, "ba"},
  };
  std::set<std::pair<TOrvelFontHandle, std::string_view>> measured;
  for (const auto& step : steps) {
    const int32_t calls = canvas.MeasureTextCalls();
    const float width = canvas.MeasureTextCached(step.Text, step.Font);
    const bool first = measured.emplace(step.Font, step.Text).second;
    EXPECT_EQ(canvas.MeasureTextCalls() - calls, first ? 1 : 0) << "'" << step.Text << "' in font " << step.Font;
    EXPECT_EQ(width, canvas.MeasureText(step.Text, step.Font)) << "'" << step.Text << "' in font " << step.Font;
  }
  // The font of the texts measured last goes: its handle measures afresh.
  canvas.MeasureTextCached(" ", small);
  canvas.ReleaseFontCached(small);
  const int32_t calls = canvas.MeasureTextCalls();
  EXPECT_EQ(canvas.MeasureTextCached(" ", small), canvas.MeasureText(" ", small));
  EXPECT_EQ(canvas.MeasureTextCalls() - calls, 2);
}

TEST(OrvelCanvas, TextWidthCacheIsBounded) {
  TOrvelRecordingCanvas canvas;
  const TOrvelFontHandle font = MakeFont(canvas, 1);
  for (size_t i = 0; i < TOrvelCanvas::kTextWidthCacheLimit; ++i) canvas.MeasureTextCached(std::to_string(i), font);
  const int32_t filled = canvas.MeasureTextCalls();
  canvas.MeasureTextCached("0", font);
  EXPECT_EQ(canvas.MeasureTextCalls(), filled) << "still cached while the cache is at its limit";

  canvas.MeasureTextCached("one more", font);  // past the limit: the cache starts afresh
  canvas.MeasureTextCached("one more", font);
  EXPECT_EQ(canvas.MeasureTextCalls(), filled + 1);
  canvas.MeasureTextCached("0", font);
  EXPECT_EQ(canvas.MeasureTextCalls(), filled + 2);
}

TEST(OrvelCanvas, DrawTextAtBaselinePlacesTheLineBoxAscentAbove) {
  TOrvelRecordingCanvas canvas;
  const TOrvelFontHandle font = MakeFont(canvas, 20);
  canvas.ClearLog();
  canvas.DrawTextAtBaseline("Hi", font, TOrvelRecordingCanvas::FixedMetrics(20), TOrvelWebColor::Black(), 5, 30);
  EXPECT_EQ(canvas.LogText(), "DrawText \"Hi\" font 1 #000000FF 5 14 1000000 20");
}

TEST(OrvelCanvas, TilesCoverTheAreaFromTheAnchorBothWays) {
  TOrvelRecordingCanvas canvas;
  const TOrvelImageHandle image = MakeImage(canvas);
  canvas.ClearLog();
  // Anchor inside the area: columns -2 to 1 and rows -2 to 0 around it.
  canvas.DrawImageTiled(image, 15, 15, 10, 10, 0, 0, 30, 20);
  const std::vector<std::string> expected = {
      "DrawImage image 1 -5 -5 10 10", "DrawImage image 1 5 -5 10 10",  "DrawImage image 1 15 -5 10 10",
      "DrawImage image 1 25 -5 10 10", "DrawImage image 1 -5 5 10 10",  "DrawImage image 1 5 5 10 10",
      "DrawImage image 1 15 5 10 10",  "DrawImage image 1 25 5 10 10",  "DrawImage image 1 -5 15 10 10",
      "DrawImage image 1 5 15 10 10",  "DrawImage image 1 15 15 10 10", "DrawImage image 1 25 15 10 10",
  };
  EXPECT_EQ(canvas.TakeLog(), expected);

  canvas.DrawImageTiled(image, 0, 0, 0, 10, 0, 0, 30, 20);
  canvas.DrawImageTiled(0, 0, 0, 10, 10, 0, 0, 30, 20);
  canvas.DrawImageTiled(image, 0, 0, 10, 10, std::numeric_limits<float>::quiet_NaN(), 0, 30, 20);
  EXPECT_EQ(canvas.LogText(), "");
}

TEST(OrvelCanvas, TilingStopsAtItsLimit) {
  TOrvelRecordingCanvas canvas;
  const TOrvelImageHandle image = MakeImage(canvas);
  // The recording canvas writes that many tiles as one line; the base's tiling itself is tried.
  canvas.ClearLog();
  canvas.DrawImageTiled(image, 0, 0, 1, 1, 0, 0, 1000, 1000);
  EXPECT_EQ(canvas.LogText(), "DrawImageTiled image 1 0 0 1 1 area 0 0 1000 1000");

  canvas.ClearLog();
  canvas.TOrvelCanvas::DrawImageTiled(image, 0, 0, 1, 1, 0, 0, 1000, 1000);
  ASSERT_EQ(canvas.Log().size(), static_cast<size_t>(TOrvelCanvas::kMaxTilesPerDraw));
  EXPECT_EQ(canvas.Log().back(), "DrawImage image 1 535 65 1 1");  // row by row from the top

  canvas.ClearLog();
  canvas.TOrvelCanvas::DrawImageTiled(image, 0, 0, 1, 1, -1e30f, 0, 2e30f, 1);  // too far to step through in floats
  EXPECT_EQ(canvas.Log().size(), static_cast<size_t>(TOrvelCanvas::kMaxTilesPerDraw));
}

TEST(OrvelCanvas, PathGradientsClipAndFill) {
  TOrvelRecordingCanvas canvas;
  TOrvelLinearGradientLayer linear;
  linear.EndPoint = TOrvelPoint::Create(10, 0);
  linear.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  canvas.FillPathLinearGradient(linear, kFillRuleEvenOdd);
  EXPECT_EQ(canvas.LogText(),
            "SaveState\n"
            "ClipToPath rule 1\n"
            "FillLinearGradient -1000000 -1000000 2000000 2000000 radii 0 line 0 0 10 0 points [0 #FF0000FF, 1 "
            "#0000FFFF]\n"
            "RestoreState");

  canvas.ClearLog();
  TOrvelRadialGradientLayer radial;
  radial.Center = TOrvelPoint::Create(0.5f, 0.5f);
  radial.RadiusX = radial.RadiusY = 0.5f;
  radial.UsesBoundingBox = true;
  const float box[6] = {100, 0, 0, 50, 10, 20};
  std::copy(box, box + 6, radial.BoundingBoxTransform);
  radial.Points = linear.Points;
  canvas.FillPathRadialGradient(radial, kFillRuleNonZero);
  EXPECT_EQ(canvas.LogText(),
            "SaveState\n"
            "ClipToPath rule 0\n"
            "Transform 100 0 0 50 10 20\n"
            "FillRadialGradient -1 -1 3 3 radii 0 center 0.5 0.5 radius 0.5 0.5 bbox 100 0 0 50 10 20 points [0 "
            "#FF0000FF, 1 #0000FFFF]\n"
            "RestoreState");

  canvas.ClearLog();
  canvas.StrokePathLinearGradient(linear, 2);
  canvas.StrokePathRadialGradient(radial, 2);
  EXPECT_EQ(canvas.LogText(), "BeginPath\nBeginPath");
}

TEST(OrvelCanvas, StrokeSettingsAndOptionalAnswers) {
  TOrvelRecordingCanvas canvas;
  const float dashes[] = {4, 2};
  canvas.SetLineDash(dashes, 1);
  canvas.SetLineStyle(1, 2);
  canvas.SaveState();
  canvas.RestoreState();  // the stroke settings are not part of the saved state
  EXPECT_EQ(canvas.DashArray(), std::vector<float>({4, 2}));
  EXPECT_EQ(canvas.DashOffset(), 1);
  EXPECT_EQ(canvas.LineCap(), 1);
  EXPECT_EQ(canvas.LineJoin(), 2);
  canvas.ClearLineDash();
  EXPECT_TRUE(canvas.DashArray().empty());
  EXPECT_EQ(canvas.DashOffset(), 0);
  EXPECT_EQ(canvas.Scale(), 1);

  float ratio = 7;
  EXPECT_FALSE(canvas.TOrvelCanvas::GetImageAspectRatio(MakeImage(canvas), ratio));
  EXPECT_EQ(ratio, 0);
  TOrvelFontDataHandle data = 7;
  EXPECT_FALSE(canvas.AddFontData("x", 1, data));
  EXPECT_EQ(data, 0u);
  float sx = 0, sy = 0;
  canvas.GetScale(sx, sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
}

class OrvelWebPFile : public testing::Test {
 protected:
  void SetUp() override {
    FFolder = std::filesystem::temp_directory_path() /
              ("orvel-webp-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(FFolder);
    FCanvas.SetWebPDecoder(
        {[this](const uint8_t* data, size_t size, int32_t& width, int32_t& height, uint8_t*& pixels) {
           ++FDecodeCalls;
           width = height = 0;
           pixels = nullptr;
           if (!std::string_view(reinterpret_cast<const char*>(data), size).ends_with("good")) return false;
           width = 2;
           height = 1;
           pixels = FPixels;
           return true;
         },
         [this](uint8_t* pixels) { FFreed.push_back(pixels); }});
  }
  void TearDown() override { std::filesystem::remove_all(FFolder); }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = FFolder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path FFolder;
  TOrvelRecordingCanvas FCanvas;
  int FDecodeCalls = 0;
  uint8_t FPixels[8] = {1, 2, 3, 255, 4, 5, 6, 255};
  std::vector<uint8_t*> FFreed;
};

TEST_F(OrvelWebPFile, DecodesThroughTheInjectedDecoder) {
  EXPECT_EQ(FCanvas.LoadWebPFile(File("empty.webp", "")), 0u);
  EXPECT_EQ(FCanvas.LoadWebPFile((FFolder / "missing.webp").string()), 0u);
  EXPECT_EQ(FDecodeCalls, 0) << "an empty or missing file never reaches the decoder";

  EXPECT_EQ(FCanvas.LoadWebPFile(File("bad.webp", "RIFFbad")), 0u);
  EXPECT_EQ(FDecodeCalls, 1);

  const TOrvelImageHandle image = FCanvas.LoadWebPFile(File("good.webp", "RIFFgood"));
  ASSERT_NE(image, 0u);
  EXPECT_EQ(FCanvas.LogText(), "CreateImage 2 1 -> image 1");
  EXPECT_EQ(FCanvas.Image(image)->Pixels, std::vector<uint8_t>(FPixels, FPixels + 8));
  EXPECT_EQ(FFreed, std::vector<uint8_t*>{FPixels});
}

TEST(OrvelCanvas, NoWebPDecoderNoImage) {
  TOrvelRecordingCanvas canvas;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvel-webp-undecoded.webp";
  std::ofstream(path, std::ios::binary) << "RIFFgood";
  EXPECT_EQ(canvas.LoadWebPFile(path.string()), 0u);
  std::filesystem::remove(path);
}

// Encoded bytes reach the canvas's own decoder first, then the raster image readers.
TEST(OrvelCanvas, ImageBytesFallBackOnTheRasterReaders) {
  TOrvelRecordingCanvas canvas;
  int reads = 0;
  canvas.SetRasterImageReader([&](std::string_view bytes, TOrvelRasterImage& image) {
    ++reads;
    if (bytes == "short") image = {2, 2, {0, 0, 0, 65535}, {}};  // fewer pixels than it claims
    if (bytes == "PNM") image = {1, 1, {65535, 0, 0, 65535}, {}};
    return bytes != "bad";
  });
  EXPECT_EQ(canvas.LoadImageBytes(""), 0u);
  EXPECT_EQ(canvas.LoadImageBytes("bad"), 0u);
  EXPECT_EQ(canvas.LoadImageBytes("short"), 0u);
  EXPECT_EQ(reads, 2) << "empty bytes are not read";
  const TOrvelImageHandle image = canvas.LoadImageBytes("PNM");
  ASSERT_NE(image, 0u);
  EXPECT_EQ(canvas.LogText(), "CreateImage 1 1 -> image 1");
  EXPECT_EQ(canvas.Image(image)->Pixels, (std::vector<uint8_t>{0, 0, 255, 255}));
}

// A reader that gives the canvas's own pixels hands over its buffer: a large picture is not copied
// on its way to the canvas. One that gives fewer pixels than it claims is refused.
TEST(OrvelCanvas, PixelsInTheCanvasFormAreTakenOverFromTheReader) {
  struct TAdoptingCanvas : TOrvelRecordingCanvas {
    const uint8_t* Adopted = nullptr;
    TOrvelImageHandle AdoptImage(TOrvelPixels&& pixels) override {
      Adopted = pixels.Bgra.data();
      return TOrvelRecordingCanvas::AdoptImage(std::move(pixels));
    }
  } canvas;
  const uint8_t* given = nullptr;
  canvas.SetRasterImageReader([&](std::string_view bytes, TOrvelRasterImage& image) {
    image.Width = 2;
    image.Height = 1;
    image.Bgra = {1, 2, 3, 255, 4, 5, 6, 255};
    if (bytes == "short") image.Bgra.resize(7);
    given = image.Bgra.data();
    return true;
  });
  EXPECT_EQ(canvas.LoadImageBytes("short"), 0u);
  EXPECT_EQ(canvas.Adopted, nullptr);
  const TOrvelImageHandle image = canvas.LoadImageBytes("picture");
  ASSERT_NE(image, 0u);
  EXPECT_EQ(canvas.Adopted, given);
  EXPECT_EQ(canvas.Image(image)->Pixels, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

// Without readers of its own a canvas reads PNM pictures, the raster format that no platform
// decoder reads.
TEST(OrvelCanvas, ReadsPnmPicturesWithoutReadersOfItsOwn) {
  TOrvelRecordingCanvas canvas;
  const TOrvelImageHandle image = canvas.LoadImageBytes("P3 2 1 255 255 0 0 0 0 255");
  ASSERT_NE(image, 0u);
  EXPECT_EQ(canvas.Image(image)->Pixels, (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
  EXPECT_EQ(canvas.LoadImageBytes("P3 2 1 255 255 0 0"), 0u) << "a raster cut short";
}

// WebP data goes to the WebP decoder after the canvas's own decoder; other data never does, and
// WebP data the decoder refuses still reaches the raster readers.
TEST_F(OrvelWebPFile, ImageBytesOfWebPDataGoToTheWebPDecoder) {
  using namespace std::string_literals;
  const std::string webp = "RIFF\x20\0\0\0WEBPVP8Lgood"s;
  const TOrvelImageHandle image = FCanvas.LoadImageBytes(webp);
  ASSERT_NE(image, 0u);
  EXPECT_EQ(FCanvas.Image(image)->Pixels, std::vector<uint8_t>(FPixels, FPixels + 8));
  EXPECT_EQ(FFreed, std::vector<uint8_t*>{FPixels});

  EXPECT_EQ(FCanvas.LoadImageBytes("RIFF\x20\0\0\0AVI good"s), 0u);
  EXPECT_EQ(FCanvas.LoadImageBytes("RIFFgood"), 0u) << "too short to be WebP";
  EXPECT_EQ(FDecodeCalls, 1) << "only WebP data reaches the decoder";

  int reads = 0;
  FCanvas.SetRasterImageReader([&](std::string_view, TOrvelRasterImage&) { return ++reads, false; });
  EXPECT_EQ(FCanvas.LoadImageBytes("RIFF\x20\0\0\0WEBPVP8Lbad!"s), 0u);
  EXPECT_EQ(FDecodeCalls, 2);
  EXPECT_EQ(reads, 1) << "the raster readers are the last resort for WebP data too";
}

}  // namespace
}  // namespace orvel
