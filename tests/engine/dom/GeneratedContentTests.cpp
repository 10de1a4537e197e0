// ::before and ::after content: strings with escapes, attr(), counter(), counters() and url().
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/Document.h"
#include "engine/dom/ElBeforeAfter.h"
#include "engine/dom/ElImage.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// The nodes that the rules generate in #p's ::before element; "(none)" without one.
std::string Generated(std::string_view css, std::string_view body = "<p id=p title=T>y</p>") {
  TTestDocument page(std::string("<!DOCTYPE html>") + std::string(body), css);
  const TOrvelElement* before = page.Tag("#p")->GetBeforeElement(false);
  return before != nullptr ? ChildNames(before) : "(none)";
}

TEST(GeneratedContent, StringsAndTheirEscapes) {
  struct TCase {
    const char* Content;
    const char* Nodes;
  };
  const TCase cases[] = {
      {R"("a b")", R"(text: "a" | space: " " | text: "b")"},
      {R"('a	b')", R"(text: "a" | space: "\t" | text: "b")"},
      {R"("\25B8 ")", R"(text: "▸" | space: " ")"},
      {R"("\41x")", R"(text: "Ax")"},
      {R"("\q")", "text: \"\xEF\xBF\xBDq\""},
      {R"("\0")", "text: \"\xEF\xBF\xBD\""},
      {R"("\1234567")",
       "text: \"\xEF\xBF\xBD"
       "7\""},  // 123456 is no character
      {R"("\0000e9x")", "text: \"\xC3\xA9x\""},
      {R"("a" "b")", R"(text: "a" | text: "b")"},
      {R"(foo "x")", R"(text: "x")"},
      {R"(open-quote)", ""},
      {R"(normal)", ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Generated(std::string("#p::before { content: ") + c.Content + " }"), c.Nodes) << c.Content;
}

TEST(GeneratedContent, Functions) {
  struct TCase {
    const char* Content;
    const char* Nodes;
  };
  const TCase cases[] = {
      {"attr(title)", R"(text: "T")"},
      {"attr( TITLE )", R"(text: "T")"},
      {"attr(data-x)", R"(text: "1" | space: " " | text: "2")"},
      {"attr(missing)", ""},
      {R"("[" attr(title) "]")", R"(text: "[" | text: "T" | text: "]")"},
      {"foo attr(title)", ""},
      {"counter(n)", R"(text: "3")"},
      {"counter(n, upper-roman)", R"(text: "III")"},
      {"counter(none-such)", R"(text: "0")"},
      {"url('a.png')", "img src=\"a.png\""},
      {"url( \"b c.png\" )", "img src=\"b c.png\""},
      {"url()", ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Generated(std::string("p { counter-reset: n 3 } #p::before { content: ") + c.Content + " }",
                        "<p id=p title=T data-x='1 2'>y</p>"),
              c.Nodes)
        << c.Content;
  }
}

TEST(GeneratedContent, NestedCountersAndTheAfterElement) {
  TTestDocument page(
      "<!DOCTYPE html><ol id=o><li>a<ol><li>b</li><li id=p>c</li></ol></li></ol>",
      R"(ol { counter-reset: item } li { counter-increment: item } li::before { content: counters(item, ".") " " })"
      R"(#p::after { content: "<" counter(item, lower-alpha) ">" })");
  TOrvelHtmlTag* p = page.Tag("#p");
  EXPECT_EQ(ChildNames(p->GetBeforeElement(false)), R"(text: "1.2" | space: " ")");
  EXPECT_EQ(ChildNames(p->GetAfterElement(false)), R"(text: "<" | text: "b" | text: ">")");
  EXPECT_EQ(p->GetChildren().back(), p->GetAfterElement(false));
}

TEST(GeneratedContent, AnImageOfUrlIsAnInlineBlockImageElement) {
  TTestDocument page("<!DOCTYPE html><p id=p>y</p>", "#p::before { content: url(img/a.png) ' x' }");
  const TOrvelElement* before = page.Tag("#p")->GetBeforeElement(false);
  ASSERT_EQ(before->GetChildren().size(), 3u);
  const TOrvelElement* image = before->GetChildren()[0];
  EXPECT_NE(dynamic_cast<const TOrvelElImage*>(image), nullptr);
  EXPECT_EQ(image->GetTagName(), "img");
  EXPECT_EQ(image->GetAttribute("src", ""), "img/a.png");
  EXPECT_EQ(image->GetCss()->Display, dispInlineBlock);
  EXPECT_EQ(page.Document->QuerySelectorAll("img").size(), 0u) << "generated nodes are not found";
}

TEST(GeneratedContent, ContentThatProducesNothingKeepsAnEarlierBlocksContent) {
  EXPECT_EQ(Generated(R"(p::before { content: "a" } #p::before { content: "" })"), R"(text: "a")");
  EXPECT_EQ(Generated(R"(p::before { content: "a" } #p::before { content: attr(nothing) })"), R"(text: "a")");
  EXPECT_EQ(Generated(R"(p::before { content: "a" } #p::before { content: "b" })"), R"(text: "b")");
  EXPECT_EQ(Generated(R"(p::before { content: "a" } #p::before { content: none })"), "(none)");
  EXPECT_EQ(Generated(R"(p::before { color: red })"), "");
}

TEST(GeneratedContent, TheOwnersRulesAndBareRulesGenerateInCascadeOrder) {
  EXPECT_EQ(Generated(R"(p::before { content: "a" } ::before { content: "b" })"), R"(text: "a")");
  EXPECT_EQ(Generated(R"(::before { content: "b" } p::before { content: "a" })"), R"(text: "a")");
  EXPECT_EQ(Generated(R"(p::before { content: "a" } #p::before { content: "c" } ::before { content: "b" })"),
            R"(text: "c")");
  // An ::after element's content comes after the owner's children, and counts what they counted.
  TTestDocument page("<!DOCTYPE html><div id=d><span>a</span><span>b</span></div>",
                     "div { counter-reset: n } span { counter-increment: n } div::after { content: counter(n) }");
  EXPECT_EQ(ChildNames(page.Tag("#d")->GetAfterElement(false)), R"(text: "2")");
}

// Owners on one path from the root hand their ::after elements rules that wait while the walk goes
// through the owners' children, whose own pseudo elements take theirs meanwhile: each takes its
// owner's, in cascade order with the bare rules (which make no pseudo element of their own), on the
// first build and on the refreshes after a hover and after the pointer leaves. The pseudo elements
// of #u, made by the user agent's rules, are handed none of the author's owner rules while others
// wait, and #s has a ::before and no ::after.
TEST(GeneratedContent, PseudoElementsOfNestedOwnersTakeTheirOwnOwnersRules) {
  TTestDocument page(
      "<!DOCTYPE html><div id=d><p id=p><span id=s>x<q id=u>w</q></span></p><p id=q><span>y</span></p></div>"
      "<p id=r>z</p>",
      "div::after { content: 'D' } ::after { content: 'b' } p::after { content: 'P' } #q::after { content: 'Q' }"
      "span::before { content: 's' } div::before { content: 'd' } ::before { content: 'B' }"
      "#p:hover::after { content: 'H' } #q span::after { content: 'S' }");
  const auto generated = [&] {
    std::string text;
    for (const char* owner : {"#d", "#p", "#s", "#u", "#q", "#q span", "#r"}) {
      TOrvelHtmlTag* tag = page.Tag(owner);
      const auto names = [](const TOrvelElement* pseudo) { return pseudo != nullptr ? ChildNames(pseudo) : "(none)"; };
      text += std::string(owner) + " " + names(tag->GetBeforeElement(false)) + " / " +
              names(tag->GetAfterElement(false)) + "\n";
    }
    return text;
  };
  const std::string built = generated();
  EXPECT_EQ(built,
            "#d text: \"d\" / text: \"D\"\n"
            "#p (none) / text: \"P\"\n"
            "#s text: \"s\" / (none)\n"
            "#u text: \"B\" / text: \"b\"\n"
            "#q (none) / text: \"Q\"\n"
            "#q span text: \"s\" / text: \"S\"\n"
            "#r (none) / text: \"P\"\n");
  // A restyle keeps the content the build made; the refresh makes what the rules say now.
  page.Tag("#p")->OnMouseOver();
  page.Document->Root->UpdateDynamicStyles();
  EXPECT_EQ(generated(), built);
  page.Document->Refresh();
  std::string hovered = built;
  hovered.replace(hovered.find("\"P\""), 3, "\"H\"");
  EXPECT_EQ(generated(), hovered);
  page.Tag("#p")->OnMouseLeave();
  page.Document->Root->UpdateDynamicStyles();
  page.Document->Refresh();
  EXPECT_EQ(generated(), built);
}

TEST(GeneratedContent, QuotesAreNotGeneratedButTheUserAgentQuoteRuleIs) {
  TTestDocument page("<!DOCTYPE html><q id=q>x</q>");
  TOrvelHtmlTag* q = page.Tag("#q");
  EXPECT_EQ(ChildNames(q->GetBeforeElement(false)), "text: \"\xE2\x80\x9C\"");
  EXPECT_EQ(ChildNames(q->GetAfterElement(false)), "text: \"\xE2\x80\x9D\"");
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// counters() looks for the counter on the earlier siblings of every ancestor; the cascade asks for
// the siblings of a list in order and continues each search where the one before ended.
TEST(GeneratedContent, CountersOnEarlierSiblingsInAList) {
  TTestDocument page(
      "<!DOCTYPE html><ol><li id=a>a</li><li id=b class=r>b</li><li id=c>c</li><li id=d class=r>d</li>"
      "<li id=e>e</li></ol>",
      R"(ol { counter-reset: n } li { counter-increment: n } .r { counter-reset: n 7 })"
      R"( li::before { content: counters(n, ".") })");
  // Each item counts on the list; b and d open a counter of their own, which c and e find on
  // their earlier sibling.
  const char* expected[][2] = {{"#a", R"(text: "1")"},
                               {"#b", R"(text: "2.7")"},
                               {"#c", R"(text: "3.7")"},
                               {"#d", R"(text: "4.7")"},
                               {"#e", R"(text: "5.7")"}};
  for (const auto& [id, nodes] : expected) EXPECT_EQ(ChildNames(page.Tag(id)->GetBeforeElement(false)), nodes) << id;
}

}  // namespace
}  // namespace orvel
