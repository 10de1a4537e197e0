// The node pool: slots by size, reused after a free, its blocks given back when nothing is in use.
#include "engine/base/NodePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orvel {
namespace {

TEST(NodePool, SizesShareASlotWithinOneGranuleAndAFreedSlotIsReused) {
  TOrvelNodePool pool;
  // 40 and 48 bytes share one size class, so b gets the slot right after a, 48 bytes on, not 40.
  void* a = pool.Allocate(40);
  void* b = pool.Allocate(48);
  EXPECT_EQ(static_cast<std::byte*>(b) - static_cast<std::byte*>(a), 48) << "40 and 48 bytes take 48-byte slots";
  std::memset(a, 0xAB, 40);
  std::memset(b, 0xCD, 48);
  pool.Free(a, 40);
  // 33 bytes falls in the same class, so the slot freed by a comes back before any fresh one.
  void* c = pool.Allocate(33);
  EXPECT_EQ(c, a) << "the freed slot of the same size class comes back first";
  void* d = pool.Allocate(40);
  EXPECT_NE(d, a);
  EXPECT_EQ(pool.SlotsInUse(), 3u);
  // b is freed with 40 though it was allocated with 48, which relies on both sizes naming one
  // class.
  for (void* slot : {b, c, d}) pool.Free(slot, 40);
  EXPECT_EQ(pool.SlotsInUse(), 0u);
}

TEST(NodePool, BlocksAreKeptForTheNextPageUpToALimitAndAllGoWithThePool) {
  TOrvelNodePool pool;
  constexpr size_t kSize = 1024;
  // Filling blocks * perBlock slots of 1024 bytes should take exactly kKeptBlocks + 3 blocks.
  const size_t perBlock = TOrvelNodePool::kBlockBytes / kSize;
  const size_t blocks = TOrvelNodePool::kKeptBlocks + 3;
  std::vector<void*> slots;
  for (size_t i = 0; i < blocks * perBlock; ++i) slots.push_back(pool.Allocate(kSize));
  EXPECT_EQ(pool.Blocks(), blocks);
  for (void* slot : slots) pool.Free(slot, kSize);
  EXPECT_EQ(pool.SlotsInUse(), 0u);
  EXPECT_EQ(pool.Blocks(), TOrvelNodePool::kKeptBlocks) << "a large page leaves only the kept blocks behind";

  // 16 bytes is a different size class from the freed slots, yet it is served from a kept block.
  void* again = pool.Allocate(16);
  EXPECT_EQ(pool.Blocks(), TOrvelNodePool::kKeptBlocks) << "the next page fills the kept blocks first";
  pool.Free(again, 16);
}

// An owner that has ended the life of every object in the pool gives all blocks back at once,
// however many slots were still counted, and the pool serves again afterwards.
TEST(NodePool, ReleaseAllGivesEveryBlockBackWithSlotsStillCounted) {
  TOrvelNodePool pool;
  for (const size_t count : {1u, 100u, 5000u}) {
    // Sizes 16 to 215 spread slots over many classes; only the first 16 bytes, the smallest size
    // asked for, are written.
    for (size_t i = 0; i < count; ++i) std::memset(pool.Allocate(16 + i % 200), 0xEE, 16);
    EXPECT_EQ(pool.SlotsInUse(), count);
    EXPECT_GT(pool.Blocks(), 0u);
    // Unlike Free, ReleaseAll keeps no blocks, even with thousands of slots still counted.
    pool.ReleaseAll();
    EXPECT_EQ(pool.SlotsInUse(), 0u) << count << " slots";
    EXPECT_EQ(pool.Blocks(), 0u) << count << " slots";
  }
  void* again = pool.Allocate(64);
  EXPECT_EQ(pool.SlotsInUse(), 1u);
  pool.Free(again, 64);
  EXPECT_EQ(pool.SlotsInUse(), 0u);
}

TEST(NodePool, LargeObjectsComeFromTheGeneralHeap) {
  TOrvelNodePool pool;
  // Neither count moves for a size above kLargestSlot, but Free must still get the same size.
  void* large = pool.Allocate(TOrvelNodePool::kLargestSlot + 1);
  EXPECT_EQ(pool.Blocks(), 0u);
  EXPECT_EQ(pool.SlotsInUse(), 0u);
  pool.Free(large, TOrvelNodePool::kLargestSlot + 1);
}

// Counts live instances through the referenced int, which must outlive every object.
struct TCounted {
  explicit TCounted(int& alive) : Alive(alive) { ++Alive; }
  ~TCounted() { --Alive; }
  int& Alive;
  char Payload[200] = {};
};

TEST(NodePool, PooledPointersDestroyAndGiveBack) {
  int alive = 0;
  // OfThread is shared by everything on this thread, so counts are compared with their value
  // before the test, not with 0.
  const size_t before = TOrvelNodePool::OfThread().SlotsInUse();
  {
    TOrvelPooledPtr<TCounted> object = MakePooled<TCounted>(alive);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(TOrvelNodePool::OfThread().SlotsInUse(), before + 1);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(TOrvelNodePool::OfThread().SlotsInUse(), before);
}

}  // namespace
}  // namespace orvel
