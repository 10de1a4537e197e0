// reduce-page: cuts a page that the differential check or the bounds invariant flags down to the
// few elements that still show the same fault, and prints what is left.
//
//   reduce-page [--width 800] [--narrow 320] [--no-hover] [--stage NAME] [--any] PAGE.html
//   reduce-page --layouts 800,157 PAGE.html
//
// Without --layouts the page goes through the differential check (engine/testing/differential/DifferentialCheck.h)
// at the width, narrowed to --narrow and widened again, and a cut is kept while the check still
// finds a difference in the stage of the whole page's first difference (or of its first difference
// in the stage --stage names, "narrow" say), and of its kind (an answer of another layout, values,
// boxes, ink, content size, bounds, reach, paint, hits), or of any kind with --any. --no-hover leaves
// the hovers out, which makes each check quicker where the difference lies before them. With
// --layouts the page is laid out at each width in turn, as the layout fuzz target lays it out, and a
// cut is kept while a layout still reaches beyond the page's bound (engine/testing/bounds/LayoutBounds.h)
// or holds content out of reach (LayoutReach.h). The pages have the fuzz targets' test images.
//
// The page cut down goes to standard output; the difference of the whole page and that of the page
// cut down to standard error. Exit status 0 when the page shows a difference, 1 when it shows none
// or cannot be read, 2 for bad arguments.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/bounds/LayoutBounds.h"
#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tools/reduce-page/PageReducer.h"

namespace {

using namespace orvel;

int Usage() {
  std::fputs(
      "usage: reduce-page [--width 800] [--narrow 320] [--no-hover] [--stage NAME] [--any] PAGE.html\n"
      "       reduce-page --layouts 800,157 PAGE.html\n",
      stderr);
  return 2;
}

bool ReadWidth(std::string_view text, float& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 && value < 1e5f;
}

// A difference of the check by its stage and kind ("narrow: boxes").
struct TFault {
  std::string Stage;
  std::string Kind;
  std::string Text;  // as the check wrote it
};

TFault FaultOf(const std::string& difference) {
  TFault fault{difference.substr(0, difference.find(": ")), "other", difference};
  const std::string_view what =
      std::string_view(difference).substr(std::min(fault.Stage.size() + 2, difference.size()));
  // In the order the check compares: a box holding another layout's answer and a page beyond its
  // bound first, the place of a box's difference after its label.
  constexpr std::pair<std::string_view, std::string_view> kKinds[] = {{"holds the answer of another", "answer"},
                                                                      {") beyond ", "bounds"},
                                                                      {"reach: ", "reach"},
                                                                      {": values", "values"},
                                                                      {": boxes: ", "boxes"},
                                                                      {": ink: ", "ink"},
                                                                      {"content size: ", "content size"},
                                                                      {"paint line", "paint"},
                                                                      {"hit ", "hits"},
                                                                      {" nodes", "nodes"}};
  for (const auto& [mark, kind] : kKinds) {
    if (what.find(mark) != std::string_view::npos) {
      fault.Kind = kind;
      break;
    }
  }
  return fault;
}

struct TArguments {
  TOrvelCheckOptions Options;
  bool AnyKind = false;
  std::string Stage;           // the stage whose first difference is reduced; empty for the first
  std::vector<float> Layouts;  // widths laid out in turn; empty for the check
  std::string Page;
};

// The first fault the page shows, as the arguments look for one; none when it shows none.
std::optional<TFault> FirstFault(const TArguments& arguments, const std::string& html) {
  if (!arguments.Layouts.empty()) {
    RegisterLayoutClasses();
    TOrvelTestContainer host;
    host.SetViewport(arguments.Options.Width, arguments.Options.Height);
    AddSeedImages(host);
    const auto document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
    for (const float width : arguments.Layouts) {
      document->Layout(width);
      if (std::string beyond = LayoutBeyondBounds(*document, width); !beyond.empty())
        return TFault{"at " + std::to_string(static_cast<int>(width)), "bounds", beyond};
      if (std::string finding = CheckLayoutReach(*document, width).Finding; !finding.empty())
        return TFault{"at " + std::to_string(static_cast<int>(width)), "reach", finding};
    }
    return std::nullopt;
  }
  const TOrvelCheckResult result = CheckPage({"page", html, AddSeedImages, {}}, arguments.Options);
  for (const std::string& difference : result.Differences) {
    TFault fault = FaultOf(difference);
    if (arguments.Stage.empty() || fault.Stage == arguments.Stage) return fault;
  }
  return std::nullopt;
}

// Whether the page still shows a fault of the stage and kind of fault.
bool ShowsFault(const TArguments& arguments, const TFault& fault, const std::string& html) {
  if (!arguments.Layouts.empty()) return FirstFault(arguments, html).has_value();
  const TOrvelCheckResult result = CheckPage({"page", html, AddSeedImages, {}}, arguments.Options);
  for (const std::string& difference : result.Differences) {
    const TFault found = FaultOf(difference);
    if (found.Stage == fault.Stage && (arguments.AnyKind || found.Kind == fault.Kind)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  TArguments arguments;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--width" && hasValue) {
      if (!ReadWidth(argv[++i], arguments.Options.Width)) return Usage();
    } else if (arg == "--narrow" && hasValue) {
      if (!ReadWidth(argv[++i], arguments.Options.NarrowWidth)) return Usage();
    } else if (arg == "--layouts" && hasValue) {
      std::string_view list = argv[++i];
      while (!list.empty()) {
        const size_t comma = std::min(list.find(','), list.size());
        float width = 0;
        if (!ReadWidth(list.substr(0, comma), width)) return Usage();
        arguments.Layouts.push_back(width);
        list.remove_prefix(std::min(comma + 1, list.size()));
      }
    } else if (arg == "--no-hover") {
      arguments.Options.Hover = false;
    } else if (arg == "--stage" && hasValue) {
      arguments.Stage = argv[++i];
    } else if (arg == "--any") {
      arguments.AnyKind = true;
    } else if (!arg.starts_with("--") && file.empty()) {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "reduce-page: cannot read %s\n", file.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string page = text.str();

  const std::optional<TFault> fault = FirstFault(arguments, page);
  if (!fault) {
    std::fprintf(stderr, "reduce-page: %s shows no difference\n", file.c_str());
    return 1;
  }
  std::fprintf(stderr, "whole page (%s, %s): %s\n", fault->Stage.c_str(), fault->Kind.c_str(), fault->Text.c_str());
  const TOrvelReduction reduction =
      ReducePage(page, [&](const std::string& candidate) { return ShowsFault(arguments, *fault, candidate); });
  if (const std::optional<TFault> left = FirstFault(arguments, reduction.Page))
    std::fprintf(stderr, "cut down (%zu checks, %zu rounds): %s\n", reduction.Tests, reduction.Rounds,
                 left->Text.c_str());
  std::fwrite(reduction.Page.data(), 1, reduction.Page.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
