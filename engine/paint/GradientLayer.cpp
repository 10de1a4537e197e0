#include "engine/paint/GradientLayer.h"

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

void CopyRgb(TOrvelWebColor& target, const TOrvelWebColor& source) {
  target.R = source.R;
  target.G = source.G;
  target.B = source.B;
}

uint8_t ChannelByte(double value) { return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// The colour at share t of the way from a to b, mixed with premultiplied alpha as gradients are.
TOrvelWebColor MixPremultiplied(const TOrvelWebColor& a, const TOrvelWebColor& b, double t) {
  const double alpha = a.A + (b.A - a.A) * t;
  auto channel = [&](uint8_t ca, uint8_t cb) {
    if (alpha <= 0) return ChannelByte(ca + (cb - ca) * t);
    return ChannelByte((ca * a.A * (1 - t) + cb * b.A * t) / alpha);
  };
  return TOrvelWebColor::Create(channel(a.R, b.R), channel(a.G, b.G), channel(a.B, b.B), ChannelByte(alpha));
}

// Appends the points that stand for a hint at share h of the way from a to b (0 < h < 1).
void AppendHintCurve(TOrvelColorPoints& out, const TOrvelColorPoint& a, const TOrvelColorPoint& b, double h) {
  // The colour progress at share t of the way is t^(ln 0.5 / ln h), one half at the hint; the
  // pieces are cut at equal steps of progress, so every piece changes the colour by the same amount.
  const double exponent = std::log(h) / std::log(0.5);
  const double span = b.Offset - a.Offset;
  for (int piece = 1; piece < kHintPieces; ++piece) {
    const double progress = static_cast<double>(piece) / kHintPieces;
    const double share = std::pow(progress, exponent);
    out.push_back(TOrvelColorPoint::Create(static_cast<float>(a.Offset + share * span),
                                           MixPremultiplied(a.Color, b.Color, progress)));
  }
}

}  // namespace

void TOrvelGradientBase::SplitTransparentStops() {
  for (size_t i = 0; i < Points.size(); ++i) {
    if (Points[i].Color.A != 0) continue;
    const bool isFirst = i == 0;
    const bool isLast = i + 1 == Points.size();
    if (isFirst) {
      if (!isLast) CopyRgb(Points[i].Color, Points[i + 1].Color);
    } else if (isLast) {
      CopyRgb(Points[i].Color, Points[i - 1].Color);
    } else {
      TOrvelColorPoint before = TOrvelColorPoint::Create(Points[i].Offset, Points[i - 1].Color);
      before.Color.A = 0;
      CopyRgb(Points[i].Color, Points[i + 1].Color);  // keeps its hint
      Points.insert(Points.begin() + static_cast<ptrdiff_t>(i), before);
      ++i;  // past the pair
    }
  }
}

void ExpandTransitionHints(TOrvelColorPoints& points) {
  TOrvelColorPoints out;
  out.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    TOrvelColorPoint point = points[i];
    const bool hasHint = point.IsHint;
    const double hintValue = point.HintValue;
    point.IsHint = false;
    point.HintValue = 0;
    out.push_back(point);
    if (!hasHint || i + 1 == points.size()) continue;

    const TOrvelColorPoint& next = points[i + 1];
    const double span = static_cast<double>(next.Offset) - point.Offset;
    if (!(span > 0)) continue;
    const double h = (hintValue - point.Offset) / span;
    if (std::isnan(h) || h == 0.5) continue;
    if (h <= 0) {
      out.push_back(TOrvelColorPoint::Create(point.Offset, next.Color));  // the next colour at once
    } else if (h >= 1) {
      out.push_back(TOrvelColorPoint::Create(next.Offset, point.Color));  // this colour up to the next point
    } else {
      AppendHintCurve(out, point, next, h);
    }
  }
  points = std::move(out);
}

void ExpandRepeatingStops(TOrvelColorPoints& points) {
  if (points.empty()) return;
  TOrvelColorPoints pattern = points;
  for (TOrvelColorPoint& point : pattern) {
    point.IsHint = false;
    point.HintValue = 0;
  }
  const float first = pattern.front().Offset;
  const float last = pattern.back().Offset;
  const float period = last - first;
  if (!(period > 0)) return;  // nothing to repeat; the end colours fill the rest

  // Towards 1, ending as soon as 1 is reached, also within a pass.
  float shift = period;
  bool reachedEnd = !(points.back().Offset < 1);
  while (!reachedEnd && points.size() < kMaxRepeatedColorPoints) {
    for (const TOrvelColorPoint& point : pattern) {
      if (points.size() >= kMaxRepeatedColorPoints) break;
      points.push_back(point);
      points.back().Offset += shift;
      if (!(points.back().Offset < 1)) {
        reachedEnd = true;
        break;
      }
    }
    shift = points.back().Offset - first;
  }

  // Towards 0, a whole pass at a time; collected back to front, then put in front.
  TOrvelColorPoints front;
  float currentFirst = points.front().Offset;
  while (currentFirst > 0 && points.size() + front.size() < kMaxRepeatedColorPoints) {
    for (auto point = pattern.rbegin(); point != pattern.rend(); ++point) {
      if (points.size() + front.size() >= kMaxRepeatedColorPoints) break;
      front.push_back(*point);
      front.back().Offset = currentFirst - (last - point->Offset);
    }
    currentFirst = front.back().Offset;
  }
  points.insert(points.begin(), front.rbegin(), front.rend());
}

}  // namespace orvel
