// Layout: a page built on the fixed-metric test host (with a few images it can load), laid out at
// two widths, each time painted on the recording canvas and hit-tested at a few points, as the
// help window does when it is resized and the pointer moves. Everything the render tree holds is
// reached: tables, floats, flex, grid, generated content, backgrounds and gradients, images and
// inline SVG. A box or extent of either layout beyond what the page's own lengths justify
// (engine/testing/bounds/LayoutBounds.h), or content out of reach or boxes of a flex line or a table
// row over each other where the page does not ask for it (LayoutReach.h), is a finding: it is
// printed and the run aborts.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/dom/Document.h"
#include "engine/html/Encoding.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/bounds/LayoutBounds.h"
#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "layout/pages", ".html", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

namespace {

// Lays the document out at the width, holds the layout to its bounds, paints it whole and moves
// the pointer over it.
void LayOutPaintAndHit(orvel::TOrvelDocument& document, float width) {
  document.Layout(width);
  if (const std::string beyond = orvel::LayoutBeyondBounds(document, width); !beyond.empty()) {
    std::fprintf(stderr, "at %g px: %s\n", static_cast<double>(width), beyond.c_str());
    std::abort();
  }
  if (const std::string finding = orvel::CheckLayoutReach(document, width).Finding; !finding.empty()) {
    std::fprintf(stderr, "at %g px: %s\n", static_cast<double>(width), finding.c_str());
    std::abort();
  }
  document.Draw(0, 0, 0, nullptr);
  const orvel::TOrvelPosition clip{0, 0, width, 300};
  document.Draw(0, 0, -40, &clip);
  const float points[][2] = {{5, 5}, {width / 2, 40}, {width - 3, 400}, {30, 2000}};
  for (const auto& p : points) document.OnMouseOver(p[0], p[1], p[0], p[1]);
  document.OnMouseLeave();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (orvel::RegisterLayoutClasses(), true);
  (void)registered;
  const std::string text = orvel::DecodeHtmlBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (orvel::IsSvgDocument(text)) return 0;  // the SVG target's input
  orvel::TOrvelTestContainer host;
  host.SetViewport(800, 600);
  orvel::AddSeedImages(host);
  const auto document = orvel::TOrvelDocument::CreateFromHtml(text, &host, "", "");
  LayOutPaintAndHit(*document, 800);
  LayOutPaintAndHit(*document, 157);
  return 0;
}
