/*
 * Keeps freed blocks per thread on shelves, one shelf per exact byte size, up to kKeptBytes in
 * all. Take pops the newest block from the shelf of its size and unpoisons it, or falls back to
 * operator new. GiveBack shelves and poisons a block while the total stays within the bound, and
 * deletes it otherwise. Clear deletes every shelved block but keeps the shelves themselves.
 */
#include "engine/base/BlockReserve.h"

#include <new>
#include <vector>

#include "engine/base/NodeArena.h"

namespace orvel {
namespace {

// The waiting blocks by size: the allocators ask for a few sizes only (an arena's groups double up to
// a limit).
struct TReserve {
  struct TShelf {
    size_t Bytes;
    std::vector<void*> Blocks;
  };
  std::vector<TShelf> Shelves;
  size_t Kept = 0;

  TShelf& ShelfOf(size_t bytes) {
    for (TShelf& shelf : Shelves) {
      if (shelf.Bytes == bytes) return shelf;
    }
    return Shelves.emplace_back(TShelf{bytes, {}});
  }
};

TReserve& ReserveOfThread() {
  static thread_local TReserve* const reserve = new TReserve;
  return *reserve;
}

}  // namespace

void* TOrvelBlockReserve::Take(size_t bytes) {
  TReserve& reserve = ReserveOfThread();
  for (TReserve::TShelf& shelf : reserve.Shelves) {
    if (shelf.Bytes != bytes || shelf.Blocks.empty()) continue;
    void* block = shelf.Blocks.back();
    shelf.Blocks.pop_back();
    reserve.Kept -= bytes;
    ORVEL_ARENA_UNPOISON(block, bytes);
    return block;
  }
  return ::operator new(bytes);
}

void TOrvelBlockReserve::GiveBack(void* block, size_t bytes) {
  if (block == nullptr) return;
  TReserve& reserve = ReserveOfThread();
  // Reaching the bound exactly still keeps the block: 30 MiB kept plus a 2 MiB block makes 32 MiB
  // and stays, while plus a 4 MiB block goes to the heap.
  if (reserve.Kept + bytes > kKeptBytes) {
    ::operator delete(block);
    return;
  }
  reserve.ShelfOf(bytes).Blocks.push_back(block);
  reserve.Kept += bytes;
  ORVEL_ARENA_POISON(block, bytes);
}

size_t TOrvelBlockReserve::KeptBytes() { return ReserveOfThread().Kept; }

void TOrvelBlockReserve::Clear() {
  TReserve& reserve = ReserveOfThread();
  for (TReserve::TShelf& shelf : reserve.Shelves) {
    for (void* block : shelf.Blocks) {
      ORVEL_ARENA_UNPOISON(block, shelf.Bytes);
      ::operator delete(block);
    }
    shelf.Blocks.clear();
  }
  reserve.Kept = 0;
}

}  // namespace orvel
