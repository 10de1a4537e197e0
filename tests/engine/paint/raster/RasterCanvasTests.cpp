// The raster canvas, by the pixels it paints: layers and clips ended in the order of the shared saved
// levels, masks, snapping, gradients mixed with premultiplied alpha, dashes, transforms that flatten
// everything, offscreen pictures, images, and text measured as wide as it is drawn.
#include "engine/paint/raster/RasterCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "tests/engine/paint/GradientStripes.h"

namespace orvel {
namespace {

const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);
const TOrvelWebColor kBlue = TOrvelWebColor::Create(0, 0, 255, 255);
const TOrvelWebColor kGreen = TOrvelWebColor::Create(0, 128, 0, 255);

// A pixel as "r,g,b,a" (premultiplied, as painted).
std::string At(const TOrvelPixels& pixels, int32_t x, int32_t y) {
  const uint8_t* p = &pixels.Bgra[(static_cast<size_t>(y) * pixels.Width + x) * 4];
  std::ostringstream text;
  text << int(p[2]) << "," << int(p[1]) << "," << int(p[0]) << "," << int(p[3]);
  return text.str();
}

class RasterCanvas : public testing::Test {
 protected:
  // Starts a paint of width x height pixels at the scale.
  void Begin(int32_t width, int32_t height, float scale = 1) {
    canvas.SetSize(width, height, scale);
    canvas.SetScale(scale);
    canvas.BeginDraw(0);
  }
  const TOrvelPixels& End() {
    canvas.EndDraw();
    pixels = canvas.ReadBitmap();
    return pixels;
  }
  TOrvelRasterCanvas canvas;
  TOrvelPixels pixels;
};

TEST_F(RasterCanvas, PopOpacityEndsTheClipsPushedInsideTheGroupAndKeepsTheTransform) {
  Begin(40, 10);
  canvas.SaveState();
  canvas.PushOpacity(0.5f);
  canvas.Transform(1, 0, 0, 1, 10, 0);
  canvas.ClipRect({0, 0, 10, 10}, {});  // device 10..20
  canvas.FillRect(0, 0, 30, 10, kRed);
  canvas.PopOpacity();
  // The clip went with the group; the transform stayed.
  canvas.FillRect(10, 0, 10, 10, kBlue);  // device 20..30
  canvas.RestoreState();
  canvas.FillRect(30, 0, 10, 10, kGreen);  // the transform went with the level
  End();
  EXPECT_EQ(At(pixels, 5, 5), "0,0,0,0");
  EXPECT_EQ(At(pixels, 15, 5), "128,0,0,128");
  EXPECT_EQ(At(pixels, 25, 5), "0,0,255,255");
  EXPECT_EQ(At(pixels, 35, 5), "0,128,0,255");
  EXPECT_EQ(canvas.States().PushDepth(), 0u);
}

TEST_F(RasterCanvas, RestoreStateEndsItsLayersAndClipsWhateverOrderTheyCameIn) {
  Begin(30, 10);
  canvas.SaveState();
  canvas.ClipRect({0, 0, 20, 10}, {});
  canvas.PushOpacity(0.5f);
  canvas.BeginPath();
  canvas.MoveTo(10, 0), canvas.LineTo(30, 0), canvas.LineTo(30, 10), canvas.LineTo(10, 10), canvas.ClosePath();
  canvas.ClipToPath(kFillRuleNonZero);
  canvas.FillRect(0, 0, 30, 10, kBlue);
  canvas.RestoreState();
  canvas.FillRect(25, 0, 5, 10, kRed);  // no clip is left
  End();
  EXPECT_EQ(At(pixels, 5, 5), "0,0,0,0");
  EXPECT_EQ(At(pixels, 15, 5), "0,0,128,128");
  EXPECT_EQ(At(pixels, 27, 5), "255,0,0,255");
}

TEST_F(RasterCanvas, MaskTakesItsAlphaFromTheImagesRedChannelStretchedOverTheBox) {
  // A 2 x 1 mask, red on the left and black on the right, stretched over 20 x 10.
  const uint8_t bgra[] = {0, 0, 255, 255, 0, 0, 0, 255};
  const TOrvelImageHandle mask = canvas.CreateImage(2, 1, bgra, 8);
  Begin(20, 10);
  canvas.PushMask(mask, 0, 0, 20, 10);
  canvas.FillRect(0, 0, 20, 10, kBlue);
  canvas.PopMask();
  canvas.PushMask(0, 0, 0, 20, 10);  // nothing to mask with: pairs with its pop all the same
  canvas.PopMask();
  End();
  EXPECT_EQ(At(pixels, 1, 5), "0,0,255,255");
  EXPECT_EQ(At(pixels, 18, 5), "0,0,0,0");
  EXPECT_EQ(canvas.States().PushDepth(), 0u);
  canvas.ReleaseImage(mask);
}

TEST_F(RasterCanvas, BoxesSnapToDevicePixelsWithTheDeviceScale) {
  // 10.3 to 30.7 at scale 1.5 covers device pixels 15 (15.45 rounds down) to 46 (46.05).
  Begin(60, 6, 1.5f);
  canvas.FillRect(10.3f, 0, 20.4f, 4, kRed);
  End();
  EXPECT_EQ(At(pixels, 14, 2), "0,0,0,0");
  EXPECT_EQ(At(pixels, 15, 2), "255,0,0,255");
  EXPECT_EQ(At(pixels, 45, 2), "255,0,0,255");
  EXPECT_EQ(At(pixels, 46, 2), "0,0,0,0");
}

TEST_F(RasterCanvas, GradientsMixWithPremultipliedAlpha) {
  // Opaque red to transparent blue: half-way it is red at half alpha, never purple (pixel 50 lies at
  // 0.505 of the way).
  TOrvelLinearGradientLayer gradient;
  gradient.StartPoint = {0, 0};
  gradient.EndPoint = {100, 0};
  gradient.Points = {TOrvelColorPoint::Create(0, kRed),
                     TOrvelColorPoint::Create(1, TOrvelWebColor::Create(0, 0, 255, 0))};
  Begin(100, 4);
  canvas.FillLinearGradient(0, 0, 100, 4, {}, gradient);
  End();
  EXPECT_EQ(At(pixels, 50, 2), "126,0,0,126");
}

// A radial gradient fills a box with square corners only inside the bounding rectangle of its
// ending shape: the worked example, a circle of 20 at the middle of a 200 x 100 box, is blue only
// inside 80..120 x 30..70 (past the circle, up to the rectangle) and leaves the rest of the box
// alone. A box with a rounded corner is filled whole, and the box's own edges still bound the fill.
TEST_F(RasterCanvas, RadialGradientsFillTheBoundingRectangleOfTheirEndingShape) {
  // "blue" past the circle, "painted" any opaque colour (red to blue inside it), "clear" untouched.
  struct TPixel {
    int32_t X;
    int32_t Y;
    std::string_view Expected;
  };
  struct TCase {
    const char* What;
    TOrvelPosition Box;
    float Radius;  // of the top-left corner
    float Scale;
    std::vector<TPixel> Pixels;
  };
  const TCase cases[] = {
      {"square box",
       TOrvelPosition::Create(0, 0, 200, 100),
       0,
       1,
       {{80, 30, "blue"},
        {119, 30, "blue"},
        {80, 69, "blue"},
        {119, 69, "blue"},
        {100, 50, "painted"},
        {79, 50, "clear"},
        {120, 50, "clear"},
        {100, 29, "clear"},
        {100, 70, "clear"},
        {10, 10, "clear"},
        {190, 90, "clear"}}},
      {"square box at scale 1.5: the rectangle snapped to device pixels",
       TOrvelPosition::Create(0, 0, 200, 100),
       0,
       1.5f,
       {{120, 45, "blue"},
        {179, 104, "blue"},
        {150, 75, "painted"},
        {119, 75, "clear"},
        {180, 75, "clear"},
        {150, 44, "clear"},
        {150, 105, "clear"}}},
      {"rounded box: filled whole",
       TOrvelPosition::Create(0, 0, 200, 100),
       10,
       1,
       {{79, 50, "blue"}, {10, 50, "blue"}, {190, 90, "blue"}, {0, 0, "clear"}}},
      {"an ending shape reaching past the box's edge",
       TOrvelPosition::Create(90, 0, 110, 100),
       0,
       1,
       {{90, 50, "painted"}, {119, 69, "blue"}, {89, 50, "clear"}, {120, 50, "clear"}, {95, 29, "clear"}}},
  };
  for (const TCase& c : cases) {
    TOrvelRadialGradientLayer gradient;
    gradient.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
    gradient.Center = {100, 50};
    gradient.RadiusX = gradient.RadiusY = 20;
    TOrvelBorderRadii radii;
    radii.TopLeftX = radii.TopLeftY = c.Radius;
    Begin(static_cast<int32_t>(200 * c.Scale), static_cast<int32_t>(100 * c.Scale), c.Scale);
    canvas.FillRadialGradient(c.Box.X, c.Box.Y, c.Box.Width, c.Box.Height, radii, gradient);
    End();
    for (const TPixel& pixel : c.Pixels) {
      const std::string actual = At(pixels, pixel.X, pixel.Y);
      const bool ok = pixel.Expected == "blue"      ? actual == "0,0,255,255"
                      : pixel.Expected == "painted" ? actual.ends_with(",255")
                                                    : actual == "0,0,0,0";
      EXPECT_TRUE(ok) << c.What << ", pixel " << pixel.X << " " << pixel.Y << ": expected " << pixel.Expected
                      << ", got " << actual;
    }
  }
}

// Shapes sharing a gradient share its pattern (building one costs cairo time quadratic in the
// points); each shape is painted as if it were alone: the gradient placed on its own box, and a
// gradient of other points with the same geometry gets its own. A list of points that the layers
// share paints as the same points of a layer's own do, and another shared list gets its own pattern.
TEST(RasterCanvasGradients, ShapesSharingAGradientPaintAsIfEachWereAlone) {
  TOrvelLinearGradientLayer gradient;
  gradient.StartPoint = {0, 0};
  gradient.EndPoint = {1, 0};
  gradient.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  gradient.UsesBoundingBox = true;
  TOrvelLinearGradientLayer green = gradient;
  green.Points.back().Color = kGreen;
  TOrvelLinearGradientLayer shared = gradient;
  shared.SharedPoints = std::make_shared<const TOrvelColorPoints>(gradient.Points);
  shared.Points.clear();
  TOrvelLinearGradientLayer sharedGreen = shared;
  sharedGreen.SharedPoints = std::make_shared<const TOrvelColorPoints>(green.Points);
  TOrvelLinearGradientLayer sharedAgain = shared;  // the same points in a list made again
  sharedAgain.SharedPoints = std::make_shared<const TOrvelColorPoints>(gradient.Points);
  struct TShape {
    const TOrvelLinearGradientLayer* Gradient;
    float X;
    float W;
  };
  const TShape shapes[] = {{&gradient, 0, 20},      {&gradient, 40, 60}, {&green, 110, 30},       {&shared, 150, 20},
                           {&sharedGreen, 180, 20}, {&shared, 210, 30},  {&sharedAgain, 245, 20}, {&shared, 270, 20}};
  const auto paint = [](TOrvelRasterCanvas& canvas, std::span<const TShape> which) {
    canvas.SetSize(300, 10, 1);
    canvas.SetScale(1);
    canvas.BeginDraw(0);
    for (const TShape& shape : which) {
      TOrvelLinearGradientLayer placed = *shape.Gradient;
      const float onBox[6] = {shape.W, 0, 0, 10, shape.X, 0};
      std::copy(onBox, onBox + 6, placed.BoundingBoxTransform);
      canvas.BeginPath();
      canvas.MoveTo(shape.X, 0), canvas.LineTo(shape.X + shape.W, 0), canvas.LineTo(shape.X + shape.W, 10);
      canvas.LineTo(shape.X, 10), canvas.ClosePath();
      canvas.FillPathLinearGradient(placed, kFillRuleNonZero);
    }
    canvas.EndDraw();
    return canvas.ReadBitmap();
  };
  TOrvelRasterCanvas together;
  const TOrvelPixels all = paint(together, shapes);
  for (const TShape& shape : shapes) {
    TOrvelRasterCanvas alone;
    const TOrvelPixels one = paint(alone, std::span(&shape, 1));
    for (int32_t x = static_cast<int32_t>(shape.X); x < static_cast<int32_t>(shape.X + shape.W); ++x)
      EXPECT_EQ(At(all, x, 5), At(one, x, 5)) << "at " << x;
  }
  for (int32_t x = 0; x < 20; ++x) {
    EXPECT_EQ(At(all, 150 + x, 5), At(all, x, 5)) << "shared points at " << x;
    EXPECT_NE(At(all, 180 + x, 5), At(all, 150 + x, 5)) << "other shared points at " << x;
    EXPECT_EQ(At(all, 245 + x, 5), At(all, x, 5)) << "the same points shared again at " << x;
    EXPECT_EQ(At(all, 270 + x, 5), At(all, x, 5)) << "the first shared list after that at " << x;
  }
}

// A gradient of thousands of points is painted pixel by pixel, each pixel with the colour its
// stretch of the gradient averages to: stripes of 0.05 pixels (as a repeating gradient of 4,096
// points makes them) show their mean all along, and stripes a pixel wide each keep their colour, in
// boxes, paths and strokes alike.
TEST_F(RasterCanvas, GradientsOfManyPointsPaintWhatEachPixelShows) {
  TOrvelLinearGradientLayer fine;
  fine.EndPoint = {102.4f, 0};
  fine.Points = paint_test::RampStripes(2048, kRed, kBlue);
  TOrvelLinearGradientLayer wide;  // red on even pixels, blue on odd ones, from x = 0 to 200
  wide.EndPoint = {200, 0};
  wide.Points = paint_test::SharpStripes(100, kRed, kBlue);
  Begin(200, 30);
  canvas.FillLinearGradient(0, 0, 100, 10, {}, fine);
  canvas.BeginPath();
  canvas.MoveTo(0, 10), canvas.LineTo(200, 10), canvas.LineTo(200, 20), canvas.LineTo(0, 20), canvas.ClosePath();
  canvas.FillPathLinearGradient(wide, kFillRuleNonZero);
  canvas.BeginPath();
  canvas.MoveTo(0, 25), canvas.LineTo(200, 25);
  canvas.StrokePathLinearGradient(wide, 2);
  End();
  for (const int32_t x : {0, 1, 50, 99}) {
    const uint8_t* p = &pixels.Bgra[(5 * 200 + static_cast<size_t>(x)) * 4];
    EXPECT_NEAR(p[2], 128, 2) << "red at " << x;
    EXPECT_NEAR(p[0], 128, 2) << "blue at " << x;
    EXPECT_EQ(p[3], 255);
  }
  EXPECT_EQ(At(pixels, 100, 5), "0,0,0,0") << "the box ends at 100";
  for (const int32_t y : {15, 25}) {
    EXPECT_EQ(At(pixels, 10, y), "255,0,0,255");
    EXPECT_EQ(At(pixels, 11, y), "0,0,255,255");
    EXPECT_EQ(At(pixels, 198, y), "255,0,0,255");
  }
  EXPECT_EQ(At(pixels, 10, 22), "0,0,0,0") << "the stroke is 2 wide";
}

TEST_F(RasterCanvas, MixPointsFollowThePremultipliedCurveAndStayWithinTheGradient) {
  auto describe = [](const TOrvelColorPoints& points) {
    std::ostringstream text;
    for (const TOrvelColorPoint& p : points) text << p.Offset << ":" << p.Color.ToHexString() << " ";
    return text.str();
  };
  const TOrvelWebColor clearBlue = TOrvelWebColor::Create(0, 0, 255, 0);
  // A transparent point between two colours shows each neighbour's colour on its side.
  EXPECT_EQ(
      describe(PremultipliedMixPoints({TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(0.5f, clearBlue),
                                       TOrvelColorPoint::Create(1, kGreen)})),
      "0:FF0000FF 0.5:FF0000 0.5:008000 1:008000FF ");
  // Points beyond the ends give way to the colours mixed at 0 and 1.
  EXPECT_EQ(describe(PremultipliedMixPoints({TOrvelColorPoint::Create(-1, kRed), TOrvelColorPoint::Create(1, kBlue)})),
            "0:800080FF 1:0000FFFF ");
  // Two alphas that differ are cut into pieces; each piece's colour lies on the premultiplied curve.
  const TOrvelColorPoints pieces = PremultipliedMixPoints(
      {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, TOrvelWebColor::Create(0, 0, 255, 25))});
  ASSERT_GT(pieces.size(), 8u);
  const TOrvelColorPoint& middle = pieces[pieces.size() / 2];
  EXPECT_NEAR(middle.Offset, 0.5, 0.05);
  EXPECT_GT(middle.Color.R, 200) << describe(pieces);  // straight mixing would give 128
}

TEST_F(RasterCanvas, DashPatternsCairoWouldRefuseDrawSolidAndLeaveTheCanvasWorking) {
  Begin(40, 10);
  const float zeros[] = {0, 0};
  canvas.SetLineDash(zeros, 0);
  canvas.BeginPath();
  canvas.MoveTo(0, 5), canvas.LineTo(40, 5);
  canvas.StrokePath(kRed, 4);
  canvas.ClearLineDash();
  canvas.FillRect(0, 0, 2, 2, kBlue);
  End();
  EXPECT_EQ(At(pixels, 20, 5), "255,0,0,255");
  EXPECT_EQ(At(pixels, 1, 1), "0,0,255,255");
}

TEST_F(RasterCanvas, TransformThatFlattensEverythingDrawsNothingUntilRestored) {
  Begin(10, 10);
  canvas.SaveState();
  canvas.Transform(0, 0, 0, 0, 0, 0);
  canvas.FillRect(0, 0, 10, 10, kRed);
  canvas.BeginPath();
  canvas.MoveTo(0, 0), canvas.LineTo(10, 0), canvas.LineTo(10, 10), canvas.ClosePath();
  canvas.FillPath(kRed, kFillRuleNonZero);
  canvas.RestoreState();
  canvas.FillRect(0, 0, 5, 5, kBlue);
  End();
  EXPECT_EQ(At(pixels, 2, 2), "0,0,255,255");
  EXPECT_EQ(At(pixels, 7, 7), "0,0,0,0");
}

TEST_F(RasterCanvas, OffscreenPicturesStartTransparentWithoutTheDeviceScale) {
  Begin(20, 20, 2);
  ASSERT_TRUE(canvas.BeginOffscreen(4, 4));
  float sx = 0, sy = 0;
  canvas.GetScale(sx, sy);
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
  canvas.FillRect(0, 0, 2, 4, kGreen);
  const TOrvelImageHandle tile = canvas.EndOffscreen();
  float width = 0, height = 0;
  canvas.GetImageSize(tile, width, height);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 4);
  // Tiled over 10 x 5 units (20 x 10 device pixels): green and transparent columns of 2 device pixels.
  canvas.DrawImageTiled(tile, 0, 0, 2, 2, 0, 0, 10, 5);
  End();
  EXPECT_EQ(At(pixels, 0, 0), "0,128,0,255");
  EXPECT_EQ(At(pixels, 3, 9), "0,0,0,0");
  EXPECT_EQ(At(pixels, 17, 9), "0,128,0,255");
  EXPECT_EQ(At(pixels, 18, 9), "0,0,0,0");
  EXPECT_EQ(At(pixels, 16, 15), "0,0,0,0");  // below the area
  canvas.ReleaseImage(tile);
}

TEST_F(RasterCanvas, ImagesKeepTheirPixelsAndPngsDecode) {
  const uint8_t bgra[] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 64, 0, 128};
  const TOrvelImageHandle image = canvas.CreateImage(2, 2, bgra, 8);
  Begin(4, 4);
  canvas.DrawImage(image, 0, 0, 2, 2);
  End();
  EXPECT_EQ(At(pixels, 0, 0), "0,0,255,255");
  EXPECT_EQ(At(pixels, 1, 0), "255,0,0,255");
  EXPECT_EQ(At(pixels, 0, 1), "0,0,0,0");
  EXPECT_EQ(At(pixels, 1, 1), "0,64,0,128");
  // The paint saved as a PNG reads back as an image of the same pixels.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "korvane-raster-canvas.png";
  ASSERT_TRUE(canvas.SaveBitmapPng(file.string()));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  const TOrvelImageHandle decoded = canvas.LoadImageStream(bytes);
  float width = 0, height = 0;
  canvas.GetImageSize(decoded, width, height);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(canvas.LoadImageStream("not a picture"), 0u);
  canvas.ReleaseImage(image);
  canvas.ReleaseImage(decoded);
}

// A PNG picture of width x height black pixels, one bit each (a few bytes for millions of pixels).
std::string BlackPng(uint32_t width, uint32_t height) {
  auto bigEndian = [](std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  auto chunk = [&](std::string_view type, const std::string& data) {
    bigEndian(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    bigEndian(png, static_cast<uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
  };
  std::string header;
  bigEndian(header, width);
  bigEndian(header, height);
  header += std::string("\x01\x00\x00\x00\x00", 5);  // one-bit grey, no interlace
  const std::string rows(static_cast<size_t>(height) * (1 + (width + 7) / 8), '\0');
  std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
  uLongf packedSize = static_cast<uLongf>(packed.size());
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), 9);
  packed.resize(packedSize);
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return png;
}

// A PNG that declares a picture larger than a picture may be (2^26 pixels, 16,384 a side) is refused
// before its pixels are decoded; one within the bounds decodes.
TEST_F(RasterCanvas, PngsLargerThanAPictureMayBeAreRefused) {
  struct TCase {
    uint32_t Width, Height;
    bool Loads;
  };
  for (const TCase c : {TCase{64, 32, true}, TCase{8192, 8193, false}, TCase{16385, 1, false}}) {
    const TOrvelImageHandle image = canvas.LoadImageBytes(BlackPng(c.Width, c.Height));
    EXPECT_EQ(image != 0, c.Loads) << c.Width << " x " << c.Height;
    float width = 0, height = 0;
    canvas.GetImageSize(image, width, height);
    EXPECT_EQ(width, c.Loads ? static_cast<float>(c.Width) : 0);
    canvas.ReleaseImage(image);
  }
}

// The layout test font: every character one em wide, ascent 0.8 em, descent 0.2 em.
class RasterCanvasText : public RasterCanvas {
 protected:
  void SetUp() override {
    const char* data = std::getenv("KORVANE_TESTDATA");
    const std::filesystem::path font =
        std::filesystem::path(data != nullptr ? data : "") / "layout/fonts/KorvaneBox.ttf";
    std::ifstream in(font, std::ios::binary);
    if (data == nullptr || !in) GTEST_SKIP() << "KORVANE_TESTDATA has no layout/fonts/KorvaneBox.ttf; text not tested";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(canvas.AddFontData(bytes.data(), bytes.size(), webFont));
  }
  void TearDown() override { canvas.RemoveFontData(webFont); }
  TOrvelFontHandle Font(float size, uint8_t variant = 0) {
    TOrvelFontDescription desc;
    desc.Family = "Missing Face, 'KorvaneBox', serif";
    desc.Size = size;
    desc.Variant = variant;
    const TOrvelFontHandle font = canvas.CreateFont(desc, metrics);
    return font;
  }
  TOrvelFontDataHandle webFont = 0;
  TOrvelFontMetrics metrics;
};

TEST_F(RasterCanvasText, WebFontIsFoundByItsFamilyWithItsMetrics) {
  const TOrvelFontHandle font = Font(10);
  ASSERT_NE(font, 0u);
  EXPECT_FLOAT_EQ(metrics.Ascent, 8);
  EXPECT_FLOAT_EQ(metrics.Descent, 2);
  EXPECT_FLOAT_EQ(metrics.Height, 10);
  EXPECT_FLOAT_EQ(metrics.XHeight, 8);
  EXPECT_TRUE(metrics.IsFilled);
  EXPECT_FLOAT_EQ(canvas.MeasureText("abc ", font), 40);
  canvas.ReleaseFont(font);
}

TEST_F(RasterCanvasText, TextIsDrawnAsWideAsItIsMeasuredWithItsBaselineAtTheAscent) {
  // Every glyph of the test font is a square filling its em box.
  const TOrvelFontHandle font = Font(10);
  Begin(60, 20);
  canvas.DrawText("abcd", font, kRed, 5, 3, 100, 10);
  canvas.DrawTextAtBaseline("x", font, metrics, kBlue, 50, 18);
  End();
  EXPECT_EQ(At(pixels, 4, 8), "0,0,0,0");
  EXPECT_EQ(At(pixels, 5, 3), "255,0,0,255");
  EXPECT_EQ(At(pixels, 44, 12), "255,0,0,255");
  EXPECT_EQ(At(pixels, 45, 8), "0,0,0,0");
  EXPECT_EQ(At(pixels, 5, 13), "0,0,0,0");
  EXPECT_EQ(At(pixels, 55, 10), "0,0,255,255");  // from 8 above the baseline
  EXPECT_EQ(At(pixels, 55, 9), "0,0,0,0");
  canvas.ReleaseFont(font);
}

TEST_F(RasterCanvasText, SmallCapsMakeLowerCaseLettersCapitalsAtFourFifthsOfTheSize) {
  const TOrvelFontHandle font = Font(10, 1);
  EXPECT_FLOAT_EQ(canvas.MeasureText("Ab", font), 18);
  canvas.ReleaseFont(font);
}

}  // namespace
}  // namespace orvel
