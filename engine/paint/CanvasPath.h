#pragma once
// The path under construction on a canvas, recorded command by command. Direct2D wants the fill mode
// of a path geometry before its first figure, but a canvas learns the fill rule only when the path
// is filled or clipped, so the geometry is built from this record at that moment; the raster canvas
// keeps its paths the same way, so both read one figure the same.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/Types.h"
#include "engine/paint/CanvasGeometry.h"

namespace orvel {

enum class TOrvelPathCommand : uint8_t {
  Move,    // begins a figure at one point
  Line,    // one point
  Bezier,  // two control points and the end point
  Close,   // ends the figure closed
};

class TOrvelPathRecorder {
 public:
  // Starts a new, empty path; an unfinished one is dropped.
  void Begin();
  // Begins a figure, starting a path when none is open; an open figure ends open.
  void MoveTo(float x, float y);
  // Segments need an open figure: without one they are ignored (there is no implicit move).
  void LineTo(float x, float y);
  void BezierTo(float x1, float y1, float x2, float y2, float x, float y);
  // Ends the open figure closed.
  void Close();
  // Forgets the path; the next one starts empty.
  void Clear();

  bool IsOpen() const { return FIsOpen; }  // a path was begun and not consumed
  bool FigureOpen() const { return FFigureOpen; }
  std::span<const TOrvelPathCommand> Commands() const { return FCommands; }
  // The points of the commands in order: one for Move and Line, three for Bezier, none for Close.
  std::span<const TOrvelPoint> Points() const { return FPoints; }
  // The rectangle the path outlines when it is one figure of four straight sides along the axes
  // (a closing side back to the start may be written or not); nothing for any other path.
  std::optional<TOrvelEdgeRect> AsRectangle() const;

 private:
  std::vector<TOrvelPathCommand> FCommands;
  std::vector<TOrvelPoint> FPoints;
  bool FIsOpen = false;
  bool FFigureOpen = false;
};

}  // namespace orvel
