/*
 * Builds and combines 2D affine matrices laid out as A to F, where a point maps to (A x + C y + E,
 * B x + D y + F), and parses SVG transform lists into them. ParseTransform reads each function
 * name and up to six numbers, turns them into a matrix through TransformFunction, and multiplies
 * it onto the right of the running result. As a result, the rightmost function in the text is
 * applied to points first.
 */
#include "engine/svg/SvgMatrix.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/base/StrUtils.h"
#include "engine/svg/SvgValues.h"

namespace orvel {

bool TOrvelSvgMatrix::IsIdentity() const {
  constexpr float kTolerance = 0.0001f;
  return std::fabs(A - 1) <= kTolerance && std::fabs(B) <= kTolerance && std::fabs(C) <= kTolerance &&
         std::fabs(D - 1) <= kTolerance && std::fabs(E) <= kTolerance && std::fabs(F) <= kTolerance;
}

void TOrvelSvgMatrix::Apply(float x, float y, float& outX, float& outY) const {
  outX = A * x + C * y + E;
  outY = B * x + D * y + F;
}

TOrvelSvgMatrix SvgMatrixIdentity() { return {}; }

// The product applies N to a point first and M after it. For example, Multiply(Translate(10, 0),
// Scale(2, 2)) is {2, 0, 0, 2, 10, 0}, which sends (1, 1) to (12, 2).
TOrvelSvgMatrix SvgMatrixMultiply(const TOrvelSvgMatrix& M, const TOrvelSvgMatrix& N) {
  return {M.A * N.A + M.C * N.B, M.B * N.A + M.D * N.B,       M.A * N.C + M.C * N.D,
          M.B * N.C + M.D * N.D, M.A * N.E + M.C * N.F + M.E, M.B * N.E + M.D * N.F + M.F};
}

TOrvelSvgMatrix SvgMatrixTranslate(float TX, float TY) { return {1, 0, 0, 1, TX, TY}; }

TOrvelSvgMatrix SvgMatrixScale(float SX, float SY) { return {SX, 0, 0, SY, 0, 0}; }

TOrvelSvgMatrix SvgMatrixRotate(float Degrees) {
  // Worked in double, then narrowed. At 90 degrees c is about 0 and s is 1, so (1, 0) maps to (0,
  // 1): positive angles turn the x axis toward the y axis.
  const auto radians = static_cast<float>(static_cast<double>(Degrees) * std::numbers::pi / 180.0);
  const auto c = static_cast<float>(std::cos(static_cast<double>(radians)));
  const auto s = static_cast<float>(std::sin(static_cast<double>(radians)));
  return {c, s, -s, c, 0, 0};
}

TOrvelSvgMatrix SvgMatrixRotateAt(float Degrees, float CX, float CY) {
  // Moves the centre to the origin, rotates, then moves it back, so the point (CX, CY) stays
  // fixed.
  return SvgMatrixMultiply(SvgMatrixMultiply(SvgMatrixTranslate(CX, CY), SvgMatrixRotate(Degrees)),
                           SvgMatrixTranslate(-CX, -CY));
}

namespace {

bool IsTransformSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

float TanDegrees(float degrees) {
  return static_cast<float>(std::tan(static_cast<double>(degrees) * std::numbers::pi / 180.0));
}

// The matrix of one function of a transform list from its first six values.
TOrvelSvgMatrix TransformFunction(std::string_view name, const float (&p)[6], int32_t count) {
  // Unknown names, and "matrix" with fewer than six values, leave t as default-constructed.
  TOrvelSvgMatrix t;
  if (name == "translate") {
    // A missing second translate value is 0, and a missing second scale value repeats the first,
    // so scale(2) is uniform. A rotate with two values turns about the origin.
    t = SvgMatrixTranslate(p[0], count >= 2 ? p[1] : 0);
  } else if (name == "scale") {
    t = SvgMatrixScale(p[0], count >= 2 ? p[1] : p[0]);
  } else if (name == "rotate") {
    t = count >= 3 ? SvgMatrixRotateAt(p[0], p[1], p[2]) : SvgMatrixRotate(p[0]);
  } else if (name == "skewx") {
    // Only C changes, so x gains tan(angle) times y. With 45 degrees, (0, 1) maps to (1, 1).
    t.C = TanDegrees(p[0]);
  } else if (name == "skewy") {
    t.B = TanDegrees(p[0]);
  } else if (name == "matrix" && count >= 6) {
    t = {p[0], p[1], p[2], p[3], p[4], p[5]};
  }
  return t;
}

}  // namespace

TOrvelSvgMatrix ParseTransform(std::string_view Text) {
  TOrvelSvgMatrix result;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && IsTransformSeparator(Text[i])) ++i;
    if (i >= Text.size()) break;
    const size_t nameStart = i;
    while (i < Text.size() && IsAsciiLetter(Text[i])) ++i;
    // A character that is neither a separator nor a letter starts no name and is stepped over.
    if (i == nameStart) {
      ++i;
      continue;
    }
    // Lower-cased, so names match without regard to ASCII case ("skewX" becomes "skewx").
    const std::string name = AsciiLowerCase(Text.substr(nameStart, i - nameStart));

    // The arguments: whatever stands before the "(" is passed over.
    float values[6] = {};
    int32_t count = 0;
    const size_t open = Text.find('(', i);
    // Without a "(", the rest of the text is consumed and the function gets no values.
    i = open == std::string_view::npos ? Text.size() : open + 1;
    while (i < Text.size()) {
      while (i < Text.size() && IsTransformSeparator(Text[i])) ++i;
      if (i >= Text.size() || Text[i] == ')') break;
      const size_t length = ScanSvgNumber(Text, i, false);
      if (length == 0) {
        ++i;  // a unit letter or another character that begins no number
        continue;
      }
      // Numbers past the sixth are scanned but dropped.
      if (count < 6) values[count++] = SvgStrToFloat(Text.substr(i, length));
      i += length;
    }
    if (i < Text.size() && Text[i] == ')') ++i;
    // Multiplying on the right gives "translate(10) scale(2)" as T·S, which maps (1, 0) to (12,
    // 0).
    result = SvgMatrixMultiply(result, TransformFunction(name, values, count));
  }
  return result;
}

}  // namespace orvel
