#include "engine/base/NodePool.h"

#include "engine/base/BlockReserve.h"

#define ORVEL_POISON(memory, size) ORVEL_NODE_POOL_POISON(memory, size)
#define ORVEL_UNPOISON(memory, size) ORVEL_NODE_POOL_UNPOISON(memory, size)

namespace orvel {

TOrvelNodePool::~TOrvelNodePool() {
  // Slots still in use at the end of the thread belong to objects that were never freed; their
  // blocks stay with them.
  if (InUse == 0) Release(0);
}

void* TOrvelNodePool::AllocateFresh(size_t sizeClass) {
  const size_t slotBytes = (sizeClass + 1) * kGranule;
  if (static_cast<size_t>(BlockEnd - Cursor) < slotBytes) {
    // The rest of the block in use is left unused: less than one slot's worth.
    if (NextBlock == FBlocks.size()) {
      auto* block = static_cast<std::byte*>(TOrvelBlockReserve::Take(kBlockBytes));
      ORVEL_POISON(block, kBlockBytes);
      FBlocks.push_back(block);
    }
    Cursor = FBlocks[NextBlock++];
    BlockEnd = Cursor + kBlockBytes;
  }
  void* slot = Cursor;
  Cursor += slotBytes;
  ORVEL_UNPOISON(slot, slotBytes);
  ++InUse;
  return slot;
}

void TOrvelNodePool::Release(size_t kept) {
  for (size_t i = kept; i < FBlocks.size(); ++i) {
    ORVEL_UNPOISON(FBlocks[i], kBlockBytes);
    TOrvelBlockReserve::GiveBack(FBlocks[i], kBlockBytes);
  }
  if (FBlocks.size() > kept) FBlocks.resize(kept);
  if (kept == 0) FBlocks.shrink_to_fit();
  for (std::byte* block : FBlocks) ORVEL_POISON(block, kBlockBytes);
  NextBlock = 0;
  Cursor = BlockEnd = nullptr;
  for (TFreeSlot*& list : FreeLists) list = nullptr;
}

}  // namespace orvel
