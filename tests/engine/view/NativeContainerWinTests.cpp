// The view's host object on the Direct2D canvas under Wine, with the disk, this program's own
// resources and the system's case mapping: a picture painted through it into a bitmap, saved as
// view-host.png in the build folder to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "D2DTestSupport.h"
#include "engine/view/NativeContainer.h"
#include "platform/core/Files.h"

namespace orvel::d2d_test {
namespace {

// A 16 x 16 program resource "LOGO" (NativeContainerWinTests.rc): orange above, purple below.
const TBgra kLogoTop{0, 128, 255, 255};
const TBgra kLogoBottom{128, 0, 128, 255};

class OrvelNativeContainerWin : public CanvasTest {
 protected:
  OrvelNativeContainerWin() : host(canvas) {
    host.FileAccess = TOrvelFileAccessPolicy(TOrvelPathStyle::Windows);
    host.FileAccess.SetRootFolder(ArtifactPath("page"));
  }

  static TOrvelBackgroundLayer Layer(float x, float y, float w, float h, uint8_t repeat = brNoRepeat) {
    TOrvelBackgroundLayer layer;
    layer.BorderBox = layer.ClipBox = layer.ImageRect = TOrvelPosition::Create(x, y, w, h);
    layer.Repeat = repeat;
    return layer;
  }

  TOrvelNativeContainer host;
};

TEST_F(OrvelNativeContainerWin, PaintsImagesGradientsAndMarkersOnTheRealCanvas) {
  // A picture file of the page's folder, made by the canvas itself: red on the left, blue on the right.
  Paint(8, 8, 1, [&] {
    canvas.FillRect(0, 0, 4, 8, kRed);
    canvas.FillRect(4, 0, 4, 8, kBlue);
  });
  platform::CreateDirectories(ArtifactPath("page"));
  ASSERT_TRUE(canvas.SaveBitmapPng(ArtifactPath("page/halves.png")));
  ASSERT_TRUE(canvas.SaveBitmapPng(ArtifactPath("outside.png")));

  TOrvelFontDescription desc;
  desc.Init();
  desc.Family = "DejaVu Sans, serif";
  desc.Size = 14;
  TOrvelFontMetrics metrics;
  const TOrvelFontHandle font = host.CreateFont(desc, nullptr, metrics);
  ASSERT_NE(font, 0u);

  TOrvelLinearGradientLayer gradient;
  gradient.StartPoint = TOrvelPoint::Create(10, 0);
  gradient.EndPoint = TOrvelPoint::Create(130, 0);
  gradient.Points = {TOrvelColorPoint::Create(0, kRed), TOrvelColorPoint::Create(1, kBlue)};
  const std::string base = ArtifactPath("page");
  const std::string svgTile =
      "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 2'>"
      "<circle cx='1' cy='1' r='1' fill='green'/></svg>";

  TOrvelBackgroundLayer tiles = Layer(10, 60, 120, 20, brRepeatX);
  tiles.ImageRect.Width = 20;

  Paint(200, 120, 1, [&] {
    host.DrawLinearGradient(0, Layer(10, 10, 120, 40), gradient);
    host.DrawBackgroundImage(0, Layer(140, 10, 40, 40), "@logo", "");
    host.DrawBackgroundImage(0, tiles, svgTile, "");
    host.DrawBackgroundImage(0, Layer(140, 60, 40, 20), "halves.png", base);
    host.DrawBackgroundImage(0, Layer(140, 60, 40, 20), "..\\outside.png", base);  // refused: nothing
    TOrvelListMarker marker;
    marker.Color = kBlack;
    marker.Pos = TOrvelPosition::Create(10, 92, 10, 10);
    for (const uint8_t type : {kListMarkerDisc, kListMarkerSquare, kListMarkerCircle}) {
      marker.MarkerType = type;
      host.DrawListMarker(0, marker);
      marker.Pos.X += 20;
    }
    marker.MarkerType = 4;  // decimal
    marker.Index = 3;
    marker.Font = font;
    marker.Pos = TOrvelPosition::Create(70, 88, 30, 18);
    host.DrawListMarker(0, marker);
  });
  SaveArtifact("view-host.png");

  const TBgra left = At(12, 30), right = At(127, 30);
  EXPECT_GT(left.R, 200);
  EXPECT_LT(left.B, 60);
  EXPECT_GT(right.B, 200);
  EXPECT_LT(right.R, 60);
  EXPECT_EQ(At(160, 15), kLogoTop) << "the program resource \"logo\" (named LOGO)";
  EXPECT_EQ(At(160, 45), kLogoBottom);
  EXPECT_EQ(At(20, 70), Opaque(TOrvelWebColor::Create(0, 128, 0, 255))) << "an SVG tile's middle";
  EXPECT_EQ(At(145, 70), Opaque(kRed)) << "a file of the page's folder";
  EXPECT_EQ(At(175, 70), Opaque(kBlue));
  EXPECT_EQ(At(15, 97), Opaque(kBlack)) << "disc";
  EXPECT_EQ(At(31, 93), Opaque(kBlack)) << "square";
  EXPECT_TRUE(At(55, 97).IsClear()) << "the inside of the circle";
  EXPECT_NE(Column(55, 88, 106).find('#'), std::string::npos) << "the circle's stroke";
  EXPECT_NE(Row(97, 70, 100).find('#'), std::string::npos) << "the number drawn as text";
  host.ReleaseFont(font);
}

// The pictures an SVG image of the page names open as the page's own do, on the program's canvas:
// relative to the page's folder and only within its tree, no device and no file outside it.
TEST_F(OrvelNativeContainerWin, SvgPicturesOpenOnlyFilesOfThePagesFolderTree) {
  Paint(8, 8, 1, [&] { canvas.FillRect(0, 0, 8, 8, kRed); });
  platform::CreateDirectories(ArtifactPath("page"));
  ASSERT_TRUE(canvas.SaveBitmapPng(ArtifactPath("page/red.png")));
  ASSERT_TRUE(canvas.SaveBitmapPng(ArtifactPath("outside-red.png")));
  host.BaseUrl = ArtifactPath("page");
  const std::string svg =
      "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' width='40' height='10'>"
      "<image href='red.png' width='10' height='10'/>"
      "<image x='10' href='..\\outside-red.png' width='10' height='10'/>"
      "<image x='20' href='" +
      ArtifactPath("outside-red.png") +
      "' width='10' height='10'/>"
      "<image x='30' href='NUL' width='10' height='10'/></svg>";
  Paint(40, 10, 1, [&] { host.DrawBackgroundImage(0, Layer(0, 0, 40, 10), svg, ""); });
  EXPECT_EQ(At(5, 5), Opaque(kRed)) << "a file of the page's folder";
  EXPECT_EQ(Row(5, 10, 39), std::string(30, '.')) << "nothing outside the tree, nor a device";
}

TEST_F(OrvelNativeContainerWin, ProgramResourcesAndSystemCaseMapping) {
  EXPECT_NE(host.GetImage("@LOGO", ""), 0u);
  EXPECT_NE(host.GetImage("@Logo", ""), 0u);
  EXPECT_EQ(host.GetImage("@missing", ""), 0u);
  const TOrvelSize size = host.GetImageSize("@logo", "");
  EXPECT_EQ(size.Width, 16);
  EXPECT_EQ(size.Height, 16);

  std::string text =
      "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 stra\xC3\x9F"
      "e i";  // привет straße i
  host.TransformText(text, 2);
  EXPECT_EQ(text,
            "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 STRA\xC3\x9F"
            "E I");
  host.TransformText(text, 3);
  EXPECT_EQ(text,
            "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 stra\xC3\x9F"
            "e i");
  text = "\xCE\xB1\xCE\xB2 \xC3\xA9t\xC3\xA9";  // αβ été
  host.TransformText(text, 1);
  EXPECT_EQ(text, "\xCE\x91\xCE\xB2 \xC3\x89t\xC3\xA9");
}

}  // namespace
}  // namespace orvel::d2d_test
