// Elements with equal cascade inputs, or equal computed values, read one computed-values block; a
// change to one of them leaves its twins alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"
#include "engine/style/StyleSharing.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// Two elements share a block exactly when these raw pointers are equal.
const TOrvelSharedValues* BlockOf(const TTestDocument& page, std::string_view query) {
  return page.Find(query)->GetValuesBlock().Get();
}

TEST(StyleSharing, TwinsShareAndOtherInputsDoNot) {
  struct TCase {
    const char* Name;
    const char* Markup;  // two elements #a and #b
    bool Shared;
  };
  // Some rows show that equal computed values are enough. An article parent and a section parent,
  // or a redundant color: black, still share. Rows where a rule, a style or an attribute changes
  // any value do not share. The rule "div > p:first-child" matches only #a, so the two paragraphs
  // in one div differ. The align attribute is matched without case, so center and CENTER share.
  const TCase cases[] = {
      {"siblings of one class", "<p id=a class=x>1</p><p id=b class=x>2</p>", true},
      {"cousins under twin parents", "<div><span id=a>1</span></div><div><span id=b>2</span></div>", true},
      {"a rule for one of them", "<p id=a class=x>1</p><p id=b class=y>2</p>", false},
      {"an empty inline style", "<p id=a style=''>1</p><p id=b>2</p>", true},
      {"an inline style", "<p id=a style='color: blue'>1</p><p id=b>2</p>", false},
      {"a presentational attribute", "<p id=a align=center>1</p><p id=b>2</p>", false},
      {"the same presentational attribute", "<p id=a align=center>1</p><p id=b align=CENTER>2</p>", true},
      {"other presentational attributes", "<p id=a align=center>1</p><p id=b align=right>2</p>", false},
      {"cells of twin rows", "<table><tr><td id=a>1</td></tr><tr><td id=b>2</td></tr></table>", true},
      {"cells of tables with other padding",
       "<table cellpadding=2><tr><td id=a>1</td></tr></table><table cellpadding=3><tr><td id=b>2</td></tr></table>",
       false},
      {"replaced elements", "<img id=a><img id=b>", true},
      {"replaced elements of other sizes", "<img id=a width=10><img id=b width=20>", false},
      {"svg pictures and their shapes", "<svg><circle id=a /></svg><svg><circle id=b /></svg>", true},
      {"other tags, no rules for either", "<x-one id=a>1</x-one><x-two id=b>2</x-two>", true},
      {"other parents with equal values", "<article><p id=a>1</p></article><section><p id=b>2</p></section>", true},
      {"an inline style that changes nothing", "<p id=a style='color: black'>1</p><p id=b>2</p>", true},
      {"only the first child matches", "<div><p id=a>1</p><p id=b>2</p></div>", false},
      {"parents that differ", "<div style='color: red'><p id=a>1</p></div><div><p id=b>2</p></div>", false},
  };
  for (const TCase& c : cases) {
    // Every case gets the same sheet in front, so only the markup differs between rows.
    TTestDocument page(std::string("<!DOCTYPE html><style>.x { color: green } .y { color: gray }"
                                   " div > p:first-child { margin-left: 3px }</style>") +
                       c.Markup);
    EXPECT_EQ(BlockOf(page, "#a") == BlockOf(page, "#b"), c.Shared) << c.Name;
  }
}

TEST(StyleSharing, ARunOfAlikeElementsComputesItsValuesOnce) {
  std::string markup = "<!DOCTYPE html><ul>";
  for (int i = 0; i < 50; ++i) markup += "<li>item <b>bold</b></li>";
  markup += "</ul>";
  // The counters are reset so that they count only the work of building this document.
  OrvelWork.Reset();
  TTestDocument page(markup);
  // html, head, body, ul, the first li and its b; the other 49 li and b are taken from the twins.
  EXPECT_LE(OrvelWork.ComputedValues, 10u);
  // 98 = 49 li + 49 b, each taking its block from the first li and b.
  EXPECT_EQ(OrvelWork.SharedValues, 98u);
  const std::vector<TOrvelElement*> items = page.Document->QuerySelectorAll("li");
  ASSERT_EQ(items.size(), 50u);
  // The first child of each li is its text "item ". The first and the last li's texts read the
  // same values object.
  EXPECT_EQ(items.front()->GetChildren().front()->GetCss(), items.back()->GetChildren().front()->GetCss())
      << "their words read one text block";
}

TEST(StyleSharing, GeneratedContentOfTwinsSharesAndOtherRulesForItDoNot) {
  struct TCase {
    const char* Name;
    const char* Markup;  // two elements #a and #b, each with a ::before element
    bool Shared;
  };
  const TCase cases[] = {
      {"twin paragraphs", "<p id=a>1</p><p id=b>2</p>", true},
      {"an owner rule for one of them", "<p id=a class=x>1</p><p id=b>2</p>", false},
      {"an owner rule for one of them that does not apply now", "<p id=a>1</p><p id=b class=h>2</p>", true},
      {"owners with other values", "<p id=a class=big>1</p><p id=b>2</p>", false},
      {"owners of other tags with equal values", "<div id=a>1</div><p id=b>2</p>", true},
  };
  for (const TCase& c : cases) {
    TTestDocument page(std::string("<!DOCTYPE html><style>p::before, div::before { content: 'g' }"
                                   " p { margin: 0 } div { display: block }"
                                   " .x::before { color: red } .h:hover::before { color: blue }"
                                   " .big { font-size: 30px }</style>") +
                       c.Markup);
    const TOrvelElement* a = page.Find("#a")->GetChildren().front();
    const TOrvelElement* b = page.Find("#b")->GetChildren().front();
    // This guards that the first child really is the generated element before the blocks are
    // compared.
    ASSERT_TRUE(a->IsPseudoElement() && b->IsPseudoElement()) << c.Name;
    EXPECT_EQ(a->GetValuesBlock().Get() == b->GetValuesBlock().Get(), c.Shared) << c.Name;
  }
}

TEST(StyleSharing, HoveringTheOwnerOfOneTwinRestylesItsGeneratedContentAlone) {
  TTestDocument page(
      "<!DOCTYPE html><style>p::before { content: 'g' } p:hover::before { color: red }</style>"
      "<p id=a>one</p><p id=b>two</p>");
  TOrvelElement* a = page.Find("#a");
  const TOrvelElement* before = a->GetChildren().front();
  const TOrvelElement* twin = page.Find("#b")->GetChildren().front();
  // Before any hover, the two ::before elements read one block.
  ASSERT_EQ(before->GetValuesBlock().Get(), twin->GetValuesBlock().Get());
  a->OnMouseOver();
  // UpdateDynamicStyles returns true because the hover changed a style.
  EXPECT_TRUE(page.Document->Root->UpdateDynamicStyles());
  EXPECT_EQ(before->GetCss()->Color.R, 255);
  EXPECT_EQ(twin->GetCss()->Color, TOrvelWebColor::Black()) << "the twin's generated content stays as it was";
  a->OnMouseLeave();
  EXPECT_TRUE(page.Document->Root->UpdateDynamicStyles());
  EXPECT_EQ(before->GetCss()->Color, TOrvelWebColor::Black());
  // After leaving, the generated content finds its twin's block again instead of keeping a private
  // copy.
  EXPECT_EQ(before->GetValuesBlock().Get(), twin->GetValuesBlock().Get()) << "back to its twin's block";
}

TEST(StyleSharing, ParentsThatHandTheSameDownShareTheirTextBlock) {
  TTestDocument page(
      "<!DOCTYPE html><p id=a style='color: red; margin: 3px'>one</p><div id=b>two</div><b id=c>three</b>"
      "<p id=d style='position: relative; top: 2px'>four</p><p id=e style='position: relative; top: 3px'>five</p>");
  const auto text = [&](std::string_view id) { return page.Find(id)->GetChildren().front()->GetCss(); };
  EXPECT_EQ(text("#a"), text("#b")) << "colour and margins are not the text block's";
  // #c is a b element, and its text block differs from the paragraph's.
  EXPECT_NE(text("#a"), text("#c")) << "another font";
  EXPECT_NE(text("#d"), text("#e")) << "relative parents hand their offsets down";
  // The text under the relatively placed #d carries its parent's top of 2px.
  EXPECT_EQ(text("#d")->Top.Value(), 2);
  // A static parent's text stays static.
  EXPECT_EQ(text("#a")->Position, posStatic);
}

TEST(StyleSharing, HoveringOneTwinRestylesItAlone) {
  TTestDocument page("<!DOCTYPE html><style>p:hover { color: red }</style><p id=a>one</p><p id=b>two</p>");
  TOrvelDocument& document = *page.Document;
  TOrvelElement* a = page.Find("#a");
  const TOrvelSharedValues* shared = BlockOf(page, "#b");
  ASSERT_EQ(BlockOf(page, "#a"), shared);
  // The cache size is recorded before the loop so that five hover rounds can be checked for
  // growth.
  const size_t kept = document.StyleSharing.Size();

  // The five rounds check that repeated hover and leave keep returning #a to the shared block.
  for (int i = 0; i < 5; ++i) {
    a->OnMouseOver();
    EXPECT_TRUE(document.Root->UpdateDynamicStyles());
    EXPECT_EQ(page.Css("#a").Color.R, 255);
    EXPECT_EQ(page.Css("#b").Color, TOrvelWebColor::Black()) << "the twin stays as it was";
    EXPECT_EQ(BlockOf(page, "#b"), shared);
    EXPECT_EQ(a->GetChildren().front()->GetCss(), &a->GetValuesBlock()->TextChild()->Values)
        << "the hovered element's words follow it";

    a->OnMouseLeave();
    EXPECT_TRUE(document.Root->UpdateDynamicStyles());
    EXPECT_EQ(page.Css("#a").Color, TOrvelWebColor::Black());
    EXPECT_EQ(BlockOf(page, "#a"), shared) << "back to its twin's block";
  }
  // Five rounds leave at most one block more in the cache than before the loop.
  EXPECT_LE(document.StyleSharing.Size(), kept + 1) << "blocks no element reads leave the cache";
}

TEST(StyleSharing, ChangingTheClassOrAnAttributeOfOneTwinLeavesTheOtherAlone) {
  struct TCase {
    const char* Attribute;
    const char* Value;
  };
  // The rows are a class change and a plain attribute change; each one is matched by the sheet's
  // two rules.
  const TCase cases[] = {{"class", "on"}, {"data-x", "1"}};
  for (const TCase& c : cases) {
    TTestDocument page(
        "<!DOCTYPE html><style>.on, [data-x] { color: red } .on b, [data-x] b { color: blue }</style>"
        "<p id=a>one <b id=ab>b</b></p><p id=b>two <b id=bb>b</b></p>");
    TOrvelDocument& document = *page.Document;
    ASSERT_EQ(BlockOf(page, "#a"), BlockOf(page, "#b"));
    ASSERT_EQ(BlockOf(page, "#ab"), BlockOf(page, "#bb"));
    page.Tag("#a")->SetAttribute(c.Attribute, c.Value);
    // Changed() restyles the document, so the new attribute reaches both #a and its b child.
    document.Changed();
    EXPECT_EQ(page.Css("#a").Color.R, 255) << c.Attribute;
    EXPECT_EQ(page.Css("#ab").Color.B, 255) << c.Attribute;
    EXPECT_EQ(page.Css("#b").Color, TOrvelWebColor::Black()) << c.Attribute;
    EXPECT_EQ(page.Css("#bb").Color, TOrvelWebColor::Black()) << c.Attribute;
    // #a now has its own block, while #b keeps the old one.
    EXPECT_NE(BlockOf(page, "#a"), BlockOf(page, "#b")) << c.Attribute;
  }
}

TEST(StyleSharing, ElementsWhoseAttributesDeclareTheSameShareOneCopyOfTheDeclarations) {
  TTestDocument page(
      "<!DOCTYPE html><table><tr><td id=a>1</td><td id=b>2</td><td id=c align=right>3</td></tr></table>");
  // #a and #b have no attributes of their own, and they read the same presentational style object
  // by identity.
  EXPECT_EQ(&page.Tag("#a")->GetPresentationalStyle(), &page.Tag("#b")->GetPresentationalStyle());
  EXPECT_NE(&page.Tag("#a")->GetPresentationalStyle(), &page.Tag("#c")->GetPresentationalStyle());
  EXPECT_EQ(page.Css("#a").TextAlign, taLeft);
  // align=right gives taWebkitRight, while the cells without it read taLeft.
  EXPECT_EQ(page.Css("#c").TextAlign, taWebkitRight);
}

TEST(StyleSharing, ReplacedTwinsGetTheirDisplayBeforeTheyShare) {
  TTestDocument page("<!DOCTYPE html><img id=a><img id=b><svg id=c></svg><svg id=d></svg>");
  // img and svg are made inline-block before the sharing lookup, so each pair shares one block
  // that already holds inline-block.
  for (const char* id : {"#a", "#b", "#c", "#d"}) EXPECT_EQ(page.Css(id).Display, dispInlineBlock) << id;
  EXPECT_EQ(BlockOf(page, "#a"), BlockOf(page, "#b"));
  EXPECT_EQ(BlockOf(page, "#c"), BlockOf(page, "#d"));
}

TEST(StyleSharing, AChangeAfterTheComputationCopiesASharedBlockFirst) {
  TTestDocument page("<!DOCTYPE html><p id=a>one</p><p id=b>two</p>");
  ASSERT_EQ(BlockOf(page, "#a"), BlockOf(page, "#b"));
  // MutableCss on a shared block first copies it, so #b keeps dispBlock.
  page.Find("#a")->MutableCss().Display = dispNone;
  EXPECT_EQ(page.Css("#a").Display, dispNone);
  EXPECT_EQ(page.Css("#b").Display, dispBlock);
  EXPECT_EQ(page.Css("#a").GetFontSize(), page.Css("#b").GetFontSize()) << "the copy keeps the other values";
  const TOrvelSharedValues* own = BlockOf(page, "#a");
  // #a alone now reads the copy, and a second change writes into that copy without another one.
  page.Find("#a")->MutableCss().Display = dispInline;
  EXPECT_EQ(BlockOf(page, "#a"), own) << "a block read by one element alone is changed in place";
}

TEST(StyleSharing, OpeningOneOfTwoClosedDetailsShowsOnlyItsOwnText) {
  TTestDocument page(
      "<!DOCTYPE html><details id=d1><summary id=s1>S</summary>one</details>"
      "<details id=d2><summary id=s2>S</summary>two</details>");
  // The last child of each details is its text after the summary.
  const TOrvelElement* one = page.Find("#d1")->GetChildren().back();
  const TOrvelElement* two = page.Find("#d2")->GetChildren().back();
  ASSERT_EQ(BlockOf(page, "#d1"), BlockOf(page, "#d2"));
  EXPECT_EQ(one->GetCss()->Display, dispNone);
  EXPECT_EQ(two->GetCss()->Display, dispNone);
  // Clicking the summary opens only #d1, so only its text turns visible as inline text.
  EXPECT_TRUE(page.Find("#s1")->OnClick());
  EXPECT_EQ(one->GetCss()->Display, dispInlineText);
  EXPECT_EQ(two->GetCss()->Display, dispNone) << "the closed twin keeps its text hidden";
}

TEST(StyleSharing, WordsTheirParentLetGoOfKeepTheirValuesWhileItsBlockMovesOn) {
  // The document keeps the words until the render tree that may draw them is gone; the parent's
  // next block no longer reaches them, and its old one goes.
  TTestDocument page("<!DOCTYPE html><style>p:hover { font-size: 30px }</style><p id=a>one two</p>");
  TOrvelElement* a = page.Find("#a");
  const TOrvelElement* word = a->GetChildren().front();
  // The size is taken while the word still belongs to the paragraph, to compare after hover sets
  // the paragraph to 30px.
  const float size = word->GetCss()->GetFontSize();
  // The paragraph drops its children; the word pointer stays usable because the document keeps it.
  a->ClearChildren();
  a->OnMouseOver();
  EXPECT_TRUE(page.Document->Root->UpdateDynamicStyles());
  EXPECT_EQ(page.Css("#a").GetFontSize(), 30);
  EXPECT_EQ(word->GetCss()->GetFontSize(), size) << "the values the word was drawn with";
}

// The cache answers from the keys that found a block last as its table does: each of more keys
// than it recalls finds its own block in every order, a block that went is found under none of its
// keys (also the one that found it last), and a key kept anew finds its new block.
TEST(StyleSharing, RecentKeysFindWhatTheTableHolds) {
  TOrvelStyleSharing sharing;
  const TOrvelValuesRef parent = TOrvelSharedValues::Create();
  constexpr int kKeys = 7;
  std::vector<TOrvelSharingKey> keys;
  std::vector<TOrvelValuesRef> blocks;
  for (int i = 0; i < kKeys; ++i) {
    // The seven keys share the parent and differ only in i, so each key names its own block.
    keys.push_back({parent.Get(), nullptr, nullptr, nullptr, i, 0, 1});
    blocks.push_back(TOrvelSharedValues::Create());
    sharing.Keep(blocks.back(), keys.back(), parent);
  }
  // A second key of block 3: the element that missed finds it by its values.
  const TOrvelSharingKey other{parent.Get(), nullptr, nullptr, nullptr, 3, 0, 2};
  sharing.Keep(blocks[3], other, parent);
  const std::vector<int> orders[] = {
      {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {0, 1, 0, 1, 2, 0, 6, 0}, {3, 3, 5, 3}};
  for (const std::vector<int>& order : orders) {
    for (const int i : order) EXPECT_EQ(sharing.Find(keys[i]).Get(), blocks[i].Get()) << "key " << i;
  }
  EXPECT_EQ(sharing.Find(other).Get(), blocks[3].Get());

  for (const int gone : {3, 0}) {
    // The lookup makes this key the most recent one before its block goes.
    sharing.Find(keys[gone]);  // recalled last
    // Once the test drops its reference, the cache answers null; it does not keep the block alive.
    blocks[gone].Reset();
    EXPECT_EQ(sharing.Find(keys[gone]).Get(), nullptr) << "block " << gone << " went";
  }
  EXPECT_EQ(sharing.Find(other).Get(), nullptr) << "block 3 went under its second key too";
  // The surviving blocks are still found under their keys after the two losses.
  for (const int i : {1, 2, 4, 5, 6}) EXPECT_EQ(sharing.Find(keys[i]).Get(), blocks[i].Get()) << "key " << i;

  blocks[3] = TOrvelSharedValues::Create();
  // Only keys[3] is kept again, so the second key of the old block 3 still finds nothing.
  sharing.Keep(blocks[3], keys[3], parent);
  EXPECT_EQ(sharing.Find(keys[3]).Get(), blocks[3].Get());
  EXPECT_EQ(sharing.Find(other).Get(), nullptr);
}

}  // namespace
}  // namespace orvel
