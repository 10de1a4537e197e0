#pragma once
// Orvel.FormattingContext: the floats of one block formatting context and the questions that block
// and inline layout ask about them: the free band between the left and right floats at a height,
// where a box that does not fit can go down to, how far clearance pushes a box, and how much room
// the floats of one side take.
//
// Floats are stored in the coordinates of the content box of the context's root. Every box laid
// out inside the context announces where its content box lies with EnterBox and LeaveBox, and every
// y, width and edge passed to or returned by the queries is relative to the content box of the box
// being laid out.
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace orvel {

class TOrvelFormattingContext {
 public:
  TOrvelFormattingContext() = default;

  // The content box of a box inside the context starts (dx, dy) further on; the edge caches stay
  // valid, as they hold coordinates of the context's root.
  void EnterBox(float dx, float dy) {
    FOffsetX += dx;
    FOffsetY += dy;
  }
  void LeaveBox(float dx, float dy) {
    FOffsetX -= dx;
    FOffsetY -= dy;
  }

  // Stores a placed float whose Position is the margin box in the current box's coordinates. A box
  // with float none is not stored.
  void AddFloat(const TOrvelFloatedBox& box);
  // Removes the floats on both sides placed at this Depth or deeper, so that a box laid out a
  // second time can place its children's floats again; -1 removes all.
  void RemoveFloatsFromDepth(int32_t depth);
  // Moves down by dy every float for which isInside (given the float's render item) answers true:
  // the caller asks whether the float's element lies inside the box that moved.
  template <class Predicate>
  void ShiftFloatsOf(float dy, Predicate isInside);

  // The left edge of the free band at y (0 without left floats).
  float LineLeft(float y);
  // The right edge of the free band at y for a line that may reach width (width itself when no
  // right float covers y).
  float LineRight(float y, float width);
  void GetLineEdges(float y, float width, float& left, float& right) {
    left = LineLeft(y);
    right = LineRight(y, width);
  }
  // The first float top or bottom at or below y where the band is at least neededWidth wide, the
  // lowest such edge when it never is, y itself when no float edge lies at or below y. y is not
  // tested unless a float edge lies exactly on it; callers test it first.
  float FindBandTop(float y, float neededWidth, float width);
  // y pushed below the floats that clear demands; for a float (clear none, floatSide left or
  // right), below the tops of earlier floats that clear that side.
  float ApplyClearance(TOrvelElementClear clear, TOrvelElementFloat floatSide, float y);

  // What FloatsLimit measures.
  enum class TFloatsLimit : uint8_t {
    AllBottoms = 0,         // the lowest bottom of every float: the height that contains them
    LeftClearingTops = 1,   // the lowest top of the floats that clear left
    RightClearingTops = 2,  // the lowest top of the floats that clear right
    AllTops = 3,            // the lowest top of every float: no later float starts above it
  };
  // Never negative.
  float FloatsLimit(TFloatsLimit kind) const;
  // The lowest bottom of the left (right) floats, not above the root's content top.
  float LeftFloatsBottom() const;
  float RightFloatsBottom() const;
  // The summed laid-out widths of the left floats of that depth covering y, not below 0.
  float LeftFloatsWidthAt(float y, int32_t depth) const;
  // width less the summed laid-out widths of the right floats of that depth covering y, not below 0.
  float RightFloatsXAt(float y, float width, int32_t depth) const;

  // In the context's coordinates: left floats ordered by right edge, largest first; right floats by
  // left edge, smallest first.
  const std::vector<TOrvelFloatedBox>& LeftFloats() const { return FLeftFloats; }
  const std::vector<TOrvelFloatedBox>& RightFloats() const { return FRightFloats; }

 private:
  float SideBottom(const std::vector<TOrvelFloatedBox>& floats) const;
  static float WidthCoveringAt(const std::vector<TOrvelFloatedBox>& floats, float absY, int32_t depth);

  std::vector<TOrvelFloatedBox> FLeftFloats;
  std::vector<TOrvelFloatedBox> FRightFloats;
  // The right edge of the left floats at one absolute y.
  TOrvelLineEdgeCache FLeftEdgeCache;
  // The left edge of the right floats at one absolute y, whatever width the line may reach; with
  // IsUnconstrained, no right float covers that y. Keeping the limit out of the cache lets one entry
  // answer lines of every width.
  TOrvelLineEdgeCache FRightEdgeCache;
  float FOffsetY = 0;  // y of the current content box in the context's coordinates
  float FOffsetX = 0;  // x of the current content box
};

template <class Predicate>
void TOrvelFormattingContext::ShiftFloatsOf(float dy, Predicate isInside) {
  const auto shift = [&](std::vector<TOrvelFloatedBox>& floats, TOrvelLineEdgeCache& cache) {
    for (TOrvelFloatedBox& box : floats) {
      if (!isInside(box.RenderItem)) continue;
      box.Position.Y += dy;
      cache.Invalidate();
    }
  };
  shift(FLeftFloats, FLeftEdgeCache);
  shift(FRightFloats, FRightEdgeCache);
}

}  // namespace orvel
