// PNM pictures of pages, read by our own reader and turned into the canvas's pixels.
#include <string_view>
#include <vector>

#include "engine/base/DataUri.h"
#include "engine/paint/RasterImage.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvel::TOrvelRasterImage image;
  if (!orvel::ReadPnmImage(std::string_view(reinterpret_cast<const char*>(data), size), image)) return 0;
  // What the reader made must be as large as it says.
  if (image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4) __builtin_trap();
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0, stride = 0;
  orvel::ImageToPremultipliedBgra({image.Width, image.Height, image.Pixels.data()}, pixels, width, height, stride);
  return 0;
}
