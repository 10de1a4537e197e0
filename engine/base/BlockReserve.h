#pragma once
// Orvel.BlockReserve: the large blocks that the page allocators (the node arenas) cut their slots
// from, kept for the next page when one page goes. A page takes its memory by the
// megabyte and gives it back all at once when it is torn down or rebuilt; a heap that returns such
// memory to the system then makes the next page fault every memory page of it in again and clear
// it, which costs more than building the page. So a block given back waits here for a later request
// of the same size, as long as the reserve holds no more than kKeptBytes in all; beyond that it goes
// back to the heap.
//
// One reserve per thread (the engine works on one thread), made on first use and never destroyed:
// an arena may give its blocks back on the thread's way out. Under AddressSanitizer a block is
// poisoned while it waits here, so a use of a page's memory after the page went is still reported.
#include <cstddef>

namespace orvel {

class TOrvelBlockReserve {
 public:
  // What the reserve keeps at most: a long page's worth.
  static constexpr size_t kKeptBytes = 32 * 1024 * 1024;

  // A block of bytes, one given back for that size when the reserve holds one, else from the heap.
  static void* Take(size_t bytes);
  // Keeps the block, which Take handed out for bytes, for a later Take of the same size while the
  // reserve has room for it; else gives it back to the heap.
  static void GiveBack(void* block, size_t bytes);
  // The bytes of the blocks waiting in the thread's reserve.
  static size_t KeptBytes();
  // Gives every waiting block back to the heap.
  static void Clear();
};

}  // namespace orvel
