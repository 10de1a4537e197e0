#pragma once
// Gradients of many colour points that the canvases' and the shading's tests paint: stripes of two
// colours, finer than a pixel or with sharp edges a pixel apart.
#include "engine/paint/GradientLayer.h"

namespace orvel::paint_test {

// count periods from `from` to `to`, each a ramp from a at its start to b half-way and back to a
// (the next period's start): 2 x count points.
inline TOrvelColorPoints RampStripes(int count, const TOrvelWebColor& a, const TOrvelWebColor& b, float from = 0,
                                     float to = 1) {
  TOrvelColorPoints points;
  const float period = (to - from) / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    points.push_back(TOrvelColorPoint::Create(from + period * static_cast<float>(i), a));
    points.push_back(TOrvelColorPoint::Create(from + period * (static_cast<float>(i) + 0.5f), b));
  }
  return points;
}

// count periods over 0 to 1, each a over its first half and b over its second with sharp edges (two
// points at each edge; each period ends a rounding error after the next one starts, as repeated
// stops often do): 4 x count points.
inline TOrvelColorPoints SharpStripes(int count, const TOrvelWebColor& a, const TOrvelWebColor& b) {
  TOrvelColorPoints points;
  const float period = 1.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const float start = static_cast<float>(i) * period;
    for (const float offset : {start, start + period / 2}) points.push_back(TOrvelColorPoint::Create(offset, a));
    for (const float offset : {start + period / 2, start + period})
      points.push_back(TOrvelColorPoint::Create(offset, b));
  }
  return points;
}

}  // namespace orvel::paint_test
