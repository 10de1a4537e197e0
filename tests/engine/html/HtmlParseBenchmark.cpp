// Tokenizing and parsing speed on a generated page of several MB (HtmlBenchInput.h). Prints MB/s
// of page text for our tokenizer and parser and, when the library is present, for gumbo's parse
// of the same page, followed by the ratio of the parse times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "engine/html/HtmlTokenizer.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "tests/engine/BenchmarkSupport.h"
#include "tests/engine/html/HtmlBenchInput.h"

#ifdef KORVANE_HAVE_GUMBO
#include <gumbo.h>
#endif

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

#ifdef KORVANE_HAVE_GUMBO
void BM_GumboParse(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    benchmark::DoNotOptimize(output);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
  SetThroughput(state, page.size());
}
BENCHMARK(BM_GumboParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// Prints the usual table, then the parse-time ratio once both parses have run.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.iterations > 0) seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("page: %.1f MB\n", static_cast<double>(Page().size()) / 1e6);
    const auto ours = seconds_.find("BM_OrvelParse");
    const auto gumbo = seconds_.find("BM_GumboParse");
    if (ours != seconds_.end() && gumbo != seconds_.end() && gumbo->second > 0)
      std::printf("parse time, ours / gumbo: %.2f\n", ours->second / gumbo->second);
    else
      std::printf("parse time ratio: gumbo not measured%s\n",
#ifdef KORVANE_HAVE_GUMBO
                  ""
#else
                  " (library not found at build time)"
#endif
      );
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  orvel::TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
