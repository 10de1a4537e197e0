/*
 * Maps cascade keys to computed-value blocks it does not own. Keep files a block that is not yet
 * shared, Find hands it to later elements with the same key, and Forget takes it out again.
 */
#include "engine/dom/StyleSharing.h"

#include <functional>

namespace orvel {

TOrvelStyleSharing::~TOrvelStyleSharing() {
  // Each kept block is told through LeaveIndex that the cache it was handed in KeepIn is going.
  for (const auto& [key, values] : FBlocks) values->LeaveIndex();
}

size_t TOrvelStyleSharing::THash::operator()(const TOrvelSharingKey& key) const {
  size_t h = std::hash<const void*>()(key.Parent);
  h = h * 31 + std::hash<const void*>()(key.Rules);
  h = h * 31 + std::hash<const void*>()(key.Presentation);
  return (h * 31 + static_cast<uint32_t>(key.Tag)) * 31 + key.PresentationAt;
}

TOrvelValuesRef TOrvelStyleSharing::Find(const TOrvelSharingKey& key) const {
  const auto found = FBlocks.find(key);
  return found != FBlocks.end() ? TOrvelValuesRef(found->second) : TOrvelValuesRef();
}

void TOrvelStyleSharing::Keep(const TOrvelValuesRef& values, const TOrvelSharingKey& key,
                              const TOrvelValuesRef& parent) {
  if (!values || values->IsShared()) return;
  // A key already filed keeps its first block; the newcomer is not passed to KeepIn.
  if (!FBlocks.emplace(key, values.Get()).second) return;
  values->KeepIn(this, key, parent);
}

void TOrvelStyleSharing::Forget(const TOrvelSharedValues& values) {
  const auto found = FBlocks.find(values.Key());
  // Erases only when the key still maps to this very block, so a leaving block never drops another
  // one.
  if (found != FBlocks.end() && found->second == &values) FBlocks.erase(found);
}

}  // namespace orvel
