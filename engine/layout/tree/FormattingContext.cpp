#include "engine/layout/tree/FormattingContext.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"

namespace orvel {
namespace {

bool ByY(float y, const auto& band) { return y < band.Y; }

// Left floats by right edge, largest first; right floats by left edge, smallest first; equal edges
// keep the order they were added in.
std::vector<TOrvelFloatedBox> Ordered(std::vector<TOrvelFloatedBox> floats, bool left) {
  std::stable_sort(floats.begin(), floats.end(), [left](const TOrvelFloatedBox& a, const TOrvelFloatedBox& b) {
    return left ? a.Position.Right() > b.Position.Right() : a.Position.X < b.Position.X;
  });
  return floats;
}

}  // namespace

void TOrvelFormattingContext::AddFloat(const TOrvelFloatedBox& box) {
  if (box.FloatSide != efLeft && box.FloatSide != efRight) return;
  TOrvelFloatedBox stored = box;
  stored.Position.X += FOffsetX;
  stored.Position.Y += FOffsetY;
  Store(stored);
}

void TOrvelFormattingContext::Store(const TOrvelFloatedBox& box) {
  TStoredFloat& stored = FFloats.emplace_back();
  stored.Box = box;
  stored.Limits = FLimits;
  stored.FirstChange = FChanges.size();
  AddToLimits(box);
  AddToBands(stored);
}

void TOrvelFormattingContext::AddToLimits(const TOrvelFloatedBox& box) {
  const float top = box.Position.Y;
  const float bottom = box.Position.Bottom();
  const bool left = box.FloatSide == efLeft;
  float& sideBottom = left ? FLimits.LeftBottom : FLimits.RightBottom;
  sideBottom = std::max(sideBottom, bottom);
  (left ? FLimits.HasLeft : FLimits.HasRight) = true;
  FLimits.Bottom = std::max(FLimits.Bottom, bottom);
  FLimits.Top = std::max(FLimits.Top, top);
  if (box.ClearSide == ecLeft || box.ClearSide == ecBoth)
    FLimits.LeftClearingTop = std::max(FLimits.LeftClearingTop, top);
  if (box.ClearSide == ecRight || box.ClearSide == ecBoth)
    FLimits.RightClearingTop = std::max(FLimits.RightClearingTop, top);
  FLimits.MaxDepth = std::max(FLimits.MaxDepth, box.Depth);
}

size_t TOrvelFormattingContext::SplitAt(float absY, TStoredFloat& stored) {
  const auto at =
      std::lower_bound(FBands.begin(), FBands.end(), absY, [](const TBand& band, float y) { return band.Y < y; });
  if (at != FBands.end() && at->Y == absY) return static_cast<size_t>(at - FBands.begin());
  // The new band starts as the rest of the band it splits, or free above the first band.
  TBand band = at == FBands.begin() ? TBand() : *(at - 1);
  band.Y = absY;
  const auto inserted = FBands.insert(at, std::move(band));
  const auto index = static_cast<size_t>(inserted - FBands.begin());
  stored.Splits[stored.SplitCount++] = index;
  return index;
}

void TOrvelFormattingContext::AddToBands(TStoredFloat& stored) {
  const TOrvelFloatedBox& box = stored.Box;
  const float top = box.Position.Y;
  const float bottom = box.Position.Bottom();
  // A float at no real height covers nothing and starts no band.
  if (std::isnan(top) || std::isnan(bottom)) return;
  const bool left = box.FloatSide == efLeft;
  // A float whose margin box has no width leaves the lines and the boxes beside it as they are, as
  // in browsers: it takes no room in the bands (clearance still goes below it), so floats of no
  // width stacked up cost no band each.
  if (box.Position.Width <= 0 && box.LaidOutWidth == 0) return;
  SplitAt(top, stored);
  const size_t end = SplitAt(bottom, stored);
  const size_t start = SplitAt(top, stored);
  // The bottom edge belongs to the band below the float.
  for (size_t i = start; i < end; ++i) {
    ++OrvelWork.FloatScans;
    TBand& band = FBands[i];
    TBandChange& change = FChanges.emplace_back();
    change.Band = i;
    change.LeftEdge = band.LeftEdge;
    change.RightEdge = band.RightEdge;
    change.HasLeft = band.HasLeft;
    change.HasRight = band.HasRight;
    if (left) {
      band.LeftEdge = std::max(band.LeftEdge, box.Position.Right());
      band.HasLeft = true;
    } else {
      band.RightEdge = band.HasRight ? std::min(band.RightEdge, box.Position.X) : box.Position.X;
      band.HasRight = true;
    }
    auto widths = std::find_if(band.Widths.begin(), band.Widths.end(),
                               [&box](const TDepthWidths& w) { return w.Depth == box.Depth; });
    change.WidthsAdded = widths == band.Widths.end();
    if (change.WidthsAdded) {
      widths = band.Widths.insert(band.Widths.end(), TDepthWidths{box.Depth, 0, 0});
    } else {
      change.WidthsIndex = static_cast<size_t>(widths - band.Widths.begin());
      change.Widths = *widths;
    }
    (left ? widths->Left : widths->Right) += box.LaidOutWidth;
  }
}

void TOrvelFormattingContext::Rebuild() {
  FBands.clear();
  FChanges.clear();
  FLimits = TLimits();
  // In the order the floats were placed, so that the widths add up as they did.
  std::vector<TStoredFloat> floats = std::move(FFloats);
  FFloats.clear();
  for (const TStoredFloat& f : floats) Store(f.Box);
}

void TOrvelFormattingContext::RemoveFloatsFromDepth(int32_t depth) {
  if (depth > FLimits.MaxDepth) return;
  const auto deep = [depth](const TStoredFloat& f) { return f.Box.Depth >= depth; };
  OrvelWork.FloatScans += FFloats.size();
  if (std::erase_if(FFloats, deep) > 0) Rebuild();
}

void TOrvelFormattingContext::MoveFloatsAfter(size_t mark, float dy) {
  std::vector<TOrvelFloatedBox> moved;
  moved.reserve(FFloats.size() - mark);
  for (size_t i = mark; i < FFloats.size(); ++i) moved.push_back(FFloats[i].Box);
  RemoveFloatsAfter(mark);
  for (TOrvelFloatedBox& box : moved) {
    box.Position.Y += dy;
    Store(box);
  }
}

void TOrvelFormattingContext::RemoveFloatsAfter(size_t mark) {
  if (!OrvelCachesEnabled) {
    // The bands and limits made again from the floats that stay, not undone float by float.
    if (FFloats.size() > mark) {
      FFloats.resize(mark);
      Rebuild();
    }
    return;
  }
  while (FFloats.size() > mark) {
    const TStoredFloat& last = FFloats.back();
    // The bands as they were, the last change first, then the bands its edges made.
    while (FChanges.size() > last.FirstChange) {
      ++OrvelWork.FloatScans;
      const TBandChange& change = FChanges.back();
      TBand& band = FBands[change.Band];
      band.LeftEdge = change.LeftEdge;
      band.RightEdge = change.RightEdge;
      band.HasLeft = change.HasLeft;
      band.HasRight = change.HasRight;
      if (change.WidthsAdded) {
        band.Widths.pop_back();
      } else {
        band.Widths[change.WidthsIndex] = change.Widths;
      }
      FChanges.pop_back();
    }
    for (uint8_t i = last.SplitCount; i > 0; --i)
      FBands.erase(FBands.begin() + static_cast<ptrdiff_t>(last.Splits[i - 1]));
    FLimits = last.Limits;
    FFloats.pop_back();
  }
}

std::vector<TOrvelFloatedBox> TOrvelFormattingContext::LeftFloats() const { return Side(efLeft); }

std::vector<TOrvelFloatedBox> TOrvelFormattingContext::RightFloats() const { return Side(efRight); }

std::vector<TOrvelFloatedBox> TOrvelFormattingContext::Side(TOrvelElementFloat side) const {
  std::vector<TOrvelFloatedBox> floats;
  for (const TStoredFloat& f : FFloats) {
    if (f.Box.FloatSide == side) floats.push_back(f.Box);
  }
  return Ordered(std::move(floats), side == efLeft);
}

const TOrvelFormattingContext::TBand* TOrvelFormattingContext::BandAt(float absY) const {
  ++OrvelWork.FloatScans;
  // Lines and blocks below every float are the most asked about: that is the last band.
  if (!FBands.empty() && absY >= FBands.back().Y) return &FBands.back();
  const auto after = std::upper_bound(FBands.begin(), FBands.end(), absY, ByY<TBand>);
  return after == FBands.begin() ? nullptr : &*(after - 1);
}

float TOrvelFormattingContext::BandLeft(const TBand* band) const {
  // Without a left float beside it a line starts at the box's own edge, also where the box reaches
  // out of the root's content box by a negative margin.
  if (band == nullptr || !band->HasLeft) return 0;
  return std::max(band->LeftEdge - FOffsetX, 0.0f);
}

float TOrvelFormattingContext::BandRight(const TBand* band, float width) const {
  if (band == nullptr || !band->HasRight) return std::max(width, 0.0f);
  return std::max(std::min(width + FOffsetX, band->RightEdge) - FOffsetX, 0.0f);
}

float TOrvelFormattingContext::LineLeft(float y) { return BandLeft(BandAt(y + FOffsetY)); }

float TOrvelFormattingContext::LineRight(float y, float width) { return BandRight(BandAt(y + FOffsetY), width); }

void TOrvelFormattingContext::GetBandEdges(float y, float width, float& left, float& right) const {
  const TBand* band = BandAt(y + FOffsetY);
  left = BandLeft(band);
  right = BandRight(band, width);
}

float TOrvelFormattingContext::FindBandTop(float y, float neededWidth, float width) {
  const float absY = y + FOffsetY;
  // Every float edge at or below y starts a band: the candidates are those bands, from the top.
  auto band =
      std::lower_bound(FBands.begin(), FBands.end(), absY, [](const TBand& b, float value) { return b.Y < value; });
  if (band == FBands.end()) return y;
  for (; band != FBands.end(); ++band) {
    ++OrvelWork.FloatScans;
    if (BandRight(&*band, width) - BandLeft(&*band) >= neededWidth) return band->Y - FOffsetY;
  }
  return FBands.back().Y - FOffsetY;
}

float TOrvelFormattingContext::ClearanceBelowFloats(TOrvelElementClear clear, TOrvelElementFloat floatSide,
                                                     float y) {
  // Without a float on the side it clears a box has no clearance: the bottoms of a side without
  // floats stand at the root's content top, which a box pulled up by a negative margin is above.
  float limit = 0;
  switch (clear) {
    case ecLeft:
      if (!FLimits.HasLeft) return y;
      limit = LeftFloatsBottom();
      break;
    case ecRight:
      if (!FLimits.HasRight) return y;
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
  float limit = kNone;
  switch (kind) {
    case TFloatsLimit::AllBottoms:
      limit = FLimits.Bottom;
      break;
    case TFloatsLimit::LeftClearingTops:
      limit = FLimits.LeftClearingTop;
      break;
    case TFloatsLimit::RightClearingTops:
      limit = FLimits.RightClearingTop;
      break;
    case TFloatsLimit::AllTops:
      limit = FLimits.Top;
      break;
  }
  return std::max(FOffsetY, limit) - FOffsetY;
}

float TOrvelFormattingContext::LeftFloatsBottom() const { return FLimits.LeftBottom - FOffsetY; }

float TOrvelFormattingContext::RightFloatsBottom() const { return FLimits.RightBottom - FOffsetY; }

float TOrvelFormattingContext::WidthCoveringAt(float absY, int32_t depth, bool left) const {
  const TBand* band = BandAt(absY);
  if (band == nullptr) return 0;
  for (const TDepthWidths& widths : band->Widths) {
    if (widths.Depth == depth) return left ? widths.Left : widths.Right;
  }
  return 0;
}

float TOrvelFormattingContext::LeftFloatsWidthAt(float y, int32_t depth) const {
  return std::max(WidthCoveringAt(y + FOffsetY, depth, true), 0.0f);
}

float TOrvelFormattingContext::RightFloatsWidthAt(float y, int32_t depth) const {
  return std::max(WidthCoveringAt(y + FOffsetY, depth, false), 0.0f);
}

}  // namespace orvel
