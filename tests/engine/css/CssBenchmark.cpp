// Tokenizing and parsing speed on a generated style sheet of several MB (CssBenchInput.h), with
// and without the declarations' typed values, and the complete style sheet built from it. Prints
// MB/s of CSS text.
#include "engine/css/CssParser.h"
#include "engine/css/CssTokenizer.h"
#include "tests/engine/BenchmarkSupport.h"
#include "tests/engine/css/CssBenchInput.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace orvel {
namespace {

const std::string& StyleSheet() {
  static const std::string css = GenerateStyleSheet(4 * 1024 * 1024);
  return css;
}

// One untimed pass first: fresh memory pages cost far more than the work on the first touch.
void WarmUp(const std::string& css) { benchmark::DoNotOptimize(ParseStyleSheetText(css)); }

void BM_TokenizeCss(benchmark::State& state) {
  const std::string& css = StyleSheet();
  WarmUp(css);
  for (auto _ : state) {
    const TOrvelCssTokenList tokens = TokenizeCss(css);
    benchmark::DoNotOptimize(tokens.size());
  }
  SetThroughput(state, css.size());
}

void BM_TokenizeAndParseCss(benchmark::State& state) {
  const std::string& css = StyleSheet();
  WarmUp(css);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseStyleSheetText(css));
  }
  SetThroughput(state, css.size());
}

void BM_ParseCssDeclaredValues(benchmark::State& state) {
  const std::string& css = StyleSheet();
  WarmUp(css);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseStyleSheetValues(css));
  }
  SetThroughput(state, css.size());
}

// Selectors, media lists, typed declared values and font faces, sorted and indexed.
void BM_BuildStyleSheet(benchmark::State& state) {
  const std::string& css = StyleSheet();
  WarmUp(css);
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildStyleSheet(css));
  }
  SetThroughput(state, css.size());
}

BENCHMARK(BM_TokenizeCss)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TokenizeAndParseCss)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ParseCssDeclaredValues)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BuildStyleSheet)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace orvel

BENCHMARK_MAIN();
