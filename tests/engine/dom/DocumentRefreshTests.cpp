// The document's element list, queries, batched updates and the refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElDetails.h"
#include "engine/dom/ElText.h"
#include "engine/dom/HtmlTag.h"
#include "engine/testing/differential/GeneratedOwnersCheck.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

std::string Ids(const std::vector<TOrvelElement*>& elements) {
  std::string text;
  for (const TOrvelElement* element : elements) text += (text.empty() ? "" : " ") + element->GetAttribute("id", "?");
  return text;
}

// The list holds the node, or a node that owns it (generated nodes go with their owner). Only
// pointers are compared: element may be gone.
bool Owns(const TOrvelNodeList& list, const TOrvelElement* element) {
  return std::any_of(list.begin(), list.end(), [&](const auto& owned) {
    bool found = owned.get() == element;
    ForEachOwnedGenerated(*owned, [&](const TOrvelElement* generated) { found = found || generated == element; });
    return found;
  });
}

// The page's first style element (which takes no id).
TOrvelElement& StyleElement(const TOrvelDocument& document) {
  for (const auto& node : document.Elements) {
    if (node->GetTagName() == "style") return *node;
  }
  std::abort();
}

// Counts the refreshes of the page's document.
class TRefreshCounter {
 public:
  explicit TRefreshCounter(TOrvelDocument& document) {
    document.OnRefreshed = [this](TOrvelDocument&) { ++Count; };
  }
  int Count = 0;
};

TEST(Queries, ByIdWithoutCaseAndByName) {
  TTestDocument page(
      "<!DOCTYPE html><a name=target id=a1>1</a><div id=Main>2</div><p name=x id=p1>3</p><b id=x>4</b>"
      "<i id=''>5</i>");
  TOrvelDocument& document = *page.Document;
  EXPECT_EQ(Ids({document.GetElementById("main")}), "Main");
  EXPECT_EQ(Ids({document.GetElementById("MAIN")}), "Main");
  EXPECT_EQ(document.GetElementById("target"), nullptr);
  EXPECT_EQ(Ids({document.GetElementByIdOrName("target")}), "a1");
  EXPECT_EQ(Ids({document.GetElementByIdOrName("x")}), "x") << "an id before a name";
  EXPECT_EQ(document.GetElementByIdOrName("Target"), nullptr) << "names compare exactly";
  EXPECT_EQ(document.GetElementById(""), nullptr) << "an empty id names nothing";
  EXPECT_EQ(document.GetElementById("none"), nullptr);
}

TEST(Queries, SelectorsInParseOrder) {
  TTestDocument page(
      "<!DOCTYPE html><section class=step id=s1><section class=step id=s2></section></section><section id=n>"
      "</section><div><section class='x step' id=s3></section></div><section class=step id=s4></section>");
  TOrvelDocument& document = *page.Document;
  EXPECT_EQ(Ids(document.QuerySelectorAll("section.step")), "s1 s2 s3 s4");
  EXPECT_EQ(Ids(document.QuerySelectorAll("section.step:first-child")), "s1 s2 s3 s4") << "pseudo-classes hold";
  EXPECT_EQ(Ids(document.QuerySelectorAll("#n, div > .step")), "n s3");
  EXPECT_EQ(document.QuerySelectorAll("").size(), 0u);
  EXPECT_EQ(document.QuerySelectorAll("section[").size(), 0u);
  EXPECT_EQ(document.QuerySelectorAll("::before, p").size(), 0u) << "a list with an invalid selector";
}

// The nodes a document makes itself live in its node memory, which goes back whole with the
// document; nodes made elsewhere (::before/::after elements and their words, anonymous boxes) come
// from the thread's arena.
// Whatever the nodes hold (long words, transformed texts, counters, children, several boxes, nodes
// removed and awaiting release), nothing stays behind: the thread's arena counts no slot more and
// the leak check of the test run finds nothing.
TEST(DocumentMemory, APageThatGoesAsAWholeLeavesNothingBehind) {
  const TOrvelNodeArena& pool = TOrvelNodeArena::Thread();
  const size_t before = pool.SlotsInUse();
  {
    TTestDocument page(
        "<!DOCTYPE html><style>p::before { content: 'generated text here' } .up { text-transform: uppercase }"
        " ol { counter-reset: item } li { counter-increment: item } pre { tab-size: 4 }</style>"
        "<p id=a class=up>a word much longer than fifteen bytes and short ones</p>"
        "<pre>\ttab\n</pre><ol><li>one<li>two</ol>"
        "<div style='display: table-cell'>anonymous table around me</div><span id=b>b</span>");
    TOrvelDocument& document = *page.Document;
    EXPECT_TRUE(page.Find("#a")->InDocumentMemory());
    EXPECT_TRUE(page.Find("#a")->GetChildren().back()->InDocumentMemory()) << "a text node from the parse";
    size_t generated = 0;
    for (const TOrvelElement* node : GeneratedNodes(document)) generated += node->InDocumentMemory() ? 0 : 1;
    EXPECT_GT(generated, 0u) << "generated content comes from the thread's arena";
    for (const TOrvelElement* node : GeneratedNodes(document)) EXPECT_FALSE(node->InDocumentMemory());

    const size_t inDocument = document.NodeMemory.SlotsInUse();
    EXPECT_GT(inDocument, 0u);
    document.SetElementText(page.Find("#b"), "replaced");
    document.Refresh();
    EXPECT_LE(document.NodeMemory.SlotsInUse(), inDocument) << "a removed node went back to the document's memory";
  }
  EXPECT_EQ(pool.SlotsInUse(), before) << "every node from the thread's arena went too";
}

// A node the page let go of is freed by the next refresh; a use of it afterwards is a report of
// the address sanitizer, also where the page made new nodes of its kind since (generated content is
// made anew by every refresh, and the next refresh frees the last one's).
TEST(DocumentMemory, ANodeUsedAfterARefreshFreedItIsReported) {
#if !defined(ORVEL_ADDRESS_SANITIZER)
  GTEST_SKIP() << "built without AddressSanitizer: nothing reports a use after free";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct TCase {
    const char* Name;
    const char* Html;
    // The node the page lets go of, and what it then does until the node is freed and beyond.
    std::function<TOrvelElement*(TTestDocument& page)> Node;
    std::function<void(TTestDocument& page)> Then;
  };
  const TCase cases[] = {
      {"a parsed node whose parent's text was set", "<!DOCTYPE html><p id=p><i>a</i> <b>b</b></p><p id=q>c</p>",
       [](TTestDocument& page) { return page.Find("#p i"); },
       [](TTestDocument& page) {
         page.Document->SetElementText(page.Find("#p"), "replaced");
         for (const char* text : {"one", "two", "three"}) page.Document->SetElementText(page.Find("#q"), text);
       }},
      {"generated content made anew", "<!DOCTYPE html><style>p::before{content:'x'}</style><p id=p>a</p>",
       [](TTestDocument& page) { return page.Find("#p")->GetChildren().front(); },
       [](TTestDocument& page) {
         for (int i = 0; i < 3; ++i) page.Document->Refresh();
       }},
  };
  // Generated nodes come from the thread's arena: with its quarantine, whatever the sanitizer's.
  struct TQuarantined {
    TQuarantined() { TOrvelNodeArena::Thread().SetQuarantine(TOrvelNodeArena::kQuarantineBytes); }
    ~TQuarantined() { TOrvelNodeArena::Thread().SetQuarantine(TOrvelNodeArena::DefaultQuarantine()); }
  } quarantined;
  for (const TCase& c : cases) {
    TTestDocument page(c.Html);
    TOrvelElement* node = c.Node(page);
    c.Then(page);
    EXPECT_DEATH(static_cast<void>(node->GetIdAtom()), "use-after-poison") << c.Name;
  }
#endif
}

TEST(BatchedUpdates, OneRefreshPerBatch) {
  TTestDocument page("<!DOCTYPE html><p id=a>a</p><p id=b>b</p>");
  TOrvelDocument& document = *page.Document;
  TRefreshCounter refreshes(document);
  TOrvelElement* a = page.Find("#a");
  TOrvelElement* b = page.Find("#b");

  document.BeginUpdate();
  document.SetElementText(a, "one");
  document.SetElementText(b, "two");
  EXPECT_EQ(refreshes.Count, 0);
  document.EndUpdate();
  EXPECT_EQ(refreshes.Count, 1);
  EXPECT_EQ(a->GetTextContent(), "one");

  document.SetElementText(a, "three");
  document.SetElementText(b, "four");
  EXPECT_EQ(refreshes.Count, 3) << "outside a batch every change refreshes";

  document.BeginUpdate();
  document.BeginUpdate();
  document.SetElementText(a, "five");
  document.EndUpdate();
  EXPECT_EQ(refreshes.Count, 3) << "the inner batch ends without a refresh";
  document.EndUpdate();
  EXPECT_EQ(refreshes.Count, 4);

  document.SetElementText(nullptr, "x");
  EXPECT_EQ(refreshes.Count, 4);
}

TEST(BatchedUpdates, AttributesAloneDoNotMarkTheDocumentChanged) {
  TTestDocument page("<!DOCTYPE html><style>.on { color: red }</style><p id=a>a</p>");
  TOrvelDocument& document = *page.Document;
  TRefreshCounter refreshes(document);
  document.BeginUpdate();
  page.Tag("#a")->SetAttribute("class", "on");
  document.EndUpdate();
  EXPECT_EQ(refreshes.Count, 0);
  EXPECT_EQ(page.Css("#a").Color, TOrvelWebColor::Black());
  document.Changed();
  EXPECT_EQ(refreshes.Count, 1);
  EXPECT_EQ(page.Css("#a").Color.R, 255);
}

TEST(BatchedUpdates, AnUnmatchedEndUpdateHoldsRefreshesBackUntilTheCountIsZeroAgain) {
  TTestDocument page("<!DOCTYPE html><p id=a>a</p>");
  TOrvelDocument& document = *page.Document;
  TRefreshCounter refreshes(document);
  document.EndUpdate();
  EXPECT_EQ(document.UpdateCount, -1);
  document.SetElementText(page.Find("#a"), "x");
  EXPECT_EQ(refreshes.Count, 0);
  document.BeginUpdate();
  document.BeginUpdate();
  document.EndUpdate();
  EXPECT_EQ(refreshes.Count, 1);
}

TEST(BatchedUpdates, ChangesDuringARefreshAreIgnored) {
  TTestDocument page("<!DOCTYPE html><p id=a>a</p>");
  TOrvelDocument& document = *page.Document;
  int refreshes = 0;
  document.OnRefreshed = [&](TOrvelDocument& refreshed) {
    ++refreshes;
    refreshed.SetElementText(page.Find("#a"), "from the handler");
  };
  document.Refresh();
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(document.Refreshing);
  EXPECT_FALSE(document.UpdatePending);
}

TEST(Refresh, DropsTheInteractionStateAndItsPseudoClasses) {
  TTestDocument page(
      "<!DOCTYPE html><style>p:hover { color: red } input:focus { color: blue }</style><p id=p>a <b id=b>b</b></p>"
      "<input id=i>");
  TOrvelDocument& document = *page.Document;
  TOrvelElement* b = page.Find("#b");
  TOrvelElement* input = page.Find("#i");
  b->OnMouseOver();
  document.Hovered = b;
  document.Pressed = b;
  input->SetPseudoClass(osid_focus, true);
  document.Focused = input;
  document.SelectionStart = document.SelectionEnd = b->GetChildren().front();
  document.SelectionStartOffset = 1;
  document.SelectionStartIndex = 3;
  document.Selecting = true;
  document.SelectedElements.insert(b->GetChildren().front());
  document.Refresh();
  EXPECT_EQ(document.Hovered, nullptr);
  EXPECT_EQ(document.Pressed, nullptr);
  EXPECT_EQ(document.Focused, nullptr);
  EXPECT_EQ(document.SelectionStart, nullptr);
  EXPECT_EQ(document.SelectionEnd, nullptr);
  EXPECT_EQ(document.SelectionStartOffset, 0);
  EXPECT_EQ(document.SelectionStartIndex, -1);
  EXPECT_FALSE(document.Selecting);
  EXPECT_TRUE(document.SelectedElements.empty());
  EXPECT_EQ(page.Css("#p").Color, TOrvelWebColor::Black()) << "no element stays hovered";
  EXPECT_EQ(page.Css("#i").Color, TOrvelWebColor::Black()) << "the input lost the focus";
}

// A refresh keeps the author's sheet where the page's style texts are the same (its rules would be
// the same), and otherwise parses the new texts; either way the document's lists of matched rules
// name only rules of its sheets as they are now: none names a rule of a sheet that went, whose place
// a later rule may take.
TEST(Refresh, TheListsOfMatchedRulesNameOnlyTheRulesOfTheSheetsThatStay) {
  struct TCase {
    const char* Name;
    std::function<void(TTestDocument& page)> Change;  // ends with a refresh
    bool SheetKept;
  };
  const TCase cases[] = {
      {"the same texts", [](TTestDocument& page) { page.Document->Refresh(); }, true},
      {"a class changed",
       [](TTestDocument& page) {
         page.Find("#p")->SetAttribute("class", "b");
         page.Document->Refresh();
       },
       true},
      {"a style element's media",
       [](TTestDocument& page) {
         StyleElement(*page.Document).SetAttribute("media", "print");
         page.Document->Refresh();
       },
       false},
      {"a linked sheet swapped",
       [](TTestDocument& page) {
         page.Document->GetElementById("l")->SetAttribute("href", "b.css");
         page.Document->Refresh();
       },
       false},
  };
  for (const TCase& c : cases) {
    TTestDocument page(
        "<!DOCTYPE html><link id=l rel=stylesheet href=a.css><style>.a{color:blue} p + p{margin:2px}"
        "</style><p id=p class=a>x</p><p>y<b>z</b></p>");
    page.Host.AddCss("a.css", "b{color:green}");
    page.Host.AddCss("b.css", "b{color:green} .b{padding:1px}");
    page.Document->Refresh();  // with the linked sheet
    TOrvelDocument& document = *page.Document;
    const uint64_t serial = document.AuthorSheet->Serial;
    c.Change(page);
    EXPECT_EQ(document.AuthorSheet->Serial == serial, c.SheetKept) << c.Name;
    std::unordered_set<const TOrvelCssSelector*> rules;
    const TOrvelStylesheet* const sheets[] = {document.UserAgentSheet, document.AuthorSheet.get(), &document.UserSheet};
    for (const TOrvelStylesheet* sheet : sheets) {
      for (const auto& selector : sheet->Selectors) rules.insert(selector.get());
    }
    EXPECT_TRUE(
        document.UsedSelectorLists.Naming([&](const TOrvelCssSelector* selector) { return !rules.contains(selector); })
            .empty())
        << c.Name;
  }
}

TEST(Refresh, GeneratedContentFollowsTheRulesThatMatchNow) {
  TTestDocument page(
      "<!DOCTYPE html><style>.step.active::before { content: '\\25B6 '; color: red }"
      ".step::after { content: attr(data-n) } .step.active::after { color: blue }</style>"
      "<section class='step active' id=s1 data-n=1>A</section><section class=step id=s2 data-n=2>B</section>"
      "<p id=counter>1</p>");
  TOrvelDocument& document = *page.Document;
  TOrvelHtmlTag* s1 = page.Tag("#s1");
  TOrvelHtmlTag* s2 = page.Tag("#s2");
  EXPECT_EQ(ChildNames(s1), "-tag-before [html_tag] | text: \"A\" | -tag-after [html_tag]");
  EXPECT_EQ(ChildNames(s1->GetBeforeElement(false)), "text: \"▶\" | space: \" \"");
  EXPECT_EQ(ChildNames(s2), "text: \"B\" | -tag-after [html_tag]");

  // The tutorial's way of switching steps.
  document.BeginUpdate();
  s1->SetAttribute("class", "step");
  s2->SetAttribute("class", "step active");
  document.SetElementText(page.Find("#counter"), "2");
  document.EndUpdate();

  EXPECT_EQ(ChildNames(s1), "text: \"A\" | -tag-after [html_tag]") << "no stale ::before";
  EXPECT_EQ(ChildNames(s2), "-tag-before [html_tag] | text: \"B\" | -tag-after [html_tag]");
  EXPECT_EQ(s2->GetBeforeElement(false)->GetCss()->Color.R, 255);
  EXPECT_EQ(s2->GetAfterElement(false)->GetCss()->Color.B, 255) << "styled by the new cascade";
  EXPECT_EQ(s1->GetAfterElement(false)->GetCss()->Color, TOrvelWebColor::Black());
  EXPECT_EQ(ChildNames(s2->GetAfterElement(false)), "text: \"2\"");
  EXPECT_EQ(GeneratedNodes(document).size(), 7u) << "three pseudo elements and four generated nodes, no others";
  for (const TOrvelElement* element : GeneratedNodes(document)) {
    const TOrvelElement* owner = element->IsPseudoElement() ? element->GetParent() : element->GetParent()->GetParent();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner == s1 || owner == s2);
  }
}

TEST(Refresh, ReplacedNodesLiveUntilTheRenderTreeThatShowsThemIsGone) {
  TTestDocument page("<!DOCTYPE html><style>p::before { content: 'a' } p:hover { color: red }</style><p id=p>old</p>");
  TOrvelDocument& document = *page.Document;
  TOrvelHtmlTag* p = page.Tag("#p");
  TOrvelElement* old = p->GetChildren()[1];
  ASSERT_NE(old->GetRenderItem(), nullptr);
  document.BeginUpdate();
  document.SetElementText(p, "new");
  ASSERT_EQ(old->GetRenderItem()->Element, old) << "the render tree still shows the old text";
  EXPECT_EQ(old->GetText(), "old");
  EXPECT_TRUE(Owns(document.DeferredReleases, old));
  EXPECT_EQ(ChildNames(p), "text: \"new\"") << "the ::before element went with the old content";
  document.EndUpdate();
  EXPECT_FALSE(Owns(document.DeferredReleases, old)) << "freed with the render tree that showed it";
  EXPECT_EQ(ChildNames(p), "-tag-before [html_tag] | text: \"new\"");

  // A restyle keeps the generated nodes that the render tree shows, and styles them anew.
  TOrvelElement* before = p->GetBeforeElement(false);
  TOrvelElement* a = before->GetChildren().front();
  const size_t deferred = document.DeferredReleases.size();
  for (int i = 0; i < 3; ++i) {
    p->OnMouseOver();
    EXPECT_TRUE(document.Root->UpdateDynamicStyles());
    EXPECT_EQ(a->GetParent()->GetCss()->Color.R, 255);
    p->OnMouseLeave();
    EXPECT_TRUE(document.Root->UpdateDynamicStyles());
  }
  EXPECT_EQ(ChildNames(before), "text: \"a\"");
  EXPECT_EQ(before->GetChildren().front(), a);
  EXPECT_EQ(document.DeferredReleases.size(), deferred);

  // The pseudo elements that a refresh takes out wait for the next one.
  document.Refresh();
  EXPECT_TRUE(Owns(document.DeferredReleases, before));
  EXPECT_TRUE(Owns(document.DeferredReleases, a));
  EXPECT_EQ(a->GetText(), "a");
  EXPECT_NE(p->GetBeforeElement(false), before);
  document.Refresh();
  EXPECT_FALSE(Owns(document.DeferredReleases, a));
}

// The document lists the nodes that own generated nodes, so that its teardown and refresh need not
// look at every node: an owner that goes leaves the list before it is freed, whether it goes at the
// next refresh or with the document, and one that stays keeps its place. After each step the list
// agrees with a walk of every node; the document goes at each of them (the leak and use-after-free
// checks of the test run watch that).
// Where most elements own generated content, the document lists none and its walks look at every
// node instead: the page of the many paragraphs.
TEST(Refresh, TheOwnersOfGeneratedNodesAreListedUntilTheyGo) {
  std::string paragraphs = "<style>p::before, p::after { content: 'x' }</style><div id=d>";
  for (int i = 0; i < 100; ++i) paragraphs += "<p>" + std::to_string(i) + "</p>";
  paragraphs += "</div><p>last</p>";
  const struct {
    const char* Name;
    std::string Markup;
    void (*Change)(TTestDocument& page);
    bool Listed = true;  // the document lists the owners
  } cases[] = {
      {"owners removed with their parent's content",
       "<style>b::before { content: 'x' } b::after { content: 'y z' }</style><p id=p><b>1</b> <b>2</b></p>",
       [](TTestDocument& page) { page.Document->SetElementText(page.Find("#p"), "new"); }},
      {"an owner deep in a removed subtree",
       "<style>i::before { content: 'x' }</style><div id=d><section><p><i>1</i></p></section></div><i>2</i>",
       [](TTestDocument& page) { page.Document->SetElementText(page.Find("#d"), "new"); }},
      {"an owner whose own content is replaced", "<style>p::before { content: 'x' }</style><p id=p>old</p>",
       [](TTestDocument& page) { page.Document->SetElementText(page.Find("#p"), "new"); }},
      {"generated content swapped by a hover",
       "<style>p::before { content: 'a' } p:hover::before { content: 'b c' }</style><p id=p>text</p>",
       [](TTestDocument& page) {
         page.Find("#p")->OnMouseOver();
         page.Document->Root->UpdateDynamicStyles();
       }},
      {"a table that takes no ::after",
       "<style>table::after, td::before { content: 'x' }</style><div id=d><table><tr><td>c</td></tr></table></div>",
       [](TTestDocument& page) { page.Document->SetElementText(page.Find("#d"), "new"); }},
      {"cells that an anonymous table box wraps",
       "<style>.c::before { content: 'x' }</style><div id=d><div class=c style='display: table-cell'>1</div>"
       "<div class=c style='display: table-cell'>2</div></div>",
       [](TTestDocument& page) { page.Document->SetElementText(page.Find("#d"), "new"); }},
      {"many owners, most of them removed", paragraphs,
       [](TTestDocument& page) { page.Document->SetElementText(page.Find("#d"), "new"); }, false},
  };
  for (const auto& c : cases) {
    for (int refreshes = 0; refreshes <= 2; ++refreshes) {
      SCOPED_TRACE(std::string(c.Name) + ", refreshes: " + std::to_string(refreshes));
      TTestDocument page("<!DOCTYPE html>" + c.Markup);
      TOrvelDocument& document = *page.Document;
      EXPECT_EQ(document.GeneratedOwners.empty(), !c.Listed);
      EXPECT_EQ(document.GeneratedOwnersUnlisted, !c.Listed);
      EXPECT_FALSE(GeneratedNodes(document).empty());
      EXPECT_EQ(GeneratedOwnersDifference(document), "");
      document.BeginUpdate();
      c.Change(page);
      EXPECT_EQ(GeneratedOwnersDifference(document), "") << "changed, the removed nodes waiting";
      if (refreshes == 0) continue;  // the document goes with the batch open
      document.EndUpdate();
      EXPECT_EQ(GeneratedOwnersDifference(document), "") << "the removed nodes freed";
      if (refreshes == 1) continue;
      document.Refresh();
      EXPECT_EQ(GeneratedOwnersDifference(document), "") << "the generated nodes made anew";
    }
  }
}

// A table takes no ::after child (only its own parts): the pseudo element a rule asks for is not
// kept, and goes at once, however often a restyle asks again.
TEST(Refresh, APseudoElementItsOwnerDoesNotTakeGoesAtOnce) {
  TTestDocument page(
      "<!DOCTYPE html><style>table::after { content: 'x' } table:hover { color: red }</style>"
      "<table id=t><tr><td>c</td></tr></table>");
  TOrvelDocument& document = *page.Document;
  TOrvelHtmlTag* table = page.Tag("#t");
  EXPECT_EQ(table->GetAfterElement(false), nullptr);
  EXPECT_EQ(table->CreateAfter(), nullptr);
  const size_t deferred = document.DeferredReleases.size();
  for (int i = 0; i < 3; ++i) {
    table->OnMouseOver();
    EXPECT_TRUE(document.Root->UpdateDynamicStyles());
    table->OnMouseLeave();
    EXPECT_TRUE(document.Root->UpdateDynamicStyles());
  }
  EXPECT_TRUE(GeneratedNodes(document).empty());
  EXPECT_EQ(document.DeferredReleases.size(), deferred) << "nothing made for it waits to be freed";
}

TEST(Refresh, AnonymousElementsAreNeitherFoundNorKept) {
  TTestDocument page("<!DOCTYPE html><table id=t><tr><td id=c>x</td></tr></table>");
  TOrvelDocument& document = *page.Document;
  TOrvelElement* table = page.Find("#t");
  TOrvelElement* group = document.AddElement(TOrvelHtmlTag::CreateAnonymous(*table, "display:table-row-group"));
  std::unique_ptr<TOrvelHtmlTag> cell = TOrvelHtmlTag::CreateAnonymous(*table, "display:table-cell");
  cell->SetTagName("table_cell");
  TOrvelElement* anonymousCell = document.AddElement(std::move(cell));
  const std::vector<TOrvelElement*> all = document.QuerySelectorAll("*");
  EXPECT_EQ(std::count(all.begin(), all.end(), group), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), anonymousCell), 0);
  EXPECT_EQ(Ids(document.QuerySelectorAll("#t > *")), "?") << "the tbody only";
  document.Refresh();
  EXPECT_FALSE(Owns(document.Elements, group));
  EXPECT_FALSE(Owns(document.Elements, anonymousCell));
  EXPECT_TRUE(Owns(document.DeferredReleases, group)) << "kept for a caller that handles an event on it";
  document.Refresh();
  EXPECT_FALSE(Owns(document.DeferredReleases, group));
}

TEST(Refresh, APageElementNamedLikeAnAnonymousCellIsThePagesOwn) {
  // The page's own <table_cell> shares the tag name of the anonymous table cells; it stays in the
  // element list and in its parent across refreshes and is found by its name.
  TTestDocument page(
      "<!DOCTYPE html><style>table_cell { color: red }</style><div id=d><table_cell id=c>x</table_cell></div>"
      "<div style='display: table-row'>z</div>");
  TOrvelDocument& document = *page.Document;
  TOrvelElement* cell = document.GetElementById("c");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(Ids(document.QuerySelectorAll("table_cell")), "c");
  for (int round = 1; round <= 2; ++round) {
    document.Refresh();
    EXPECT_TRUE(Owns(document.Elements, cell)) << "refresh " << round;
    EXPECT_EQ(page.Find("#d")->GetChildren().front(), cell) << "refresh " << round;
    EXPECT_EQ(cell->GetCss()->Color.R, 255) << "refresh " << round;
    EXPECT_EQ(Ids(document.QuerySelectorAll("table_cell")), "c") << "refresh " << round;
  }
  // The anonymous cell around the text z is still made anew, carries the name, and is never found.
  const auto anonymousCells = std::count_if(document.Elements.begin(), document.Elements.end(), [](const auto& e) {
    return e->AsHtmlTag() != nullptr && e->AsHtmlTag()->IsAnonymous() && e->GetTagName() == "table_cell";
  });
  EXPECT_EQ(anonymousCells, 1);
}

TEST(ElementList, RemovingASubtreeClearsTheReferencesIntoIt) {
  TTestDocument page("<!DOCTYPE html><div id=d><p id=p>a b</p></div><p id=q>c</p>");
  TOrvelDocument& document = *page.Document;
  TOrvelElement* div = page.Find("#d");
  TOrvelElement* word = page.Find("#p")->GetChildren().front();
  TOrvelElement* other = page.Find("#q");
  document.Hovered = word;
  document.Focused = page.Find("#p");
  document.SelectionStart = word;
  document.SelectionEnd = other;
  document.SelectedElements.insert(word);
  const size_t registered = document.Elements.size();
  div->GetParent()->RemoveChild(div);
  document.RemoveElement(div);
  EXPECT_EQ(document.Elements.size(), registered - 5);  // div, p and the three pieces of its text
  EXPECT_EQ(document.Hovered, nullptr);
  EXPECT_EQ(document.Focused, nullptr);
  EXPECT_EQ(document.SelectionStart, nullptr);
  EXPECT_EQ(document.SelectionEnd, other);
  EXPECT_TRUE(document.SelectedElements.empty());
  EXPECT_EQ(document.GetElementById("p"), nullptr);
}

TEST(Refresh, AttributesAreReadAgainAndDetailsFollowTheirOpenAttribute) {
  TTestDocument page(
      "<!DOCTYPE html><title>T</title><style>p { color: red }</style>"
      "<details id=d><summary id=s>S</summary><p id=p>x</p>text</details><summary id=loose>L</summary>");
  TOrvelDocument& document = *page.Document;
  TRefreshCounter refreshes(document);
  auto* details = dynamic_cast<TOrvelElDetails*>(page.Find("#d"));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(page.Css("#p").Display, dispNone);
  EXPECT_EQ(details->GetChildren().back()->GetCss()->Display, dispNone) << "text directly inside is hidden too";
  EXPECT_EQ(page.Css("#s").Display, dispBlock);
  EXPECT_EQ(ChildNames(page.Tag("#s")->GetBeforeElement(false)), "text: \"▸\" | space: \" \"");

  page.Host.Caption.clear();
  EXPECT_TRUE(page.Find("#s")->OnClick());
  EXPECT_EQ(refreshes.Count, 1);
  EXPECT_TRUE(details->IsOpen);
  EXPECT_EQ(details->GetAttribute("open", "absent"), "");
  EXPECT_EQ(page.Css("#p").Display, dispBlock);
  EXPECT_EQ(page.Css("#p").Color.R, 255);
  EXPECT_EQ(ChildNames(page.Tag("#s")->GetBeforeElement(false)), "text: \"▾\" | space: \" \"");
  EXPECT_EQ(page.Host.Caption, "T") << "the title is read again";
  EXPECT_EQ(document.CssTexts.size(), 1u);
  EXPECT_TRUE(page.Host.ElementClicks.empty()) << "the summary's click goes no further";

  document.BeginUpdate();
  page.Find("#s")->OnClick();
  EXPECT_EQ(refreshes.Count, 1) << "inside a batch the toggle waits";
  document.EndUpdate();
  EXPECT_EQ(refreshes.Count, 2);
  EXPECT_FALSE(details->IsOpen);
  EXPECT_EQ(details->GetAttribute("open", "absent"), "absent");
  EXPECT_EQ(page.Css("#p").Display, dispNone);

  EXPECT_TRUE(page.Find("#loose")->OnClick()) << "a summary outside details clicks like any element";
  EXPECT_EQ(page.Host.ElementClicks.size(), 2u);  // the summary and then the body
  EXPECT_EQ(refreshes.Count, 2);
}

// A host that replaces the text of a style element replaces the page's sheet, as a linked sheet
// whose address changes does.
TEST(Refresh, TheTextOfAStyleElementIsItsSheet) {
  TTestDocument page("<!DOCTYPE html><style>p { color: red }</style><p id=p>x</p>");
  TOrvelDocument& document = *page.Document;
  // A style element has no id to be found by: the first child of the head.
  TOrvelElement* style = document.Root->GetChildren().front()->GetChildren().front();
  ASSERT_EQ(style->GetTagName(), "style");
  document.SetElementText(style, "p { color: blue }");
  ASSERT_EQ(document.CssTexts.size(), 1u);
  EXPECT_EQ(document.CssTexts.front().Text, "p { color: blue }");
  EXPECT_EQ(page.Css("#p").Color.B, 255) << "red: " << int{page.Css("#p").Color.R};
}

// A text the host sets is made into nodes as the same text in the page's markup: words and white
// space apart, so that lines break between the words and the blanks collapse. An element that
// takes no text (a table) keeps none, and no node of it stays registered outside the tree.
TEST(SetElementText, TheTextIsSplitAsLoadedText) {
  const char* const texts[] = {"alpha beta", " ", "  two  words ", "x\ty\nz", "one"};
  for (const char* text : texts) {
    TTestDocument set("<!DOCTYPE html><p id=p>old <b>words</b></p><table id=t><tr><td>c</td></tr></table>");
    TTestDocument loaded("<!DOCTYPE html><p id=p>" + std::string(text) + "</p>");
    set.Document->SetElementText(set.Find("#p"), text);
    EXPECT_EQ(ChildNames(set.Find("#p")), ChildNames(loaded.Find("#p"))) << '"' << text << '"';
    set.Document->SetElementText(set.Find("#t"), text);
    EXPECT_TRUE(set.Find("#t")->GetChildren().empty()) << '"' << text << '"';
    EXPECT_TRUE(std::none_of(set.Document->Elements.begin(), set.Document->Elements.end(),
                             [](const auto& node) { return node->IsText() && node->GetParent() == nullptr; }))
        << "a text node outside the tree: " << text;
  }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// Word and space nodes only take text values from their parent: the text children of a parent share
// one block, apart from the parent's own, and a closed details element still hides its text children
// and shows them again when it opens.
TEST(Refresh, TextNodesShareTheValuesOfTheirParentsTextChildren) {
  TTestDocument page(
      "<!DOCTYPE html><p id=p style='position: relative; left: 3px; white-space: pre-wrap'>a b<span id=s>c</span> "
      "d</p><details id=d><summary>S</summary>text</details><div id=q>e f</div><div id=r>g</div>");
  const TOrvelElement* p = page.Find("#p");
  const TOrvelElement::TChildList& texts = p->GetChildren();
  ASSERT_EQ(texts.size(), 6u);
  const TOrvelCssProperties* shared = texts[0]->GetCss();
  for (const size_t i : {1u, 2u, 4u, 5u}) EXPECT_EQ(texts[i]->GetCss(), shared) << i;
  EXPECT_NE(shared, p->GetCss());
  EXPECT_NE(page.Find("#s")->GetChildren()[0]->GetCss(), shared);
  EXPECT_EQ(shared->Display, dispInlineText);
  EXPECT_EQ(shared->WhiteSpace, p->GetCss()->WhiteSpace);
  EXPECT_EQ(p->GetCss()->Display, dispBlock);

  auto* details = dynamic_cast<TOrvelElDetails*>(page.Find("#d"));
  ASSERT_NE(details, nullptr);
  const TOrvelElement* text = details->GetChildren().back();
  EXPECT_EQ(text->GetCss()->Display, dispNone);
  EXPECT_EQ(page.Find("#d")->GetChildren()[0]->GetCss()->Display, dispBlock) << "the summary stays";
  page.Find("summary")->OnClick();
  EXPECT_EQ(details->GetChildren().back()->GetCss()->Display, dispInlineText);
}

}  // namespace
}  // namespace orvel
