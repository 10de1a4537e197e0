#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SvgTestSupport.h"

namespace orvel {
namespace {

using testing::DrawingBudget;
using testing::FormatNumber;
using testing::Lines;
using testing::TRecordingSvgRenderer;

TEST(SvgMarkers, PathEnds) {
  struct Case {
    std::string_view d;
    std::string_view ends;  // start, end, start angle, end angle
  };
  const Case cases[] = {
      {"M0 0 L10 0", "0 0 10 0 0 0"},
      {"M1 1 l0 10 10 0", "1 1 11 11 90 0"},
      {"M0 0 C0 10 10 10 10 0", "0 0 10 0 90 -90"},
      {"M0 0 Q10 10 20 0", "0 0 20 0 45 -45"},
      {"M0 0 S10 10 20 0", "0 0 20 0 45 -45"},
      {"M0 0 T10 10", "0 0 10 10 45 45"},
      {"M0 0 A5 5 0 0 1 10 0", "0 0 10 0 0 0"},  // arcs count as lines to their ends
      {"M5 5 h10 v10 z", "5 5 5 5 0 -135"},      // closing goes back to the start
      {"M5 5 h10 z", "5 5 5 5 0 180"},
      {"m5 5 10 0 m5 5 h1", "5 5 21 10 0 0"},  // only the first command sets the start
      {"M3 4", "3 4 3 4 0 0"},                 // no segment: no direction
  };
  for (const Case& c : cases) {
    const TOrvelSvgPathEnds e = MeasurePathEnds(ParsePathData(c.d));
    auto angle = [](float x0, float y0, float x1, float y1) {
      return FormatNumber(std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0) * 180 /
                          3.14159265358979);
    };
    const std::string actual = FormatNumber(e.StartX) + " " + FormatNumber(e.StartY) + " " + FormatNumber(e.EndX) +
                               " " + FormatNumber(e.EndY) + " " +
                               (e.HasSegment ? angle(e.StartX, e.StartY, e.AfterStartX, e.AfterStartY) : "0") + " " +
                               (e.HasSegment ? angle(e.BeforeEndX, e.BeforeEndY, e.EndX, e.EndY) : "0");
    EXPECT_EQ(actual, c.ends) << c.d;
  }
}

// The Transform of every marker drawn for the shape, one per line.
std::string MarkerTransforms(std::string_view shape, std::string_view marker = "") {
  TRecordingSvgRenderer renderer;
  const std::string markup = "<svg><marker id='m' " + std::string(marker) + "><rect width='1' height='1'/></marker>" +
                             std::string(shape) + "</svg>";
  EXPECT_TRUE(renderer.LoadMarkup(markup)) << markup;
  renderer.RenderDocument();
  std::string transforms;
  for (const auto& call : renderer.Calls) {
    if (call.Name != "Transform") continue;
    std::string line = call.Name;
    for (float arg : call.Args) line += " " + FormatNumber(arg);
    transforms += (transforms.empty() ? "" : "\n") + line;
  }
  return transforms;
}

TEST(SvgMarkers, PlacementAndOrientation) {
  struct Case {
    std::string shape;
    std::string_view marker;
    std::string expected;
  };
  const std::string ends = "marker-start='url(#m)' marker-end='url(#m)'";
  const Case cases[] = {
      // Start at the first point along the first segment, end at the last along the last.
      {"<polyline points='0,0 10,0 10,10 7' " + ends + "/>", "",
       Lines({"Transform 1 0 0 1 0 0", "Transform 0 1 -1 0 10 10"})},
      {"<polygon points='0,0 10,0 10,10' " + ends + "/>", "", ""},
      {"<line x2='10' y2='10' stroke='black' " + ends + "/>", "",
       Lines({"Transform 0.7071 0.7071 -0.7071 0.7071 0 0", "Transform 0.7071 0.7071 -0.7071 0.7071 10 10"})},
      {"<line x2='10' y2='10' " + ends + "/>", "", ""},  // a line without stroke is not drawn at all
      {"<path d='M0 0 h10' marker='url(#m)'/>", "", Lines({"Transform 1 0 0 1 0 0", "Transform 1 0 0 1 10 0"})},
      {"<path d='M0 0 h10' " + ends + "/>", "orient='auto-start-reverse'",
       Lines({"Transform -1 0 0 -1 0 0", "Transform 1 0 0 1 10 0"})},
      {"<path d='M0 0 v10' marker-end='url(#m)'/>", "orient='45'", "Transform 1 0 0 1 0 10"},
      // Scaled by the stroke width unless the units are the user space.
      {"<path d='M0 0 v10' stroke-width='2' marker-end='url(#m)'/>", "", "Transform 0 2 -2 0 0 10"},
      {"<path d='M0 0 v10' stroke-width='2' marker-end='url(#m)'/>", "markerUnits='userSpaceOnUse'",
       "Transform 0 1 -1 0 0 10"},
      // The view box stretched to the marker's size (6 / 3 = 2), then moved so the reference
      // point lands on the vertex.
      {"<path d='M0 0 h10' marker-end='url(#m)'/>",
       "viewBox='1 1 3 3' markerWidth='6' markerHeight='6' refX='2.5' refY='1.5'", "Transform 2 0 0 2 5 -3"},
      // References to nothing or to something else draw nothing.
      {"<path d='M0 0 h10' marker-end='url(#none)' marker-start='url(#r)'/><rect id='r'/>", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkerTransforms(c.shape, c.marker), c.expected) << c.shape << " " << c.marker;
}

TEST(SvgMarkers, ContentStateAndContextPaint) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup(
      "<svg fill='green'><marker id='m' fill='yellow'><rect width='1' height='1' fill='context-stroke'/>"
      "<rect width='1' height='1' stroke='context-fill'/><rect width='1' height='1'/></marker>"
      "<g fill='red'><path d='M0 0 h10' fill='#00f' stroke='#f0f' marker-end='url(#m)'/></g></svg>"));
  renderer.RenderDocument();
  ASSERT_EQ(renderer.PaintedStates.size(), 4u);
  EXPECT_EQ(renderer.PaintedStates[1].FillColor.ToHexString(), "FF00FFFF");    // the carrier's stroke
  EXPECT_EQ(renderer.PaintedStates[2].StrokeColor.ToHexString(), "0000FFFF");  // the carrier's fill
  EXPECT_EQ(renderer.PaintedStates[3].FillColor.ToHexString(), "FFFF00FF");    // from the root, not the carrier
  EXPECT_FALSE(renderer.HasContextFill);
  EXPECT_FALSE(renderer.HasContextStroke);
}

TEST(SvgMarkers, MarkersInsideMarkerContentAreBounded) {
  struct Case {
    std::string_view name;
    std::string markup;
    size_t paths;
  };
  // Every marker's content draws one path that carries markers itself.
  std::string fanOut = "<svg><path d='M0 0h1' marker='url(#m0)'/>";
  for (int k = 0; k < 10; ++k) {
    fanOut += "<marker id='m" + std::to_string(k) + "'>";
    for (int i = 0; i < 10; ++i) fanOut += "<path d='M0 0h1' marker='url(#m" + std::to_string(k + 1) + ")'/>";
    fanOut += "</marker>";
  }
  fanOut += "</svg>";
  const Case cases[] = {
      // The root's marker reaches the paths in the marker's content; the marker is not drawn again
      // inside itself.
      {"inherited", "<svg marker-start='url(#m)'><path d='M0 0h1'/><marker id='m'><path d='M0 0h1'/></marker></svg>",
       2},
      {"cycle",
       "<svg><path d='M0 0h1' marker-end='url(#a)'/><marker id='a'><path d='M0 0h1' marker-end='url(#b)'/></marker>"
       "<marker id='b'><path d='M0 0h1' marker-end='url(#a)'/></marker></svg>",
       3},
      // 20^10 paths without a limit: marker content shares the drawing's budget, and each path
      // spends 3 units (itself and its two path steps).
      {"fan-out", fanOut, DrawingBudget(fanOut) / 3},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    renderer.KeepCalls = false;
    ASSERT_TRUE(renderer.LoadMarkup(c.markup)) << c.name;
    renderer.RenderDocument();
    EXPECT_EQ(renderer.Counts["DrawPath"], c.paths) << c.name;
    EXPECT_EQ(renderer.Counts["SaveState"], renderer.Counts["RestoreState"]) << c.name;
  }
}

}  // namespace
}  // namespace orvel
