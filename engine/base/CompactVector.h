#pragma once
// Orvel.CompactVector: a growable array that takes one pointer's room in its owner.
//
// Elements, text nodes and render items are made by the hundred thousand, and most of their lists
// stay empty or hold one item (counters, positioned descendants, kept layout answers, fragment
// rectangles; the boxes of a node, the children of a generated element). A std::vector keeps
// three pointers in its owner even then; this keeps one, and its size and room next to the items
// in the one allocation it makes when the items come. A list of pointers keeps a single item in
// place of that allocation's address (the address of an array is marked by its low bit, which an
// item in place never has), so that neither making nor dropping such a list touches memory. The
// interface is the part of std::vector's that those lists use. The memory comes from the thread's
// arena, like that of the nodes themselves, or (TOrvelCurrentArena) from the current one, like that
// of the boxes of a render tree, which goes whole with its arena.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/base/NodeArena.h"

namespace orvel {

// TMemory: where the arrays come from (NodeArena.h).
template <class T, class TMemory = TOrvelThreadArena>
class TOrvelCompactVector {
  static_assert(std::is_nothrow_move_constructible_v<T>, "items move when the array grows");
  static_assert(alignof(T) <= TOrvelNodeArena::kGranule);

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;

  TOrvelCompactVector() = default;
  TOrvelCompactVector(std::initializer_list<T> items) {
    reserve(items.size());
    for (const T& item : items) push_back(item);
  }
  TOrvelCompactVector(const TOrvelCompactVector& other) {
    reserve(other.size());
    for (const T& item : other) push_back(item);
  }
  TOrvelCompactVector(TOrvelCompactVector&& other) noexcept : FStore(std::exchange(other.FStore, TStore())) {}
  TOrvelCompactVector& operator=(const TOrvelCompactVector& other) {
    if (this != &other) TOrvelCompactVector(other).swap(*this);
    return *this;
  }
  TOrvelCompactVector& operator=(TOrvelCompactVector&& other) noexcept {
    TOrvelCompactVector(std::move(other)).swap(*this);
    return *this;
  }
  ~TOrvelCompactVector() {
    clear();
    Free(Block());
  }

  void swap(TOrvelCompactVector& other) noexcept { std::swap(FStore, other.FStore); }

  size_t size() const {
    if (const THeader* block = Block()) return block->Size;
    return HoldsOneInPlace() ? 1 : 0;
  }
  size_t capacity() const {
    if (const THeader* block = Block()) return block->Capacity;
    return HoldsOneInPlace() ? 1 : 0;
  }
  // The memory it holds: null when none (no items, or a pointer kept in place).
  const void* Storage() const { return Block(); }
  // Non-zero exactly when Storage() is not null, without decoding the block's address: a page asks
  // it of every word's lists at once when it goes. A list of pointers has an array exactly when
  // its bit is set (SetBlock is never given null), so the bit alone answers.
  uintptr_t StorageBits() const {
    const auto bits = reinterpret_cast<uintptr_t>(FStore);
    if constexpr (kOneInPlace)
      return bits & kArrayBit;
    else
      return bits;
  }
  // Whether the memory it holds came from arena.
  bool StorageFrom(const TOrvelNodeArena& arena) const {
    const THeader* block = Block();
    return block != nullptr && arena.Holds(block, kItemsOffset + block->Capacity * sizeof(T));
  }
  bool empty() const { return size() == 0; }
  T* data() {
    if (THeader* block = Block()) return Items(block);
    return HoldsOneInPlace() ? InPlace() : nullptr;
  }
  const T* data() const { return const_cast<TOrvelCompactVector*>(this)->data(); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  std::reverse_iterator<T*> rbegin() { return std::reverse_iterator<T*>(end()); }
  std::reverse_iterator<T*> rend() { return std::reverse_iterator<T*>(begin()); }
  std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
  std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }
  const T& at(size_t index) const {
    if (index >= size()) throw std::out_of_range("TOrvelCompactVector::at");
    return data()[index];
  }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  // Read without working out the size: an inline layout asks for its last line at every item.
  T& back() {
    if constexpr (kOneInPlace) {
      if (Block() == nullptr) return FStore;
    }
    THeader* block = Block();
    return Items(block)[block->Size - 1];
  }
  const T& back() const { return const_cast<TOrvelCompactVector*>(this)->back(); }
  operator std::span<const T>() const { return {data(), size()}; }
  friend bool operator==(const TOrvelCompactVector& a, const TOrvelCompactVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

  // A list of pointers makes no array for one item, which it may keep in place.
  void reserve(size_t count) {
    if (count > capacity() && (!kOneInPlace || count > 1 || Block() != nullptr)) Regrow(count);
  }
  template <class... TArgs>
  T& emplace_back(TArgs&&... args) {
    if constexpr (kOneInPlace) {
      if (FStore == nullptr) {
        const T item(std::forward<TArgs>(args)...);
        if (FitsInPlace(item)) return FStore = item;
        Regrow(1);
        return *new (Items(Block()) + Block()->Size++) T(item);
      }
    }
    if (size() == capacity()) {
      // The item may refer into this array: make it before the items move.
      T item(std::forward<TArgs>(args)...);
      Regrow(capacity() == 0 ? 1 : capacity() * 2);
      return *new (Items(Block()) + Block()->Size++) T(std::move(item));
    }
    return *new (Items(Block()) + Block()->Size++) T(std::forward<TArgs>(args)...);
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  // Puts item before at (an iterator of this list) and answers where it now is.
  T* insert(const T* at, T item) {
    const size_t index = static_cast<size_t>(at - begin());
    emplace_back(std::move(item));
    std::rotate(begin() + index, end() - 1, end());
    return begin() + index;
  }
  void pop_back() { erase(end() - 1); }
  // Keeps the array for the items to come.
  void clear() {
    if (THeader* block = Block()) {
      std::destroy(Items(block), Items(block) + block->Size);
      block->Size = 0;
    } else {
      FStore = TStore();
    }
  }
  T* erase(const T* first, const T* last) {
    T* from = begin() + (first - begin());
    T* to = begin() + (last - begin());
    if (from == to) return from;
    THeader* block = Block();
    if (block == nullptr) {  // the one item in place
      FStore = TStore();
      return begin();
    }
    T* newEnd = std::move(to, end(), from);
    std::destroy(newEnd, end());
    block->Size = static_cast<uint32_t>(newEnd - begin());
    return from;
  }
  T* erase(const T* at) { return erase(at, at + 1); }

 private:
  struct THeader {
    uint32_t Size;
    uint32_t Capacity;
  };
  static constexpr size_t kItemsOffset = (sizeof(THeader) + alignof(T) - 1) / alignof(T) * alignof(T);
  // Pointers keep one item in place: FStore is then the item, or the array's address with this bit.
  static constexpr bool kOneInPlace = std::is_pointer_v<T>;
  static constexpr uintptr_t kArrayBit = 1;
  using TStore = std::conditional_t<kOneInPlace, T, THeader*>;

  static bool FitsInPlace(const T& item) {
    if constexpr (kOneInPlace)
      return item != nullptr && (reinterpret_cast<uintptr_t>(item) & kArrayBit) == 0;
    else
      return false;
  }
  bool HoldsOneInPlace() const { return kOneInPlace && FStore != nullptr && Block() == nullptr; }
  T* InPlace() {
    if constexpr (kOneInPlace)
      return &FStore;
    else
      return nullptr;
  }
  THeader* Block() const {
    if constexpr (kOneInPlace) {
      const auto bits = reinterpret_cast<uintptr_t>(FStore);
      return (bits & kArrayBit) != 0 ? reinterpret_cast<THeader*>(bits & ~kArrayBit) : nullptr;
    } else {
      return FStore;
    }
  }
  void SetBlock(THeader* block) {
    if constexpr (kOneInPlace)
      FStore = reinterpret_cast<T>(reinterpret_cast<uintptr_t>(block) | kArrayBit);
    else
      FStore = block;
  }
  static T* Items(THeader* block) {
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<std::byte*>(block) + kItemsOffset));
  }
  void Regrow(size_t count) {
    auto* block = static_cast<THeader*>(TMemory::Get().Allocate(kItemsOffset + count * sizeof(T)));
    block->Size = 0;
    block->Capacity = static_cast<uint32_t>(count);
    T* items = reinterpret_cast<T*>(reinterpret_cast<std::byte*>(block) + kItemsOffset);
    if (THeader* old = Block()) {
      std::uninitialized_move(Items(old), Items(old) + old->Size, items);
      block->Size = old->Size;
      clear();
      Free(old);
    } else if constexpr (kOneInPlace) {
      if (HoldsOneInPlace()) {
        new (items) T(FStore);
        block->Size = 1;
      }
    }
    SetBlock(block);
  }
  static void Free(THeader* block) {
    if (block != nullptr) TOrvelNodeArena::Free(block, kItemsOffset + block->Capacity * sizeof(T));
  }

  TStore FStore = TStore();  // owned array; for pointers also the one item in place; null when none
};

}  // namespace orvel
