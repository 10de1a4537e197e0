// PNM pictures of pages, read by our own reader into the canvas's pixels.
#include <string_view>
#include <vector>

#include "engine/paint/RasterImage.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As the canvas reads a picture it has no other decoder for: straight into its own pixels.
  orvel::TOrvelRasterImage image;
  if (!orvel::ReadPnmPicture(std::string_view(reinterpret_cast<const char*>(data), size), image)) return 0;
  // What the reader made must be as large as it says.
  if (image.Bgra.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4 ||
      !image.Pixels.empty()) {
    __builtin_trap();
  }
  return 0;
}
