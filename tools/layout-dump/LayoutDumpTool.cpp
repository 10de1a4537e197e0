/*
 * Lays HTML pages out with the test host and writes each page's boxes as JSON. ReadArguments turns
 * the command line into TOptions: it checks each option and its value, reads the image sizes file
 * and parses the steps once for all pages. RunLayoutDump then calls DumpPage for each page and
 * keeps every JSON text in memory. Only after all pages have been tried does it create the output
 * folder and write the files, so a bad step, which returns 2 at once, leaves nothing on disk. The
 * cache switch is held for the whole run.
 */
#include "tools/layout-dump/LayoutDumpTool.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "engine/base/CacheSwitch.h"
#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/steps/HostSteps.h"
#include "tools/layout-dump/LayoutDump.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: layout-dump --out DIR [--width 800] [--height 600] [--images FILE] [--steps \"STEP; ...\"] "
    "[--no-caches] PAGE.html...\n"
    "  steps: hover ID, hover-at X Y, leave, press [ID], release, capture-lost, click ID, focus ID, blur,\n"
    "         attr ID NAME VALUE, text ID TEXT, remove ID, refresh, width W, layout,\n"
    "         begin; CHANGES; end (attr, text and remove steps in one batch),\n"
    "         on-click ID true|false; begin; CHANGES; end, on-enter ID; begin; ...; end, on-leave ID; begin; ...; end\n"
    "         (a VALUE or TEXT in double quotes may hold ';')\n";

// The options that take a value, each at most once.
constexpr std::string_view kValueOptions[] = {"--out", "--width", "--height", "--images", "--steps"};

// The bounds of --width and --height.
constexpr float kMostSize = 1e6F;

// from_chars must use up the whole text, and the value must lie strictly between 0 and kMostSize.
// "800" passes, but "800px" stops at 'p' and fails. "0", "1e6" and "nan" fail the range test.
bool ReadSize(std::string_view text, float& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 && value < kMostSize;
}

// Test images hold their pixels: a bound keeps a wrong line from taking the memory.
constexpr int64_t kMaxImagePixels = 16 << 20;

// One line of the images file: the URL is the text before the first tab.
struct TImageSize {
  std::string Url;
  int32_t Width = 0;
  int32_t Height = 0;
};

// The lines of an --images file; false when it cannot be read or a line is malformed.
bool ReadImageSizes(const fs::path& file, std::vector<TImageSize>& sizes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Empty lines are skipped. Any other line needs at least two tabs: the width lies between them
    // and the height runs from the second tab to the end.
    if (line.empty()) continue;
    const size_t tab1 = line.find('\t');
    // When there is no first tab, tab2 stays npos, so the line is rejected without searching from
    // past npos.
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) return false;
    TImageSize size{line.substr(0, tab1)};
    const char* text = line.data();
    // The product is taken in int64_t, so two large int32 sizes cannot overflow. 4096 by 4096 is
    // exactly 16 << 20 and passes, while 4097 by 4096 fails.
    if (std::from_chars(text + tab1 + 1, text + tab2, size.Width).ec != std::errc() ||
        std::from_chars(text + tab2 + 1, text + line.size(), size.Height).ec != std::errc() || size.Width < 0 ||
        size.Height < 0 || int64_t{size.Width} * size.Height > kMaxImagePixels)
      return false;
    // Lines read before a malformed one stay in sizes, but the caller then stops with an error
    // anyway.
    sizes.push_back(std::move(size));
  }
  return true;
}

// The defaults of 800 by 600 match the usage text. Caches turns false only with --no-caches.
struct TOptions {
  fs::path OutFolder;
  float Width = 800;
  float Height = 600;
  std::vector<TImageSize> Images;
  std::vector<TOrvelHostStep> Steps;
  bool Caches = true;
  std::vector<fs::path> Pages;
};

// How a page's dump went.
enum class TOutcome { Dumped, Failed, BadStep };

// Lays one page out, runs the steps on it and makes its JSON; a message on errors otherwise.
TOutcome DumpPage(const fs::path& page, const TOptions& options, std::string& json, std::ostream& errors) {
  std::ifstream in(page, std::ios::binary);
  std::ostringstream html;
  html << in.rdbuf();
  // A page file that cannot be opened leaves the stream failed, so it is reported here and the
  // other pages go on.
  if (!in) {
    errors << page.string() << ": cannot read the page\n";
    return TOutcome::Failed;
  }
  try {
    TOrvelTestContainer host;
    // The viewport and the images are given to the host before the document is built from the
    // HTML, so the build sees them both.
    host.SetViewport(options.Width, options.Height);
    for (const TImageSize& image : options.Images)
      host.AddImage(image.Url, TOrvelTestImage::Solid(image.Width, image.Height, TOrvelWebColor()));
    const std::unique_ptr<TOrvelDocument> document = TOrvelDocument::CreateFromHtml(html.str(), &host, "", "");
    // The first layout uses the requested width, before any step runs.
    document->Layout(options.Width);
    float width = options.Width;
    if (!options.Steps.empty()) {
      // EveryStep makes the runner lay the page out after each step, at the width current at that
      // moment.
      TOrvelHostStepRunner runner(*document, host, options.Width, options.Height, TOrvelStepLayout::EveryStep);
      // i lives outside the loop because OnNote captures it by reference, so a note names the step
      // that is running.
      size_t i = 0;
      // A step that does otherwise than it reads is said, and the dump goes on.
      runner.OnNote = [&](const std::string& note) {
        errors << page.string() << ": step " << i + 1 << " (\"" << HostStepsText({options.Steps[i]}) << "\"): " << note
               << "\n";
      };
      for (; i < options.Steps.size(); ++i) {
        std::string failure;
        try {
          // Run returns false when the step's element has no box. That case and a thrown step
          // error both end the page as BadStep, which makes the whole run stop.
          if (!runner.Run(options.Steps[i])) failure = "the element has no box to point at";
        } catch (const EOrvelHostStepError& error) {
          failure = error.what();
        }
        if (!failure.empty()) {
          errors << page.string() << ": step " << i + 1 << " (\"" << HostStepsText({options.Steps[i]})
                 << "\"): " << failure << "\n";
          return TOutcome::BadStep;
        }
      }
      // A "width W" step can change the width, so the viewport written is the runner's final
      // width, while the height stays as given.
      width = runner.Width();
    }
    json = LayoutDumpJson(*document, width, options.Height);
  } catch (const std::exception& error) {
    errors << page.string() << ": " << error.what() << "\n";
    return TOutcome::Failed;
  }
  return TOutcome::Dumped;
}

// The options of the arguments; none, with a message, when they are wrong.
std::optional<TOptions> ReadArguments(const std::vector<std::string>& arguments, std::ostream& errors) {
  TOptions options;
  // Holds views into arguments, which outlive the loop, so the views stay valid.
  std::vector<std::string_view> given;  // the options with a value met so far
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Only the presence of a next argument is checked, so "--out --width" takes "--width" as the
    // folder.
    const bool hasValue = i + 1 < arguments.size();
    if (std::find(std::begin(kValueOptions), std::end(kValueOptions), argument) != std::end(kValueOptions)) {
      if (!hasValue) {
        errors << argument << " needs a value\n";
        return std::nullopt;
      }
      // Given twice, the second would silently take the place of the first.
      if (std::find(given.begin(), given.end(), argument) != given.end()) {
        errors << argument << " is given twice\n";
        return std::nullopt;
      }
      given.push_back(argument);
    }
    // Advances i past the value, and names the rejected text in the message.
    const auto size = [&](float& value) {
      if (ReadSize(arguments[++i], value)) return true;
      errors << argument << " must be a number above 0 and below " << static_cast<int>(kMostSize) << ", not \""
             << arguments[i] << "\"\n";
      return false;
    };
    if (argument == "--out") {
      options.OutFolder = arguments[++i];
    } else if (argument == "--width") {
      if (!size(options.Width)) return std::nullopt;
    } else if (argument == "--height") {
      if (!size(options.Height)) return std::nullopt;
    } else if (argument == "--images") {
      // The image file is read as soon as its option is met. A read failure stops argument
      // parsing.
      if (!ReadImageSizes(arguments[++i], options.Images)) {
        errors << arguments[i] << ": cannot read the image sizes\n";
        return std::nullopt;
      }
    } else if (argument == "--steps") {
      try {
        // The steps are parsed once here and run again on each page.
        options.Steps = ParseHostSteps(arguments[++i]);
      } catch (const EOrvelHostStepError& error) {
        errors << "--steps: " << error.what() << "\n";
        return std::nullopt;
      }
    } else if (argument == "--no-caches") {
      options.Caches = false;
    } else if (argument.starts_with("--")) {
      errors << "no option is called " << argument << "\n";
      return std::nullopt;
    } else {
      options.Pages.emplace_back(argument);
    }
  }
  // A missing --out or an empty page list gets no message of its own: the caller's usage text is
  // all the user sees.
  if (options.OutFolder.empty() || options.Pages.empty()) return std::nullopt;
  return options;
}

}  // namespace

int RunLayoutDump(const std::vector<std::string>& arguments, std::ostream& errors) {
  const std::optional<TOptions> options = ReadArguments(arguments, errors);
  if (!options) {
    errors << kUsage;
    // Status 2 for bad arguments, matching a bad step below.
    return 2;
  }
  std::optional<TOrvelCachesOff> cachesOff;
  // The switch lives until RunLayoutDump returns, so every page is laid out with caches off.
  if (!options->Caches) cachesOff.emplace();
  // Registered once, before any document is created.
  RegisterLayoutClasses();
  // Every page first: a step that fails on any of them leaves nothing written.
  std::vector<std::pair<fs::path, std::string>> dumps;
  bool allDumped = true;
  for (const fs::path& page : options->Pages) {
    std::string json;
    const TOutcome outcome = DumpPage(page, *options, json, errors);
    // Returns before anything is written, even for pages already dumped.
    if (outcome == TOutcome::BadStep) return 2;
    // A page that failed is skipped, and the run goes on. The exit status then becomes 1.
    allDumped = allDumped && outcome == TOutcome::Dumped;
    if (outcome == TOutcome::Dumped)
      dumps.emplace_back(options->OutFolder / (page.stem().string() + ".json"), std::move(json));
  }
  std::error_code error;
  // The error code is not checked here. A folder that could not be made shows up as write failures
  // in the loop below.
  fs::create_directories(options->OutFolder, error);
  for (const auto& [target, json] : dumps) {
    std::ofstream out(target, std::ios::binary);
    out << json;
    // flush reports a failed open or write. Each file is tried on its own, so the other files are
    // still written.
    if (!out.flush()) {
      errors << target.string() << ": cannot write\n";
      allDumped = false;
    }
  }
  return allDumped ? 0 : 1;
}

}  // namespace orvel
