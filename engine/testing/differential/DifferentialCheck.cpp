#include "engine/testing/differential/DifferentialCheck.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/CssSelector.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElMisc.h"
#include "engine/dom/ElText.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/FontDescription.h"
#include "engine/testing/NumberText.h"
#include "engine/testing/SplitOuter.h"
#include "engine/testing/bounds/LayoutBounds.h"
#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/differential/ComputedValuesText.h"
#include "engine/testing/differential/GeneratedOwnersCheck.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

// The caches off for its lifetime when they are to be off.
struct TCachesScope {
  explicit TCachesScope(bool caches) {
    if (!caches) Off.emplace();
  }
  std::optional<TOrvelCachesOff> Off;
};

// A document on a host of its own, and whether it is worked on with caches on.
struct TPage {
  std::unique_ptr<TOrvelTestContainer> Host;  // declared first: the document goes before its host
  std::unique_ptr<TOrvelDocument> Document;
  bool Caches = true;
};

// A host with the view's size, readied for the page, that knows the sheets swapped in too.
std::unique_ptr<TOrvelTestContainer> MakeHost(const TOrvelCheckPage& page, float width, float height,
                                              const TOrvelPageState::TSheets& sheets = {}) {
  auto host = std::make_unique<TOrvelTestContainer>();
  host->SetViewport(width, height);
  if (page.SetUpHost) page.SetUpHost(*host);
  for (const auto& [url, text] : sheets) host->AddCss(url, text);
  return host;
}

// The page as the view loads it and its host then changes it, laid out.
TPage Load(const TOrvelCheckPage& page, const TOrvelCheckOptions& options, bool caches) {
  const TCachesScope scope(caches);
  TPage loaded{MakeHost(page, options.Width, options.Height), nullptr, caches};
  loaded.Document = TOrvelDocument::CreateFromHtml(page.Html, loaded.Host.get(), "", "");
  for (const auto& change : page.Changes) {
    loaded.Document->BeginUpdate();
    change(*loaded.Document);
    loaded.Document->EndUpdate();
  }
  loaded.Document->Layout(options.Width);
  return loaded;
}

// The page loaded in a state (after the page's changes, those of the state, with its controls,
// hover, press and focus, in a view of its size), with caches off and styled once, laid out.
TPage LoadInState(const TOrvelCheckPage& page, const TOrvelPageState& state) {
  const TCachesScope scope(false);
  TPage loaded{MakeHost(page, state.Width, state.Height, state.Sheets), nullptr, false};
  loaded.Document = TOrvelDocument::CreateUnstyled(page.Html, loaded.Host.get(), "", "");
  StyleInState(*loaded.Document, state, [&](TOrvelDocument& document) {
    for (const auto& change : page.Changes) change(document);
    if (state.Viewport) loaded.Host->SetViewport(state.Viewport->Width, state.Viewport->Height);
  });
  loaded.Document->Layout(state.Width);
  return loaded;
}

// The most box layouts of a truly fresh layout of a page (TOrvelTrulyFresh): past them the page is
// laid out with the caches off alone, which keeps each box's answer to the very same question.
constexpr uint64_t kTrulyFreshBound = 100000;

// The fresh pages of one checked page: laid out truly fresh, or, once one of them passed the bound,
// with the caches off alone (the later ones too: they are of the same page).
class TFreshPages {
 public:
  // The page make builds, changes and lays out with the caches off.
  template <class TMake>
  TPage Make(const TMake& make) {
    if (!FPassedBound) {
      const TOrvelTrulyFresh trulyFresh(kTrulyFreshBound);
      TPage page = make();
      if (!trulyFresh.PassedBound()) return page;
      FPassedBound = true;
    }
    return make();
  }
  bool PassedBound() const { return FPassedBound; }

 private:
  bool FPassedBound = false;
};

// The state of a page that is only loaded (with its changes), in the check's view.
TOrvelPageState LoadedState(const TOrvelCheckOptions& options) {
  TOrvelPageState state;
  state.Width = options.Width;
  state.Height = options.Height;
  return state;
}

// The geometry of the node's boxes, and the measures of a text node.
std::string BoxesOf(const TOrvelElement& node, std::vector<TOrvelPosition>& fragments) {
  std::string text;
  const auto numbers = [&](std::string_view name, std::initializer_list<float> values) {
    text += name;
    for (const float value : values) {
      AppendNumber(text, value);
      text += ',';
    }
  };
  for (TOrvelRenderItem* item : node.GetRenderItems()) {
    const TOrvelPoint origin = item->PageContentOrigin(false);
    numbers("[", {origin.X, origin.Y, item->Pos.Width, item->Pos.Height});
    for (const auto& [name, m] : {std::pair(" m", &item->Margins), std::pair(" p", &item->Paddings),
                                  std::pair(" b", &item->Borders)})
      numbers(name, {m->Left, m->Right, m->Top, m->Bottom});
    if (item->Collapsed) text += " collapsed";
    fragments.clear();
    item->GetFragmentRects(fragments);
    for (const TOrvelPosition& f : fragments) numbers(" f", {f.X, f.Y, f.Width, f.Height});
    text += ']';
  }
  if (const auto* word = dynamic_cast<const TOrvelElText*>(&node)) {
    text += " text \"" + std::string(word->DisplayedText()) + "\" ";
    numbers("", {word->Width, word->Height});
  }
  return text;
}

// Where the node's boxes may draw, as painting and hit testing read it (kept, or worked out from the
// box when it is the box's own): a page laid out with the caches off keeps every box's.
std::string InkText(const TOrvelElement& node) {
  std::string text;
  for (const TOrvelRenderItem* item : node.GetRenderItems()) {
    if (!item->InkKnown) {
      text += "[unknown]";
      continue;
    }
    const TOrvelPosition ink = item->InkOverflow();
    text += '[';
    for (const float value : {ink.X, ink.Y, ink.Width, ink.Height}) {
      AppendNumber(text, value);
      text += ',';
    }
    text += ']';
  }
  return text;
}

// What a page shows of itself, to be compared with another page.
struct TSnapshot {
  struct TNode {
    std::string Label;                          // the place in the tree
    TOrvelValuesRef Block;                      // the computed values
    std::shared_ptr<const std::string> Values;  // the same as text
    std::string Boxes;
    std::string Ink;
  };
  std::vector<TNode> Nodes;          // in tree order
  std::string Extent;                // the content's width and height
  std::vector<std::string> Paint;    // the paint log, handles by what they stand for
  std::vector<std::string> Hits;     // the element hit at each point of a grid
  std::string BeyondBounds;          // a box or extent beyond what the page's lengths justify
  TOrvelReachReport Reach;           // content out of reach, boxes over each other
  std::string AnotherLayoutsAnswer;  // a box holding an answer its subtree does not stand from
};

std::string NodeName(const TOrvelElement& node) {
  if (const auto* word = dynamic_cast<const TOrvelElText*>(&node))
    return "\"" + std::string(word->Text.Raw().substr(0, 24)) + "\"";
  std::string name = node.GetTagName();
  if (name.empty()) name = node.IsPseudoElement() ? "pseudo" : "node";
  if (node.GetIdAtom() != -1) name += "#" + node.GetAttribute("id", "");
  return name;
}

// The fonts a canvas made, by their handles ("font 9"), each named by the line that made it
// ("CreateFont "serif" 16 ... -> font 9"): a font an SVG picture made for its text may be released
// before the log is read.
class TFontNames {
 public:
  void Read(std::string_view line) {
    if (!line.starts_with("CreateFont ")) return;
    const size_t arrow = line.rfind(" -> ");
    if (arrow == std::string_view::npos) return;
    FNames[std::string(line.substr(arrow + 4))] = "font<" + std::string(line.substr(11, arrow - 11)) + ">";
  }
  const std::string* Find(const std::string& handle) const {
    const auto found = FNames.find(handle);
    return found != FNames.end() ? &found->second : nullptr;
  }

 private:
  std::unordered_map<std::string, std::string> FNames;
};

// Handles in a paint log ("font 3", "image 7", "shared 2") by what they stand for: a font by the
// line that made it, an image by its size, shared point lists by the order in which the log first
// shows them.
class THandleNames {
 public:
  THandleNames(const TOrvelRecordingCanvas& canvas, const TFontNames& fonts) : FCanvas(canvas), FFonts(fonts) {}

  std::string Line(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool quoted = false;
    for (size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (quoted || c == '"') {
        out += c;
        if (quoted && c == '\\' && i + 1 < line.size()) {
          out += line[++i];
        } else {
          quoted = c == '"' ? !quoted : quoted;
        }
        ++i;
        continue;
      }
      const size_t end = i > 0 && line[i - 1] == ' ' ? Handle(line, i, out) : i;
      if (end != i) {
        i = end;
        continue;
      }
      out += c;
      ++i;
    }
    return out;
  }

 private:
  // The end of a handle at start, its name appended to out; start when there is none.
  size_t Handle(std::string_view line, size_t start, std::string& out) {
    for (const std::string_view kind : {"font ", "image ", "shared "}) {
      if (line.substr(start, kind.size()) != kind) continue;
      size_t end = start + kind.size();
      uint64_t number = 0;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') number = number * 10 + (line[end++] - '0');
      if (end == start + kind.size()) return start;
      const std::string handle(line.substr(start, end - start));
      auto [at, added] = FNames.try_emplace(handle, std::string());
      if (added) {
        const std::string* font = kind == "font " ? FFonts.Find(handle) : nullptr;
        const TOrvelTestImage* image = kind == "image " ? FCanvas.Image(number) : nullptr;
        if (font != nullptr)
          at->second = *font;
        else if (image != nullptr)
          at->second = "image<" + std::to_string(image->Width) + "x" + std::to_string(image->Height) + ">";
        else
          at->second = std::string(kind) + "#" + std::to_string(++FUnknown);
      }
      out += at->second;
      return end;
    }
    return start;
  }

  const TOrvelRecordingCanvas& FCanvas;
  const TFontNames& FFonts;
  std::unordered_map<std::string, std::string> FNames;
  int32_t FUnknown = 0;  // handles named by their order
};

// The first line where two texts differ, with both lines.
std::string FirstDifference(std::string_view expected, std::string_view actual) {
  while (!expected.empty() || !actual.empty()) {
    const size_t e = std::min(expected.find('\n'), expected.size());
    const size_t a = std::min(actual.find('\n'), actual.size());
    if (expected.substr(0, e) != actual.substr(0, a))
      return "expected " + std::string(expected.substr(0, e)) + ", got " + std::string(actual.substr(0, a));
    expected.remove_prefix(std::min(e + 1, expected.size()));
    actual.remove_prefix(std::min(a + 1, actual.size()));
  }
  return "equal";
}

class TSnapshotter {
 public:
  // Snapshots of the page in a view of the size.
  TSnapshotter(TOrvelDocument& document, TOrvelTestContainer& host, bool caches, float width, float height)
      : FDocument(document), FHost(host), FCaches(caches), FWidth(width), FHeight(height) {}
  TSnapshotter(TPage& page, float width, float height)
      : TSnapshotter(*page.Document, *page.Host, page.Caches, width, height) {}

  TOrvelDocument& Document() const { return FDocument; }

  // The view resized.
  void SetView(float width, float height) {
    FWidth = width;
    FHeight = height;
  }

  // The nodes' values and boxes; with paint, also the paint log and the hit tests.
  TSnapshot Take(bool withPaint) {
    const TCachesScope scope(FCaches);
    TSnapshot snapshot;
    TOrvelDocument& document = FDocument;
    FLabels.clear();
    if (document.Root != nullptr) Walk(*document.Root, "", snapshot);
    if (const TOrvelRenderItem* root = document.GetRootRenderItem()) WalkBoxes(*root, "", 0, snapshot);
    snapshot.Extent = NumberText(document.ContentWidth) + "x" + NumberText(document.GetContentHeight());
    snapshot.BeyondBounds = LayoutBeyondBounds(document, FWidth);
    snapshot.Reach = CheckLayoutReach(document, FWidth);
    if (withPaint) AddPaint(snapshot);
    return snapshot;
  }

  // The paint log and the hit tests, to a snapshot taken without them.
  void AddPaint(TSnapshot& snapshot) {
    const TCachesScope scope(FCaches);
    TOrvelDocument& document = FDocument;
    TOrvelRecordingCanvas& canvas = FHost.Canvas();
    for (const std::string& line : canvas.TakeLog()) FFonts.Read(line);
    // The whole page where it is longer than the view's first screen, then that screen as the view
    // paints it.
    if (document.GetContentHeight() > FHeight || document.ContentWidth > FWidth) document.Draw(0, 0, 0, nullptr);
    const TOrvelPosition screen = TOrvelPosition::Create(0, 0, FWidth, FHeight);
    document.Draw(0, 0, 0, &screen);
    THandleNames names(canvas, FFonts);
    for (const std::string& line : canvas.TakeLog()) {
      // Fonts and images are made when first asked for, which a page made otherwise asks at
      // another time: what is drawn counts, not when its resources came.
      FFonts.Read(line);
      if (TOrvelRecordingCanvas::IsResourceLine(line)) continue;
      snapshot.Paint.push_back(names.Line(line));
    }
    TOrvelRenderItem* root = document.GetRootRenderItem();
    if (root == nullptr) return;
    // Each hit test walks the page's boxes: a large page is tested at fewer points.
    const bool large = snapshot.Nodes.size() > 4000;
    const int kColumns = large ? 3 : 6;
    const int kRows = large ? 4 : 8;
    const float height = std::max(document.GetContentHeight(), FHeight);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const float x = (static_cast<float>(column) + 0.5F) * FWidth / kColumns;
        const float y = (static_cast<float>(row) + 0.5F) * height / kRows;
        snapshot.Hits.push_back(NumberText(x) + "," + NumberText(y) + " " +
                                LabelOf(root->ElementAtPoint(x, y, x, y, nullptr)));
      }
    }
  }

 private:
  void Walk(const TOrvelElement& node, const std::string& parentLabel, TSnapshot& snapshot) {
    const std::string label = parentLabel + "/" + NodeName(node);
    FLabels[&node] = label;
    TSnapshot::TNode entry{label, node.GetValuesBlock(), ValuesText(node), BoxesOf(node, FFragments), InkText(node)};
    snapshot.Nodes.push_back(std::move(entry));
    size_t index = 0;
    for (const TOrvelElement* child : node.GetChildren()) Walk(*child, label + ":" + std::to_string(index++), snapshot);
  }

  // The elements of the anonymous boxes, which are no children of their parents: each by its
  // place in the render tree below the nearest box of a node walked already, after those.
  void WalkBoxes(const TOrvelRenderItem& item, const std::string& parentLabel, size_t index, TSnapshot& snapshot) {
    std::string label;
    if (const auto found = FLabels.find(item.Element); found != FLabels.end()) {
      label = found->second;
    } else {
      label = parentLabel + ">" + std::to_string(index) + " anonymous " + item.Element->GetTagName();
      FLabels[item.Element] = label;
      snapshot.Nodes.push_back({label, item.Element->GetValuesBlock(), ValuesText(*item.Element),
                                BoxesOf(*item.Element, FFragments), InkText(*item.Element)});
    }
    size_t childIndex = 0;
    if (item.HoldsAnotherLayoutsAnswer() && snapshot.AnotherLayoutsAnswer.empty())
      snapshot.AnotherLayoutsAnswer = label + ": its box holds the answer of another layout than its subtree's";
    for (const auto& child : item.Children) WalkBoxes(*child, label, childIndex++, snapshot);
  }

  // The text of the node's values, made once for each block: the snapshots hold a link to every
  // block they show, and a block that another link reads is never written again.
  std::shared_ptr<const std::string> ValuesText(const TOrvelElement& node) {
    const TOrvelValuesRef& block = node.GetValuesBlock();
    TMemo& memo = FTexts[block.Get()];
    if (memo.Text == nullptr) {
      TOrvelRecordingCanvas& canvas = FHost.Canvas();
      memo.Block = block;
      memo.Text = std::make_shared<const std::string>(ComputedValuesText(block->Values, [&canvas](TOrvelFontHandle font) {
        const TOrvelFontDescription* description = canvas.FontDescription(font);
        return description != nullptr ? description->CacheKey() : "unknown font";
      }));
    }
    return memo.Text;
  }

  std::string LabelOf(const TOrvelElement* element) const {
    if (element == nullptr) return "nothing";
    if (const auto found = FLabels.find(element); found != FLabels.end()) return found->second;
    // An anonymous box's element is no child of its parent.
    const TOrvelElement* parent = element->GetParent();
    return "anonymous " + element->GetTagName() + " in " + (parent != nullptr ? LabelOf(parent) : "nothing");
  }

  TOrvelDocument& FDocument;
  TOrvelTestContainer& FHost;
  bool FCaches;  // the page is worked on with caches on
  float FWidth;  // the view's size
  float FHeight;
  std::unordered_map<const TOrvelElement*, std::string> FLabels;
  struct TMemo {
    TOrvelValuesRef Block;  // kept, so that the block stays as it is while its text is known
    std::shared_ptr<const std::string> Text;
  };
  std::unordered_map<const TOrvelSharedValues*, TMemo> FTexts;
  TFontNames FFonts;  // every font the page's canvas made
  std::vector<TOrvelPosition> FFragments;  // reused from box to box
};

template <class T, class TText>
std::optional<std::string> CompareLists(std::string_view what, const std::vector<T>& expected,
                                        const std::vector<T>& actual, TText text) {
  const size_t common = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < common; ++i) {
    if (!(expected[i] == actual[i]))
      return std::string(what) + " " + std::to_string(i) + ": expected " + text(expected[i]) + ", got " + text(actual[i]);
  }
  if (expected.size() != actual.size())
    return std::string(what) + ": expected " + std::to_string(expected.size()) + " entries, got " +
           std::to_string(actual.size()) + (common < expected.size() ? ", first missing " + text(expected[common])
                                                                     : ", first extra " + text(actual[common]));
  return std::nullopt;
}

// What a comparison looks at: everything, or what painting shows (the paint log and the hit tests).
enum class TCompare { Everything, Painted };

std::optional<std::string> Compare(const TSnapshot& expected, const TSnapshot& actual, TCompare what) {
  if (what != TCompare::Painted) {
    // A box holding an answer its subtree does not stand from first: the boxes may differ by it.
    for (const TSnapshot* page : {&actual, &expected}) {
      if (!page->AnotherLayoutsAnswer.empty())
        return (page == &actual ? "" : "(the page compared with) ") + page->AnotherLayoutsAnswer;
    }
    // Every node's values before any box: a difference of values (the cascade's) shows first.
    const size_t common = std::min(expected.Nodes.size(), actual.Nodes.size());
    for (size_t i = 0; i < common; ++i) {
      const TSnapshot::TNode& e = expected.Nodes[i];
      const TSnapshot::TNode& a = actual.Nodes[i];
      if (e.Label != a.Label) return "node " + std::to_string(i) + ": expected " + e.Label + ", got " + a.Label;
      if (e.Values != a.Values && *e.Values != *a.Values)
        return e.Label + ": values: " + FirstDifference(*e.Values, *a.Values);
    }
    if (expected.Nodes.size() != actual.Nodes.size())
      return "expected " + std::to_string(expected.Nodes.size()) + " nodes, got " + std::to_string(actual.Nodes.size());
    for (size_t i = 0; i < common; ++i) {
      const TSnapshot::TNode& e = expected.Nodes[i];
      const TSnapshot::TNode& a = actual.Nodes[i];
      if (e.Boxes != a.Boxes) return e.Label + ": boxes: expected " + e.Boxes + ", got " + a.Boxes;
      if (e.Ink != a.Ink) return e.Label + ": ink: expected " + e.Ink + ", got " + a.Ink;
    }
    if (expected.Extent != actual.Extent) return "content size: expected " + expected.Extent + ", got " + actual.Extent;
    for (const TSnapshot* page : {&actual, &expected})
      if (!page->BeyondBounds.empty()) return (page == &actual ? "" : "(the page compared with) ") + page->BeyondBounds;
    for (const TSnapshot* page : {&actual, &expected})
      if (!page->Reach.Finding.empty()) return (page == &actual ? "" : "(the page compared with) ") + page->Reach.Finding;
  }
  const auto same = [](const std::string& line) { return line; };
  if (auto difference = CompareLists("paint line", expected.Paint, actual.Paint, same)) return difference;
  return CompareLists("hit", expected.Hits, actual.Hits, same);
}

// Between the two snapshots of one page (no layout between them, and none asked for) values may
// have changed only in what the engine's own list counts as painting's alone (LaysOutAlike), and
// the tree and its boxes not at all: the first place where more changed, as a difference.
std::optional<std::string> ChangedBeyondPainting(const TSnapshot& before, const TSnapshot& after) {
  if (before.Nodes.size() != after.Nodes.size())
    return "expected " + std::to_string(before.Nodes.size()) + " nodes, got " + std::to_string(after.Nodes.size());
  for (size_t i = 0; i < before.Nodes.size(); ++i) {
    const TSnapshot::TNode& b = before.Nodes[i];
    const TSnapshot::TNode& a = after.Nodes[i];
    if (b.Label != a.Label) return "node " + std::to_string(i) + ": expected " + b.Label + ", got " + a.Label;
    if (b.Boxes != a.Boxes) return b.Label + ": boxes: expected " + b.Boxes + ", got " + a.Boxes;
    if (!a.Block->Values.LaysOutAlike(b.Block->Values))
      return b.Label + ": values a layout reads: " + FirstDifference(*b.Values, *a.Values);
  }
  return std::nullopt;
}

// Some compound of the selector, or of a selector list inside it, tests :hover.
bool TestsHover(const TOrvelCssSelector& selector) {
  for (const TOrvelCssSelector* part = &selector; part != nullptr; part = part->Left.get()) {
    for (const TOrvelAttrSelector& condition : part->Right.Conditions) {
      if (condition.Kind == askPseudoClass && condition.NameId == osid_hover) return true;
      for (const auto& inner : condition.Selectors)
        if (TestsHover(*inner)) return true;
    }
  }
  return false;
}

bool AnyRuleTestsHover(const TOrvelElement& node) {
  for (const TOrvelUsedSelector& used : node.GetUsedSelectors())
    if (TestsHover(*used.Selector)) return true;
  return std::any_of(node.GetChildren().begin(), node.GetChildren().end(),
                     [](const TOrvelElement* child) { return AnyRuleTestsHover(*child); });
}

// The elements to hover, as indexes of Elements: the page's elements with a tag, in tree order, an
// even sample of them on a large page.
std::vector<size_t> HoverTargets(const TOrvelDocument& document, size_t most) {
  std::unordered_map<const TOrvelElement*, size_t> index;
  for (size_t i = 0; i < document.Elements.size(); ++i) index[document.Elements[i].get()] = i;
  std::vector<size_t> all;
  const std::function<void(const TOrvelElement&)> walk = [&](const TOrvelElement& node) {
    if (const auto found = index.find(&node); found != index.end() && node.AsHtmlTag() != nullptr)
      all.push_back(found->second);
    for (const TOrvelElement* child : node.GetChildren()) walk(*child);
  };
  if (document.Root != nullptr) walk(*document.Root);
  if (all.size() <= most) return all;
  std::vector<size_t> sample;
  for (size_t i = 0; i < most; ++i) sample.push_back(all[i * all.size() / most]);
  return sample;
}

// Another sheet of the same rules, the second half of them first: every rule is parsed anew, and a
// rule that won by its place may lose now.
std::string SwappedSheet(std::string_view css) {
  const std::vector<std::string_view> pieces = SplitOuter(css, ';', '}');
  std::string swapped;
  for (size_t i = 0; i < pieces.size(); ++i) swapped += pieces[(i + pieces.size() / 2) % pieces.size()];
  return swapped;
}

// The page's sheets as its host sees them: its style elements and the linked sheets the host knows.
struct TSheetSources {
  std::vector<std::pair<TOrvelElStyle*, std::string>> Styles;     // each with its text
  std::vector<std::pair<TOrvelElement*, std::string>> Links;      // each with its address
  std::vector<std::pair<std::string, std::string>> LinkedSheets;  // the text at each address
};

TSheetSources SheetSourcesOf(TOrvelElement& node, TOrvelTestContainer& host, TSheetSources&& sources = {}) {
  if (auto* style = dynamic_cast<TOrvelElStyle*>(&node)) {
    sources.Styles.emplace_back(style, style->Text);
  } else if (dynamic_cast<TOrvelElLink*>(&node) != nullptr &&
             AsciiSameText(node.GetAttribute("rel", ""), "stylesheet")) {
    const std::string href = node.GetAttribute("href", "");
    std::string css;
    std::string baseUrl;
    if (!href.empty()) host.ImportCss(css, href, baseUrl);
    if (!css.empty()) {
      sources.Links.emplace_back(&node, href);
      sources.LinkedSheets.emplace_back(href, std::move(css));
    }
  }
  for (TOrvelElement* child : node.GetChildren()) {
    if (!child->IsGeneratedNode()) sources = SheetSourcesOf(*child, host, std::move(sources));
  }
  return std::move(sources);
}

// One page through every stage.
class TChecker {
 public:
  TChecker(const TOrvelCheckPage& page, const TOrvelCheckOptions& options)
      : FPage(page),
        FOptions(options),
        FLoaded(Load(page, options, true)),
        FShot(FLoaded, options.Width, options.Height),
        FReference(FShot.Take(true)) {}

  TOrvelCheckResult Run() {
    // The bounds invariant would find a box of this page placed in the measuring room (where the
    // page's own lengths do not reach that far).
    if (std::string missed = BoundsControlMissed(*FLoaded.Document, FOptions.Width); !missed.empty())
      FResult.Differences.push_back("bounds control: " + missed);
    // The reach check would find a word of it moved out of reach.
    if (std::string missed = ReachControlMissed(*FLoaded.Document, FOptions.Width); !missed.empty())
      FResult.Differences.push_back("reach control: " + missed);
    FResult.ReachExcused = FReference.Reach.Excused;
    {
      TPage fresh = FFresh.Make([this] { return Load(FPage, FOptions, false); });
      Check("caches off", FReference, TSnapshotter(fresh, FOptions.Width, FOptions.Height).Take(true));
    }
    if (!FPage.Changes.empty()) Check("as loaded", FReference, Fresh(LoadedState(FOptions)));
    TOrvelDocument& document = *FLoaded.Document;
    TOrvelTestContainer& host = *FLoaded.Host;

    document.Layout(FOptions.Width);
    Check("second layout", FReference, FShot.Take(true));

    // Refreshed again and again: each frees the sheets, the matched-rule lists and the generated
    // nodes, and where freed memory is handed out again at once (as in the product) the next one
    // makes its own at their addresses.
    for (size_t i = 0; i < FOptions.Refreshes; ++i) document.Refresh();
    document.Layout(FOptions.Width);
    Check("refresh", FReference, FShot.Take(true));

    // Resized as the view resizes: the viewport, a refresh when a media condition flips (else what
    // measures the viewport restyled), a layout; then back to the viewport the page was laid out in.
    const TOrvelPosition viewport = host.GetViewport();
    const auto resize = [&](float width, float height, float layoutWidth) {
      host.SetViewport(width, height);
      document.ViewportResized();
      document.Layout(layoutWidth);
    };
    resize(FOptions.NarrowWidth, FOptions.Height, FOptions.NarrowWidth);
    resize(viewport.Width, viewport.Height, FOptions.Width);
    Check("narrow", FReference, FShot.Take(true));

    if (FOptions.Hover && document.Root != nullptr) Hovers();
    if ((FOptions.SwapSheets || !FPage.Steps.empty()) && document.Root != nullptr) {
      TOrvelHostStepRunner runner(document, host, FOptions.Width, FOptions.Height, TOrvelStepLayout::AsTheView);
      if (FOptions.SwapSheets) SwapSheets(runner);
      if (!FPage.Steps.empty()) Steps(runner);
    }
    FResult.PassedFreshBound = FFresh.PassedBound();
    return std::move(FResult);
  }

 private:
  // Each stage also compares the document's list of the owners of generated nodes with a walk of
  // all its nodes.
  void Check(std::string_view stage, const TSnapshot& expected, const TSnapshot& actual,
             TCompare what = TCompare::Everything) {
    if (auto difference = Compare(expected, actual, what))
      FResult.Differences.push_back(std::string(stage) + ": " + *difference);
    if (std::string owners = GeneratedOwnersDifference(*FLoaded.Document); !owners.empty())
      FResult.Differences.push_back(std::string(stage) + ": " + owners);
  }

  // A snapshot of the page loaded in the state.
  TSnapshot Fresh(const TOrvelPageState& state) {
    TPage fresh = FFresh.Make([&] { return LoadInState(FPage, state); });
    return TSnapshotter(fresh, state.Width, state.Height).Take(true);
  }

  void Hovers() {
    TOrvelDocument& document = *FLoaded.Document;
    const bool hoverRules = AnyRuleTestsHover(*document.Root);
    TSnapshot before = hoverRules ? FShot.Take(false) : TSnapshot();
    size_t restyledCompared = 0;
    size_t quietCompared = 0;
    for (const size_t target : HoverTargets(document, FOptions.MostHovered)) {
      ++FResult.Hovered;
      TOrvelElement* element = document.Elements[target].get();
      const uint64_t computations = OrvelWork.ComputedValues + OrvelWork.SharedValues;
      document.HoverElement(element);
      if (!hoverRules) continue;
      // A hover that restyled nothing is compared once a page: it shows a restyle that was missed.
      const bool restyled = OrvelWork.ComputedValues + OrvelWork.SharedValues != computations;
      size_t& compared = restyled ? restyledCompared : quietCompared;
      if (compared >= (restyled ? FOptions.MostCompared : 1)) continue;
      ++compared;
      const std::string stage = "hover " + std::to_string(target) + " " + NodeName(*element);
      // The view repaints after a hover without a layout unless the document asks for one: then
      // only what painting alone reads may have changed since the last layout, and that repaint is
      // to show the page as it is.
      TSnapshot repainted = FShot.Take(false);
      const bool repaintShows = !document.LayoutWanted;
      if (repaintShows) {
        if (auto difference = ChangedBeyondPainting(before, repainted))
          FResult.Differences.push_back(stage + " (no layout asked): " + *difference);
        FShot.AddPaint(repainted);
      }
      document.Layout(FOptions.Width);
      TSnapshot hovered = FShot.Take(true);
      TOrvelPageState state = LoadedState(FOptions);
      state.Hovered = PathOfNode(*element);
      const TSnapshot expected = Fresh(state);
      ++FResult.Compared;
      Check(stage, expected, hovered);
      if (repaintShows) Check(stage + " (repaint)", expected, repainted, TCompare::Painted);
      before = std::move(hovered);
    }
    document.OnMouseLeave();
    document.Layout(FOptions.Width);
    Check("leave", FReference, FShot.Take(true));
  }

  // Every sheet replaced by another and put back, each time in one batch as a host changes a page.
  void SwapSheets(TOrvelHostStepRunner& runner) {
    const TSheetSources sources = SheetSourcesOf(*FLoaded.Document->Root, *FLoaded.Host);
    if (sources.Styles.empty() && sources.Links.empty()) return;
    runner.Batch([&] {
      for (const auto& [style, text] : sources.Styles)
        runner.ChangeNode(*style, TOrvelNodeChange::TKind::Text, {}, SwappedSheet(text));
      for (size_t i = 0; i < sources.Links.size(); ++i) {
        const std::string url = sources.Links[i].second + "?swapped";
        runner.AddSheet(url, SwappedSheet(sources.LinkedSheets[i].second));
        runner.ChangeNode(*sources.Links[i].first, TOrvelNodeChange::TKind::Attribute, "href", url);
      }
    });
    Check("sheets swapped", Fresh(runner.State()), FShot.Take(true));
    runner.Batch([&] {
      for (const auto& [style, text] : sources.Styles)
        runner.ChangeNode(*style, TOrvelNodeChange::TKind::Text, {}, text);
      for (const auto& [link, href] : sources.Links)
        runner.ChangeNode(*link, TOrvelNodeChange::TKind::Attribute, "href", href);
    });
    Check("sheets swapped back", FReference, FShot.Take(true));
  }

  // The script, compared with fresh pages after an even sample of its steps and after the last.
  void Steps(TOrvelHostStepRunner& runner) {
    const size_t count = FPage.Steps.size();
    const size_t compares = std::max<size_t>(std::min(FOptions.MostStepStates, count), 1);
    size_t nextCompare = 0;  // of the compares, the next one
    for (size_t i = 0; i < count; ++i) {
      const TOrvelHostStep& step = FPage.Steps[i];
      const std::string stage = "steps " + HostStepsText({FPage.Steps.begin(), FPage.Steps.begin() + i + 1});
      try {
        FResult.StepsRun += runner.Run(step) ? 1 : 0;
      } catch (const EOrvelHostStepError& error) {
        FResult.Differences.push_back(stage + ": " + error.what());
        return;
      }
      // The k-th compare after step (k + 1) * count / compares - 1: the last after the last step.
      if (i + 1 != (nextCompare + 1) * count / compares) continue;
      ++nextCompare;
      FShot.SetView(runner.Width(), FOptions.Height);
      Check(stage, Fresh(runner.State()), FShot.Take(true));
    }
  }

  const TOrvelCheckPage& FPage;
  const TOrvelCheckOptions& FOptions;
  TOrvelCheckResult FResult;
  TFreshPages FFresh;
  TPage FLoaded;  // the page through every stage
  TSnapshotter FShot;
  const TSnapshot FReference;  // the page as loaded
};

}  // namespace

TOrvelCheckResult CheckPage(const TOrvelCheckPage& page, const TOrvelCheckOptions& options) {
  RegisterLayoutClasses();
  return TChecker(page, options).Run();
}

// The document's snapshots are taken by one snapshotter through the whole history: it knows the
// fonts the page made before (the log names each font once, when it is made).
struct TOrvelHistoryCheck::TImpl {
  TImpl(const TOrvelCheckPage& page, TOrvelDocument& document, TOrvelTestContainer& host)
      : Page(page), Shot(document, host, true, 0, 0) {}
  const TOrvelCheckPage& Page;
  TSnapshotter Shot;
  TFreshPages Fresh;
};

TOrvelHistoryCheck::TOrvelHistoryCheck(const TOrvelCheckPage& page, TOrvelDocument& document, TOrvelTestContainer& host)
    : FImpl(std::make_unique<TImpl>(page, document, host)) {
  RegisterLayoutClasses();
}

TOrvelHistoryCheck::~TOrvelHistoryCheck() = default;

std::optional<std::string> TOrvelHistoryCheck::Difference(const TOrvelPageState& state) {
  FImpl->Shot.SetView(state.Width, state.Height);
  const TSnapshot actual = FImpl->Shot.Take(true);
  TPage fresh = FImpl->Fresh.Make([&] { return LoadInState(FImpl->Page, state); });
  const TSnapshot expected = TSnapshotter(fresh, state.Width, state.Height).Take(true);
  if (auto difference = Compare(expected, actual, TCompare::Everything)) return difference;
  if (std::string owners = GeneratedOwnersDifference(FImpl->Shot.Document()); !owners.empty()) return owners;
  return std::nullopt;
}

}  // namespace orvel
