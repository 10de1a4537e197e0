#pragma once
// Orvel.NodePool: the memory of a page's many small objects (elements, text nodes, render items).
// A page makes them by the ten thousand and frees them all together when it is torn down; from the
// general heap each costs a full allocation and a full release. The pool hands out slots of a few
// sizes from large blocks and takes them back onto a free list per size. As soon as no slot is in
// use it gives its blocks back to the heap, all but the first kKeptBlocks, which the next page
// fills again: a small page is torn down and rebuilt without touching the heap, a large one
// leaves no more than those behind.
//
// One pool per thread, made on first use and kept until the process ends (the engine works on one
// thread); an object is freed on the thread that made it. Sizes above kLargestSlot come from the
// general heap. Under AddressSanitizer a free slot is poisoned until it is handed out again, so a
// use after free is still reported.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVEL_NODE_POOL_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define ORVEL_NODE_POOL_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define ORVEL_NODE_POOL_POISON(memory, size) ((void)(memory), (void)(size))
#define ORVEL_NODE_POOL_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

namespace orvel {

class TOrvelNodePool {
 public:
  static constexpr size_t kGranule = 16;        // slot sizes are multiples of this
  static constexpr size_t kLargestSlot = 4096;  // larger objects come from the general heap
  static constexpr size_t kBlockBytes = 64 * 1024;
  static constexpr size_t kKeptBlocks = 32;  // 2 MB: what the tutorial page needs

  TOrvelNodePool() = default;
  ~TOrvelNodePool();
  TOrvelNodePool(const TOrvelNodePool&) = delete;
  TOrvelNodePool& operator=(const TOrvelNodePool&) = delete;

  // Room for size bytes, aligned for any object of at most kGranule alignment.
  void* Allocate(size_t size) {
    if (size == 0 || size > kLargestSlot) return ::operator new(size);
    const size_t sizeClass = (size - 1) / kGranule;
    TFreeSlot* free = FreeLists[sizeClass];
    if (free == nullptr) {
      // The next slot of the block in use, when it has room for one.
      const size_t slotBytes = (sizeClass + 1) * kGranule;
      if (static_cast<size_t>(BlockEnd - Cursor) < slotBytes) return AllocateFresh(sizeClass);
      void* slot = Cursor;
      Cursor += slotBytes;
      ORVEL_NODE_POOL_UNPOISON(slot, slotBytes);
      ++InUse;
      return slot;
    }
    ORVEL_NODE_POOL_UNPOISON(free, (sizeClass + 1) * kGranule);
    FreeLists[sizeClass] = free->Next;
    ++InUse;
    return free;
  }
  // Gives back what Allocate handed out for the same size. A page frees its nodes by the hundred
  // thousand: this is inline, and the pool's blocks go back only when the last slot does.
  void Free(void* memory, size_t size) {
    if (memory == nullptr) return;
    if (size == 0 || size > kLargestSlot) {
      ::operator delete(memory);
      return;
    }
    const size_t sizeClass = (size - 1) / kGranule;
    auto* slot = static_cast<TFreeSlot*>(memory);
    slot->Next = FreeLists[sizeClass];
    FreeLists[sizeClass] = slot;
    ORVEL_NODE_POOL_POISON(slot, (sizeClass + 1) * kGranule);
    if (--InUse == 0) Release(kKeptBlocks);
  }

  size_t SlotsInUse() const { return InUse; }
  // Gives every block back, slots in use or not: for an owner that has ended the life of every
  // object it made here, so that they need no release one by one (a page that goes as a whole).
  void ReleaseAll() {
    InUse = 0;
    Release(0);
  }
  size_t Blocks() const { return FBlocks.size(); }

  // The calling thread's pool. Never destroyed: its kept blocks stay for whatever the thread still
  // frees on its way out, and the end of the process gives them back.
  static TOrvelNodePool& OfThread() {
    static thread_local TOrvelNodePool* const pool = new TOrvelNodePool;
    return *pool;
  }

 private:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  static constexpr size_t kClasses = kLargestSlot / kGranule;

  // A slot of the size class from the next block.
  void* AllocateFresh(size_t sizeClass);
  // Forgets every slot and frees the blocks after the first kept ones; only when no slot is in use.
  void Release(size_t kept);

  std::vector<std::byte*> FBlocks;      // owned, kBlockBytes each
  size_t NextBlock = 0;                 // the first block not yet handed out from
  std::byte* Cursor = nullptr;          // next unused byte of the block in use
  std::byte* BlockEnd = nullptr;        // end of the block in use
  TFreeSlot* FreeLists[kClasses] = {};  // by size class: (size - 1) / kGranule
  size_t InUse = 0;                     // slots handed out and not yet given back
};

// Gives a class and its subclasses their memory from the thread's node pool: put in the class body
// of the base. The base needs a virtual destructor, so that delete passes the object's real size.
#define ORVEL_POOLED_NODE                                                                               \
  static void* operator new(size_t size) { return ::orvel::TOrvelNodePool::OfThread().Allocate(size); } \
  static void operator delete(void* memory, size_t size) { ::orvel::TOrvelNodePool::OfThread().Free(memory, size); }

// A container's memory from the thread's node pool (for the small lists that every node keeps).
template <class T>
struct TOrvelPoolAllocator {
  using value_type = T;
  TOrvelPoolAllocator() = default;
  template <class U>
  TOrvelPoolAllocator(const TOrvelPoolAllocator<U>&) {}
  T* allocate(size_t count) { return static_cast<T*>(TOrvelNodePool::OfThread().Allocate(count * sizeof(T))); }
  void deallocate(T* memory, size_t count) { TOrvelNodePool::OfThread().Free(memory, count * sizeof(T)); }
  template <class U>
  bool operator==(const TOrvelPoolAllocator<U>&) const {
    return true;
  }
};

// An owning pointer to an object of exactly type T (no subclass) made by MakePooled.
template <class T>
struct TOrvelPoolDelete {
  void operator()(T* object) const {
    object->~T();
    TOrvelNodePool::OfThread().Free(object, sizeof(T));
  }
};
template <class T>
using TOrvelPooledPtr = std::unique_ptr<T, TOrvelPoolDelete<T>>;

template <class T, class... TArgs>
TOrvelPooledPtr<T> MakePooled(TArgs&&... args) {
  TOrvelNodePool& pool = TOrvelNodePool::OfThread();
  void* memory = pool.Allocate(sizeof(T));
  try {
    return TOrvelPooledPtr<T>(new (memory) T(std::forward<TArgs>(args)...));
  } catch (...) {
    pool.Free(memory, sizeof(T));
    throw;
  }
}

}  // namespace orvel
