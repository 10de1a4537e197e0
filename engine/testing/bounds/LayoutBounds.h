#pragma once
// The bounds invariant of a laid-out page: no box of a final layout, and no extent the page reports
// (its content size, where its boxes may draw), lies farther from the page's origin than the page's
// own lengths can carry it. The measuring room of the max-content measure (a million pixels) is no
// length of the page: a box placed there and kept into a final layout breaks the invariant.
//
// The bound is a sum over the page of everything that can push a box away from the origin or make
// it larger, each counted as often as the layout can repeat it, taken along each axis on its own:
// x is held to what reaches across (widths, the view's width, text), y to what reaches down
// (heights, the view's height, lines):
//   - the view's width and height;
//   - every length the computed values state (sizes and minimum sizes, margins, paddings, borders,
//     offsets, text indents, flex bases, outlines, grid tracks), the gaps once between every two
//     items or tracks a container can have, a table's border spacing once per row and column;
//   - every text run's and replaced box's own size (a replaced box's scaled by its ratio from the
//     other axis) and every box's line height (a line per item);
//   - every percentage at its share of the widest (for heights: the tallest) its containing block
//     can be: the view, grown by negative percentage margins and percentages above 100 down the
//     tree, or where widths come from content (floats, inline blocks, positioned boxes, tables,
//     flex and grid containers), the reach of that content; vertical margins and paddings reach
//     down by their share of a width; and the factors by which a box's aspect ratio and a table's
//     percentage columns multiply the widths they read.
// Down is the plain sum. Across follows how boxes stand: of the blocks that a block container
// stacks only the widest counts, while what stands side by side (a line's items, floats, cells,
// flex and grid items, positioned boxes) adds up, the floats up to the box whose formatting
// context they stand in. So a long page of paragraphs is held across to about its widest one.
// Each bound is twice its sum and never less than 100,000 px: a page whose stated lengths are all
// under 10,000 px and that is not long is held to +-100,000 px, a long one or one of large lengths
// to what its lengths add up to. Across, the lengths under 10,000 px each (and so, in a page's
// many words and boxes), and the growth of tables by their percentage columns (an estimate from
// their content), count for no more than 90 % of the measuring room together, so that a box placed
// in the room shows on the widest page; a length of 10,000 px or more counts whole (a page of a
// length that large, or of percentages that grow a block that large, reaches past the room by
// itself). Down, only what reads a width is held so (percentages of vertical margins and paddings,
// heights from ratios): the room is a width, and the heights, vertical lengths and lines of a long
// page count whole, however far down they reach. Ink that reaches without end (a fixed box inside,
// where no bound can be told) is no extent.
//
// The differential check (DifferentialCheck.h) reports a page beyond its bound as a difference, the
// layout fuzz targets abort on one.
#include <string>

namespace orvel {

class TOrvelDocument;

// How far from the page's origin, in px either way, the page's own lengths justify its layout at
// width reaching: across (x) and down (y). The view's height is its host's.
struct TOrvelLayoutBound {
  float Across = 0;
  float Down = 0;
};
TOrvelLayoutBound LayoutBound(const TOrvelDocument& document, float width);

// The first box (in tree order) or extent of the page, as laid out at width, that lies beyond
// LayoutBound or is no number, with where it lies; empty when there is none.
std::string LayoutBeyondBounds(const TOrvelDocument& document, float width);

// The axes along which the negative control moves a box: those along which the page's own lengths
// (large ones, percentages that grow a block, or down a long page's lines) stay short of the
// measuring room, where a box placed there shows.
struct TOrvelBoundsControl {
  bool Across = false;
  bool Down = false;
};
TOrvelBoundsControl BoundsControlAxes(const TOrvelDocument& document, float width);

// The invariant's negative control on the page as laid out at width: its last box moved into the
// measuring room, to x and then to y 999,984, each along an axis of BoundsControlAxes, must lie
// beyond the bound (it is put back each time). Empty when each move is found; else what was missed.
std::string BoundsControlMissed(const TOrvelDocument& document, float width);

}  // namespace orvel
