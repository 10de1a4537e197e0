#pragma once
// Pages made from a seed for the differential check (DifferentialCheck.h): small trees of blocks,
// floats with and without clearance, margins (negative, auto and in percentages), percentage widths
// and paddings, tables in cells, flex and grid containers, relatively and absolutely positioned
// boxes and text, fixed and absolute boxes (text fields among them) inside inline boxes, with
// custom properties read through var(), container-query units, generated
// content, and :hover rules that change painted values, metrics, positions and custom properties
// (and the colour of generated content). The same seed always makes the same page.
#include <cstdint>
#include <string>

namespace orvel {

std::string GenerateCheckPage(uint64_t seed);

}  // namespace orvel
