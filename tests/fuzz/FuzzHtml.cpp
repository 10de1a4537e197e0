// HTML: a page's bytes as the engine reads them, through the public entry points: decoding with
// charset detection, then the tokenizer and the tree builder.
#include <string>
#include <string_view>

#include "engine/html/Encoding.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "html5lib/tree-construction", ".dat", TSeedFormat::Html5libData},
    {TSeedRoot::TestData, "html5lib/tokenizer", ".test", TSeedFormat::Html5libTokenizer},
    {TSeedRoot::TestData, "html5lib/encoding", ".dat", TSeedFormat::Html5libData},
    {TSeedRoot::TestData, "layout/pages", ".html", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = orvel::DecodeHtmlBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (orvel::IsSvgDocument(text)) return 0;  // handed to the SVG renderer, not parsed as HTML
  orvel::ParseHtml(text);
  return 0;
}
