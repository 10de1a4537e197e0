#pragma once
// The input of the CSS parsing benchmarks and the work they measure, shared by the benchmark and
// the per-byte cost driver (tools/bench-instructions): a generated style sheet built from the
// rule shapes that real sheets are made of (selector lists, shorthand-heavy blocks, colours,
// url(), gradients, calc() and var(), custom properties, !important, comments, @media with nested
// rules, @font-face, @keyframes and "&" nesting), the parse a style sheet does of it, and the whole
// style sheet built from it.
#include "engine/css/CssParser.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/Style.h"
#include "engine/css/Stylesheet.h"
#include "tests/engine/Picker.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {
namespace css_bench_input {

inline constexpr const char* kTags[] = {"div",     "a",      "p",   "ul",     "li",    "span",
                                        "section", "header", "nav", "button", "input", "h2"};
inline constexpr const char* kClasses[] = {"btn",  "card",        "nav-item",  "is-active",  "container",
                                           "row",  "col-md-6",    "sr-only",   "text-muted", "d-flex",
                                           "mt-3", "hero__title", "menu--open"};
inline constexpr const char* kPseudos[] = {":hover",   ":focus",        ":first-child", ":nth-child(2n+1)", "::before",
                                           ":not(.x)", ":last-of-type", "::after",      ":checked"};
inline constexpr const char* kDeclarations[] = {
    "color: #333",
    "background-color: rgba(0, 0, 0, .05)",
    "margin: 0 auto",
    "padding: 0.75rem 1.25rem",
    "font-family: -apple-system, \"Segoe UI\", Roboto, \"Helvetica Neue\", Arial, sans-serif",
    "font-size: 14px",
    "line-height: 1.5",
    "border: 1px solid #dee2e6",
    "border-radius: .25rem",
    "display: flex",
    "justify-content: space-between",
    "width: calc(100% - 2 * var(--gutter, 15px))",
    "background: url(\"../img/sprite.png\") no-repeat -32px 0",
    "background-image: "
    "url(data:image/"
    "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==)",
    "background-image: linear-gradient(to bottom, #fff 0%, #e0e0e0 100%)",
    "box-shadow: 0 0.5rem 1rem rgba(0, 0, 0, 0.15), inset 0 1px 0 rgba(255, 255, 255, .15)",
    "transition: color .15s ease-in-out, background-color .15s ease-in-out",
    "transform: translate3d(0, -50%, 0) rotate(45deg)",
    "z-index: 1030",
    "opacity: .65",
    "content: \"\\201C\"",
    "--bs-primary: #0d6efd",
    "color: var(--bs-primary)",
    "text-decoration: none !important",
    "grid-template-columns: repeat(auto-fill, minmax(200px, 1fr))",
    "filter: progid:DXImageTransform.Microsoft.gradient(enabled=false)",
    "*zoom: 1",
};

inline void AppendSelector(std::string& css, TPicker& pick) {
  const uint32_t parts = 1 + pick.Next(3);
  for (uint32_t i = 0; i < parts; ++i) {
    if (i > 0) css += pick.Next(4) == 0 ? " > " : " ";
    switch (pick.Next(5)) {
      case 0:
        css += pick.From(kTags);
        break;
      case 1:
        css += std::string(".") + pick.From(kClasses);
        break;
      case 2:
        css += std::string(pick.From(kTags)) + "." + pick.From(kClasses);
        break;
      case 3:
        css += std::string("#main-") + std::to_string(pick.Next(100));
        break;
      default:
        css += std::string(pick.From(kTags)) + "[type=\"text\"]";
        break;
    }
    if (pick.Next(4) == 0) css += pick.From(kPseudos);
  }
}

inline void AppendStyleRule(std::string& css, TPicker& pick, const std::string& indent) {
  const uint32_t selectors = 1 + pick.Next(3);
  css += indent;
  for (uint32_t i = 0; i < selectors; ++i) {
    if (i > 0) css += ",\n" + indent;
    AppendSelector(css, pick);
  }
  css += " {\n";
  const uint32_t declarations = 1 + pick.Next(8);
  for (uint32_t i = 0; i < declarations; ++i) css += indent + "  " + pick.From(kDeclarations) + ";\n";
  if (pick.Next(10) == 0) css += indent + "  &:hover { color: red; }\n";
  css += indent + "}\n";
}

}  // namespace css_bench_input

// A style sheet of at least size bytes; the same text on every call.
inline std::string GenerateStyleSheet(size_t size) {
  using namespace css_bench_input;
  TPicker pick(12345);
  std::string css;
  css.reserve(size + 4096);
  css += "@charset \"UTF-8\";\n/*! generated sheet */\n";
  while (css.size() < size) {
    switch (pick.Next(20)) {
      case 0:
        css += "@media (min-width: 768px) and (max-width: 991.98px) {\n";
        for (uint32_t i = 0, n = 1 + pick.Next(4); i < n; ++i) AppendStyleRule(css, pick, "  ");
        css += "}\n";
        break;
      case 1:
        css +=
            "@font-face {\n  font-family: \"Open Sans\";\n  src: url(fonts/open-sans.woff2) format(\"woff2\"), "
            "url(fonts/open-sans.woff) format(\"woff\");\n  font-weight: 400;\n  unicode-range: U+0000-00FF;\n}\n";
        break;
      case 2:
        css += "@keyframes spin {\n  from { transform: rotate(0deg); }\n  to { transform: rotate(360deg); }\n}\n";
        break;
      case 3:
        css += "/* Components\n   ========================================================================== */\n";
        break;
      default:
        AppendStyleRule(css, pick, "");
        break;
    }
  }
  return css;
}

// Parses the rules and, like a style sheet does, every block's declarations, descending into
// @media blocks: as raw declarations, or with typed values as a declared-value block per rule.
// Returns the number of declarations, or of values stored.
template <bool TypedValues>
size_t ParseRulesAndBlocks(TOrvelCssTokenSpan tokens, bool topLevel) {
  size_t count = 0;
  for (const auto& rule : ParseCssRules(tokens, topLevel)) {
    if (!rule->Block) continue;
    if (rule->Kind == rrkAtRule && rule->Name == "media") {
      count += ParseRulesAndBlocks<TypedValues>(rule->Block.Children(), false);
      continue;
    }
    if constexpr (TypedValues) {
      TOrvelStyle style;
      style.ParseDeclarations(rule->Block.Children(), "");
      count += style.Properties().size();
    } else {
      TOrvelCssRawDeclarationList declarations;
      TOrvelCssRawRuleList nested;
      ParseCssDeclarations(rule->Block.Children(), declarations, nested);
      count += declarations.size();
    }
  }
  return count;
}

// What a style sheet does with its text: tokenized straight into component values, then parsed as
// above. Returns the number of declarations.
inline size_t ParseStyleSheetText(std::string_view text) {
  return ParseRulesAndBlocks<false>(TokenizeCss(text, kCssBuildComponentValues), true);
}

// The same with every rule's declarations as typed values, the declarations tokenized without
// white space as a style sheet does. Returns the number of values stored.
inline size_t ParseStyleSheetValues(std::string_view text) {
  return ParseRulesAndBlocks<true>(TokenizeCss(text, kCssBuildComponentValues | kCssStripDeclarationWhitespace), true);
}

// What the document does with an author style sheet's text: the complete sheet (selectors, media
// lists, declared values, font faces), sorted and indexed. Returns the number of selectors.
inline size_t BuildStyleSheet(std::string_view text) {
  TOrvelFontFaceRegistry registry;
  TOrvelStylesheet sheet;
  sheet.FontFaceEntries = &registry.Entries;
  sheet.ParseText(text, "https://example.com/css/", false, nullptr, true);
  sheet.SortSelectors();
  return sheet.Selectors.size();
}

}  // namespace orvel
