/*
 * Caches merges of declared-value blocks so that alike elements share one kept result. Merge
 * hashes the held block's address with the merged blocks' addresses, then probes an open-addressed
 * slot table that indexes FMerges, whose block runs sit in FBlocks. On a miss it merges, records
 * the result and marks it kept. UseSheet drops everything when a known sheet's serial changes, and
 * Clear unmarks results so holders may write them.
 */
#include "engine/style/DeclaredBlocks.h"

#include <algorithm>
#include <functional>

#include "engine/base/CacheSwitch.h"
#include "engine/css/Stylesheet.h"

namespace orvel {

size_t TOrvelDeclaredBlocks::HashOf(const TOrvelStyle* from, std::span<const TOrvelStyle* const> blocks) {
  // Seeding with the held block makes the same blocks merged after different holders hash apart.
  size_t hash = std::hash<const void*>()(from) ^ blocks.size();
  for (const TOrvelStyle* block : blocks)
    hash ^= std::hash<const void*>()(block) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash;
}

size_t TOrvelDeclaredBlocks::SlotOf(size_t hash, const TOrvelStyle* from,
                                    std::span<const TOrvelStyle* const> blocks) const {
  // Size is a power of two (64, then doubled), so masking wraps the probe.
  const size_t mask = FSlots.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (FSlots[slot] == 0) return slot;
    const TMerge& merge = FMerges[FSlots[slot] - 1];
    if (merge.Hash == hash && merge.From == from && merge.Count == blocks.size() &&
        std::equal(blocks.begin(), blocks.end(), FBlocks.begin() + merge.First))
      return slot;
  }
}

void TOrvelDeclaredBlocks::Grow() {
  // Entries are placed again from stored hashes because the mask changes.
  FSlots.assign(std::max<size_t>(64, FSlots.size() * 2), 0);
  const size_t mask = FSlots.size() - 1;
  for (size_t i = 0; i < FMerges.size(); ++i) {
    size_t slot = FMerges[i].Hash & mask;
    while (FSlots[slot] != 0) slot = (slot + 1) & mask;
    FSlots[slot] = static_cast<uint32_t>(i + 1);
  }
}

void TOrvelDeclaredBlocks::Merge(TOrvelStyleRef& held, std::span<const TOrvelStyle* const> blocks) {
  // A block the table did not make may change or go, and another take its address: it is merged
  // where it is (or into a copy, when another holder reads it).
  if (!OrvelCachesEnabled || (held && !held.Kept()) || FMerges.size() >= UINT32_MAX - 1 ||
      FBlocks.size() + blocks.size() >= UINT32_MAX) {
    if (!blocks.empty()) held.Mutable().MergeFrom(blocks);
    return;
  }
  // Keeps the table at most half full, so probing ends; for example, 32 merges in 64 slots grow it
  // to 128 first.
  if (FMerges.size() * 2 >= FSlots.size()) Grow();
  const TOrvelStyle* const from = held.Get();
  const size_t hash = HashOf(from, blocks);
  const size_t slot = SlotOf(hash, from, blocks);
  // On a hit, held takes the first identical merge's result, which may be null.
  if (FSlots[slot] != 0) {
    held = FMerges[FSlots[slot] - 1].Result;
    return;
  }
  TOrvelStyleRef result = held;
  if (!blocks.empty()) result.Mutable().MergeFrom(blocks);
  // An empty result is stored as null, so later hits also yield null.
  if (result && !result->IsEmpty())
    result.SetKept(true);
  else
    result.Reset();
  FMerges.push_back({hash, from, static_cast<uint32_t>(FBlocks.size()), static_cast<uint32_t>(blocks.size()), result});
  FBlocks.insert(FBlocks.end(), blocks.begin(), blocks.end());
  // Stored plus one, since 0 marks a free slot.
  FSlots[slot] = static_cast<uint32_t>(FMerges.size());
  held = std::move(result);
}

void TOrvelDeclaredBlocks::UseSheet(const TOrvelStylesheet& sheet) {
  for (auto& [known, serial] : FSheets) {
    if (known != &sheet) continue;
    if (serial == sheet.Serial) return;
    // The break matters because Clear empties FSheets mid-loop.
    Clear();
    break;
  }
  FSheets.emplace_back(&sheet, sheet.Serial);
}

void TOrvelDeclaredBlocks::Clear() {
  // The blocks stay with their elements, which may now write them once they hold them alone.
  for (TMerge& merge : FMerges) merge.Result.SetKept(false);
  // Swapping with an empty vector releases capacity, which clear would keep.
  std::vector<TMerge>().swap(FMerges);
  std::vector<const TOrvelStyle*>().swap(FBlocks);
  std::vector<uint32_t>().swap(FSlots);
  FSheets.clear();
}

}  // namespace orvel
