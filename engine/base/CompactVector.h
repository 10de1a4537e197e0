#pragma once
// Orvel.CompactVector: a growable array that takes one pointer's room in its owner.
//
// Elements, text nodes and render items are made by the hundred thousand, and most of their lists
// stay empty (counters, positioned descendants, kept layout answers, fragment rectangles). A
// std::vector keeps three pointers in its owner even then; this keeps one, and its size and room
// next to the items in the one allocation it makes when the first item comes. The interface is the
// part of std::vector's that those lists use. The memory comes from the thread's node pool, like
// that of the nodes and boxes themselves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/base/NodePool.h"

namespace orvel {

template <class T>
class TOrvelCompactVector {
  static_assert(std::is_nothrow_move_constructible_v<T>, "items move when the array grows");
  static_assert(alignof(T) <= TOrvelNodePool::kGranule);

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;

  TOrvelCompactVector() = default;
  TOrvelCompactVector(const TOrvelCompactVector& other) {
    reserve(other.size());
    for (const T& item : other) push_back(item);
  }
  TOrvelCompactVector(TOrvelCompactVector&& other) noexcept : FBlock(std::exchange(other.FBlock, nullptr)) {}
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
    Free(FBlock);
  }

  void swap(TOrvelCompactVector& other) noexcept { std::swap(FBlock, other.FBlock); }

  size_t size() const { return FBlock != nullptr ? FBlock->Size : 0; }
  size_t capacity() const { return FBlock != nullptr ? FBlock->Capacity : 0; }
  // The memory it holds (null when none, as with no capacity).
  const void* Storage() const { return FBlock; }
  bool empty() const { return size() == 0; }
  T* data() { return FBlock != nullptr ? Items() : nullptr; }
  const T* data() const { return FBlock != nullptr ? Items() : nullptr; }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& operator[](size_t index) { return Items()[index]; }
  const T& operator[](size_t index) const { return Items()[index]; }
  T& front() { return Items()[0]; }
  const T& front() const { return Items()[0]; }
  T& back() { return Items()[size() - 1]; }
  const T& back() const { return Items()[size() - 1]; }
  operator std::span<const T>() const { return {data(), size()}; }

  void reserve(size_t count) {
    if (count > capacity()) Regrow(count);
  }
  template <class... TArgs>
  T& emplace_back(TArgs&&... args) {
    if (size() == capacity()) {
      // The item may refer into this array: make it before the items move.
      T item(std::forward<TArgs>(args)...);
      Regrow(capacity() == 0 ? 1 : capacity() * 2);
      return *new (Items() + FBlock->Size++) T(std::move(item));
    }
    return *new (Items() + FBlock->Size++) T(std::forward<TArgs>(args)...);
  }
  void push_back(const T& item) { emplace_back(item); }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void pop_back() { Items()[--FBlock->Size].~T(); }
  void clear() {
    if (FBlock == nullptr) return;
    std::destroy(begin(), end());
    FBlock->Size = 0;
  }
  T* erase(const T* first, const T* last) {
    T* from = begin() + (first - begin());
    T* to = begin() + (last - begin());
    if (from == to) return from;
    T* newEnd = std::move(to, end(), from);
    std::destroy(newEnd, end());
    FBlock->Size = static_cast<uint32_t>(newEnd - begin());
    return from;
  }
  T* erase(const T* at) { return erase(at, at + 1); }

 private:
  struct THeader {
    uint32_t Size;
    uint32_t Capacity;
  };
  static constexpr size_t kItemsOffset = (sizeof(THeader) + alignof(T) - 1) / alignof(T) * alignof(T);

  T* Items() const { return std::launder(reinterpret_cast<T*>(reinterpret_cast<std::byte*>(FBlock) + kItemsOffset)); }
  void Regrow(size_t count) {
    auto* block = static_cast<THeader*>(TOrvelNodePool::OfThread().Allocate(kItemsOffset + count * sizeof(T)));
    block->Size = 0;
    block->Capacity = static_cast<uint32_t>(count);
    if (FBlock != nullptr) {
      T* items = reinterpret_cast<T*>(reinterpret_cast<std::byte*>(block) + kItemsOffset);
      std::uninitialized_move(begin(), end(), items);
      block->Size = FBlock->Size;
      clear();
      Free(FBlock);
    }
    FBlock = block;
  }
  static void Free(THeader* block) {
    if (block != nullptr) TOrvelNodePool::OfThread().Free(block, kItemsOffset + block->Capacity * sizeof(T));
  }

  THeader* FBlock = nullptr;  // owned; null until the first item
};

}  // namespace orvel
