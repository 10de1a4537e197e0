// Document: a page built into a styled document with its render tree through the public entry
// point (CreateFromHtml on the fixed-metric test host, the layout's box classes registered), then
// queried and refreshed as the tutorial window does, the second time with the pointer pressed over
// the page, where the text that replaces an element's content may take away what it is over; then
// the focus moves and the view narrows. The page's own style sheets drive the cascade, the
// generated content and the element classes.
#include <string>
#include <string_view>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/html/Encoding.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "layout/pages", ".html", TSeedFormat::WholeFile},
    {TSeedRoot::TestData, "html5lib/tree-construction", ".dat", TSeedFormat::Html5libData},
};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (orvel::RegisterLayoutClasses(), true);
  (void)registered;
  const std::string text = orvel::DecodeHtmlBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (orvel::IsSvgDocument(text)) return 0;  // handed to the SVG renderer, not built as a document
  orvel::TOrvelTestContainer host;
  const auto document = orvel::TOrvelDocument::CreateFromHtml(text, &host, "", "");
  // Change a class and a text in one batch, and once more outside a batch.
  const std::vector<orvel::TOrvelElement*> all = document->QuerySelectorAll("*");
  document->BeginUpdate();
  for (size_t i = 0; i < all.size(); i += 7) all[i]->SetAttribute("class", i % 2 == 0 ? "a" : "");
  if (!all.empty()) document->SetElementText(all.back(), "x y");
  document->EndUpdate();
  // The pointer pressed near the top left, over the first lines of most pages.
  constexpr float kX = 20;
  constexpr float kY = 20;
  document->Layout(800);
  document->OnMouseOver(kX, kY, kX, kY);
  document->OnLButtonDown(kX, kY, kX, kY);
  if (all.size() > 1) document->SetElementText(all[all.size() / 2], "z");
  document->Layout(800);
  document->OnMouseOver(kX, kY, kX, kY);
  document->OnLButtonUp(kX, kY, kX, kY);
  document->OnMouseLeave();
  // The focus moved on twice, then the view narrowed: the restyles they reach, and a layout.
  document->FocusNext();
  document->FocusNext();
  host.SetViewport(320, 480);
  document->ViewportResized();
  document->Layout(320);
  return 0;
}
