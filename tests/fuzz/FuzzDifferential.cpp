// Differential: a page run through the differential check (engine/testing/differential/DifferentialCheck.h),
// with its kept and shared answers against the same page computed afresh, after a second layout,
// a refresh, a narrowing of the view (800 to 320 px and back) and hovers, against fresh pages in
// the same state, and once more without hovers at 1200 px narrowed to 157. Any difference of
// computed values, boxes, paint or hit tests, and any box beyond what the page's own lengths
// justify, is a finding: it is printed and the run aborts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/html/Encoding.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "layout/pages", ".html", TSeedFormat::WholeFile},
    {TSeedRoot::Source, "tests/fuzz/seeds/layout", "", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = orvel::DecodeHtmlBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (orvel::IsSvgDocument(text)) return 0;  // the SVG target's input
  const orvel::TOrvelCheckPage page{"input", text, orvel::AddSeedImages, {}};
  orvel::TOrvelCheckOptions wide;
  wide.Width = 1200;
  wide.NarrowWidth = 157;
  wide.Hover = false;
  for (const orvel::TOrvelCheckOptions& options : {orvel::TOrvelCheckOptions(), wide}) {
    const orvel::TOrvelCheckResult result = orvel::CheckPage(page, options);
    if (result.Differences.empty()) continue;
    std::fprintf(stderr, "at %g px narrowed to %g:\n", static_cast<double>(options.Width),
                 static_cast<double>(options.NarrowWidth));
    for (const std::string& difference : result.Differences)
      std::fprintf(stderr, "difference: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
