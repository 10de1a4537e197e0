// Every quadratic shape of engine/testing/WorkShapes.h at two sizes, the second twice the first: the
// work the engine counts for it (engine/base/WorkCounters.h) must grow about twice as well, not four
// times. Counts, never times.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/TestContainer.h"
#include "engine/testing/WorkShapes.h"

namespace orvel {
namespace {

// The counts a shape is about.
enum TCount : uint8_t {
  kFloatScans,
  kLineSteps,
  kPaintSteps,
  kHitTestSteps,
  kGridCells,
  kTableFixSteps,
  kColourPoints,
  kTilePixels,
  kDashSegments
};

uint64_t CountOf(const TOrvelWorkCounters& work, TCount count) {
  switch (count) {
    case kFloatScans:
      return work.FloatScans;
    case kLineSteps:
      return work.LineSteps;
    case kPaintSteps:
      return work.PaintSteps;
    case kHitTestSteps:
      return work.HitTestSteps;
    case kGridCells:
      return work.GridCells;
    case kTableFixSteps:
      return work.TableFixSteps;
    case kColourPoints:
      return work.ColourPoints;
    case kTilePixels:
      return work.TilePixels;
    case kDashSegments:
      return work.DashSegments;
  }
  return 0;
}

constexpr std::string_view kCountNames[] = {"float scans",    "line steps",  "paint steps",
                                            "hit-test steps", "grid cells",  "table fix-up steps",
                                            "colour points",  "tile pixels", "dash segments"};

// Builds the shape's page, lays it out at 800 px, paints and hit-tests it where the shape is about
// that, and answers the work counted from the build on.
TOrvelWorkCounters WorkOf(const TOrvelWorkShape& shape, int size) {
  RegisterLayoutClasses();
  TOrvelTestContainer host;
  host.SetViewport(800, 600);
  OrvelWork.Reset();
  const auto document = TOrvelDocument::CreateFromHtml(shape.Make(size), &host, "", "");
  document->Layout(800);
  if (shape.Paints) document->Draw(0, 0, 0, nullptr);
  if (shape.HitTests) document->OnMouseOver(shape.HitX, shape.HitY, shape.HitX, shape.HitY);
  return OrvelWork;
}

const TOrvelWorkShape& Shape(std::string_view name) {
  for (const TOrvelWorkShape& shape : WorkShapes()) {
    if (shape.Name == name) return shape;
  }
  ADD_FAILURE() << "no shape " << name;
  return WorkShapes().front();
}

TEST(LinearWork, EveryShapeGrowsLinearly) {
  struct TCase {
    std::string_view Shape;
    int Size;
    std::vector<TCount> Counts;
  };
  const TCase cases[] = {
      {"z-indices", 150, {kPaintSteps, kHitTestSteps}},
      {"alternating-floats", 300, {kFloatScans}},
      {"float-stairs", 1000, {kFloatScans}},
      {"cleared-floats", 200, {kFloatScans}},
      {"floats-in-text", 200, {kFloatScans, kLineSteps}},
      {"glued-word", 300, {kLineSteps}},
      {"nowrap-floats", 200, {kLineSteps, kFloatScans}},
      // The layout of text inside n nested boxes holds a marker of every box on every line; the hit
      // test of a point must not cost the depth times the lines.
      {"nested-spans", 60, {kHitTestSteps}},
      {"cells-and-text", 200, {kTableFixSteps}},
      // Every item spans all the rows there may be: the occupancy costs rows, not cells.
      {"grid-spans", 4, {kGridCells}},
      // Shapes sharing a pattern share its tile; shapes sharing a repeated gradient its points; a
      // dash pattern too fine for its path is not split at all.
      {"svg-pattern-fills", 20, {kTilePixels}},
      {"svg-repeated-gradients", 100, {kColourPoints}},
      {"svg-tiny-dashes", 20, {kDashSegments}},
  };
  for (const TCase& c : cases) {
    const TOrvelWorkCounters small = WorkOf(Shape(c.Shape), c.Size);
    const TOrvelWorkCounters large = WorkOf(Shape(c.Shape), c.Size * 2);
    for (const TCount count : c.Counts) {
      const uint64_t before = CountOf(small, count);
      const uint64_t after = CountOf(large, count);
      EXPECT_GT(before, 0u) << c.Shape << ": no " << kCountNames[count] << " counted";
      // Twice the page may cost a little more than twice the work (a few more bands, rows of a
      // wider grid), never four times.
      EXPECT_LE(static_cast<double>(after), 2.6 * static_cast<double>(before))
          << c.Shape << ": " << kCountNames[count] << " " << before << " at size " << c.Size << ", " << after
          << " at size " << c.Size * 2;
    }
  }
}

// A shape at twice the size checked above still counts little work where the old bookkeeping
// multiplied: spans of 10000 rows and columns touch rows, and a float query looks at bands.
TEST(LinearWork, GridSpansTouchRowsNotCells) {
  const TOrvelWorkCounters work = WorkOf(Shape("grid-spans"), 8);
  // Each item searches the rows once and marks at most the rows there may be.
  EXPECT_LE(work.GridCells, 8u * 3u * 10000u) << work.GridCells;
}

}  // namespace
}  // namespace orvel
