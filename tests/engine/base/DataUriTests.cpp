/*
 * Checks DecodeDataUri on percent-encoded and base64 payloads, the start position of
 * PercentDecodeToStream, and the conversion of a 16-bit RGBA image to premultiplied BGRA bytes,
 * including the sizes that conversion refuses.
 */
#include "engine/base/DataUri.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(DataUri, DecodesPayloads) {
  struct Case {
    std::string uri;
    bool ok;
    std::string expected;
  };
  // Percent decoding keeps "+" and a bad or cut escape such as "%zz" or "%4", and it takes hex in
  // either case. Base64 skips spaces, line breaks and stray characters, stops at padding, and
  // fails on a lone character or padding alone. An upper-case "DATA:", a missing comma or an empty
  // payload fails.
  const Case cases[] = {
      {"data:text/plain,a%2Fb+c%zz", true, "a/b+c%zz"},  // "+" is kept, a bad escape stays
      {"data:image/svg+xml,<circle r='1e+2'/>", true, "<circle r='1e+2'/>"},
      {"data:,%41%4a%4A%", true, "AJJ%"},
      {"data:,%4", true, "%4"},
      {"data:text/plain;base64,SGVsbG8=", true, "Hello"},
      {"data:text/plain;base64,SGVs\r\nbG8h", true,
       "Hell"
       "o!"},
      {"data:;base64,SG Vs*bG8", true, "Hello"},  // no padding: the whole bytes of the last group
      {"data:;base64,SGk=SGVsbG8=", true, "Hi"},  // the padded group ends the data
      {"data:;base64,QQ==", true, "A"},
      {"whatever;base64,QUI=", true, "AB"},  // the base64 road looks at nothing before the marker
      {"data:image/png;base64,", false, ""},
      {"data:;base64,Q", false, ""},
      {"data:;base64,====", false, ""},
      {"DATA:text/plain,x", false, ""},
      {"data:text/plain", false, ""},
      {"data:", false, ""},
      {"data:text/plain,", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // data starts as "stale" to show that it is replaced, and emptied when decoding fails.
    std::string data = "stale";
    EXPECT_EQ(DecodeDataUri(c.uri, data), c.ok) << "uri '" << c.uri << "'";
    EXPECT_EQ(data, c.expected) << "uri '" << c.uri << "'";
  }
  std::string binary;
  ASSERT_TRUE(DecodeDataUri("data:;base64,AP8=", binary));
  // Built with an explicit length of 2, since a literal read up to its zero byte would hold
  // nothing.
  EXPECT_EQ(binary, std::string("\x00\xFF", 2));
}

TEST(DataUri, PercentDecodeAppendsFromTheStart) {
  std::string stream = "x";
  // The start is counted from 1: position 2 is "b", so "b%20c" decodes to "b c" after the "x"
  // already there.
  PercentDecodeToStream(stream, "ab%20c", 2);
  EXPECT_EQ(stream, "xb c");
  PercentDecodeToStream(stream, "ab", 3);  // past the end: nothing
  EXPECT_EQ(stream, "xb c");
}

TEST(ImageToPremultipliedBgra, PremultipliesFromTheHighBytes) {
  const uint16_t source[] = {
      65535,  32768,  0,      32768,   // half transparent: 0, 64, 128, 128
      100,    200,    300,    0,       // transparent: all zero
      0x1234, 0x5678, 0x9ABC, 0xFFFF,  // opaque: high bytes in BGR order
      0xFFFF, 0xFFFF, 0xFFFF, 0x01FF,  // alpha 1
  };
  const TOrvelImageView image{2, 2, source};
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0, stride = 0;
  ASSERT_TRUE(ImageToPremultipliedBgra(image, pixels, width, height, stride));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  // Four bytes per pixel, 2 pixels per row.
  EXPECT_EQ(stride, 8);
  // Each channel's high byte is scaled by alpha/255: 255 × 128 / 255 = 128 red and 128 × 128 / 255
  // = 64 green, written blue, green, red, alpha. Alpha 1 turns 255 into 1.
  const std::vector<uint8_t> expected = {0, 64, 128, 128, 0, 0, 0, 0, 0x9A, 0x56, 0x12, 255, 1, 1, 1, 1};
  EXPECT_EQ(pixels, expected);
}

TEST(ImageToPremultipliedBgra, RefusesEmptyAndOversizedImages) {
  const uint16_t one[] = {0, 0, 0, 0};
  struct Case {
    int32_t width, height;
  };
  // 536870912 pixels of 4 bytes make 2147483648 bytes per row, one past the largest int32_t.
  const Case cases[] = {{0, 5}, {5, 0}, {-1, 5}, {std::numeric_limits<int32_t>::max(), 1}, {536870912, 1}};
  for (const Case& c : cases) {
    // The outputs start filled so that a refusal shows it empties the pixels and zeroes the
    // stride; width is still reported as given.
    std::vector<uint8_t> pixels = {1, 2, 3};
    int32_t width = 0, height = 0, stride = 7;
    EXPECT_FALSE(ImageToPremultipliedBgra({c.width, c.height, one}, pixels, width, height, stride))
        << c.width << " x " << c.height;
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(stride, 0);
    EXPECT_EQ(width, c.width);
  }
}

}  // namespace
}  // namespace orvel
