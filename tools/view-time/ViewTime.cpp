// view-time: the thread processor time our view spends on pages, from their bytes to their first
// painted frame in an 800 x 600 view on the recording canvas (ViewBenchInput.h), split into the
// load (decoding, parsing, the cascade and the render tree), the layout (with what the layout works
// out for painting and scrolling) and the painting of the frame. Each page is shown REPS times in
// a new view, after WARMUP shows that are not counted; the medians, minima and maxima in
// milliseconds go to standard output as one JSON object, for tools/chromium-side-by-side.
//
//   korvane_view_time [--reps N] [--warmup N] NAME=FILE ...
//
// A page named like a view bench page (tutorial, layout-page) gets that page's folders, so that
// its style sheets and pictures load.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/engine/view/ViewBenchInput.h"

namespace {

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct TPhases {
  double Load = 0;
  double Layout = 0;
  double Paint = 0;
};

// One first frame in a new view. The view reports the content height it found right after its
// layout (OnScrollChanged), which is where the layout ends and the painting begins; the view is
// torn down outside the timed phases.
TPhases ShowOnce(const orvel::TViewBenchPage& page) {
  orvel::TViewBenchFrame frame;
  orvel::TOrvelHtmlViewCore& view = frame.View;
  view.OnGetClientWidth = [] { return 800.0f; };
  view.OnGetClientHeight = [] { return 600.0f; };
  view.SetFileRootFolder(page.RootFolder);
  TPhases phases;
  double laidOut = -1;
  const double start = ThreadMilliseconds();
  view.LoadHtml(orvel::DecodeHtmlBytes(page.Bytes), page.BaseUrl);
  const double loaded = ThreadMilliseconds();
  view.OnScrollChanged = [&laidOut] { laidOut = ThreadMilliseconds(); };
  view.Paint(0);
  const double painted = ThreadMilliseconds();
  // A page of no height reports nothing: its layout counts with its painting.
  if (laidOut < 0) laidOut = loaded;
  phases.Load = loaded - start;
  phases.Layout = laidOut - loaded;
  phases.Paint = painted - laidOut;
  return phases;
}

void PrintSummary(const char* name, std::vector<double> values, bool last) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  std::printf("   \"%s\": {\"median\": %.3f, \"min\": %.3f, \"max\": %.3f, \"n\": %zu}%s\n", name, median,
              values.front(), values.back(), n, last ? "" : ",");
}

bool ReadCount(std::string_view text, int& count) {
  return std::from_chars(text.data(), text.data() + text.size(), count).ec == std::errc() && count >= 0;
}

int Usage() {
  std::fputs("usage: korvane_view_time [--reps N] [--warmup N] NAME=FILE ...\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 11;
  int warmup = 2;
  std::vector<orvel::TViewBenchPage> pages;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--reps" || arg == "--warmup") && i + 1 < argc) {
      if (!ReadCount(argv[++i], arg == "--reps" ? reps : warmup)) return Usage();
      continue;
    }
    const size_t equals = arg.find('=');
    if (equals == std::string_view::npos || equals == 0) return Usage();
    std::string bytes = orvel::ReadBenchFile(std::string(arg.substr(equals + 1)));
    if (bytes.empty()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i] + equals + 1);
      return 1;
    }
    pages.push_back(orvel::ViewBenchPageWithBytes(arg.substr(0, equals), std::move(bytes)));
  }
  if (pages.empty() || reps == 0) return Usage();
  std::printf("{\n");
  for (size_t p = 0; p < pages.size(); ++p) {
    std::map<std::string, std::vector<double>> series;
    for (int rep = 0; rep < warmup + reps; ++rep) {
      const TPhases phases = ShowOnce(pages[p]);
      if (rep < warmup) continue;
      series["load"].push_back(phases.Load);
      series["layout"].push_back(phases.Layout);
      series["paint"].push_back(phases.Paint);
      series["first frame"].push_back(phases.Load + phases.Layout + phases.Paint);
    }
    std::printf(" \"%s\": {\n", pages[p].Name.c_str());
    size_t printed = 0;
    for (const auto& [name, values] : series) PrintSummary(name.c_str(), values, ++printed == series.size());
    std::printf(" }%s\n", p + 1 == pages.size() ? "" : ",");
  }
  std::printf("}\n");
  return 0;
}
