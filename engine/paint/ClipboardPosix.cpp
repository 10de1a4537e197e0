/*
 * Here the system clipboard is one held in memory, private to the program.
 */
#include "engine/paint/Clipboard.h"

namespace orvel {

std::unique_ptr<TOrvelClipboard> CreateSystemClipboard() { return std::make_unique<TOrvelMemoryClipboard>(); }

}  // namespace orvel
