#include "engine/dom/StyleSharing.h"

#include <functional>

namespace orvel {

TOrvelStyleSharing::~TOrvelStyleSharing() {
  for (const auto& [key, values] : FBlocks) values->LeaveIndex();
}

size_t TOrvelStyleSharing::THash::operator()(const TKey& key) const {
  const size_t h = std::hash<const void*>()(key.Parent);
  const size_t r = std::hash<const void*>()(key.Rules);
  return (h * 31 + r) * 31 + static_cast<size_t>(static_cast<uint32_t>(key.Tag));
}

TOrvelValuesRef TOrvelStyleSharing::Find(const TOrvelValuesRef& parent, const void* rules, int32_t tag) const {
  const auto found = FBlocks.find({parent.Get(), rules, tag});
  return found != FBlocks.end() ? TOrvelValuesRef(found->second) : TOrvelValuesRef();
}

void TOrvelStyleSharing::Keep(const TOrvelValuesRef& values, const TOrvelValuesRef& parent, const void* rules,
                              int32_t tag) {
  if (!values || values->IsShared()) return;
  if (!FBlocks.emplace(TKey{parent.Get(), rules, tag}, values.Get()).second) return;
  values->KeepIn(this, parent, rules, tag);
}

void TOrvelStyleSharing::Forget(const TOrvelSharedValues& values) {
  const auto found = FBlocks.find({values.KeyParent(), values.KeyRules(), values.KeyKind()});
  if (found != FBlocks.end() && found->second == &values) FBlocks.erase(found);
}

}  // namespace orvel
