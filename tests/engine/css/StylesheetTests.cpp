/*
 * Checks TOrvelStylesheet. Parsing stylesheet text turns style rules into Selectors that point at
 * shared Styles and carry consecutive Orders. @media blocks build chains of media query lists,
 * whose results EvaluateMedia sets and MediaResultDiffers compares. SortSelectors orders selectors
 * by specificity, then source order, and builds the id, class, tag and universal buckets that the
 * SelectorsBy lookups read. @font-face rules become registry entries only when FontFaceEntries
 * points at a registry.
 */
#include "engine/css/Stylesheet.h"

#include "engine/base/StringId.h"
#include "engine/css/Style.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// Builds screen media features with the given width and a fixed height of 600 and color depth of
// 8, so only the width varies between calls.
TOrvelMediaFeatures Screen(float width) {
  TOrvelMediaFeatures media;
  media.MediaType = kMediaTypeScreen;
  media.Width = width;
  media.Height = 600;
  media.Color = 8;
  return media;
}

// Each selector's rightmost compound as its type and its conditions' names ("div", "*.a#b",
// "*:hover"), in the sheet's order.
std::string DumpOrder(const TOrvelStylesheet& sheet) {
  std::string text;
  for (const auto& selector : sheet.Selectors) {
    if (!text.empty()) text += " ";
    text += NameOfId(selector->Right.TagId);
    for (const TOrvelAttrSelector& condition : selector->Right.Conditions) {
      // Id conditions print "#", class conditions print ".", and every other kind prints ":".
      text += (condition.Kind == askId ? "#" : condition.Kind == askClass ? "." : ":") + NameOfId(condition.NameId);
    }
  }
  return text;
}

std::string DumpBucket(const TOrvelStylesheet::TSelectorBucket* bucket) {
  // A missing bucket prints "null". An existing but empty bucket prints an empty string, which
  // keeps the two cases apart.
  if (bucket == nullptr) return "null";
  std::string text;
  for (const TOrvelCssSelector* selector : *bucket) text += (text.empty() ? "" : " ") + std::to_string(selector->Order);
  return text;
}

// "a, b" is one rule with two selectors sharing one Style, and "c {}" gets its own empty Style.
// The nested rule adds no selector of its own, so there are four selectors and three Styles.
TEST(Stylesheet, StyleRulesGetOneStyleAndConsecutiveOrders) {
  TOrvelStylesheet sheet;
  sheet.ParseText("a, b { color: red } c {} d { & e { color: red } }", "", false, nullptr, true);
  ASSERT_EQ(sheet.Selectors.size(), 4u);
  ASSERT_EQ(sheet.Styles.size(), 3u);
  EXPECT_EQ(sheet.Selectors[0]->Style, sheet.Styles[0].get());
  EXPECT_EQ(sheet.Selectors[1]->Style, sheet.Styles[0].get());
  EXPECT_FALSE(sheet.Styles[0]->IsEmpty());
  EXPECT_TRUE(sheet.Styles[1]->IsEmpty());
  EXPECT_TRUE(sheet.Styles[2]->IsEmpty());  // the nested rule is not applied
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet.Selectors[i]->Order, i);
    EXPECT_EQ(sheet.Selectors[i]->Media, nullptr);
    EXPECT_EQ(sheet.Selectors[i]->Specificity.Types, 1);
  }
  // NextOrder is the order the next parsed selector will get.
  EXPECT_EQ(sheet.NextOrder, 4);
}

// One unknown pseudo-class drops every selector of its rule, together with the rule's Style. d is
// unaffected.
TEST(Stylesheet, AnInvalidSelectorDropsTheWholeRule) {
  TOrvelStylesheet sheet;
  sheet.ParseText("a, b:nope, c { color: red } d { color: blue }", "", false, nullptr, true);
  EXPECT_EQ(DumpOrder(sheet), "d");
  EXPECT_EQ(sheet.Styles.size(), 1u);
}

// @charset, @import, @namespace, @keyframes and statement @layer add nothing, and "@media print;"
// without a block makes no media list. The rules inside @supports and @layer blocks are applied
// with no condition attached.
TEST(Stylesheet, IgnoredAndUnconditionalAtRules) {
  TOrvelStylesheet sheet;
  sheet.ParseText(
      "@charset \"UTF-8\"; @import url(x.css); @namespace svg url(http://www.w3.org/2000/svg);"
      "@keyframes k { from { color: red } } @layer base; @media print;"
      "@supports (display: grid) { a { color: red } } @LAYER base { b { color: red } }",
      "", false, nullptr, true);
  EXPECT_EQ(DumpOrder(sheet), "a b");
  EXPECT_TRUE(sheet.MediaListLists.empty());
  EXPECT_EQ(sheet.Selectors[0]->Media, nullptr);
  // With no media-conditioned rules, no two media feature sets can differ.
  EXPECT_FALSE(sheet.MediaResultDiffers(Screen(100), Screen(1000)));
}

// Each @media inside another gets a chain listing every enclosing media list, outermost first,
// sharing the outer list rather than a copy of it. @supports adds nothing to the chain. At width
// 400 the outer screen list matches but min-width 500 fails; at 600 both match; print fails both.
TEST(Stylesheet, NestedMediaRulesMakeChainsOfEveryEnclosingList) {
  TOrvelStylesheet sheet;
  sheet.ParseText("@media screen { a {} @media (min-width: 500px) { @supports (x: y) { b {} } } } c {}", "", false,
                  nullptr, true);
  ASSERT_EQ(DumpOrder(sheet), "a b c");
  ASSERT_EQ(sheet.MediaLists.size(), 2u);
  ASSERT_EQ(sheet.MediaListLists.size(), 2u);
  const TOrvelMediaQueryListList* outer = sheet.Selectors[0]->Media;
  const TOrvelMediaQueryListList* inner = sheet.Selectors[1]->Media;
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->Lists.size(), 1u);
  ASSERT_EQ(inner->Lists.size(), 2u);
  EXPECT_EQ(inner->Lists[0], outer->Lists[0]);
  EXPECT_EQ(sheet.Selectors[2]->Media, nullptr);

  sheet.EvaluateMedia(Screen(400));
  EXPECT_TRUE(outer->GetMatches());
  EXPECT_FALSE(inner->GetMatches());
  sheet.EvaluateMedia(Screen(600));
  EXPECT_TRUE(inner->GetMatches());
  TOrvelMediaFeatures print = Screen(600);
  print.MediaType = kMediaTypePrint;
  sheet.EvaluateMedia(print);
  EXPECT_FALSE(outer->GetMatches());
  EXPECT_FALSE(inner->GetMatches());

  // MediaResultDiffers evaluates afresh and keeps the results of the last EvaluateMedia.
  EXPECT_TRUE(sheet.MediaResultDiffers(Screen(400), Screen(600)));
  EXPECT_FALSE(sheet.MediaResultDiffers(Screen(600), Screen(700)));
  EXPECT_FALSE(inner->GetMatches());
}

TEST(Stylesheet, MediaAttributeChainEnclosesTheText) {
  TOrvelStylesheet sheet;
  // A media chain made from "screen" with no parent then encloses every rule of the parsed text.
  const TOrvelMediaQueryListList* attribute = sheet.AddMediaChain(ParseMediaQueryListText("screen"), nullptr);
  sheet.ParseText("a {} @media (min-width: 500px) { b {} }", "", false, attribute, true);
  ASSERT_EQ(sheet.Selectors.size(), 2u);
  EXPECT_EQ(sheet.Selectors[0]->Media, attribute);
  ASSERT_EQ(sheet.Selectors[1]->Media->Lists.size(), 2u);
  EXPECT_EQ(sheet.Selectors[1]->Media->Lists[0], attribute->Lists[0]);
  // Two media lists are held: screen and the min-width list.
  EXPECT_EQ(sheet.MediaLists.size(), 2u);
}

// The specificity order is * first, then single types, then "li b" with two types, then type plus
// class, then the id. div stays before a because of source order. "li b" dumps as b because only
// the rightmost compound is shown.
TEST(Stylesheet, SortOrdersBySpecificityThenSourceOrder) {
  TOrvelStylesheet sheet;
  sheet.ParseText("p.x {} div {} #i {} a {} span.y {} * {} li b {}", "", false, nullptr, true);
  sheet.SortSelectors();
  EXPECT_EQ(DumpOrder(sheet), "* div a b p.x span.y *#i");
  // Rules added later need another sort; equal specificities stay in source order.
  sheet.ParseText("em {}", "", false, nullptr, true);
  sheet.SortSelectors();
  // em ties with div and a, so it follows them in source order, and it comes before "li b".
  EXPECT_EQ(DumpOrder(sheet), "* div a em b p.x span.y *#i");
}

// Each selector lands in one bucket: by id if it has one, else by class, else by tag, else
// universal. Attribute and pseudo-class conditions are not keys. p.c.a lands under c, its first
// class. Within a bucket the sorted order holds, so .a (6) comes before div.a (1).
TEST(Stylesheet, EachSelectorGoesIntoOneBucket) {
  TOrvelStylesheet sheet;
  sheet.ParseText(".a#b {} div.a {} a[href] {} *:hover {} [x] {} a {} .a {} p.c.a {}", "", false, nullptr, true);
  EXPECT_EQ(sheet.SelectorsByTag(osid_a), nullptr);  // no index before the first sort
  EXPECT_EQ(sheet.UniversalSelectors(), nullptr);
  sheet.SortSelectors();
  ASSERT_TRUE(sheet.Indexed());
  EXPECT_EQ(DumpBucket(sheet.SelectorsById(InternName("b"))), "0");
  EXPECT_EQ(DumpBucket(sheet.SelectorsByClass(InternName("a"))), "6 1");  // .a, then div.a (more specific)
  EXPECT_EQ(DumpBucket(sheet.SelectorsByClass(InternName("c"))), "7");
  EXPECT_EQ(DumpBucket(sheet.SelectorsByTag(osid_a)), "5 2");
  EXPECT_EQ(DumpBucket(sheet.UniversalSelectors()), "3 4");
  // div.a went to the class bucket, so no tag bucket exists for div.
  EXPECT_EQ(sheet.SelectorsByTag(osid_div), nullptr);
  EXPECT_EQ(sheet.SelectorsById(InternName("a")), nullptr);
  sheet.ClearIndex();
  EXPECT_FALSE(sheet.Indexed());
  EXPECT_EQ(sheet.SelectorsByClass(InternName("a")), nullptr);
}

// The orders follow source position: .k 0, #k 1, k 2, k.x 3 (class x), then .c<n> at 4 + 2n and
// #i<n> at 5 + 2n. For example, .c10 is 24 and #i10 is 25.
TEST(Stylesheet, ManyKeysAndOneNameOfEveryKindKeepTheirOwnBuckets) {
  // Enough keys that their slots collide; the name "k" is a class, an id and a tag at once.
  std::string css = ".k {} #k {} k {} k.x {}";
  for (int at = 0; at < 300; ++at) css += " .c" + std::to_string(at) + " {} #i" + std::to_string(at) + " {}";
  TOrvelStylesheet sheet;
  sheet.ParseText(css, "", false, nullptr, true);
  sheet.SortSelectors();
  EXPECT_EQ(DumpBucket(sheet.SelectorsByClass(InternName("k"))), "0");
  EXPECT_EQ(DumpBucket(sheet.SelectorsById(InternName("k"))), "1");
  EXPECT_EQ(DumpBucket(sheet.SelectorsByTag(InternName("k"))), "2");
  EXPECT_EQ(DumpBucket(sheet.SelectorsByClass(InternName("x"))), "3");
  for (int at = 0; at < 300; ++at) {
    // Labels any failure with the key number.
    SCOPED_TRACE(at);
    EXPECT_EQ(DumpBucket(sheet.SelectorsByClass(InternName("c" + std::to_string(at)))), std::to_string(4 + 2 * at));
    EXPECT_EQ(DumpBucket(sheet.SelectorsById(InternName("i" + std::to_string(at)))), std::to_string(5 + 2 * at));
  }
  EXPECT_EQ(sheet.SelectorsByClass(InternName("c300")), nullptr);
  // A class name looked up as an id must not be found.
  EXPECT_EQ(sheet.SelectorsById(InternName("c1")), nullptr);
  // After sorting the universal bucket exists even when empty, so it prints "" rather than "null".
  EXPECT_EQ(DumpBucket(sheet.UniversalSelectors()), "");
}

// Sorting an empty sheet still builds the index: tag and class lookups answer null, while the
// universal bucket exists but is empty.
TEST(Stylesheet, AnEmptySheetHasAnIndexWithoutBuckets) {
  TOrvelStylesheet sheet;
  sheet.SortSelectors();
  ASSERT_TRUE(sheet.Indexed());
  EXPECT_EQ(sheet.SelectorsByTag(osid_div), nullptr);
  EXPECT_EQ(sheet.SelectorsByClass(InternName("a")), nullptr);
  EXPECT_EQ(DumpBucket(sheet.UniversalSelectors()), "");
}

TEST(Stylesheet, FontFaceRulesGoToTheRegistryWhenOneIsSet) {
  const std::string css = "@font-face { font-family: X; src: url(x.ttf) } @font-face { src: url(y.ttf) } a {}";
  // Without a registry, the @font-face rules are skipped and only the style rule yields a
  // selector.
  TOrvelStylesheet userAgent;
  userAgent.ParseText(css, "http://h/", false, nullptr, true);
  EXPECT_EQ(userAgent.Selectors.size(), 1u);

  TOrvelFontFaceRegistry registry;
  TOrvelStylesheet author;
  author.FontFaceEntries = &registry.Entries;
  // The font-face rules sit inside @media print, which does not keep them out of the registry.
  author.ParseText("@media print { " + css + " }", "http://h/css/", false, nullptr, true);
  ASSERT_EQ(registry.Entries.size(), 1u);  // the second rule has no family
  EXPECT_EQ(registry.Entries[0]->Family, "X");
  // The entry records the base URL passed to ParseText for the sheet.
  EXPECT_EQ(registry.Entries[0]->BaseUrl, "http://h/css/");
}

TEST(Stylesheet, QuirksAndFlatTokensReachTheSelectors) {
  TOrvelStylesheet sheet;
  // The third argument enables quirks, which lowercases the id and class values; tokens without
  // component-value grouping are parsed too.
  sheet.AddRules(TokenizeCss("#Foo .Bar { color: red }"), "", true, nullptr, true);
  ASSERT_EQ(sheet.Selectors.size(), 1u);
  EXPECT_EQ(sheet.Selectors[0]->Right.Conditions[0].Value, "bar");
  // Left is the compound left of the descendant combinator, here #Foo.
  EXPECT_EQ(sheet.Selectors[0]->Left->Right.Conditions[0].Value, "foo");
  EXPECT_FALSE(sheet.Styles[0]->IsEmpty());
}

}  // namespace
}  // namespace orvel
