// Differential: a page run through the differential check (engine/testing/DifferentialCheck.h),
// with its kept and shared answers against the same page computed afresh, after a second layout,
// a refresh, a narrowing of the view and hovers, against fresh pages in the same state. Any
// difference of computed values, boxes, paint or hit tests is a finding: it is printed and the
// run aborts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/html/Encoding.h"
#include "engine/testing/DifferentialCheck.h"
#include "engine/testing/TestContainer.h"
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
  const orvel::TOrvelCheckResult result = orvel::CheckPage({"input", text, orvel::AddSeedImages, {}});
  if (result.Differences.empty()) return 0;
  for (const std::string& difference : result.Differences) std::fprintf(stderr, "difference: %s\n", difference.c_str());
  std::abort();
}
