// The store of many short texts: a kept text reads back whole, its view stays valid as the store
// grows and when the store moves, and a store moved from starts again without touching the texts
// it gave away.
#include "engine/base/TextStore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orvel {
namespace {

TEST(OrvelTextStore, KeptTextsStayWholeAcrossGrowthAndMoves) {
  // First block 8 bytes, largest 32: texts of up to 8 bytes share blocks, longer ones fill a block
  // alone or take one of their own. The lengths cross every bound: empty, the first block's size,
  // a quarter of the largest, the largest, and beyond it.
  std::vector<std::string> texts;
  for (const size_t size : {0, 1, 7, 8, 9, 16, 31, 32, 33, 100}) texts.push_back(std::string(size, 'a'));
  for (int i = 0; i < 200; ++i) texts.push_back("w" + std::to_string(i));

  TOrvelTextStore<8, 32> store;
  std::vector<std::string_view> views;
  for (const std::string& text : texts) views.push_back(store.Keep(text));
  TOrvelTextStore<8, 32> moved = std::move(store);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_NE(views[i].data(), nullptr) << "text " << i;
    ASSERT_EQ(views[i], texts[i]) << "text " << i;
  }

  // The store moved from keeps again from an empty start: the texts it gave away stay as they were.
  for (const std::string& text : texts) EXPECT_EQ(store.Keep("zzzzzzzz" + text), "zzzzzzzz" + text);
  TOrvelTextStore<8, 32> assigned;
  assigned.Keep("gone with the assignment");
  assigned = std::move(moved);
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(views[i], texts[i]) << "text " << i;

  // A long text that does not fit leaves the room of the current block to the short ones after it.
  TOrvelTextStore<8, 32> roomy;
  const std::string_view before = roomy.Keep("ab");
  EXPECT_EQ(roomy.Keep(std::string(20, 'L')), std::string(20, 'L'));
  EXPECT_EQ(roomy.Keep("cd").data(), before.data() + 2);

  assigned.Clear();
  EXPECT_EQ(assigned.Keep("after"), "after");
}

}  // namespace
}  // namespace orvel
