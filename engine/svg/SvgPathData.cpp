/*
 * Turns SVG path data text into command lists and plays them into path sinks as absolute moves,
 * lines, cubics and closes, and writes the outlines of ellipses and rectangles. ParsePathData only
 * splits the text into letters and raw numbers. EmitPathData then groups the numbers per command
 * and tracks the current point, the subpath start and the last control points, converting
 * quadratics with the 2/3 rule and arcs through ArcToCubics. MeasurePathEnds walks the same
 * commands on its own with a simpler model to find marker positions. Sinks chain: the transforming
 * sink maps points on to its target, and the record keeps steps to replay later.
 */
#include "engine/svg/SvgPathData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

// 4/3 x (sqrt 2 - 1): the control distance of a quarter circle of radius 1.
constexpr float kCircleControl = 0.55228478f;
// Raising a quadratic to a cubic puts each control point 2/3 of the way to the quadratic one.
constexpr float kQuadraticToCubic = 0.6666667f;

// Only these five bytes separate. Any other byte, such as a form feed, ends the current command in
// ParsePathData.
bool IsPathSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

bool IsCommandLetter(char c) {
  switch (c) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'H':
    case 'h':
    case 'V':
    case 'v':
    case 'C':
    case 'c':
    case 'S':
    case 's':
    case 'Q':
    case 'q':
    case 'T':
    case 't':
    case 'A':
    case 'a':
    case 'Z':
    case 'z':
      return true;
    default:
      return false;
  }
}

// Converts ASCII letters only; every other byte is returned unchanged.
char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The sine and cosine are taken in double, then narrowed.
float Cos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }
float Sin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
// The clamp keeps a dot product that rounds just past ±1 from producing NaN.
float Acos(float value) { return static_cast<float>(std::acos(static_cast<double>(std::clamp(value, -1.0f, 1.0f)))); }

}  // namespace

void TOrvelSvgPathRecord::Replay(TOrvelSvgPathSink& Sink) const {
  for (const TStep& step : Steps) {
    switch (step.Kind) {
      case TKind::Move:
        Sink.MoveTo(step.X1, step.Y1);
        break;
      case TKind::Line:
        Sink.LineTo(step.X1, step.Y1);
        break;
      case TKind::Cubic:
        Sink.CurveTo(step.X1, step.Y1, step.X2, step.Y2, step.X3, step.Y3);
        break;
      case TKind::Close:
        Sink.ClosePath();
        break;
    }
  }
}

void TOrvelSvgTransformingSink::MoveTo(float X, float Y) {
  // Apply receives x and y by value, so writing the result back into the same variables is sound.
  M.Apply(X, Y, X, Y);
  Target.MoveTo(X, Y);
}

void TOrvelSvgTransformingSink::LineTo(float X, float Y) {
  M.Apply(X, Y, X, Y);
  Target.LineTo(X, Y);
}

// All three points go through M. An affine map of a cubic's control points gives the mapped curve
// exactly.
void TOrvelSvgTransformingSink::CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) {
  M.Apply(X1, Y1, X1, Y1);
  M.Apply(X2, Y2, X2, Y2);
  M.Apply(X, Y, X, Y);
  Target.CurveTo(X1, Y1, X2, Y2, X, Y);
}

TOrvelSvgPathCmdList ParsePathData(std::string_view Text) {
  TOrvelSvgPathCmdList commands;
  size_t i = 0;
  while (i < Text.size()) {
    // Skipping goes one byte at a time, so stray characters never stop parsing.
    if (!IsCommandLetter(Text[i])) {
      ++i;  // separators, numbers before the first command and stray characters
      continue;
    }
    // The command exists before its numbers are read. A letter with no numbers stays as an empty
    // command, and a Z keeps any numbers, which EmitPathData ignores.
    TOrvelSvgPathCmd& command = commands.emplace_back();
    command.Command = Text[i++];
    for (;;) {
      while (i < Text.size() && IsPathSeparator(Text[i])) ++i;
      if (i >= Text.size() || IsCommandLetter(Text[i])) break;
      const size_t length = ScanSvgNumber(Text, i, true);
      if (length == 0) break;  // the command ends; the outer loop skips this byte
      command.Numbers.push_back(SvgStrToFloat(Text.substr(i, length)));
      i += length;
    }
  }
  return commands;
}

void EmitPathData(const TOrvelSvgPathCmdList& Commands, TOrvelSvgPathSink& Sink) {
  float curX = 0, curY = 0;      // the current point
  float startX = 0, startY = 0;  // the start of the current subpath
  float cubicX = 0, cubicY = 0;  // the second control point of the last cubic segment
  float quadX = 0, quadY = 0;    // the control point of the last quadratic segment
  char previous = 0;             // the letter that decides whether S and T reflect

  // Worked example: from (0,0) with control (3,3) to (6,0), the cubic controls come out at (2,2)
  // and (4,2).
  auto quadraticTo = [&](float qx, float qy, float x, float y) {
    Sink.CurveTo(curX + (qx - curX) * kQuadraticToCubic, curY + (qy - curY) * kQuadraticToCubic,
                 x + (qx - x) * kQuadraticToCubic, y + (qy - y) * kQuadraticToCubic, x, y);
    quadX = qx;
    quadY = qy;
    curX = x;
    curY = y;
  };

  for (const TOrvelSvgPathCmd& command : Commands) {
    const char letter = command.Command;
    const TOrvelSingleArray& n = command.Numbers;
    // Every lowercase ASCII letter sorts above every uppercase one, so one comparison tells
    // relative from absolute.
    const bool relative = letter >= 'a';
    // Each group's offsets count from the current point at the start of its segment.
    auto groups = [&](size_t size, auto&& segment) {
      // A trailing partial group is dropped. For example, L with 5 numbers draws two lines.
      for (size_t k = 0; k + size <= n.size(); k += size) {
        const float dx = relative ? curX : 0;
        const float dy = relative ? curY : 0;
        segment(&n[k], dx, dy);
      }
    };

    switch (UpperLetter(letter)) {
      // Only the first pair moves; the remaining pairs draw lines. For example, "m 10 10 5 0"
      // moves to (10,10), then draws a line to (15,10).
      case 'M': {
        bool first = true;
        groups(2, [&](const float* v, float dx, float dy) {
          curX = v[0] + dx;
          curY = v[1] + dy;
          if (first) {
            Sink.MoveTo(curX, curY);
            startX = curX;
            startY = curY;
            first = false;
          } else {
            Sink.LineTo(curX, curY);
          }
        });
        break;
      }
      case 'L':
        groups(2, [&](const float* v, float dx, float dy) {
          curX = v[0] + dx;
          curY = v[1] + dy;
          Sink.LineTo(curX, curY);
        });
        break;
      case 'H':
        groups(1, [&](const float* v, float dx, float) {
          curX = v[0] + dx;
          Sink.LineTo(curX, curY);
        });
        break;
      case 'V':
        groups(1, [&](const float* v, float, float dy) {
          curY = v[0] + dy;
          Sink.LineTo(curX, curY);
        });
        break;
      case 'C':
        groups(6, [&](const float* v, float dx, float dy) {
          // The second control point is stored for a following S to reflect.
          cubicX = v[2] + dx;
          cubicY = v[3] + dy;
          Sink.CurveTo(v[0] + dx, v[1] + dy, cubicX, cubicY, v[4] + dx, v[5] + dy);
          curX = v[4] + dx;
          curY = v[5] + dy;
        });
        break;
      case 'S':
        groups(4, [&](const float* v, float dx, float dy) {
          // After any other command, the first control point is the current point. Because
          // previous is set per segment, the pairs of one S reflect each other.
          const bool reflect = previous == 'C' || previous == 'c' || previous == 'S' || previous == 's';
          const float x1 = reflect ? 2 * curX - cubicX : curX;
          const float y1 = reflect ? 2 * curY - cubicY : curY;
          cubicX = v[0] + dx;
          cubicY = v[1] + dy;
          Sink.CurveTo(x1, y1, cubicX, cubicY, v[2] + dx, v[3] + dy);
          curX = v[2] + dx;
          curY = v[3] + dy;
          previous = letter;
        });
        break;
      case 'Q':
        groups(4, [&](const float* v, float dx, float dy) { quadraticTo(v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy); });
        break;
      case 'T':
        groups(2, [&](const float* v, float dx, float dy) {
          // A T after a C or S does not reflect, so a stale quadX is never read there.
          const bool reflect = previous == 'Q' || previous == 'q' || previous == 'T' || previous == 't';
          quadraticTo(reflect ? 2 * curX - quadX : curX, reflect ? 2 * curY - quadY : curY, v[0] + dx, v[1] + dy);
          previous = letter;
        });
        break;
      case 'A':
        groups(7, [&](const float* v, float dx, float dy) {
          const float x = v[5] + dx;
          const float y = v[6] + dy;
          // Only the end point is offset by a relative arc. The radii, the angle and the
          // nonzero-tested flags are taken as written.
          ArcToCubics(Sink, curX, curY, v[0], v[1], v[2], v[3] != 0, v[4] != 0, x, y);
          curX = x;
          curY = y;
        });
        break;
      case 'Z':
        Sink.ClosePath();
        // Resetting the current point makes a following relative command count from the subpath
        // start.
        curX = startX;
        curY = startY;
        break;
      default:
        break;
    }
    // S and T set it only through the segments they draw.
    if (UpperLetter(letter) != 'S' && UpperLetter(letter) != 'T') previous = letter;
  }
}

// StartX and StartY are set only when the first command is M, so a path beginning with another
// letter keeps (0,0).
TOrvelSvgPathEnds MeasurePathEnds(const TOrvelSvgPathCmdList& Commands) {
  TOrvelSvgPathEnds ends;
  float curX = 0, curY = 0;
  float startX = 0, startY = 0;
  // Example: "M0 0 L10 0 L10 10" gives AfterStart (10,0), BeforeEnd (10,0) and End (10,10).
  auto lineStep = [&](float x, float y) {
    ends.BeforeEndX = curX;
    ends.BeforeEndY = curY;
    if (!ends.HasSegment) {
      ends.AfterStartX = x;
      ends.AfterStartY = y;
      ends.HasSegment = true;
    }
    curX = x;
    curY = y;
  };
  auto curveStep = [&](float x1, float y1, float x2, float y2, float x, float y) {
    if (!ends.HasSegment) {
      ends.AfterStartX = x1;
      ends.AfterStartY = y1;
      ends.HasSegment = true;
    }
    ends.BeforeEndX = x2;
    ends.BeforeEndY = y2;
    curX = x;
    curY = y;
  };

  for (size_t index = 0; index < Commands.size(); ++index) {
    const char letter = Commands[index].Command;
    const TOrvelSingleArray& n = Commands[index].Numbers;
    const bool relative = letter >= 'a';
    auto groups = [&](size_t size, auto&& step) {
      for (size_t k = 0; k + size <= n.size(); k += size) step(&n[k], relative ? curX : 0, relative ? curY : 0);
    };
    switch (UpperLetter(letter)) {
      case 'M': {
        bool first = true;
        groups(2, [&](const float* v, float dx, float dy) {
          // Extra pairs after the first act as lines, matching EmitPathData.
          if (!first) return lineStep(v[0] + dx, v[1] + dy);
          curX = startX = v[0] + dx;
          curY = startY = v[1] + dy;
          if (index == 0) {
            ends.StartX = curX;
            ends.StartY = curY;
          }
          first = false;
        });
        break;
      }
      case 'L':
      case 'T':
        groups(2, [&](const float* v, float dx, float dy) { lineStep(v[0] + dx, v[1] + dy); });
        break;
      case 'H':
        groups(1, [&](const float* v, float dx, float) { lineStep(v[0] + dx, curY); });
        break;
      case 'V':
        groups(1, [&](const float* v, float, float dy) { lineStep(curX, v[0] + dy); });
        break;
      case 'C':
        groups(6, [&](const float* v, float dx, float dy) {
          curveStep(v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy, v[4] + dx, v[5] + dy);
        });
        break;
      case 'Q':
      case 'S':
        groups(4, [&](const float* v, float dx, float dy) {
          // For S this pair is the second control point, and for Q the only control point; both
          // ends use it.
          curveStep(v[0] + dx, v[1] + dy, v[0] + dx, v[1] + dy, v[2] + dx, v[3] + dy);
        });
        break;
      case 'A':
        groups(7, [&](const float* v, float dx, float dy) { lineStep(v[5] + dx, v[6] + dy); });
        break;
      case 'Z':
        // The comparison is exact, so a float-level mismatch still adds a closing segment.
        if (curX != startX || curY != startY) lineStep(startX, startY);
        break;
      default:
        break;
    }
  }
  ends.EndX = curX;
  ends.EndY = curY;
  return ends;
}

void ArcToCubics(TOrvelSvgPathSink& Sink, float X0, float Y0, float Rx, float Ry, float Angle, bool LargeArc,
                 bool Sweep, float X, float Y) {
  if (std::fabs(X - X0) < 0.001f && std::fabs(Y - Y0) < 0.001f) return;
  if (std::fabs(Rx) < 0.001f || std::fabs(Ry) < 0.001f) {
    Sink.LineTo(X, Y);
    return;
  }
  // The signs of the radii are dropped.
  float rx = std::fabs(Rx);
  float ry = std::fabs(Ry);
  const auto phi = static_cast<float>(static_cast<double>(Angle) * std::numbers::pi / 180.0);
  const float c = Cos(phi);
  const float s = Sin(phi);

  // The end points in the ellipse's own axes, centred between them.
  const float dx = (X0 - X) / 2;
  const float dy = (Y0 - Y) / 2;
  // Rotates the half-difference of the end points by -phi into the ellipse's frame.
  const float x1 = c * dx + s * dy;
  const float y1 = -s * dx + c * dy;
  // A value above 1 means the radii cannot reach both points. Both radii then grow by sqrt(scale).
  // For example, rx = ry = 1 from (0,0) to (4,0) gives x1 = -2, scale 4, and radii of 2.
  const float scale = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (scale > 1) {
    rx *= std::sqrt(scale);
    ry *= std::sqrt(scale);
  }

  const float rx2 = rx * rx;
  const float ry2 = ry * ry;
  float q = (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1);
  // Rounding after the scale-up can leave q slightly negative. The negated test maps that case,
  // and NaN, to 0, which puts the centre at the midpoint.
  if (!(q > 0)) q = 0;
  float f = std::sqrt(q);
  // This sign chooses between the two candidate centres that satisfy the flags.
  if (LargeArc == Sweep) f = -f;
  const float cx1 = f * rx * y1 / ry;
  const float cy1 = -f * ry * x1 / rx;
  const float centerX = c * cx1 - s * cy1 + (X0 + X) / 2;
  const float centerY = s * cx1 + c * cy1 + (Y0 + Y) / 2;

  // u and v point from the centre to the start and end points on the unit circle.
  const float ux = (x1 - cx1) / rx;
  const float uy = (y1 - cy1) / ry;
  const float vx = (-x1 - cx1) / rx;
  const float vy = (-y1 - cy1) / ry;
  const float uLength = std::sqrt(ux * ux + uy * uy);
  const float vLength = std::sqrt(vx * vx + vy * vy);
  float theta = Acos(ux / std::max(uLength, 0.0001f));
  if (uy < 0) theta = -theta;
  float delta = Acos((ux * vx + uy * vy) / std::max(uLength * vLength, 0.0001f));
  // The sign of the cross product gives the turning direction of delta.
  if (ux * vy - uy * vx < 0) delta = -delta;
  // The sweep is forced to match the flag: sweep means increasing angle, otherwise decreasing.
  if (Sweep && delta < 0) {
    delta = static_cast<float>(static_cast<double>(delta) + 2 * std::numbers::pi);
  } else if (!Sweep && delta > 0) {
    delta = static_cast<float>(static_cast<double>(delta) - 2 * std::numbers::pi);
  }

  // One cubic per started quarter turn. The sweep is held as a 32-bit float, so a half turn comes
  // out a hair above pi and takes three segments.
  const double quarters = std::ceil(std::fabs(static_cast<double>(delta)) / (std::numbers::pi / 2));
  // Count is kept between 1 and 8. A zero or NaN delta gives one segment.
  const int32_t count = quarters >= 1 && quarters <= 8 ? static_cast<int32_t>(quarters) : 1;
  const float step = delta / static_cast<float>(count);
  // The control distance is 4/3 tan(step/4). For a quarter turn, tan(pi/8) ≈ 0.4142 gives h ≈
  // 0.5523, matching kCircleControl.
  const float h = 1.3333334f * static_cast<float>(std::tan(static_cast<double>(step * 0.25f)));
  // Scales a unit-circle point by the radii, rotates it by phi, and moves it to the centre.
  auto mapX = [&](float px, float py) { return c * rx * px - s * ry * py + centerX; };
  auto mapY = [&](float px, float py) { return s * rx * px + c * ry * py + centerY; };
  for (int32_t i = 0; i < count; ++i) {
    const float next = theta + step;
    const float cos0 = Cos(theta), sin0 = Sin(theta);
    const float cos1 = Cos(next), sin1 = Sin(next);
    // Controls sit along the tangent at each end: forward at the start and backward at the end.
    const float p1x = cos0 - h * sin0, p1y = sin0 + h * cos0;
    const float p2x = cos1 + h * sin1, p2y = sin1 - h * cos1;
    // Each end point is computed from the angle, so the last one lands on (X, Y) only up to
    // rounding.
    Sink.CurveTo(mapX(p1x, p1y), mapY(p1x, p1y), mapX(p2x, p2y), mapY(p2x, p2y), mapX(cos1, sin1), mapY(cos1, sin1));
    theta = next;
  }
}

void EmitEllipse(TOrvelSvgPathSink& Sink, float CX, float CY, float RX, float RY) {
  const float kx = RX * kCircleControl;
  const float ky = RY * kCircleControl;
  // Starting at the top and heading right makes the outline clockwise on a y-down screen.
  Sink.MoveTo(CX, CY - RY);
  Sink.CurveTo(CX + kx, CY - RY, CX + RX, CY - ky, CX + RX, CY);
  Sink.CurveTo(CX + RX, CY + ky, CX + kx, CY + RY, CX, CY + RY);
  Sink.CurveTo(CX - kx, CY + RY, CX - RX, CY + ky, CX - RX, CY);
  Sink.CurveTo(CX - RX, CY - ky, CX - kx, CY - RY, CX, CY - RY);
}

void EmitRectOutline(TOrvelSvgPathSink& Sink, float X, float Y, float Width, float Height, float Rx, float Ry) {
  const float r = X + Width;
  const float b = Y + Height;
  if (Rx > 0 || Ry > 0) {
    // Example: a width of 10 with Rx 8 gives Rx 5. When only one radius is above 0, the other
    // stays 0 and the corners come out as straight segments.
    Rx = std::max(0.0f, std::min(Rx, Width * 0.5f));
    Ry = std::max(0.0f, std::min(Ry, Height * 0.5f));
    const float kx = Rx * kCircleControl;
    const float ky = Ry * kCircleControl;
    Sink.MoveTo(X + Rx, Y);
    Sink.LineTo(r - Rx, Y);
    Sink.CurveTo(r - Rx + kx, Y, r, Y + Ry - ky, r, Y + Ry);
    Sink.LineTo(r, b - Ry);
    Sink.CurveTo(r, b - Ry + ky, r - Rx + kx, b, r - Rx, b);
    Sink.LineTo(X + Rx, b);
    Sink.CurveTo(X + Rx - kx, b, X, b - Ry + ky, X, b - Ry);
    Sink.LineTo(X, Y + Ry);
    Sink.CurveTo(X, Y + Ry - ky, X + Rx - kx, Y, X + Rx, Y);
  } else {
    // Closing the path draws the fourth side.
    Sink.MoveTo(X, Y);
    Sink.LineTo(r, Y);
    Sink.LineTo(r, b);
    Sink.LineTo(X, b);
  }
  Sink.ClosePath();
}

}  // namespace orvel
