// The block reserve: the large blocks of the page allocators wait there for the next page, up to
// a bound, instead of going back to the heap.
#include "engine/base/BlockReserve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/NodeArena.h"

namespace orvel {
namespace {

TEST(BlockReserve, ABlockGivenBackServesTheNextRequestOfItsSizeOnly) {
  TOrvelBlockReserve::Clear();
  constexpr size_t kBytes = 64 * 1024;
  void* block = TOrvelBlockReserve::Take(kBytes);
  std::memset(block, 0x5A, kBytes);
  TOrvelBlockReserve::GiveBack(block, kBytes);
  EXPECT_EQ(TOrvelBlockReserve::KeptBytes(), kBytes);
  void* other = TOrvelBlockReserve::Take(2 * kBytes);
  EXPECT_NE(other, block) << "a request of another size comes from the heap";
  EXPECT_EQ(TOrvelBlockReserve::Take(kBytes), block);
  EXPECT_EQ(TOrvelBlockReserve::KeptBytes(), 0u);
  std::memset(block, 0xA5, kBytes);  // handed out whole again
  TOrvelBlockReserve::GiveBack(other, 2 * kBytes);
  TOrvelBlockReserve::GiveBack(block, kBytes);
  TOrvelBlockReserve::Clear();
  EXPECT_EQ(TOrvelBlockReserve::KeptBytes(), 0u);
}

TEST(BlockReserve, KeepsNoMoreThanItsBound) {
  TOrvelBlockReserve::Clear();
  const size_t bytes = TOrvelBlockReserve::kKeptBytes / 4 + 1;
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(TOrvelBlockReserve::Take(bytes));
  for (void* block : blocks) TOrvelBlockReserve::GiveBack(block, bytes);
  EXPECT_EQ(TOrvelBlockReserve::KeptBytes(), 3 * bytes) << "the blocks beyond the bound went back to the heap";
  TOrvelBlockReserve::Clear();
}

// A structure torn down and built again of the same size takes the memory of the first: the
// arena's groups beyond what it keeps itself come back from the reserve, not the heap.
TEST(BlockReserve, ThePageAllocatorsTakeTheirBlocksBackFromTheReserve) {
  TOrvelBlockReserve::Clear();
  constexpr size_t kSize = 1024;
  const auto fill = [](TOrvelNodeArena& allocator, size_t slots) {
    for (size_t i = 0; i < slots; ++i) std::memset(allocator.Allocate(kSize), 0x33, kSize);
  };
  const size_t arenaSlots = 3 * TOrvelNodeArena::kGroupChunks * (TOrvelNodeArena::kChunkBytes / kSize - 1);
  {
    TOrvelNodeArena arena;
    fill(arena, arenaSlots);
    arena.ReleaseAll();
  }
  const size_t afterArena = TOrvelBlockReserve::KeptBytes();
  EXPECT_GT(afterArena, 2 * TOrvelNodeArena::kGroupChunks * TOrvelNodeArena::kChunkBytes);
  {
    TOrvelNodeArena again;
    fill(again, arenaSlots);
    EXPECT_LT(TOrvelBlockReserve::KeptBytes(), TOrvelNodeArena::kGroupChunks * TOrvelNodeArena::kChunkBytes)
        << "the second structure took the first one's groups";
  }
  TOrvelBlockReserve::Clear();
}

}  // namespace
}  // namespace orvel
