#pragma once
// The bounds invariant of a laid-out page: no box of a final layout, and no extent the page reports
// (its content size, where its boxes may draw), lies farther from the page's origin than the page's
// own lengths can carry it. The measuring room of the max-content measure (a million pixels) is no
// length of the page: a box placed there and kept into a final layout breaks the invariant.
//
// The bound is a sum over the page of everything that can push a box away from the origin or make
// it larger, each counted as often as the layout can repeat it:
//   - the view's width and height;
//   - every length the computed values state (sizes and minimum sizes, margins, paddings, borders,
//     offsets, text indents, flex bases, outlines, grid tracks), the gaps once between every two
//     items or tracks a container can have, a table's border spacing once per row and column;
//   - every text run's and replaced box's own size and every box's line height (a line per item);
//   - every percentage at its share of the widest (for heights: the tallest) its containing block
//     can be: the view, grown by negative percentage margins and percentages above 100 down the
//     tree, or where widths come from content (floats, inline blocks, positioned boxes, tables,
//     flex and grid containers), the sum of that content; and the factors by which a box's aspect
//     ratio and a table's percentage columns multiply the widths they read.
// The bound is twice that sum, and never less than 100,000 px: a page whose stated lengths are all
// under 10,000 px and that is not long is held to +-100,000 px, a long one or one of large lengths
// to what its lengths add up to. Ink that reaches without end (a fixed box inside, where no bound
// can be told) is no extent.
//
// The differential check (DifferentialCheck.h) reports a page beyond its bound as a difference, the
// layout fuzz targets abort on one.
#include <string>

namespace orvel {

class TOrvelDocument;

// The bound, in px either way from the page's origin, that the page's own lengths justify for its
// layout at width; the view's height is its host's.
float LayoutBound(const TOrvelDocument& document, float width);

// The first box (in tree order) or extent of the page, as laid out at width, that lies beyond
// LayoutBound or is no number, with where it lies; empty when there is none.
std::string LayoutBeyondBounds(const TOrvelDocument& document, float width);

}  // namespace orvel
