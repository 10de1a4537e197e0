// The node arena: slots by size, a freed slot back with the arena that made it whichever is
// current, large objects in blocks of their own, and everything given back at once.
#include "engine/base/NodeArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvel {
namespace {

TEST(NodeArena, AFreedSlotGoesBackToTheArenaThatMadeItWhicheverIsCurrent) {
  TOrvelNodeArena made;
  TOrvelNodeArena other;
  made.SetQuarantine(0);  // as in the product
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

// The groups grow with the structure: a small one holds little more than it uses, a large one
// no more than about twice.
TEST(NodeArena, TheChunksTakenGrowWithTheSlotsUsed) {
  constexpr size_t kSize = 1024;
  const size_t perChunk = TOrvelNodeArena::kChunkBytes / kSize - 1;  // the chunk's note takes room
  for (const size_t needed : {1u, 9u, 25u, 57u, 300u}) {
    TOrvelNodeArena arena;
    for (size_t i = 0; i < needed * perChunk; ++i) static_cast<void>(arena.Allocate(kSize));
    EXPECT_GE(arena.Chunks(), needed);
    EXPECT_LE(arena.Chunks(), std::max(TOrvelNodeArena::kKeptChunks, 2 * needed + TOrvelNodeArena::kKeptChunks))
        << needed << " chunks used";
  }
}

TEST(NodeArena, SizesShareASlotWithinOneGranuleAndAFreedSlotIsReused) {
  TOrvelNodeArena arena;
  arena.SetQuarantine(0);  // as in the product
  void* a = arena.Allocate(40);
  void* b = arena.Allocate(48);
  EXPECT_EQ(static_cast<std::byte*>(b) - static_cast<std::byte*>(a), 48) << "40 and 48 bytes take 48-byte slots";
  std::memset(a, 0xAB, 40);
  std::memset(b, 0xCD, 48);
  TOrvelNodeArena::Free(a, 40);
  void* c = arena.Allocate(33);
  EXPECT_EQ(c, a) << "the freed slot of the same size class comes back first";
  void* d = arena.Allocate(40);
  EXPECT_NE(d, a);
  EXPECT_EQ(arena.SlotsInUse(), 3u);
  for (void* slot : {b, c, d}) TOrvelNodeArena::Free(slot, 40);
  EXPECT_EQ(arena.SlotsInUse(), 0u);
}

// An owner that has ended the life of every object in the arena gives its chunks back at once,
// however many slots were still counted, and the arena serves again afterwards.
// Under AddressSanitizer a freed slot is poisoned, and waits in a quarantine before it is handed
// out again: a use of it is reported, also after the arena handed out other slots of its size,
// until a quarantine's worth of slots was freed after it.
TEST(NodeArena, AUseOfAFreedSlotIsReportedUnderTheAddressSanitizer) {
#if !defined(ORVEL_ADDRESS_SANITIZER)
  GTEST_SKIP() << "built without AddressSanitizer: nothing reports a use after free";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr size_t kSize = 40;
  constexpr size_t kSlot = 48;
  TOrvelNodeArena arena;
  arena.SetQuarantine(64 * kSlot);
  for (const size_t later : {0u, 1u, 63u}) {
    void* freed = arena.Allocate(kSize);
    TOrvelNodeArena::Free(freed, kSize);
    std::vector<void*> taken;
    for (size_t i = 0; i < later; ++i) {
      taken.push_back(arena.Allocate(kSize));
      EXPECT_NE(taken.back(), freed) << "handed out again " << i + 1 << " slots after it was freed";
    }
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile char*>(freed)), "use-after-poison")
        << later << " slots handed out after the free";
    for (void* slot : taken) TOrvelNodeArena::Free(slot, kSize);
  }
  // A quarantine's worth of slots freed after it: the slot serves again.
  void* freed = arena.Allocate(kSize);
  TOrvelNodeArena::Free(freed, kSize);
  std::vector<void*> more;
  for (size_t i = 0; i < 64; ++i) more.push_back(arena.Allocate(kSize));
  for (void* slot : more) TOrvelNodeArena::Free(slot, kSize);
  EXPECT_EQ(arena.Allocate(kSize), freed);
  TOrvelNodeArena::Free(freed, kSize);
#endif
}

TEST(NodeArena, ReleaseAllWorksWithSlotsStillCounted) {
  TOrvelNodeArena arena;
  for (const size_t count : {1u, 100u, 5000u}) {
    for (size_t i = 0; i < count; ++i) std::memset(arena.Allocate(16 + i % 200), 0xEE, 16);
    EXPECT_EQ(arena.SlotsInUse(), count);
    arena.ReleaseAll();
    EXPECT_EQ(arena.SlotsInUse(), 0u) << count << " slots";
    EXPECT_LE(arena.Chunks(), TOrvelNodeArena::kKeptChunks) << count << " slots";
  }
  void* again = arena.Allocate(64);
  EXPECT_EQ(arena.SlotsInUse(), 1u);
  TOrvelNodeArena::Free(again, 64);
  EXPECT_EQ(arena.SlotsInUse(), 0u);
}

TEST(NodeArena, WithoutAScopeTheThreadsArenaServesAndGivesItsChunksBackWhenEmpty) {
  ASSERT_EQ(&TOrvelNodeArena::Current(), &TOrvelNodeArena::Thread());
  TOrvelNodeArena& arena = TOrvelNodeArena::Thread();
  const size_t before = arena.SlotsInUse();
  std::vector<void*> slots;
  for (size_t i = 0; i < (TOrvelNodeArena::kKeptChunks + 2) * 16; ++i) {
    slots.push_back(TOrvelNodeArena::Current().Allocate(1024));
  }
  EXPECT_EQ(arena.SlotsInUse(), before + slots.size());
  EXPECT_GT(arena.Chunks(), TOrvelNodeArena::kKeptChunks);
  for (void* slot : slots) TOrvelNodeArena::Free(slot, 1024);
  EXPECT_EQ(arena.SlotsInUse(), before);
  if (before == 0) {
    EXPECT_LE(arena.Chunks(), TOrvelNodeArena::kKeptChunks) << "a large page leaves only the first group behind";
  }
}

struct TCounted {
  explicit TCounted(int& alive) : Alive(alive) { ++Alive; }
  ~TCounted() { --Alive; }
  int& Alive;
  char Payload[200] = {};
};

TEST(NodeArena, ArenaPointersDestroyAndGiveBack) {
  int alive = 0;
  const size_t before = TOrvelNodeArena::Thread().SlotsInUse();
  {
    TOrvelArenaPtr<TCounted> object = MakeInThreadArena<TCounted>(alive);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(TOrvelNodeArena::Thread().SlotsInUse(), before + 1);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(TOrvelNodeArena::Thread().SlotsInUse(), before);
}

}  // namespace
}  // namespace orvel
