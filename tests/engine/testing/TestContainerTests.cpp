/*
 * Checks the host double that the engine's tests run against, each test on a host of its own:
 * fonts measured at a fixed width per code point, images and style sheets served from what the
 * test adds, PNG data URIs sized from their headers, a viewport that feeds the media features,
 * engine callbacks kept in public lists, and drawing written to a recording canvas whose log text
 * the test compares line for line.
 */
#include "engine/testing/doubles/TestContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace orvel {
namespace {

const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);

TEST(OrvelTestContainer, FontsMeasureOneEmPerCodePoint) {
  TOrvelTestContainer host;
  TOrvelFontDescription desc;
  desc.Family = host.GetDefaultFontName();
  desc.Size = host.GetDefaultFontSize();
  TOrvelFontMetrics metrics;
  const TOrvelFontHandle font = host.CreateFont(desc, nullptr, metrics);
  // Five code points at one em each give 80, so the default size is 16 pixels; the ascent of 12.8
  // is 0.8 of that em.
  EXPECT_EQ(host.TextWidth("Hello", font), 80);
  EXPECT_EQ(metrics.Ascent, 12.8f);
  // Ten points at 96 pixels per inch is 13.33 pixels, which comes back as 13.
  EXPECT_EQ(host.PointsToPixels(10), 13);
  host.ReleaseFont(font);
  // Releasing the only font created leaves the canvas holding none.
  EXPECT_EQ(host.Canvas().LiveFontCount(), 0u);
}

TEST(OrvelTestContainer, ImagesAndStyleSheetsFromMemory) {
  TOrvelTestContainer host;
  host.AddImage("http://example.com/img/a.png", TOrvelTestImage::Solid(10, 5, kRed));
  host.AddCss("http://example.com/css/site.css", "p { color: red }");

  // A relative path is joined to the base as written, with the ".." kept, so these two loads make
  // two different requests, as ImageRequests shows below.
  host.LoadImage("../img/a.png", "http://example.com/img/", true);
  host.LoadImage("a.png", "http://example.com/img/", true);
  const TOrvelSize size = host.GetImageSize("a.png", "http://example.com/img/");
  EXPECT_EQ(size.Width, 10);
  EXPECT_EQ(size.Height, 5);
  // An image never added reports a width of 0 rather than failing.
  EXPECT_EQ(host.GetImageSize("b.png", "").Width, 0);
  EXPECT_EQ(host.ImageRequests,
            (std::vector<std::string>{"http://example.com/img/../img/a.png", "http://example.com/img/a.png"}));
  EXPECT_EQ(host.Canvas().LiveImageCount(), 1u) << "decoded once";

  std::string css;
  std::string base = "http://example.com/index.html";
  // A sheet that is found fills css and moves base to the sheet's own folder; a missing one
  // empties css and leaves base as it was.
  host.ImportCss(css, "css/site.css", base);
  EXPECT_EQ(css, "p { color: red }");
  EXPECT_EQ(base, "http://example.com/css/");
  base = "http://example.com/";
  host.ImportCss(css, "missing.css", base);
  EXPECT_EQ(css, "");
  EXPECT_EQ(base, "http://example.com/");
}

// Pages written with their pictures inline keep their sizes: a PNG data: URI stands for a picture of
// its header's size; other data, broken headers and sizes past the bounds of the product's readers
// (16384 pixels a side, 2^26 pixels) are no picture.
TEST(OrvelTestContainer, PngDataUrisHaveTheirHeadersSize) {
  // The signature and the header chunk's start with a width and a height, every byte escaped.
  auto png = [](uint32_t width, uint32_t height) {
    // The length is passed because the literal holds zero bytes, where a plain C string would end.
    std::string bytes = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR", 8);
    for (const uint32_t value : {width, height}) {
      // Each value goes in big-endian, most significant byte first: 16384 becomes 00 00 40 00.
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
    }
    std::string url = "data:image/png,";
    for (const char c : bytes) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      url += escaped;
    }
    return url;
  };
  const std::string png40x20 = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAAA=";
  const std::string pngTooLarge = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAMAas/ACAIAAAA=";
  struct TCase {
    std::string Url;
    float Width;
    float Height;
  };
  // The bounds worked through: 262544 × 40 is 10,501,760 pixels, under 2^26 = 67,108,864 but wider
  // than 16384; 16384 × 4097 is 67,125,248, just past 2^26; 16384 × 3 is within both.
  const TCase cases[] = {
      {png40x20, 40, 20},
      {"data:image/png;base64,AAAA", 0, 0},
      {"data:image/png;base64,iVBORw0KGgo=", 0, 0},
      {"data:text/plain,hello", 0, 0},
      {pngTooLarge, 0, 0},  // 3 x 7,000,000
      {png(16384, 3), 16384, 3},
      {png(262544, 40), 0, 0},   // past the side, though within the pixels
      {png(16384, 4097), 0, 0},  // past the pixels
  };
  for (const TCase& c : cases) {
    TOrvelTestContainer host;
    const TOrvelSize size = host.GetImageSize(c.Url, "");
    EXPECT_EQ(size.Width, c.Width) << c.Url;
    EXPECT_EQ(size.Height, c.Height) << c.Url;
  }
}

TEST(OrvelTestContainer, ViewportAndMediaFeatures) {
  TOrvelTestContainer host;
  // The viewport starts 800 wide; after SetViewport, the media width and device height report the
  // new size.
  EXPECT_EQ(host.GetViewport().Width, 800);
  host.SetViewport(1024, 768);
  const TOrvelMediaFeatures media = host.GetMediaFeatures();
  EXPECT_EQ(media.MediaType, 3);
  EXPECT_EQ(media.Width, 1024);
  EXPECT_EQ(media.DeviceHeight, 768);
  EXPECT_EQ(media.Resolution, 96);
  EXPECT_EQ(host.GetViewport().Height, 768);
}

TEST(OrvelTestContainer, RecordsWhatTheEngineReports) {
  TOrvelTestContainer host;
  // The test uses these addresses only to compare and record them.
  auto* first = reinterpret_cast<TOrvelElement*>(0x10);
  auto* second = reinterpret_cast<TOrvelElement*>(0x20);
  host.OnElementClick = [&](TOrvelElement* element) { return element == second; };
  // ElementClick returns what OnElementClick answers, and both clicks are recorded whatever the
  // answer.
  EXPECT_FALSE(host.ElementClick(first));
  EXPECT_TRUE(host.ElementClick(second));
  host.AnchorClick("#top", first);
  host.SetCursor("pointer");
  host.SetCursor("auto");
  host.SetCaption("Tutorial");
  host.MouseEvent(first, mekEnter);
  EXPECT_EQ(host.ElementClicks, (std::vector<TOrvelElement*>{first, second}));
  EXPECT_EQ(host.AnchorClicks, std::vector<std::string>{"#top"});
  EXPECT_EQ(host.Cursors, (std::vector<std::string>{"pointer", "auto"}));
  EXPECT_EQ(host.Caption, "Tutorial");
  ASSERT_EQ(host.MouseEvents.size(), 1u);
  EXPECT_EQ(host.MouseEvents[0].second, mekEnter);
}

TEST(OrvelTestContainer, DrawsLikeTheProductsHost) {
  TOrvelTestContainer host;
  host.AddImage("tile.png", TOrvelTestImage::Solid(20, 10, kRed));
  TOrvelBackgroundLayer layer;
  layer.ClipBox = layer.BorderBox = TOrvelPosition::Create(0, 0, 50, 30);
  layer.ImageRect = TOrvelPosition::Create(5, 5, 20, 10);
  layer.Repeat = brRepeatX;
  // Repeating along x, tiles 20 wide step out from the image at 5 until the 50-wide clip box is
  // covered: 5 − 20 gives −15 on the left, then 25 and 45 on the right.
  host.DrawBackgroundImage(0, layer, "tile.png", "");
  // A transparent colour leaves no entry in the log.
  host.DrawBackgroundColor(0, layer, TOrvelWebColor::Transparent());

  TOrvelListMarker marker;
  marker.Pos = TOrvelPosition::Create(0, 0, 8, 10);
  marker.MarkerType = kListMarkerDisc;
  // The disc is drawn as an ellipse filling the top 8 by 8 of its 8 by 10 box.
  host.DrawListMarker(0, marker);
  marker.MarkerType = 6;  // decimal
  marker.Index = 4;
  host.DrawListMarker(0, marker);  // no font: nothing
  marker.Font = 9;
  // With a font set, the decimal marker draws index 4 as the text "4." across the whole marker
  // box.
  host.DrawListMarker(0, marker);
  // The line is drawn inside a saved state clipped to the box, in the same way as the tiled image.
  host.PushClip(layer.ClipBox, layer.Radii);
  host.DrawDecorationLine(0, 0, 10, 20, 10, kRed, 1, 0);
  host.PopClip();
  EXPECT_EQ(host.Canvas().LogText(),
            "LoadImageFile \"tile.png\" -> image 1\n"
            "SaveState\n"
            "ClipRect 0 0 50 30 radii 0\n"
            "DrawImage image 1 -15 5 20 10\n"
            "DrawImage image 1 5 5 20 10\n"
            "DrawImage image 1 25 5 20 10\n"
            "DrawImage image 1 45 5 20 10\n"
            "RestoreState\n"
            "FillEllipse 0 0 8 8 #00000000\n"
            "DrawText \"4.\" font 9 #00000000 0 0 8 10\n"
            "SaveState\n"
            "ClipRect 0 0 50 30 radii 0\n"
            "DrawLine 0 10 20 10 #FF0000FF width 1 style 0\n"
            "RestoreState");
}

TEST(OrvelTestContainer, TransformsAsciiText) {
  TOrvelTestContainer host;
  const std::tuple<std::string, uint8_t, std::string> cases[] = {
      {"hello (world", 1, "Hello (world"}, {"x-y z", 1, "X-y Z"}, {"Mixed Case", 2, "MIXED CASE"},
      {"Mixed Case", 3, "mixed case"},     {"keep", 0, "keep"},
  };
  // The expected outputs show transform 1 capitalising only letters after a space or at the start,
  // since "(" and "-" begin no word; 2 uppercases, 3 lowercases, and 0 leaves the text as it is.
  for (const auto& [text, transform, expected] : cases) {
    std::string changed = text;
    host.TransformText(changed, transform);
    EXPECT_EQ(changed, expected) << "text [" << text << "] transform " << int(transform);
  }
}

}  // namespace
}  // namespace orvel
