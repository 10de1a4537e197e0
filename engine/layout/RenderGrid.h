#pragma once
// Orvel.RenderGrid: the grid container box (grid, inline-grid).
//
// Prepare makes the children into grid items (text directly inside the grid goes into anonymous
// blocks). Every layout collects the items with their lines, builds the explicit tracks from the
// templates (repeat(n) already expanded by the style parser, minmax() as a marker and its two
// arguments) and places each item: explicit areas first, then items with a definite row, then the
// rest automatically into the first free cells (row-major, the cursor only moving forward). Track
// sizing is a fixed order of simple steps: the columns against the available width, the items of
// automatically sized columns measured, the columns again, the rows; the items are laid out in
// their areas, automatically sized rows grow to them, and self-alignment places them.
//
// Deliberate simplifications: no named lines or areas, no auto-fill, auto-fit or grid-auto-flow;
// implicit tracks are auto; auto tracks take their items' sizes and never share in free space;
// flexible tracks take their share of the free space without a content-based minimum.
#include <memory>
#include <vector>

#include "engine/layout/GridItem.h"
#include "engine/layout/RenderBlock.h"

namespace orvel {

class TOrvelRenderGrid : public TOrvelRenderBlock {
 public:
  explicit TOrvelRenderGrid(TOrvelElement* element);

  std::vector<std::unique_ptr<TOrvelGridItem>> Items;  // the items of the last layout
  std::vector<TOrvelGridTrack> ColumnTracks, RowTracks;
  TOrvelGridOccupancy Occupancy;  // of the last placement

  std::unique_ptr<TOrvelRenderItem> Prepare() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  // The items and tracks live on the general heap: the box is deleted as usual (false).
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;
  // Returns the end of the last column track and sets Pos.Height to the end of the last row track.
  float LayoutContent(float x, float y, bool secondPass, const TOrvelContainingBlock& cb,
                      TOrvelFormattingContext* fc) override;

  // The three steps that start every layout, in this order.
  void CollectItems();
  void BuildTracks();
  void PlaceItems();

  // The track's Offset for an index inside the list, else the end of the last track (0 without any).
  static float TrackOffset(const std::vector<TOrvelGridTrack>& tracks, int32_t index);
  // The sizes of the existing tracks first .. end - 1 with the gaps between them; 0 when end <= first.
  static float SpanSize(const std::vector<TOrvelGridTrack>& tracks, int32_t first, int32_t end, float gap);

  void SizeColumnTracks(float availableWidth);
  void SizeTracksFromItems(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc);
  void SizeRowTracks(float availableHeight, bool heightIsAuto);
  void CalcItemAreas();

 private:
  float ColumnGap() const;
  float RowGap() const;
  // Appends auto tracks until both lists reach the area's ends.
  void AddTracks(const TOrvelGridArea& area);
  // The column track takes its size from its items' content: an auto track always, and in a
  // measuring pass also a track that would take a share of the room (a percentage or fr).
  bool IsContentSized(const TOrvelGridTrack* track) const;
  // After the measuring pass's columns took their items' widths: fr tracks in their factors' proportions.
  void KeepFrProportions();

  // The layout is a measuring pass: its room is no width to share out, the content's widths are asked.
  bool MeasuringColumns = false;
  // ... and the narrowest of them (a pass without room for content): fr tracks then keep their
  // minimums and grow no further.
  bool MeasuringMinContent = false;
};

}  // namespace orvel
