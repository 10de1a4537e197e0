#include "engine/base/NodeArena.h"

#include <new>

#include "engine/base/BlockReserve.h"

namespace orvel {

thread_local TOrvelNodeArena* TOrvelNodeArena::FCurrent = nullptr;

namespace {

// The bytes of the group with count chunks: one chunk more, so that count aligned ones fit.
constexpr size_t GroupBytes(size_t count) { return (count + 1) * TOrvelNodeArena::kChunkBytes; }

// Gives the large blocks of the list that starts at first back to the heap; the list is then empty.
template <typename TChunk>
void DeleteLargeBlocks(TChunk*& first) {
  while (first != nullptr) {
    TChunk* next = first->Next;
    ::operator delete(static_cast<void*>(first));
    first = next;
  }
}

}  // namespace

TOrvelNodeArena::~TOrvelNodeArena() {
  DeleteGroupsFrom(0);
  DeleteLargeBlocks(FLarge);
}

TOrvelNodeArena& TOrvelNodeArena::Thread() {
  static thread_local TOrvelNodeArena* const arena = [] {
    auto* made = new TOrvelNodeArena;
    made->FReleaseWhenEmpty = true;
    return made;
  }();
  return *arena;
}

void TOrvelNodeArena::AddGroup() {
  const size_t count = GroupChunks(FGroups.size());
  auto* group = static_cast<std::byte*>(TOrvelBlockReserve::Take(GroupBytes(count)));
  ORVEL_ARENA_POISON(group, GroupBytes(count));
  FGroups.push_back(group);
  const uintptr_t start = (reinterpret_cast<uintptr_t>(group) + kChunkBytes - 1) & ~uintptr_t{kChunkBytes - 1};
  for (size_t i = 0; i < count; ++i) {
    void* memory = reinterpret_cast<void*>(start + i * kChunkBytes);
    ORVEL_ARENA_UNPOISON(memory, sizeof(TChunk));
    auto* chunk = new (memory) TChunk;
    chunk->Owner = this;
    FChunks.push_back(chunk);
  }
}

void TOrvelNodeArena::DeleteGroupsFrom(size_t first) {
  size_t chunks = 0;
  for (size_t i = 0; i < FGroups.size(); ++i) {
    const size_t count = GroupChunks(i);
    if (i < first) {
      chunks += count;
      continue;
    }
    ORVEL_ARENA_UNPOISON(FGroups[i], GroupBytes(count));
    TOrvelBlockReserve::GiveBack(FGroups[i], GroupBytes(count));
  }
  if (FGroups.size() > first) FGroups.resize(first);
  if (FChunks.size() > chunks) FChunks.resize(chunks);
}

void* TOrvelNodeArena::AllocateFresh(size_t slotBytes) {
  // The rest of the chunk in use is left unused: less than one slot's worth.
  if (FNextChunk == FChunks.size()) AddGroup();
  auto* start = reinterpret_cast<std::byte*>(FChunks[FNextChunk++]);
  FCursor = start + sizeof(TChunk);
  FEnd = start + kChunkBytes;
  void* slot = FCursor;
  FCursor += slotBytes;
  ORVEL_ARENA_UNPOISON(slot, slotBytes);
  ++FInUse;
  return slot;
}

void* TOrvelNodeArena::AllocateLarge(size_t size) {
  auto* chunk = new (::operator new(sizeof(TChunk) + size)) TChunk;
  chunk->Owner = this;
  chunk->Next = FLarge;
  if (FLarge != nullptr) FLarge->Prev = chunk;
  FLarge = chunk;
  ++FLargeCount;
  ++FInUse;
  return chunk + 1;
}

void TOrvelNodeArena::FreeLarge(TChunk& chunk) {
  if (chunk.Prev != nullptr) {
    chunk.Prev->Next = chunk.Next;
  } else {
    FLarge = chunk.Next;
  }
  if (chunk.Next != nullptr) chunk.Next->Prev = chunk.Prev;
  --FLargeCount;
  ::operator delete(static_cast<void*>(&chunk));
  if (--FInUse == 0 && FReleaseWhenEmpty) ReleaseAll();
}

void TOrvelNodeArena::ReleaseAll() {
  DeleteGroupsFrom(1);
  for (TChunk* chunk : FChunks) {
    auto* start = reinterpret_cast<std::byte*>(chunk);
    ORVEL_ARENA_POISON(start + sizeof(TChunk), kChunkBytes - sizeof(TChunk));
  }
  DeleteLargeBlocks(FLarge);
  FLargeCount = 0;
  FNextChunk = 0;
  FCursor = FEnd = nullptr;
  for (TFreeSlot*& list : FFreeLists) list = nullptr;
  FInUse = 0;
}

}  // namespace orvel
