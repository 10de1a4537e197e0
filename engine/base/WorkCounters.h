#pragma once
// Orvel.WorkCounters: counts of the engine's units of work, so that tests can check that the work
// on a page grows linearly with its size (counts, never times). The engine works on one thread; the
// counters are plain integers that only ever increase. A test reads them before and after the
// work it measures (or calls Reset); nothing in the engine reads them.
#include <cstdint>

namespace orvel {

struct TOrvelWorkCounters {
  uint64_t BoxLayouts = 0;       // calls of a render item's Layout (every pass, measuring ones too)
  uint64_t SelectorSteps = 0;    // compound selectors tested against an element while matching
  uint64_t SiblingSteps = 0;     // siblings visited to answer a structural pseudo-class or combinator
  uint64_t FloatScans = 0;       // floats looked at to answer the float bookkeeping's queries
  uint64_t LineSteps = 0;        // inline pieces looked at while breaking lines
  uint64_t PaintSteps = 0;       // render items and fragments visited while painting
  uint64_t HitTestSteps = 0;     // render items and fragments visited while hit testing
  uint64_t CounterSteps = 0;     // counter scopes looked at to build counter texts
  uint64_t GridCells = 0;        // occupancy cells touched while placing grid items
  uint64_t TableFixSteps = 0;    // boxes looked at while wrapping table boxes in anonymous ones
  uint64_t VarExpansions = 0;    // tokens produced by var() substitution
  uint64_t ColourPoints = 0;     // colour points made by expanding gradients
  uint64_t TilePixels = 0;       // pixels of offscreen pattern tiles allocated
  uint64_t DashSegments = 0;     // dash segments a stroke would be split into
  uint64_t SvgRenders = 0;       // SVG documents drawn whole into a box (Render)
  uint64_t SvgWork = 0;          // SVG drawing work: elements, path steps, glyphs, images, tiles, layers, pixels
  uint64_t SvgRefusals = 0;      // SVG drawings whose budget refused a draw (what was left not drawn)
  uint64_t SvgPrepared = 0;      // SVG elements read, styled and parsed for drawing
  uint64_t RootFontSteps = 0;    // ancestors walked to find the root's font size (rem)
  uint64_t AncestorSteps = 0;    // ancestors walked from a positioned box to its containing block
  uint64_t ComputedValues = 0;   // computed-value blocks computed by the cascade
  uint64_t SharedValues = 0;     // computed-value blocks an element took from a twin instead
  uint64_t SharingCompares = 0;  // kept values blocks compared whole with an element's new values
  uint64_t DeclaredBlocks = 0;   // blocks of elements' declared values made (one that alike elements share, once)

  // The table layout's work.
  uint64_t TableLayouts = 0;      // layouts of a table box (an answer it kept from before is none)
  uint64_t TableCells = 0;        // the cells of the table at each of those layouts, summed
  uint64_t TableCellLayouts = 0;  // layouts of those cells within those table layouts

  void Reset() { *this = TOrvelWorkCounters(); }
};

// The process's counters.
inline TOrvelWorkCounters OrvelWork;

}  // namespace orvel
