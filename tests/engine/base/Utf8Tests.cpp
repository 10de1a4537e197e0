/*
 * Checks the UTF-8 helpers, which work on 1-based byte positions passed by reference: decoding one
 * code point and moving past it, stepping back to the previous lead byte, and appending a code
 * point. Malformed input decodes to the replacement character one byte at a time. Decoding outside
 * the text gives 0 and leaves the position as it was.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

std::string Hex(std::string_view s) {
  std::string out;
  // Room for two hex digits, a space and the terminating zero.
  char buffer[4];
  for (unsigned char c : s) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

// Decodes the whole text from position 1: the code points and the positions after each one.
struct Walk {
  std::vector<uint32_t> codePoints;
  std::vector<int32_t> positions;
};
Walk DecodeAll(std::string_view s) {
  Walk walk;
  int32_t pos = 1;
  // Positions are 1-based, so the last byte sits at s.size(); each decode moves pos past what it
  // read.
  while (static_cast<size_t>(pos) <= s.size()) {
    walk.codePoints.push_back(DecodeUtf8CodePoint(s, pos));
    walk.positions.push_back(pos);
  }
  return walk;
}

TEST(Utf8Decode, SequencesAtTheBoundariesOfWellFormedUtf8) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> expected;
  };
  const uint32_t R = kReplacementCharacter;
  // A rejected sequence yields one replacement for its lead byte and one for each continuation
  // byte after it, so an overlong three-byte form gives three.
  const Case cases[] = {
      {"A", {0x41}},
      {"\x7F", {0x7F}},
      {"\xC2\x80", {0x80}},
      {"\xDF\xBF", {0x7FF}},
      {"\xC0\x80", {R, R}},  // C0 and C1 only ever start overlong forms
      {"\xC1\xBF", {R, R}},
      {"\xE0\xA0\x80", {0x800}},
      {"\xE0\x9F\xBF", {R, R, R}},  // overlong
      {"\xED\x9F\xBF", {0xD7FF}},
      {"\xED\xA0\x80", {R, R, R}},  // a surrogate
      {"\xEF\xBF\xBF", {0xFFFF}},
      {"\xF0\x90\x80\x80", {0x10000}},
      {"\xF0\x8F\xBF\xBF", {R, R, R, R}},  // overlong
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // above 10FFFF
      {"\xF5\x80\x80\x80", {R, R, R, R}},
      {"\xFF", {R}},
      {"\x80", {R}},
      {"\xBF", {R}},
      {"\xE2\x82\xAC", {0x20AC}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes).codePoints, c.expected) << "bytes " << Hex(c.bytes);
  }
}

TEST(Utf8Decode, ABrokenSequenceConsumesOnlyItsLeadByte) {
  // The lead byte E2 promises two continuation bytes; "<p" must survive.
  const Walk walk = DecodeAll("\xE2<p>");
  EXPECT_EQ(walk.codePoints, (std::vector<uint32_t>{kReplacementCharacter, '<', 'p', '>'}));
  // After the lone lead byte at 1, pos is 2, so '<' is read next.
  EXPECT_EQ(walk.positions, (std::vector<int32_t>{2, 3, 4, 5}));

  EXPECT_EQ(DecodeAll("\xE2\x41\x42").codePoints, (std::vector<uint32_t>{kReplacementCharacter, 'A', 'B'}));
  // A sequence cut short by the end of the text.
  const Walk cut = DecodeAll("\xE2\x82");
  EXPECT_EQ(cut.codePoints, (std::vector<uint32_t>{kReplacementCharacter, kReplacementCharacter}));
  EXPECT_EQ(cut.positions, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(DecodeAll("\xC3").positions, std::vector<int32_t>{2});
}

TEST(Utf8Decode, OutsideTheTextGivesZeroAndStays) {
  for (int32_t start : {0, -3, 4, 100}) {
    int32_t pos = start;
    EXPECT_EQ(DecodeUtf8CodePoint("abc", pos), 0u) << "pos " << start;
    EXPECT_EQ(pos, start);
  }
}

TEST(Utf8StepBack, LandsOnTheLeadByte) {
  const std::string text =
      "\xF0\x9F\x98\x80"
      "a\xC3\xA9";  // U+1F600, a, U+00E9
  struct Case {
    int32_t from;
    int32_t expected;
  };
  // The text is 7 bytes: U+1F600 at 1 to 4, 'a' at 5 and U+00E9 at 6 and 7. From 8 or 20, past the
  // end, pos lands on 6; from 3, inside the first sequence, it lands on 1; at 1 or below it stays.
  const Case cases[] = {{8, 6}, {6, 5}, {5, 1}, {1, 1}, {0, 0}, {-2, -2}, {3, 1}, {20, 6}};
  for (const Case& c : cases) {
    int32_t pos = c.from;
    StepBackUtf8CodePoint(text, pos);
    EXPECT_EQ(pos, c.expected) << "from " << c.from;
  }
}

TEST(Utf8Append, WritesTheShortestFormAndSkipsInvalidValues) {
  struct Case {
    uint32_t codePoint;
    std::string expected;
  };
  // Surrogates D800 to DFFF and values above 10FFFF append nothing.
  const Case cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xD800, ""},
      {0xDFFF, ""},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, ""},
  };
  for (const Case& c : cases) {
    std::string text = "x";
    AppendUtf8CodePoint(text, c.codePoint);
    EXPECT_EQ(text, "x" + c.expected) << "code point " << std::hex << c.codePoint;
    // Every appended sequence decodes back to its code point.
    if (!c.expected.empty()) {
      int32_t pos = 2;
      EXPECT_EQ(DecodeUtf8CodePoint(text, pos), c.codePoint);
      // pos ends one past the text, so the decoder consumed exactly the appended bytes.
      EXPECT_EQ(static_cast<size_t>(pos), text.size() + 1);
    }
  }
}

}  // namespace
}  // namespace orvel
