#pragma once
// Orvel.SvgMatrix: the 2-D affine matrix of the SVG renderer and its operations.
#include <cstdint>
#include <string_view>

namespace orvel {

// Maps (x, y) to (A x + C y + E, B x + D y + F).
struct TOrvelSvgMatrix {
  float A = 1;
  float B = 0;
  float C = 0;
  float D = 1;
  float E = 0;
  float F = 0;

  // Within 0.0001 of the identity in every entry.
  bool IsIdentity() const;
  // The point mapped by the matrix, in 32-bit arithmetic.
  void Apply(float x, float y, float& outX, float& outY) const;
};

TOrvelSvgMatrix SvgMatrixIdentity();
// M x N: N applies to coordinates first.
TOrvelSvgMatrix SvgMatrixMultiply(const TOrvelSvgMatrix& M, const TOrvelSvgMatrix& N);
TOrvelSvgMatrix SvgMatrixTranslate(float TX, float TY);
TOrvelSvgMatrix SvgMatrixScale(float SX, float SY);
// Positive angles turn the x axis towards the y axis (clockwise on a y-down screen).
TOrvelSvgMatrix SvgMatrixRotate(float Degrees);
TOrvelSvgMatrix SvgMatrixRotateAt(float Degrees, float CX, float CY);

// The matrix of a transform list (transform, gradientTransform, patternTransform): translate,
// scale, rotate, skewX, skewY and matrix in any case, applied to coordinates from right to left.
// Never fails: missing arguments are 0, surplus ones are dropped, unknown functions and "matrix"
// with fewer than six values change nothing, and units after numbers ("45deg") are skipped.
TOrvelSvgMatrix ParseTransform(std::string_view Text);

}  // namespace orvel
