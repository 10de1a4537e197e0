/*
 * Tests the layout arithmetic: DPI scaling of single values, sizes and rects, the bounds of a
 * control that follows a resized parent by its anchors, and centring a size inside a rect. Each
 * expectation is a hand-worked number, and the notes beside the cases give the unrounded result
 * and the rounding expected of it.
 */
#include "platform/gui/Layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform::gui {

// gtest finds these overloads by argument-dependent lookup in this namespace and uses them to
// print Size and Rect values when an expectation fails.
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }

void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << " x " << rect.height << "}";
}

namespace {

// Each case is value times pixelsPerInch over 96: 355 at 144 is 532.5, which rounds to the even
// 532, while 769 gives 1153.5 and rounds to the even 1154.
TEST(ScaleForDpiTest, RoundsToNearestWithHalvesToEven) {
  struct Case {
    int value, pixelsPerInch, expected;
  };
  const Case cases[] = {
      {790, 96, 790},   {790, 144, 1185}, {355, 144, 532},  // 532.5 -> 532
      {769, 144, 1154},                                     // 1153.5 -> 1154
      {1, 144, 2},                                          // 1.5 -> 2
      {5, 120, 6},                                          // 6.25
      {-7, 144, -10},                                       // -10.5 -> -10
      {25, 192, 50},    {0, 144, 0},
  };
  // The streamed message names the failing case, since the loop alone would not show which entry
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(ScaleForDpi(c.value, c.pixelsPerInch), c.expected) << c.value << " at " << c.pixelsPerInch << " dpi";
}

TEST(ScaleForDpiTest, ScalesBetweenAnyTwoResolutions) {
  // The three-argument form multiplies by the second resolution over the third: 472 * 96 / 144 is
  // 314.67, nearest 315, and 3 * 144 / 96 is 4.5, even 4.
  EXPECT_EQ(ScaleForDpi(472, 96, 144), 315);  // 314.67
  EXPECT_EQ(ScaleForDpi(3, 144, 96), 4);      // 4.5 -> 4
  EXPECT_EQ(ScaleForDpi(100, 120, 120), 100);
  // A Size scales each field on its own: 645 gives exactly 430, and 464 * 96 / 144 is 309.33,
  // giving 309.
  EXPECT_EQ(ScaleForDpi(Size{645, 464}, 96, 144), (Size{430, 309}));  // 309.33
}

TEST(ScaleForDpiTest, ScalesEveryFieldOfARect) {
  // At 144 dpi every field is multiplied by 1.5, 769 becoming 1154 by rounding 1153.5 to even; at
  // 96 dpi the rect is unchanged.
  EXPECT_EQ(ScaleForDpi(Rect{8, 40, 769, 240}, 144), (Rect{12, 60, 1154, 360}));
  EXPECT_EQ(ScaleForDpi(Rect{8, 40, 769, 240}, 96), (Rect{8, 40, 769, 240}));
}

TEST(AnchoredBoundsTest, FollowsTheParentByAnchors) {
  const Size before{790, 355};
  const Size after{890, 405};  // 100 wider, 50 taller
  const Rect control{8, 40, 769, 240};
  struct Case {
    Anchors anchors;
    Rect expected;
  };
  // A side anchored right or bottom moves by the growth of 100 or 50; anchoring both opposite
  // sides stretches instead, as 769 to 869 and 240 to 290.
  const Case cases[] = {
      {kAnchorsTopLeft, {8, 40, 769, 240}},
      {kAnchorsAll, {8, 40, 869, 290}},
      {Anchor::Right | Anchor::Bottom, {108, 90, 769, 240}},
      {Anchor::Left | Anchor::Right | Anchor::Bottom, {8, 90, 869, 240}},
      {Anchor::Top | Anchor::Bottom, {0, 40, 769, 290}},  // left: see the centre test
  };
  for (const Case& c : cases) {
    const Rect actual = AnchoredBounds(control, before, after, c.anchors);
    EXPECT_EQ(actual.top, c.expected.top) << "anchors " << int(c.anchors);
    EXPECT_EQ(actual.width, c.expected.width) << "anchors " << int(c.anchors);
    EXPECT_EQ(actual.height, c.expected.height) << "anchors " << int(c.anchors);
    // The left of the top-and-bottom case is not checked here because an unanchored horizontal
    // axis keeps its centre's fraction, tested separately.
    if (c.anchors != (Anchor::Top | Anchor::Bottom)) {
      EXPECT_EQ(actual.left, c.expected.left) << "anchors " << int(c.anchors);
    }
  }
}

TEST(AnchoredBoundsTest, UnanchoredAxisKeepsTheCentreFraction) {
  // Centre at 100 of 400 stays at a quarter of 800.
  const Rect actual = AnchoredBounds({90, 0, 20, 10}, {400, 100}, {800, 100}, static_cast<Anchors>(Anchor::Top));
  // A quarter of 800 puts the centre at 200; minus half the unchanged width of 20 gives 190.
  EXPECT_EQ(actual.left, 190);
  EXPECT_EQ(actual.width, 20);
}

TEST(AnchoredBoundsTest, StretchedSizeStopsAtZero) {
  // Shrinking the parent by 100 each way would make the 50 x 50 control -50 x -50; both sizes
  // clamp at 0 while the left and top stay 8.
  const Rect actual = AnchoredBounds({8, 8, 50, 50}, {200, 200}, {100, 100}, kAnchorsAll);
  EXPECT_EQ(actual, (Rect{8, 8, 0, 0}));
}

TEST(AnchoredBoundsTest, ShrinkingBackRestoresTheOriginal) {
  const Rect original{520, 296, 120, 25};
  const Anchors anchors = Anchor::Right | Anchor::Bottom;
  const Rect grown = AnchoredBounds(original, {790, 355}, {1000, 600}, anchors);
  // Both calls start from the original rect, so equal parent sizes give it back, while 210 x 245
  // of growth moves the right- and bottom-anchored control from 520, 296 to 730, 541.
  EXPECT_EQ(AnchoredBounds(original, {790, 355}, {790, 355}, anchors), original);
  EXPECT_EQ(grown, (Rect{730, 541, 120, 25}));
}

TEST(CentredInTest, CentresWithDivisionTowardZero) {
  // Offsets are halved toward zero: (1024 - 801) / 2 is 111, and (600 - 621) / 2 is -10.5, giving
  // -10 rather than -11; the second case adds the container's origin, 100 + 284 and 50 + 200.
  EXPECT_EQ(CentredIn({0, 0, 1024, 600}, {801, 621}), (Rect{111, -10, 801, 621}));
  EXPECT_EQ(CentredIn({100, 50, 1000, 700}, {431, 300}), (Rect{384, 250, 431, 300}));
}

}  // namespace
}  // namespace platform::gui
