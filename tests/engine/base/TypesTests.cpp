/*
 * Checks the small value types used by layout: rectangle point tests, overlap, pixel rounding and
 * margins, font script shifts, resetting and narrowing a containing block, a cached line edge,
 * baselines, an optional float used as a limit, and the binary content test with its exception.
 */
#include "engine/base/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvel {
namespace {

std::string Describe(const TOrvelPosition& p) {
  return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ", " + std::to_string(p.Width) + ", " +
         std::to_string(p.Height) + ")";
}

TEST(OrvelPosition, ContainsPointHasHalfOpenEdges) {
  const TOrvelPosition box = TOrvelPosition::Create(0, 0, 10, 10);
  // Left and top edges are inside the box and right and bottom ones are outside, so a zero-width
  // box holds no point.
  EXPECT_TRUE(box.ContainsPoint(0, 0));
  EXPECT_TRUE(box.ContainsPoint(9.99f, 9.99f));
  EXPECT_FALSE(box.ContainsPoint(10, 5));
  EXPECT_FALSE(box.ContainsPoint(5, 10));
  EXPECT_FALSE(TOrvelPosition::Create(0, 0, 0, 10).ContainsPoint(0, 5));
}

TEST(OrvelPosition, OverlapsHasClosedEdges) {
  const TOrvelPosition box = TOrvelPosition::Create(0, 0, 10, 10);
  // Touching at x = 10 counts as overlap, while a NaN coordinate makes every comparison false and
  // so gives no overlap.
  EXPECT_TRUE(box.Overlaps(TOrvelPosition::Create(10, 0, 5, 5)));
  EXPECT_TRUE(box.Overlaps(TOrvelPosition::Create(-5, -5, 5, 5)));
  EXPECT_FALSE(box.Overlaps(TOrvelPosition::Create(10.5f, 0, 5, 5)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(box.Overlaps(TOrvelPosition::Create(nan, 0, 5, 5)));
  EXPECT_FALSE(TOrvelPosition::Create(0, 0, nan, 10).Overlaps(box));
}

TEST(OrvelPosition, RoundToPixelsRoundsHalvesToEvenFromTheUnroundedEdges) {
  struct Case {
    TOrvelPosition in;
    TOrvelPosition expected;
  };
  // Both edges are rounded half to even and the size is taken from them: X 0.5 gives 0 and the
  // right edge 1.5 gives 2, so Width is 2; Y 1.5 gives 2 and the bottom 2.5 gives 2, so Height is
  // 0.
  const Case cases[] = {
      {{0.5f, 1.5f, 1.0f, 1.0f}, {0, 2, 2, 0}},
      {{2.5f, 3.5f, 0.0f, 0.0f}, {2, 4, 0, 0}},
      {{-0.5f, -1.5f, 1.0f, 3.0f}, {-0.0f, -2, 0, 4}},
      {{0.4f, 0.6f, 10.2f, 10.3f}, {0, 1, 11, 10}},
      {{1.25f, 0, 1.25f, 0}, {1, 0, 1, 0}},  // the right edge 2.5 rounds to 2, not 3
  };
  for (const Case& c : cases) {
    TOrvelPosition p = c.in;
    p.RoundToPixels();
    EXPECT_TRUE(p.X == c.expected.X && p.Y == c.expected.Y && p.Width == c.expected.Width &&
                p.Height == c.expected.Height)
        << "in " << Describe(c.in) << " expected " << Describe(c.expected) << " actual " << Describe(p);
  }
}

TEST(OrvelPosition, InflateAndDeflateUseEachEdge) {
  TOrvelPosition p = TOrvelPosition::Create(10, 20, 100, 50);
  const TOrvelMargins m{1, 2, 3, 4};  // left, right, top, bottom
  // Each margin moves its own edge: X 10 - 1 = 9, Y 20 - 3 = 17, Width 100 + 1 + 2 = 103, Height
  // 50 + 3 + 4 = 57; Deflate undoes this exactly.
  p.Inflate(m);
  EXPECT_EQ(Describe(p), Describe({9, 17, 103, 57}));
  p.Deflate(m);
  EXPECT_EQ(Describe(p), Describe({10, 20, 100, 50}));
  EXPECT_EQ(m.Horizontal(), 3);
  EXPECT_EQ(m.Vertical(), 7);
  p.MoveTo(1, 2);
  EXPECT_EQ(Describe(p), Describe({1, 2, 100, 50}));
  EXPECT_EQ(p.Right(), 101);
  EXPECT_EQ(p.Bottom(), 52);
}

TEST(OrvelFontMetrics, ScriptShiftsFollowTheAscent) {
  TOrvelFontMetrics metrics;
  metrics.Size = 99;
  metrics.Ascent = 16;
  metrics.Descent = 4;
  metrics.SetScriptShifts();
  EXPECT_EQ(metrics.SubShift, 4.0f);
  EXPECT_EQ(metrics.SuperShift, 5.6f);
  EXPECT_EQ(metrics.BaselineOffset(), 4.0f);
}

TEST(OrvelContainingBlock, InitGivesAutoSizesWithoutLimits) {
  TOrvelContainingBlock block;
  block.Width = TOrvelSizeValue::Create(5, skAbsolute);
  block.Depth = 3;
  // Init sets every size to auto with value 0 and every limit to none, and clears Depth and
  // SizeMode.
  block.Init();
  EXPECT_EQ(block.Width.Kind, skAuto);
  EXPECT_EQ(block.InnerWidth.Kind, skAuto);
  EXPECT_EQ(block.Height.Kind, skAuto);
  EXPECT_EQ(block.MinWidth.Kind, skNone);
  EXPECT_EQ(block.MaxWidth.Kind, skNone);
  EXPECT_EQ(block.MinHeight.Kind, skNone);
  EXPECT_EQ(block.MaxHeight.Kind, skNone);
  EXPECT_EQ(block.Width.Value, 0);
  EXPECT_EQ(block.Depth, 0);
  EXPECT_EQ(block.SizeMode, 0);
}

TEST(OrvelContainingBlock, WithWidthKeepsTheInnerDifferenceAndTheMeasuringFlag) {
  TOrvelContainingBlock block;
  block.Width = TOrvelSizeValue::Create(500, skAbsolute);
  block.InnerWidth = TOrvelSizeValue::Create(480, skPercent);
  block.Height = TOrvelSizeValue::Create(70, skAbsolute);
  block.Depth = 2;
  block.SizeMode = 4;
  // The gap between Width and InnerWidth is kept: 500 - 480 = 20, so a width of 300 gives an inner
  // width of 280, with its kind unchanged.
  const TOrvelContainingBlock narrow = block.WithWidth(300, 1);
  EXPECT_EQ(narrow.Width.Value, 300);
  EXPECT_EQ(narrow.InnerWidth.Value, 280);
  EXPECT_EQ(narrow.InnerWidth.Kind, skPercent);
  // The old mode 4 carries over and joins the new 1 as 5, while the mode 2 set below does not,
  // leaving 1.
  EXPECT_EQ(narrow.SizeMode, 5);
  EXPECT_EQ(narrow.Depth, 2);
  EXPECT_EQ(narrow.Height.Value, 70);

  block.SizeMode = 2;
  EXPECT_EQ(block.WithWidth(300, 1).SizeMode, 1);

  const TOrvelContainingBlock both = block.WithWidthHeight(300, 40, 3);
  EXPECT_EQ(both.Height.Value, 40);
  EXPECT_EQ(both.Height.Kind, skAbsolute);
  EXPECT_EQ(both.InnerWidth.Value, 280);
  EXPECT_EQ(both.SizeMode, 3);
}

TEST(OrvelLineEdgeCache, InvalidateKeepsThePair) {
  TOrvelLineEdgeCache cache;
  cache.IsUnconstrained = true;
  cache.Store(12, 34);
  EXPECT_TRUE(cache.IsValid);
  EXPECT_TRUE(cache.IsUnconstrained);
  // Invalidate drops both flags but keeps Y and Value; only Clear resets Y.
  cache.Invalidate();
  EXPECT_FALSE(cache.IsValid);
  EXPECT_FALSE(cache.IsUnconstrained);
  EXPECT_EQ(cache.Y, 12);
  EXPECT_EQ(cache.Value, 34);
  cache.Clear();
  EXPECT_EQ(cache.Y, 0);
}

TEST(OrvelBaseline, OffsetsAndExtents) {
  TOrvelBaseline top = TOrvelBaseline::Create(10, bkFromTop);
  TOrvelBaseline bottom = TOrvelBaseline::Create(10, bkFromBottom);
  TOrvelBaseline none = TOrvelBaseline::Create(10, bkNone);
  // From the bottom the offset is counted up from the height, 100 - 10 = 90, and a baseline of
  // kind none gives the same result.
  EXPECT_EQ(top.OffsetFromTop(100), 10);
  EXPECT_EQ(bottom.OffsetFromTop(100), 90);
  EXPECT_EQ(none.OffsetFromTop(100), 90);
  // From extents 3 and 7 a top baseline takes -3 and a bottom one takes 7, while one of kind none
  // keeps its offset of 10.
  top.SetFromExtents(3, 7);
  bottom.SetFromExtents(3, 7);
  none.SetFromExtents(3, 7);
  EXPECT_EQ(top.Offset, -3);
  EXPECT_EQ(bottom.Offset, 7);
  EXPECT_EQ(none.Offset, 10);
  none.Clear();
  EXPECT_EQ(none.Offset, 0);
  EXPECT_EQ(none.Kind, bkNone);
}

TEST(OrvelOptionalSingle, LimitsOnlyOnceAssigned) {
  TOrvelOptionalSingle limit = TOrvelOptionalSingle::CreateDefault(50);
  float x = 80;
  // The default 50 is only a value to report; until Assign, LimitMax leaves x alone.
  limit.LimitMax(x);
  EXPECT_EQ(x, 80);  // unset
  EXPECT_TRUE(limit.IsDefault());
  EXPECT_EQ(limit.GetValue(), 50);
  limit.Assign(60);
  EXPECT_FALSE(limit.IsDefault());
  limit.LimitMax(x);
  EXPECT_EQ(x, 60);
  limit.LimitMax(x);  // equal: unchanged
  EXPECT_EQ(x, 60);
  x = 10;
  limit.LimitMax(x);
  EXPECT_EQ(x, 10);
  EXPECT_TRUE(TOrvelOptionalSingle().IsDefault());
}

TEST(IsBinaryContent, LooksAtControlBytesInTheFirst4096) {
  struct Case {
    std::string text;
    bool expected;
    const char* what;
  };
  // The NUL sits at index 4096, just outside the first 4096 bytes, while the escape sits at index
  // 4095, the last byte examined.
  std::string late(4096, 'a');
  late += '\0';
  std::string early(4095, 'a');
  early += '\x1B';
  // Bytes 9 to 13, DEL and the UTF-8 bytes shown pass, while the control bytes tried here (0, 8,
  // 14, 27 and 31) mark the text as binary.
  const Case cases[] = {
      {"", false, "empty"},
      {"plain <p>text</p>\t\n\v\f\r", false, "white space 9 to 13"},
      {"caf\xC3\xA9 \x7F", false, "UTF-8 and DEL"},
      {std::string("a\0b", 3), true, "NUL"},
      {"a\x08", true, "backspace"},
      {"a\x0E", true, "shift out"},
      {"a\x1F", true, "unit separator"},
      {late, false, "NUL at byte 4097"},
      {early, true, "escape at byte 4096"},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBinaryContent(c.text), c.expected) << c.what;
}

TEST(EOrvelBinaryContent, CarriesItsMessage) {
  try {
    // Caught as std::runtime_error, so the exception derives from it.
    throw EOrvelBinaryContent();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Binary content");
  }
}

}  // namespace
}  // namespace orvel
