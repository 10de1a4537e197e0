#include "engine/layout/tree/InkIndex.h"

#include <algorithm>
#include <limits>

#include "engine/layout/tree/RenderItem.h"

namespace orvel {
namespace {

// What the search leaves out misses the band by more than this: painting tests each child again
// against the area exactly, with sums the index does not repeat bit for bit.
constexpr float kSlack = 1;

}  // namespace

TOrvelInkIndex::TRecorder::TRecorder(TOrvelInkIndex& index, const TOrvelRenderItem& box)
    : FReach(index.FBoxes[&box]),
      FCount(box.Children.size()),
      FBottom(-std::numeric_limits<float>::infinity()),
      FTop(std::numeric_limits<float>::infinity()) {
  // The bottoms so far at the end of each group, and each group's own highest top, which Finish
  // then carries back from the last group.
  FReach.Children = 0;
  FReach.Bottoms.clear();
  FReach.Tops.clear();
  const size_t groups = (FCount + kGroup - 1) / kGroup;
  FReach.Bottoms.reserve(groups);
  FReach.Tops.reserve(groups);
}

void TOrvelInkIndex::TRecorder::EndGroup() {
  FReach.Bottoms.push_back(FBottom);
  FReach.Tops.push_back(FTop);
  FTop = std::numeric_limits<float>::infinity();
}

void TOrvelInkIndex::TRecorder::Finish() {
  if (FNoted != FCount || FCount < kIndexedChildren) return;
  if (FNoted % kGroup != 0) EndGroup();
  std::vector<float>& tops = FReach.Tops;
  for (size_t group = tops.size() - 1; group-- > 0;) tops[group] = std::min(tops[group], tops[group + 1]);
  FReach.Children = FCount;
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
