// Tokenizing and parsing speed on a generated page of several MB (HtmlBenchInput.h). Prints MB/s
// of page text for our tokenizer and parser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/html/HtmlTokenizer.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "tests/engine/BenchmarkSupport.h"
#include "tests/engine/html/HtmlBenchInput.h"


namespace orvel {
namespace {

const std::string& Page() {
  static const std::string page = GeneratePage(6u << 20);
  return page;
}

void BM_OrvelTokenize(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    TOrvelTokenizer tokenizer(page);
    TOrvelToken token;
    int64_t tokens = 0;
    do {
      tokenizer.NextToken(token);
      ++tokens;
    } while (token.Kind != TOrvelTokenKind::tkEndOfFile);
    benchmark::DoNotOptimize(tokens);
  }
  SetThroughput(state, page.size());
}
BENCHMARK(BM_OrvelTokenize)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OrvelParse(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    auto document = ParseHtml(page);
    benchmark::DoNotOptimize(document.get());
  }
  SetThroughput(state, page.size());
}
BENCHMARK(BM_OrvelParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
