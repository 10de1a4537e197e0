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

}  // namespace orvel
