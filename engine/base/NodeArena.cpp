/*
 * Carries out the arena's slow paths. It takes groups of chunks from the block reserve and aligns
 * each chunk so that ChunkOf finds its header. It opens a fresh chunk when the current one runs
 * out, and keeps large objects in their own heap blocks on a doubly linked list. Under
 * AddressSanitizer it queues freed slots before they reach the free lists. ReleaseAll resets every
 * list and keeps only the first group.
 */
#include "engine/base/NodeArena.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "engine/base/BlockReserve.h"

namespace orvel {

// Null while no TScope is open on the thread, so Current falls back to Thread().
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
  // Made once per thread and never deleted, so slots freed during thread exit still reach a live
  // owner. Only this arena releases itself when its last slot comes back.
  static thread_local TOrvelNodeArena* const arena = [] {
    auto* made = new TOrvelNodeArena;
    made->FReleaseWhenEmpty = true;
    return made;
  }();
  return *arena;
}

void TOrvelNodeArena::AddGroup() {
  // With 8 kept chunks, groups 0 to 3 hold 8, 16, 32 and 64 chunks; every later group holds 64.
  const size_t count = GroupChunks(FGroups.size());
  auto* group = static_cast<std::byte*>(TOrvelBlockReserve::Take(GroupBytes(count)));
  ORVEL_ARENA_POISON(group, GroupBytes(count));
  FGroups.push_back(group);
  // Rounds up to the next 16 KiB boundary, so an address of 0x10008 gives 0x14000. The group's
  // extra chunk guarantees that count chunks still fit after the rounding.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(group) + kChunkBytes - 1) & ~uintptr_t{kChunkBytes - 1};
  for (size_t i = 0; i < count; ++i) {
    void* memory = reinterpret_cast<void*>(start + i * kChunkBytes);
    ORVEL_ARENA_UNPOISON(memory, sizeof(TChunk));
    // The header at the chunk's aligned start is what ChunkOf reaches by masking any slot address.
    auto* chunk = new (memory) TChunk;
    chunk->Owner = this;
    FChunks.push_back(chunk);
  }
}

void TOrvelNodeArena::DeleteGroupsFrom(size_t first) {
  size_t chunks = 0;
  for (size_t i = 0; i < FGroups.size(); ++i) {
    // Recomputes each group's size exactly as AddGroup did, so the FChunks belonging to kept
    // groups can be counted and the rest cut off.
    const size_t count = GroupChunks(i);
    if (i < first) {
      chunks += count;
      continue;
    }
    // Unpoisoned before it goes back, so the reserve may touch the block.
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
  // Slots start after the 64-byte header, a multiple of kGranule, so the alignment holds.
  FCursor = start + sizeof(TChunk);
  FEnd = start + kChunkBytes;
  void* slot = FCursor;
  FCursor += slotBytes;
  ORVEL_ARENA_UNPOISON(slot, slotBytes);
  ++FInUse;
  return slot;
}

void* TOrvelNodeArena::AllocateLarge(size_t size) {
  // Size 0 also arrives here. The object follows the header, which LargeOf steps back over.
  auto* chunk = new (::operator new(sizeof(TChunk) + size)) TChunk;
  chunk->Owner = this;
  // Pushed at the head so that FreeLarge can unlink a block in constant time.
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
  // For the thread's arena, the last slot coming back gives the chunks beyond the first group
  // away.
  if (--FInUse == 0 && FReleaseWhenEmpty) ReleaseAll();
}

size_t TOrvelNodeArena::DefaultQuarantine() {
#if defined(ORVEL_ADDRESS_SANITIZER)
  // The sanitizer reads its options from the environment; its quarantine is on unless they set its
  // size to 0.
  static const size_t bytes = [] {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string_view rest = options != nullptr ? options : "";
    constexpr std::string_view kName = "quarantine_size_mb=";
    size_t limit = kQuarantineBytes;
    // Every occurrence is read, so the last one wins; only the exact value "0" turns the
    // quarantine off.
    for (size_t at = rest.find(kName); at != std::string_view::npos; at = rest.find(kName, at + 1)) {
      // The whole option's name, not the end of another's (thread_local_quarantine_size_kb is not it).
      if (at > 0 && rest[at - 1] != ':' && rest[at - 1] != ' ' && rest[at - 1] != ',') continue;
      const std::string_view value = rest.substr(at + kName.size(), rest.find_first_of(": ,", at) - at - kName.size());
      limit = value == "0" ? 0 : kQuarantineBytes;
    }
    return limit;
  }();
  return bytes;
#else
  return 0;
#endif
}

void TOrvelNodeArena::SetQuarantine([[maybe_unused]] size_t bytes) {
#if defined(ORVEL_ADDRESS_SANITIZER)
  // Lowering the limit releases the excess at once.
  FQuarantineLimit = bytes;
  ShrinkQuarantine();
#endif
}

#if defined(ORVEL_ADDRESS_SANITIZER)
void TOrvelNodeArena::Quarantine(void* memory, size_t sizeClass) {
  static_assert(sizeof(TQuarantinedSlot) <= kGranule);
  auto* slot = static_cast<TQuarantinedSlot*>(memory);
  // The link is written before the whole slot is poisoned. The newest slot's header is unpoisoned
  // only for as long as it takes to link the new slot.
  slot->Next = nullptr;
  slot->SizeClass = sizeClass;
  ORVEL_ARENA_POISON(slot, (sizeClass + 1) * kGranule);
  if (FQuarantineNewest != nullptr) {
    ORVEL_ARENA_UNPOISON(FQuarantineNewest, sizeof(TQuarantinedSlot));
    FQuarantineNewest->Next = slot;
    ORVEL_ARENA_POISON(FQuarantineNewest, sizeof(TQuarantinedSlot));
  } else {
    FQuarantineOldest = slot;
  }
  FQuarantineNewest = slot;
  // Counts the full slot size, matching what ShrinkQuarantine subtracts.
  FQuarantineBytes += (sizeClass + 1) * kGranule;
  ShrinkQuarantine();
}

void TOrvelNodeArena::ShrinkQuarantine() {
  while (FQuarantineOldest != nullptr && FQuarantineBytes > FQuarantineLimit) {
    TQuarantinedSlot* oldest = FQuarantineOldest;
    ORVEL_ARENA_UNPOISON(oldest, sizeof(TQuarantinedSlot));
    FQuarantineOldest = oldest->Next;
    if (FQuarantineOldest == nullptr) FQuarantineNewest = nullptr;
    const size_t sizeClass = oldest->SizeClass;
    FQuarantineBytes -= (sizeClass + 1) * kGranule;
    // PutOnFreeList overwrites the slot's first word with the free-list link and poisons it again.
    PutOnFreeList(oldest, sizeClass);
  }
}
#endif

void TOrvelNodeArena::ReleaseAll() {
#if defined(ORVEL_ADDRESS_SANITIZER)
  // Quarantined slots are dropped rather than freed, since every free list is reset below.
  FQuarantineOldest = FQuarantineNewest = nullptr;
  FQuarantineBytes = 0;
#endif
  DeleteGroupsFrom(1);
  for (TChunk* chunk : FChunks) {
    auto* start = reinterpret_cast<std::byte*>(chunk);
    // Only the payload is poisoned; the header stays readable for ChunkOf.
    ORVEL_ARENA_POISON(start + sizeof(TChunk), kChunkBytes - sizeof(TChunk));
  }
  DeleteLargeBlocks(FLarge);
  FLargeCount = 0;
  FNextChunk = 0;
  FCursor = FEnd = nullptr;
  // Every list would otherwise point into chunks that are reset or given back.
  for (TFreeSlot*& list : FFreeLists) list = nullptr;
  FInUse = 0;
}

}  // namespace orvel
