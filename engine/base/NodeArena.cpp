#include "engine/base/NodeArena.h"

#include <new>

namespace orvel {

thread_local TOrvelNodeArena* TOrvelNodeArena::FCurrent = nullptr;

TOrvelNodeArena::~TOrvelNodeArena() {
  for (TChunk* chunk : FChunks) DeleteChunk(chunk);
  while (FLarge != nullptr) {
    TChunk* next = FLarge->Next;
    DeleteChunk(FLarge);
    FLarge = next;
  }
}

TOrvelNodeArena& TOrvelNodeArena::Default() {
  // Never destroyed: objects freed on the thread's way out still find it.
  static thread_local TOrvelNodeArena* const arena = [] {
    auto* made = new TOrvelNodeArena;
    made->FReleaseWhenEmpty = true;
    return made;
  }();
  return *arena;
}

TOrvelNodeArena::TChunk* TOrvelNodeArena::NewChunk(size_t bytes) {
  void* memory = ::operator new (bytes, std::align_val_t{kChunkBytes});
  ORVEL_NODE_POOL_POISON(memory, bytes);
  ORVEL_NODE_POOL_UNPOISON(memory, sizeof(TChunk));
  auto* chunk = new (memory) TChunk;
  chunk->Bytes = bytes;
  return chunk;
}

void TOrvelNodeArena::DeleteChunk(TChunk* chunk) {
  ORVEL_NODE_POOL_UNPOISON(chunk, chunk->Bytes);
  ::operator delete (static_cast<void*>(chunk), std::align_val_t{kChunkBytes});
}

void* TOrvelNodeArena::AllocateFresh(size_t slotBytes) {
  // The rest of the chunk in use is left unused: less than one slot's worth.
  if (FNextChunk == FChunks.size()) {
    TChunk* chunk = NewChunk(kChunkBytes);
    chunk->Owner = this;
    FChunks.push_back(chunk);
  }
  auto* start = reinterpret_cast<std::byte*>(FChunks[FNextChunk++]);
  FCursor = start + sizeof(TChunk);
  FEnd = start + kChunkBytes;
  void* slot = FCursor;
  FCursor += slotBytes;
  ORVEL_NODE_POOL_UNPOISON(slot, slotBytes);
  ++FInUse;
  return slot;
}

void* TOrvelNodeArena::AllocateLarge(size_t size) {
  const size_t bytes = (sizeof(TChunk) + size + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
  TChunk* chunk = NewChunk(bytes);
  chunk->Owner = this;
  chunk->Large = true;
  chunk->Next = FLarge;
  if (FLarge != nullptr) FLarge->Prev = chunk;
  FLarge = chunk;
  ++FLargeCount;
  ++FInUse;
  void* memory = chunk + 1;
  ORVEL_NODE_POOL_UNPOISON(memory, size);
  return memory;
}

void TOrvelNodeArena::FreeLarge(TChunk& chunk) {
  if (chunk.Prev != nullptr) {
    chunk.Prev->Next = chunk.Next;
  } else {
    FLarge = chunk.Next;
  }
  if (chunk.Next != nullptr) chunk.Next->Prev = chunk.Prev;
  --FLargeCount;
  DeleteChunk(&chunk);
  if (--FInUse == 0 && FReleaseWhenEmpty) ReleaseAll();
}

void TOrvelNodeArena::ReleaseAll() {
  for (size_t i = kKeptChunks; i < FChunks.size(); ++i) DeleteChunk(FChunks[i]);
  if (FChunks.size() > kKeptChunks) FChunks.resize(kKeptChunks);
  for (TChunk* chunk : FChunks) {
    auto* start = reinterpret_cast<std::byte*>(chunk);
    ORVEL_NODE_POOL_POISON(start + sizeof(TChunk), kChunkBytes - sizeof(TChunk));
  }
  while (FLarge != nullptr) {
    TChunk* next = FLarge->Next;
    DeleteChunk(FLarge);
    FLarge = next;
  }
  FLargeCount = 0;
  FNextChunk = 0;
  FCursor = FEnd = nullptr;
  for (TFreeSlot*& list : FFreeLists) list = nullptr;
  FInUse = 0;
}

}  // namespace orvel
