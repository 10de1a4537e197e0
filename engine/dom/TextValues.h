#pragma once
// Orvel.TextValues: the computed values of word and space nodes. A text node has no cascade of its
// own: it takes its font, white-space handling, line height and relative offset from its parent,
// and keeps the defaults for everything else. Every parent whose values give the same text values
// shares one block for its text children, kept by the document; a block never changes once shared.
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/style/CssProperties.h"

namespace orvel {

// The text values of a text node under a parent with the values given.
void CopyTextValues(TOrvelCssProperties& text, const TOrvelCssProperties& parent);
// The block holds the text values of a text node under the parent.
bool HoldsTextValuesOf(const TOrvelCssProperties& text, const TOrvelCssProperties& parent);

class TOrvelTextValues {
 public:
  // The shared block of the text values under the parent, made on first use.
  // The block is not to be written: OwnValues gives a node that must differ a block of its own.
  TOrvelCssProperties& For(const TOrvelCssProperties& parent);

 private:
  std::unordered_multimap<size_t, std::unique_ptr<TOrvelCssProperties>> FBlocks;  // by HashOf
};

}  // namespace orvel
