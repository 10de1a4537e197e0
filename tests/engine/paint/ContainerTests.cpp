// The host's own behaviour: splitting text, finding the character boundary nearest to an x, and
// the default answers of its optional operations.
#include "engine/paint/Container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

std::string Split(TOrvelContainer& host, std::string_view text) {
  std::string pieces;
  host.SplitText(text, [&](std::string_view piece, bool isSpace) {
    pieces += (isSpace ? "s[" : "w[") + std::string(piece) + "]";
  });
  return pieces;
}

TEST(OrvelContainer, SplitTextIntoWordsSpacesAndIdeographs) {
  TOrvelTestContainer host;
  const std::pair<std::string, std::string> cases[] = {
      {"ab  c", "w[ab]s[ ]s[ ]w[c]"},
      {"ab ", "w[ab]s[ ]"},
      {" \t\n\r\f", "s[ ]s[\t]s[\n]s[\r]s[\f]"},
      {"a\xE4\xB8\xAD"
       "b",
       "w[a]w[\xE4\xB8\xAD]w[b]"},                                     // U+4E2D between two letters
      {"\xE4\xB8\xAD\xE6\x96\x87", "w[\xE4\xB8\xAD]w[\xE6\x96\x87]"},  // two ideographs
      {"a\xC2\xA0"
       "b\vc",
       "w[a\xC2\xA0"
       "b\vc]"},                      // no-break space and U+000B stay inside
      {"\xFF x", "w[\xFF]s[ ]w[x]"},  // a broken byte stays in its word
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Split(host, text), expected) << "text [" << text << "]";
}

TEST(OrvelContainer, TextIndexAtXFindsTheNearestBoundary) {
  TOrvelTestContainer host;
  TOrvelFontMetrics metrics;
  const TOrvelFontHandle font = host.CreateFont(
      [] {
        TOrvelFontDescription desc;
        desc.Size = 10;
        return desc;
      }(),
      nullptr, metrics);
  struct Case {
    std::string text;
    float x;
    int32_t expected;
  };
  const Case cases[] = {
      {"abc", 0, 0},         {"abc", -5, 0},        {"abc", 14, 1}, {"abc", 15, 1},  // a tie keeps the shorter prefix
      {"abc", 16, 2},        {"abc", 100, 3},       {"", 5, 0},     {"abc", NAN, 0}, {"a\xC3\xA9z", 12, 1},
      {"a\xC3\xA9z", 16, 3}, {"a\xC3\xA9z", 26, 4},  // never inside the two-byte character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host.TextIndexAtX(c.text, font, c.x), c.expected) << "text [" << c.text << "] x " << c.x;
  }
}

// A host whose characters have different widths: "i" none at all, "m" three units, "." half a unit.
class TVariableWidthHost : public TOrvelTestContainer {
 public:
  float TextWidth(std::string_view text, TOrvelFontHandle /*font*/) override {
    ++Measured;
    float width = 0;
    for (int32_t pos = 1; static_cast<size_t>(pos) <= text.size();) {
      const uint32_t c = DecodeUtf8CodePoint(text, pos);
      width += c == 'i' ? 0 : c == 'm' ? 3 : c == '.' ? 0.5f : 1;
    }
    return width;
  }
  int Measured = 0;
};

// The definition: every boundary measured, the first nearest one kept.
int32_t NearestByScan(TOrvelContainer& host, std::string_view text, float x) {
  int32_t best = 0;
  float bestDistance = std::fabs(x);
  for (int32_t pos = 1; static_cast<size_t>(pos) <= text.size();) {
    DecodeUtf8CodePoint(text, pos);
    const float distance = std::fabs(x - host.TextWidth(text.substr(0, static_cast<size_t>(pos - 1)), 0));
    if (distance < bestDistance) {
      best = pos - 1;
      bestDistance = distance;
    }
  }
  return best;
}

TEST(OrvelContainer, TextIndexAtXAgreesWithMeasuringEveryPrefix) {
  TVariableWidthHost host;
  for (std::string text : {"miim.i", "iiim", "m\xC3\xA9ii.m", "...i", "iiii", "a"}) {
    for (float x = -1; x <= 12; x += 0.25f) {
      EXPECT_EQ(host.TextIndexAtX(text, 0, x), NearestByScan(host, text, x)) << "text [" << text << "] x " << x;
    }
  }
}

TEST(OrvelContainer, TextIndexAtXMeasuresFewPrefixes) {
  TVariableWidthHost host;
  const std::string text(100000, 'a');
  EXPECT_EQ(host.TextIndexAtX(text, 0, 5555.5f), 5555);  // a tie between 5555 and 5556
  EXPECT_LE(host.Measured, 2 * 17 + 2);
}

TEST(OrvelContainer, BaseAnswers) {
  TOrvelTestContainer host;
  TOrvelTestImage vector = TOrvelTestImage::Solid(4, 2, TOrvelWebColor::Black());
  vector.Ratio = 2;
  host.AddImage("v.svg", vector);
  TOrvelSize size;
  bool hasRatio = true;
  float ratio = 5;
  host.TOrvelContainer::GetImageSizeEx("v.svg", "", size, hasRatio, ratio);  // knows only GetImageSize
  EXPECT_FALSE(hasRatio);
  EXPECT_EQ(ratio, 0);
  EXPECT_EQ(size.Width, 4);
  EXPECT_EQ(size.Height, 2);
  host.GetImageSizeEx("v.svg", "", size, hasRatio, ratio);
  EXPECT_TRUE(hasRatio);
  EXPECT_EQ(ratio, 2);

  EXPECT_FALSE(host.TOrvelContainer::ElementClick(nullptr));
  EXPECT_EQ(host.TOrvelContainer::GetCanvas(), nullptr);
  EXPECT_EQ(host.GetCanvas(), &host.Canvas());
}

}  // namespace
}  // namespace orvel
