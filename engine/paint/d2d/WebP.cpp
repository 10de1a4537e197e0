/*
 * Decodes WebP data through the library's function pointers and premultiplies the resulting BGRA
 * block in place. A block that is rejected after the decode goes back through Free.
 */
#include "engine/paint/d2d/WebP.h"

namespace orvel {
namespace {

void Premultiply(uint8_t* pixels, size_t count) {
  for (uint8_t* pixel = pixels; pixel != pixels + 4 * count; pixel += 4) {
    const unsigned alpha = pixel[3];
    // Alpha 255 keeps the colour as it is; alpha 0 yields (c·0+127)/255 = 0.
    if (alpha == 255) continue;
    for (int channel = 0; channel < 3; ++channel) {
      // Adding 127 rounds to the nearest value: c=200 and a=128 give (25600+127)/255 = 100.
      pixel[channel] = static_cast<uint8_t>((pixel[channel] * alpha + 127) / 255);
    }
  }
}

}  // namespace

bool DecodeWebPWith(const TOrvelWebPFunctions& library, const uint8_t* data, size_t size, int32_t& width,
                    int32_t& height, uint8_t*& pixels) {
  width = 0;
  height = 0;
  pixels = nullptr;
  if (!library.IsComplete() || data == nullptr || size == 0) return false;
  int infoWidth = 0, infoHeight = 0;
  if (library.GetInfo(data, size, &infoWidth, &infoHeight) == 0) return false;
  int decodedWidth = 0, decodedHeight = 0;
  uint8_t* block = library.DecodeBGRA(data, size, &decodedWidth, &decodedHeight);
  if (block == nullptr) return false;
  // The library never answers an empty picture with a block; a library that did is not trusted.
  if (decodedWidth <= 0 || decodedHeight <= 0) {
    library.Free(block);
    return false;
  }
  // The sides are widened to size_t before multiplying, so the pixel count cannot overflow int.
  Premultiply(block, static_cast<size_t>(decodedWidth) * static_cast<size_t>(decodedHeight));
  width = decodedWidth;
  height = decodedHeight;
  pixels = block;
  return true;
}

}  // namespace orvel
