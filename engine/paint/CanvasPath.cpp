/*
 * Records path commands and their points in two parallel vectors and enforces the order of calls.
 * MoveTo opens a path when none is open, and LineTo, BezierTo and Close do nothing until a MoveTo
 * has opened a figure. AsRectangle reads the record back to recognise a plain axis-aligned
 * rectangle.
 */
#include "engine/paint/CanvasPath.h"

#include <algorithm>

namespace orvel {

void TOrvelPathRecorder::Begin() {
  Clear();
  FIsOpen = true;
}

void TOrvelPathRecorder::MoveTo(float x, float y) {
  if (!FIsOpen) Begin();
  FCommands.push_back(TOrvelPathCommand::Move);
  FPoints.push_back({x, y});
  // A second MoveTo leaves the earlier figure without a Close command, so it stays open.
  FFigureOpen = true;
}

void TOrvelPathRecorder::LineTo(float x, float y) {
  if (!FFigureOpen) return;
  FCommands.push_back(TOrvelPathCommand::Line);
  FPoints.push_back({x, y});
}

void TOrvelPathRecorder::BezierTo(float x1, float y1, float x2, float y2, float x, float y) {
  if (!FFigureOpen) return;
  FCommands.push_back(TOrvelPathCommand::Bezier);
  FPoints.insert(FPoints.end(), {{x1, y1}, {x2, y2}, {x, y}});
}

void TOrvelPathRecorder::Close() {
  if (!FFigureOpen) return;
  FCommands.push_back(TOrvelPathCommand::Close);
  FFigureOpen = false;
}

void TOrvelPathRecorder::Clear() {
  FCommands.clear();
  FPoints.clear();
  FIsOpen = false;
  FFigureOpen = false;
}

std::optional<TOrvelEdgeRect> TOrvelPathRecorder::AsRectangle() const {
  using enum TOrvelPathCommand;
  size_t corners = FCommands.size();
  // A trailing Close is not counted, so a closed and an open rectangle are read alike.
  if (corners > 0 && FCommands.back() == Close) --corners;
  // This accepts Move plus three Lines (the fourth side implied) or Move plus four Lines. A second
  // figure fails here because its Move is not a Line.
  if (corners < 4 || corners > 5 || FCommands[0] != Move) return std::nullopt;
  for (size_t i = 1; i < corners; ++i) {
    if (FCommands[i] != Line) return std::nullopt;
  }
  const std::span<const TOrvelPoint> p(FPoints.data(), 4);
  // With five points the last must return exactly to the start.
  if (corners == 5 && (FPoints[4].X != p[0].X || FPoints[4].Y != p[0].Y)) return std::nullopt;
  // The sides run horizontally and vertically by turns, starting with either.
  const bool horizontalFirst = p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X;
  const bool verticalFirst = p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y;
  if (!horizontalFirst && !verticalFirst) return std::nullopt;
  // Example: (0, 0), (10, 0), (10, 5), (0, 5) passes horizontalFirst and gives (0, 0, 10, 5).
  // Points 0 and 2 are opposite corners, so min and max find the edges whichever way the path
  // turns.
  return TOrvelEdgeRect{std::min(p[0].X, p[2].X), std::min(p[0].Y, p[2].Y), std::max(p[0].X, p[2].X),
                        std::max(p[0].Y, p[2].Y)};
}

}  // namespace orvel
