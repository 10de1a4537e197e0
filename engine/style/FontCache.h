#pragma once
// Where the computed values get their fonts: the document, which keeps one font per description key
// (TOrvelFontDescription::CacheKey) and asks its host to make the fonts it does not have yet. The
// document implements it; tests of the computed values implement it beside a test host.
#include "engine/base/Types.h"
#include "engine/paint/FontDescription.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelFontCache {
 public:
  // The font for the description and its metrics: no font (0) and zero metrics for a size of 0,
  // the cached font for a key met before, else a font made by the host and kept under the key.
  // The cache owns the font.
  virtual TOrvelFontHandle GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) = 0;

 protected:
  ~TOrvelFontCache() = default;
};

}  // namespace orvel
