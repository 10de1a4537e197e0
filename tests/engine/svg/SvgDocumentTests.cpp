#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

#include "SvgTestSupport.h"
#include "engine/base/CacheSwitch.h"

namespace orvel {
namespace {

using testing::DrawingBudget;
using testing::FormatNumber;
using testing::Lines;
using testing::TRecordingSvgRenderer;

// Loads and renders the markup; the log of the whole walk.
std::string RenderLog(std::string_view markup) {
  TRecordingSvgRenderer renderer;
  EXPECT_TRUE(renderer.LoadMarkup(markup)) << markup;
  renderer.RenderDocument();
  return renderer.Log();
}

// The lines of a log that begin with prefix.
std::string LinesStartingWith(const std::string& log, std::string_view prefix) {
  std::string kept;
  size_t start = 0;
  while (start < log.size()) {
    const size_t end = std::min(log.find('\n', start), log.size());
    const std::string_view line = std::string_view(log).substr(start, end - start);
    if (line.starts_with(prefix)) kept += (kept.empty() ? "" : "\n") + std::string(line);
    start = end + 1;
  }
  return kept;
}

size_t CountOf(const std::string& log, std::string_view line) {
  size_t count = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  return count;
}

// A unit square at x with further attributes.
std::string Square(int x, std::string_view attributes = "") {
  return "<rect x='" + std::to_string(x) + "' width='1' height='1' " + std::string(attributes) + "/>";
}

TEST(SvgDocument, SizeDefaults) {
  struct Case {
    std::string_view root;
    std::string expected;  // width x height, view box, intrinsic, aspect ratio
  };
  const Case cases[] = {
      {"<svg width='100' height='50'/>", "100x50 vb 0 0 100 50 intrinsic 2"},
      {"<svg viewBox='0 0 40 20'/>", "40x20 vb 0 0 40 20 derived 2"},
      {"<svg width='80' viewBox='0 0 40 20'/>", "80x40 vb 0 0 40 20 derived 2"},
      {"<svg height='40' viewBox='5 5 40 20'/>", "80x40 vb 5 5 40 20 derived 2"},
      {"<svg width='50%'/>", "300x150 vb 0 0 300 150 derived 2"},
      {"<svg height='30'/>", "30x30 vb 0 0 30 30 derived 1"},
      {"<svg/>", "300x150 vb 0 0 300 150 derived 2"},
      {"<svg width=' 1in ' height='48pt'/>", "96x64 vb 0 0 96 64 intrinsic 1.5"},
      {"<svg width='-5' height='10' viewBox='0 0 0 10'/>", "10x10 vb 0 0 10 10 derived 1"},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    float width = 0, height = 0;
    ASSERT_TRUE(renderer.Load(c.root, width, height)) << c.root;
    const std::string actual = FormatNumber(width) + "x" + FormatNumber(height) + " vb " +
                               FormatNumber(renderer.ViewBoxX) + " " + FormatNumber(renderer.ViewBoxY) + " " +
                               FormatNumber(renderer.ViewBoxWidth) + " " + FormatNumber(renderer.ViewBoxHeight) +
                               (renderer.HasIntrinsicSize ? " intrinsic " : " derived ") +
                               FormatNumber(renderer.AspectRatio());
    EXPECT_EQ(actual, c.expected) << c.root;
  }
}

TEST(SvgDocument, LoadFailsWithoutADocumentAndLeavesTheRendererEmpty) {
  for (std::string_view text : {"", "hello <svg/>", "< svg/>", "   "}) {
    TRecordingSvgRenderer renderer;
    ASSERT_TRUE(renderer.LoadMarkup("<svg><rect id='r' width='1' height='1'/></svg>"));
    float width = 1, height = 1;
    EXPECT_FALSE(renderer.Load(text, width, height)) << "text: [" << text << "]";
    EXPECT_EQ(width, 0) << text;
    EXPECT_EQ(height, 0) << text;
    // Empty text changes nothing; any other failure leaves no document behind.
    EXPECT_EQ(renderer.Root != nullptr, text.empty()) << text;
  }
}

TEST(SvgDocument, DoctypeEntitiesAreExpandedAndTheDeclarationRemoved) {
  TRecordingSvgRenderer renderer;
  // The ">" inside the internal subset does not end the declaration.
  ASSERT_TRUE(
      renderer.LoadMarkup("<?xml version='1.0'?>\n<!DOCTYPE svg [ <!ENTITY c \"red\"> <!ENTITY arrow \"->\"> ]>\n"
                          "<svg><rect fill='&c;' width='1' height='1'/><text id='t'>a&arrow;b</text></svg>"));
  renderer.RenderDocument();
  ASSERT_EQ(renderer.PaintedStates.size(), 1u);
  EXPECT_EQ(renderer.PaintedStates[0].FillColor.ToHexString(), "FF0000FF");
  EXPECT_EQ(GetElementText(renderer.ById("t")), "a->b");

  // A declaration without an internal subset simply goes.
  EXPECT_TRUE(renderer.LoadMarkup(
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg/>"));
}

TEST(SvgDocument, RootOverflowAndStateDefaults) {
  TRecordingSvgRenderer renderer;
  for (auto [overflow, visible] :
       {std::pair{"HIDDEN", false}, std::pair{" hidden ", false}, std::pair{"scroll", true}, std::pair{"", true}}) {
    ASSERT_TRUE(renderer.LoadMarkup("<svg overflow='" + std::string(overflow) + "'/>"));
    EXPECT_EQ(renderer.OverflowVisible, visible) << overflow;
  }

  // Nothing of an earlier document's root state carries over into the next one.
  ASSERT_TRUE(renderer.LoadMarkup("<svg marker-start='url(#m)' xml:space='preserve' dominant-baseline='middle'/>"));
  EXPECT_EQ(renderer.RootState.MarkerStart, "url(#m)");
  ASSERT_TRUE(renderer.LoadMarkup("<svg/>"));
  EXPECT_EQ(renderer.RootState.MarkerStart, "");
  EXPECT_FALSE(renderer.RootState.PreserveSpace);
  EXPECT_EQ(renderer.RootState.DominantBaseline, 0);
  EXPECT_EQ(renderer.Language, "en");
}

TEST(SvgDocument, CurrentColorFollowsTheHost) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup("<svg fill='currentColor'><rect width='1' height='1'/></svg>"));
  renderer.SetCurrentColor(TOrvelWebColor::Create(0, 0, 255, 255));
  renderer.RenderDocument();
  renderer.SetCurrentColor(TOrvelWebColor::Create(0, 128, 0, 255));
  renderer.RenderDocument();
  ASSERT_EQ(renderer.PaintedStates.size(), 2u);
  EXPECT_EQ(renderer.PaintedStates[0].FillColor.ToHexString(), "0000FFFF");
  EXPECT_EQ(renderer.PaintedStates[1].FillColor.ToHexString(), "008000FF");
}

TEST(SvgDocument, DisplayNoneHidesTheWholeSubtree) {
  struct Case {
    std::string_view group;
    size_t drawn;
  };
  const Case cases[] = {
      {"<g display='none'>", 0},  {"<g style='fill:red; display : none'>", 0},
      {"<g class='hide'>", 0},                                                       // from the style sheet
      {"<g display=' none'>", 1},                                                    // a value with a space is no none
      {"<g display='NONE'>", 1},  {"<g display='inline' style='display:none'>", 1},  // the attribute comes first
  };
  for (const Case& c : cases) {
    const std::string log = RenderLog("<svg><style>.hide{display:none}</style>" + std::string(c.group) +
                                      "<g><rect width='1' height='1'/></g></g></svg>");
    EXPECT_EQ(CountOf(log, "DrawPath"), c.drawn) << c.group << "\n" << log;
  }
}

TEST(SvgDocument, GroupsSymbolsAndLinks) {
  // A group applies its transform and opacity around its children; a symbol standing in the
  // document is drawn like a group, and so is a link.
  EXPECT_EQ(RenderLog("<svg><g transform='translate(1 2)' opacity='0.5'><rect width='1' height='1'/></g>"
                      "<symbol><a><circle r='0'/></a></symbol></svg>"),
            Lines({"SaveState", "Transform 1 0 0 1 1 2", "BeginOpacityLayer 0.5", "SaveState", "MoveTo 0 0",
                   "LineTo 1 0", "LineTo 1 1", "LineTo 0 1", "ClosePath", "DrawPath", "RestoreState", "EndOpacityLayer",
                   "RestoreState", "SaveState", "SaveState", "RestoreState", "RestoreState"}));
  // Neither defs, a gradient outside defs, a pattern, a marker nor a clip path draws anything.
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup(
      "<svg><defs><rect width='1' height='1'/></defs><linearGradient id='g'><stop/></linearGradient>"
      "<pattern id='p' width='1' height='1'><rect width='1' height='1'/></pattern>"
      "<marker id='m'><rect width='1' height='1'/></marker><clipPath><rect width='1' height='1'/></clipPath>"
      "<tspan>x</tspan><title>t</title></svg>"));
  renderer.RenderDocument();
  EXPECT_EQ(renderer.Log(), "");
  EXPECT_TRUE(renderer.ResolveGradient("g"));
}

TEST(SvgDocument, NestedSvgViewports) {
  const std::string rect = "<rect width='1' height='1'/>";
  const std::string drawnRect = Lines(
      {"SaveState", "MoveTo 0 0", "LineTo 1 0", "LineTo 1 1", "LineTo 0 1", "ClosePath", "DrawPath", "RestoreState"});
  struct Case {
    std::string_view svg;
    std::string expected;
  };
  const Case cases[] = {
      {"<svg x='5' y='6' width='20' height='10' viewBox='1 2 10 10'>",
       Lines({"SaveState", "Transform 1 0 0 1 5 6", "MoveTo 0 0", "LineTo 20 0", "LineTo 20 10", "LineTo 0 10",
              "ClosePath", "ClipToPath", "Transform 2 0 0 1 0 0", "Transform 1 0 0 1 -1 -2", drawnRect,
              "RestoreState"})},
      {"<svg width='20' height='10' viewBox='0 0 10 10' overflow='visible'>",
       Lines({"SaveState", "Transform 2 0 0 1 0 0", drawnRect, "RestoreState"})},
      {"<svg width='20' viewBox='0 0 10 10' style='overflow:hidden'>", Lines({"SaveState", drawnRect, "RestoreState"})},
      {"<svg width='10' height='10' viewBox='0 0 10 10' style='overflow:visible'>",
       Lines({"SaveState", drawnRect, "RestoreState"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RenderLog("<svg>" + std::string(c.svg) + rect + "</svg></svg>"), c.expected) << c.svg;
  }
}

TEST(SvgDocument, UseElements) {
  struct Case {
    std::string_view content;
    std::string expected;
  };
  const std::string rect = Lines({"MoveTo 0 0", "LineTo 2 0", "LineTo 2 2", "LineTo 0 2", "ClosePath", "DrawPath"});
  const Case cases[] = {
      // Placed at its x and y, the target with its own transform inside.
      {"<defs><rect id='r' width='2' height='2' transform='scale(3)'/></defs><use href='#r' x='10' y='20'/>",
       Lines({"SaveState", "Transform 1 0 0 1 10 20", "SaveState", "Transform 3 0 0 3 0 0", rect, "RestoreState",
              "RestoreState"})},
      // xlink:href is read as href; a use without position opens only its state.
      {"<defs><rect id='r' width='2' height='2'/></defs><use xlink:href='#r'/>",
       Lines({"SaveState", "SaveState", rect, "RestoreState", "RestoreState"})},
      // A symbol is scaled into the use's width and height: 20 / 10 across, 40 / 10 down.
      {"<defs><symbol id='s' viewBox='0 0 10 10' transform='scale(9)' opacity='0.1'><rect width='2' height='2'/>"
       "</symbol></defs><use href='#s' x='5' width='20' height='40'/>",
       Lines({"SaveState", "Transform 1 0 0 1 5 0", "Transform 2 0 0 4 0 0", "SaveState", rect, "RestoreState",
              "RestoreState"})},
      // Without width and height the symbol's content is drawn unscaled.
      {"<defs><symbol id='s' viewBox='0 0 10 10'><rect width='2' height='2'/></symbol></defs><use href='#s' y='3'/>",
       Lines({"SaveState", "Transform 1 0 0 1 0 3", "SaveState", rect, "RestoreState", "RestoreState"})},
      // References that resolve to nothing draw nothing.
      {"<use href='#missing'/><use href='other.svg#r'/><use/>", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderLog("<svg>" + std::string(c.content) + "</svg>"), c.expected) << c.content;
}

// Text spends the budget by its code points: a text of 100 code points used 10^5 times would
// otherwise draw 10^7 code points.
TEST(SvgDocument, TextInsideExpansionsSpendsTheBudgetByItsLength) {
  std::string markup = "<svg><defs><text id='l0'>" + std::string(99, 'x') + "\xC3\xA9</text>";
  for (int level = 1; level <= 5; ++level) {
    markup += "<g id='l" + std::to_string(level) + "'>";
    for (int i = 0; i < 10; ++i) markup += "<use href='#l" + std::to_string(level - 1) + "'/>";
    markup += "</g>";
  }
  markup += "</defs><use href='#l5'/><text>after</text></svg>";
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup(markup));
  renderer.KeepCalls = false;
  renderer.RenderDocument();
  const size_t runs = renderer.Counts["DrawText"];
  EXPECT_LE(runs * 100, DrawingBudget(markup));
  EXPECT_GT(runs * 100, DrawingBudget(markup) / 2);
  renderer.KeepCalls = true;
  renderer.Clear();
  renderer.RenderDocument();
  std::string lastText;
  for (const auto& call : renderer.Calls) {
    if (call.Name.starts_with("DrawText")) lastText = call.Name;
  }
  EXPECT_NE(lastText, "DrawText \"after\"") << "nothing past the budget is drawn, the document's own text neither";
}

// A use whose reference contains the use, directly or through the uses inside it, draws nothing of
// that reference; a use that only reaches such a cycle draws what it reaches up to it, and a chain of
// different uses still ends at the depth of ten.
TEST(SvgDocument, CircularUsesDrawNothingOfTheirReference) {
  const std::string square = Lines({"MoveTo 0 0", "LineTo 1 0", "LineTo 1 1", "LineTo 0 1", "ClosePath", "DrawPath"});
  std::string chain = "<svg><rect id='u0' width='1' height='1'/>";
  for (int i = 1; i <= 11; ++i) {
    chain += "<use id='u" + std::to_string(i) + "' href='#u" + std::to_string(i - 1) + "'/>";
  }
  chain += "</svg>";
  struct TCase {
    std::string_view Name;
    std::string Markup;
    size_t Squares;
  };
  const TCase cases[] = {
      {"itself", "<svg><use id='u' href='#u'/><rect width='1' height='1'/></svg>", 1},
      {"its group", "<svg><g id='g'><rect width='1' height='1'/><use href='#g'/><use href='#g'/></g></svg>", 1},
      {"its symbol", "<svg><symbol id='s'><rect width='1' height='1'/><use href='#s'/></symbol><use href='#s'/></svg>",
       2},
      // Each use of the cycle draws nothing; the groups themselves draw their squares, and the last
      // use, outside the cycle, draws a's square and a's use of b, which is part of it.
      {"through another",
       "<svg><g id='a'><rect width='1' height='1'/><use id='ab' href='#b'/></g><g id='b'><rect width='1' "
       "height='1'/><use id='ba' href='#a'/></g><use id='outside' href='#a'/></svg>",
       3},
      // The rect and ten of the eleven uses that lead to it (the deepest is cut by the depth).
      {"a chain", chain, 11},
  };
  for (const TCase& c : cases) {
    TRecordingSvgRenderer renderer;
    ASSERT_TRUE(renderer.LoadMarkup(c.Markup)) << c.Name;
    renderer.RenderDocument();
    EXPECT_EQ(CountOf(renderer.Log(), square), c.Squares) << c.Name;
    EXPECT_EQ(CountOf(renderer.Log(), "SaveState"), CountOf(renderer.Log(), "RestoreState")) << c.Name;
    // The answers found for the whole document at once are the ones a search from each use finds.
    for (const auto& [id, element] : renderer.ElementsById) {
      if (element->NodeName != "use") continue;
      const bool kept = renderer.IsCircularUse(element);
      const TOrvelCachesOff fresh;
      EXPECT_EQ(renderer.IsCircularUse(element), kept) << c.Name << " " << id;
      EXPECT_EQ(kept, id == "u" || id == "ab" || id == "ba") << c.Name << " " << id;
    }
  }
}

TEST(SvgDocument, UseTargetsInheritFromTheUse) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup(
      "<svg><g fill='blue'><rect id='r' width='1' height='1'/></g><use href='#r' fill='red'/></svg>"));
  renderer.RenderDocument();
  ASSERT_EQ(renderer.PaintedStates.size(), 2u);
  EXPECT_EQ(renderer.PaintedStates[0].FillColor.ToHexString(), "0000FFFF");
  EXPECT_EQ(renderer.PaintedStates[1].FillColor.ToHexString(), "FF0000FF");
}

TEST(SvgDocument, UseDepthAndTotalBudget) {
  TRecordingSvgRenderer renderer;
  // Ten uses of a group of ten uses, nine levels deep (the deepest the use depth lets the
  // rectangle be reached): 10^9 rectangles without a total budget.
  std::string markup = "<svg><defs><g id='l0'><rect width='1' height='1'/></g>";
  for (int level = 1; level <= 9; ++level) {
    markup += "<g id='l" + std::to_string(level) + "'>";
    for (int i = 0; i < 10; ++i) markup += "<use href='#l" + std::to_string(level - 1) + "'/>";
    markup += "</g>";
  }
  markup += "</defs><use href='#l9'/><rect x='7' width='1' height='1'/></svg>";
  ASSERT_TRUE(renderer.LoadMarkup(markup));
  renderer.KeepCalls = false;
  renderer.RenderDocument();
  // The expansion draws its budget: a square for every eight units (a use, a group, a square and
  // its five path steps).
  const size_t squares = renderer.Counts["DrawPath"];
  EXPECT_GT(squares, DrawingBudget(markup) / 9);
  EXPECT_LE(squares, DrawingBudget(markup) / 8 + 1);
  EXPECT_EQ(renderer.Counts["SaveState"], renderer.Counts["RestoreState"]);
  EXPECT_EQ(renderer.UseDepth, 0);

  // The budget is per drawing, not used up for good; past it nothing is drawn, the document's own
  // elements after the expansion neither.
  renderer.KeepCalls = true;
  renderer.Clear();
  renderer.RenderDocument();
  EXPECT_EQ(renderer.PaintedStates.size(), squares);
  EXPECT_EQ(CountOf(renderer.Log(), "MoveTo 7"), 0u);
}

TEST(SvgDocument, NestingThroughUsesStopsAtTheWalkDepth) {
  // Ten groups 500 deep, each with a square on top and a use of the next at its bottom: 5000
  // levels, with markers inside markers twice that, more than a thread's stack holds. The walk
  // stops nesting after 1024 levels, after the third square.
  std::string markup = "<svg><defs>";
  for (int k = 0; k < 10; ++k) {
    markup += "<g id='d" + std::to_string(k) + "'>" + Square(k);
    for (int i = 0; i < 500; ++i) markup += "<g>";
    markup += "<use href='#d" + std::to_string(k + 1) + "'/>";
    for (int i = 0; i < 500; ++i) markup += "</g>";
    markup += "</g>";
  }
  markup += "</defs><use href='#d0'/></svg>";
  const std::string log = RenderLog(markup);
  EXPECT_EQ(LinesStartingWith(log, "MoveTo"), Lines({"MoveTo 0 0", "MoveTo 1 0", "MoveTo 2 0"}));
  EXPECT_EQ(CountOf(log, "SaveState"), CountOf(log, "RestoreState"));
}

TEST(SvgDocument, SwitchDrawsTheFirstMatchingChild) {
  struct Case {
    std::string children;
    std::string_view drawn;  // where every square drawn starts
  };
  const Case cases[] = {
      {Square(1) + Square(2, "systemLanguage='en'"), "MoveTo 2 0"},  // a language match beats an earlier child
      {Square(1, "systemLanguage='en-GB'") + Square(2), "MoveTo 2 0"},
      {Square(1, "systemLanguage='fr, EN'") + Square(2), "MoveTo 1 0"},
      {Square(1, "systemLanguage='de'"), ""},
      {Square(1, "requiredExtensions='http://example.org/ext'") + Square(2, "requiredFeatures='x'") + Square(3),
       "MoveTo 3 0"},
      {Square(1, "requiredExtensions='e' systemLanguage='en'"), "MoveTo 1 0"},  // the language is the only test
      {Square(1) + Square(2), "MoveTo 1 0"},
      {"<g>" + Square(1) + Square(2) + "</g>", "MoveTo 1 0\nMoveTo 2 0"},
  };
  for (const Case& c : cases) {
    const std::string log = RenderLog("<svg><switch>" + c.children + "</switch></svg>");
    EXPECT_EQ(LinesStartingWith(log, "MoveTo"), c.drawn) << c.children;
  }
}

TEST(SvgDocument, LanguageMatching) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup("<svg/>"));
  for (auto [list, matches] :
       {std::pair{"en", true}, std::pair{"EN", true}, std::pair{"fr,en", true}, std::pair{"en-US", false},
        std::pair{"fr de", false}, std::pair{"e", false}, std::pair{"", false}}) {
    EXPECT_EQ(renderer.LanguageMatches(list), matches) << list;
  }
  renderer.Language = "en-us";
  EXPECT_TRUE(renderer.LanguageMatches("en"));
  EXPECT_TRUE(renderer.LanguageMatches("EN-US"));
  EXPECT_FALSE(renderer.LanguageMatches("en-gb"));
}

TEST(SvgDocument, Images) {
  EXPECT_EQ(RenderLog("<svg><image href='a.png' width='0' height='5'/><image width='5' height='5'/></svg>"), "");
  EXPECT_EQ(
      RenderLog("<svg><image xlink:href='a.png' x='1' y='2' width='30' height='40' "
                "preserveAspectRatio='xMidYMid meet' opacity='0.5'/></svg>"),
      Lines({"SaveState", "BeginOpacityLayer 0.5", "DrawImage a.png 1 2 30 40", "EndOpacityLayer", "RestoreState"}));
}

// Throws from DrawPath once the given number of paths has been drawn.
class TFailingRenderer : public TRecordingSvgRenderer {
 public:
  void DrawPath(const TOrvelSvgState& State) override {
    if (FailAfter >= 0 && static_cast<int>(PaintedStates.size()) >= FailAfter) throw std::bad_alloc();
    TRecordingSvgRenderer::DrawPath(State);
  }
  int FailAfter = -1;
};

TEST(SvgDocument, AnExceptionInTheWalkEndsTheDrawingQuietly) {
  TFailingRenderer renderer;
  ASSERT_TRUE(
      renderer.LoadMarkup("<svg><defs><path id='p' d='M0 0h5' stroke='red' marker-end='url(#m)'/>"
                          "<marker id='m'><path d='M0 0h1' fill='context-stroke'/></marker>"
                          "<mask id='k'><image href='k.png' width='1' height='1'/></mask></defs>"
                          "<rect width='1' height='1'/>"
                          "<g opacity='0.5' mask='url(#k)'><use href='#p'/></g>"
                          "<rect x='9' width='1' height='1'/></svg>"));
  renderer.FailAfter = 2;  // inside the marker's content, inside the use, inside the masked group
  EXPECT_NO_THROW(renderer.RenderDocument());
  const std::string log = renderer.Log();
  EXPECT_EQ(renderer.PaintedStates.size(), 2u);
  EXPECT_EQ(LinesStartingWith(log, "MoveTo 9"), "") << log;  // nothing after the failure
  EXPECT_EQ(CountOf(log, "SaveState"), CountOf(log, "RestoreState")) << log;
  EXPECT_EQ(CountOf(log, "BeginOpacityLayer"), CountOf(log, "EndOpacityLayer")) << log;
  EXPECT_EQ(CountOf(log, "BeginImageMask"), CountOf(log, "EndImageMask")) << log;
  EXPECT_TRUE(log.ends_with("RestoreState\nEndOpacityLayer\nEndImageMask\nRestoreState")) << log;
  EXPECT_EQ(renderer.UseDepth, 0);
  EXPECT_FALSE(renderer.HasContextStroke);

  // The next drawing starts afresh.
  renderer.FailAfter = -1;
  renderer.Clear();
  renderer.RenderDocument();
  EXPECT_EQ(renderer.PaintedStates.size(), 4u);
}

}  // namespace
}  // namespace orvel
