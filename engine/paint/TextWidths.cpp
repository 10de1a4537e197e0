/*
 * Keeps one font's widths in an open-addressed table. A search starts at the hash's low 32 bits
 * masked to the power-of-two slot count and steps one slot on, wrapping, until it meets the text
 * or a free slot. Add keeps the table at most half full, so every search meets a free slot.
 */
#include "engine/paint/TextWidths.h"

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
  // With 16 slots, the ninth text gives (8 + 1) * 2 = 18 > 16, so the table doubles before the
  // text is placed.
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const auto hash = static_cast<uint32_t>(fullHash);
  const size_t mask = FSlots.size() - 1;
  size_t i = hash & mask;
  while (FSlots[i].Text != nullptr) i = (i + 1) & mask;
  FSlots[i] = {FTexts.Keep(text).data(), text.size(), width, hash};
  ++FCount;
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
