#include <gtest/gtest.h>

#include <string>

#include "SvgTestSupport.h"

namespace orvel {
namespace {

using testing::Lines;
using testing::TRecordingSvgRenderer;

// The runs drawn for one text element. The recording renderer measures one font size per code
// point, and the text element sets a font size of 10, so "abcd" is 40 wide.
std::string TextLog(std::string_view inside, std::string_view attributes = "") {
  TRecordingSvgRenderer renderer;
  const std::string markup =
      "<svg><text font-size='10' " + std::string(attributes) + ">" + std::string(inside) + "</text></svg>";
  EXPECT_TRUE(renderer.LoadMarkup(markup)) << markup;
  renderer.RenderDocument();
  return renderer.Log();
}

// The same log without the text element's SaveState and RestoreState.
std::string Runs(std::initializer_list<std::string_view> runs) {
  return "SaveState\n" + Lines(runs) + "\nRestoreState";
}

TEST(SvgText, Anchoring) {
  EXPECT_EQ(TextLog("abcd", "x='10' y='5'"), Runs({"DrawText \"abcd\" 10 5"}));
  EXPECT_EQ(TextLog("abcd", "x='10' text-anchor='middle'"), Runs({"DrawText \"abcd\" -10 0"}));
  EXPECT_EQ(TextLog("abcd", "x='10' text-anchor='end'"), Runs({"DrawText \"abcd\" -30 0"}));
  // The chunk's width takes in tspans without x, but not one with its own x (a new chunk, anchored
  // by its own text-anchor, here inherited: it ends at 100).
  EXPECT_EQ(TextLog("ab<tspan>cd</tspan><tspan x='100'>ef</tspan>", "x='40' text-anchor='end'"),
            Runs({"DrawText \"ab\" 0 0", "DrawText \"cd\" 20 0", "DrawText \"ef\" 80 0"}));
}

TEST(SvgText, WhiteSpace) {
  EXPECT_EQ(TextLog("  a   b  "), Runs({"DrawText \"a b\" 0 0"}));
  EXPECT_EQ(TextLog("  a   b  ", "xml:space='preserve'"), Runs({"DrawText \"  a   b  \" 0 0"}));
  EXPECT_EQ(TextLog("a\n\t b\r\nc"), Runs({"DrawText \"a bc\" 0 0"}));
  EXPECT_EQ(TextLog("a\n\tb", "xml:space='preserve'"), Runs({"DrawText \"a  b\" 0 0"}));
  // Each text node is trimmed on its own: the words touch.
  EXPECT_EQ(TextLog("Hello <tspan>World</tspan>"), Runs({"DrawText \"Hello\" 0 0", "DrawText \"World\" 50 0"}));
  // Only blanks: nothing at all, not even the frame.
  EXPECT_EQ(TextLog(" \n\t "), "");
  EXPECT_EQ(TextLog("<tspan>  </tspan><desc>words</desc>"), "");
}

TEST(SvgText, PenModelWithTspans) {
  struct Case {
    std::string_view inside;
    std::string_view attributes;
    std::string expected;
  };
  const Case cases[] = {
      // A tspan without x continues the line; its dy moves it and everything after it.
      {"ab<tspan dy='5'>cd</tspan>ef", "y='20'",
       Runs({"DrawText \"ab\" 0 20", "DrawText \"cd\" 20 25", "DrawText \"ef\" 40 25"})},
      // dx and dy of 1em with a font size of 20 move the pen by 20.
      {"a<tspan dx='1em' dy='1em' font-size='20'>b</tspan>c", "",
       Runs({"DrawText \"a\" 0 0", "DrawText \"b\" 30 20", "DrawText \"c\" 50 20"})},
      // An absolute y; the pen stays there.
      {"a<tspan y='30'>b</tspan>c", "y='20'",
       Runs({"DrawText \"a\" 0 20", "DrawText \"b\" 10 30", "DrawText \"c\" 20 30"})},
      // Raised by 0.4 em, and the text after it is back on the baseline.
      {"a<tspan baseline-shift='super'>b</tspan>c", "y='20'",
       Runs({"DrawText \"a\" 0 20", "DrawText \"b\" 10 16", "DrawText \"c\" 20 20"})},
      // The shift moves the content also at an absolute y, and the pen keeps that y.
      {"a<tspan y='30' baseline-shift='super'>b</tspan>c", "y='20'",
       Runs({"DrawText \"a\" 0 20", "DrawText \"b\" 10 26", "DrawText \"c\" 20 30"})},
      {"a<tspan x='50' y='30' baseline-shift='sub'>b</tspan>c", "y='20'",
       Runs({"DrawText \"a\" 0 20", "DrawText \"b\" 50 32", "DrawText \"c\" 60 30"})},
      // One x starts a new chunk at that x; percentages are plain numbers there.
      {"a<tspan x='50%' dx='2'>b</tspan>c", "",
       Runs({"DrawText \"a\" 0 0", "DrawText \"b\" 52 0", "DrawText \"c\" 62 0"})},
      // The text element's own coordinates are lengths: em and percentages against its font size,
      // and a list is not split.
      {"a", "x='2em' y='50%'", Runs({"DrawText \"a\" 20 5"})},
      {"a", "x='10 20' dx='3'", Runs({"DrawText \"a\" 3 0"})},
      // Links and other elements inside text draw nothing.
      {"a<a href='#x'>b</a><textPath>c</textPath>d", "", Runs({"DrawText \"a\" 0 0", "DrawText \"d\" 10 0"})},
  };
  for (const Case& c : cases) EXPECT_EQ(TextLog(c.inside, c.attributes), c.expected) << c.inside;
}

TEST(SvgText, PositionedGlyphs) {
  struct Case {
    std::string_view inside;
    std::string expected;
  };
  const Case cases[] = {
      // Three positions for four letters: the rest follows the last positioned one, and the pen
      // ends after it.
      {"<tspan x='5 15 25'>abcd</tspan>e", Runs({"DrawText \"a\" 5 20", "DrawText \"b\" 15 20", "DrawText \"c\" 25 20",
                                                 "DrawText \"d\" 35 20", "DrawText \"e\" 45 20"})},
      {"<tspan x='5 15'>ab</tspan>c", Runs({"DrawText \"a\" 5 20", "DrawText \"b\" 15 20", "DrawText \"c\" 25 20"})},
      {"<tspan x='5 15' y='30'>ab</tspan>c",
       Runs({"DrawText \"a\" 5 30", "DrawText \"b\" 15 30", "DrawText \"c\" 25 30"})},
      {"<tspan x='5 15 25' y='30 40' dx='1' dy='2'>abc</tspan>",
       Runs({"DrawText \"a\" 6 32", "DrawText \"b\" 16 42", "DrawText \"c\" 26 42"})},
      // Code points, not bytes; the raw text, nested tspans flattened.
      {"<tspan x='0 10 20'>\xC3\xA9<tspan>  z</tspan></tspan>",
       Runs({"DrawText \"\xC3\xA9\" 0 20", "DrawText \" \" 10 20", "DrawText \" \" 20 20", "DrawText \"z\" 30 20"})},
  };
  for (const Case& c : cases) EXPECT_EQ(TextLog(c.inside, "y='20'"), c.expected) << c.inside;
}

TEST(SvgText, FrameAndState) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(
      renderer.LoadMarkup("<svg><text transform='translate(1 2)' opacity='0.5' mask='url(#m)'>a</text>"
                          "<mask id='m'><rect width='1' height='1'/></mask></svg>"));
  renderer.RenderDocument();
  // A mask on text is not applied.
  EXPECT_EQ(renderer.Log(), Lines({"SaveState", "Transform 1 0 0 1 1 2", "BeginOpacityLayer 0.5", "DrawText \"a\" 0 0",
                                   "EndOpacityLayer", "RestoreState"}));
}

}  // namespace
}  // namespace orvel
