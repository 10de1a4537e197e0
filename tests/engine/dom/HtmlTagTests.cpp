// The element with tag: attributes, children, text and the declared-value lookups.
#include "engine/dom/HtmlTag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// Interns each name and sorts the ids, so a check against GetClassIds ignores the order the words
// were written in. Duplicates are kept, so {"a", "b", "b"} yields three ids.
std::vector<int32_t> Ids(std::initializer_list<const char*> names) {
  std::vector<int32_t> ids;
  for (const char* name : names) ids.push_back(InternName(name));
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Copies a span from an accessor into a vector, so EXPECT_EQ can compare it with a braced literal
// and print both sides on failure.
template <class T>
std::vector<T> Copy(std::span<const T> items) {
  return {items.begin(), items.end()};
}

// Class words are split on runs of whitespace. "b a  b" gives the names b, a, b in written order,
// while the ids come back sorted with the duplicate kept. Tabs and newlines also separate words,
// and an empty value clears both lists.
TEST(HtmlTag, ClassAttributeKeepsWordsInOrderAndSortedIdsWithDuplicates) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  element.SetAttribute("class", "b a  b");
  EXPECT_EQ(Copy(element.GetClassNames()), (std::vector<std::string>{"b", "a", "b"}));
  EXPECT_EQ(Copy(element.GetClassIds()), Ids({"a", "b", "b"}));
  element.SetAttribute("class", "\tc\n");
  EXPECT_EQ(Copy(element.GetClassNames()), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Copy(element.GetClassIds()), Ids({"c"}));
  element.SetAttribute("class", "");
  EXPECT_TRUE(element.GetClassNames().empty());
  EXPECT_TRUE(element.GetClassIds().empty());
}

TEST(HtmlTag, QuirksModeLowerCasesClassWordsAndSelectorsIgnoreTheirCaseInBothModes) {
  // Runs the same element through both document modes. In no-quirks mode the stored word stays
  // "Big", yet "p.BIG" still matches, so the match does not depend on the lower-casing that quirks
  // mode applies.
  for (const uint8_t quirks : {0, 1}) {
    TOrvelDocument document(nullptr);
    document.QuirksMode = quirks;
    TOrvelHtmlTag element(&document);
    element.SetTagName("P");
    element.SetAttribute("class", "Big");
    EXPECT_EQ(element.GetClassNames()[0], quirks ? "big" : "Big") << "quirks " << int(quirks);
    // The query is parsed in the same mode as the document, so the selector and the element's
    // class words follow one rule.
    const TOrvelCssSelectorList query = ParseQuery("p.BIG", quirks == 1);
    EXPECT_EQ(element.MatchSelectorList(query, true), kMatchFound) << "quirks " << int(quirks);
  }
}

TEST(HtmlTag, IdAttributeNameIgnoresCaseAndKeepsTheKeyAsSet) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  // The attribute name "ID" still sets the id atom, which compares equal to the interned "main".
  // The key is stored as written, so a lookup under "id" misses and returns the default "-".
  // Setting "ID" again replaces the value instead of adding a second attribute.
  element.SetAttribute("ID", "Main");
  EXPECT_EQ(element.GetIdAtom(), InternName("main"));
  EXPECT_EQ(element.GetAttribute("ID", "-"), "Main");
  EXPECT_EQ(element.GetAttribute("id", "-"), "-");
  element.SetAttribute("ID", "other");
  EXPECT_EQ(element.GetAttributes().size(), 1u);
  EXPECT_EQ(element.GetIdAtom(), InternName("other"));
}

TEST(HtmlTag, TagNameAndDebugName) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  // A fresh element has no tag name and debug-prints as anonymous. SetTagName lower-cases "DIV"
  // and maps it to the interned osid_div.
  EXPECT_EQ(element.GetTagName(), "");
  EXPECT_EQ(element.GetDebugName(), "anon [html_tag]");
  element.SetTagName("DIV");
  EXPECT_EQ(element.GetTagId(), osid_div);
  EXPECT_EQ(element.GetTagName(), "div");
  EXPECT_EQ(element.GetDebugName(), "div [html_tag]");
}

TEST(HtmlTag, ChildOperationsKeepParentAndChildrenInStep) {
  TTestPage page("<div id=a><p id=p1></p></div><div id=b><p id=p2></p></div>");
  TOrvelHtmlTag* a = page.First("#a");
  TOrvelHtmlTag* p1 = page.First("#p1");
  TOrvelHtmlTag* p2 = page.First("#p2");
  // Every failed child operation returns false and changes nothing. Here p2 stays under #b after a
  // refused removal.
  EXPECT_FALSE(a->RemoveChild(p2)) << "a child of another element";
  EXPECT_EQ(p2->GetParent(), page.First("#b"));
  EXPECT_FALSE(a->RemoveChild(nullptr));
  EXPECT_FALSE(a->AppendChild(nullptr));

  TOrvelDocument& document = page.Document;
  // AddElement registers the new element with the document and hands back a raw pointer; the
  // element starts with no parent.
  auto* made = document.AddElement(std::make_unique<TOrvelHtmlTag>(&document));
  // InsertChildBefore needs its second argument to be a child of this element. A null second
  // argument appends at the end, as the later call shows.
  EXPECT_FALSE(a->InsertChildBefore(made, p2)) << "before is not a child";
  EXPECT_TRUE(a->InsertChildBefore(made, p1));
  EXPECT_EQ(a->GetChildren(), (TOrvelElement::TChildList{made, p1}));
  EXPECT_EQ(made->GetParent(), a);
  EXPECT_TRUE(a->RemoveChild(made));
  EXPECT_EQ(made->GetParent(), nullptr);
  EXPECT_TRUE(a->InsertChildBefore(made, nullptr));
  EXPECT_EQ(a->GetChildren().back(), made);
  // HasAncestor is strict: an element does not count as its own ancestor.
  EXPECT_TRUE(made->HasAncestor(page.Root));
  EXPECT_FALSE(made->HasAncestor(made));
}

TEST(HtmlTag, SetTextReplacesTheChildrenAndKeepsTheOldOnesUntilTheNextRelease) {
  TTestPage page("<p>one <b>two</b> three</p>");
  TOrvelHtmlTag* p = page.First("p");
  const TOrvelElement::TChildList old = p->GetChildren();
  ASSERT_EQ(old.size(), 3u);  // "one ", b, " three"
  // The registry size is taken before SetText, so the count below can be checked as a difference.
  const size_t registered = page.Document.Elements.size();
  p->SetText("new");
  ASSERT_EQ(p->GetChildren().size(), 1u);
  EXPECT_EQ(p->GetTextContent(), "new");
  EXPECT_TRUE(p->GetChildren()[0]->IsText());
  EXPECT_EQ(p->GetChildren()[0]->GetParent(), p);
  // The replaced nodes (b's word included) wait for the release; a render tree built before may
  // still point at them, so they must stay readable.
  EXPECT_EQ(page.Document.DeferredReleases.size(), 4u);
  // The four old nodes (three children plus the text inside b) leave the registry, and the one new
  // text node joins it. If 10 were registered, 10 - 4 + 1 = 7 remain.
  EXPECT_EQ(page.Document.Elements.size(), registered - 4 + 1);
  std::string text;
  // Reading the old nodes after SetText is only valid because they sit in DeferredReleases and
  // have not yet been freed.
  for (const TOrvelElement* node : old) node->AppendTextContent(text);
  EXPECT_EQ(text, "one two three");
  // After ReleaseDeferred the old pointers must not be touched again.
  page.Document.ReleaseDeferred();
  EXPECT_TRUE(page.Document.DeferredReleases.empty());

  // Empty text leaves no children at all, not one empty text node.
  p->SetText("");
  EXPECT_TRUE(p->GetChildren().empty());
}

TEST(HtmlTag, ContentSizeIsTheAvailableWidthOnlyForBlocks) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  // With the default display the content width is 0. Once the display is block, the width is the
  // full available 300, and the height stays 0 either way.
  EXPECT_EQ(element.GetContentSize(300).Width, 0);
  element.MutableCss().Display = dispBlock;
  EXPECT_EQ(element.GetContentSize(300).Width, 300);
  EXPECT_EQ(element.GetContentSize(300).Height, 0);
}

TEST(HtmlTag, CreateAnonymousTakesItsStyleTextAndStaysOutOfTheChildren) {
  TTestPage page("<div>x</div>");
  TOrvelHtmlTag* div = page.First("div");
  // The anonymous element points at div as its parent, but div's child list is left alone (still
  // one child). It has no tag (id -1, empty name), and its style text becomes its own declared
  // values, so the computed display is block.
  std::unique_ptr<TOrvelHtmlTag> anonymous = TOrvelHtmlTag::CreateAnonymous(*div, "display: block");
  EXPECT_EQ(anonymous->GetParent(), div);
  EXPECT_EQ(anonymous->GetDocument(), &page.Document);
  EXPECT_EQ(div->GetChildren().size(), 1u);
  EXPECT_EQ(anonymous->GetTagId(), -1);
  EXPECT_EQ(anonymous->GetTagName(), "");
  EXPECT_EQ(Declared(anonymous.get(), "display"), "kw 1");
  EXPECT_EQ(anonymous->GetCss()->Display, dispBlock);
}

// The block of rarely set members: made by the elements that set one of them, kept while one is
// set, and let go with the last, across a hover and its end, class changes and a refresh.
struct TRareTagCase {
  // Printed by SCOPED_TRACE so a failure names its case.
  const char* Name;
  // Markup placed after the doctype; #c, #n and #h are the elements each case changes or hovers.
  const char* Html;
  const char* Built;    // the holders after the build, in tree order (the id, else the tag name)
  const char* Hovered;  // while #h is hovered
  const char* Changed;  // after #c's class is emptied and #n's set, and a refresh
};

// Every expected string is the holders in tree order, each followed by a space, as RareTagHolders
// builds it. In every case body holds the block only while #h is hovered.
const TRareTagCase kRareTagCases[] = {
    {"classes and pseudo-classes, with generated content",
     "<style>p::before, p::after { content: 'x' } .k { color: red }</style>"
     "<p id=p>a</p><p id=c class=x>b</p><div id=h><span id=n>c</span></div>",
     "html c ", "html body c h ", "html n "},
    {"a class written twice and one of blanks only", "<p id=c class='a  a'>x</p><p id=n class='  '>y</p><i id=h></i>",
     "html c ", "html body c h ", "html n "},
    {"presentational attributes", "<p id=c align=center>x</p><img id=n width=5><hr id=h size=4>", "html c n h ",
     "html body c n h ", "html c n h "},
    {"custom properties", "<div id=c style='--a: 2px'><p id=n style='margin: var(--a)'>x</p></div><b id=h></b>",
     "html c ", "html body c h ", "html c n "},
    {"links", "<a id=c href=x>y</a><a id=n>z</a><a id=h href=y>w</a>", "html c h ", "html body c h ", "html c n h "},
};

// Walks the tree depth first in pre-order. Nodes that are not HTML tags add nothing themselves,
// but their children are still visited. A holder is named by its id attribute, falling back to its
// tag name.
std::string RareTagHolders(const TOrvelElement& node) {
  std::string holders;
  if (const TOrvelHtmlTag* tag = node.AsHtmlTag(); tag != nullptr && tag->HoldsRareMembers())
    holders += tag->GetAttribute("id", tag->GetTagName()) + " ";
  for (const TOrvelElement* child : node.GetChildren()) holders += RareTagHolders(*child);
  return holders;
}

TEST(HtmlTag, RareMembersAreMadeKeptAndLetGoWithWhatSetsThem) {
  for (const TRareTagCase& test : kRareTagCases) {
    SCOPED_TRACE(test.Name);
    TTestDocument page(std::string("<!DOCTYPE html>") + test.Html);
    TOrvelDocument& document = *page.Document;
    EXPECT_EQ(RareTagHolders(*document.Root), test.Built) << "after the build";
    // Hovering and then unhovering must bring back exactly the built set, which shows that the
    // block is let go when the last member is cleared.
    document.HoverElement(page.Find("#h"));
    EXPECT_EQ(RareTagHolders(*document.Root), test.Hovered) << "while hovered";
    document.HoverElement(nullptr);
    EXPECT_EQ(RareTagHolders(*document.Root), test.Built) << "after the hover";
    page.Find("#c")->SetAttribute("class", "");
    page.Find("#n")->SetAttribute("class", "k");
    // The refresh reruns the cascade after the class changes, so the holders are checked against
    // the new classes.
    document.Refresh();
    EXPECT_EQ(RareTagHolders(*document.Root), test.Changed) << "after the changes and a refresh";
    // The class attributes themselves took effect, whatever happened to the holders.
    EXPECT_TRUE(page.Tag("#c")->GetClassNames().empty());
    EXPECT_EQ(Copy(page.Tag("#n")->GetClassIds()), Ids({"k"}));
  }
}

TEST(DeclaredValues, OwnValueElseInheritedElseDefault) {
  TTestPage page("<div><p>x</p></div>");
  TOrvelHtmlTag* div = page.First("div");
  TOrvelHtmlTag* p = page.First("p");
  div->MutableCss().Float = efRight;
  TOrvelStyle style;
  style.ParseDeclarationsText("float: inherit; position: absolute", "");
  p->AddStyle(style);
  // GetEnumProperty takes the element's own declared value. "inherit" copies the parent's computed
  // member, which is the Float set on div just above. With nothing declared, the inherited flag
  // decides between the parent's member (as for overflow at 1 below) and the given default (3).
  EXPECT_EQ(p->GetEnumProperty(osid_float, false, 0, &TOrvelCssProperties::Float), 2) << "inherit takes the parent's";
  EXPECT_EQ(p->GetEnumProperty(osid_position, false, 0, &TOrvelCssProperties::Position), 2) << "its own";
  EXPECT_EQ(p->GetEnumProperty(osid_overflow, false, 3, &TOrvelCssProperties::Overflow), 3) << "the default";
  div->MutableCss().Overflow = 1;
  EXPECT_EQ(p->GetEnumProperty(osid_overflow, true, 3, &TOrvelCssProperties::Overflow), 1) << "inherited";
  // Without a parent source the lookups above would have had no parent values to inherit.
  EXPECT_EQ(p->GetParentSource(), div);
  EXPECT_EQ(p->GetParentCss(), div->GetCss());
  EXPECT_FALSE(p->IsRootSource());

  // "inherit" on an element without parent takes the default.
  page.Root->AddStyle(style);
  // The root has no parent source, so "inherit" on it falls back to the default 0.
  EXPECT_TRUE(page.Root->IsRootSource());
  EXPECT_EQ(page.Root->GetEnumProperty(osid_float, false, 0, &TOrvelCssProperties::Float), 0);
  // A value of another kind counts as absent.
  TOrvelStyle odd;
  // A length declared for clear is not an enum value. The lookup treats it as absent and returns
  // the default 1; the Float member it names is not read.
  TOrvelPropertyValue length;
  length.SetLength(TOrvelCssLength::Create(3, cssUnitsPx), false);
  odd.SetProperty(osid_clear, length);
  p->AddStyle(odd);
  EXPECT_EQ(p->GetEnumProperty(osid_clear, false, 1, &TOrvelCssProperties::Float), 1);
}

TEST(DeclaredValues, CustomPropertiesComeFromTheNearestDeclaringAncestor) {
  TTestPage page("<div id=a><div id=b><p>x</p></div></div>");
  TOrvelStyle outer, inner;
  outer.ParseDeclarationsText("--gap: 1px; --tone: red", "");
  inner.ParseDeclarationsText("--gap: 2px", "");
  page.First("#a")->AddStyle(outer);
  page.First("#b")->AddStyle(inner);
  const TOrvelHtmlTag* p = page.First("p");
  TOrvelCssTokenSpan tokens;
  // Each name is taken from the nearest ancestor that declares it. --gap comes from #b (2px) and
  // shadows #a's 1px, while --tone comes from #a because #b does not declare it.
  ASSERT_TRUE(p->GetTokensProperty(InternName("--gap"), tokens));
  EXPECT_EQ(SerializeCssTokens(tokens, 0, -1, true), "2px");
  ASSERT_TRUE(p->GetTokensProperty(InternName("--tone"), tokens));
  EXPECT_EQ(SerializeCssTokens(tokens, 0, -1, true), "red");
  EXPECT_FALSE(p->GetTokensProperty(InternName("--none"), tokens));
  // A failed lookup empties the output, even though it held "red" from the call before.
  EXPECT_TRUE(tokens.size() == 0);
}

TEST(DeclaredValues, VarIsResolvedWhenStylesAreComputed) {
  TTestPage page("<div style='--w: 40px'><p style='width: var(--w)'>x</p></div>");
  page.Cascade("");
  // The cascade replaces var(--w) with the inherited custom property, so width reads as the plain
  // length.
  EXPECT_EQ(Declared(page.First("p"), "width"), "40px");
}

// A substitution that went past the bound on the tokens is remembered for the elements that see the
// same custom properties, and only for them: an element that declares the property again (or
// below one that does) substitutes its own.
TEST(DeclaredValues, AVarBombFailsOnceForTheElementsThatShareIt) {
  // --v0 has four lengths, and every level repeats the level below four times. --v8 would
  // therefore expand to 4^9 = 262144 lengths, and the test expects this to pass the substitution
  // bound.
  std::string bomb = "--v0: 1px 1px 1px 1px";
  for (int level = 1; level <= 8; ++level) {
    const std::string below = "var(--v" + std::to_string(level - 1) + ")";
    bomb += "; --v" + std::to_string(level) + ": " + below + " " + below + " " + below + " " + below;
  }
  // The section redefines --v8, so p3 resolves to 3px directly. p5 redefines --v0 and so has its
  // own set of custom properties that fails on its own. All the other paragraphs share the div's
  // set.
  TTestPage page("<div id=d style='" + bomb +
                 "'><p id=p1>x</p><p id=p2>x</p><section style='--v8: 3px'><p id=p3>x</p></section>"
                 "<p id=p4>x</p><p id=p5 style='--v0: 2px'>x</p><p>x</p><p>x</p><p>x</p><p>x</p><p>x</p></div>");
  // Resetting the counters makes VarExpansions count only this cascade.
  OrvelWork.Reset();
  page.Cascade("p { width: var(--v8, 9px) }");
  struct TCase {
    const char* Query;
    const char* Width;
  };
  // The bomb's substitution fails: the value stays raw, as without a fallback to fall back to.
  const TCase cases[] = {{"#p1", "tokens(var(--v8 , 9px))"},
                         {"#p2", "tokens(var(--v8 , 9px))"},
                         {"#p3", "3px"},
                         {"#p4", "tokens(var(--v8 , 9px))"},
                         {"#p5", "tokens(var(--v8 , 9px))"}};
  // The raw "tokens(...)" form shows that the fallback 9px was not used when substitution failed.
  for (const TCase& c : cases) EXPECT_EQ(Declared(page.First(c.Query), "width"), c.Width) << c.Query;
  // About once for the div's custom properties and once for p5's own, not once for each of the
  // ten paragraphs that fail: the others fail at once.
  EXPECT_LE(OrvelWork.VarExpansions, 3 * kMaxVarSubstitutionTokens) << OrvelWork.VarExpansions;
}

TEST(Document, FontsAreCachedByDescriptionAndSizeZeroHasNone) {
  TOrvelTestContainer host;
  TOrvelDocument document(&host);
  TOrvelFontDescription description;
  description.Init();
  description.Family = "serif";
  description.Size = 16;
  TOrvelFontMetrics first, second;
  // The same description returns the same handle and metrics with a single cache entry. Size 0
  // gives handle 0 with zeroed metrics and adds no entry.
  const TOrvelFontHandle font = document.GetFont(description, first);
  EXPECT_NE(font, 0u);
  EXPECT_EQ(first.Size, 16);
  EXPECT_EQ(document.GetFont(description, second), font);
  EXPECT_EQ(second.Height, first.Height);
  EXPECT_EQ(document.FontCache.size(), 1u);
  description.Size = 0;
  EXPECT_EQ(document.GetFont(description, second), 0u);
  EXPECT_EQ(second.Height, 0);
  EXPECT_EQ(document.FontCache.size(), 1u);
}

}  // namespace
}  // namespace orvel
