// The path under construction: figures need a start, and nothing is implied.
#include "engine/paint/CanvasPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvel {
namespace {

// Walks the commands in order, taking each one's points from the shared point list: one for a move
// or a line, three for a Bezier, none for a close. The names array follows the command enum's
// order.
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

// IsOpen tells whether a path has begun, FigureOpen whether segments are accepted; a segment with
// no path, or after Close, is dropped without effect.
TEST(OrvelCanvasPath, SegmentsNeedAnOpenFigure) {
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

  // Clear ends the path itself, unlike Begin, which leaves an empty one open.
  path.Clear();
  EXPECT_FALSE(path.IsOpen());
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// AsRectangle gives the edges only for a single figure of straight sides that alternate between
// horizontal and vertical; the edges come out ordered whatever corner the figure starts from, and
// an open figure counts too.
TEST(OrvelCanvasPath, RectanglesAlongTheAxesAreRecognised) {
  struct TCase {
    const char* Name;
    std::vector<TOrvelPoint> Points;  // a figure of lines from the first point
    bool Closed;
    std::optional<TOrvelEdgeRect> Expected;
  };
  // A fifth point counts only when it returns to the start; a slanted side, three corners or two
  // sides in one direction all fail.
  const TCase cases[] = {
      {"clockwise, closed", {{10, 20}, {50, 20}, {50, 40}, {10, 40}}, true, TOrvelEdgeRect{10, 20, 50, 40}},
      {"vertical side first, open", {{50, 40}, {50, 20}, {10, 20}, {10, 40}}, false, TOrvelEdgeRect{10, 20, 50, 40}},
      {"side back to the start written", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}}, true, TOrvelEdgeRect{0, 0, 5, 5}},
      {"slanted side", {{0, 0}, {5, 0}, {6, 5}, {0, 5}}, true, std::nullopt},
      {"three corners", {{0, 0}, {5, 0}, {5, 5}}, true, std::nullopt},
      {"fifth point elsewhere", {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 1}}, true, std::nullopt},
      {"sides not by turns", {{0, 0}, {5, 0}, {10, 0}, {0, 5}}, true, std::nullopt},
  };
  for (const TCase& c : cases) {
    TOrvelPathRecorder path;
    path.MoveTo(c.Points[0].X, c.Points[0].Y);
    for (size_t i = 1; i < c.Points.size(); ++i) path.LineTo(c.Points[i].X, c.Points[i].Y);
    if (c.Closed) path.Close();
    const std::optional<TOrvelEdgeRect> rect = path.AsRectangle();
    ASSERT_EQ(rect.has_value(), c.Expected.has_value()) << c.Name << ": " << Describe(path);
    if (!rect) continue;
    EXPECT_EQ((std::vector<float>{rect->Left, rect->Top, rect->Right, rect->Bottom}),
              (std::vector<float>{c.Expected->Left, c.Expected->Top, c.Expected->Right, c.Expected->Bottom}))
        << c.Name;
  }

  TOrvelPathRecorder curved;  // a curve is never a side
  curved.MoveTo(0, 0);
  curved.LineTo(5, 0);
  curved.BezierTo(5, 1, 5, 4, 5, 5);
  curved.LineTo(0, 5);
  curved.Close();
  EXPECT_FALSE(curved.AsRectangle().has_value()) << Describe(curved);
  TOrvelPathRecorder two;  // nor are two figures one rectangle
  for (const float x : {0.0f, 10.0f}) {
    two.MoveTo(x, 0);
    two.LineTo(x + 5, 0);
    two.LineTo(x + 5, 5);
    two.Close();
  }
  EXPECT_FALSE(two.AsRectangle().has_value()) << Describe(two);
}

}  // namespace
}  // namespace orvel
