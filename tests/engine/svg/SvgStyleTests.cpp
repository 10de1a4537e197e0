/*
 * Tests how the SVG renderer turns presentation attributes, style sheets and style attributes into
 * an element's drawing state. StateOf loads the markup and registers a sheet, then StateAlongPath
 * walks from the root down to the target, computing each element's state over its parent's, so
 * inherited values reach the target as they would while drawing. Paint reduces a state's fill to
 * one string. Table cases cover the cascade order, selector keys, paint keywords, which properties
 * inherit, and stroke, font, text and paint-order values.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SvgTestSupport.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

using testing::FormatNumber;
using testing::TRecordingSvgRenderer;

// Computes the states from the root down to target, each over its parent's.
bool StateAlongPath(TRecordingSvgRenderer& renderer, const TDOMElement* node, const TOrvelSvgState& parent,
                    const TDOMElement* target, TOrvelSvgState& out) {
  // The state is computed before the target check, so the target's own state is built over its
  // parent's; states computed in subtrees searched before the target are thrown away.
  const TOrvelSvgState state = renderer.ComputeState(node, parent);
  if (node == target) {
    out = state;
    return true;
  }
  // Depth-first in document order; only element nodes are searched, since text and other nodes
  // cannot be cast to TDOMElement.
  for (const auto& child : node->Children) {
    if (child->NodeKind == kXmlElementNode &&
        StateAlongPath(renderer, static_cast<const TDOMElement*>(child.get()), state, target, out)) {
      return true;
    }
  }
  // Also reached when target is null because ById found nothing; node itself is never null here,
  // so StateOf's expectation then fails.
  return false;
}

// The state of the element with the given id in the markup, after the sheet is registered.
TOrvelSvgState StateOf(TRecordingSvgRenderer& renderer, std::string_view markup, const std::string& id,
                       std::string_view sheet = "") {
  // A default state is returned when the markup does not load.
  TOrvelSvgState state;
  const TDOMElement* root = renderer.LoadMarkup(markup);
  EXPECT_TRUE(root) << markup;
  if (!root) return state;
  // The sheet is registered after the markup loads and before any state is computed.
  renderer.ParseStyleSheet(sheet);
  // The root is computed over a default-constructed state.
  EXPECT_TRUE(StateAlongPath(renderer, root, TOrvelSvgState{}, renderer.ById(id), state)) << id << " in " << markup;
  return state;
}

std::string Paint(const TOrvelSvgState& state) {
  if (!state.HasFill) return "none";
  // A paint server shows its id together with the colour held beside it, for example "url missing
  // 000000FF".
  if (!state.FillServer.empty()) return "url " + state.FillServer + " " + state.FillColor.ToHexString();
  return state.FillColor.ToHexString();
}

TEST(SvgStyles, PresentationAttributeLosesToSheetWhichLosesToStyleAttribute) {
  struct Case {
    std::string_view sheet;
    std::string_view attributes;
    std::string_view expected;
  };
  // For classes named in the attribute, the attribute's order decides, not the sheet's. A
  // type-and-class rule beats a class rule in either sheet order, class names match in any case,
  // and #id, * and [x] selectors apply nothing, leaving the default black.
  const Case cases[] = {
      {"", "fill='blue' style='fill:red'", "FF0000FF"},
      {".a{fill:red}", "class='a' fill='blue'", "FF0000FF"},
      {".a{fill:red}", "class='a' style='fill:#00f'", "0000FFFF"},
      {".a{fill:red}.b{fill:blue}", "class='b a'", "FF0000FF"},  // the later class in the attribute wins
      {".a{fill:red}.b{fill:blue}", "class='a b'", "0000FFFF"},
      {"rect{fill:green}.a{fill:red}", "class='a'", "FF0000FF"},
      {".a{fill:red}rect.a{fill:yellow}", "class='a'", "FFFF00FF"},
      {"rect.a{fill:yellow}.a{fill:red}", "class='a'", "FFFF00FF"},
      {".A{fill:red}", "class='  a'", "FF0000FF"},
      {"rect{fill:red}rect{fill:blue}", "", "0000FFFF"},  // equal keys: later in the sheet wins
      {"g rect{fill:red}", "", "FF0000FF"},               // only the last compound counts
      {"#r{fill:red} *{fill:red} [x]{fill:red}", "x='1'", "000000FF"},
      {"rect{fill:red !important}", "style='fill:blue'", "0000FFFF"},
      {"/* c */ rect{fill:red} /* open .x{fill:blue}", "class='x'", "FF0000FF"},
      {"rect{ }", "fill='blue'", "0000FFFF"},
      {"", "fill='blue' style='fill: red ; stroke:none'", "FF0000FF"},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    // The rect sits inside a g so that "g rect" can show that only its last compound is matched.
    const std::string markup = "<svg><g><rect id='r' " + std::string(c.attributes) + "/></g></svg>";
    EXPECT_EQ(Paint(StateOf(renderer, markup, "r", c.sheet)), c.expected)
        << "sheet: " << c.sheet << "\nattributes: " << c.attributes;
  }
}

TEST(SvgStyles, SelectorsAndRuleKeys) {
  TRecordingSvgRenderer renderer;
  // Type selectors become lowercased keys with an '@' prefix and class selectors bare keys. Commas
  // inside parentheses do not split, and the quoted selector, the empty class and the empty block
  // add no key. A repeated selector joins its declarations with ';' in sheet order.
  renderer.ParseStyleSheet("a, B.C {x:1} q(1,2), \"m,n\" {x:2} .{x:3} .d{x:4} .d{x:5} e{}");
  std::set<std::string> keys;
  for (const auto& [key, blocks] : renderer.StyleRules) keys.insert(key + "=" + renderer.RuleText(key));
  EXPECT_EQ(keys, (std::set<std::string>{"@a=x:1", "@b.c=x:1", "@q(1,2)=x:2", "d=x:4;x:5"}));

  const TDOMElement* root = renderer.LoadMarkup("<svg><rect class='b a' style='s:1'/></svg>");
  ASSERT_TRUE(root);
  // Gathered in the order type rule, then for each class in attribute order its class rule and
  // type.class rule, then the style attribute; later entries win, which gives the cascade checked
  // above.
  renderer.ParseStyleSheet("rect{t:1} .a{a:1} rect.a{ta:1} .b{b:1} rect.b{tb:1}");
  EXPECT_EQ(renderer.GatherElementStyle(static_cast<const TDOMElement*>(root->FirstChild())),
            "t:1;b:1;tb:1;a:1;ta:1;s:1");
}

TEST(SvgStyles, FindStyleDeclarationTakesTheLastOfAnyCase) {
  // Names match in any case, the last match wins and its value is trimmed; a declaration without a
  // colon gives an empty value.
  EXPECT_EQ(FindStyleDeclaration("fill:red; FILL : blue ;x", "Fill"), "blue");
  EXPECT_EQ(FindStyleDeclaration("mask:url(#m)", "mask"), "url(#m)");
  EXPECT_EQ(FindStyleDeclaration("mask", "mask"), "");
}

TEST(SvgStyles, PaintKeywordsAndInheritance) {
  TRecordingSvgRenderer renderer;
  // The g sets fill none and stroke blue for its children, and the svg sets color red, which
  // currentColor picks up.
  const std::string markup =
      "<svg color='red'><g fill='none' stroke='blue'>"
      "<rect id='refilled' fill='red'/><rect id='plain'/>"
      "<rect id='current' fill='currentColor' stroke='none'/>"
      "<rect id='server' fill='url(#missing) red'/>"
      "<rect id='bad' fill='nonsense'/>"
      "<rect id='context' fill='context-stroke'/></g></svg>";
  EXPECT_EQ(Paint(StateOf(renderer, markup, "refilled")), "FF0000FF");
  EXPECT_EQ(Paint(StateOf(renderer, markup, "plain")), "none");
  const TOrvelSvgState current = StateOf(renderer, markup, "current");
  EXPECT_EQ(Paint(current), "FF0000FF");
  EXPECT_FALSE(current.HasStroke);
  // The colour written after the url is not taken, so the default black stays beside the server
  // id.
  EXPECT_EQ(Paint(StateOf(renderer, markup, "server")), "url missing 000000FF");  // the fallback colour is not used
  EXPECT_EQ(Paint(StateOf(renderer, markup, "bad")), "none");
  EXPECT_EQ(Paint(StateOf(renderer, markup, "context")), "none");  // no context outside markers
  // context-stroke resolves only while HasContextStroke is set, as it would be inside a marker;
  // before that it gives no fill.
  renderer.HasContextStroke = true;
  renderer.ContextStroke = TOrvelWebColor::Create(1, 2, 3, 255);
  EXPECT_EQ(Paint(StateOf(renderer, markup, "context")), "010203FF");
}

TEST(SvgStyles, OpacityAndBlendModeAreNotInherited) {
  TRecordingSvgRenderer renderer;
  // fill-opacity is given as a percentage and inherits as 0.5; opacity and blend mode are set on
  // the group only and reset on the rect.
  const std::string markup =
      "<svg><g id='g' opacity='0.5' fill-opacity='50%' style='mix-blend-mode:multiply'><rect id='r'/></g></svg>";
  const TOrvelSvgState group = StateOf(renderer, markup, "g");
  EXPECT_EQ(group.Opacity, 0.5f);
  EXPECT_EQ(group.BlendMode, 1);
  const TOrvelSvgState rect = StateOf(renderer, markup, "r");
  EXPECT_EQ(rect.Opacity, 1);
  EXPECT_EQ(rect.FillOpacity, 0.5f);
  EXPECT_EQ(rect.BlendMode, 0);
}

TEST(SvgStyles, StrokeProperties) {
  struct Case {
    std::string_view attributes;
    std::string_view dashes;
    float width;
  };
  // An odd dash list is repeated to an even count (5,3,2 gives six values). A negative value,
  // none, or inherit gives an empty list rather than the root's 7, while an invalid stroke-width
  // keeps the inherited 2.
  const Case cases[] = {
      {"stroke-dasharray='5,3,2'", "5 3 2 5 3 2", 2},
      {"stroke-dasharray='5 -1'", "", 2},
      {"stroke-dasharray='none'", "", 2},
      {"stroke-dasharray=' inherit '", "", 2},
      {"stroke-dasharray='2e1'", "20 20", 2},
      {"stroke-width='auto'", "7 7", 2},  // a keyword leaves a number alone
      {"stroke-width='1.5e1'", "7 7", 15},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    const std::string markup =
        "<svg stroke-width='2' stroke-dasharray='7'><path id='p' " + std::string(c.attributes) + "/></svg>";
    const TOrvelSvgState state = StateOf(renderer, markup, "p");
    std::string dashes;
    for (float v : state.DashArray) dashes += (dashes.empty() ? "" : " ") + FormatNumber(v);
    EXPECT_EQ(dashes, c.dashes) << c.attributes;
    EXPECT_EQ(state.StrokeWidth, c.width) << c.attributes;
  }
  // The style's stroke-linecap is no keyword, yet it still hides the round attribute, so the cap
  // falls to 0.
  TRecordingSvgRenderer renderer;
  const TOrvelSvgState state =
      StateOf(renderer,
              "<svg><path id='p' stroke-linecap='round' stroke-linejoin='bevel' fill-rule='evenodd' "
              "stroke-dashoffset='3' style='stroke-linecap:Square'/></svg>",
              "p");
  EXPECT_EQ(state.LineCap, 0);  // "Square" is no keyword, and the declaration hides the attribute
  EXPECT_EQ(state.LineJoin, 2);
  EXPECT_EQ(state.FillRule, 1);
  EXPECT_EQ(state.DashOffset, 3);
}

TEST(SvgStyles, FontProperties) {
  struct Case {
    std::string_view attributes;
    std::string_view expected;  // family/size/weight/italic
  };
  // The root size 20 is the base: 150% gives 30, smaller gives 20 / 1.2 = 16.6667, and 12pt gives
  // 12 x 4 / 3 = 16. Quotes around a family are stripped and only the first family is kept.
  const Case cases[] = {
      {"style=\"font: italic bold 12px/1.5 'Open Sans', serif\"", "Open Sans/12/700/1"},
      {"style='font: bolder 10px serif'", "serif/10/700/0"},
      {"style='font: 12 serif'", "sans-serif/20/12/0"},
      {"font='italic 30px serif'", "sans-serif/20/400/0"},  // the shorthand is no attribute
      {"font-size='150%'", "sans-serif/30/400/0"},
      {"font-size='large'", "sans-serif/18/400/0"},  // keywords give the CSS sizes, not 0
      {"font-size='medium'", "sans-serif/16/400/0"},
      {"font-size='smaller'", "sans-serif/16.6667/400/0"},
      {"font-size='inherit'", "sans-serif/20/400/0"},
      {"font-size='12pt'", "sans-serif/16/400/0"},
      {"font-weight='550.5'", "sans-serif/20/550/0"},  // halves to even
      {"font-weight='bolder'", "sans-serif/20/400/0"},
      {"font-weight='bold' font-style='oblique'", "sans-serif/20/700/1"},
      {"font-family=\"'Open Sans', serif\"", "Open Sans/20/400/0"},
      {"font-family='\"Fira\"'", "Fira/20/400/0"},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    const std::string markup = "<svg font-size='20'><text id='t' " + std::string(c.attributes) + "/></svg>";
    const TOrvelSvgState s = StateOf(renderer, markup, "t");
    EXPECT_EQ(s.FontFamily + "/" + FormatNumber(s.FontSize) + "/" + std::to_string(s.FontWeight) + "/" +
                  (s.Italic ? "1" : "0"),
              c.expected)
        << c.attributes;
  }
}

TEST(SvgStyles, TextProperties) {
  struct Case {
    std::string_view attributes;
    float baselineShift;
    int dominantBaseline;
  };
  // With font-size 20: super gives -8 and sub gives 4 (0.4 and 0.2 of the size), 50% gives -10 and
  // the number 3 gives -3, so upward shifts are negative. The root's middle (2) is inherited
  // unless replaced; an unknown keyword gives 0, not the inherited value.
  const Case cases[] = {
      {"baseline-shift='super'", -8, 2},     {"baseline-shift='SUB'", 4, 2},
      {"baseline-shift='50%'", -10, 2},      {"baseline-shift='3'", -3, 2},
      {"baseline-shift='baseline'", 0, 2},   {"dominant-baseline='text-top'", 0, 6},
      {"dominant-baseline='Central'", 0, 3}, {"dominant-baseline='bogus'", 0, 0},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    const std::string markup =
        "<svg font-size='20' dominant-baseline='middle'><text id='t' " + std::string(c.attributes) + "/></svg>";
    const TOrvelSvgState s = StateOf(renderer, markup, "t");
    EXPECT_FLOAT_EQ(s.BaselineShift, c.baselineShift) << c.attributes;
    EXPECT_EQ(s.DominantBaseline, c.dominantBaseline) << c.attributes;
  }

  TRecordingSvgRenderer renderer;
  // The decoration flags combine to 5, the marker shorthand fills start and mid while
  // marker-end='none' empties the end, and xml:space is taken only from the attribute, inherited
  // from the root for a.
  const std::string markup =
      "<svg text-anchor='end' xml:space='preserve'><text id='a' text-decoration='Underline line-through' "
      "letter-spacing='normal' text-anchor='middle' marker='url(#m)' marker-end='none' style='xml:space:default'/>"
      "<text id='b' text-decoration='none' letter-spacing='2' text-anchor='left' xml:space='default'/></svg>";
  const TOrvelSvgState a = StateOf(renderer, markup, "a");
  EXPECT_EQ(a.TextDecoration, 5);
  EXPECT_EQ(a.LetterSpacing, 0);
  EXPECT_EQ(a.TextAnchor, 2);
  EXPECT_EQ(a.MarkerStart, "url(#m)");
  EXPECT_EQ(a.MarkerMid, "url(#m)");
  EXPECT_EQ(a.MarkerEnd, "");
  EXPECT_TRUE(a.PreserveSpace);  // only the attribute counts
  const TOrvelSvgState b = StateOf(renderer, markup, "b");
  EXPECT_EQ(b.TextDecoration, 0);
  EXPECT_EQ(b.LetterSpacing, 2);
  EXPECT_EQ(b.TextAnchor, 1);
  EXPECT_FALSE(b.PreserveSpace);
}

TEST(SvgStyles, PaintOrder) {
  const std::pair<std::string_view, bool> cases[] = {
      {"stroke", true}, {"markers stroke fill", true}, {" Stroke ", true}, {"fill stroke", false}, {"normal", false}};
  for (const auto& [value, strokeFirst] : cases) {
    TRecordingSvgRenderer renderer;
    const std::string markup = "<svg><path id='p' paint-order='" + std::string(value) + "'/></svg>";
    EXPECT_EQ(StateOf(renderer, markup, "p").StrokeFirst, strokeFirst) << value;
  }
}

TEST(SvgStyles, DeclaredEntityInAPaint) {
  std::string text = "<!DOCTYPE svg [<!ENTITY a \"red\">]><svg><rect id='r' fill='&a;'/></svg>";
  // start and end are 1-based, inclusive positions of the DOCTYPE. After expansion, the erase uses
  // them as the call leaves them to drop the declaration, so only the svg markup with the entity
  // replaced is loaded.
  int32_t start = 1;
  int32_t end = static_cast<int32_t>(text.find("]>")) + 2;
  ExpandDtdEntities(text, start, end);
  text.erase(static_cast<size_t>(start) - 1, static_cast<size_t>(end - start + 1));
  TRecordingSvgRenderer renderer;
  EXPECT_EQ(Paint(StateOf(renderer, text, "r")), "FF0000FF");
}

}  // namespace
}  // namespace orvel
