#include "engine/dom/InkIndex.h"

#include <algorithm>
#include <limits>

#include "engine/dom/RenderItem.h"

namespace orvel {
namespace {

// What the search leaves out misses the band by more than this: painting tests each child again
// against the area exactly, with sums the index does not repeat bit for bit.
constexpr float kSlack = 1;

}  // namespace

void TOrvelInkIndex::Add(const TOrvelRenderItem& box) {
  const size_t count = box.Children.size();
  if (count < kIndexedChildren) return;
  const size_t groups = (count + kGroup - 1) / kGroup;
  TReach& reach = FBoxes[&box];
  reach.Children = count;
  reach.Bottoms.resize(groups);
  reach.Tops.resize(groups);
  // One pass over the children: the bottoms so far at the end of each group, and each group's own
  // highest top, which a pass over the groups from the last then carries back.
  float bottom = -std::numeric_limits<float>::infinity();
  for (size_t group = 0; group < groups; ++group) {
    float top = std::numeric_limits<float>::infinity();
    for (size_t i = group * kGroup, end = std::min(i + kGroup, count); i < end; ++i) {
      const TOrvelPosition& ink = box.Children[i]->InkOverflow;
      bottom = std::max(bottom, ink.Bottom());
      top = std::min(top, ink.Y);
    }
    reach.Bottoms[group] = bottom;
    reach.Tops[group] = top;
  }
  for (size_t group = groups - 1; group-- > 0;) reach.Tops[group] = std::min(reach.Tops[group], reach.Tops[group + 1]);
}

TOrvelInkIndex::TRange TOrvelInkIndex::ChildrenReaching(const TOrvelRenderItem& box, float top, float bottom) const {
  const size_t count = box.Children.size();
  const auto found = FBoxes.find(&box);
  if (found == FBoxes.end() || found->second.Children != count) return {0, count};
  const TReach& reach = found->second;
  // The groups before first hold only children whose ink ends above the band, and those from last
  // on only children whose ink starts below it.
  const size_t first =
      std::lower_bound(reach.Bottoms.begin(), reach.Bottoms.end(), top - kSlack) - reach.Bottoms.begin();
  const size_t last = std::upper_bound(reach.Tops.begin(), reach.Tops.end(), bottom + kSlack) - reach.Tops.begin();
  if (first >= last) return {0, 0};
  return {first * kGroup, std::min(last * kGroup, count)};
}

}  // namespace orvel
