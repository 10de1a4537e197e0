// Images, offscreen drawing, paths, lines and the window's target on the Direct2D canvas under
// Wine. The pictures are made at test time: PNG by the canvas itself, JPEG by WIC.
#include <wincodec.h>
#include <windows.h>
#undef CreateFont
#undef DrawText
#undef LoadImage

#include <gtest/gtest.h>

#include "D2DTestSupport.h"
#include "engine/paint/d2d/ComPtr.h"
#include "platform/core/Encoding.h"
#include "platform/core/Files.h"
#include "platform/gui/Image.h"

namespace orvel::d2d_test {
namespace {

class OrvelD2DCanvasImage : public CanvasTest {
 protected:
  // A 4 x 4 picture of four quadrants, red, blue (top) and green, white (bottom), as a PNG file.
  std::string MakeQuadrantsPng() {
    Paint(4, 4, 1, [&] {
      canvas.FillRect(0, 0, 2, 2, kRed);
      canvas.FillRect(2, 0, 2, 2, kBlue);
      canvas.FillRect(0, 2, 2, 2, kGreen);
      canvas.FillRect(2, 2, 2, 2, kWhite);
    });
    const std::string path = ArtifactPath("quadrants.png");
    EXPECT_TRUE(canvas.SaveBitmapPng(path));
    return path;
  }
};

// The bytes of a JPEG file of 16 x 16 pixels, red on the left half and blue on the right.
std::string MakeHalvesJpeg() {
  TOrvelComPtr<IWICImagingFactory> factory;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory, factory.OutVoid());
  std::vector<uint8_t> bgr;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) bgr.insert(bgr.end(), {uint8_t(x < 8 ? 0 : 255), 0, uint8_t(x < 8 ? 255 : 0)});
  }
  const std::string path = ArtifactPath("halves.jpg");
  TOrvelComPtr<IWICStream> stream;
  TOrvelComPtr<IWICBitmapEncoder> encoder;
  TOrvelComPtr<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  const bool written = factory && SUCCEEDED(factory->CreateStream(stream.Out())) &&
                       SUCCEEDED(stream->InitializeFromFilename(platform::Utf8ToWide(path).c_str(), GENERIC_WRITE)) &&
                       SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.Out())) &&
                       SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
                       SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) &&
                       SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(16, 16)) &&
                       SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
                       SUCCEEDED(frame->WritePixels(16, 48, 48 * 16, bgr.data())) && SUCCEEDED(frame->Commit()) &&
                       SUCCEEDED(encoder->Commit());
  stream.Reset();
  return written ? platform::ReadFileBytes(path) : std::string();
}

TEST_F(OrvelD2DCanvasImage, PngIsDecodedDrawnSnappedAndTiled) {
  const TOrvelImageHandle image = canvas.LoadImageFile(MakeQuadrantsPng());
  ASSERT_NE(image, 0u);
  float w = 0, h = 0;
  canvas.GetImageSize(image, w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);

  Paint(30, 12, 1, [&] {
    canvas.DrawImage(image, 0.3f, 0, 4, 4);                  // snapped to 0..4
    canvas.DrawImageTiled(image, 8, 0, 4, 4, 6, 0, 24, 12);  // one tile at x = 8, repeated from x = 6
    canvas.DrawImageTiled(image, 0, 8, 0, 4, 0, 8, 6, 4);    // a tile of no width draws nothing
  });
  SaveArtifact("d2d-tiles.png");
  EXPECT_EQ(At(0, 0), Opaque(kRed));
  EXPECT_EQ(At(3, 0), Opaque(kBlue));
  EXPECT_EQ(At(3, 3), Opaque(kWhite));
  EXPECT_TRUE(At(4, 0).IsClear());
  // The repetition is anchored at x = 8: columns 6 and 7 show the right half of the tile before it.
  EXPECT_EQ(At(6, 0), Opaque(kBlue));
  EXPECT_EQ(At(8, 0), Opaque(kRed));
  EXPECT_EQ(At(12, 1), Opaque(kRed));
  EXPECT_EQ(At(29, 5), Opaque(kRed));
  EXPECT_EQ(At(8, 10), Opaque(kGreen));
  EXPECT_EQ(At(10, 10), Opaque(kWhite));
  EXPECT_EQ(Row(9, 0, 5), "......");
}

TEST_F(OrvelD2DCanvasImage, JpegIsDecodedFromBytes) {
  const std::string jpeg = MakeHalvesJpeg();
  ASSERT_FALSE(jpeg.empty()) << "WIC could not write the JPEG";
  const TOrvelImageHandle image = canvas.LoadImageStream(jpeg);
  ASSERT_NE(image, 0u);
  Paint(16, 16, 1, [&] { canvas.DrawImage(image, 0, 0, 16, 16); });
  const TBgra left = At(2, 8);
  const TBgra right = At(13, 8);
  EXPECT_GT(left.R, 200) << left;
  EXPECT_LT(left.B, 60) << left;
  EXPECT_GT(right.B, 200) << right;
  EXPECT_LT(right.R, 60) << right;
}

TEST_F(OrvelD2DCanvasImage, WhatCannotBeDecodedGivesNoImage) {
  const std::string shortFile = ArtifactPath("eleven-bytes.bin");
  platform::WriteFileAtomic(shortFile, "elevenbytes");
  EXPECT_EQ(canvas.LoadImageFile(shortFile), 0u);
  EXPECT_EQ(canvas.LoadImageFile(ArtifactPath("no-such-picture.png")), 0u);
  // Nothing that is not a file is opened: a device, a folder (of any name).
  EXPECT_EQ(canvas.LoadImageFile("NUL"), 0u);
  EXPECT_EQ(canvas.LoadImageFile("\\\\.\\NUL"), 0u);
  platform::CreateDirectories(ArtifactPath("folder.png"));
  EXPECT_EQ(canvas.LoadImageFile(ArtifactPath("folder.png")), 0u);
  EXPECT_EQ(canvas.LoadImageStream("not a picture at all"), 0u);
  EXPECT_EQ(canvas.LoadImageStream(""), 0u);
  EXPECT_EQ(canvas.CreateImage(2, 2, nullptr, 8), 0u);
  const std::vector<uint8_t> red = SolidPixels(2, 2, kRed);
  EXPECT_EQ(canvas.CreateImage(2, 2, red.data(), 4), 0u) << "rows shorter than the width";
  float w = 1, h = 1;
  canvas.GetImageSize(0, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  float ratio = 1;
  EXPECT_FALSE(canvas.GetImageAspectRatio(0, ratio));
  EXPECT_EQ(ratio, 0);
  canvas.ReleaseImage(0);
  canvas.ReleaseImage(12345);  // not ours: nothing happens
}

TEST_F(OrvelD2DCanvasImage, OffscreenDrawingNestsAndRestoresTheScreen) {
  const std::vector<uint8_t> greenPixels = SolidPixels(2, 2, kGreen);
  const TOrvelImageHandle green = canvas.CreateImage(2, 2, greenPixels.data(), 8);
  TOrvelImageHandle outer = 0;
  TOrvelImageHandle inner = 0;
  float sx = 0, sy = 0;
  Paint(60, 20, 2, [&] {
    canvas.SaveState();
    canvas.ClipRect(TOrvelPosition::Create(0, 0, 25, 10), {});
    canvas.DrawImage(green, 20, 0, 2, 2);  // on the screen before it is drawn offscreen
    ASSERT_TRUE(canvas.BeginOffscreen(8, 8));
    canvas.GetScale(sx, sy);  // no device scale offscreen
    canvas.FillRect(0, 0, 4, 8, kRed);
    ASSERT_TRUE(canvas.BeginOffscreen(4, 4));  // a pattern inside a pattern
    canvas.FillRect(0, 0, 4, 4, kBlue);
    inner = canvas.EndOffscreen();
    canvas.DrawImage(inner, 4, 0, 4, 4);
    canvas.DrawImage(green, 6, 6, 2, 2);  // the same image on another target
    outer = canvas.EndOffscreen();
    EXPECT_EQ(canvas.OffscreenDepth(), 0u);
    EXPECT_EQ(canvas.States().Count(), 1) << "the screen's saved level is back";
    EXPECT_EQ(canvas.States().PushDepth(), 1u) << "and so is its clip";
    canvas.DrawImage(outer, 0, 0, 8, 8);
    canvas.DrawImage(inner, 10, 0, 2, 2);
    canvas.RestoreState();
    canvas.FillRect(26, 0, 4, 10, kGreen);  // outside the clip that RestoreState removed
  });
  SaveArtifact("d2d-offscreen.png");
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
  float w = 0, h = 0;
  canvas.GetImageSize(outer, w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  // The outer picture at scale 2: red left half, blue top right, green corner, clear elsewhere.
  EXPECT_EQ(At(2, 2), Opaque(kRed));
  EXPECT_EQ(At(12, 2), Opaque(kBlue));
  EXPECT_EQ(At(14, 14), Opaque(kGreen));
  EXPECT_TRUE(At(10, 12).IsClear()) << "nothing was drawn there offscreen";
  EXPECT_EQ(At(21, 1), Opaque(kBlue)) << "the inner picture, on the screen";
  EXPECT_EQ(At(41, 1), Opaque(kGreen)) << "the picture drawn on both targets";
  EXPECT_EQ(At(55, 10), Opaque(kGreen)) << "the screen draws on after offscreen drawing";
}

TEST_F(OrvelD2DCanvasImage, OffscreenDrawingLeftOpenEndsWithThePaint) {
  Paint(10, 10, 1, [&] {
    ASSERT_TRUE(canvas.BeginOffscreen(4, 4));
    canvas.FillRect(0, 0, 4, 4, kRed);
  });
  EXPECT_EQ(canvas.OffscreenDepth(), 0u);
  EXPECT_TRUE(At(1, 1).IsClear());
  EXPECT_EQ(canvas.EndOffscreen(), 0u) << "nothing to end";
  Paint(10, 10, 1, [&] {
    EXPECT_FALSE(canvas.BeginOffscreen(0, 4));
    EXPECT_FALSE(canvas.BeginOffscreen(4, 1000000)) << "larger than a bitmap can be";
    canvas.FillRect(0, 0, 4, 4, kRed);
  });
  EXPECT_EQ(At(1, 1), Opaque(kRed));
}

// A memory device context with a 32-bit picture selected, as a window's paint would give.
class TMemoryDC {
 public:
  TMemoryDC(int32_t width, int32_t height) : FWidth(width) {
    BITMAPINFO info = platform::gui::TopDownBitmapInfo(width, height);
    FDC = CreateCompatibleDC(nullptr);
    FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
    FOld = SelectObject(FDC, FBitmap);
  }
  ~TMemoryDC() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  TOrvelDC DC() const { return reinterpret_cast<TOrvelDC>(FDC); }
  TBgra At(int32_t x, int32_t y) const {
    GdiFlush();
    const uint8_t* p = FBits + (static_cast<size_t>(y) * FWidth + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  int32_t FWidth;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint8_t* FBits = nullptr;
};

TEST_F(OrvelD2DCanvasImage, PixelImagesDrawAgainAfterTheWindowsTargetIsRecreated) {
  TMemoryDC window(40, 10);
  const std::vector<uint8_t> redPixels = SolidPixels(2, 2, kRed);
  const TOrvelImageHandle image = canvas.CreateImage(2, 2, redPixels.data(), 8);
  auto paintAt = [&](float x) {
    canvas.SetSize(40, 10, 1);
    canvas.SetScale(1);
    canvas.BeginDraw(window.DC());
    canvas.FillRect(0, 0, 40, 10, kWhite);
    canvas.DrawImage(image, x, 0, 10, 10);
    canvas.EndDraw();
    EXPECT_EQ(canvas.EndDrawResult(), 0);
  };
  paintAt(0);
  EXPECT_EQ(window.At(5, 5), Opaque(kRed));
  canvas.CreateResources();  // what a lost display device makes the canvas do
  paintAt(20);
  EXPECT_EQ(window.At(25, 5), Opaque(kRed)) << "the image keeps its pixels for the new target";
  EXPECT_EQ(window.At(5, 5), Opaque(kWhite));
}

TEST_F(OrvelD2DCanvasImage, PolylinesReadExactlyTheirPoints) {
  const TOrvelPoint one[] = {{5, 5}};
  const TOrvelPoint three[] = {{5, 5}, {25, 5}, {25, 25}};
  Paint(30, 30, 1, [&] {
    canvas.DrawPolyline(one, kBlack, 2);
    canvas.DrawPolyline(std::span(three), kBlack, 2);
  });
  EXPECT_FALSE(At(15, 5).IsClear());
  EXPECT_FALSE(At(25, 15).IsClear());
  EXPECT_TRUE(At(15, 15).IsClear()) << "open: no line back to the start";
  EXPECT_TRUE(At(1, 1).IsClear()) << "no point beyond the given ones";
  EXPECT_TRUE(At(25, 28).IsClear());

  Paint(10, 10, 1, [&] { canvas.DrawPolyline(one, kBlack, 4); });
  EXPECT_TRUE(At(5, 5).IsClear()) << "one point draws nothing";
}

TEST_F(OrvelD2DCanvasImage, PathsAreFilledStrokedAndConsumed) {
  auto square = [&](float from, float to) {
    canvas.MoveTo(from, from);
    canvas.LineTo(to, from);
    canvas.LineTo(to, to);
    canvas.LineTo(from, to);
    canvas.ClosePath();
  };
  Paint(100, 30, 1, [&] {
    // Two squares wound the same way: even-odd leaves a hole, non-zero does not.
    canvas.BeginPath();
    square(0, 30);
    square(10, 20);
    canvas.FillPath(kRed, kFillRuleEvenOdd);
    canvas.Transform(1, 0, 0, 1, 35, 0);
    square(0, 30);  // MoveTo starts a path by itself
    square(10, 20);
    canvas.FillPath(kRed, kFillRuleNonZero);
    // A transparent fill consumes the path: the stroke after it has nothing to stroke.
    canvas.Transform(1, 0, 0, 1, 35, 0);
    square(0, 30);
    canvas.FillPath(TOrvelWebColor::Transparent(), 0);
    canvas.StrokePath(kBlue, 2);
  });
  EXPECT_TRUE(At(15, 15).IsClear()) << "even-odd hole";
  EXPECT_EQ(At(5, 15), Opaque(kRed));
  EXPECT_EQ(At(50, 15), Opaque(kRed)) << "non-zero: no hole";
  EXPECT_EQ(Row(15, 70, 99), std::string(30, '.'));

  Paint(40, 30, 1, [&] {
    canvas.LineTo(10, 10);  // before any MoveTo: nothing
    canvas.LineTo(20, 20);
    canvas.FillAndStrokePath(kRed, kBlue, 2, 0);
    square(5, 25);
    canvas.FillAndStrokePath(TOrvelWebColor::Transparent(), kBlue, 2, 0);  // only the stroke
  });
  EXPECT_TRUE(At(15, 15).IsClear());
  EXPECT_EQ(At(5, 15).B, 255);
  EXPECT_TRUE(At(32, 2).IsClear());
}

TEST_F(OrvelD2DCanvasImage, PathGradientsAndLines) {
  TOrvelLinearGradientLayer gradient;
  gradient.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  gradient.EndPoint = {1, 0};
  gradient.UsesBoundingBox = true;  // the unit square mapped onto the box 10..30
  const float box[6] = {20, 0, 0, 10, 10, 0};
  std::copy(std::begin(box), std::end(box), gradient.BoundingBoxTransform);
  Paint(40, 20, 1, [&] {
    canvas.MoveTo(10, 0);
    canvas.LineTo(30, 0);
    canvas.LineTo(30, 10);
    canvas.LineTo(10, 10);
    canvas.FillPathLinearGradient(gradient, 0);
    canvas.DrawLine(0, 15, 40, 15, kBlack, 2, kLineStyleDashed);
  });
  EXPECT_GE(At(10, 5).R, 240) << At(10, 5);
  EXPECT_GE(At(29, 5).B, 240) << At(29, 5);
  EXPECT_TRUE(At(5, 5).IsClear());
  EXPECT_NE(Row(15, 0, 39).find('#'), std::string::npos) << "Wine draws the dashes solid";
}

}  // namespace
}  // namespace orvel::d2d_test
