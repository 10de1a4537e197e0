// SVG: a file loaded as an SVG image and rendered once on the recording canvas, as an img of the
// help page draws it. Patterns, gradients, markers, clips, masks, text, use and nested images are
// all reached from the seeds. One rendering only: what a rendering draws is bounded by the file's
// bytes and the box it is drawn into (all its work spends a budget that follows them).
#include <string_view>

#include "engine/svg/SvgImage.h"
#include "engine/testing/doubles/RecordingCanvas.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::Source, "tests/engine/svg/pages/cases", ".svg", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvel::TOrvelRecordingCanvas canvas;
  const auto image = orvel::TOrvelSvgImage::Load(canvas, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image) return 0;
  image->Svg->Render(10, 20, 300, 150);
  return 0;
}
