#pragma once
// Pages made from a seed for the differential check (DifferentialCheck.h), shaped for the answers
// that sizing and measuring keep: flex items that grow inside grid items that do not stretch,
// tables in self-aligned grid items, percentage widths, paddings and margins (negative ones too)
// inside boxes measured for their content (floats, inline blocks, table cells, flex items of
// automatic basis, grid items), flex containers in reverse directions and reverse wrapping with
// percentage gaps and fractional growth, floats with clearance inside flex items and cells, grids
// with tracks below 1fr, minmax() and spans, positioned boxes inside inline boxes and cells, and
// tables nested in tables with percentage widths and paddings. The same seed always makes the same
// page.
#include <cstdint>
#include <string>

namespace orvel {

std::string GenerateLayoutShapesPage(uint64_t seed);

// Pages of the same shapes and, about half of them, shapes of a measure of the content's widest and
// of boxes wider than their room: percentage table columns that add up to 100 % or more, cells of
// 0 % under cells that span them, percentage paddings and margins of flex and grid items, each
// inside boxes measured for their content (flex items that do not shrink or have no flex, inline
// blocks, floats, inline grids and flex containers, column flex containers, grid items aligned to
// the start, cells, positioned boxes), and right floats and boxes positioned against the right
// around words wider than their room; and shapes at the edges of the room: calc() widths mixing a
// percentage and a length (negative ones too) around percentage margins and paddings, flex items
// larger than their line with automatic margins across it (in a column and in a row of a stated
// height), cells overflowed by long words, wide blocks and positioned boxes, tables of automatic
// width with percentage columns past 100 % or of tiny percentages, cells of a calc(% + px) width in
// a flex item beside one that does not shrink, and boxes positioned against the right of a block
// narrower than what they hold.
std::string GenerateRoomShapesPage(uint64_t seed);

// Pages of tables whose cells span columns and rows (over columns of automatic widths, of lengths
// and of percentages, around words that wrap in some rooms and not in others), each inside a box
// that measures it for its content (a table's cell, an inline block, a float, a flex or grid item,
// a positioned box), and tables of the same kind in their cells.
std::string GenerateSpanningTablesPage(uint64_t seed);

// Pages of boxes that start a formatting context with percentage heights and height limits, inside
// boxes of a height of their own sized border-box whose top and bottom paddings are percentages, each
// in a box laid out at more than one width (beside a float it may not fit beside, in a flex or grid
// item, a cell, an inline block).
std::string GeneratePercentHeightsPage(uint64_t seed);

}  // namespace orvel
