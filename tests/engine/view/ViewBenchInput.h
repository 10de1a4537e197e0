#pragma once
// What the view's speed is measured on: three pages, each from its bytes in memory to its first
// painted frame in an 800 x 600 view, through the view core and the native host on the recording
// canvas. The pages: a short article made here, one of the larger layout test pages (from
// KORVANE_TESTDATA, with its shared font folder readable) and the program's tutorial page (with its
// style sheet beside it in dist/docs). Used by the view benchmark (time) and by
// tools/bench-instructions (instructions and heap per page).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/html/Encoding.h"
#include "engine/testing/RecordingCanvas.h"
#include "engine/view/HtmlViewCore.h"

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

inline std::string ReadBenchFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FolderWithDelimiter(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

// The pages that can be had: the article always, the layout page with the test data folder
// (KORVANE_TESTDATA, else the build's), the tutorial with the source folder.
inline std::vector<TViewBenchPage> ViewBenchPages() {
  std::vector<TViewBenchPage> pages;
  pages.push_back({"article", ViewBenchArticle(), "", ""});
  const char* data = std::getenv("KORVANE_TESTDATA");
#ifdef KORVANE_TESTDATA_DEFAULT
  if (data == nullptr) data = KORVANE_TESTDATA_DEFAULT;
#endif
  if (data != nullptr) {
    const std::filesystem::path layout = std::filesystem::path(data) / "layout";
    const std::string bytes = ReadBenchFile(layout / "pages" / "grid-tracks.html");
    if (!bytes.empty()) {
      pages.push_back({"layout-page", bytes, FolderWithDelimiter(layout / "pages"), FolderWithDelimiter(layout)});
    }
  }
#ifdef KORVANE_SOURCE_DIR
  const std::filesystem::path docs = std::filesystem::path(KORVANE_SOURCE_DIR) / "dist" / "docs";
  if (std::string bytes = ReadBenchFile(docs / "tutorial.html"); !bytes.empty()) {
    pages.push_back({"tutorial", std::move(bytes), FolderWithDelimiter(docs), ""});
  }
#endif
  return pages;
}

// A new 800 x 600 view shows the page from its bytes up to its first painted frame; the number of
// calls that reached the canvas.
inline size_t PaintFirstFrame(const TViewBenchPage& page) {
  TOrvelRecordingCanvas canvas;
  TOrvelHtmlViewCore view(canvas, TOrvelHostServices::CreateSystem(), std::make_unique<TOrvelManualTimer>(),
                          std::make_unique<TOrvelManualTimer>());
  view.OnGetClientWidth = [] { return 800.0f; };
  view.OnGetClientHeight = [] { return 600.0f; };
  view.SetFileRootFolder(page.RootFolder);
  view.LoadHtml(DecodeHtmlBytes(page.Bytes), page.BaseUrl);
  view.Paint(0);
  return canvas.Log().size();
}

// The page of that name with other bytes (the same page read back from a file); the article's
// settings for a name that is not there.
inline TViewBenchPage ViewBenchPageWithBytes(std::string_view name, std::string bytes) {
  TViewBenchPage result{std::string(name), std::move(bytes), "", ""};
  for (const TViewBenchPage& page : ViewBenchPages()) {
    if (page.Name == name) {
      result.BaseUrl = page.BaseUrl;
      result.RootFolder = page.RootFolder;
    }
  }
  return result;
}

}  // namespace orvel
