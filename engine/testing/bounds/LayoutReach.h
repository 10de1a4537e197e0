#pragma once
// The reach check of a laid-out page, beside the bounds invariant (LayoutBounds.h): what the page
// shows lies where the reader can get to it, and the boxes that a flex line or a table row sets
// side by side stand side by side.
//
//   - Every text run (white space aside) and replaced box lies within the page's scrollable area:
//     x and y at least 0, its right and bottom edges within the page's content size (or the view,
//     where that is larger). What a box whose overflow scrolls holds lies within that box's own
//     scrollable area, and the box's content box, where it holds anything, within the area around
//     it; what a fixed box holds lies within the view.
//   - No in-flow item of a flex container and no cell of a table overlaps another by 0.5 px or
//     more in both axes, counting with each box what its in-flow content reaches past it where
//     nothing the page states lets it reach so.
//
// A hit is excused where the page itself asks for it: each kind below is a rule of the layout that
// carries content out on a page that declares so. An edge out of reach at the start (left, top) is
// traced from the content up through its boxes: at each box that stands out of the box it is
// placed against (its parent's border box, or where offsets place it an absolute box's containing
// block and a fixed box's view; at its static position a positioned box stands in its parent), the
// declarations of that box, of the inline boxes and earlier siblings around it, and of the box it
// stands out of, tell whether the page asked for that much; the hit is excused only where, without
// what the page asked for, the content would stand within reach. An edge out of reach at the end (right, bottom)
// has no such declaration: the extent grows with every box it measures, so only overflow other
// than visible and fixed boxes excuse one. No list of pages excuses anything.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvel {

class TOrvelDocument;

// What a page declares that carries content out of reach, or boxes over each other: the rule of the
// layout behind each kind.
enum class TOrvelReachKind : uint8_t {
  // A box stands where its margin box starts: a negative margin moves it (and, for an earlier
  // sibling's or a collapsed child's, what follows) out of the box it stands in.
  NegativeMargin,
  // A relative offset moves a box from where it stands; an absolutely positioned box stands where
  // its offsets put it in its containing block, and one placed by its bottom (or by a right offset
  // past its containing block) reaches out of the top (or the left) when it is taller (or the
  // offset larger) than the room.
  Offset,
  // A negative text indent starts the first line left of its box.
  TextIndent,
  // Alignment of flex and grid items at the end or the centre (justify-content, align-self,
  // justify-self, align-content; reversed flex directions and wrapping) places an item larger
  // than its room out of the start side: the free space it shares is negative.
  Alignment,
  // A stated size larger than its room: a right float stands against the right edge, an absolute
  // box of a stated width against its right offset, one of stated height and auto margins
  // centred, however wide (tall) it is; a box of a stated size holds content larger than it.
  StatedSize,
  // A line as tall as its line height, when that is smaller than the font's, or vertical
  // alignment that raises a run: the run reaches above the line.
  LineHeight,
  // Overflow other than visible cuts the content off at its box's content box.
  Clipped,
  // A fixed box stays in the view however the page scrolls: what it holds past the view cannot be
  // scrolled to.
  Fixed,
  // With collapsed borders neighbouring cells share the border between them.
  CollapsedBorders,
  // A cell whose row or column span reaches slots of the grid that another cell already holds (a
  // row span from above, a column span into it) stands over that cell: both are placed there.
  OverlappingSpans,
};
inline constexpr size_t kOrvelReachKinds = 10;

// The kind's name as the reports write it ("negative margin").
const char* ReachKindName(TOrvelReachKind kind);

struct TOrvelReachReport {
  // The first hit (in tree order) that no declaration of the page accounts for, with where it
  // lies and the box at which it stands out; empty when there is none.
  std::string Finding;
  // The hits the page asks for, by kind (TOrvelReachKind).
  std::array<uint32_t, kOrvelReachKinds> Excused{};
};

// The reach check of the page as laid out at width (the view is at least that wide, and as tall as
// its host's).
TOrvelReachReport CheckLayoutReach(const TOrvelDocument& document, float width);

// The check's negative control: the page's last text run (or replaced box; its last box where it
// has neither) moved wholly out of the area it is held within, to end 50 px left of it, to start 50
// px past its right edge and 50 px past its bottom, must be a hit each time (of any kind: a run in
// a box that clips is clipped away). It is put back each time; a move past an edge so far out that
// 50 px past it cannot be told from it is left out. Empty when every move is found; else what was
// missed.
std::string ReachControlMissed(const TOrvelDocument& document, float width);

}  // namespace orvel
