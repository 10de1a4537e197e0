/*
 * Out-of-line members of a text store whose block sizes are fields rather than template arguments.
 * swap exchanges every field, so blocks and the views into them change owner whole. KeepInNewBlock
 * gives a long text a block of its own and otherwise opens a block of the next, doubling size
 * before copying there. Clear drops every block and restarts the doubling.
 */
#include "engine/base/TextStore.h"

#include <algorithm>
#include <utility>

namespace orvel {

void TOrvelTextStore::swap(TOrvelTextStore& other) noexcept {
  std::swap(FFirstBlock, other.FFirstBlock);
  std::swap(FLargestBlock, other.FLargestBlock);
  std::swap(FNextBlock, other.FNextBlock);
  FBlocks.swap(other.FBlocks);
  std::swap(FFree, other.FFree);
  std::swap(FLeft, other.FLeft);
}

std::string_view TOrvelTextStore::KeepInNewBlock(std::string_view text) {
  // The current block and its free room are left as they are, so shorter texts still fill it.
  if (text.size() > FLargestBlock / 4) {
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    std::memcpy(FBlocks.back().get(), text.data(), text.size());
    return {FBlocks.back().get(), text.size()};
  }
  const size_t bytes = std::max(FNextBlock, text.size());
  FBlocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
  FFree = FBlocks.back().get();
  FLeft = bytes;
  // For example, with a first block of 256 bytes and a largest of 4096, the sizes run 256, 512,
  // 1024, 2048 and then stay at 4096.
  FNextBlock = std::min(FNextBlock * 2, FLargestBlock);
  return Keep(text);
}

void TOrvelTextStore::Clear() {
  FBlocks.clear();
  FFree = nullptr;
  FLeft = 0;
  FNextBlock = FFirstBlock;
}

}  // namespace orvel
