/*
 * Builds the benchmark page deterministically. GeneratePage seeds one TPicker with a constant,
 * writes a fixed head, then adds sections, each holding one Block, until the page reaches the
 * requested size. Block writes a div of several items drawn from comments, navigation lists,
 * tables, headings, forms, SVG, nested blocks and paragraphs. Paragraph and Words fill in text
 * from the fixed word, reference, tag and class tables. Every choice is a draw from the same
 * picker, so adding, removing or reordering any draw changes everything generated after it.
 */
#pragma once
// The input of the HTML parsing benchmark, shared with the per-byte cost driver
// (tools/bench-instructions): a generated page built from what real pages are made of: a head
// with meta, links, inline style and scripts, nested layout blocks, navigation lists, paragraphs
// with inline formatting, links and images with many attributes, named and numeric character
// references, comments, tables, forms, inline SVG and some misnested markup.
#include "tests/engine/Picker.h"

#include <cstddef>
#include <string>

namespace orvel {
namespace html_bench_input {

// The non-ASCII words put multi-byte UTF-8 sequences into the text.
inline constexpr const char* kWords[] = {"package", "update", "the",      "install", "winget", "source",  "version",
                                         "and",     "of",     "settings", "a",       "window", "project", "Größe",
                                         "naïve",   "to",     "für",      "is",      "click",  "list"};
// The last entry has no closing semicolon.
inline constexpr const char* kReferences[] = {"&amp;", "&nbsp;", "&copy;", "&#169;",   "&#x2014;", "&lt;",
                                              "&gt;",  "&quot;", "&auml;", "&hellip;", "&rarr;",   "&amp"};
inline constexpr const char* kInline[] = {"b", "i", "em", "strong", "code", "span", "small", "a", "kbd", "mark"};
inline constexpr const char* kClasses[] = {"btn btn-primary", "card",  "nav-item active",           "container",  "row",
                                           "col-md-6",        "muted", "d-flex align-items-center", "hero__title"};

// Words are joined by single spaces. A reference, when the draw of Next(12) is 0, is attached to
// the word right before it with no space.
inline std::string Words(TPicker& pick, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += pick.From(kWords);
    if (pick.Next(12) == 0) text += pick.From(kReferences);
  }
  return text;
}

inline void Paragraph(TPicker& pick, std::string& page) {
  page += "<p class=\"";
  page += pick.From(kClasses);
  page += "\">";
  for (int run = 0, runs = 2 + static_cast<int>(pick.Next(5)); run < runs; ++run) {
    page += Words(pick, 3 + static_cast<int>(pick.Next(10)));
    page += ' ';
    const char* tag = pick.From(kInline);
    page += "<";
    page += tag;
    // Only the one-letter tag "a" gets the link attributes. The "&" inside the href is written as
    // "&amp;".
    if (tag[0] == 'a' && tag[1] == 0)
      page += " href=\"https://example.com/docs/page-" + std::to_string(pick.Next(1000)) +
              ".html?lang=de&amp;ref=nav\" title=\"" + Words(pick, 3) + "\" target=_blank rel=\"noopener\"";
    else if (pick.Next(3) == 0)
      page += " class=\"" + std::string(pick.From(kClasses)) + "\"";
    page += ">";
    page += Words(pick, 1 + static_cast<int>(pick.Next(4)));
    // Now and then a formatting element is left open or closed in the wrong order.
    if (pick.Next(40) != 0) {
      page += "</";
      page += tag;
      page += "> ";
    }
  }
  if (pick.Next(4) == 0)
    page += "<img src=\"images/step" + std::to_string(pick.Next(50)) + ".png\" alt=\"" + Words(pick, 4) +
            "\" width=640 height=\"480\" loading=lazy>";
  page += "</p>\n";
}

// In the body rows, the last cell and the row are left without end tags. HTML ends them at the
// next <tr> or at </tbody>.
inline void Table(TPicker& pick, std::string& page) {
  page += "<table class=\"packages\">\n<thead><tr><th>Id</th><th>Name</th><th>Version</th></tr></thead>\n<tbody>\n";
  for (int row = 0, rows = 5 + static_cast<int>(pick.Next(20)); row < rows; ++row) {
    page += "<tr data-row=\"" + std::to_string(row) + "\"><td>Korvane." + std::string(pick.From(kWords)) + "</td><td>" +
            Words(pick, 3) + "</td><td>" + std::to_string(pick.Next(10)) + "." + std::to_string(pick.Next(100)) + "\n";
  }
  page += "</tbody></table>\n";
}

inline void Block(TPicker& pick, std::string& page, int depth) {
  page += "<div class=\"";
  page += pick.From(kClasses);
  page += "\" id=\"b" + std::to_string(pick.Next(100000)) + "\" data-depth=\"" + std::to_string(depth) + "\">\n";
  for (int i = 0, items = 2 + static_cast<int>(pick.Next(5)); i < items; ++i) {
    // Below depth 6 the draw is over ten values, so the default branch can nest a further Block.
    // From depth 6 on, the draw is over seven values and the default branch only writes a
    // paragraph, so nesting stops at depth 6.
    switch (pick.Next(depth < 6 ? 10 : 7)) {
      case 0:
        page += "<!-- " + Words(pick, 6) + " -->\n";
        break;
      case 1:
        // The list items are never closed; each new <li> ends the one before.
        page += "<ul class=\"nav\">";
        for (int li = 0, n = 3 + static_cast<int>(pick.Next(6)); li < n; ++li)
          page += "<li><a href=\"#s" + std::to_string(li) + "\">" + Words(pick, 2) + "</a>";
        page += "</ul>\n";
        break;
      case 2:
        Table(pick, page);
        break;
      case 3:
        page += "<h2>" + Words(pick, 4) + "</h2>\n";
        break;
      case 4:
        // The options are left open, so </select> closes the last one.
        page += "<form action=\"/search\" method=get><label for=q>" + Words(pick, 1) +
                "</label><input type=text id=q name=q value=\"\" placeholder=\"" + Words(pick, 2) +
                "\"><input type=hidden name=t value=1><select name=s><option value=1 selected>" + Words(pick, 1) +
                "<option value=2>" + Words(pick, 1) + "</select><button type=submit>Go</button></form>\n";
        break;
      case 5:
        page +=
            "<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M12 2L2 7l10 5 10-5-10-5z\" "
            "fill=\"none\" stroke=\"currentColor\"/><circle cx=12 cy=12 r=3 /></svg>\n";
        break;
      default:
        if (depth < 6 && pick.Next(2) == 0)
          Block(pick, page, depth + 1);
        else
          Paragraph(pick, page);
        break;
    }
  }
  page += "</div>\n";
}

}  // namespace html_bench_input

// A page of at least size bytes; the same text on every call.
inline std::string GeneratePage(size_t size) {
  using namespace html_bench_input;
  // The picker is local and has a fixed seed, so each call repeats the same draws from the start.
  TPicker pick(4242);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Korvane &ndash; Hilfe</title>\n"
      "<link rel=\"stylesheet\" href=\"css/site.css?v=3\">\n<style>\nbody > .container { margin: 0 auto; }\n"
      "a[href^=\"http\"]::after { content: \"\\2197\"; }\n</style>\n"
      "<script>\nvar steps = document.querySelectorAll('section.step');\n"
      "for (var i = 0; i < steps.length && i < 10; i++) { if (a < b && c > d) steps[i].hidden = true; }\n"
      "</script>\n</head>\n<body class=\"tutorial\">\n";
  // The size is checked only between sections, so the page overshoots by up to one section and the
  // closing tags.
  while (page.size() < size) {
    page += "<section class=\"step\">\n";
    Block(pick, page, 0);
    page += "</section>\n";
    // The script body holds "<p>" and "</p>" as string text, which the parser must keep as script
    // content.
    if (pick.Next(8) == 0) page += "<script>document.write('<p>' + x + '</p>');</script>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace orvel
