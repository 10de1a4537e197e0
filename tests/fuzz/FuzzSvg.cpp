// SVG: a file loaded as an SVG image and rendered on the recording canvas, as an img of the help
// page draws it: at its own size, and once more squeezed into a box of another shape at twice the
// scale. Patterns, gradients, markers, clips, masks, text, use and nested images are all reached
// from the seeds.
#include <string_view>

#include "engine/svg/SvgImage.h"
#include "engine/testing/RecordingCanvas.h"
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
  image->Svg->Render(0, 0, 300, 150);
  canvas.ClearLog();
  canvas.SetScale(2);
  image->Svg->Render(10, 20, 64, 200);
  return 0;
}
