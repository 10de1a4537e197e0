// Our reader of Netpbm pictures: what each kind decodes to, the headers and rasters it refuses, and
// the canvas's form of the same pictures.
#include "engine/paint/RasterImage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/DataUri.h"

namespace orvel {
namespace {

// Each pixel as its 16-bit red, green, blue (alpha is checked separately: always opaque).
using TRgb16 = std::vector<uint16_t>;

TRgb16 Colours(const TOrvelRasterImage& image) {
  TRgb16 result;
  for (size_t i = 0; i + 3 < image.Pixels.size(); i += 4) {
    result.insert(result.end(), {image.Pixels[i], image.Pixels[i + 1], image.Pixels[i + 2]});
  }
  return result;
}

constexpr uint16_t W = 65535;  // white, full intensity

// The colours of a bitmap's pixels, given as "1" for black and "0" for white.
TRgb16 Bits(std::string_view bits) {
  TRgb16 result;
  for (const char bit : bits) result.insert(result.end(), 3, bit == '1' ? 0 : W);
  return result;
}

TEST(PnmImage, ReadsEveryKind) {
  struct Case {
    std::string name, bytes;
    int32_t width, height;
    TRgb16 colours;
  };
  const Case cases[] = {
      {"plain bitmap: 1 is black", "P1\n2 1\n0 1\n", 2, 1, Bits("01")},
      {"plain bitmap without spaces between bits", "P1 3 1 011", 3, 1, Bits("011")},
      {"raw bitmap: rows padded to whole bytes", std::string("P4\n9 2\n\x80\x7F\x00\x80", 11), 9, 2,
       Bits("100000000"
            "000000001")},
      {"plain grey map with comments everywhere in the header",
       "P2 # size next\n2 # w\n1\n#max\n15\n0 15\n",
       2,
       1,
       {0, 0, 0, W, W, W}},
      {"grey levels scaled to 16 bits, rounded", "P2 3 1 2 0 1 2", 3, 1, {0, 0, 0, 32768, 32768, 32768, W, W, W}},
      {"raw grey map", std::string("P5 2 1 255\n\x00\xFF", 13), 2, 1, {0, 0, 0, W, W, W}},
      {"raw 16-bit samples, high byte first", "P5 1 1 65535\n\x12\x34", 1, 1, {0x1234, 0x1234, 0x1234}},
      {"plain pixel map, CR LF lines", "P3\r\n1 1\r\n255\r\n255 128 0\r\n", 1, 1, {W, 32896, 0}},
      {"raw pixel map; a comment ends the header", "P6 1 1 255#made by hand\n\x01\x02\x03", 1, 1, {257, 514, 771}},
      {"a raw header ends with one white space: the next byte is a sample", "P5 1 1 255\n\n", 1, 1, {2570, 2570, 2570}},
      {"bytes after the first picture are not read", "P2 1 1 9 9 P2 1 1 9 0", 1, 1, {W, W, W}},
  };
  for (const Case& c : cases) {
    TOrvelRasterImage image;
    ASSERT_TRUE(ReadPnmImage(c.bytes, image)) << c.name;
    EXPECT_EQ(image.Width, c.width) << c.name;
    EXPECT_EQ(image.Height, c.height) << c.name;
    EXPECT_EQ(Colours(image), c.colours) << c.name;
    for (size_t i = 3; i < image.Pixels.size(); i += 4) EXPECT_EQ(image.Pixels[i], W) << c.name;
  }
}

TEST(PnmImage, RefusesWhatItCannotReadWhole) {
  struct Case {
    std::string name, bytes;
  };
  const Case cases[] = {
      {"no bytes", ""},
      {"not a picture", "<svg/>"},
      {"a format we do not read", "P7\nWIDTH 1\n"},
      {"no separator after the magic number", "P31 1 255 0 0 0"},
      {"no size", "P3\n"},
      {"no height", "P3 1"},
      {"a width of 0", "P5 0 1 255\n"},
      {"a side longer than the largest bitmap", "P5 16385 1 255\n" + std::string(16385, 'x')},
      {"a size too long to read", "P5 99999999999999999999 1 255\n"},
      {"no maxval", "P5 1 1\n"},
      {"maxval 0", "P5 1 1 0\nx"},
      {"maxval above 16 bits", "P5 1 1 65536\nxx"},
      {"a raw header that does not end", "P5 1 1 255"},
      {"a raw header that ends with no white space", "P5 1 1 255x"},
      {"more pixels than the bytes hold", "P6 1000 1000 255\n" + std::string(100, 'x')},
      {"a raw raster cut short", std::string("P5 2 2 255\n\x00\x00\x00", 14)},
      {"a 16-bit raster cut short", "P5 1 1 256\nx"},
      {"a raw sample above maxval", "P5 1 1 99\n\xFF"},
      {"a plain sample above maxval", "P2 1 1 3\n4"},
      {"a plain raster cut short", "P2 2 1 255\n5  "},
      {"a word in a plain raster", "P2 1 1 255\nab"},
      {"a plain bitmap with a 2", "P1 2 1\n0 2"},
  };
  for (const Case& c : cases) {
    TOrvelRasterImage image{3, 3, {1, 2, 3}, {}};
    EXPECT_FALSE(ReadPnmImage(c.bytes, image)) << c.name;
    EXPECT_EQ(image.Width, 0) << c.name;
    EXPECT_TRUE(image.Pixels.empty()) << c.name;
  }
}

// The side and pixel bounds hold where the bytes would suffice: a packed bitmap of a few megabytes
// may claim hundreds of millions of pixels.
TEST(PnmImage, BoundsTheSizeOfWhatItMakes) {
  TOrvelRasterImage image;
  const std::string widest = "P4 16384 1\n" + std::string(2048, '\0');
  ASSERT_TRUE(ReadPnmImage(widest, image)) << "a side as long as the largest bitmap";
  EXPECT_EQ(image.Width, kMaxRasterSide);

  const int64_t rows = kMaxRasterPixels / kMaxRasterSide + 1;
  const std::string tooMany =
      "P4 16384 " + std::to_string(rows) + "\n" + std::string(static_cast<size_t>(rows) * 2048, '\0');
  EXPECT_FALSE(ReadPnmImage(tooMany, image)) << "one row more than the pixel bound";
}

// The canvas's reader gives the pixels the 16-bit picture turns into, for every kind and sample
// width: a raw raster read a row at a time, plain ones token by token, at any maxval.
TEST(PnmImage, ThePictureReadForTheCanvasIsThe16BitPictureConverted) {
  std::string rawWide = "P6 3 2 1000\n";
  for (int i = 0; i < 18; ++i) rawWide += {static_cast<char>((i * 55) >> 8 & 3), static_cast<char>(i * 55)};
  std::string rawGrey = "P5 256 1 255\n";
  for (int i = 0; i < 256; ++i) rawGrey += static_cast<char>(i);
  std::string plainColour = "P3 5 1 7\n";
  for (int i = 0; i < 15; ++i) plainColour += std::to_string(i % 8) + " ";
  const std::string pictures[] = {
      "P1\n2 1\n0 1\n",
      std::string("P4\n9 2\n\x80\x7F\x00\x80", 11),
      "P2 3 1 2 0 1 2",
      "P5 1 1 65535\n\x12\x34",
      "P6 1 1 255#made by hand\n\x01\x02\x03",
      rawWide,
      rawGrey,
      plainColour,
      // Refused alike: a sample above maxval on the last row, a raster cut short.
      "P5 2 2 99\n\x01\x02\x03\x64",
      "P3 1 1 255 1 2",
  };
  for (const std::string& bytes : pictures) {
    TOrvelRasterImage wide;
    TOrvelRasterImage picture;
    const bool read = ReadPnmImage(bytes, wide);
    ASSERT_EQ(ReadPnmPicture(bytes, picture), read) << bytes;
    EXPECT_TRUE(picture.Pixels.empty()) << bytes;
    if (!read) {
      EXPECT_TRUE(picture.Bgra.empty() && picture.Width == 0) << bytes;
      continue;
    }
    std::vector<uint8_t> converted;
    int32_t width = 0, height = 0, stride = 0;
    ASSERT_TRUE(
        ImageToPremultipliedBgra({wide.Width, wide.Height, wide.Pixels.data()}, converted, width, height, stride));
    EXPECT_EQ(picture.Width, width) << bytes;
    EXPECT_EQ(picture.Height, height) << bytes;
    EXPECT_EQ(picture.Bgra, converted) << bytes;
  }
}

}  // namespace
}  // namespace orvel
