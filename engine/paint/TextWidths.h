// Orvel.TextWidths: the widths one font measured, by text, for the canvas's text-width cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/TextStore.h"

namespace orvel {

// An open-addressed table whose texts are copied into blocks the table owns. A page measures
// thousands of words per font and its fonts go with the page: forgetting a font then frees a
// handful of blocks instead of one node (and often one string) per word, and a lookup walks
// one array instead of a bucket's list.
class TOrvelTextWidths {
 public:
  TOrvelTextWidths() = default;
  TOrvelTextWidths(TOrvelTextWidths&&) noexcept = default;
  TOrvelTextWidths& operator=(TOrvelTextWidths&&) noexcept = default;

  // The hash a text is found by; callers compute it once for a lookup and the add that may follow.
  static size_t Hash(std::string_view text) { return std::hash<std::string_view>()(text); }

  // The width kept for the text (hash: Hash(text)); null when none is.
  const float* Find(std::string_view text, size_t hash) const;
  // Keeps the width for a text that Find did not find.
  void Add(std::string_view text, size_t hash, float width);
  size_t size() const { return FCount; }

 private:
  struct TSlot {
    const char* Text = nullptr;  // null: the slot is free
    size_t Size = 0;
    float Width = 0;
    uint32_t Hash = 0;  // the hash's low bits, which also place the slot
  };
  // Room for the texts: blocks that double from the first size up to the largest (a page has fonts
  // that measure a handful of words).
  static constexpr size_t kFirstBlockBytes = 256;
  static constexpr size_t kBlockBytes = 4096;
  static constexpr size_t kFirstSlots = 16;

  void Grow();

  std::vector<TSlot> FSlots;  // a power of two long, at most half full; empty before the first add
  size_t FCount = 0;
  TOrvelTextStore<kFirstBlockBytes, kBlockBytes> FTexts;  // the slots' texts, which never move
};

}  // namespace orvel
