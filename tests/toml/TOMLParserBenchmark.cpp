// Parses one generated TOML document of about 10 MB (settings-like tables, long arrays, strings
// with escapes) with our parser and, when it is installed, with toml++ as the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "toml/TOMLParser.h"

#ifdef KORVANE_HAVE_TOMLPLUSPLUS
#include <toml++/toml.h>
#endif

namespace {

const std::string& Document() {
  static const std::string text = [] {
    constexpr size_t kTargetBytes = 10 * 1024 * 1024;
    std::string out;
    out.reserve(kTargetBytes + 4096);
    out += "title = \"generated settings\"\ninterval = 3600\n\n";
    char buffer[512];
    for (int i = 0; out.size() < kTargetBytes; ++i) {
      std::snprintf(buffer, sizeof buffer,
                    "[section_%06d]\n"
                    "name = \"Package \\\"%d\\\"\\tby Korvane \\u00E9\\U0001F600 line\\nnext\"\n"
                    "path = 'C:\\Program Files\\Korvane\\%d'\n"
                    "interval = %d\nratio = %d.125\nlarge = 1_000_%03d\nenabled = %s\n"
                    "when = 1979-05-27T07:%02d:00Z\n"
                    "window = { left = %d, top = -%d, width = 800, height = 600, state = \"normal\" }\n",
                    i, i, i, i * 7, i % 100, i % 1000, i % 2 ? "true" : "false", i % 60, i % 1920, i % 1080);
      out += buffer;
      out += "numbers = [";
      for (int k = 0; k < 40; ++k) {
        std::snprintf(buffer, sizeof buffer, "%s%d", k ? ", " : "", (i * 31 + k * 17) % 100000);
        out += buffer;
      }
      out += "]\nwords = [\n";
      for (int k = 0; k < 8; ++k) {
        std::snprintf(buffer, sizeof buffer, "  \"word %d-%d\", # comment\n", i, k);
        out += buffer;
      }
      out += "]\n";
      std::snprintf(buffer, sizeof buffer,
                    "[[section_%06d.items]]\nid = \"Korvane.Item%d\"\nscope = 'machine'\n"
                    "[[section_%06d.items]]\nid = \"Korvane.Item%d\"\npin = \"1.2.%d\"\n\n",
                    i, i, i, i + 1, i % 10);
      out += buffer;
    }
    return out;
  }();
  return text;
}

void BM_KorvaneParseTOML(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    auto root = tomllib::ParseTOML(text);
    benchmark::DoNotOptimize(root.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// Several seconds each: the first pass pays for fresh pages and would dominate a single run.
BENCHMARK(BM_KorvaneParseTOML)->Unit(benchmark::kMillisecond)->MinTime(3.0);

#ifdef KORVANE_HAVE_TOMLPLUSPLUS
void BM_TomlPlusPlusParse(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    auto root = toml::parse(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TomlPlusPlusParse)->Unit(benchmark::kMillisecond)->MinTime(3.0);
#endif

}  // namespace

BENCHMARK_MAIN();
