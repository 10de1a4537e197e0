#pragma once
// The input of the cascade benchmark and the work it measures, shared by the benchmark and the
// per-element cost driver (tools/bench-instructions): the generated page of the HTML benchmark as
// elements (built straight from the parser's node tree, as the document will build them), a
// generated author sheet of a few hundred rules of the selector kinds real sheets use (types,
// classes, ids, attributes, descendant, child and sibling combinators, structural and dynamic
// pseudo-classes, pseudo-elements, the universal selector) aimed at the page's tags and classes,
// and the document's cascade of that sheet over the elements with computing values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/Picker.h"
#include "tests/engine/dom/DomTestSupport.h"
#include "tests/engine/html/HtmlBenchInput.h"

namespace orvel {
namespace cascade_bench_input {

inline constexpr const char* kTags[] = {"div", "p", "a",      "li",    "ul",   "span",  "td",     "tr",     "th",
                                        "h2",  "b", "em",     "code",  "img",  "input", "label",  "button", "table",
                                        "svg", "i", "strong", "small", "mark", "kbd",   "select", "form",   "section"};
inline constexpr const char* kClasses[] = {
    "btn",     "btn-primary", "card",        "nav-item", "active", "container", "row",      "col-md-6",
    "muted",   "d-flex",      "hero__title", "nav",      "step",   "packages",  "tutorial", "align-items-center",
    "sr-only", "is-open"};
inline constexpr const char* kAttributes[] = {
    "[href^=\"https\"]", "[target=_blank]", "[data-depth=\"3\"]",  "[type=text]",     "[rel~=noopener]",
    "[loading]",         "[lang|=de]",      "[title*=\"update\"]", "[src$=\".png\"]", "[name=q i]"};
inline constexpr const char* kStructural[] = {":first-child",       ":last-child",   ":nth-child(2n+1)",
                                              ":nth-child(3)",      ":only-child",   ":first-of-type",
                                              ":nth-last-child(2)", ":not(.active)", ":is(.card, .row)"};
inline constexpr const char* kDynamic[] = {":hover", ":focus", ":active", ":checked"};
inline constexpr const char* kDeclarations[] = {"color: #333",        "margin: 0 0 1em",
                                                "padding: 4px 8px",   "display: block",
                                                "width: 50%",         "text-align: center",
                                                "font-size: 14px",    "line-height: 1.5",
                                                "height: auto",       "float: left",
                                                "position: relative", "min-width: 10px",
                                                "overflow: hidden",   "color: rgb(0 0 0 / 50%)",
                                                "margin-left: auto"};

// A compound of a random kind.
inline std::string Compound(TPicker& pick) {
  switch (pick.Next(8)) {
    case 0:
      return std::string(".") + pick.From(kClasses);
    case 1:
      return std::string(pick.From(kTags)) + "." + pick.From(kClasses);
    case 2:
      return std::string(pick.From(kTags)) + pick.From(kAttributes);
    case 3:
      return std::string(pick.From(kTags)) + pick.From(kStructural);
    default:
      return pick.From(kTags);
  }
}

// One complex selector of a random shape.
inline std::string Selector(TPicker& pick) {
  switch (pick.Next(12)) {
    case 0:
      return "#b" + std::to_string(pick.Next(100000));
    case 1:
      return Compound(pick) + " " + Compound(pick);
    case 2:
      return Compound(pick) + " > " + Compound(pick);
    case 3:
      return Compound(pick) + " " + Compound(pick) + " > " + Compound(pick);
    case 4:
      return Compound(pick) + (pick.Next(2) ? " + " : " ~ ") + Compound(pick);
    case 5:
      return Compound(pick) + pick.From(kDynamic);
    case 6:
      return Compound(pick) + pick.From(kDynamic) + " " + Compound(pick);
    case 7:
      return Compound(pick) + (pick.Next(2) ? "::before" : "::after");
    default:
      return Compound(pick);
  }
}

}  // namespace cascade_bench_input

// A style sheet of the given number of rules; the same text on every call.
inline std::string GenerateCascadeSheet(int rules) {
  using namespace cascade_bench_input;
  TPicker pick(2525);
  std::string css = "*, *::before, *::after { margin: 0 }\n";
  for (int rule = 1; rule < rules; ++rule) {
    css += Selector(pick);
    if (pick.Next(4) == 0) css += ", " + Selector(pick);
    css += " {";
    for (int i = 0, count = 1 + static_cast<int>(pick.Next(4)); i < count; ++i) {
      css += ' ';
      css += pick.From(kDeclarations);
      css += ';';
    }
    css += " }\n";
  }
  return css;
}

inline constexpr int kCascadeBenchRules = 400;

// A generated page as elements with a parsed author sheet, ready for the cascade.
class TCascadeBench {
 public:
  explicit TCascadeBench(std::string_view html) : Document(nullptr) {
    RegisterPseudoElementFactory(MakeTestPseudoElement);
    Root = BuildElements(Document, html);
    TOrvelMediaFeatures media;
    media.MediaType = 3;
    media.Width = 800;
    media.Height = 600;
    ParseSheet(Author, GenerateCascadeSheet(kCascadeBenchRules), false, media);
    for (const auto& element : Document.Elements) Elements += element->AsHtmlTag() != nullptr;
  }

  // The document's cascade: the element state a refresh starts from, the presentational
  // attributes, the author sheet, the inline styles and the computed values.
  void Cascade() {
    const auto clear = [](TOrvelElement& element) {
      element.FreeUsedSelectors();
      element.ClearStyle();
      element.FreeCounters();
    };
    for (const auto& element : Document.Elements) clear(*element);
    Document.ForEachGenerated(clear);
    Root->SetPseudoClass(osid_root, true);
    Root->ParseAttributes();
    Root->ApplyStylesheet(Author);
    Root->ComputeStyles(true);
  }

  TOrvelDocument Document;
  TOrvelStylesheet Author;
  TOrvelHtmlTag* Root = nullptr;
  size_t Elements = 0;  // the elements with a tag, which the cascade matches
};

}  // namespace orvel
