#pragma once
// The opaque values that pass between the engine, its host and its canvas.
#include <cstdint>

namespace orvel {

// A font made by the canvas; 0 is no font. It is also the key of the canvas's text-width cache.
using TOrvelFontHandle = std::uint64_t;
// An image made by the canvas; 0 is no image.
using TOrvelImageHandle = std::uint64_t;
// Downloaded font data (a web font) added to the canvas; 0 is none.
using TOrvelFontDataHandle = std::uint64_t;
// A drawing target passed through unchanged from the call that started a paint; the view starts
// with 0 and its host draws on its own canvas whatever the value.
using TOrvelDC = std::uintptr_t;

}  // namespace orvel
