#pragma once
// Pages for the layout tests: elements built from HTML and styled with a small user-agent sheet of
// block displays plus the test's own CSS, the render tree made, fixed up and prepared the way the
// document does it, and laid out with the fixed-metric test host. Boxes are looked up by id and
// read as border boxes in page coordinates, so a failing test shows the geometry a browser would.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/engine/dom/DomTestSupport.h"
#include "tools/layout-dump/LayoutDump.h"

namespace orvel {

// What the tests need of the user-agent sheet.
inline constexpr std::string_view kLayoutTestSheet =
    "html, body, div, p, ul, ol, section, span.block { display: block }"
    "head, style, script { display: none }"
    "li { display: list-item }"
    "table { display: table } tr { display: table-row } td { display: table-cell }"
    "tbody { display: table-row-group } caption { display: table-caption }"
    "col { display: table-column } colgroup { display: table-column-group }"
    "span { display: inline }";

// An element's border box as "x y w h" in page coordinates, "none" without a box.
inline std::string PageBoxText(const TOrvelElement& element) {
  const std::optional<TOrvelPosition> box = ElementPageBox(element);
  if (!box) return "none";
  char text[96];
  std::snprintf(text, sizeof text, "%g %g %g %g", static_cast<double>(box->X), static_cast<double>(box->Y),
                static_cast<double>(box->Width), static_cast<double>(box->Height));
  return text;
}

class TLayoutTestPage {
 public:
  // Builds and prepares the page; Layout lays it out. setUpHost runs before the styles are computed
  // (images a style refers to are loaded then).
  TLayoutTestPage(std::string_view html, std::string_view css,
                  const std::function<void(TOrvelTestContainer&)>& setUpHost = nullptr)
      : Page(html, &Host) {
    RegisterLayoutClasses();
    if (setUpHost) setUpHost(Host);
    Page.Cascade(css, kLayoutTestSheet);
    TOrvelDocument& document = Page.Document;
    document.Root = Page.Root;
    document.RootItem = Page.Root->CreateRenderItem(nullptr);
    document.FixAnonymousTableBoxes();
    if (std::unique_ptr<TOrvelRenderItem> replacement = document.RootItem->Prepare())
      document.RootItem = std::move(replacement);
  }

  float Layout(float width = 800) { return Page.Document.Layout(width); }

  TOrvelHtmlTag* Element(std::string_view id) { return Page.First("#" + std::string(id)); }
  TOrvelRenderItem& Item(std::string_view id) { return *Element(id)->GetRenderItem(); }
  // The border box as "x y w h" in page coordinates, "none" without a box.
  std::string Box(std::string_view id) { return PageBoxText(*Element(id)); }

  TOrvelTestContainer Host;
  TTestPage Page;
};

// The page's <body> content after the given style sheet, both as the tests write them.
inline std::string LayoutTestHtml(std::string_view body) {
  return "<!DOCTYPE html><html><head></head><body>" + std::string(body) + "</body></html>";
}

}  // namespace orvel
