/*
 * Implements the rectangle, font-metric, containing-block and baseline helpers, plus a check for
 * binary text. Rectangle methods change X, Y, Width and Height in place. The containing-block
 * methods copy the record, and WithWidthOutOfRoom, InUnboundedRoom and WithWidthHeight each start
 * from WithWidth before adjusting kUnbounded, RealWidth or Height.
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

// Nearest whole number, halves to even (the default rounding mode), kept as a float.
float RoundHalfEven(float value) { return std::nearbyint(value); }

}  // namespace

bool TOrvelPosition::Overlaps(const TOrvelPosition& other) const {
  return other.Right() >= X && Right() >= other.X && Bottom() >= other.Y && other.Bottom() >= Y;
}

bool TOrvelPosition::ContainsPoint(float px, float py) const {
  return X <= px && px < Right() && Y <= py && py < Bottom();
}

void TOrvelPosition::RoundToPixels() {
  // Both far edges come from the unrounded values, so they are taken before X and Y change: X 1.5
  // with Width 1 gives right round(2.5) = 2 and X 2, so Width 0.
  const float right = RoundHalfEven(X + Width);
  const float bottom = RoundHalfEven(Y + Height);
  X = RoundHalfEven(X);
  Y = RoundHalfEven(Y);
  Width = right - X;
  Height = bottom - Y;
}

void TOrvelPosition::Inflate(const TOrvelMargins& m) {
  X -= m.Left;
  Y -= m.Top;
  Width += m.Left + m.Right;
  Height += m.Top + m.Bottom;
}

void TOrvelPosition::Deflate(const TOrvelMargins& m) {
  X += m.Left;
  Y += m.Top;
  Width -= m.Left + m.Right;
  Height -= m.Top + m.Bottom;
}

void TOrvelFontMetrics::SetScriptShifts() {
  SubShift = 0.25f * Ascent;
  SuperShift = static_cast<float>(0.35 * static_cast<double>(Ascent));
}

TOrvelContainingBlock TOrvelContainingBlock::WithWidth(float newWidth, int32_t mode) const {
  TOrvelContainingBlock result = *this;
  // Keeps the gap Width - InnerWidth: Width 500 and InnerWidth 460 narrowed to 300 give InnerWidth
  // 260; only the Values change, not the Kinds.
  result.InnerWidth.Value = newWidth - (Width.Value - InnerWidth.Value);
  result.Width.Value = newWidth;
  // The exact and unbounded flags come only from mode, and RealWidth is reset below, so nothing of
  // the parent's unbounded room is carried over.
  result.SizeMode = mode | (SizeMode & (kMeasuring | kContentWidths));
  if ((mode & kExactHeight) == 0) result.SizeMode |= SizeMode & kHeightNoBase;
  result.RealWidth = 0;
  return result;
}

TOrvelContainingBlock TOrvelContainingBlock::WithWidthOutOfRoom(float newWidth, int32_t mode) const {
  TOrvelContainingBlock result = WithWidth(newWidth, mode);
  if (IsUnbounded()) {
    result.SizeMode |= kUnbounded;
    // Width 1e6 with RealWidth 800, narrowed by 200, leaves RealWidth 600.
    result.RealWidth = RealWidth + (newWidth - Width.Value);
  }
  return result;
}

TOrvelContainingBlock TOrvelContainingBlock::InUnboundedRoom(int32_t mode) const {
  TOrvelContainingBlock result = WithWidth(kUnboundedRoom, mode | kMeasuring);
  result.SizeMode |= kUnbounded;
  // This is the parent's PercentBase, so nested unbounded rooms keep the outermost real width.
  result.RealWidth = PercentBase();
  return result;
}

TOrvelContainingBlock TOrvelContainingBlock::WithWidthHeight(float newWidth, float newHeight, int32_t mode) const {
  TOrvelContainingBlock result = WithWidth(newWidth, mode);
  result.Height.Value = newHeight;
  return result;
}

void TOrvelBaseline::SetFromExtents(float topExtent, float bottomExtent) {
  if (Kind == bkFromTop) {
    Offset = -topExtent;
  } else if (Kind == bkFromBottom) {
    Offset = bottomExtent;
  }
}

bool IsBinaryContent(std::string_view text) {
  const std::string_view head = text.substr(0, std::min<size_t>(text.size(), 4096));
  return std::any_of(head.begin(), head.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 8 || (byte >= 14 && byte <= 31);
  });
}

}  // namespace orvel
