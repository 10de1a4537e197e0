// The node arena: slots by size, a freed slot back with the arena that made it whichever is
// current, large objects in chunks of their own, and everything given back at once.
#include "engine/base/NodeArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orvel {
namespace {

TEST(NodeArena, AFreedSlotGoesBackToTheArenaThatMadeItWhicheverIsCurrent) {
  TOrvelNodeArena made;
  TOrvelNodeArena other;
  // One slot of each kind: a small one, and one too large for a slot.
  for (const size_t size : {size_t{40}, TOrvelNodeArena::kLargestSlot + 1000}) {
    void* slot = nullptr;
    {
      const TOrvelNodeArena::TScope scope(made);
      slot = TOrvelNodeArena::Current().Allocate(size);
    }
    std::memset(slot, 0xAB, size);
    EXPECT_TRUE(made.Holds(slot, size)) << size;
    EXPECT_FALSE(other.Holds(slot, size)) << size;
    EXPECT_EQ(made.SlotsInUse(), 1u) << size;
    {
      const TOrvelNodeArena::TScope scope(other);
      TOrvelNodeArena::Free(slot, size);
    }
    EXPECT_EQ(made.SlotsInUse(), 0u) << size;
    EXPECT_EQ(other.SlotsInUse(), 0u) << size;
    EXPECT_EQ(other.Chunks(), 0u) << size << ": nothing was made in the other arena";
  }
  void* first = made.Allocate(40);
  made.Free(first, 40);
  EXPECT_EQ(made.Allocate(33), first) << "the freed slot of the same size class comes back first";
  TOrvelNodeArena::Free(first, 33);
}

TEST(NodeArena, ReleaseAllForgetsEverySlotAndKeepsOnlyAFewChunks) {
  TOrvelNodeArena arena;
  constexpr size_t kSize = 1024;
  const size_t chunks = TOrvelNodeArena::kKeptChunks + 3;
  const size_t perChunk = TOrvelNodeArena::kChunkBytes / kSize - 1;  // the chunk's note takes room
  for (size_t i = 0; i < chunks * perChunk; ++i) static_cast<void>(arena.Allocate(kSize));
  static_cast<void>(arena.Allocate(3 * TOrvelNodeArena::kChunkBytes));
  EXPECT_GE(arena.Chunks(), chunks + 1);
  arena.ReleaseAll();
  EXPECT_EQ(arena.SlotsInUse(), 0u);
  EXPECT_EQ(arena.Chunks(), TOrvelNodeArena::kKeptChunks) << "a large structure leaves only the kept chunks behind";
  for (size_t i = 0; i < TOrvelNodeArena::kKeptChunks * perChunk; ++i) static_cast<void>(arena.Allocate(kSize));
  EXPECT_EQ(arena.Chunks(), TOrvelNodeArena::kKeptChunks) << "the next structure fills the kept chunks first";
}

TEST(NodeArena, WithoutAScopeTheDefaultArenaServesAndGivesItsChunksBackWhenEmpty) {
  ASSERT_EQ(&TOrvelNodeArena::Current(), &TOrvelNodeArena::Default());
  TOrvelNodeArena& arena = TOrvelNodeArena::Default();
  const size_t before = arena.SlotsInUse();
  std::vector<void*> slots;
  for (size_t i = 0; i < (TOrvelNodeArena::kKeptChunks + 2) * 64; ++i) {
    slots.push_back(TOrvelNodeArena::Current().Allocate(1024));
  }
  EXPECT_EQ(arena.SlotsInUse(), before + slots.size());
  for (void* slot : slots) TOrvelNodeArena::Free(slot, 1024);
  EXPECT_EQ(arena.SlotsInUse(), before);
  if (before == 0) {
    EXPECT_LE(arena.Chunks(), TOrvelNodeArena::kKeptChunks);
  }
}

}  // namespace
}  // namespace orvel
