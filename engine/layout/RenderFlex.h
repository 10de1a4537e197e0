#pragma once
// Orvel.RenderFlex: the flex container box (flex, inline-flex).
//
// Prepare makes the children into flex items (text runs and inline-level children go into
// anonymous blocks). LayoutContent builds the lines, resolves the flexible lengths of each line
// (Orvel.FlexItem), lays the items out, sizes and places the lines across the container by
// align-content, places the items along each line by justify-content and across it by align-self,
// and reverses items and lines for the reverse directions. The block box's Layout then applies the
// container's own width and height rules.
//
// Deliberate simplifications: the automatic minimum size of an item is its min-content size; a
// column container without a height never wraps and does not resolve flexible lengths.
#include <memory>
#include <vector>

#include "engine/layout/FlexItem.h"
#include "engine/layout/RenderBlock.h"

namespace orvel {

class TOrvelRenderFlex : public TOrvelRenderBlock {
 public:
  explicit TOrvelRenderFlex(TOrvelElement* element);

  // The lines of the last layout, with their items.
  std::vector<std::unique_ptr<TOrvelFlexLine>> Lines;

  std::unique_ptr<TOrvelRenderItem> Prepare() override;
  float FirstBaseline() override;
  float LastBaseline() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  // The flex lines live on the general heap: the box is deleted as usual (false).
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;
  // Sets the content position and height and returns the content width the container needs: the
  // flex base sizes of all lines (row) or the lines' cross sizes with the gaps (column).
  float LayoutContent(float x, float y, bool secondPass, const TOrvelContainingBlock& cb,
                      TOrvelFormattingContext* fc) override;

  // The in-flow children as items, sorted by order, broken into lines against containerMain.
  std::vector<std::unique_ptr<TOrvelFlexLine>> BuildFlexLines(const TOrvelContainingBlock& cb,
                                                              TOrvelFormattingContext* fc, bool isRow,
                                                              float containerMain, bool noWrap);

 private:
  // From the top of the margin box to the baseline of the line, or of its first item.
  float LineBaseline(const TOrvelFlexLine* line, bool last);
};

}  // namespace orvel
