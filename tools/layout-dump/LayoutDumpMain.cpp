// layout-dump: lays HTML pages out with the fixed-metric test host and writes the border boxes of
// their elements with an id as JSON, one file per page, in the format of the layout references.
//
//   layout-dump --out DIR [--width 800] [--height 600] [--images FILE] PAGE.html...
//
// FILE lists images the pages name, one "URL<TAB>width<TAB>height" a line: each is registered with
// the test host as a plain picture of that size, so that pages with pictures keep their sizes.
//
// DIR/<page name>.json for each page (the name without folder and extension). Exit status 0 when
// every page was written, 1 when a page could not be read, laid out or written, 2 for bad arguments.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/TestContainer.h"
#include "tools/layout-dump/LayoutDump.h"

namespace {

int Usage() {
  std::fputs("usage: layout-dump --out DIR [--width 800] [--height 600] [--images FILE] PAGE.html...\n", stderr);
  return 2;
}

bool ReadSize(std::string_view text, float& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 && value < 1e6f;
}

// Test images hold their pixels: a bound keeps a wrong line from taking the memory.
constexpr int64_t kMaxImagePixels = 16 << 20;

struct TImageSize {
  std::string Url;
  int32_t Width = 0;
  int32_t Height = 0;
};

// The lines of an --images file; false when it cannot be read or a line is malformed.
bool ReadImageSizes(const std::filesystem::path& file, std::vector<TImageSize>& sizes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) return false;
    TImageSize size{line.substr(0, tab1)};
    const char* text = line.data();
    if (std::from_chars(text + tab1 + 1, text + tab2, size.Width).ec != std::errc() ||
        std::from_chars(text + tab2 + 1, text + line.size(), size.Height).ec != std::errc() || size.Width < 0 ||
        size.Height < 0 || int64_t{size.Width} * size.Height > kMaxImagePixels)
      return false;
    sizes.push_back(std::move(size));
  }
  return true;
}

// Lays one page out and writes its JSON; false, with a message, when that fails.
bool DumpPage(const std::filesystem::path& page, const std::filesystem::path& outFolder, float width, float height,
              const std::vector<TImageSize>& images) {
  std::ifstream in(page, std::ios::binary);
  std::ostringstream html;
  html << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the page\n", page.string().c_str());
    return false;
  }
  try {
    orvel::TOrvelTestContainer host;
    host.SetViewport(width, height);
    for (const TImageSize& image : images)
      host.AddImage(image.Url, orvel::TOrvelTestImage::Solid(image.Width, image.Height, orvel::TOrvelWebColor()));
    const std::unique_ptr<orvel::TOrvelDocument> document =
        orvel::TOrvelDocument::CreateFromHtml(html.str(), &host, "", "");
    document->Layout(width);
    const std::filesystem::path target = outFolder / (page.stem().string() + ".json");
    std::ofstream out(target, std::ios::binary);
    out << orvel::LayoutDumpJson(*document, width, height);
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write\n", target.string().c_str());
      return false;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", page.string().c_str(), error.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outFolder;
  float width = 800;
  float height = 600;
  std::vector<std::filesystem::path> pages;
  std::vector<TImageSize> images;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--out" && hasValue) {
      outFolder = argv[++i];
    } else if (argument == "--width" && hasValue) {
      if (!ReadSize(argv[++i], width)) return Usage();
    } else if (argument == "--height" && hasValue) {
      if (!ReadSize(argv[++i], height)) return Usage();
    } else if (argument == "--images" && hasValue) {
      if (!ReadImageSizes(argv[++i], images)) {
        std::fprintf(stderr, "%s: cannot read the image sizes\n", argv[i]);
        return 2;
      }
    } else if (argument.starts_with("--")) {
      return Usage();
    } else {
      pages.emplace_back(argument);
    }
  }
  if (outFolder.empty() || pages.empty()) return Usage();
  std::error_code error;
  std::filesystem::create_directories(outFolder, error);
  orvel::RegisterLayoutClasses();
  bool allWritten = true;
  for (const std::filesystem::path& page : pages)
    allWritten = DumpPage(page, outFolder, width, height, images) && allWritten;
  return allWritten ? 0 : 1;
}
