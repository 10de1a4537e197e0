#pragma once
// Orvel.NodeArena: the memory of the engine's many small objects: a document's nodes and the small
// lists they keep, a page's render tree with its lines. A page makes them by the ten thousand and
// frees them all together; from the general heap each would cost a full allocation and a full
// release. An arena hands out slots of a few sizes from large chunks and takes them back onto a
// free list per size, so that a structure that remakes its parts (the lines of every layout) reuses
// their memory instead of growing. A structure torn down whole needs no slot-by-slot free: its
// owner lets go of the objects that hold nothing outside the arena without destroying them one by
// one, and ReleaseAll gives every chunk back at once.
//
// Every chunk is aligned to its size and starts with a note of the arena it belongs to: a slot
// freed on its own finds its arena from its address alone, whatever arena was current when it was
// made, so one kind of arena serves the thread, each document's nodes and each render tree. The
// chunks are cut from groups, each taken from the heap as one block (holding one chunk's worth
// more than its chunks, for the alignment), so that the heap is never asked for aligned blocks,
// which some heaps pay for with as much again. An object too large for a slot has a block of its
// own, with the same note just before it. So Free and Holds take any pointer an arena handed out,
// with its size, and only such pointers.
//
// Objects are made in the arena their class or caller names: the thread's arena (Thread), which
// lives until the process ends and gives its chunks back (all but its first group) whenever its last
// slot comes back, or the current one (Current: the innermost open scope's, else the thread's).
// The engine works on one thread: an object is freed on the thread that made it.
//
// Under AddressSanitizer a free slot is poisoned until it is handed out again, so a use after free
// is reported; and, as the sanitizer does with the heap, a freed slot first waits in a quarantine
// (a bounded first-in first-out queue of freed slots), so that a use after the arena went on
// handing out slots of its size is reported too, rather than reading whatever object took its
// place. Run with the sanitizer's quarantine off (ASAN_OPTIONS=quarantine_size_mb=0), the arena
// keeps none either, and hands freed slots out again at once, as in the product.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// g++ says it with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ORVEL_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define ORVEL_ARENA_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define ORVEL_ARENA_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define ORVEL_ARENA_POISON(memory, size) ((void)(memory), (void)(size))
#define ORVEL_ARENA_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

namespace orvel {

class TOrvelNodeArena {
 public:
  static constexpr size_t kChunkBytes = 16 * 1024;  // also the chunks' alignment
  static constexpr size_t kGranule = 16;            // slot sizes are multiples of this
  static constexpr size_t kLargestSlot = 4096;      // larger objects get a block of their own
  static constexpr size_t kKeptChunks = 8;          // the first group's: what ReleaseAll keeps for the next structure
  // Each group holds twice the chunks of the one before, up to this many: a small structure takes
  // little more than it needs, a large one few groups, whose one chunk more for the alignment is a
  // small share of them. The groups beyond the first wait in the block reserve for the next
  // structure, so a page torn down and made again does not ask the heap either way.
  static constexpr size_t kGroupChunks = 64;

  // An arena whose first group, which ReleaseAll keeps, holds keptChunks chunks.
  explicit TOrvelNodeArena(size_t keptChunks = kKeptChunks) : FKeptChunks(keptChunks) {}
  // Gives every chunk back: whatever was still in them is gone.
  ~TOrvelNodeArena();
  TOrvelNodeArena(const TOrvelNodeArena&) = delete;
  TOrvelNodeArena& operator=(const TOrvelNodeArena&) = delete;

  // Room for size bytes, aligned for any object of at most kGranule alignment.
  void* Allocate(size_t size) {
    if (size == 0 || size > kLargestSlot) return AllocateLarge(size);
    const size_t sizeClass = (size - 1) / kGranule;
    const size_t slotBytes = (sizeClass + 1) * kGranule;
    TFreeSlot* free = FFreeLists[sizeClass];
    if (free == nullptr) {
      if (static_cast<size_t>(FEnd - FCursor) < slotBytes) return AllocateFresh(slotBytes);
      void* slot = FCursor;
      FCursor += slotBytes;
      ORVEL_ARENA_UNPOISON(slot, slotBytes);
      ++FInUse;
      return slot;
    }
    ORVEL_ARENA_UNPOISON(free, slotBytes);
    FFreeLists[sizeClass] = free->Next;
    ++FInUse;
    return free;
  }
  // Gives back what an arena's Allocate handed out for the same size, to that arena. A page frees
  // its nodes by the hundred thousand: this is inline.
  static void Free(void* memory, size_t size) {
    if (memory == nullptr) return;
    if (size == 0 || size > kLargestSlot) {
      TChunk& large = LargeOf(memory);
      large.Owner->FreeLarge(large);
      return;
    }
    TOrvelNodeArena& owner = *ChunkOf(memory).Owner;
    const size_t sizeClass = (size - 1) / kGranule;
#if defined(ORVEL_ADDRESS_SANITIZER)
    if (owner.FQuarantineLimit > 0) {
      owner.Quarantine(memory, sizeClass);
    } else {
      owner.PutOnFreeList(memory, sizeClass);
    }
#else
    owner.PutOnFreeList(memory, sizeClass);
#endif
    if (--owner.FInUse == 0 && owner.FReleaseWhenEmpty) owner.ReleaseAll();
  }
  // Whether memory, which some arena handed out for size bytes, came from this one; the size may be
  // left out for what took a slot (at most kLargestSlot bytes).
  bool Holds(const void* memory, size_t size = 1) const {
    if (memory == nullptr) return false;
    return (size == 0 || size > kLargestSlot ? LargeOf(memory) : ChunkOf(memory)).Owner == this;
  }

  // Forgets every slot at once, whether freed or not, and gives back the chunks beyond the first
  // group. Only for an owner that knows nothing lives in the arena any more.
  void ReleaseAll();

  // Under AddressSanitizer: the bytes of freed slots that wait, poisoned, before they are handed
  // out again (see above); at first the process's setting. Nothing elsewhere.
  void SetQuarantine(size_t bytes);
  // The process's setting: none when the sanitizer's own quarantine is off, else kQuarantineBytes.
  static size_t DefaultQuarantine();
  static constexpr size_t kQuarantineBytes = 4 * 1024 * 1024;

  size_t SlotsInUse() const { return FInUse; }  // handed out and not yet given back, large ones included
  size_t Chunks() const { return FChunks.size() + FLargeCount; }
  size_t KeptChunks() const { return FKeptChunks; }

  // The arena new objects of the structures that scopes choose are made in: the innermost open
  // scope's, else the thread's.
  static TOrvelNodeArena& Current() { return FCurrent != nullptr ? *FCurrent : Thread(); }
  // The calling thread's arena. Never destroyed: objects freed on the thread's way out still find it.
  static TOrvelNodeArena& Thread();

  // Makes an arena current for the objects made while it is open.
  class TScope {
   public:
    explicit TScope(TOrvelNodeArena& arena) : FOuter(FCurrent) { FCurrent = &arena; }
    ~TScope() { FCurrent = FOuter; }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TOrvelNodeArena* FOuter;
  };

 private:
  // The start of every chunk and of every large object's block, padded so that what follows it
  // keeps its alignment.
  struct TChunk {
    TOrvelNodeArena* Owner = nullptr;
    TChunk* Prev = nullptr;  // large blocks: the arena's list of them
    TChunk* Next = nullptr;
    std::byte Padding[64 - 3 * sizeof(void*)];
  };
  static_assert(sizeof(TChunk) % kGranule == 0);
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  // A freed slot of the given size class onto its free list, poisoned.
  void PutOnFreeList(void* memory, size_t sizeClass) {
    auto* slot = static_cast<TFreeSlot*>(memory);
    slot->Next = FFreeLists[sizeClass];
    FFreeLists[sizeClass] = slot;
    ORVEL_ARENA_POISON(slot, (sizeClass + 1) * kGranule);
  }
#if defined(ORVEL_ADDRESS_SANITIZER)
  // A slot in the quarantine: the queue runs through the slots themselves, so that freeing never
  // allocates. Every slot has room for this.
  struct TQuarantinedSlot {
    TQuarantinedSlot* Next;  // the slot freed after this one, or null
    size_t SizeClass;
  };
  // Puts a freed slot at the end of the quarantine, and the oldest ones onto their free lists while
  // the quarantine holds more than its limit.
  void Quarantine(void* memory, size_t sizeClass);
  // The oldest slots onto their free lists while the quarantine holds more than its limit.
  void ShrinkQuarantine();
  TQuarantinedSlot* FQuarantineOldest = nullptr;
  TQuarantinedSlot* FQuarantineNewest = nullptr;
  size_t FQuarantineBytes = 0;
  size_t FQuarantineLimit = DefaultQuarantine();
#endif
  static constexpr size_t kClasses = kLargestSlot / kGranule;

  static TChunk& ChunkOf(const void* memory) {
    return *reinterpret_cast<TChunk*>(reinterpret_cast<uintptr_t>(memory) & ~uintptr_t{kChunkBytes - 1});
  }
  static TChunk& LargeOf(const void* memory) {
    return *const_cast<TChunk*>(reinterpret_cast<const TChunk*>(memory) - 1);
  }
  // The chunks of the group at index.
  size_t GroupChunks(size_t index) const {
    return index >= 8 || (FKeptChunks << index) >= kGroupChunks ? std::max(FKeptChunks, kGroupChunks)
                                                                 : FKeptChunks << index;
  }
  // Takes the next group of chunks from the heap.
  void AddGroup();
  // Gives the groups from index first on back to the heap, with their chunks.
  void DeleteGroupsFrom(size_t first);
  void* AllocateFresh(size_t slotBytes);
  void* AllocateLarge(size_t size);
  void FreeLarge(TChunk& chunk);

  static thread_local TOrvelNodeArena* FCurrent;

  std::vector<std::byte*> FGroups;  // owned: the blocks the chunks are cut from
  std::vector<TChunk*> FChunks;     // in the groups, in order, kChunkBytes each
  size_t FNextChunk = 0;            // the first chunk not yet handed out from
  std::byte* FCursor = nullptr;     // next unused byte of the chunk in use
  std::byte* FEnd = nullptr;        // end of the chunk in use
  TChunk* FLarge = nullptr;         // owned: the blocks of single large objects
  size_t FLargeCount = 0;
  TFreeSlot* FFreeLists[kClasses] = {};
  size_t FInUse = 0;
  size_t FKeptChunks;
  bool FReleaseWhenEmpty = false;  // the thread's arena: chunks go back as soon as no slot is in use
};

// Gives a class and its subclasses their memory from the current arena: put in the class body of
// the base, which needs a virtual destructor so that delete passes the object's real size.
#define ORVEL_ARENA_NODE                                                                                \
  static void* operator new(size_t size) { return ::orvel::TOrvelNodeArena::Current().Allocate(size); } \
  static void operator delete(void* memory, size_t size) { ::orvel::TOrvelNodeArena::Free(memory, size); }

// The same from the thread's arena, whatever scope is open: for objects that outlive the structures
// that scopes make (the nodes of an SVG document, the elements the document does not make itself).
#define ORVEL_THREAD_NODE                                                                              \
  static void* operator new(size_t size) { return ::orvel::TOrvelNodeArena::Thread().Allocate(size); } \
  static void operator delete(void* memory, size_t size) { ::orvel::TOrvelNodeArena::Free(memory, size); }

// Where a list's memory comes from: the current arena (the lists of the objects made there) or the
// thread's (the small lists that every node keeps, the document's tables).
struct TOrvelCurrentArena {
  static TOrvelNodeArena& Get() { return TOrvelNodeArena::Current(); }
};
struct TOrvelThreadArena {
  static TOrvelNodeArena& Get() { return TOrvelNodeArena::Thread(); }
};

// A container's memory from an arena (TMemory: TOrvelCurrentArena or TOrvelThreadArena).
template <class T, class TMemory = TOrvelCurrentArena>
struct TOrvelArenaAllocator {
  using value_type = T;
  TOrvelArenaAllocator() = default;
  template <class U>
  TOrvelArenaAllocator(const TOrvelArenaAllocator<U, TMemory>&) {}
  T* allocate(size_t count) { return static_cast<T*>(TMemory::Get().Allocate(count * sizeof(T))); }
  void deallocate(T* memory, size_t count) { TOrvelNodeArena::Free(memory, count * sizeof(T)); }
  template <class U>
  bool operator==(const TOrvelArenaAllocator<U, TMemory>&) const {
    return true;
  }
};
template <class T>
using TOrvelThreadAllocator = TOrvelArenaAllocator<T, TOrvelThreadArena>;

// An owning pointer to an object of exactly type T (no subclass) made by MakeInThreadArena.
template <class T>
struct TOrvelArenaDelete {
  void operator()(T* object) const {
    object->~T();
    TOrvelNodeArena::Free(object, sizeof(T));
  }
};
template <class T>
using TOrvelArenaPtr = std::unique_ptr<T, TOrvelArenaDelete<T>>;

template <class T, class... TArgs>
TOrvelArenaPtr<T> MakeInThreadArena(TArgs&&... args) {
  void* memory = TOrvelNodeArena::Thread().Allocate(sizeof(T));
  try {
    return TOrvelArenaPtr<T>(new (memory) T(std::forward<TArgs>(args)...));
  } catch (...) {
    TOrvelNodeArena::Free(memory, sizeof(T));
    throw;
  }
}

}  // namespace orvel
