/*
 * These tests exercise a float registry that layout code queries for line edges, band tops,
 * clearance and float extents. AddFloat takes each float in the coordinates of the box last
 * entered with EnterBox, stores it by side in the root's coordinates, and every query answers
 * relative to the current box. LeaveBox restores the offset that EnterBox returned. Because
 * answers are cached per side, several tests query first, then add floats, remove them by depth or
 * by count, or shift them, and check that the next answers reflect the change.
 */
#include "engine/layout/tree/FormattingContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orvel {
namespace {

// Builds a floated box on the given rectangle, read in the coordinates of whichever box is current
// when it is added. Its laid-out width equals the rectangle's width.
TOrvelFloatedBox Float(TOrvelElementFloat side, float x, float y, float width, float height, int32_t depth = 1,
                       TOrvelElementClear clear = ecNone) {
  TOrvelFloatedBox box;
  box.Position = TOrvelPosition::Create(x, y, width, height);
  box.FloatSide = side;
  box.ClearSide = clear;
  box.Depth = depth;
  box.LaidOutWidth = width;
  return box;
}

// The answers of one query, in order, so that a failure shows every one of them.
struct EdgeCase {
  const char* name;
  float offsetX, offsetY;  // where the queried box's content box lies in the context
  // The top and available width of the queried line, in the queried box's coordinates.
  float y, width;
  float left, right;  // expected
};

// Each case gets a fresh context, so no cached edge carries over to the next case. In the nested
// case, offset 40,15 puts y 10 at root y 25, inside both floats: the left edge is 100 − 40 = 60
// and the right edge is 500 − 40 = 460.
TEST(OrvelFormattingContext, LineEdgesAroundFloats) {
  // A left float 0..100 x 0..50, a right float 500..600 x 20..40, given from the root's content box.
  const EdgeCase cases[] = {
      {"no float at y, no offset", 0, 0, 60, 800, 0, 800},
      {"no float at y, offset", 30, 70, 0, 700, 0, 700},
      {"left float covers", 0, 0, 10, 800, 100, 800},
      {"both cover", 0, 0, 20, 800, 100, 500},
      {"line narrower than the right float's edge", 0, 0, 20, 300, 100, 300},
      {"bottom edge excluded", 0, 0, 50, 800, 0, 800},
      {"top edge included", 0, 0, 0, 800, 100, 800},
      {"nested box, edges relative to it", 40, 15, 10, 700, 60, 460},
      {"nested box right of the left float", 150, 0, 10, 600, 0, 600},
  };
  for (const EdgeCase& c : cases) {
    TOrvelFormattingContext fc;
    fc.AddFloat(Float(efLeft, 0, 0, 100, 50));
    fc.AddFloat(Float(efRight, 500, 20, 100, 20));
    fc.EnterBox(c.offsetX, c.offsetY);
    // Set to -1 so that an output left unwritten cannot pass.
    float left = -1;
    float right = -1;
    fc.GetLineEdges(c.y, c.width, left, right);
    EXPECT_TRUE(left == c.left && right == c.right)
        << c.name << ": y " << c.y << " width " << c.width << " expected (" << c.left << ", " << c.right << ") actual ("
        << left << ", " << right << ")";
  }
}

// One cache entry must answer lines of every width at one y: a right float at x 500 bounds a line
// that may reach 600 at 500, even after a line of width 300 asked at the same y.
TEST(OrvelFormattingContext, RightEdgeCacheAnswersEveryWidth) {
  struct Case {
    const char* name;
    bool floatCovers;
    float widths[3];
    float expected[3];
  };
  const Case cases[] = {
      {"right float at 500 covers y", true, {300, 600, 300}, {300, 500, 300}},
      {"no right float at y", false, {300, 600, 200}, {300, 600, 200}},
  };
  for (const Case& c : cases) {
    TOrvelFormattingContext fc;
    // Placed at y 0, the float's 0..50 span covers the queried y 10; placed at 100, it does not.
    fc.AddFloat(Float(efRight, 500, c.floatCovers ? 0 : 100, 100, 50));
    for (int i = 0; i < 3; ++i) {
      // The answer is the smaller of the line width and the float's left edge. An entry that kept
      // the first answer of 300 would wrongly give 300 for width 600, where 500 is expected.
      const float actual = fc.LineRight(10, c.widths[i]);
      EXPECT_EQ(actual, c.expected[i]) << c.name << ": query " << i << " width " << c.widths[i];
    }
  }
}

TEST(OrvelFormattingContext, CachesFollowChangesOfTheFloatLists) {
  TOrvelFormattingContext fc;
  // Asking before any float exists fills the caches that the AddFloat calls below must invalidate.
  EXPECT_EQ(fc.LineLeft(10), 0);
  EXPECT_EQ(fc.LineRight(10, 800), 800);
  fc.AddFloat(Float(efLeft, 0, 0, 100, 50, 3));
  fc.AddFloat(Float(efRight, 600, 0, 100, 50, 3));
  EXPECT_EQ(fc.LineLeft(10), 100);
  EXPECT_EQ(fc.LineRight(10, 800), 600);
  // Removal from depth 3 takes both depth-3 floats, which brings back the empty answers.
  fc.RemoveFloatsFromDepth(3);
  EXPECT_EQ(fc.LineLeft(10), 0);
  EXPECT_EQ(fc.LineRight(10, 800), 800);
}

TEST(OrvelFormattingContext, FloatsAreKeptInTheRootsCoordinatesAndOrder) {
  TOrvelFormattingContext fc;
  // EnterBox returns the offset in force before it, and LeaveBox takes that offset back. The
  // floats added in between are shifted by 10,20 into the root's coordinates.
  const TOrvelFormattingContext::TOffset outside = fc.EnterBox(10, 20);
  fc.AddFloat(Float(efLeft, 0, 0, 50, 10));
  fc.AddFloat(Float(efLeft, 0, 0, 80, 10));
  fc.AddFloat(Float(efLeft, 0, 5, 80, 10));  // equal right edge: after the older one
  fc.AddFloat(Float(efRight, 300, 0, 50, 10));
  fc.AddFloat(Float(efRight, 200, 0, 50, 10));
  fc.AddFloat(Float(efNone, 0, 0, 500, 500));  // not a float: not stored
  fc.LeaveBox(outside);
  std::string left;
  for (const TOrvelFloatedBox& f : fc.LeftFloats()) {
    left += std::to_string(static_cast<int>(f.Position.X)) + "," + std::to_string(static_cast<int>(f.Position.Y)) +
            "," + std::to_string(static_cast<int>(f.Position.Right())) + " ";
  }
  // Left floats are ordered by right edge, furthest right first, with ties kept in insertion
  // order. Right floats go by left edge, leftmost first, so 210 precedes 310.
  EXPECT_EQ(left, "10,20,90 10,25,90 10,20,60 ");
  ASSERT_EQ(fc.RightFloats().size(), 2u);
  EXPECT_EQ(fc.RightFloats()[0].Position.X, 210);
  EXPECT_EQ(fc.RightFloats()[1].Position.X, 310);
}

// FindBandTop(y, needed, lineWidth) gives the first y at or below y where the band between the
// floats is at least the needed width. At y 0 the left edge of 300 passes the right edge of 200,
// so there is no room. A need of 150 fits at 40, and a need of 250 fits only at 80.
TEST(OrvelFormattingContext, FindBandTopGoesDownToTheFirstWideEnoughBand) {
  TOrvelFormattingContext fc;
  fc.AddFloat(Float(efLeft, 0, 0, 300, 40));
  fc.AddFloat(Float(efRight, 200, 0, 100, 80));
  // Width 300: at 40 the band is 0..200, at 80 the whole 300.
  EXPECT_EQ(fc.FindBandTop(0, 250, 300), 80);
  EXPECT_EQ(fc.FindBandTop(0, 150, 300), 40);
  EXPECT_EQ(fc.FindBandTop(0, 400, 300), 80) << "never wide enough: the lowest float edge";
  EXPECT_EQ(fc.FindBandTop(100, 400, 300), 100) << "no float edge at or below y";
  fc.EnterBox(0, 30);
  // The root's answer of 80, less the box's offset of 30.
  EXPECT_EQ(fc.FindBandTop(0, 250, 300), 50) << "relative to the current box";
}

// Left floats end at 120 and 90 and the right float ends at 210. Clearing left therefore reaches
// 120, clearing right or both reaches 210, and a y already lower stays where it is. The middle
// left float clears right and starts at 30, and the right float clears both and starts at 10:
// these tops bound where a new float of the cleared side may start.
TEST(OrvelFormattingContext, ClearanceAndFloatLimits) {
  TOrvelFormattingContext fc;
  fc.AddFloat(Float(efLeft, 0, 0, 100, 120));
  fc.AddFloat(Float(efLeft, 100, 30, 50, 60, 1, ecRight));
  fc.AddFloat(Float(efRight, 700, 10, 100, 200, 1, ecBoth));
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, 50), 120);
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, 150), 150);
  EXPECT_EQ(fc.ApplyClearance(ecRight, efNone, 50), 210);
  EXPECT_EQ(fc.ApplyClearance(ecBoth, efNone, 50), 210);
  EXPECT_EQ(fc.ApplyClearance(ecNone, efNone, 5), 5);
  // A float does not start above an earlier float that clears its side.
  EXPECT_EQ(fc.ApplyClearance(ecNone, efRight, 0), 30);
  EXPECT_EQ(fc.ApplyClearance(ecNone, efLeft, 0), 10);
  EXPECT_EQ(fc.FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllBottoms), 210);
  // With offset 100 the bottoms become 120 − 100 = 20 and 210 − 100 = 110.
  fc.EnterBox(0, 100);
  EXPECT_EQ(fc.LeftFloatsBottom(), 20);
  EXPECT_EQ(fc.RightFloatsBottom(), 110);
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, 0), 20);
  EXPECT_EQ(fc.FloatsLimit(TOrvelFormattingContext::TFloatsLimit::RightClearingTops), 0) << "never negative";
  fc.EnterBox(0, 200);
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, 0), 0) << "floats above the box do not push it";
}

// A box pulled above its parent's content top by a negative margin clears nothing while no float
// stands on the side it clears: the bottoms of a side without floats count from the root's top.
TEST(OrvelFormattingContext, ClearingASideWithoutFloatsKeepsTheBoxWhereItIs) {
  TOrvelFormattingContext fc;
  // The box starts 8 below the root, so y -10 here lies 2 above the root's top.
  fc.EnterBox(0, 8);
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, -10), -10);
  EXPECT_EQ(fc.ApplyClearance(ecRight, efNone, -10), -10);
  EXPECT_EQ(fc.ApplyClearance(ecBoth, efNone, -10), -10);
  // Added while the box is current, the float's 0..20 span is in the box's coordinates, which is
  // why clearing it yields 20.
  fc.AddFloat(Float(efRight, 700, 0, 100, 20));
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, -10), -10) << "only a right float";
  EXPECT_EQ(fc.ApplyClearance(ecRight, efNone, -10), 20);
  EXPECT_EQ(fc.ApplyClearance(ecBoth, efNone, -10), 20);
}

TEST(OrvelFormattingContext, RemoveFloatsFromDepth) {
  TOrvelFormattingContext fc;
  // Odd depths go left, so depth 3 is the only left float and the right side holds depths 2, 4 and
  // 2.
  for (int32_t depth : {2, 3, 4, 2}) fc.AddFloat(Float(depth % 2 ? efLeft : efRight, 0, 0, 10, 10, depth));
  // Removes every float of depth 3 or more, on both sides.
  fc.RemoveFloatsFromDepth(3);
  ASSERT_EQ(fc.LeftFloats().size(), 0u);
  ASSERT_EQ(fc.RightFloats().size(), 2u);
  EXPECT_EQ(fc.RightFloats()[0].Depth, 2);
  fc.RemoveFloatsFromDepth(-1);
  EXPECT_TRUE(fc.RightFloats().empty());
}

TEST(OrvelFormattingContext, RemoveFloatsAfterUndoesTheLastFloatsOnly) {
  // The same depth before and after the mark: only the floats added after it go, and every answer
  // is the one from before they came.
  TOrvelFormattingContext fc;
  fc.AddFloat(Float(efLeft, 0, 0, 100, 50, 3));
  fc.AddFloat(Float(efRight, 700, 20, 100, 50, 3, ecLeft));
  const size_t mark = fc.FloatCount();
  // Collects line edges, depth-3 widths, band tops, every limit kind and both side bottoms at
  // several heights, so any stale cache after the removal shows up as a difference.
  const auto answers = [&fc] {
    std::string text;
    for (const float y : {0.0f, 10.0f, 30.0f, 60.0f, 90.0f, 200.0f}) {
      text += std::to_string(fc.LineLeft(y)) + "," + std::to_string(fc.LineRight(y, 800)) + "," +
              std::to_string(fc.LeftFloatsWidthAt(y, 3)) + "," + std::to_string(fc.RightFloatsWidthAt(y, 3)) + "," +
              std::to_string(fc.FindBandTop(y, 700, 800)) + " ";
    }
    for (const auto kind :
         {TOrvelFormattingContext::TFloatsLimit::AllBottoms, TOrvelFormattingContext::TFloatsLimit::LeftClearingTops,
          TOrvelFormattingContext::TFloatsLimit::RightClearingTops, TOrvelFormattingContext::TFloatsLimit::AllTops})
      text += std::to_string(fc.FloatsLimit(kind)) + " ";
    return text + std::to_string(fc.LeftFloatsBottom()) + " " + std::to_string(fc.RightFloatsBottom());
  };
  const std::string before = answers();
  fc.AddFloat(Float(efLeft, 100, 0, 100, 80, 3, ecRight));
  fc.AddFloat(Float(efLeft, 0, 50, 30, 100, 4));
  fc.AddFloat(Float(efRight, 600, 10, 100, 20, 3));
  fc.AddFloat(Float(efLeft, 0, 50, 0, 100, 3));  // no width: changes no band
  EXPECT_NE(answers(), before);
  // The depth-4 float goes as well, because the cut is made by count, not by depth.
  fc.RemoveFloatsAfter(mark);
  EXPECT_EQ(fc.FloatCount(), mark);
  EXPECT_EQ(answers(), before);
  ASSERT_EQ(fc.LeftFloats().size(), 1u);
  ASSERT_EQ(fc.RightFloats().size(), 1u);
  // The remaining right float is the one from before the mark, at y 20.
  EXPECT_EQ(fc.RightFloats()[0].Position.Y, 20);
  fc.RemoveFloatsAfter(0);
  EXPECT_EQ(fc.LineLeft(10), 0);
  EXPECT_EQ(fc.LineRight(30, 800), 800);
  EXPECT_EQ(fc.FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllBottoms), 0);
}

// The zero-width left float reaches down to 60 but adds no edge beyond the 100-wide float that
// ends at 20. So the line at 30 starts at 0, and a 750-wide band appears at 20. Clearance still
// goes below both zero-width floats, to 60 and 70.
TEST(OrvelFormattingContext, FloatsOfNoWidthNarrowNoBandButAreCleared) {
  TOrvelFormattingContext fc;
  fc.AddFloat(Float(efLeft, 0, 0, 100, 20));
  fc.AddFloat(Float(efLeft, 100, 0, 0, 60));
  fc.AddFloat(Float(efRight, 800, 0, 0, 70));
  EXPECT_EQ(fc.LineLeft(10), 100);
  EXPECT_EQ(fc.LineLeft(30), 0);
  EXPECT_EQ(fc.LineRight(30, 800), 800);
  EXPECT_EQ(fc.FindBandTop(0, 750, 800), 20);
  EXPECT_EQ(fc.ApplyClearance(ecLeft, efNone, 0), 60);
  EXPECT_EQ(fc.ApplyClearance(ecRight, efNone, 0), 70);
}

// The width at a given y sums the widths of one side's floats that have exactly the given depth
// and cover that y. On the left this is 100 + 50 = 150, leaving out the depth-3 float; on the
// right the depth-5 float is left out. At y 50 nothing counts, because bottoms are excluded.
TEST(OrvelFormattingContext, FloatWidthsOfOneDepth) {
  TOrvelFormattingContext fc;
  fc.AddFloat(Float(efLeft, 0, 0, 100, 50, 2));
  fc.AddFloat(Float(efLeft, 100, 0, 50, 50, 2));
  fc.AddFloat(Float(efLeft, 150, 0, 70, 50, 3));
  fc.AddFloat(Float(efRight, 700, 0, 100, 50, 2));
  fc.AddFloat(Float(efRight, 650, 0, 50, 50, 5));
  EXPECT_EQ(fc.LeftFloatsWidthAt(10, 2), 150);
  EXPECT_EQ(fc.LeftFloatsWidthAt(50, 2), 0);
  EXPECT_EQ(fc.RightFloatsWidthAt(10, 2), 100);
  EXPECT_EQ(fc.RightFloatsWidthAt(50, 2), 0);
  fc.EnterBox(0, 40);
  // y 5 in a box at 40 is root y 45, still inside the floats.
  EXPECT_EQ(fc.LeftFloatsWidthAt(5, 2), 150);
}

TEST(OrvelFormattingContext, ShiftFloatsOfMovesTheChosenFloats) {
  // Stand-ins for render items: only their addresses are compared.
  alignas(8) char boxes[2] = {};
  auto* moved = reinterpret_cast<TOrvelRenderItem*>(&boxes[0]);
  auto* kept = reinterpret_cast<TOrvelRenderItem*>(&boxes[1]);
  TOrvelFormattingContext fc;
  TOrvelFloatedBox a = Float(efRight, 500, 0, 100, 50);
  a.RenderItem = moved;
  TOrvelFloatedBox b = Float(efLeft, 0, 0, 100, 50);
  b.RenderItem = kept;
  fc.AddFloat(a);
  fc.AddFloat(b);
  EXPECT_EQ(fc.LineRight(10, 800), 500);
  // The predicate picks floats by render item, so only the right float moves down 30, to 30..80,
  // and the left side still answers 100.
  fc.ShiftFloatsOf(30, [moved](const TOrvelRenderItem* item) { return item == moved; });
  EXPECT_EQ(fc.LineRight(10, 800), 800) << "the cache of the side that moved is dropped";
  EXPECT_EQ(fc.LineRight(40, 800), 500);
  EXPECT_EQ(fc.LineLeft(10), 100);
}

TEST(OrvelFormattingContext, ShiftFloatsAfterMovesOnlyTheFloatsAddedAfterTheMark) {
  TOrvelFormattingContext fc;
  fc.AddFloat(Float(efLeft, 0, 0, 100, 20));
  const size_t mark = fc.FloatCount();
  fc.AddFloat(Float(efRight, 600, 0, 200, 30));
  fc.AddFloat(Float(efLeft, 100, 0, 50, 10));
  // Moves the right float and the second left float down by 15, to 15..45 and 15..25, while the
  // first float stays at 0..20.
  fc.ShiftFloatsAfter(mark, 15);
  EXPECT_EQ(fc.FloatCount(), 3u);
  EXPECT_EQ(fc.LineLeft(5), 100) << "the float before the mark stays";
  EXPECT_EQ(fc.LineRight(5, 800), 800);
  // At y 16 both the first float, which ends at 20, and the moved 100..150 float cover the line,
  // giving 150.
  EXPECT_EQ(fc.LineLeft(16), 150);
  EXPECT_EQ(fc.LineRight(40, 800), 600);
  // The limits are the largest bottom and the largest top over all floats, 45 and 15.
  EXPECT_EQ(fc.FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllBottoms), 45);
  EXPECT_EQ(fc.FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllTops), 15);
  // Taken back after the move, the floats after the mark leave the first as it was.
  fc.RemoveFloatsAfter(mark);
  EXPECT_EQ(fc.FloatsLimit(TOrvelFormattingContext::TFloatsLimit::AllBottoms), 20);
  EXPECT_EQ(fc.LineLeft(16), 100);
}

}  // namespace
}  // namespace orvel
