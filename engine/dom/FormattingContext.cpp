/*
 * Tracks the floats placed in a block formatting context and answers where lines and boxes fit
 * beside them. Floats are stored in absolute coordinates (FOffsetX/FOffsetY added), one list per
 * side. Each addition raises running limits (bottoms, clearing tops, deepest depth) and splits a
 * Y-sorted list of bands. Each band starts at a float's top or bottom edge and holds the tightest
 * left and right edges and the laid-out widths per depth, from its Y down to the next band.
 * Queries take coordinates local to the current offsets and subtract them again; removing floats
 * rebuilds limits and bands from the lists.
 */
#include "engine/dom/FormattingContext.h"

#include <algorithm>
#include <cmath>

#include "engine/base/WorkCounters.h"

namespace orvel {
namespace {

// Comparator for upper_bound, which passes the value first: true when y lies above the band's
// start.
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
  // A box of any other float side is not recorded.
  if (box.FloatSide != efLeft && box.FloatSide != efRight) return;
  TOrvelFloatedBox stored = box;
  // Stored in absolute coordinates, so that floats added under different offsets compare directly.
  stored.Position.X += FOffsetX;
  stored.Position.Y += FOffsetY;
  (stored.FloatSide == efLeft ? FLeftFloats : FRightFloats).push_back(stored);
  AddToLimits(stored);
  AddToBands(stored);
}

void TOrvelFormattingContext::AddToLimits(const TOrvelFloatedBox& box) {
  const float top = box.Position.Y;
  const float bottom = box.Position.Bottom();
  float& sideBottom = box.FloatSide == efLeft ? FLeftBottom : FRightBottom;
  sideBottom = std::max(sideBottom, bottom);
  FBottom = std::max(FBottom, bottom);
  FTop = std::max(FTop, top);
  // Only floats that cleared a side raise that side's clearing top; ApplyClearance keeps later
  // non-clearing floats of that side from starting above it.
  if (box.ClearSide == ecLeft || box.ClearSide == ecBoth) FLeftClearingTop = std::max(FLeftClearingTop, top);
  if (box.ClearSide == ecRight || box.ClearSide == ecBoth) FRightClearingTop = std::max(FRightClearingTop, top);
  FMaxDepth = std::max(FMaxDepth, box.Depth);
}

size_t TOrvelFormattingContext::SplitAt(float absY) {
  const auto at =
      std::lower_bound(FBands.begin(), FBands.end(), absY, [](const TBand& band, float y) { return band.Y < y; });
  // An existing band at exactly absY is reused, so a repeated edge adds no band.
  if (at != FBands.end() && at->Y == absY) return static_cast<size_t>(at - FBands.begin());
  // The new band starts as the rest of the band it splits, or free above the first band.
  TBand band = at == FBands.begin() ? TBand() : *(at - 1);
  band.Y = absY;
  const auto inserted = FBands.insert(at, std::move(band));
  return static_cast<size_t>(inserted - FBands.begin());
}

void TOrvelFormattingContext::AddToBands(const TOrvelFloatedBox& box) {
  const float top = box.Position.Y;
  const float bottom = box.Position.Bottom();
  // A float at no real height covers nothing and starts no band.
  if (std::isnan(top) || std::isnan(bottom)) return;
  SplitAt(top);
  const size_t end = SplitAt(bottom);
  // The top's index is read again after the bottom split; this call only finds the band the first
  // call made.
  const size_t start = SplitAt(top);
  const bool left = box.FloatSide == efLeft;
  // The bottom edge belongs to the band below the float.
  for (size_t i = start; i < end; ++i) {
    ++OrvelWork.FloatScans;
    TBand& band = FBands[i];
    if (left) {
      band.LeftEdge = std::max(band.LeftEdge, box.Position.Right());
    } else {
      // The first right float sets the edge; later ones can only move it left.
      band.RightEdge = band.HasRight ? std::min(band.RightEdge, box.Position.X) : box.Position.X;
      band.HasRight = true;
    }
    auto widths = std::find_if(band.Widths.begin(), band.Widths.end(),
                               [&box](const TDepthWidths& w) { return w.Depth == box.Depth; });
    // Widths are kept per depth, so a query for one depth counts only the floats placed at that
    // depth.
    if (widths == band.Widths.end()) widths = band.Widths.insert(band.Widths.end(), TDepthWidths{box.Depth, 0, 0});
    (left ? widths->Left : widths->Right) += box.LaidOutWidth;
  }
}

void TOrvelFormattingContext::Rebuild() {
  FBands.clear();
  FLeftBottom = FRightBottom = 0;
  FBottom = FTop = FLeftClearingTop = FRightClearingTop = kNone;
  // Reset before the replay; AddToLimits raises these again from each stored float.
  FMaxDepth = -1;
  // Each side in the order its floats were placed, so that the widths add up as they did.
  for (const auto* floats : {&FLeftFloats, &FRightFloats}) {
    for (const TOrvelFloatedBox& f : *floats) {
      AddToLimits(f);
      AddToBands(f);
    }
  }
}

void TOrvelFormattingContext::RemoveFloatsFromDepth(int32_t depth) {
  // No stored float is that deep, so the scan and rebuild are skipped.
  if (depth > FMaxDepth) return;
  const auto deep = [depth](const TOrvelFloatedBox& f) { return f.Depth >= depth; };
  OrvelWork.FloatScans += FLeftFloats.size() + FRightFloats.size();
  // AddToBands can only narrow bands, so removing floats rebuilds them from the floats that
  // remain.
  if (std::erase_if(FLeftFloats, deep) + std::erase_if(FRightFloats, deep) > 0) Rebuild();
}

std::vector<TOrvelFloatedBox> TOrvelFormattingContext::LeftFloats() const { return Ordered(FLeftFloats, true); }

std::vector<TOrvelFloatedBox> TOrvelFormattingContext::RightFloats() const { return Ordered(FRightFloats, false); }

const TOrvelFormattingContext::TBand* TOrvelFormattingContext::BandAt(float absY) const {
  ++OrvelWork.FloatScans;
  const auto after = std::upper_bound(FBands.begin(), FBands.end(), absY, ByY<TBand>);
  // The band holding absY is the last one starting at or above it; null above the first band,
  // where no float reaches.
  return after == FBands.begin() ? nullptr : &*(after - 1);
}

float TOrvelFormattingContext::LineLeft(float y) {
  const TBand* band = BandAt(y + FOffsetY);
  const float edge = band != nullptr ? band->LeftEdge : 0;
  // Example: FOffsetX 20 and a band LeftEdge of 120 give a line start of 100; an edge left of the
  // origin gives 0.
  return std::max(edge - FOffsetX, 0.0f);
}

float TOrvelFormattingContext::LineRight(float y, float width) {
  const TBand* band = BandAt(y + FOffsetY);
  if (band == nullptr || !band->HasRight) return std::max(width, 0.0f);
  // Example: width 500, FOffsetX 20 and RightEdge 400 give min(520, 400) - 20 = 380.
  return std::max(std::min(width + FOffsetX, band->RightEdge) - FOffsetX, 0.0f);
}

float TOrvelFormattingContext::FindBandTop(float y, float neededWidth, float width) {
  const float absY = y + FOffsetY;
  // Every float edge at or below y starts a band: the candidates are those bands, from the top.
  auto band =
      std::lower_bound(FBands.begin(), FBands.end(), absY, [](const TBand& b, float value) { return b.Y < value; });
  // No band starts at or below y, so y is returned unchanged.
  if (band == FBands.end()) return y;
  for (; band != FBands.end(); ++band) {
    ++OrvelWork.FloatScans;
    const float left = std::max(band->LeftEdge - FOffsetX, 0.0f);
    const float right =
        band->HasRight ? std::max(std::min(width + FOffsetX, band->RightEdge) - FOffsetX, 0.0f) : std::max(width, 0.0f);
    if (right - left >= neededWidth) return band->Y - FOffsetY;
  }
  // No band is wide enough: the top of the last band, the lowest edge recorded.
  return FBands.back().Y - FOffsetY;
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
      // A float that does not clear still may not start above an earlier float on its side that
      // cleared.
      if (floatSide == efLeft) {
        limit = FloatsLimit(TFloatsLimit::LeftClearingTops);
      } else if (floatSide == efRight) {
        limit = FloatsLimit(TFloatsLimit::RightClearingTops);
      } else {
        return y;
      }
      break;
  }
  // A limit of 0 means no limit; otherwise y moves down to it. Example: clear left, left floats
  // ending at 80 and y 50 give 80.
  return limit == 0 || y >= limit ? y : limit;
}

float TOrvelFormattingContext::FloatsLimit(TFloatsLimit kind) const {
  float limit = kNone;
  switch (kind) {
    case TFloatsLimit::AllBottoms:
      limit = FBottom;
      break;
    case TFloatsLimit::LeftClearingTops:
      limit = FLeftClearingTop;
      break;
    case TFloatsLimit::RightClearingTops:
      limit = FRightClearingTop;
      break;
    case TFloatsLimit::AllTops:
      limit = FTop;
      break;
  }
  // Relative to the current origin and never negative: a limit at or above the origin yields 0.
  return std::max(FOffsetY, limit) - FOffsetY;
}

float TOrvelFormattingContext::LeftFloatsBottom() const { return FLeftBottom - FOffsetY; }

float TOrvelFormattingContext::RightFloatsBottom() const { return FRightBottom - FOffsetY; }

// The summed LaidOutWidth of that side's floats of that depth in the band covering absY; 0 outside
// every band or when none has that depth.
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

float TOrvelFormattingContext::RightFloatsXAt(float y, float width, int32_t depth) const {
  // Example: width 600 and right floats of 150 at that depth give 450.
  return std::max(width - WidthCoveringAt(y + FOffsetY, depth, false), 0.0f);
}

}  // namespace orvel
