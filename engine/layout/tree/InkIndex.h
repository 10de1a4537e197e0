#pragma once
// Orvel.InkIndex: how far down and up the ink of the children of a box with many children reaches,
// group by group, so that painting an area and testing a point look only at the children whose ink
// may reach there, not at every child: the first frame of a long page costs what the frame shows,
// not the page's length. Children come in tree order, and their ink need not: a float, a negative
// margin or a positioned box may reach anywhere. So the index keeps, for each group of kGroup
// children, the lowest bottom of the ink of that group and every earlier child, and the highest top
// of the ink of that group and every later child; both only grow from group to group, and a binary
// search finds the groups outside of which no child can reach the band asked about.
//
// Worked out with the ink (TOrvelRenderItem::UpdateInkOverflow) for the boxes of one render tree,
// from their children's ink as the pass works it out; a box whose ink is not known is not asked
// about.
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"

namespace orvel {

class TOrvelRenderItem;

class TOrvelInkIndex {
  struct TReach {
    size_t Children = 0;         // how many children the box had
    std::vector<float> Bottoms;  // per group: the lowest ink bottom of its children and the earlier ones
    std::vector<float> Tops;     // per group: the highest ink top of its children and the later ones
  };

 public:
  static constexpr size_t kGroup = 16;
  // Boxes with fewer children are walked whole: what a frame showing a part of them pays for that
  // is bounded, and the index would cost every paragraph of prose a second pass over its words.
  static constexpr size_t kIndexedChildren = 128;

  // The children of a box, from First up to (not including) Last.
  struct TRange {
    size_t First;
    size_t Last;
  };

  // Forgets every box (their render tree goes, or their ink is worked out anew).
  void Clear() { FBoxes.clear(); }
  // Records how far the ink of the children of a box with at least kIndexedChildren reaches, told
  // one child at a time in order, so that nobody reads their ink back: Note each child's, then
  // Finish. The box is not recorded until then.
  class TRecorder {
   public:
    TRecorder(TOrvelInkIndex& index, const TOrvelRenderItem& box);
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;
    void Note(const TOrvelPosition& ink) {
      FBottom = std::max(FBottom, ink.Bottom());
      FTop = std::min(FTop, ink.Y);
      if (++FNoted % kGroup == 0) EndGroup();
    }
    void Finish();

   private:
    void EndGroup();
    TReach& FReach;
    size_t FCount;      // the box's children
    size_t FNoted = 0;  // the children told so far
    float FBottom;      // the lowest ink bottom of the children told so far
    float FTop;         // the highest ink top of the group under way
  };
  // The children of box that may draw in the band of its content coordinates from top to bottom
  // (or hit a point in it): every child outside the range has ink that misses the band by more
  // than rounding. All the children when box is not recorded.
  TRange ChildrenReaching(const TOrvelRenderItem& box, float top, float bottom) const;

 private:
  std::unordered_map<const TOrvelRenderItem*, TReach> FBoxes;
};

}  // namespace orvel
