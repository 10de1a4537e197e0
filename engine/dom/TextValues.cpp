/*
 * Builds the values a text node takes from its parent and pools them. For hashes the parent's
 * text-relevant values, walks the blocks under that hash with HoldsTextValuesOf, and only on a
 * miss makes a new block with CopyTextValues. HoldsTextValuesOf checks the same fields
 * CopyTextValues writes. So a block made for one parent is found again for any parent equal in
 * those fields.
 */
#include "engine/dom/TextValues.h"

#include <cstring>
#include <functional>

namespace orvel {
namespace {

bool SameLength(const TOrvelCssLength& a, const TOrvelCssLength& b) {
  return a.IsKeyword() == b.IsKeyword() && a.Keyword() == b.Keyword() && a.Value() == b.Value() &&
         a.CalcPercent() == b.CalcPercent() && a.Units() == b.Units();
}

bool SameMetrics(const TOrvelFontMetrics& a, const TOrvelFontMetrics& b) {
  return a.Size == b.Size && a.Height == b.Height && a.Ascent == b.Ascent && a.Descent == b.Descent &&
         a.XHeight == b.XHeight && a.AvgCharWidth == b.AvgCharWidth && a.SubShift == b.SubShift &&
         a.SuperShift == b.SuperShift && a.IsFilled == b.IsFilled;
}

// Hashes only part of what HoldsTextValuesOf compares: not the line-height length, the font
// metrics or the offsets. Parents that differ only there share a hash and are told apart by the
// walk in For.
size_t HashOf(const TOrvelCssProperties& parent) {
  size_t hash = std::hash<uint64_t>()(static_cast<uint64_t>(parent.Font));
  const auto mix = [&hash](size_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
  mix(std::hash<float>()(parent.GetFontSize()));
  mix(std::hash<float>()(parent.ComputedLineHeight));
  // Packs the three enums into one number: white-space 2, transform 1 and wrap 1 give 2*64 + 1*8 +
  // 1 = 137.
  mix(parent.WhiteSpace * 64u + parent.TextTransform * 8u + parent.OverflowWrap);
  mix(parent.Position == posRelative ? 1 : 0);
  return hash;
}

}  // namespace

void CopyTextValues(TOrvelCssProperties& text, const TOrvelCssProperties& parent) {
  text.Display = dispInlineText;
  text.LineHeight = parent.LineHeight;
  text.ComputedLineHeight = parent.ComputedLineHeight;
  text.Font = parent.Font;
  text.FontMetrics = parent.FontMetrics;
  text.WhiteSpace = parent.WhiteSpace;
  text.OverflowWrap = parent.OverflowWrap;
  text.TextTransform = parent.TextTransform;
  text.SetFontSize(parent.GetFontSize());
  // The text moves with a relatively positioned parent; anything else leaves it in place.
  if (parent.Position == posRelative) {
    text.Position = posRelative;
    text.Left = parent.Left;
    text.Top = parent.Top;
    text.Right = parent.Right;
    text.Bottom = parent.Bottom;
  } else {
    text.Position = posStatic;
  }
}

bool HoldsTextValuesOf(const TOrvelCssProperties& text, const TOrvelCssProperties& parent) {
  // Offsets are compared only under a relative parent; otherwise CopyTextValues leaves the text's
  // offsets at their defaults.
  const bool relative = parent.Position == posRelative;
  return text.Display == dispInlineText && SameLength(text.LineHeight, parent.LineHeight) &&
         text.ComputedLineHeight == parent.ComputedLineHeight && text.Font == parent.Font &&
         SameMetrics(text.FontMetrics, parent.FontMetrics) && text.WhiteSpace == parent.WhiteSpace &&
         text.OverflowWrap == parent.OverflowWrap && text.TextTransform == parent.TextTransform &&
         text.GetFontSize() == parent.GetFontSize() && text.Position == (relative ? posRelative : posStatic) &&
         (!relative || (SameLength(text.Left, parent.Left) && SameLength(text.Top, parent.Top) &&
                        SameLength(text.Right, parent.Right) && SameLength(text.Bottom, parent.Bottom)));
}

TOrvelCssProperties& TOrvelTextValues::For(const TOrvelCssProperties& parent) {
  const size_t hash = HashOf(parent);
  const auto [first, last] = FBlocks.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    if (HoldsTextValuesOf(*it->second, parent)) return *it->second;
  }
  auto block = std::make_unique<TOrvelCssProperties>();
  CopyTextValues(*block, parent);
  // Each block sits behind a unique_ptr, so the returned reference survives later inserts and
  // rehashing. No block is freed while the pool lives.
  return *FBlocks.emplace(hash, std::move(block))->second;
}

}  // namespace orvel
