// The path under construction: figures need a start, and nothing is implied.
#include "engine/paint/d2d/D2DPath.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvel {
namespace {

std::string Describe(const TOrvelPathRecorder& path) {
  std::ostringstream text;
  size_t next = 0;
  const char* names[] = {"M", "L", "C", "Z"};
  for (const TOrvelPathCommand command : path.Commands()) {
    text << names[static_cast<int>(command)];
    const size_t count = command == TOrvelPathCommand::Bezier ? 3 : command == TOrvelPathCommand::Close ? 0 : 1;
    for (size_t i = 0; i < count; ++i, ++next) text << " " << path.Points()[next].X << "," << path.Points()[next].Y;
    text << " ";
  }
  return text.str();
}

TEST(OrvelD2DPath, SegmentsNeedAnOpenFigure) {
  TOrvelPathRecorder path;
  path.LineTo(1, 1);  // no path, no figure: nothing
  EXPECT_FALSE(path.IsOpen());
  path.MoveTo(0, 0);  // starts a path by itself
  EXPECT_TRUE(path.IsOpen());
  path.LineTo(10, 0);
  path.BezierTo(10, 5, 5, 10, 0, 10);
  path.Close();
  path.LineTo(3, 3);  // after a close there is no figure until the next move
  path.MoveTo(20, 20);
  path.LineTo(30, 20);
  EXPECT_EQ(Describe(path), "M 0,0 L 10,0 C 10,5 5,10 0,10 Z M 20,20 L 30,20 ");
  EXPECT_TRUE(path.FigureOpen());

  path.Begin();  // drops the unfinished path
  EXPECT_TRUE(path.IsOpen());
  EXPECT_EQ(Describe(path), "");
  path.LineTo(1, 1);
  EXPECT_EQ(Describe(path), "") << "a new path has no figure";

  path.Clear();
  EXPECT_FALSE(path.IsOpen());
}

}  // namespace
}  // namespace orvel
