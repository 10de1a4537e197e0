#pragma once
// Orvel.SvgPathData: SVG path data and the outlines of the basic shapes as move, line, cubic
// curve and close operations. Elliptical arcs and quadratic curves become cubic Beziers here;
// there are no other curve types below the renderer.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/svg/SvgMatrix.h"
#include "engine/svg/SvgState.h"

namespace orvel {

// Receives a path one operation at a time. The renderer is one; a transforming sink in front of
// it puts a matrix on every point.
class TOrvelSvgPathSink {
 public:
  virtual ~TOrvelSvgPathSink() = default;
  // Begins a new subpath.
  virtual void MoveTo(float X, float Y) = 0;
  virtual void LineTo(float X, float Y) = 0;
  // A cubic Bezier segment with control points (X1, Y1) and (X2, Y2) ending at (X, Y).
  virtual void CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) = 0;
  virtual void ClosePath() = 0;
};

// Passes every operation to Target with each point mapped by M (32-bit arithmetic).
class TOrvelSvgTransformingSink final : public TOrvelSvgPathSink {
 public:
  TOrvelSvgTransformingSink(TOrvelSvgPathSink& target, const TOrvelSvgMatrix& m) : Target(target), M(m) {}
  void MoveTo(float X, float Y) override;
  void LineTo(float X, float Y) override;
  void CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) override;
  void ClosePath() override { Target.ClosePath(); }

 private:
  TOrvelSvgPathSink& Target;  // not owned; outlives the sink
  TOrvelSvgMatrix M;
};

// A path kept as the operations it was built with, to be played again into another sink: a shape's
// outline made once and drawn many times, or a path painted twice.
class TOrvelSvgPathRecord final : public TOrvelSvgPathSink {
 public:
  enum class TKind : uint8_t { Move, Line, Cubic, Close };
  struct TStep {
    TKind Kind = TKind::Move;
    // A move or line keeps its point in X1, Y1; a cubic its two control points and its end point.
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
  };

  void MoveTo(float X, float Y) override { Steps.push_back({TKind::Move, X, Y}); }
  void LineTo(float X, float Y) override { Steps.push_back({TKind::Line, X, Y}); }
  void CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) override {
    Steps.push_back({TKind::Cubic, X1, Y1, X2, Y2, X, Y});
  }
  void ClosePath() override { Steps.push_back({TKind::Close}); }

  // Gives every step, in order, to the sink.
  void Replay(TOrvelSvgPathSink& Sink) const;
  size_t Size() const { return Steps.size(); }
  bool Empty() const { return Steps.empty(); }
  void Clear() { Steps.clear(); }

  std::vector<TStep> Steps;
};

// One command of path data: the letter as written (one of MmLlHhVvCcSsQqTtAaZz) and every number
// that followed it, in order, not grouped.
struct TOrvelSvgPathCmd {
  char Command = 'M';
  TOrvelSingleArray Numbers;
};
using TOrvelSvgPathCmdList = std::vector<TOrvelSvgPathCmd>;

// Never fails: characters before the first command letter and stray characters between commands
// are skipped; a command ends at the first byte that begins no number, keeping what it read.
// "10-5" reads as 10 and -5, "0.5.5" as 0.5 and 0.5, "1e2" as 100.
TOrvelSvgPathCmdList ParsePathData(std::string_view Text);

// Plays the commands into the sink, every coordinate made absolute: each command repeats for
// every complete group of numbers it holds (surplus numbers are ignored), S and T reflect the
// previous control point after a curve of their kind, Q and T become cubics and arcs go through
// ArcToCubics.
void EmitPathData(const TOrvelSvgPathCmdList& Commands, TOrvelSvgPathSink& Sink);

// Where a path begins and ends and in which directions, for its markers.
struct TOrvelSvgPathEnds {
  float StartX = 0;  // the first point
  float StartY = 0;
  float EndX = 0;  // the current point after the last command
  float EndY = 0;
  float AfterStartX = 0;  // where the path heads from its start: first control point or end of the first line
  float AfterStartY = 0;
  float BeforeEndX = 0;  // where it arrives from: last second control point or start of the last line
  float BeforeEndY = 0;
  bool HasSegment = false;  // a segment was met; the four direction points are meaningful only then
};

// Follows the commands with its own current point. Arcs count as lines to their end points;
// quadratic and smooth curves use their first pair as both control points; Z is a line back to
// the subpath start when the path is not there already.
TOrvelSvgPathEnds MeasurePathEnds(const TOrvelSvgPathCmdList& Commands);

// One elliptical arc from (X0, Y0) to (X, Y) as one cubic per started quarter turn: nothing when
// the end points coincide (within 0.001), a line when a radius is below 0.001, and radii too
// small for the end points are scaled up.
void ArcToCubics(TOrvelSvgPathSink& Sink, float X0, float Y0, float Rx, float Ry, float Angle, bool LargeArc,
                 bool Sweep, float X, float Y);

// The outline of an ellipse from its top through the right, bottom and left points as four
// cubics; not closed (the caller closes).
void EmitEllipse(TOrvelSvgPathSink& Sink, float CX, float CY, float RX, float RY);

// A closed rectangle outline, with elliptical corners when Rx or Ry is above 0. The radii are
// fitted first: a negative one counts as 0, and none exceeds half the width or height.
void EmitRectOutline(TOrvelSvgPathSink& Sink, float X, float Y, float Width, float Height, float Rx, float Ry);

}  // namespace orvel
