// Histories: a page and a history of host steps (engine/testing/steps/HostSteps.h) run on it as the view
// runs them; after every step that ran, the page as the view would paint it against the page loaded
// afresh in the state the history left so far, with caches off (TOrvelHistoryCheck: computed
// values, anonymous and generated boxes' included, boxes, ink, the content's size, the paint log
// and hit tests). Any difference is a finding: it is printed with the page and the steps up to it,
// which layout-dump --steps replays, and the run aborts.
//
// The input is the page, a NUL byte and the steps; without a NUL the whole input is the page and
// kDefaultSteps are its steps. Each step is one byte (its low four bits choose it; for a press and a
// release the next bit chooses the press where the pointer is, without an element, and the release
// lost with the mouse capture) and the bytes after it that it needs: an element (one byte: an
// index among the elements with an id, in tree order), an attribute and a value, a text, a point
// or a width (one byte each, from the tables below). At most kMostSteps steps run.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/html/Encoding.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/ScriptedPages.h"
#include "engine/testing/steps/HostSteps.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "layout/pages", ".html", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

namespace {

using orvel::TOrvelStepKind;

constexpr size_t kMostSteps = 16;

// By the low four bits of a step's byte: hovers and clicks twice as often as the rest.
constexpr TOrvelStepKind kKinds[16] = {
    TOrvelStepKind::Hover,  TOrvelStepKind::Hover,   TOrvelStepKind::HoverAt, TOrvelStepKind::Leave,
    TOrvelStepKind::Press,  TOrvelStepKind::Release, TOrvelStepKind::Click,   TOrvelStepKind::Click,
    TOrvelStepKind::Focus,  TOrvelStepKind::Blur,    TOrvelStepKind::Attr,    TOrvelStepKind::Text,
    TOrvelStepKind::Remove, TOrvelStepKind::Refresh, TOrvelStepKind::Width,   TOrvelStepKind::Layout,
};
constexpr std::string_view kAttributes[] = {"class", "style", "data-k", "open", "checked", "href", "disabled", "id"};
constexpr std::string_view kValues[] = {"",
                                        "a",
                                        "b",
                                        "a b",
                                        "x",
                                        "display:none",
                                        "display:block",
                                        "width:50%",
                                        "font-size:20px",
                                        "position:relative;left:30px",
                                        "float:left;width:40px",
                                        "width:50vw;height:2vh",
                                        "font-size:4cqw",
                                        "b.css",
                                        "a.css",
                                        "e1"};
constexpr std::string_view kTexts[] = {"", "x", "two words", "a longer replaced text"};
constexpr float kWidths[] = {320, 480, 520, 800, 1100, 157, 1200, 640};

// Hovers, presses and clicks over the first elements with ids, a focus, a refresh and a narrowing
// and widening of the view: the history of a page without one of its own.
constexpr unsigned char kDefaultSteps[] = {0x00, 0,    0x06, 1,    0x01, 2,    0x04, 3, 0x05, 0x08, 0,
                                           0x0D, 0x0E, 0,    0x00, 4,    0x0B, 1,    2, 0x0E, 3,    0x03};

class TStepBytes {
 public:
  explicit TStepBytes(std::string_view bytes) : FBytes(bytes) {}
  bool Done() const { return FNext >= FBytes.size(); }
  uint8_t Byte() { return FNext < FBytes.size() ? static_cast<uint8_t>(FBytes[FNext++]) : 0; }
  template <class T, size_t N>
  const T& Pick(const T (&from)[N]) {
    return from[Byte() % N];
  }

 private:
  std::string_view FBytes;
  size_t FNext = 0;
};

// The ids of the page's elements, in tree order (a step names the first element of an id).
void CollectIds(const orvel::TOrvelElement& node, std::vector<std::string>& ids) {
  if (node.GetIdAtom() != -1) ids.push_back(node.GetAttribute("id", ""));
  for (const orvel::TOrvelElement* child : node.GetChildren()) {
    if (!child->IsGeneratedNode()) CollectIds(*child, ids);
  }
}

// The next step of the bytes, its element chosen among the page's as it is now; none when it names
// an element and the page has none with an id.
std::optional<orvel::TOrvelHostStep> NextStep(TStepBytes& bytes, const orvel::TOrvelDocument& document) {
  orvel::TOrvelHostStep step;
  const uint8_t kind = bytes.Byte();
  step.Kind = kKinds[kind & 0x0F];
  const bool variant = (kind & 0x10) != 0;
  if (step.Kind == TOrvelStepKind::Press && variant) return step;  // where the pointer is
  if (step.Kind == TOrvelStepKind::Release && variant) step.Kind = TOrvelStepKind::CaptureLost;
  const auto element = [&]() {
    std::vector<std::string> ids;
    if (document.Root != nullptr) CollectIds(*document.Root, ids);
    const uint8_t index = bytes.Byte();
    if (ids.empty()) return false;
    step.Id = ids[index % ids.size()];
    return true;
  };
  switch (step.Kind) {
    case TOrvelStepKind::Hover:
    case TOrvelStepKind::Press:
    case TOrvelStepKind::Click:
    case TOrvelStepKind::Focus:
    case TOrvelStepKind::Remove:
      if (!element()) return std::nullopt;
      break;
    case TOrvelStepKind::HoverAt:
      step.X = static_cast<float>(bytes.Byte()) * 4;
      step.Y = static_cast<float>(bytes.Byte()) * 2;
      break;
    case TOrvelStepKind::Attr:
      if (!element()) return std::nullopt;
      step.Name = bytes.Pick(kAttributes);
      step.Value = bytes.Pick(kValues);
      break;
    case TOrvelStepKind::Text:
      if (!element()) return std::nullopt;
      step.Value = bytes.Pick(kTexts);
      break;
    case TOrvelStepKind::Width:
      step.X = bytes.Pick(kWidths);
      break;
    default:
      break;
  }
  return step;
}

// The host of a page: the images of the seed pages and the two sheets the scripted pages link.
void SetUpHost(orvel::TOrvelTestContainer& host) { orvel::ReadyScriptedPageHost(host); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (orvel::RegisterLayoutClasses(), true);
  (void)registered;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view stepBytes =
      nul == std::string_view::npos
          ? std::string_view(reinterpret_cast<const char*>(kDefaultSteps), sizeof kDefaultSteps)
          : input.substr(nul + 1);
  const std::string html = orvel::DecodeHtmlBytes(input.substr(0, nul));
  if (orvel::IsSvgDocument(html)) return 0;  // the SVG target's input

  const orvel::TOrvelCheckPage page("input", html, SetUpHost);
  orvel::TOrvelTestContainer host;
  host.SetViewport(800, 600);
  SetUpHost(host);
  const std::unique_ptr<orvel::TOrvelDocument> document = orvel::TOrvelDocument::CreateFromHtml(html, &host, "", "");
  document->Layout(800);
  std::vector<orvel::TOrvelHostStep> steps;
  std::optional<std::string> difference;
  {
    orvel::TOrvelHostStepRunner runner(*document, host, 800, 600, orvel::TOrvelStepLayout::AsTheView);
    orvel::TOrvelHistoryCheck check(page, *document, host);
    TStepBytes bytes(stepBytes);
    while (!bytes.Done() && steps.size() < kMostSteps && !difference) {
      const std::optional<orvel::TOrvelHostStep> step = NextStep(bytes, *document);
      if (!step) continue;
      try {
        // A step that points at an element without a box does nothing: no need to replay it.
        if (!runner.Run(*step)) continue;
      } catch (const orvel::EOrvelHostStepError&) {
        continue;  // the root, which cannot be removed
      }
      steps.push_back(*step);
      difference = check.Difference(runner.State());
    }
  }
  if (!difference) return 0;
  std::fprintf(stderr, "difference: %s\nsteps: %s\npage (the input up to its NUL byte): %.4000s\n", difference->c_str(),
               orvel::HostStepsText(steps).c_str(), html.c_str());
  std::abort();
}
