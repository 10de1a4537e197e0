#pragma once
// What the view's speed is measured on: three pages, each from its bytes in memory to its first
// painted frame in an 800 x 600 view, through the view core and the native host on the recording
// canvas. The pages: a short article made here, one of the larger layout test pages (from
// KORVANE_TESTDATA, with its shared font folder readable) and the program's tutorial page (with its
// style sheet beside it in dist/docs). Used by the view benchmark (time) and by
// tools/bench-instructions (instructions and heap per page), which also shows generated pages of a
// size it chooses: a long article (GenerateLongArticle) and the HTML benchmark's page.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/html/Encoding.h"
#include "engine/testing/doubles/RecordingCanvas.h"
#include "engine/view/HtmlViewCore.h"
#include "tests/engine/Picker.h"

namespace orvel {

struct TViewBenchPage {
  std::string Name;
  std::string Bytes;       // the page file's bytes
  std::string BaseUrl;     // the folder its references resolve against
  std::string RootFolder;  // the folder tree it may read files from
};

// A short article: headings, paragraphs with inline markup and links, a list, a quotation and a
// small style sheet, about 3 KB.
inline std::string ViewBenchArticle() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Keeping packages current</title>\n"
      "<style>\nbody { font-family: sans-serif; margin: 24px; color: #222; line-height: 1.5 }\n"
      "h1 { font-size: 28px; margin-bottom: 8px } h2 { font-size: 20px; border-bottom: 1px solid #ccc }\n"
      ".lead { font-size: 18px; color: #555 } blockquote { border-left: 4px solid #8ab; padding-left: 12px; "
      "font-style: italic }\nul li { margin: 4px 0 } a { color: #0645ad } code { background: #f4f4f4; padding: 0 3px "
      "}\n"
      "</style></head>\n<body>\n<h1>Keeping packages current</h1>\n"
      "<p class=\"lead\">A short guide to updating the programs on your computer without surprises.</p>\n";
  const char* const sections[] = {"Why update at all", "Choosing what to update", "When an update fails"};
  for (const char* section : sections) {
    page += "<h2>";
    page += section;
    page +=
        "</h2>\n<p>Most programs receive <em>small fixes</em> every few weeks. Each fix closes a hole or mends a fault "
        "that someone has met before you, so an <strong>up-to-date</strong> computer is both safer and calmer. The "
        "updater lists what is waiting and lets you pick, see <a href=\"#list\">the list</a> below.</p>\n"
        "<p>Run <code>winget upgrade</code> yourself if you prefer the command line; the updater does the same in the "
        "background and reports each result in the notification area.</p>\n";
  }
  page +=
      "<ul id=\"list\"><li>Browsers and mail programs first</li><li>Then office programs and viewers</li>"
      "<li>Drivers only when a vendor recommends them</li><li>Everything else at the end of the day</li></ul>\n"
      "<blockquote>An update that waits for tomorrow usually waits for a month.</blockquote>\n"
      "<p>Questions? Open the tutorial from the tray menu at any time.</p>\n</body></html>\n";
  return page;
}

// A long article of about the size asked for: prose in sections under headings, paragraphs with
// inline markup and links, now and then a list, a quotation or a small table, under a sheet like
// the short article's. Every run makes the same text.
inline std::string GenerateLongArticle(size_t size) {
  static constexpr const char* kWords[] = {
      "package", "update",  "the",   "computer", "program", "version", "and",    "of",      "settings", "a",
      "window",  "source",  "to",    "before",   "after",   "is",      "waits",  "quietly", "newer",    "list",
      "every",   "install", "check", "result",   "tray",    "notice",  "vendor", "driver",  "safely",   "month"};
  static constexpr const char* kInline[] = {"em", "strong", "code", "a"};
  TPicker pick(2718);
  const auto words = [&](std::string& out, int count) {
    for (int i = 0; i < count; ++i) {
      if (i != 0) out += ' ';
      out += pick.From(kWords);
    }
  };
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>The updater in depth</title>\n"
      "<style>\nbody { font-family: sans-serif; margin: 24px; color: #222; line-height: 1.5 }\n"
      "h1 { font-size: 28px } h2 { font-size: 20px; border-bottom: 1px solid #ccc } h3 { font-size: 16px }\n"
      "blockquote { border-left: 4px solid #8ab; padding-left: 12px; font-style: italic }\n"
      "ul li, ol li { margin: 4px 0 } a { color: #0645ad } code { background: #f4f4f4; padding: 0 3px }\n"
      "table { border-collapse: collapse; margin: 12px 0 } th, td { border: 1px solid #bbb; padding: 4px 8px }\n"
      "th { background: #eef; text-align: left }\n"
      "</style></head>\n<body>\n<h1>The updater in depth</h1>\n";
  for (int section = 1; page.size() < size; ++section) {
    page += "<h2>Section " + std::to_string(section) + ": ";
    words(page, 3 + static_cast<int>(pick.Next(4)));
    page += "</h2>\n";
    for (int paragraph = 0, paragraphs = 3 + static_cast<int>(pick.Next(4)); paragraph < paragraphs; ++paragraph) {
      if (pick.Next(3) == 0) {
        page += "<h3>";
        words(page, 2 + static_cast<int>(pick.Next(3)));
        page += "</h3>\n";
      }
      page += "<p>";
      for (int run = 0, runs = 3 + static_cast<int>(pick.Next(4)); run < runs; ++run) {
        words(page, 6 + static_cast<int>(pick.Next(14)));
        page += ' ';
        const char* tag = pick.From(kInline);
        page += tag[0] == 'a' ? std::string("<a href=\"#s") + std::to_string(pick.Next(50)) + "\">"
                              : std::string("<") + tag + ">";
        words(page, 1 + static_cast<int>(pick.Next(3)));
        page += std::string("</") + tag + "> ";
      }
      page += "</p>\n";
    }
    switch (pick.Next(4)) {
      case 0:
      case 1: {
        const bool ordered = pick.Next(2) == 0;
        page += ordered ? "<ol>" : "<ul>";
        for (int item = 0, items = 3 + static_cast<int>(pick.Next(5)); item < items; ++item) {
          page += "<li>";
          words(page, 4 + static_cast<int>(pick.Next(10)));
          page += "</li>";
        }
        page += ordered ? "</ol>\n" : "</ul>\n";
        break;
      }
      case 2:
        if (section % 3 == 0) {
          page += "<table><tr><th>Package</th><th>Installed</th><th>Available</th><th>Note</th></tr>\n";
          for (int row = 0, rows = 4 + static_cast<int>(pick.Next(6)); row < rows; ++row) {
            page += "<tr><td>";
            words(page, 1);
            page += "</td><td>" + std::to_string(pick.Next(10)) + "." + std::to_string(pick.Next(100)) + "</td><td>" +
                    std::to_string(pick.Next(10)) + "." + std::to_string(pick.Next(100)) + "</td><td>";
            words(page, 2 + static_cast<int>(pick.Next(6)));
            page += "</td></tr>\n";
          }
          page += "</table>\n";
        }
        break;
      default:
        page += "<blockquote>";
        words(page, 8 + static_cast<int>(pick.Next(12)));
        page += "</blockquote>\n";
        break;
    }
  }
  page += "</body></html>\n";
  return page;
}

inline std::string ReadBenchFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FolderWithDelimiter(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

// Where the layout page and the tutorial live: the test data folder (KORVANE_TESTDATA, else the
// build's) and the source folder; empty when that folder is unknown.
inline std::filesystem::path ViewBenchLayoutFolder() {
  const char* data = std::getenv("KORVANE_TESTDATA");
#ifdef KORVANE_TESTDATA_DEFAULT
  if (data == nullptr) data = KORVANE_TESTDATA_DEFAULT;
#endif
  return data != nullptr ? std::filesystem::path(data) / "layout" : std::filesystem::path();
}
inline std::filesystem::path ViewBenchDocsFolder() {
#ifdef KORVANE_SOURCE_DIR
  return std::filesystem::path(KORVANE_SOURCE_DIR) / "dist" / "docs";
#else
  return {};
#endif
}

// The page of that name with the given bytes and its folders; the article's settings (none) for
// a name that has no folders.
inline TViewBenchPage ViewBenchPageWithBytes(std::string_view name, std::string bytes) {
  TViewBenchPage page{std::string(name), std::move(bytes), "", ""};
  if (name == "layout-page") {
    if (const std::filesystem::path layout = ViewBenchLayoutFolder(); !layout.empty()) {
      page.BaseUrl = FolderWithDelimiter(layout / "pages");
      page.RootFolder = FolderWithDelimiter(layout);
    }
  } else if (name == "tutorial") {
    if (const std::filesystem::path docs = ViewBenchDocsFolder(); !docs.empty()) {
      page.BaseUrl = FolderWithDelimiter(docs);
    }
  }
  return page;
}

// The pages that can be had: the article always, the layout page with the test data folder, the
// tutorial with the source folder.
inline std::vector<TViewBenchPage> ViewBenchPages() {
  std::vector<TViewBenchPage> pages;
  pages.push_back(ViewBenchPageWithBytes("article", ViewBenchArticle()));
  if (const std::filesystem::path layout = ViewBenchLayoutFolder(); !layout.empty()) {
    if (std::string bytes = ReadBenchFile(layout / "pages" / "grid-tracks.html"); !bytes.empty()) {
      pages.push_back(ViewBenchPageWithBytes("layout-page", std::move(bytes)));
    }
  }
  if (const std::filesystem::path docs = ViewBenchDocsFolder(); !docs.empty()) {
    if (std::string bytes = ReadBenchFile(docs / "tutorial.html"); !bytes.empty()) {
      pages.push_back(ViewBenchPageWithBytes("tutorial", std::move(bytes)));
    }
  }
  return pages;
}

// A view on the canvas, 800 x 600, and what it showed.
struct TViewBenchFrame {
  TOrvelRecordingCanvas Canvas;
  TOrvelHtmlViewCore View{Canvas, TOrvelHostServices::CreateSystem(), std::make_unique<TOrvelManualTimer>(),
                          std::make_unique<TOrvelManualTimer>()};
};

// A new view shows the page from its bytes up to its first painted frame; the number of calls
// that reached the canvas.
inline size_t ShowFirstFrame(TViewBenchFrame& frame, const TViewBenchPage& page) {
  frame.View.OnGetClientWidth = [] { return 800.0f; };
  frame.View.OnGetClientHeight = [] { return 600.0f; };
  frame.View.SetFileRootFolder(page.RootFolder);
  frame.View.LoadHtml(DecodeHtmlBytes(page.Bytes), page.BaseUrl);
  frame.View.Paint(0);
  return frame.Canvas.Log().size();
}

// The first frame of a new view, then the view and its document torn down. The view is made on
// the heap, as PaintFirstFrameAndKeep makes it, so that the two runs lay out their memory alike up
// to the teardown: the cascade's tables keyed by addresses probe differently where the view lies
// elsewhere, and the difference would be counted as teardown.
inline size_t PaintFirstFrame(const TViewBenchPage& page) {
  const auto frame = std::make_unique<TViewBenchFrame>();
  return ShowFirstFrame(*frame, page);
}

// The first frame of a new view that stays standing (on purpose, until the process ends): what
// tearing a page down costs is what PaintFirstFrame costs more.
inline size_t PaintFirstFrameAndKeep(const TViewBenchPage& page) {
  return ShowFirstFrame(*new TViewBenchFrame, page);
}

// The first frame of a new view, then the first element the selector finds hovered and the view
// painted again, as after the pointer entered it: what the hover costs is what this costs more than
// PaintFirstFrame. 0 when the selector finds nothing.
inline size_t PaintHoveredFrame(const TViewBenchPage& page, std::string_view selector) {
  const auto made = std::make_unique<TViewBenchFrame>();  // on the heap, as PaintFirstFrame makes it
  TViewBenchFrame& frame = *made;
  ShowFirstFrame(frame, page);
  TOrvelDocument* document = frame.View.GetDocument();
  const std::vector<TOrvelElement*> found =
      document != nullptr ? document->QuerySelectorAll(selector) : std::vector<TOrvelElement*>();
  if (found.empty() || !document->HoverElement(found.front())) return 0;
  frame.View.Paint(0);
  return frame.Canvas.Log().size();
}

}  // namespace orvel
