// What one parse of one file costs, for tools/bench-instructions, which runs this program under
// callgrind and massif: "parse" reads the file and parses it, "read" only reads it (the baseline
// the script subtracts), "generate" writes the input of a parser's speed benchmark.
//
//   korvane_parse_cost list
//   korvane_parse_cost generate <parser> <bytes> <file>
//   korvane_parse_cost read <file>
//   korvane_parse_cost parse <parser> <file>
//
// A parser is one entry of kParsers: its name, its benchmark's input generator and the work
// measured, which returns a count so that nothing of it can be optimised away.
#include "engine/html/HtmlTreeBuilder.h"
#include "tests/engine/css/CssBenchInput.h"
#include "tests/engine/html/HtmlBenchInput.h"
#include "tests/toml/TomlBenchInput.h"
#include "toml/TOMLParser.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

struct TParserEntry {
  const char* Name;
  std::string (*Generate)(size_t bytes);
  size_t (*Parse)(std::string_view text);
};

const TParserEntry kParsers[] = {
    {"css", orvel::GenerateStyleSheet, orvel::ParseStyleSheetText},
    {"css-values", orvel::GenerateStyleSheet, orvel::ParseStyleSheetValues},
    {"sheet", orvel::GenerateStyleSheet, orvel::BuildStyleSheet},
    {"html", orvel::GeneratePage,
     [](std::string_view text) { return orvel::ParseHtml(text) != nullptr ? text.size() : 0; }},
    {"toml", tomllib::GenerateTomlDocument,
     [](std::string_view text) { return tomllib::ParseTOML(text) != nullptr ? text.size() : 0; }},
};

const TParserEntry* FindParser(std::string_view name) {
  for (const TParserEntry& parser : kParsers) {
    if (name == parser.Name) return &parser;
  }
  std::fprintf(stderr, "unknown parser: %.*s\n", static_cast<int>(name.size()), name.data());
  return nullptr;
}

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string text(file ? static_cast<size_t>(file.tellg()) : 0, '\0');
  file.seekg(0);
  if (!file || !file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  return text;
}

int Usage() {
  std::fprintf(stderr,
               "usage: korvane_parse_cost list | generate <parser> <bytes> <file> | read <file> | "
               "parse <parser> <file>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 2) {
    for (const TParserEntry& parser : kParsers) std::printf("%s\n", parser.Name);
    return 0;
  }
  if (command == "generate" && argc == 5) {
    const TParserEntry* parser = FindParser(argv[2]);
    if (parser == nullptr) return 2;
    const std::string text = parser->Generate(std::strtoull(argv[3], nullptr, 10));
    std::ofstream file(argv[4], std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return file ? 0 : 1;
  }
  if (command == "read" && argc == 3) {
    const std::string text = ReadFile(argv[2]);
    return text.empty() ? 1 : 0;
  }
  if (command == "parse" && argc == 4) {
    const TParserEntry* parser = FindParser(argv[2]);
    if (parser == nullptr) return 2;
    const std::string text = ReadFile(argv[3]);
    return parser->Parse(text) == 0 ? 1 : 0;
  }
  return Usage();
}
