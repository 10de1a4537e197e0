#pragma once
// Whole documents for the tests of painting, hit testing and input: the HTML built by the document
// itself on the fixed-metric test host (or a host of the test's own), with the built-in user-agent
// sheet and text split into word and space nodes, laid out at 800 px.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {

// The element's id, else its tag name; "none" for null.
inline std::string IdOf(const TOrvelElement* element) {
  if (element == nullptr) return "none";
  const std::string id = element->GetAttribute("id", "");
  return id.empty() ? element->GetTagName() : id;
}

struct TDocumentPage {
  // Whether the page is laid out at 800 px once it is built.
  enum class TLayout : uint8_t { No, At800 };

  TDocumentPage(std::string_view body, std::string_view css,
                std::unique_ptr<TOrvelTestContainer> host = std::make_unique<TOrvelTestContainer>())
      : TDocumentPage(body, css, TLayout::At800, std::move(host)) {}
  TDocumentPage(std::string_view body, std::string_view css, TLayout layout,
                std::unique_ptr<TOrvelTestContainer> host = std::make_unique<TOrvelTestContainer>())
      : Host(std::move(host)) {
    RegisterLayoutClasses();
    Document = TOrvelDocument::CreateFromHtml("<!DOCTYPE html><html><head><style>" + std::string(css) +
                                                  "</style></head><body>" + std::string(body) + "</body></html>",
                                              Host.get(), "", "");
    if (layout == TLayout::At800) Document->Layout(800);
  }
  TOrvelElement* Get(std::string_view id) const { return Document->GetElementById(id); }
  // The element under a page point, the client point the same (the page is not scrolled).
  std::string HitAt(float x, float y) const { return IdOf(Document->RootItem->ElementAtPoint(x, y, x, y, nullptr)); }

  std::unique_ptr<TOrvelTestContainer> Host;
  std::unique_ptr<TOrvelDocument> Document;
};

}  // namespace orvel
