// data: URIs of pages and style sheets, decoded by the engine.
#include <string>
#include <string_view>

#include "engine/base/DataUri.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string decoded;
  orvel::DecodeDataUri(std::string_view(reinterpret_cast<const char*>(data), size), decoded);
  return 0;
}
