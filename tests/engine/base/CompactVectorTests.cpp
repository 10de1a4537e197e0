// The one-pointer array that the many small lists of nodes and boxes use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CompactVector.h"

namespace orvel {
namespace {

// Copies the list into a std::vector so its whole content can be compared and printed.
std::vector<std::string> Items(const TOrvelCompactVector<std::string>& list) { return {list.begin(), list.end()}; }

TEST(CompactVector, TakesOnePointerAndNoMemoryWhileEmpty) {
  static_assert(sizeof(TOrvelCompactVector<double>) == sizeof(void*));
  TOrvelCompactVector<std::string> list;
  EXPECT_TRUE(list.empty());
  // An empty list holds no storage at all: no data pointer and StorageBits of 0.
  EXPECT_EQ(list.data(), nullptr);
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(list.StorageBits(), 0u);
  list.emplace_back("one");
  EXPECT_NE(list.StorageBits(), 0u) << "a list of values keeps even one item in its array";
}

TEST(CompactVector, GrowsErasesAndCopiesLikeAVector) {
  TOrvelCompactVector<std::string> list;
  // Strings of 30 characters hold memory of their own, and 20 of them make the list grow several
  // times, so copies and moves during growth are exercised.
  for (int i = 0; i < 20; ++i) list.push_back(std::string(30, static_cast<char>('a' + i)));  // past small strings
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front(), std::string(30, 'a'));
  EXPECT_EQ(list.back(), std::string(30, 't'));

  // Removes the 17 items b to r, from index 1 up to but not including 18.
  list.erase(list.begin() + 1, list.begin() + 18);  // keeps a, s, t
  EXPECT_EQ(Items(list), (std::vector<std::string>{std::string(30, 'a'), std::string(30, 's'), std::string(30, 't')}));
  list.erase(list.begin());
  list.pop_back();
  EXPECT_EQ(Items(list), std::vector<std::string>{std::string(30, 's')});

  TOrvelCompactVector<std::string> copy = list;
  copy.emplace_back("more");
  EXPECT_EQ(list.size(), 1u) << "the copy is its own";
  // The move takes the array and leaves the source empty.
  TOrvelCompactVector<std::string> moved = std::move(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved from is empty
  EXPECT_EQ(Items(moved), (std::vector<std::string>{std::string(30, 's'), "more"}));
  moved.clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_GE(moved.capacity(), 2u) << "clearing keeps the room";
}

TEST(CompactVector, AddingAnItemOfItsOwnWhileGrowingCopiesItFirst) {
  TOrvelCompactVector<std::string> list;
  list.push_back(std::string(40, 'x'));
  // push_back gets a reference into the list's own array. When that array grows, the item must be
  // copied before the old array goes, or the new item would be read from freed memory. All seven
  // items must come out whole.
  for (int i = 0; i < 6; ++i) list.push_back(list.front());  // grows at 1, 2 and 4 items
  for (const std::string& item : list) EXPECT_EQ(item, std::string(40, 'x'));
}

// A list of pointers keeps one item in place, without memory; a second item, and an item that
// cannot stand in place (null, or an odd address that would read as an array's), go to an array,
// which holds on to its room when the list empties.
TEST(CompactVector, AListOfPointersKeepsOneItemInPlace) {
  static_assert(sizeof(TOrvelCompactVector<int*>) == sizeof(void*));
  // alignas(4) makes bytes + 1 an odd address for certain, the kind the comment above names.
  alignas(4) char bytes[8] = {};
  int numbers[3] = {};
  int* const odd = reinterpret_cast<int*>(bytes + 1);
  const struct {
    const char* Name;
    std::vector<int*> Items;
    bool InPlace;
  } cases[] = {
      {"none", {}, true},
      {"one", {&numbers[0]}, true},
      {"two", {&numbers[0], &numbers[1]}, false},
      {"three", {&numbers[0], &numbers[1], &numbers[2]}, false},
      {"null", {nullptr}, false},
      {"an odd address", {odd}, false},
      {"one, then null", {&numbers[0], nullptr}, false},
  };
  // The thread's arena counts the arrays' slots. A list that keeps its item in place must take
  // none, and an array exactly one, whether it holds one item or three.
  const TOrvelNodeArena& arena = TOrvelNodeArena::Thread();
  for (const auto& c : cases) {
    // Counted per case, so slots held elsewhere do not matter.
    const size_t before = arena.SlotsInUse();
    {
      TOrvelCompactVector<int*> list;
      for (int* item : c.Items) list.push_back(item);
      EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), c.Items) << c.Name;
      if (!c.Items.empty()) {
        EXPECT_EQ(list.back(), c.Items.back()) << c.Name << ": the last item, read in place or not";
      }
      EXPECT_EQ(list.Storage() == nullptr, c.InPlace) << c.Name;
      EXPECT_EQ(list.StorageBits() == 0, c.InPlace) << c.Name;
      EXPECT_EQ(arena.SlotsInUse() - before, c.InPlace ? 0u : 1u) << c.Name;
      TOrvelCompactVector<int*> copy = list;
      EXPECT_EQ(copy, list) << c.Name;
      EXPECT_EQ(copy.Storage() == nullptr, c.InPlace) << c.Name << ": a copy keeps one item in place too";
      list.clear();
      EXPECT_TRUE(list.empty()) << c.Name;
      EXPECT_EQ(list.Storage() == nullptr, c.InPlace) << c.Name << ": an array keeps its room";
      EXPECT_EQ(list.StorageBits() == 0, c.InPlace) << c.Name << ": an array keeps its room";
      if (!c.Items.empty()) {
        // Inserting at the front and erasing again must give back the same items, whether the copy
        // starts in place or in an array. A single-item copy must move to an array to hold two.
        copy.insert(copy.begin(), &numbers[2]);
        EXPECT_EQ(copy.front(), &numbers[2]) << c.Name;
        copy.erase(copy.begin());
        EXPECT_EQ(std::vector<int*>(copy.begin(), copy.end()), c.Items) << c.Name;
      }
    }
    // Once the list and its copy are gone, every slot they took is back.
    EXPECT_EQ(arena.SlotsInUse(), before) << c.Name;
  }
}

}  // namespace
}  // namespace orvel
