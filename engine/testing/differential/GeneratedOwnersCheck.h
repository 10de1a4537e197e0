#pragma once
// The document's list of the nodes that own generated nodes (TOrvelDocument::GeneratedOwners)
// against a walk of every node the document holds: the list is what the teardown and the refresh
// read instead of every node, so a node missing from it would leak its generated nodes, and a freed
// one still in it would be read after it went. Header only: the tests of the document and the
// differential check both ask it, and the testing library itself knows no document.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"

namespace orvel {

// The first thing the list gets wrong; empty when nothing. Every listed node is one the document
// holds (registered, or removed and awaiting release), not generated itself, and listed once; every
// node the document holds that has a generated child is listed, unless the document lists none
// (GeneratedOwnersUnlisted); and the generated nodes reached through the list, or the walk that
// stands in for it (ForEachGenerated), are those that a walk of every held node finds.
inline std::string GeneratedOwnersDifference(const TOrvelDocument& document) {
  std::unordered_set<const TOrvelElement*> held;
  std::vector<TOrvelElement*> fresh;  // the generated nodes a walk of every held node finds
  for (const TOrvelNodeList* nodes : {&document.Elements, &document.DeferredReleases}) {
    for (const TOrvelOwnedNode& node : *nodes) {
      held.insert(node.get());
      // A generated node that left its owner waits with its own: its owner lists it no more.
      if (!node->IsGeneratedNode())
        ForEachOwnedGenerated(*node, [&](TOrvelElement* generated) { fresh.push_back(generated); });
    }
  }
  if (document.GeneratedOwnersUnlisted && !document.GeneratedOwners.empty()) return "owners listed when none are to be";
  std::unordered_set<const TOrvelElement*> listed;
  for (const TOrvelElement* owner : document.GeneratedOwners) {
    // Only a held node is read: a listed node that went is known by its address alone.
    if (!held.contains(owner)) return "a listed owner is no node of the document";
    if (owner->IsGeneratedNode()) return "a generated node is listed: " + owner->GetDebugName();
    if (!listed.insert(owner).second) return "listed twice: " + owner->GetDebugName();
  }
  for (const TOrvelNodeList* nodes : {&document.Elements, &document.DeferredReleases}) {
    for (const TOrvelOwnedNode& node : *nodes) {
      if (document.GeneratedOwnersUnlisted || node->IsGeneratedNode() || listed.contains(node.get())) continue;
      const auto& children = node->GetChildren();
      if (std::any_of(children.begin(), children.end(),
                      [](const TOrvelElement* child) { return child->IsGeneratedNode(); }))
        return "an owner of generated nodes is not listed: " + node->GetDebugName();
    }
  }
  std::vector<TOrvelElement*> visited;
  document.ForEachGenerated([&](TOrvelElement& node) { visited.push_back(&node); });
  std::sort(fresh.begin(), fresh.end());
  std::sort(visited.begin(), visited.end());
  if (visited != fresh)
    return "the walk of the listed owners reaches " + std::to_string(visited.size()) +
           " generated nodes, a walk of every node " + std::to_string(fresh.size()) + " (or others)";
  return {};
}

}  // namespace orvel
