#include "engine/dom/FormattingContext.h"

#include <algorithm>

namespace orvel {
namespace {

// The bottom edge belongs to the band below the float.
bool Covers(const TOrvelFloatedBox& box, float absY) { return box.Position.Y <= absY && absY < box.Position.Bottom(); }

}  // namespace

void TOrvelFormattingContext::AddFloat(const TOrvelFloatedBox& box) {
  TOrvelFloatedBox stored = box;
  stored.Position.X += FOffsetX;
  stored.Position.Y += FOffsetY;
  const float right = stored.Position.Right();
  const float left = stored.Position.X;
  if (stored.FloatSide == efLeft) {
    // Equal right edges: the new float goes after the old ones.
    const auto at = std::find_if(FLeftFloats.begin(), FLeftFloats.end(),
                                 [right](const TOrvelFloatedBox& f) { return f.Position.Right() < right; });
    FLeftFloats.insert(at, stored);
    FLeftEdgeCache.Invalidate();
  } else if (stored.FloatSide == efRight) {
    const auto at = std::find_if(FRightFloats.begin(), FRightFloats.end(),
                                 [left](const TOrvelFloatedBox& f) { return f.Position.X > left; });
    FRightFloats.insert(at, stored);
    FRightEdgeCache.Invalidate();
  }
}

void TOrvelFormattingContext::RemoveFloatsFromDepth(int32_t depth) {
  const auto deep = [depth](const TOrvelFloatedBox& f) { return f.Depth >= depth; };
  if (std::erase_if(FLeftFloats, deep) > 0) FLeftEdgeCache.Invalidate();
  if (std::erase_if(FRightFloats, deep) > 0) FRightEdgeCache.Invalidate();
}

float TOrvelFormattingContext::LineLeft(float y) {
  const float absY = y + FOffsetY;
  if (!FLeftEdgeCache.IsValid || FLeftEdgeCache.Y != absY) {
    float edge = 0;
    // Sorted by right edge, largest first: the first float that covers the line bounds it.
    for (const TOrvelFloatedBox& f : FLeftFloats) {
      if (Covers(f, absY)) {
        edge = std::max(edge, f.Position.Right());
        break;
      }
    }
    FLeftEdgeCache.Store(absY, edge);
  }
  return std::max(FLeftEdgeCache.Value - FOffsetX, 0.0f);
}

float TOrvelFormattingContext::LineRight(float y, float width) {
  const float absY = y + FOffsetY;
  if (!FRightEdgeCache.IsValid || FRightEdgeCache.Y != absY) {
    FRightEdgeCache.IsUnconstrained = true;
    float edge = 0;
    // Sorted by left edge, smallest first: the first float that covers the line bounds it.
    for (const TOrvelFloatedBox& f : FRightFloats) {
      if (Covers(f, absY)) {
        edge = f.Position.X;
        FRightEdgeCache.IsUnconstrained = false;
        break;
      }
    }
    FRightEdgeCache.Store(absY, edge);
  }
  if (FRightEdgeCache.IsUnconstrained) return std::max(width, 0.0f);
  return std::max(std::min(width + FOffsetX, FRightEdgeCache.Value) - FOffsetX, 0.0f);
}

float TOrvelFormattingContext::FindBandTop(float y, float neededWidth, float width) {
  const float absY = y + FOffsetY;
  std::vector<float> candidates;
  for (const auto* floats : {&FLeftFloats, &FRightFloats}) {
    for (const TOrvelFloatedBox& f : *floats) {
      if (f.Position.Y >= absY) candidates.push_back(f.Position.Y);
      if (f.Position.Bottom() >= absY) candidates.push_back(f.Position.Bottom());
    }
  }
  if (candidates.empty()) return y;
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  float result = candidates.back();
  for (const float candidate : candidates) {
    float left = 0;
    float right = 0;
    GetLineEdges(candidate - FOffsetY, width, left, right);
    if (right - left >= neededWidth) {
      result = candidate;
      break;
    }
  }
  return result - FOffsetY;
}

float TOrvelFormattingContext::ApplyClearance(TOrvelElementClear clear, TOrvelElementFloat floatSide, float y) {
  float limit = 0;
  switch (clear) {
    case ecLeft:
      limit = LeftFloatsBottom();
      break;
    case ecRight:
      limit = RightFloatsBottom();
      break;
    case ecBoth:
      limit = FloatsLimit(TFloatsLimit::AllBottoms);
      break;
    case ecNone:
      if (floatSide == efLeft) {
        limit = FloatsLimit(TFloatsLimit::LeftClearingTops);
      } else if (floatSide == efRight) {
        limit = FloatsLimit(TFloatsLimit::RightClearingTops);
      } else {
        return y;
      }
      break;
  }
  return limit == 0 || y >= limit ? y : limit;
}

float TOrvelFormattingContext::FloatsLimit(TFloatsLimit kind) const {
  float limit = FOffsetY;
  for (const auto* floats : {&FLeftFloats, &FRightFloats}) {
    for (const TOrvelFloatedBox& f : *floats) {
      switch (kind) {
        case TFloatsLimit::AllBottoms:
          limit = std::max(limit, f.Position.Bottom());
          break;
        case TFloatsLimit::LeftClearingTops:
          if (f.ClearSide == ecLeft || f.ClearSide == ecBoth) limit = std::max(limit, f.Position.Y);
          break;
        case TFloatsLimit::RightClearingTops:
          if (f.ClearSide == ecRight || f.ClearSide == ecBoth) limit = std::max(limit, f.Position.Y);
          break;
        case TFloatsLimit::AllTops:
          limit = std::max(limit, f.Position.Y);
          break;
      }
    }
  }
  return limit - FOffsetY;
}

float TOrvelFormattingContext::SideBottom(const std::vector<TOrvelFloatedBox>& floats) const {
  float bottom = 0;
  for (const TOrvelFloatedBox& f : floats) bottom = std::max(bottom, f.Position.Bottom());
  return bottom - FOffsetY;
}

float TOrvelFormattingContext::LeftFloatsBottom() const { return SideBottom(FLeftFloats); }

float TOrvelFormattingContext::RightFloatsBottom() const { return SideBottom(FRightFloats); }

float TOrvelFormattingContext::WidthCoveringAt(const std::vector<TOrvelFloatedBox>& floats, float absY, int32_t depth) {
  float width = 0;
  for (const TOrvelFloatedBox& f : floats) {
    if (f.Depth == depth && Covers(f, absY)) width += f.LaidOutWidth;
  }
  return width;
}

float TOrvelFormattingContext::LeftFloatsWidthAt(float y, int32_t depth) const {
  return std::max(WidthCoveringAt(FLeftFloats, y + FOffsetY, depth), 0.0f);
}

float TOrvelFormattingContext::RightFloatsXAt(float y, float width, int32_t depth) const {
  return std::max(width - WidthCoveringAt(FRightFloats, y + FOffsetY, depth), 0.0f);
}

}  // namespace orvel
