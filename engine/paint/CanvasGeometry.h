#pragma once
// The arithmetic that the canvases share, kept apart from any drawing library so that the Direct2D
// canvas of the program and the raster canvas of the tests and tools draw the same geometry, and so
// that it is tested once, on every platform: snapping boxes to device pixels, the outline of a
// rounded box, the lines that draw the borders of a box, the wedges of a conic gradient, the stroke
// styles of paths, lines and borders, and the pixels of an image mask. Each canvas turns these plans
// into calls of its library one to one.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/Borders.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/GradientLayer.h"

namespace orvel {

// A rectangle by its edges, in the units of the current transform.
struct TOrvelEdgeRect {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
};

// The box (x, y, w, h) with each edge moved to the nearest device pixel (halves to even), where
// scale device pixels make one unit. The right and bottom edges are rounded from x + w and y + h, so
// boxes that touch still touch. A scale that is not above 0 leaves the box as it is.
TOrvelEdgeRect SnapRect(float x, float y, float w, float h, float scale);

// Where a radial gradient fills a box with square corners: the snapped box cut to the snapped
// bounding rectangle of the gradient's ending ellipse. Past the ellipse the last colour reaches that
// rectangle and no further; the rest of the box is left as it was. Empty (Right <= Left or Bottom
// <= Top) where the two do not meet. (A box with rounded corners is filled whole.)
TOrvelEdgeRect RadialGradientFillRect(float x, float y, float w, float h, const TOrvelRadialGradientLayer& gradient,
                                      float scale);

// One piece of a figure outline: a straight line or a cubic Bezier curve that ends at To.
struct TOrvelFigureSegment {
  bool IsCurve = false;
  TOrvelPoint Control1;  // curves only
  TOrvelPoint Control2;
  TOrvelPoint To;
};

// The closed outline of a box with elliptic corners, clockwise from the top of the left edge. A
// corner with a radius of 0 or less on either axis is square. Each round corner is a quarter
// ellipse drawn as one cubic curve (off by less than 0.03 % of the radius): curves are stroked
// alike everywhere, where elliptic arc segments are not (Wine's Direct2D leaves them out).
struct TOrvelRoundRectFigure {
  TOrvelPoint Start;
  // Top-left corner, top edge, top-right corner, right edge, bottom-right corner, bottom edge,
  // bottom-left corner; the left edge closes the figure.
  std::array<TOrvelFigureSegment, 7> Segments;
};

TOrvelRoundRectFigure BuildRoundRectFigure(float x, float y, float w, float h, const TOrvelBorderRadii& radii);

// One straight stroke of a border side.
struct TOrvelBorderLine {
  TOrvelPoint From;
  TOrvelPoint To;
  float Width = 0;
  TOrvelWebColor Color;
  uint8_t Style = bsSolid;  // bsDotted, bsDashed, or bsSolid for every other style
};

// How the borders of a box are drawn: either one stroke around the rounded box, or straight lines.
struct TOrvelBorderPlan {
  // A box with a radius and a visible top side is outlined once, solid, in the top side's width and
  // colour; the stroke lies inside the border box: it follows the box inset by half the width.
  bool IsOutline = false;
  TOrvelPosition OutlineBox;  // the centre line of the stroke
  TOrvelBorderRadii OutlineRadii;
  float OutlineWidth = 0;
  TOrvelWebColor OutlineColor;
  // Otherwise the sides Top, Right, Bottom, Left in this order, each along its whole edge (so the
  // later side lies over the corner), centred half its width inside the box; a double side is two
  // lines. Sides without width, and sides of style none or hidden, draw nothing.
  std::vector<TOrvelBorderLine> Lines;
};

// Inset and outset sides are drawn as solid sides in shaded colours.
TOrvelBorderPlan PlanBorders(const TOrvelBorders& borders, const TOrvelPosition& rect);

// One wedge of a conic gradient: the triangle from the centre to First and Second, in one colour.
struct TOrvelConicWedge {
  TOrvelPoint First;
  TOrvelPoint Second;
  TOrvelWebColor Color;
};

// The number of wedges of a conic gradient, one per degree.
inline constexpr int kConicWedges = 360;

// The colour of a conic gradient at t (0 to 1 around the circle): interpolated straight, channel by
// channel, in the first pair of neighbouring points whose offsets enclose t; the first point's colour
// before the first offset and the last point's after the last.
TOrvelWebColor ConicColorAt(const TOrvelColorPoints& points, float t);

// The wedges that paint a conic gradient over the box (x, y, w, h), clockwise from the gradient's
// start angle (0 up). They reach 1.5 times as far as the farthest box edge from the centre, so the
// box is covered whatever the centre. Empty with fewer than two colour points.
std::vector<TOrvelConicWedge> BuildConicWedges(const TOrvelConicGradientLayer& gradient, float x, float y, float w,
                                               float h);

// Stroke style values; each enumerator has the value of the Direct2D constant of the same name.
enum class TOrvelCapStyle : uint8_t { Flat = 0, Square = 1, Round = 2 };
enum class TOrvelJoinStyle : uint8_t { Miter = 0, Bevel = 1, Round = 2, MiterOrBevel = 3 };
enum class TOrvelDashStyle : uint8_t { Solid = 0, Dash = 1, Dot = 2, Custom = 5 };

struct TOrvelStrokeStyle {
  TOrvelCapStyle StartCap = TOrvelCapStyle::Flat;
  TOrvelCapStyle EndCap = TOrvelCapStyle::Flat;
  TOrvelCapStyle DashCap = TOrvelCapStyle::Flat;
  TOrvelJoinStyle Join = TOrvelJoinStyle::Miter;
  float MiterLimit = 10;
  TOrvelDashStyle Dash = TOrvelDashStyle::Solid;
  float DashOffset = 0;       // in stroke widths
  std::vector<float> Dashes;  // Custom only, in stroke widths
};

// The style of path strokes from the canvas's stroke settings: cap codes 0 flat, 1 round, 2 square
// (any other flat); join codes 0 miter-or-bevel, 1 round, 2 bevel, 3 miter (any other
// miter-or-bevel); miter limit 4; the dashes and their offset in units of the stroke width, solid
// without dashes or without a positive width.
TOrvelStrokeStyle PathStrokeStyle(uint8_t lineCap, uint8_t lineJoin, std::span<const float> dashes, float dashOffset,
                                  float width);
// A dotted border side has round dots, a dashed one flat dashes; other styles need no stroke style.
std::optional<TOrvelStrokeStyle> BorderSideStrokeStyle(uint8_t borderStyle);
// Dotted (kLineStyleDotted) and dashed (kLineStyleDashed) lines, round-capped; others need none.
std::optional<TOrvelStrokeStyle> LineStrokeStyle(uint8_t lineStyle);
// Polylines: round ends and joins.
TOrvelStrokeStyle PolylineStrokeStyle();

// Turns premultiplied BGRA pixels into an alpha mask in place: each pixel's alpha becomes its red
// byte and its colour black, so what is drawn through the mask shows where the image is bright.
void RedToAlphaMask(std::span<uint8_t> bgra);

}  // namespace orvel
