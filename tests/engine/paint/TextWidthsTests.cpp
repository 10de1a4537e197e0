// The per-font table of text widths: every kept text is found with its own width, whatever the
// texts' lengths and however far the table and its text blocks grew.
#include "engine/paint/TextWidths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

TEST(OrvelTextWidths, KeptTextsAreFoundExactlyAfterGrowth) {
  // Texts the table must tell apart: the empty text, case, a prefix, one longer than a text
  // block, and thousands of words that grow the slots and fill several blocks.
  std::vector<std::string> texts = {"", "a", "A", "ab", "ab ", std::string(5000, 'x'), std::string(1500, 'y')};
  for (int i = 0; i < 3000; ++i) texts.push_back("word" + std::to_string(i));
  TOrvelTextWidths widths;
  for (size_t i = 0; i < texts.size(); ++i) {
    const size_t hash = TOrvelTextWidths::Hash(texts[i]);
    ASSERT_EQ(widths.Find(texts[i], hash), nullptr) << texts[i];
    widths.Add(texts[i], hash, static_cast<float>(i));
  }
  EXPECT_EQ(widths.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const float* width = widths.Find(texts[i], TOrvelTextWidths::Hash(texts[i]));
    ASSERT_NE(width, nullptr) << texts[i];
    EXPECT_EQ(*width, static_cast<float>(i)) << texts[i];
  }
  const std::string_view missing[] = {"b", "word3000", "Word1", "x", std::string_view("ab\0", 3)};
  for (const std::string_view text : missing) {
    EXPECT_EQ(widths.Find(text, TOrvelTextWidths::Hash(text)), nullptr) << text;
  }
}

}  // namespace
}  // namespace orvel
