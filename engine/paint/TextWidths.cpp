#include "engine/paint/TextWidths.h"

#include <algorithm>
#include <cstring>

namespace orvel {

const float* TOrvelTextWidths::Find(std::string_view text, size_t fullHash) const {
  if (FSlots.empty()) return nullptr;
  const auto hash = static_cast<uint32_t>(fullHash);
  const size_t mask = FSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = FSlots[i];
    if (slot.Text == nullptr) return nullptr;
    if (slot.Hash == hash && slot.Size == text.size() && std::memcmp(slot.Text, text.data(), text.size()) == 0) {
      return &slot.Width;
    }
  }
}

void TOrvelTextWidths::Add(std::string_view text, size_t fullHash, float width) {
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const auto hash = static_cast<uint32_t>(fullHash);
  const size_t mask = FSlots.size() - 1;
  size_t i = hash & mask;
  while (FSlots[i].Text != nullptr) i = (i + 1) & mask;
  FSlots[i] = {Keep(text), text.size(), width, hash};
  ++FCount;
}

const char* TOrvelTextWidths::Keep(std::string_view text) {
  // The empty text needs a place too: a free slot is told by its null text.
  static const char kEmpty = 0;
  if (text.empty()) return &kEmpty;
  if (text.size() > kBlockBytes / 4) {
    // A long text takes a block of its own and leaves the room in the current one for the words.
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    std::memcpy(FBlocks.back().get(), text.data(), text.size());
    return FBlocks.back().get();
  }
  if (text.size() > FLeft) {
    const size_t bytes = std::max(FNextBlock, text.size());
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(bytes));
    FFree = FBlocks.back().get();
    FLeft = bytes;
    FNextBlock = std::min(FNextBlock * 2, kBlockBytes);
  }
  char* copy = FFree;
  std::memcpy(copy, text.data(), text.size());
  FFree += text.size();
  FLeft -= text.size();
  return copy;
}

void TOrvelTextWidths::Grow() {
  std::vector<TSlot> old(FSlots.empty() ? kFirstSlots : FSlots.size() * 2);
  old.swap(FSlots);
  const size_t mask = FSlots.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Text == nullptr) continue;
    size_t i = slot.Hash & mask;
    while (FSlots[i].Text != nullptr) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}

}  // namespace orvel
