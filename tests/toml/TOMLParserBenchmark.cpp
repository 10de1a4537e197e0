// Parses one generated TOML document of about 10 MB (TomlBenchInput.h).
#include <benchmark/benchmark.h>

#include <string>

#include "tests/toml/TomlBenchInput.h"
#include "toml/TOMLParser.h"


namespace {

const std::string& Document() {
  static const std::string text = tomllib::GenerateTomlDocument(10 * 1024 * 1024);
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


}  // namespace

BENCHMARK_MAIN();
