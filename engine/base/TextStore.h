#pragma once
// Orvel.TextStore: copies of many short texts, kept in blocks the store owns. A text is copied once
// and read as a view for as long as the store keeps it: the blocks never move, so a view stays
// valid however far the store grows, and when it is moved to another owner. Its owners hold
// thousands of texts that come and go together (the lines of a recorded frame, the words one font
// measured); they then fill and free a few blocks of memory instead of one string per text.
//
// Blocks double from FirstBlockBytes up to LargestBlockBytes. A text that does not fit the current
// block and is longer than a quarter of the largest takes a block of its own, and leaves the room in
// the current one to the short texts that follow. The sizes are part of the type, not of each
// store: a page keeps one store per font it measures with.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel {

template <size_t FirstBlockBytes, size_t LargestBlockBytes>
class TOrvelTextStore {
  static_assert(FirstBlockBytes > 0 && FirstBlockBytes <= LargestBlockBytes);

 public:
  TOrvelTextStore() = default;
  // The views into a moved store stay valid: its blocks go to the new owner whole, and the store
  // it was moved from is empty.
  TOrvelTextStore(TOrvelTextStore&& other) noexcept { swap(other); }
  TOrvelTextStore& operator=(TOrvelTextStore&& other) noexcept {
    TOrvelTextStore(std::move(other)).swap(*this);
    return *this;
  }
  // A copy would leave its owner's views pointing into the original: owners that copy keep their
  // texts again.
  TOrvelTextStore(const TOrvelTextStore&) = delete;
  TOrvelTextStore& operator=(const TOrvelTextStore&) = delete;
  void swap(TOrvelTextStore& other) noexcept {
    std::swap(FNextBlock, other.FNextBlock);
    FBlocks.swap(other.FBlocks);
    std::swap(FFree, other.FFree);
    std::swap(FLeft, other.FLeft);
  }

  // The text's copy, valid until Clear or the store goes. Its data is never null, also for the
  // empty text (owners tell a free place by a null text).
  std::string_view Keep(std::string_view text) {
    if (text.empty()) return {kEmpty, 0};
    if (text.size() > FLeft) return KeepInNewBlock(text);
    char* copy = FFree;
    std::memcpy(copy, text.data(), text.size());
    FFree += text.size();
    FLeft -= text.size();
    return {copy, text.size()};
  }
  // Frees every block: every view the store gave is invalid.
  void Clear() {
    FBlocks.clear();
    FFree = nullptr;
    FLeft = 0;
    FNextBlock = FirstBlockBytes;
  }

 private:
  static constexpr char kEmpty[1] = "";

  std::string_view KeepInNewBlock(std::string_view text) {
    if (text.size() > LargestBlockBytes / 4) {
      FBlocks.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
      std::memcpy(FBlocks.back().get(), text.data(), text.size());
      return {FBlocks.back().get(), text.size()};
    }
    const size_t bytes = std::max(FNextBlock, text.size());
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    FFree = FBlocks.back().get();
    FLeft = bytes;
    FNextBlock = std::min(FNextBlock * 2, LargestBlockBytes);
    return Keep(text);
  }

  size_t FNextBlock = FirstBlockBytes;  // the size of the next block
  std::vector<std::unique_ptr<char[]>> FBlocks;
  char* FFree = nullptr;  // the unused rest of the current block
  size_t FLeft = 0;
};

}  // namespace orvel
