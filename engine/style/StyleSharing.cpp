/*
 * Keeps computed-value blocks findable by the inputs that computed them (FBlocks, with a small
 * ring of recent hits in front), by a hash of a few of their values (FByValues) and by text key
 * (FTextBlocks). A block records the keys it is filed under, so Forget can erase just the entries
 * that point at it. The tables hold plain pointers; only LetGoOfBlocks and ForgetKeys take links
 * for a while, so blocks released in a chain are not freed in the middle of a walk.
 */
#include "engine/style/StyleSharing.h"

#include <bit>
#include <functional>
#include <vector>

#include "engine/base/WorkCounters.h"

namespace orvel {

TOrvelStyleSharing::~TOrvelStyleSharing() { LetGoOfBlocks(); }

void TOrvelStyleSharing::LetGoOfBlocks() {
  // Blocks that outlive the cache: held while they let go of it, since letting go of their keys
  // may free other blocks.
  std::vector<TOrvelValuesRef> kept;
  kept.reserve(FByValues.size());
  for (const auto& [hash, values] : FByValues) kept.emplace_back(values);
  for (const auto& [key, values] : FTextBlocks) kept.emplace_back(values);
  // Every table is cleared before LeaveIndex runs on any block, so whatever a block does as it
  // leaves, or as the last of kept goes, meets empty tables.
  FBlocks.clear();
  FRecent.fill({});
  FByValues.clear();
  FTextBlocks.clear();
  for (const TOrvelValuesRef& values : kept) values->LeaveIndex();
}

void TOrvelStyleSharing::ForgetKeys(const std::function<bool(const TOrvelSharingKey&)>& names) {
  // Held while their keys go: a key's parent block, which goes with it, may hold the last link to
  // another block of the table.
  std::vector<TOrvelValuesRef> keyed;
  // Only FBlocks entries go; the blocks stay in FByValues, so a search by equal values still finds
  // them.
  for (auto at = FBlocks.begin(); at != FBlocks.end();) {
    if (!names(at->first)) {
      ++at;
      continue;
    }
    keyed.emplace_back(at->second);
    at = FBlocks.erase(at);
  }
  // The ring copies FBlocks keys, so the same test clears it.
  for (TRecent& recent : FRecent) {
    if (recent.Values != nullptr && names(recent.Key)) recent = {};
  }
  for (const TOrvelValuesRef& values : keyed) values->ForgetKeys(names);
}

size_t TOrvelStyleSharing::THash::operator()(const TOrvelSharingKey& key) const {
  // Each field is multiplied by 31 before the next is added, so which field holds an address
  // changes the hash.
  size_t h = std::hash<const void*>()(key.Parent);
  h = h * 31 + std::hash<const void*>()(key.Rules);
  h = h * 31 + std::hash<const void*>()(key.Presentation);
  h = h * 31 + std::hash<const void*>()(key.Class);
  return ((h * 31 + static_cast<uint32_t>(key.Tag)) * 31 + key.PresentationAt) * 31 + key.Media;
}

uint32_t TOrvelStyleSharing::MediaKey(const TOrvelMediaFeatures& media) {
  // A new number whenever the features differ from the last call's: features A, then B, then A
  // again give k, k+1 and k+2, so keys made under the first A are not found after the return.
  if (!(media == FMedia)) {
    FMedia = media;
    ++FMediaKey;
  }
  return FMediaKey;
}

TOrvelValuesRef TOrvelStyleSharing::Find(const TOrvelSharingKey& key) const {
  // At most kRecent (4) keys are compared in turn; a miss goes to the table, and FindKept puts its
  // hit into the ring.
  for (const TRecent& recent : FRecent) {
    if (recent.Values != nullptr && recent.Key == key) return TOrvelValuesRef(recent.Values);
  }
  return TOrvelValuesRef(FindKept(key));
}

TOrvelSharedValues* TOrvelStyleSharing::FindKept(const TOrvelSharingKey& key) const {
  const auto found = FBlocks.find(key);
  if (found == FBlocks.end()) return nullptr;
  Recall(key, found->second);
  return found->second;
}

size_t TOrvelStyleSharing::HashOfValues(const TOrvelCssProperties& values) {
  const auto bits = [](float value) { return static_cast<size_t>(std::bit_cast<uint32_t>(value)); };
  size_t h = values.Display | values.Position << 8 | values.Float << 16 | values.WhiteSpace << 24;
  h = h * 31 + static_cast<size_t>(values.Font);
  h = h * 31 + bits(values.GetFontSize());
  h = h * 31 + (values.Color.R | values.Color.G << 8 | values.Color.B << 16);
  // For bit patterns a and b the pair adds a+7b, so swapped top and left values add b+7a instead.
  h = h * 31 + bits(values.MarginTop.Value()) + bits(values.MarginLeft.Value()) * 7;
  h = h * 31 + bits(values.PaddingTop.Value()) + bits(values.PaddingLeft.Value()) * 7;
  h = h * 31 + bits(values.Width.Value()) + bits(values.Borders.Top.Width.Value()) * 7;
  return h * 31 + (values.Background.Color.R | values.Background.Color.G << 8 | values.Background.Color.B << 16);
}

TOrvelValuesRef TOrvelStyleSharing::FindEqual(const TOrvelCssProperties& values) const {
  const auto [first, last] = FByValues.equal_range(HashOfValues(values));
  for (auto at = first; at != last; ++at) {
    // KeepValues files at most kMostPerHash (4) blocks under a hash, which bounds these
    // comparisons.
    ++OrvelWork.SharingCompares;
    if (at->second->Values == values) return TOrvelValuesRef(at->second);
  }
  return {};
}

void TOrvelStyleSharing::KeepValues(const TOrvelValuesRef& values) {
  if (!values || values->IsKeptBy(this) || values->IsShared()) return;
  // The block is marked kept even past the per-hash limit, so Keep can still file it by key while
  // FindEqual will not find it.
  values->KeepIn(this);
  // A few blocks per hash: elements whose values differ only where the hash does not look (each with
  // a z-index or a height of its own) would otherwise each compare every one kept before them.
  const size_t hash = HashOfValues(values->Values);
  if (FByValues.count(hash) < kMostPerHash) FByValues.emplace(hash, values.Get());
}

void TOrvelStyleSharing::Keep(const TOrvelValuesRef& values, const TOrvelSharingKey& key,
                              const TOrvelValuesRef& parent) {
  KeepValues(values);
  // Only the first block filed under a key stays; a later one is neither filed nor told of the
  // key.
  if (values && values->IsKeptBy(this) && FBlocks.emplace(key, values.Get()).second) {
    values->AddKey(key, parent);
    Recall(key, values.Get());
  }
}

void TOrvelStyleSharing::Forget(const TOrvelSharedValues& values) {
  for (TRecent& recent : FRecent) {
    if (recent.Values == &values) recent = {};
  }
  values.ForEachKey([&](const TOrvelSharingKey& key) {
    const auto found = FBlocks.find(key);
    // Erased only where the entry still points at this block.
    if (found != FBlocks.end() && found->second == &values) FBlocks.erase(found);
  });
  const auto [first, last] = FByValues.equal_range(HashOfValues(values.Values));
  for (auto at = first; at != last; ++at) {
    if (at->second == &values) {
      FByValues.erase(at);
      return;
    }
  }
  const auto text = FTextBlocks.find(TOrvelSharedValues::TextKeyOf(values.Values));
  if (text != FTextBlocks.end() && text->second == &values) FTextBlocks.erase(text);
}

TOrvelSharedValues* TOrvelStyleSharing::FindTextBlock(const TOrvelTextKey& key) const {
  const auto found = FTextBlocks.find(key);
  return found != FTextBlocks.end() ? found->second : nullptr;
}

void TOrvelStyleSharing::KeepTextBlock(const TOrvelTextKey& key, TOrvelSharedValues& values) {
  // Only a new key marks the block kept.
  if (FTextBlocks.emplace(key, &values).second) values.KeepIn(this);
}

}  // namespace orvel
