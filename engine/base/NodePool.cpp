#include "engine/base/NodePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVEL_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define ORVEL_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define ORVEL_POISON(memory, size) ((void)(memory), (void)(size))
#define ORVEL_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

namespace orvel {

TOrvelNodePool::~TOrvelNodePool() {
  // Slots still in use at the end of the thread belong to objects that were never freed; their
  // blocks stay with them.
  if (InUse == 0) Release(0);
}

TOrvelNodePool& TOrvelNodePool::OfThread() {
  // Never destroyed: its kept blocks stay for whatever the thread still frees on its way out, and
  // the end of the process gives them back.
  static thread_local TOrvelNodePool* const pool = new TOrvelNodePool;
  return *pool;
}

void* TOrvelNodePool::Allocate(size_t size) {
  if (size == 0 || size > kLargestSlot) return ::operator new(size);
  const size_t sizeClass = (size - 1) / kGranule;
  const size_t slotBytes = (sizeClass + 1) * kGranule;
  void* slot;
  if (TFreeSlot* free = FreeLists[sizeClass]; free != nullptr) {
    ORVEL_UNPOISON(free, slotBytes);
    FreeLists[sizeClass] = free->Next;
    slot = free;
  } else {
    if (static_cast<size_t>(BlockEnd - Cursor) < slotBytes) {
      // The rest of the block in use is left unused: less than one slot's worth.
      if (NextBlock == FBlocks.size()) {
        auto* block = static_cast<std::byte*>(::operator new(kBlockBytes));
        ORVEL_POISON(block, kBlockBytes);
        FBlocks.push_back(block);
      }
      Cursor = FBlocks[NextBlock++];
      BlockEnd = Cursor + kBlockBytes;
    }
    slot = Cursor;
    Cursor += slotBytes;
    ORVEL_UNPOISON(slot, slotBytes);
  }
  ++InUse;
  return slot;
}

void TOrvelNodePool::Free(void* memory, size_t size) {
  if (memory == nullptr) return;
  if (size == 0 || size > kLargestSlot) {
    ::operator delete(memory);
    return;
  }
  const size_t sizeClass = (size - 1) / kGranule;
  auto* slot = static_cast<TFreeSlot*>(memory);
  slot->Next = FreeLists[sizeClass];
  FreeLists[sizeClass] = slot;
  ORVEL_POISON(slot, (sizeClass + 1) * kGranule);
  if (--InUse == 0) Release(kKeptBlocks);
}

void TOrvelNodePool::Release(size_t kept) {
  for (size_t i = kept; i < FBlocks.size(); ++i) {
    ORVEL_UNPOISON(FBlocks[i], kBlockBytes);
    ::operator delete(FBlocks[i]);
  }
  if (FBlocks.size() > kept) FBlocks.resize(kept);
  if (kept == 0) FBlocks.shrink_to_fit();
  for (std::byte* block : FBlocks) ORVEL_POISON(block, kBlockBytes);
  NextBlock = 0;
  Cursor = BlockEnd = nullptr;
  for (TFreeSlot*& list : FreeLists) list = nullptr;
}

}  // namespace orvel
