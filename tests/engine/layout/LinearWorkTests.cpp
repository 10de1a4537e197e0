// Every quadratic shape of engine/testing/generators/WorkShapes.h at two sizes, the second twice the first: the
// work the engine counts for it (engine/base/WorkCounters.h) must grow about twice as well, not four
// times. Counts, never times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/CssVariables.h"
#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/WorkShapes.h"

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
  kSelectorSteps,
  kSiblingSteps,
  kCounterSteps,
  kVarExpansions,
  kBoxLayouts,
  kColourPoints,
  kTilePixels,
  kDashSegments,
  kSharingCompares,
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
    case kSelectorSteps:
      return work.SelectorSteps;
    case kSiblingSteps:
      return work.SiblingSteps;
    case kCounterSteps:
      return work.CounterSteps;
    case kVarExpansions:
      return work.VarExpansions;
    case kBoxLayouts:
      return work.BoxLayouts;
    case kColourPoints:
      return work.ColourPoints;
    case kTilePixels:
      return work.TilePixels;
    case kDashSegments:
      return work.DashSegments;
    case kSharingCompares:
      return work.SharingCompares;
  }
  return 0;
}

constexpr std::string_view kCountNames[] = {"float scans",   "line steps",         "paint steps",     "hit-test steps",
                                            "grid cells",    "table fix-up steps", "selector steps",  "sibling steps",
                                            "counter steps", "var() tokens",       "box layouts",     "colour points",
                                            "tile pixels",   "dash segments",      "sharing compares"};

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
      // Each box's values differ from the others' only in its z-index or its height, where the hash
      // of values does not look: an element compares a few kept blocks, not every earlier one.
      {"z-indices", 150, {kPaintSteps, kHitTestSteps, kSharingCompares}},
      {"alternating-floats", 300, {kFloatScans}},
      {"float-stairs", 1000, {kFloatScans, kSharingCompares}},
      {"cleared-floats", 200, {kFloatScans}},
      {"floats-in-text", 200, {kFloatScans, kLineSteps}},
      {"glued-word", 300, {kLineSteps}},
      {"nowrap-floats", 200, {kLineSteps, kFloatScans}},
      // Text inside n nested boxes that add nothing to the lines: only the innermost goes on every
      // line, painting looks at the lines of the boxes that draw something, and the hit test of a
      // point does not cost the depth times the lines.
      {"nested-spans", 60, {kHitTestSteps, kLineSteps, kPaintSteps}},
      // A line of many empty inline boxes: whether it is empty and where its content ends are known
      // from the items added since the last look, not found by walking every box again.
      {"empty-inline-boxes", 500, {kLineSteps}},
      {"cells-and-text", 200, {kTableFixSteps}},
      // Every item spans all the rows there may be: the occupancy costs rows, not cells.
      {"grid-spans", 4, {kGridCells}},
      // Floats of no width leave the bands as they are.
      {"zero-width-floats", 1000, {kFloatScans, kSharingCompares}},
      // A box laid out again takes back its own floats, not every float stored.
      {"relaid-floats", 500, {kFloatScans}},
      // The places of siblings are kept per child list, also across the restyle of a hover.
      {"structural-siblings", 500, {kSiblingSteps, kSelectorSteps}},
      {"subsequent-siblings", 500, {kSiblingSteps, kSelectorSteps}},
      {"nth-child-of", 500, {kSiblingSteps}},
      // A list fails as far as its selectors do: the search for an ancestor stops where all of them
      // failed for every ancestor, instead of trying the list again on each one.
      {"is-list-in-nest", 100, {kSelectorSteps}},
      {"counters-list", 500, {kCounterSteps}},
      // Rules of one class, as many as the elements of the class: they are matched once for the
      // class, not once for every element.
      {"class-rules", 500, {kSelectorSteps}},
      // Nests 16 and 32 deep: each level costs the same number of box layouts, however deep it lies
      // (a table measures its cells and lays them out again; a bounded box used to lay its content
      // out at the unbounded width first).
      {"nested-tables", 16, {kBoxLayouts}},
      {"nested-table-cells", 16, {kBoxLayouts}},
      {"nested-inline-tables", 16, {kBoxLayouts}},
      {"nested-grids", 16, {kBoxLayouts}},
      {"nested-percent-max-widths", 16, {kBoxLayouts}},
      {"nested-percent-min-widths", 16, {kBoxLayouts}},
      // A float that shrinks to its content is laid out once at its max-content width, not first
      // in the room (which asked the float inside it a second question).
      {"nested-float-percent-margins", 16, {kBoxLayouts}},
      // An inline block of automatic width likewise, sized from its content's measures.
      {"nested-inline-blocks", 16, {kBoxLayouts}},
      // A fit-content box likewise: measured (its parent's measuring layout has measured it already)
      // and laid out once at the width it takes.
      {"nested-fit-contents", 16, {kBoxLayouts}},
      // A float with a percentage maximum likewise: its measures count the percentage as no limit,
      // and the limit, resolved against the room, bounds the width they give.
      {"nested-float-percent-max-widths", 16, {kBoxLayouts}},
      // Boxes out of flow add nothing to what their parent measures: a measuring layout passes them
      // by instead of laying out all the levels inside each of them again.
      {"nested-absolutes", 16, {kBoxLayouts}},
      // Fit-content boxes beside floats likewise: what a block that joins its parent's context adds
      // to the parent's measure does not depend on the floats there, so one measure serves both.
      {"nested-fit-contents-beside-floats", 16, {kBoxLayouts}},
      // A block whose collapsed top margin moves its content lays it out again beside the float
      // from where it now stands; the levels inside start there from then on.
      {"nested-margins-beside-a-float", 16, {kBoxLayouts}},
      // A float's measure asks the floats inside it again only where a percentage width inside them
      // reads the room it stands in.
      {"nested-float-percent-widths", 16, {kBoxLayouts}},
      // A grid item that is not stretched is measured, then laid out at the width found.
      {"nested-self-aligned-grid-items", 16, {kBoxLayouts}},
      // A flex item answers a measuring question of its line from what it found before, and a
      // column item that is stretched is not laid out at its own width first.
      {"nested-flex-rows", 16, {kBoxLayouts}},
      {"nested-flex-columns", 16, {kBoxLayouts}},
      {"nested-wrapping-flex-in-inline-blocks", 16, {kBoxLayouts}},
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

// Box layouts of the nests of shrink-to-fit boxes (floats with a percentage margin, maximum or
// width inside, inline blocks, fit-content boxes, beside floats too, absolutely positioned boxes),
// of grid items that are not stretched and of flex containers at a few depths, printed for the
// record; each level costs a bounded number of layouts, so 32 levels cost about four times what 8
// do. A flex level measures its item for its base size and lays it out in its line, in the
// measuring and the final layouts of the levels above; an answer found once serves again.
TEST(LinearWork, NestsCostAFewLayoutsPerLevel) {
  const struct {
    std::string_view Shape;
    uint64_t LayoutsPerLevel;
  } nests[] = {{"nested-float-percent-margins", 16},
               {"nested-float-percent-max-widths", 16},
               {"nested-inline-blocks", 16},
               {"nested-fit-contents", 16},
               {"nested-fit-contents-beside-floats", 16},
               {"nested-absolutes", 16},
               {"nested-float-percent-widths", 16},
               {"nested-self-aligned-grid-items", 16},
               {"nested-flex-rows", 16},
               {"nested-flex-columns", 16},
               // Three boxes a level.
               {"nested-wrapping-flex-in-inline-blocks", 24}};
  for (const auto& [shape, layoutsPerLevel] : nests) {
    for (const int depth : {8, 16, 32}) {
      const uint64_t layouts = WorkOf(Shape(shape), depth).BoxLayouts;
      std::printf("%.*s at depth %d: %llu box layouts\n", static_cast<int>(shape.size()), shape.data(), depth,
                  static_cast<unsigned long long>(layouts));
      EXPECT_LE(layouts, layoutsPerLevel * static_cast<uint64_t>(depth)) << shape << " at depth " << depth;
    }
  }
}

// With the caches off (the fresh layout that the differential check compares with) a box keeps no
// answer that another question could share, only its answer to the very same question in the same
// layout: every box of a nest is still laid out once for every question the levels above ask it,
// and those grow with its depth, so the work may grow with the square of the depth. Never faster:
// laid out again for every layout of its parent, a nest 8 deep cost 200 s. A nest 6 deep that costs
// more than a quadratic bound fails before the deeper one would take minutes.
TEST(LinearWork, FreshLayoutsOfNestsGrowAtMostWithTheSquareOfTheirDepth) {
  const TOrvelCachesOff cachesOff;
  constexpr uint64_t kShallow = 6;
  for (const TOrvelWorkShape& shape : WorkShapes()) {
    if (!shape.Name.starts_with("nested-") || shape.Name == "nested-spans") continue;
    const uint64_t shallow = WorkOf(shape, kShallow).BoxLayouts;
    if (shallow > 40 * kShallow * kShallow) {
      ADD_FAILURE() << shape.Name << ": " << shallow << " box layouts at depth " << kShallow;
      continue;
    }
    const uint64_t deep = WorkOf(shape, 2 * kShallow).BoxLayouts;
    EXPECT_LE(static_cast<double>(deep), 4.5 * static_cast<double>(shallow))
        << shape.Name << ": " << shallow << " box layouts at depth " << kShallow << ", " << deep << " at depth "
        << 2 * kShallow;
  }
}

// Past the tree builder's depth bound the rest of a nest of flex containers become items of one
// wide row (column) at the bottom. Its layouts ask each item for its measures in the forms that
// the levels above give them (its width automatic or not, its height automatic, stretched or
// carrying the page's room), which are one question to an item without percentage heights: each
// item is laid out a few times, not once per form.
TEST(LinearWork, AWideFlexLineLaysEachItemOutAFewTimes) {
  constexpr int kSize = 1536;  // about 1000 items below 511 levels
  for (const std::string_view shape : {"nested-flex-rows", "nested-flex-columns"}) {
    const uint64_t layouts = WorkOf(Shape(shape), kSize).BoxLayouts;
    EXPECT_LE(layouts, 8u * kSize) << shape << ": " << layouts << " box layouts for " << kSize << " boxes";
  }
}

// Siblings deep inside a nest of 500 floats, each of them an absolutely positioned box, a
// fit-content box or one with a maximum width: each costs a few box layouts, and the way up from
// them to their containing block is walked once for all of them, not once each.
TEST(LinearWork, SiblingsDeepInANestCostTheSameAsAnywhere) {
  const TOrvelWorkCounters few = WorkOf(Shape("deep-siblings"), 30);
  const TOrvelWorkCounters more = WorkOf(Shape("deep-siblings"), 60);
  EXPECT_LE(more.BoxLayouts - few.BoxLayouts, 8u * 30u) << few.BoxLayouts << " then " << more.BoxLayouts;
  EXPECT_LE(more.AncestorSteps, 2u * 500u + 10u * 60u) << more.AncestorSteps;
}

// A shape at twice the size checked above still counts little work where the old bookkeeping
// multiplied: spans of 10000 rows and columns touch rows, and a float query looks at bands.
TEST(LinearWork, GridSpansTouchRowsNotCells) {
  const TOrvelWorkCounters work = WorkOf(Shape("grid-spans"), 8);
  // Each item searches the rows once and marks at most the rows there may be.
  EXPECT_LE(work.GridCells, 8u * 3u * 10000u) << work.GridCells;
}

// Every paragraph of the shape uses the same custom properties, whose substitution goes past the
// bound: it is walked about once for the page, not once for each paragraph.
TEST(LinearWork, AVarBombIsWalkedOnceNotPerElement) {
  const TOrvelWorkCounters work = WorkOf(Shape("var-bomb"), 100);
  EXPECT_GT(work.VarExpansions, kMaxVarSubstitutionTokens);
  EXPECT_LE(work.VarExpansions, 3 * kMaxVarSubstitutionTokens) << work.VarExpansions;
}

// Shapes sharing one repeated gradient hand the canvas one list of points: the recording canvas
// writes each colour point made once, however many shapes use it, and one fill line per shape.
TEST(LinearWork, SharedGradientPointsAreLoggedOnce) {
  const TOrvelWorkShape& shape = Shape("svg-repeated-gradients");
  // Twenty periods across each shape, each with the 30 points that stand for its stops at two a
  // pixel.
  for (const int size : {100, 200}) {
    RegisterLayoutClasses();
    TOrvelTestContainer host;
    host.SetViewport(800, 600);
    const auto document = TOrvelDocument::CreateFromHtml(shape.Make(size), &host, "", "");
    document->Layout(800);
    OrvelWork.Reset();
    document->Draw(0, 0, 0, nullptr);
    size_t fills = 0;
    size_t colours = 0;
    for (const std::string_view line : host.Canvas().Log()) {
      if (!line.starts_with("FillLinearGradient")) continue;
      ++fills;
      colours += static_cast<size_t>(std::count(line.begin(), line.end(), '#'));
    }
    EXPECT_EQ(fills, static_cast<size_t>(size)) << "size " << size;
    EXPECT_GT(OrvelWork.ColourPoints, 0u) << "size " << size;
    EXPECT_EQ(colours, OrvelWork.ColourPoints) << "size " << size;
  }
}

}  // namespace
}  // namespace orvel
