#pragma once
// Orvel.DeclaredBlocks: the document's blocks of its elements' declared values, one per merge.
//
// An element's declared values are the blocks of its matched rules and its presentational
// declarations, merged in cascade order. Alike elements (the paragraphs of a page, the items of a
// list) merge the same blocks in the same order. Each used to keep a copy of the same values, and
// a sheet whose n rules all match n elements had each element gather and merge n blocks. The table
// merges each sequence once: an element that adds blocks to the block it holds gets the block that
// the same merge gave the first element, held by a counted link (TOrvelStyleRef). A block the
// table keeps is read only; an element that writes to its values (its inline style, var() and
// calc() resolved against its own values) writes a copy of its own.
//
// The table knows a merge by the addresses of the blocks merged, which must therefore stay where
// they are, unchanged, as long as it does: the blocks of the document's style sheets (the table
// forgets all it knows when a sheet it met gives way to another sheet at the same address) and the
// presentational declarations that the document interns. With the engine's caches switched off
// (CacheSwitch.h) every merge is made afresh.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/css/Style.h"

namespace orvel {

class TOrvelStylesheet;

class TOrvelDeclaredBlocks {
 public:
  TOrvelDeclaredBlocks() = default;
  ~TOrvelDeclaredBlocks() { Clear(); }
  TOrvelDeclaredBlocks(const TOrvelDeclaredBlocks&) = delete;
  TOrvelDeclaredBlocks& operator=(const TOrvelDeclaredBlocks&) = delete;

  // Merges the blocks, in order and under the importance rule, after the values held: held then
  // links to the table's block of that merge (null when the values are none). Values held in a
  // block the table did not make are merged where they are.
  void Merge(TOrvelStyleRef& held, std::span<const TOrvelStyle* const> blocks);
  // Before the blocks of a sheet are merged: forgets every merge when another sheet stood at its
  // address before.
  void UseSheet(const TOrvelStylesheet& sheet);
  // Forgets every merge; the blocks stay with the elements that hold them.
  void Clear();
  size_t Size() const { return FMerges.size(); }

 private:
  struct TMerge {
    size_t Hash;
    const TOrvelStyle* From;  // a block the table made, or null
    uint32_t First;           // the blocks merged: FBlocks[First, First + Count)
    uint32_t Count;
    TOrvelStyleRef Result;
  };

  static size_t HashOf(const TOrvelStyle* from, std::span<const TOrvelStyle* const> blocks);
  // The merge's slot in FSlots: its entry, or the empty slot where it would go.
  size_t SlotOf(size_t hash, const TOrvelStyle* from, std::span<const TOrvelStyle* const> blocks) const;
  void Grow();

  std::vector<TMerge> FMerges;
  std::vector<const TOrvelStyle*> FBlocks;  // the blocks of every merge, one run each
  std::vector<uint32_t> FSlots;             // by hash, open addressing: an index into FMerges plus 1; 0 free
  std::vector<std::pair<const TOrvelStylesheet*, uint64_t>> FSheets;  // each sheet met, with its serial
};

}  // namespace orvel
