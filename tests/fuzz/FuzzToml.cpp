// TOML: the settings file's parser. A text that parses must survive the program's own round trip:
// serialized and parsed again it gives an equal tree.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzTarget.h"
#include "toml/TOMLParser.h"
#include "toml/TOMLSerializer.h"
#include "tools/toml-decoder/TaggedJson.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "toml-test", ".toml", TSeedFormat::WholeFile},
    {TSeedRoot::Source, "dist", ".toml", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<tomllib::TTOMLTable> tree;
  try {
    tree = tomllib::ParseTOML(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const tomllib::ETOMLException&) {
    return 0;
  }
  const std::string text = tomllib::SerializeTOML(*tree);
  std::unique_ptr<tomllib::TTOMLTable> again;
  try {
    again = tomllib::ParseTOML(text);
  } catch (const tomllib::ETOMLException& error) {
    std::fprintf(stderr, "the serialized text does not parse: %s\n%s\n", error.what(), text.c_str());
    std::abort();
  }
  std::string where;
  if (!tomllib::SameTaggedJson(tomllib::ToTaggedJson(*tree), tomllib::ToTaggedJson(*again), where)) {
    std::fprintf(stderr, "parse -> serialize -> parse changed the tree at %s\n%s\n", where.c_str(), text.c_str());
    std::abort();
  }
  return 0;
}
