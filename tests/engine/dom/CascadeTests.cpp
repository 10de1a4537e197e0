// Selector matching and the cascade of the element with tag.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/ElBeforeAfter.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/dom/CascadeBenchInput.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// The ids of the elements (or their tag names when they have no id) that the query matches.
std::string Names(const std::vector<TOrvelElement*>& elements) {
  std::string text;
  for (const TOrvelElement* element : elements) {
    if (!text.empty()) text += ' ';
    text += element->GetAttribute("id", element->GetTagName());
  }
  return text;
}

// The ids of the elements of the page that match the selector with pseudo-classes tested.
std::string Matching(TTestPage& page, std::string_view selector) {
  const TOrvelCssSelectorList list = ParseQuery(selector, false);
  std::vector<TOrvelElement*> found;
  for (const auto& element : page.Document.Elements) {
    if (element->MatchSelectorList(list, true) != 0) found.push_back(element.get());
  }
  return Names(found);
}

struct TMatchCase {
  const char* Selector;
  const char* Expected;  // the ids of the matching elements in document order
};

void ExpectMatches(TTestPage& page, std::initializer_list<TMatchCase> cases) {
  for (const TMatchCase& c : cases) EXPECT_EQ(Matching(page, c.Selector), c.Expected) << c.Selector;
}

TEST(Matching, StructuralPseudoClasses) {
  TTestPage page(
      "<ul id=u>\n <li id=l1>a</li>\n <li id=l2>b</li><!-- c --><li id=l3>c</li><li id=l4>d</li><li id=l5>e</li>"
      "</ul><ol><!-- first --><li id=m1>x</li></ol><div><p id=p1></p><span id=s1></span><p id=p2></p></div>");
  ExpectMatches(page, {
                          {"li:first-child", "l1"},              // white space before it does not count, a comment does
                          {"ul > li:nth-child(2n+1)", "l1 l4"},  // the comment is position 3
                          {"ul > li:nth-child(-n+2)", "l1 l2"},
                          {"li:nth-child(0n+0)", ""},
                          {"li:nth-child(odd of #l2, #l4)", "l2"},
                          {"li:nth-last-child(1)", "l5 m1"},
                          {"li:last-child", "l5 m1"},
                          {"li:nth-last-child(2n)", "l1 l4"},  // from the end: l5 1, l4 2, l3 3, comment 4, l2 5, l1 6
                          {"div > :first-of-type", "p1 s1"},
                          {"p:last-of-type", "p2"},
                          {"p:nth-of-type(2)", "p2"},
                          {"p:nth-last-of-type(2)", "p1"},
                          {"span:only-of-type", "s1"},
                          {"p:only-of-type", ""},
                          {"li:only-child", ""},  // the comment is a child too
                          {"li:is(#l2, #l3)", "l2 l3"},
                          {"li:not(#l2, #l3)", "l1 l4 l5 m1"},
                      });
}

TEST(Matching, CombinatorsAndTheDependencyBit) {
  TTestPage page("<div id=d><p id=a>x</p><p id=b>y</p> <p id=c>z</p><span><p id=e>w</p></span></div>");
  ExpectMatches(page, {
                          {"div > p", "a b c"},
                          {"div p", "a b c e"},
                          {"#a + p", "b"},
                          {"#b + p", "c"},  // white space between them does not count
                          {"#a ~ p", "b c"},
                          {"#c ~ p", ""},
                          {"span > p", "e"},
                          {"div > span p", "e"},
                          {"#a ~ #c", "c"},
                          {"div #a + #b ~ span p", "e"},
                      });
  // Without testing pseudo-classes, "div:hover > p" matches, marked as depending on state.
  TOrvelHtmlTag* a = page.First("#a");
  const TOrvelCssSelectorList hovered = ParseQuery("div:hover > p", false);
  EXPECT_EQ(a->MatchSelectorList(hovered, false), kMatchFound | kMatchDependsOnState);
  EXPECT_EQ(a->MatchSelectorList(hovered, true), 0);
  const TOrvelCssSelectorList descendant = ParseQuery("div:hover p", false);
  EXPECT_EQ(a->MatchSelectorList(descendant, false), kMatchFound | kMatchDependsOnState);
  page.First("#d")->SetPseudoClass(osid_hover, true);
  EXPECT_EQ(a->MatchSelectorList(hovered, true), kMatchFound);
  bool dependsOnState = false;
  EXPECT_EQ(page.First("#d")->FindMatchingPrecedingSibling(page.First("#c"), *ParseQuery("#a", false)[0], false,
                                                           dependsOnState),
            a);
}

// A list inside a combinator fails only as far as the nearest failure of its selectors: a search
// goes on past an element where one of them fails only there.
TEST(Matching, IsListsInsideCombinators) {
  TTestPage page(
      "<section id=s class=b><div id=d1><div id=d2><p id=p1>x</p></div></div></section>"
      "<div id=d3 class=a><p id=p2>y</p><p id=p3>z</p></div><p id=p4>w</p>");
  ExpectMatches(page, {
                          {":is(.a *, .b) p", "p1"},        // d2 and d1 fail .b only there; s is .b
                          {":is(.b *, .a *) p", "p1"},      // d2 lies below .b; d3 below neither
                          {":is(.c *, .b *) div p", "p1"},  // d2 is the div and d1 lies below .b
                          {":is(.c *, .d *) p", ""},        // every ancestor fails every selector
                          {":is(#p2 ~ *, .x) ~ p", ""},     // nothing follows p2 but p3
                          {":is(#p2 ~ *, .a) ~ p", "p4"},   // d3 is .a
                          {":is(#p2, .b) ~ p", "p3 p4"},    // p2 for p3, s for p4
                          {"div:is(.b *) > p", "p1"},
                      });
}

TEST(Matching, AttributeOperators) {
  TTestPage page(
      "<a id=a1 class='b a c' lang=en></a><a id=a2 lang=en-GB title=Hello></a><a id=a3 lang=english></a>"
      "<a id=a4 title=''></a>");
  ExpectMatches(page, {
                          {"[class~=a]", "a1"},
                          {"[class~='']", ""},
                          {"[lang|=en]", "a1 a2"},
                          {"[title$='']", ""},
                          {"[title$=lo]", "a2"},
                          {"[title^=Hel]", "a2"},
                          {"[title^='']", ""},
                          {"[title*=ell]", "a2"},
                          {"[title=hello]", ""},
                          {"[title=hello i]", "a2"},
                          {"[title]", "a2 a4"},
                          {"[title='']", "a4"},
                          {"[lang=EN i]", "a1"},
                      });
}

TEST(Matching, QueriesDoNotTestPseudoClasses) {
  TTestPage page("<ul><li class=x id=a>1</li><li id=b>2</li></ul>");
  EXPECT_EQ(Names(page.All("li:not(.x)")), "a b");
  EXPECT_EQ(Names(page.All("li:first-child")), Names(page.All("li")));
  std::vector<TOrvelElement*> selected;
  page.Root->SelectAll(*ParseQuery("li:not(.x)", false)[0], selected);
  EXPECT_EQ(Names(selected), "b");
}

// Long descendant and sibling chains that cannot match must not try every way of placing their
// compounds on the ancestors or siblings: these finish at once, or not in a lifetime.
TEST(Matching, HopelessChainsFailWithoutSearchingEveryPlacement) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<div>";
  TTestPage page(deep + "<p id=target>x</p>");
  std::string descendant = "section";
  for (int i = 0; i < 30; ++i) descendant += " div";
  descendant += " p";
  EXPECT_EQ(page.First("#target")->MatchSelectorList(ParseQuery(descendant, false), true), 0);
  EXPECT_EQ(
      page.First("#target")->MatchSelectorList(ParseQuery("section > div div div div div div div p", false), true), 0);

  std::string flat = "<div>";
  for (int i = 0; i < 400; ++i) flat += "<i></i>";
  TTestPage siblings(flat + "<b id=last></b></div>");
  std::string general = "em";
  for (int i = 0; i < 12; ++i) general += " ~ i";
  general += " ~ b";
  EXPECT_EQ(siblings.First("#last")->MatchSelectorList(ParseQuery(general, false), true), 0);
  EXPECT_EQ(siblings.First("#last")->MatchSelectorList(ParseQuery("i + i ~ i + i ~ i ~ b", false), true), kMatchFound);
}

TEST(Cascade, SpecificityThenSourceOrder) {
  TTestPage page("<p id=x class=c>t</p>");
  page.Cascade(
      "p { color: red; width: 1px } p { color: blue }"
      "#x { text-align: left } .c { text-align: right }"
      ".c { height: 5px } p { height: 6px }");
  TOrvelHtmlTag* p = page.First("p");
  EXPECT_EQ(Declared(p, "color"), "#0000ffff");  // equal specificity: the later rule
  EXPECT_EQ(Declared(p, "width"), "1px");
  EXPECT_EQ(Declared(p, "text-align"), "kw 0");  // the id rule, though earlier
  EXPECT_EQ(Declared(p, "height"), "5px");       // the class rule, though earlier
}

// The rules come from one bucket per tag, class, id and the universal rules; however many buckets
// an element draws from, they apply in cascade order, and the last rule of the highest specificity
// wins.
TEST(Cascade, RulesFromManyBucketsApplyInCascadeOrder) {
  for (const int classes : {1, 3, 15, 16, 40}) {
    std::string html = "<p id=x class='";
    std::string css = "* { width: 1px } #x { top: 1px } p { height: 1px }";
    for (int i = classes - 1; i >= 0; --i) {
      html += "c" + std::to_string(i) + " ";
      // Two-class rules outrank one-class rules of any source order; later rules of one rank win.
      css += " .c" + std::to_string(i) + " { width: " + std::to_string(10 + i) + "px }";
      if (i % 2 == 0) css += " p.c" + std::to_string(i) + " { height: " + std::to_string(10 + i) + "px }";
    }
    TTestPage page(html + "'>t</p>");
    page.Cascade(css + " p { height: 2px } * { top: 2px }");
    const TOrvelHtmlTag* p = page.First("p");
    const auto& used = p->GetUsedSelectors();
    const size_t typed = static_cast<size_t>((classes + 1) / 2);
    ASSERT_EQ(used.size(), 5 + static_cast<size_t>(classes) + typed) << classes << " classes";
    for (size_t i = 1; i < used.size(); ++i) {
      const TOrvelCssSelector& a = *used[i - 1].Selector;
      const TOrvelCssSelector& b = *used[i].Selector;
      EXPECT_LT(std::make_tuple(a.Specificity.Ids, a.Specificity.Classes, a.Specificity.Types, a.Order),
                std::make_tuple(b.Specificity.Ids, b.Specificity.Classes, b.Specificity.Types, b.Order))
          << classes << " classes, at " << i;
    }
    EXPECT_EQ(Declared(p, "width"), "10px") << classes << " classes";  // .c0 comes last in the sheet
    EXPECT_EQ(Declared(p, "height"), "10px") << classes << " classes";
    EXPECT_EQ(Declared(p, "top"), "1px") << classes << " classes";  // the id rule over a later universal one
  }
}

TEST(Cascade, OriginsImportanceAndTheInlineStyle) {
  TTestPage page("<p id=x style='height: 3px'>t</p><div>u</div>");
  page.Cascade("p { color: blue } #x { height: 4px } div { width: 7px !important }",
               "p { color: red !important; width: 1px } div { width: 2px }", "div { width: 8px } p { height: 9px }");
  TOrvelHtmlTag* p = page.First("p");
  EXPECT_EQ(Declared(p, "color"), "#ff0000ff !important");  // important user agent over normal author
  EXPECT_EQ(Declared(p, "width"), "1px");
  EXPECT_EQ(Declared(p, "height"), "3px");  // inline over author and user rules
  EXPECT_EQ(Declared(page.First("div"), "width"), "7px !important");
}

TEST(Cascade, MediaConditionsDecideWhetherARuleApplies) {
  TTestPage page("<p>t</p>");
  page.Cascade("@media (min-width: 600px) { p { width: 1px } } @media (max-width: 600px) { p { height: 1px } }");
  EXPECT_EQ(Declared(page.First("p"), "width"), "1px");
  EXPECT_EQ(Declared(page.First("p"), "height"), "none");
  EXPECT_EQ(page.First("p")->GetUsedSelectors().size(), 2u);
}

TEST(Cascade, UnindexedSheetGivesTheSameResult) {
  TTestPage page("<p id=x class='c d'>t</p>");
  TOrvelStylesheet sheet;
  sheet.ParseText(".d { width: 2px } p { width: 1px } .c { color: red } #x { color: blue } .e { height: 1px }", "",
                  false, nullptr, true);
  page.First("p")->ApplyStylesheet(sheet);
  EXPECT_EQ(Declared(page.First("p"), "width"), "1px");  // not sorted: source order decides
  EXPECT_EQ(Declared(page.First("p"), "color"), "#0000ffff");
  EXPECT_EQ(Declared(page.First("p"), "height"), "none");
}

TEST(Cascade, DescendantRulesSeeTheAncestorsAlsoWhenTheCascadeStartsBelowTheRoot) {
  TTestPage page("<div class=box id=d><section><p>t</p></section></div>");
  ParseSheet(page.Author, ".box p { width: 1px } #d > section p { height: 2px } .other p { color: red }", false,
             page.Media);
  page.First("section")->ApplyStylesheet(page.Author);
  EXPECT_EQ(Declared(page.First("p"), "width"), "1px");
  EXPECT_EQ(Declared(page.First("p"), "height"), "2px");
  EXPECT_EQ(Declared(page.First("p"), "color"), "none");
}

TEST(Cascade, HoverRulesAreRecordedAndRestyleOnlyTheHoveredElement) {
  TTestPage page("<p><a id=a1 href=1>x</a><a id=a2 href=2>y</a></p>");
  page.Cascade("a { color: blue } a:hover { color: red }");
  TOrvelHtmlTag* a1 = page.First("#a1");
  TOrvelHtmlTag* a2 = page.First("#a2");
  for (TOrvelHtmlTag* a : {a1, a2}) {
    ASSERT_EQ(a->GetUsedSelectors().size(), 2u);
    EXPECT_TRUE(a->GetUsedSelectors()[0].Used);
    EXPECT_FALSE(a->GetUsedSelectors()[1].Used) << "a:hover is recorded but not applied";
    EXPECT_EQ(Declared(a, "color"), "#0000ffff");
  }
  EXPECT_TRUE(a2->OnMouseOver());
  EXPECT_FALSE(a1->DynamicSelectorsChanged());
  EXPECT_TRUE(a2->DynamicSelectorsChanged());
  EXPECT_TRUE(page.Root->UpdateDynamicStyles());
  EXPECT_EQ(Declared(a2, "color"), "#ff0000ff");
  EXPECT_EQ(Declared(a1, "color"), "#0000ffff");
  EXPECT_EQ(a2->GetCss()->Color.R, 255) << "the computed values follow";
  EXPECT_EQ(a1->GetCss()->Color.B, 255);
  EXPECT_FALSE(page.Root->UpdateDynamicStyles()) << "nothing changed since";
  EXPECT_TRUE(a2->OnMouseLeave());
  EXPECT_TRUE(page.Root->UpdateDynamicStyles());
  EXPECT_EQ(Declared(a2, "color"), "#0000ffff");
}

class PseudoElementCascade : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPseudoElementFactory(MakeTestPseudoElement); }
  void TearDown() override { RegisterPseudoElementFactory(CreateBeforeAfterElement); }
};

TEST_F(PseudoElementCascade, RulesCreateAndStyleThePseudoElements) {
  TTestPage page("<p id=a>x</p><p id=b>y</p><div>z</div>");
  page.Cascade("p::before { width: 1px } #b::after { width: 2px } ::before { height: 3px } div::after { }");
  TOrvelHtmlTag* a = page.First("#a");
  TOrvelHtmlTag* before = a->GetBeforeElement(false)->AsHtmlTag();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(Declared(before, "width"), "1px");
  EXPECT_EQ(Declared(before, "height"), "3px") << "a bare ::before rule styles the pseudo element itself";
  EXPECT_EQ(Declared(a, "width"), "none") << "the owner does not take the pseudo element's rule";
  EXPECT_EQ(a->GetAfterElement(false), nullptr);
  EXPECT_EQ(Declared(page.First("#b")->GetAfterElement(false)->AsHtmlTag(), "width"), "2px");
  EXPECT_NE(page.First("div")->GetAfterElement(false), nullptr);
  EXPECT_EQ(GeneratedNodes(page.Document).size(), 4u);
}

TEST_F(PseudoElementCascade, ContentNoneRemovesThePseudoElementAndCreatesNone) {
  TTestPage page("<p id=a>x</p><p id=b>y</p>");
  page.Media.Width = 800;
  const bool quirks = false;
  ParseSheet(page.UserAgent, "#a::before { width: 1px }", quirks, page.Media);
  ParseSheet(page.Author, "p::before { content: none }", quirks, page.Media);
  page.Root->ApplyStylesheet(page.UserAgent);
  TOrvelElement* made = page.First("#a")->GetBeforeElement(false);
  ASSERT_NE(made, nullptr);
  page.Root->ApplyStylesheet(page.Author);
  EXPECT_EQ(page.First("#a")->GetBeforeElement(false), nullptr);
  EXPECT_EQ(page.First("#b")->GetBeforeElement(false), nullptr);
  EXPECT_EQ(page.First("#a")->GetChildren().size(), 1u);
  ASSERT_EQ(page.Document.DeferredReleases.size(), 1u);
  EXPECT_EQ(page.Document.DeferredReleases[0].get(), made);
}

TEST_F(PseudoElementCascade, OwnerRulesAndBareRulesMergeInCascadeOrderOnBuildAndRestyle) {
  // The owner's rules for its ::before element and the bare ::before rules that match the element
  // itself are one cascade: by sheet, then specificity, then source order, the same when a change
  // of the owner's hover state merges them again.
  struct TCase {
    const char* UserAgent;
    const char* Author;
    const char* Built;    // the ::before element's width after the build, and again after hovering ends
    const char* Hovered;  // while p is hovered
  };
  const TCase cases[] = {
      {"", "p::before { width: 20px } ::before { width: 10px }", "20px", "20px"},
      {"", "::before { width: 10px } p::before { width: 20px }", "20px", "20px"},
      {"", "p::before { width: 20px } *::before { width: 10px }", "20px", "20px"},
      {"", "p::before { width: 20px } #a::before { width: 30px } ::before { width: 10px }", "30px", "30px"},
      {"", "p::before { width: 20px } ::before { width: 10px !important }", "10px !important", "10px !important"},
      {"p::before { width: 20px }", "::before { width: 10px }", "10px", "10px"},
      {"::before { width: 10px }", "p::before { width: 20px }", "20px", "20px"},
      {"", "p::before { width: 20px } p:hover::before { width: 40px } ::before { width: 10px }", "20px", "40px"},
  };
  for (const TCase& c : cases) {
    TTestPage page("<p id=a>x</p>");
    page.Cascade(std::string(c.Author) + " p:hover { color: red }", c.UserAgent);
    TOrvelHtmlTag* p = page.First("#a");
    const auto width = [&] {
      TOrvelElement* before = p->GetBeforeElement(false);
      return before != nullptr ? Declared(before->AsHtmlTag(), "width") : "(no ::before)";
    };
    const std::string sheets = std::string(c.UserAgent) + " | " + c.Author;
    EXPECT_EQ(width(), c.Built) << "built: " << sheets;
    p->OnMouseOver();
    EXPECT_TRUE(page.Root->UpdateDynamicStyles());
    EXPECT_EQ(width(), c.Hovered) << "hovered: " << sheets;
    p->OnMouseLeave();
    EXPECT_TRUE(page.Root->UpdateDynamicStyles());
    EXPECT_EQ(width(), c.Built) << "left: " << sheets;
  }
  // The pseudo element follows its owner's state by itself, without a rule for the owner.
  TTestPage page("<p id=a>x</p>");
  page.Cascade("p::before { width: 20px } p:hover::before { width: 40px }");
  TOrvelHtmlTag* p = page.First("#a");
  p->OnMouseOver();
  EXPECT_TRUE(page.Root->UpdateDynamicStyles());
  EXPECT_EQ(Declared(p->GetBeforeElement(false)->AsHtmlTag(), "width"), "40px");
  p->OnMouseLeave();
  EXPECT_TRUE(page.Root->UpdateDynamicStyles());
  EXPECT_EQ(Declared(p->GetBeforeElement(false)->AsHtmlTag(), "width"), "20px");
}

TEST(Counters, ResetBeatsIncrementInOneBlockAndDuplicateClassesCountOnce) {
  TTestPage page("<ol><li class='a a'>x</li><li class=a>y</li></ol><ul class=r></ul>");
  const bool quirks = false;
  ParseSheet(page.Author, ".a { counter-increment: n 2 m } .r { counter-reset: k 5 j; counter-increment: k }", quirks,
             page.Media);
  page.Root->ApplyStylesheet(page.Author);
  TOrvelHtmlTag* ol = page.First("ol");
  EXPECT_EQ(ol->GetCounters(), (std::vector<TOrvelElement::TCounter>{{InternName("n"), 4}, {InternName("m"), 2}}));
  EXPECT_EQ(page.First("li")->GetUsedSelectors().size(), 1u);
  EXPECT_EQ(page.First("ul")->GetCounters(),
            (std::vector<TOrvelElement::TCounter>{{InternName("k"), 5}, {InternName("j"), 0}}));
}

TEST(Counters, ARestyleDoesNotCountAgain) {
  TTestPage page("<ol><li>x</li></ol>");
  ParseSheet(page.Author, "li { counter-increment: item } li:hover { color: red }", false, page.Media);
  page.Root->ApplyStylesheet(page.Author);
  TOrvelHtmlTag* li = page.First("li");
  ASSERT_EQ(page.First("ol")->GetCounters().size(), 1u);
  for (int i = 0; i < 3; ++i) {
    li->OnMouseOver();
    page.Root->UpdateDynamicStyles();
    li->OnMouseLeave();
    page.Root->UpdateDynamicStyles();
  }
  EXPECT_EQ(page.First("ol")->GetCounters()[0].second, 1);
}

// An element class with presentational attributes and a side effect of reading them.
class TPresentationalCell : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  int Declarations = 0;  // AddPresentationalDeclarations calls
  int SideEffects = 0;   // ParseAttributes calls

  void ParseAttributes() override {
    ++SideEffects;
    TOrvelHtmlTag::ParseAttributes();
  }

 protected:
  void AddPresentationalDeclarations() override {
    ++Declarations;
    AddLengthProperty(osid_width, GetAttribute("width", ""));
    AddAlignProperty(GetAttribute("align", ""));
  }
};

// The document merges each element's user-agent rules and presentational attributes with its
// author rules at once; the outcome is that of merging them one origin after the other.
TEST(Cascade, ADocumentMergesEachOriginInItsPlace) {
  TTestDocument page(
      "<!DOCTYPE html><style>td.a { width: 10px } th { text-align: right } .b { color: red !important }</style>"
      "<table><tr><td id=a class=a width=50 align=center>1</td><th id=b align=left>2</th>"
      "<td id=c width=40 style='height: 4px'>3</td><th id=d align=left>4</th><td id=e>5</td></tr></table>"
      "<p id=f class=b style='color: blue'>6</p><p id=g>7</p>",
      "td { height: 9px !important } th { vertical-align: top } p { color: green }");
  struct TCase {
    const char* Element;
    const char* Property;
    const char* Value;
    const char* Why;
  };
  const TCase cases[] = {
      {"#a", "width", "10px", "author over presentational"},
      {"#a", "text-align", "kw 4", "presentational (-webkit-center) over nothing"},
      {"#b", "text-align", "kw 1", "author (right) over presentational over user agent"},
      {"#c", "width", "40px", "presentational alone"},
      {"#c", "height", "9px !important", "important user over inline"},
      {"#d", "vertical-align", "kw 3", "user (top) over user agent"},
      {"#e", "display", "kw 8", "user agent (table-cell) alone"},
      {"#f", "color", "#ff0000ff !important", "important author over inline"},
      {"#g", "color", "#008000ff", "user over the document's default"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Declared(page.Tag(c.Element), c.Property), c.Value) << c.Element << " " << c.Property << ": " << c.Why;
  }
}

// Alike elements share one block of declared values, made once whatever the origins that add to it
// and however many elements merge the same blocks; an element with values of its own (an inline
// style) makes its own.
TEST(Cascade, AlikeElementsShareTheirDeclaredValues) {
  const auto blocksFor = [](int paragraphs, const char* inlineStyle) {
    std::string markup = "<!DOCTYPE html><style>.a { color: red } p { margin-top: 1px }</style>";
    for (int i = 0; i < paragraphs; ++i) markup += std::string("<p class=a align=center") + inlineStyle + ">t</p>";
    OrvelWork.Reset();
    TTestDocument page(markup, "p { height: 2px }");
    return OrvelWork.DeclaredBlocks;
  };
  EXPECT_EQ(blocksFor(11, ""), blocksFor(1, ""));
  EXPECT_EQ(blocksFor(11, " style='width: 3px'") - blocksFor(1, " style='width: 3px'"), 10u);
}

TEST(Cascade, ARestyleKeepsPresentationalAttributesBetweenUserAgentAndAuthorRules) {
  TOrvelDocument document(nullptr);
  auto* root = document.AddElement(std::make_unique<TOrvelHtmlTag>(&document))->AsHtmlTag();
  root->SetTagName("tr");
  auto cell = std::make_unique<TPresentationalCell>(&document);
  TPresentationalCell* td = cell.get();
  td->SetTagName("td");
  td->SetAttribute("width", "50");
  td->SetAttribute("align", "center");
  root->AppendChild(document.AddElement(std::move(cell)));

  TOrvelStylesheet userAgent, author;
  TOrvelMediaFeatures media;
  ParseSheet(userAgent, "td { width: 1px; text-align: right; height: 2px }", false, media);
  ParseSheet(author, "td { width: 10px } tr:hover { color: red }", false, media);
  root->ApplyStylesheet(userAgent);
  root->ParseAttributes();
  root->ApplyStylesheet(author);
  root->ComputeStyles(true);
  const auto expect = [&](const char* when) {
    EXPECT_EQ(Declared(td, "width"), "10px") << when << ": author over presentational";
    EXPECT_EQ(td->GetCss()->Width.Value(), 10) << when;
    EXPECT_EQ(Declared(td, "text-align"), "kw 4") << when << ": presentational over user agent";
    EXPECT_EQ(Declared(td, "height"), "2px") << when;
  };
  expect("first cascade");

  EXPECT_TRUE(root->OnMouseOver());
  EXPECT_TRUE(root->UpdateDynamicStyles());
  EXPECT_EQ(Declared(root, "color"), "#ff0000ff");
  expect("after a restyle of the parent");
  td->OnMouseOver();
  root->SetPseudoClass(osid_hover, false);
  EXPECT_TRUE(root->UpdateDynamicStyles());
  expect("after a second restyle");
  EXPECT_EQ(td->Declarations, 1);
  EXPECT_EQ(td->SideEffects, 1);
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// The places of the children are kept per list: they follow every change of it.
TEST(Matching, StructuralPseudoClassesFollowChangesOfTheChildList) {
  TTestPage page("<ul><li id=l1></li><li id=l2></li><li id=l3></li></ul><p id=p1></p>");
  TOrvelHtmlTag* list = page.First("ul");
  TOrvelElement* l1 = page.First("#l1");
  ExpectMatches(page, {{"li:first-child", "l1"}, {"li:nth-child(2)", "l2"}, {"li:last-child", "l3"}});
  list->RemoveChild(l1);
  ExpectMatches(page, {{"li:first-child", "l2"}, {"li:nth-child(2)", "l3"}, {"li:nth-last-child(2)", "l2"}});
  list->InsertChildBefore(l1, page.First("#l3"));
  ExpectMatches(page, {{"li:first-child", "l2"}, {"li:nth-child(2)", "l1"}, {"li:last-child", "l3"}});
  list->RemoveChild(page.First("#l2"));
  list->RemoveChild(page.First("#l3"));
  ExpectMatches(page, {{"li:only-child", "l1"}, {"li:only-of-type", "l1"}, {"li:nth-last-of-type(1)", "l1"}});
  list->AppendChild(page.First("#p1"));
  ExpectMatches(page, {{"li:only-child", ""}, {"li:only-of-type", "l1"}, {"ul > :last-child", "p1"}});
}

// A restyle continues the searches of the subsequent-sibling combinator from sibling to sibling;
// the hover it follows moves between restyles.
TEST(Cascade, SubsequentSiblingRulesFollowTheHover) {
  TTestPage page("<ul><li id=l1></li><li id=l2></li><li id=l3></li><li id=l4></li><li id=l5></li></ul>");
  ParseSheet(page.Author, "li:hover ~ li { color: red } li ~ li:hover ~ li { width: 1px }", false, page.Media);
  page.Root->ApplyStylesheet(page.Author);
  const auto declaring = [&](int32_t propertyId) {
    std::string ids;
    for (const char* id : {"l1", "l2", "l3", "l4", "l5"}) {
      if (page.First(std::string("#") + id)->GetOwnStyle().GetProperty(propertyId).Kind() == pvkNone) continue;
      if (!ids.empty()) ids += ' ';
      ids += id;
    }
    return ids;
  };
  EXPECT_EQ(declaring(osid_color), "");
  TOrvelHtmlTag* l1 = page.First("#l1");
  TOrvelHtmlTag* l3 = page.First("#l3");
  l1->OnMouseOver();
  page.Root->UpdateDynamicStyles();
  EXPECT_EQ(declaring(osid_color), "l2 l3 l4 l5");
  EXPECT_EQ(declaring(osid_width), "");
  l1->OnMouseLeave();
  l3->OnMouseOver();
  page.Root->UpdateDynamicStyles();
  EXPECT_EQ(declaring(osid_color), "l4 l5");
  EXPECT_EQ(declaring(osid_width), "l4 l5");
  l3->OnMouseLeave();
  page.Root->UpdateDynamicStyles();
  EXPECT_EQ(declaring(osid_color), "");
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// The cascade counts the siblings that match the list of :nth-child(An+B of S) once for the list;
// what it applies agrees with matching each element by itself.
TEST(Cascade, NthChildOfASelectorListAgreesWithMatchingEachElement) {
  const char* selectors[] = {"li:nth-child(odd of .x)", "li:nth-child(2 of .x, .y)", "li:nth-last-child(1 of .y)",
                             "li:nth-last-child(-n+2 of .x)", "li:not(:nth-child(even of .x))"};
  for (const char* selector : selectors) {
    TTestPage page(
        "<ul><li id=l1 class=x></li><li id=l2></li><li id=l3 class=x></li><li id=l4 class='x y'></li>"
        "<li id=l5 class=y></li><li id=l6 class=x></li></ul>");
    ParseSheet(page.Author, std::string(selector) + " { color: red }", false, page.Media);
    page.Root->ApplyStylesheet(page.Author);
    std::string applied;
    for (const char* id : {"l1", "l2", "l3", "l4", "l5", "l6"}) {
      if (page.First(std::string("#") + id)->GetOwnStyle().GetProperty(osid_color).Kind() == pvkNone) continue;
      if (!applied.empty()) applied += ' ';
      applied += id;
    }
    EXPECT_FALSE(applied.empty()) << selector;
    EXPECT_EQ(applied, Matching(page, selector)) << selector;
  }
}

// Alike elements share one list of the selectors that matched them; an element whose list changes
// in a restyle gets a list of its own, and the others keep theirs.
TEST(Cascade, AlikeElementsShareTheirListOfMatchedSelectors) {
  std::string html;
  for (int i = 0; i < 20; ++i) html += "<p class=c>x</p>";
  TTestPage page("<div>" + html + "<p class=c id=last>y</p></div>");
  std::string css;
  for (int i = 0; i < 50; ++i) css += ".c { width: " + std::to_string(i) + "px } ";
  ParseSheet(page.Author, css + "#last:hover { color: red }", false, page.Media);
  page.Root->ApplyStylesheet(page.Author);
  const std::vector<TOrvelElement*> paragraphs = page.All("p");
  ASSERT_EQ(paragraphs.size(), 21u);
  const auto& shared = paragraphs.front()->GetUsedSelectors();
  EXPECT_EQ(shared.size(), 50u);
  for (size_t i = 1; i + 1 < paragraphs.size(); ++i) EXPECT_EQ(&paragraphs[i]->GetUsedSelectors(), &shared) << i;

  TOrvelHtmlTag* last = page.First("#last");
  ASSERT_EQ(last->GetUsedSelectors().size(), 51u);
  EXPECT_FALSE(last->GetUsedSelectors().back().Used);
  last->OnMouseOver();
  page.Root->UpdateDynamicStyles();
  EXPECT_TRUE(last->GetUsedSelectors().back().Used);
  EXPECT_EQ(&paragraphs.front()->GetUsedSelectors(), &shared);
  EXPECT_EQ(shared.size(), 50u);
  EXPECT_TRUE(shared.front().Used);
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// What the cascade left on every node of the page, in the document's order: the declared values,
// the rules recorded as matched (by source order, whether they apply, whether through the owner),
// the counters, and the generated children.
std::string CascadeDump(const TOrvelDocument& document) {
  std::string text;
  const auto dump = [&](const TOrvelElement& node) {
    text += node.GetDebugName() + ":";
    if (const TOrvelHtmlTag* tag = node.AsHtmlTag()) {
      for (const TOrvelStyle::TEntry& entry : tag->GetOwnStyle().Properties())
        text += " " + NameOfId(entry.Id) + "=" + DumpValue(entry.Value);
      text += " | rules";
      for (const TOrvelUsedSelector& used : node.GetUsedSelectors())
        text += " " + std::to_string(used.Selector->Order) + (used.Used ? "+" : "-") + (used.ViaOwner ? "o" : "");
      text += " | " + ChildNames(&node);
    }
    for (const auto& [name, value] : node.GetCounters()) text += " " + NameOfId(name) + "=" + std::to_string(value);
    text += "\n";
  };
  for (const auto& node : document.Elements) dump(*node);
  document.ForEachGenerated(dump);
  return text;
}

// The cascade with its tables (declared values merged once per sequence of blocks, the candidates and
// matches of a key worked out once per walk, the answers of searches among ancestors kept during a
// walk) leaves every node as the cascade without them does: on the first build, after a hover
// restyle and after a refresh. The pages mix rules that match by the key alone (types, classes, ids)
// with rules that do not, on alike and unalike elements.
TEST(Cascade, KeptMergesAndKeyMatchesEqualAFreshCascade) {
  struct TPage {
    std::string Markup;
    const char* Hover;  // the element the pointer goes over
    const char* UserCss = "div { border-left: 1px solid }";
  };
  std::vector<TPage> pages = {
      // Many rules of one class on alike elements, important ones among them, some under media.
      {"<style>.c{margin-left:1px}.c{margin-left:2px !important}.c{margin-left:3px}.c{color:red}"
       "@media (min-width:10000px){.c{color:blue}}@media (min-width:10px){.c{padding:1px}}"
       "div.c{height:4px}#x.c{height:5px}.c.d{width:6px}</style>"
       "<div class=c></div><div class=c id=x></div><div class='c d'></div><div class='c c'></div>"
       "<div class=c style='color:green'></div><div class=c></div>",
       "#x"},
      // Rules that need ancestors, siblings, attributes or state beside rules of the key.
      {"<style>p{margin:1px}.a p{margin:2px}p+p{color:red}p[title]{color:blue}p:hover{color:green}"
       ".b{padding:3px}</style><div class=a><p class=b>x</p><p class=b title=t>y</p></div><p class=b>z</p>",
       "p"},
      // Counters and generated content: rules of the key that open and count counters, a universal
      // rule that reaches the pseudo elements, presentational attributes, custom properties.
      {"<style>ol{counter-reset:n 3}li{counter-increment:n}li.two{counter-increment:n 2}"
       "li::before{content:counter(n)}*{--v:4px}li{padding:var(--v)}.e{width:calc(1em + 2px)}</style>"
       "<ol><li>a<li class=two>b<li class=e>c</ol><table><tr><td align=center width=5>x</td>"
       "<td align=center width=5 class=e>y</td></tr></table>",
       "li"},
      // Runs of one key broken by keys that start like it, hold more of its classes, the same
      // classes in another order or twice, or add an id; elements of one key that reach the user's
      // sheet with other matched rules (under a section, after a sibling, hovered) or other
      // declared values (a presentational attribute).
      {"<style>.a{margin-left:1px}.b{margin-left:2px}.a.b{color:red}#i.a{width:3px}section p{padding:2px}"
       "p+p{border-top:1px solid}p:hover{height:7px}</style>"
       "<p class=a>1</p><p class=a>2</p><p class='a b'>3</p><p class='b a'>4</p><p class='a a'>5</p>"
       "<p class=b>6</p><p class=a>7</p><p id=i class=a>8</p><p class=a id=j>9</p><p class=a>10</p>"
       "<section><p class=a>11</p><p class=a>12</p></section><p class=a align=center>13</p><p class=a>14</p>"
       "<p class=a align=center>15</p><div class=a>16</div><p class=a>17</p>",
       "p", "p.a { margin-right: 5px } .b { color: blue } p { width: 9px }"},
      // Rules with combinators whose last compound names a class, an id or a pseudo element that
      // elements of a key lack (which the key's candidates leave out) beside ones they have: lone
      // ::before and ::after after a combinator, an unknown pseudo element, rules for the owner's
      // pseudo elements that need a sibling, and keys whose only such rules are left out.
      {"<style>.a .b.c{margin-left:1px}.a .b{margin-right:2px}div > p#z{color:red}div > p{color:blue}"
       ".a + p.b::after{content:'s'}p.c::after{content:'c'}section ::before{content:'v';width:3px}"
       "p::before{content:'p'}.a ::marker{color:green}#y .b:hover{height:4px}.b.c.d ~ p{width:5px}"
       "p.b:first-child::before{color:gray}</style>"
       "<div class=a id=y><p class=b>1</p><p class='b c'>2</p><p id=z class=b>3</p><p class=c>4</p>"
       "<section><p class=b>5</p><p class='c b d'>6</p><p class=b>7</p></section><p class=b>8</p></div>"
       "<p class=b>9</p><p class='b c'>10</p>",
       ".b", "section p::after { content: 'u' } .c::before { padding: 1px }"},
  };
  // A sample of the cascade benchmark's corpus: a generated page under its generated sheet, whose
  // rules reach the page's tags and classes through every kind of selector.
  pages.push_back({"<style>" + GenerateCascadeSheet(kCascadeBenchRules) + "</style>" + GeneratePage(6000), "p"});
  for (const auto& page : pages) {
    const auto build = [&](bool caches) {
      std::optional<TOrvelCachesOff> off;
      if (!caches) off.emplace();
      TTestDocument made(std::string("<!DOCTYPE html>") + page.Markup, page.UserCss);
      std::vector<std::string> dumps{CascadeDump(*made.Document)};
      made.Find(page.Hover)->OnMouseOver();
      made.Document->Root->UpdateDynamicStyles();
      dumps.push_back(CascadeDump(*made.Document));
      made.Document->Refresh();
      dumps.push_back(CascadeDump(*made.Document));
      return dumps;
    };
    const std::vector<std::string> kept = build(true);
    const std::vector<std::string> fresh = build(false);
    const char* const stages[] = {"build", "hover restyle", "refresh"};
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], fresh[i]) << page.Markup << "\nafter the " << stages[i];
  }
}

}  // namespace
}  // namespace orvel
