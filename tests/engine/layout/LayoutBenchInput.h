#pragma once
// The input of the layout benchmark, shared with the per-byte cost driver (tools/bench-instructions):
// the generated page of the HTML benchmark, text-heavy with nested blocks, lists, tables and forms,
// styled by a short sheet with the things real pages do to blocks (auto margins, floats, widths,
// borders, padding, inline blocks), built into a document with the fixed-metric test host and laid
// out at 800 px.
#include <memory>
#include <string_view>

#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {

inline constexpr std::string_view kLayoutBenchSheet =
    "body { margin: 8px; font-size: 14px; line-height: 1.4 }"
    ".container { max-width: 760px; margin: 0 auto }"
    ".card { border: 1px solid #ccc; padding: 8px; margin: 8px 0 }"
    ".row { overflow: hidden } .col-md-6 { float: left; width: 50% }"
    ".hero__title { font-size: 24px; text-align: center } .d-flex { text-align: justify }"
    "h2 { font-size: 18px; margin: 12px 0 6px; clear: both }"
    "ul.nav li { display: inline-block; margin-right: 8px; padding: 2px 4px }"
    "img { max-width: 100% }";

class TLayoutBench {
 public:
  explicit TLayoutBench(std::string_view page) {
    RegisterLayoutClasses();
    Host.SetViewport(800, 600);
    Document = TOrvelDocument::CreateFromHtml(page, &Host, "", kLayoutBenchSheet);
  }

  // Lays the page out at 800 px; returns the content height.
  float Layout() {
    Document->Layout(800);
    return Document->GetContentHeight();
  }

  TOrvelTestContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
};

}  // namespace orvel
