/*
 * Records a path as two parallel lists: a command per step and its points, which are one for a
 * move or line, three for a curve and none for a close. A move opens the recording if needed and
 * starts a figure. Lines, curves and closes are dropped while no figure is open.
 */
#include "engine/paint/d2d/D2DPath.h"

namespace orvel {

void TOrvelPathRecorder::Begin() {
  Clear();
  FIsOpen = true;
}

void TOrvelPathRecorder::MoveTo(float x, float y) {
  if (!FIsOpen) Begin();
  FCommands.push_back(TOrvelPathCommand::Move);
  FPoints.push_back({x, y});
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
  // Two control points, then the end point.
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

}  // namespace orvel
