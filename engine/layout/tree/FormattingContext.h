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
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/WorkCounters.h"

namespace orvel {

class TOrvelFormattingContext {
 public:
  TOrvelFormattingContext() = default;

  // Where the current content box starts in the context's coordinates.
  struct TOffset {
    float X = 0;
    float Y = 0;
  };
  // The content box of a box inside the context starts (dx, dy) further on; the stored floats
  // keep the coordinates of the context's root. Answers the offset before, which LeaveBox puts
  // back as it was: the amounts added and taken off again would leave a rounding step behind,
  // and a band asked a hair above the float that starts it misses the float.
  TOffset EnterBox(float dx, float dy) {
    const TOffset before{FOffsetX, FOffsetY};
    FOffsetX += dx;
    FOffsetY += dy;
    return before;
  }
  void LeaveBox(TOffset before) {
    FOffsetX = before.X;
    FOffsetY = before.Y;
  }

  // Stores a placed float whose Position is the margin box in the current box's coordinates. A box
  // with float none is not stored; a margin box of no width narrows no band.
  void AddFloat(const TOrvelFloatedBox& box);
  // Removes the floats on both sides placed at this Depth or deeper, so that a box laid out a
  // second time can place its children's floats again; -1 removes all.
  void RemoveFloatsFromDepth(int32_t depth);
  // The number of floats stored: a mark to take the floats added after it back with
  // RemoveFloatsAfter. A box laid out a second time takes back exactly the floats its first layout
  // placed, not those its earlier siblings placed at the same depth.
  size_t FloatCount() const { return FFloats.size(); }
  // Removes the floats added after the mark, the last first, undoing what each changed: the work is
  // that of adding them, not that of all the floats stored.
  void RemoveFloatsAfter(size_t mark);
  // Moves down by dy the floats added after the mark: the box whose layout placed them moved after
  // its content was laid out (its top margin collapsed with its first child's), and its floats
  // stand where the box now puts them. The work is that of adding them again. Every block's layout
  // asks, and mostly it placed none or did not move: answered without a call.
  void ShiftFloatsAfter(size_t mark, float dy) {
    if (dy != 0 && FFloats.size() > mark) MoveFloatsAfter(mark, dy);
  }
  // Moves down by dy every float for which isInside (given the float's render item) answers true:
  // the caller asks whether the float's element lies inside the box that moved.
  template <class Predicate>
  void ShiftFloatsOf(float dy, Predicate isInside);

  // The left edge of the free band at y (0 without left floats).
  float LineLeft(float y);
  // The right edge of the free band at y for a line that may reach width (width itself when no
  // right float covers y).
  float LineRight(float y, float width);
  // Both, from one look-up of the band. Every line and every block beside floats asks, and most
  // contexts hold no float: those answer without a call.
  void GetLineEdges(float y, float width, float& left, float& right) {
    if (FBands.empty()) {
      ++OrvelWork.FloatScans;
      left = 0;
      right = std::max(width, 0.0f);
      return;
    }
    GetBandEdges(y, width, left, right);
  }
  // The first float top or bottom at or below y where the band is at least neededWidth wide, the
  // lowest such edge when it never is, y itself when no float edge lies at or below y. y is not
  // tested unless a float edge lies exactly on it; callers test it first.
  float FindBandTop(float y, float neededWidth, float width);
  // y pushed below the floats that clear demands; for a float (clear none, floatSide left or
  // right), below the tops of earlier floats that clear that side. Every block in flow asks, and
  // one that clears nothing is answered without a call.
  float ApplyClearance(TOrvelElementClear clear, TOrvelElementFloat floatSide, float y) {
    return clear == ecNone && floatSide == efNone ? y : ClearanceBelowFloats(clear, floatSide, y);
  }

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
  // The summed laid-out widths of the left (right) floats of that depth covering y, not below 0.
  float LeftFloatsWidthAt(float y, int32_t depth) const;
  float RightFloatsWidthAt(float y, int32_t depth) const;

  // In the context's coordinates: left floats ordered by right edge, largest first; right floats by
  // left edge, smallest first.
  std::vector<TOrvelFloatedBox> LeftFloats() const;
  std::vector<TOrvelFloatedBox> RightFloats() const;

 private:
  static constexpr float kNone = -3.0e38f;

  // The summed laid-out widths of the floats of one depth that cover a band.
  struct TDepthWidths {
    int32_t Depth = 0;
    float Left = 0;
    float Right = 0;
  };
  // A stretch of y, from Y to the next band's Y, that the same floats cover: every float's top and
  // bottom starts a band, so every query has one answer all over a band. Above the first band and
  // from the last one down no float covers anything.
  struct TBand {
    float Y = 0;
    float LeftEdge = 0;     // the largest right edge of the left floats covering it, at least 0
    float RightEdge = 0;    // the smallest left edge of the right floats covering it
    bool HasLeft = false;   // a left float covers it
    bool HasRight = false;  // a right float covers it
    std::vector<TDepthWidths> Widths;
  };

  // The limits over the stored floats, kept before each float is added.
  struct TLimits {
    float LeftBottom = 0;            // the lowest bottom of the left floats, at least 0
    float RightBottom = 0;           // the same for the right floats
    float Bottom = kNone;            // the lowest bottom of any float
    float Top = kNone;               // the lowest top of any float
    float LeftClearingTop = kNone;   // the lowest top of the floats that clear left
    float RightClearingTop = kNone;  // the lowest top of the floats that clear right
    int32_t MaxDepth = -1;           // the deepest Depth stored; -1 without floats
    bool HasLeft = false;            // a left float is stored
    bool HasRight = false;           // a right float is stored
  };
  // A band as it was before a float covered it.
  struct TBandChange {
    size_t Band = 0;
    float LeftEdge = 0;
    float RightEdge = 0;
    bool HasLeft = false;
    bool HasRight = false;
    bool WidthsAdded = false;  // the band had no widths of the float's depth
    size_t WidthsIndex = 0;    // else their index and what they held
    TDepthWidths Widths;
  };
  // A stored float and what adding it changed, in the order the floats were added.
  struct TStoredFloat {
    TOrvelFloatedBox Box;
    TLimits Limits;          // the limits before it
    size_t FirstChange = 0;  // its band changes start here in FChanges
    size_t Splits[2] = {};   // the bands its edges inserted, in the order inserted
    uint8_t SplitCount = 0;
  };

  // The band holding the absolute y, nullptr above the first band.
  const TBand* BandAt(float absY) const;
  // ShiftFloatsAfter with floats to move.
  void MoveFloatsAfter(size_t mark, float dy);
  // GetLineEdges with bands to look in.
  void GetBandEdges(float y, float width, float& left, float& right) const;
  // The left and right edges of the free band of band (nullptr: free) for a line that may reach
  // width, relative to the current content box.
  float BandLeft(const TBand* band) const;
  float BandRight(const TBand* band, float width) const;
  // ApplyClearance for a box that clears a side or floats.
  float ClearanceBelowFloats(TOrvelElementClear clear, TOrvelElementFloat floatSide, float y);
  // The index of the band that starts at the absolute y, made by splitting the band around it; a
  // band made is noted on the float.
  size_t SplitAt(float absY, TStoredFloat& stored);
  void AddToBands(TStoredFloat& stored);
  void AddToLimits(const TOrvelFloatedBox& box);
  // Stores the float (in the context's coordinates) and adds it to the bands and limits.
  void Store(const TOrvelFloatedBox& box);
  // Builds the bands and limits again from the stored floats, after floats were removed or moved.
  void Rebuild();
  float WidthCoveringAt(float absY, int32_t depth, bool left) const;
  // The stored floats of one side, ordered as LeftFloats and RightFloats answer them.
  std::vector<TOrvelFloatedBox> Side(TOrvelElementFloat side) const;

  // Both sides in the order their floats were added.
  std::vector<TStoredFloat> FFloats;
  // What the floats' additions changed in the bands, in order.
  std::vector<TBandChange> FChanges;
  // Ordered by Y: a query looks up the band of its y instead of scanning the floats.
  std::vector<TBand> FBands;
  // Limits over the stored floats, absolute.
  TLimits FLimits;
  float FOffsetY = 0;               // y of the current content box in the context's coordinates
  float FOffsetX = 0;               // x of the current content box
};

template <class Predicate>
void TOrvelFormattingContext::ShiftFloatsOf(float dy, Predicate isInside) {
  bool moved = false;
  for (TStoredFloat& stored : FFloats) {
    if (!isInside(stored.Box.RenderItem)) continue;
    stored.Box.Position.Y += dy;
    moved = true;
  }
  if (moved) Rebuild();
}

}  // namespace orvel
