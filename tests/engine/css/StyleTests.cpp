/*
 * Checks TOrvelStyle, a block of parsed CSS declarations, and TOrvelPropertyValue, the value each
 * declaration holds. Declarations enter through ParseDeclarationsText or ParseDeclarations. They
 * are read back through GetProperty and Properties, and blocks combine through MergeFrom, given
 * one block or a list of several. The dump helpers turn a block into text, so a whole outcome is
 * compared as one string, where "!" marks an important value. Later cases check that copies share
 * lists and texts, that values owning memory are destroyed, and that calc values needing font or
 * viewport metrics stay deferred until ResolveDeferredCalc or ResolveAllDeferredCalc runs.
 */
#include "engine/css/Style.h"

#include "engine/base/StringId.h"
#include "engine/css/CssCalc.h"
#include "engine/css/CssParser.h"
#include "tests/engine/css/CssTestSupport.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {
namespace {

// Within one block, a later declaration of a property replaces an earlier one unless the earlier
// is important and the later is not. In the fourth case, green cannot replace the important blue.
// "! IMPORTANT", with a space and in capitals, still counts as important.
TEST(Style, ImportanceWithinOneBlock) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"color: red; color: blue", "color: color rgba(0,0,255,255)"},
      {"color: red !important; color: blue", "color: color rgba(255,0,0,255) !"},
      {"color: red !important; color: blue !important", "color: color rgba(0,0,255,255) !"},
      {"color: red; color: blue !important; color: green", "color: color rgba(0,0,255,255) !"},
      {"color: red; color: bogus", "color: color rgba(255,0,0,255)"},  // a refused value leaves the earlier one
      {"color: red ! IMPORTANT", "color: color rgba(255,0,0,255) !"},
  };
  // The declaration text goes into the failure message, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(DumpDeclarations(c.text), c.expected) << "declarations: " << c.text;
}

// The important width survives merges in both orders, while properties present on only one side,
// such as min-width, are simply added.
TEST(Style, ImportanceThroughMergeFrom) {
  TOrvelStyle normal, important;
  normal.ParseDeclarationsText("width: 1px; height: 1px", "");
  important.ParseDeclarationsText("width: 2px !important; min-width: 2px", "");

  // Merging into a copy leaves normal untouched, so it can be merged again below.
  TOrvelStyle merged = normal;
  merged.MergeFrom(important);
  EXPECT_EQ(DumpStyle(merged), "width: length 2px !; height: length 1px; min-width: length 2px");
  merged.MergeFrom(normal);  // the later normal width loses, the later normal height wins
  EXPECT_EQ(DumpStyle(merged), "width: length 2px !; height: length 1px; min-width: length 2px");

  TOrvelStyle reverse = important;
  reverse.MergeFrom(normal);
  EXPECT_EQ(DumpStyle(reverse), "width: length 2px !; height: length 1px; min-width: length 2px");
  // Merging a block into itself must leave it as it was.
  reverse.MergeFrom(reverse);
  EXPECT_EQ(DumpStyle(reverse), "width: length 2px !; height: length 1px; min-width: length 2px");
}

// Merging walks both blocks in id order; the result is what storing the other block's values one by
// one gives, whatever the ids' interleaving, custom properties among them.
TEST(Style, MergeFromInterleavesIdsAndAnswersEveryProperty) {
  struct Case {
    std::string_view into;
    std::string_view from;
  };
  const Case cases[] = {
      {"", "color: red; width: 1px"},
      {"color: red; width: 1px", ""},
      {"width: 1px", "color: red"},
      {"color: red", "width: 1px"},
      {"color: red; width: 1px; --a: x", "height: 2px; --b: y; color: blue"},
      {"margin-top: 1px; z-index: 2 !important; --b: 1", "z-index: 3; margin-top: 4px; --a: 2; --b: 3; top: 1px"},
      {"--a: 1; --c: 3", "--b: 2; color: red"},
  };
  for (const Case& c : cases) {
    TOrvelStyle into, from, expected;
    into.ParseDeclarationsText(c.into, "");
    from.ParseDeclarationsText(c.from, "");
    // The reference result is built from the same text, then given from's entries one by one
    // through SetProperty in from's order.
    expected.ParseDeclarationsText(c.into, "");
    for (const TOrvelStyle::TEntry& entry : from.Properties()) expected.SetProperty(entry.Id, entry.Value);
    into.MergeFrom(from);
    EXPECT_EQ(DumpStyle(into), DumpStyle(expected)) << c.into << " | " << c.from;
    // Each property the reference holds must also be answered by the merged block.
    for (const TOrvelStyle::TEntry& entry : expected.Properties())
      EXPECT_NE(into.GetProperty(entry.Id).Kind(), pvkNone) << NameOfId(entry.Id) << " after " << c.from;
    // max-width is declared in no case, so it must answer pvkNone after every merge.
    EXPECT_EQ(into.GetProperty(osid_max_width).Kind(), pvkNone);
  }
}

// Several blocks at once give what merging them one after another gives: the importance rule across
// all of them, the receiving block's own values (moved, not copied) and custom properties included.
TEST(Style, MergeFromSeveralBlocksEqualsMergingInTurn) {
  struct Case {
    std::string_view into;
    std::vector<std::string_view> from;
  };
  // The cases cover an empty receiving block, empty blocks in the list, importance set in any of
  // the blocks and custom properties on either side.
  const Case cases[] = {
      {"", {"color: red; width: 1px", "width: 2px; height: 3px", "color: blue"}},
      {"width: 1px !important; content: 'a'", {"width: 2px; content: 'b'", "height: 1px", "width: 3px !important"}},
      {"color: red", {"color: blue !important", "color: green", "color: black !important; top: 1px"}},
      {"margin-top: 1px", {"", "z-index: 2 !important", "", "z-index: 3; margin-top: 4px"}},
      {"--a: 1; color: red", {"--b: 2; color: blue", "width: 1px"}},
      {"color: red", {"--a: 1", "color: blue; --a: 2"}},
      {"", {"font-family: serif; content: 'x'", "content: 'y' !important", "content: 'z'"}},
  };
  for (const Case& c : cases) {
    // The vector is sized once before pointers are taken, and it is never resized, so the
    // addresses in pointers stay valid.
    std::vector<TOrvelStyle> blocks(c.from.size());
    std::vector<const TOrvelStyle*> pointers;
    for (size_t i = 0; i < c.from.size(); ++i) {
      blocks[i].ParseDeclarationsText(c.from[i], "");
      pointers.push_back(&blocks[i]);
    }
    TOrvelStyle together, inTurn;
    together.ParseDeclarationsText(c.into, "");
    inTurn.ParseDeclarationsText(c.into, "");
    // Merges the whole list at once through the overload taking block pointers.
    together.MergeFrom(pointers);
    // The reference merges each block in turn, in the list's order.
    for (const TOrvelStyle& block : blocks) inTurn.MergeFrom(block);
    EXPECT_EQ(DumpStyle(together), DumpStyle(inTurn)) << c.into;
    EXPECT_EQ(together.GetProperty(osid_max_width).Kind(), pvkNone) << c.into;
    for (const TOrvelStyle::TEntry& entry : inTurn.Properties())
      EXPECT_NE(together.GetProperty(entry.Id).Kind(), pvkNone) << NameOfId(entry.Id) << " into " << c.into;
    // The blocks merged from stay as they were.
    for (size_t i = 0; i < c.from.size(); ++i) {
      // Parsing the same text again gives an untouched block to compare each merged-from block
      // against.
      TOrvelStyle again;
      again.ParseDeclarationsText(c.from[i], "");
      EXPECT_EQ(DumpStyle(blocks[i]), DumpStyle(again)) << c.from[i];
    }
  }
}

// Every way a block changes keeps each held value answered by its own entry, and every other known
// property answered as absent: ids across all words of the id bits, in any order of storing, through
// both merges, and after clearing.
TEST(Style, EveryChangeKeepsEachValueFoundInItsPlace) {
  // Checks two things. GetProperty must return the very Value stored in the entry, compared by
  // address, so lookup reaches the stored slot. Every predefined id not held must answer pvkNone.
  const auto expectConsistent = [](const TOrvelStyle& style, std::string_view step) {
    std::vector<bool> held(kPredefinedNameCount, false);
    for (const TOrvelStyle::TEntry& entry : style.Properties()) {
      EXPECT_EQ(&style.GetProperty(entry.Id), &entry.Value) << NameOfId(entry.Id) << " after " << step;
      // Ids outside the predefined range are left out of held, which keeps the indexing in bounds.
      if (entry.Id < kPredefinedNameCount) held[static_cast<size_t>(entry.Id)] = true;
    }
    for (int32_t id = 0; id < kPredefinedNameCount; ++id) {
      if (held[static_cast<size_t>(id)]) continue;
      EXPECT_EQ(style.GetProperty(id).Kind(), pvkNone) << NameOfId(id) << " after " << step;
    }
  };
  // Ids from the last word of bits first, then from the first, then between.
  const std::vector<int32_t> ids = {kPredefinedNameCount - 1, 0, 64, 63, 130, 200, 1, kPredefinedNameCount - 2, 128};
  // The ids are not in ascending order, so stores land before, after and between ids already held.
  TOrvelStyle style;
  for (const int32_t id : ids) {
    TOrvelPropertyValue value;
    // The number equals the id, which keeps every stored value distinct.
    value.SetNumber(static_cast<float>(id), false);
    style.SetProperty(id, value);
    expectConsistent(style, "storing " + NameOfId(id));
  }
  TOrvelStyle rule, other, custom;
  rule.ParseDeclarationsText("color: red; width: 1px; z-index: 2", "");
  other.ParseDeclarationsText("height: 2px; color: blue; top: 1px", "");
  custom.ParseDeclarationsText("--x: 1; left: 2px", "");
  style.MergeFrom(rule);
  expectConsistent(style, "a merge");
  // This list includes a custom property through custom; the one below holds only predefined
  // properties, so the several-block merge runs both with and without one.
  const TOrvelStyle* several[] = {&other, &rule, &custom};
  style.MergeFrom(several);
  expectConsistent(style, "a merge of several");
  const TOrvelStyle* known[] = {&other, &rule};
  style.MergeFrom(known);
  expectConsistent(style, "a merge of several known");
  // A receiving block that starts empty is a separate case for MergeFrom.
  TOrvelStyle empty;
  empty.MergeFrom(other);
  expectConsistent(empty, "a merge into an empty block");
  style.Clear();
  expectConsistent(style, "clearing");
  // A cleared block must accept merges again.
  style.MergeFrom(known);
  expectConsistent(style, "a merge after clearing");
}

// A box shorthand expands to top, right, bottom and left. Two values repeat as top/bottom and
// right/left, and with three the left copies the right. Five values, or a non-length value, refuse
// the whole declaration, so no side is set and the result is empty. Margins accept negatives and
// auto (shown as keyword 0), while padding refuses a negative.
TEST(Style, BoxSidesFromOneToFourValues) {
  struct Case {
    std::string_view text;
    std::string_view expected;  // top right bottom left
  };
  const Case cases[] = {
      {"margin: 1px", "1px 1px 1px 1px"},
      {"margin: 1px 2px", "1px 2px 1px 2px"},
      {"margin: 1px 2px 3px", "1px 2px 3px 2px"},
      {"margin: 1px 2px 3px 4px", "1px 2px 3px 4px"},
      {"margin: auto -1% 0 calc(10% + 1px)", "keyword 0 -1% 0px calc(1px + 10%)"},
      {"margin: 1px 2px 3px 4px 5px", ""},
      {"margin: 1px red", ""},
      {"padding: 1px 2px", "1px 2px 1px 2px"},
      {"padding: 1px -2px", ""},
  };
  for (const Case& c : cases) {
    TOrvelStyle style;
    style.ParseDeclarationsText(c.text, "");
    std::string sides;
    const bool margin = c.text.starts_with("margin");
    for (int32_t side = 0; side < 4; ++side) {
      // Adding side to the top id requires the four side ids to be consecutive, in the order top,
      // right, bottom, left.
      const TOrvelPropertyValue& value = style.GetProperty((margin ? osid_margin_top : osid_padding_top) + side);
      // Only length values are appended, so an empty string means no side was stored.
      if (value.Kind() == pvkLength) sides += (side > 0 ? " " : "") + DescribeLength(value.Length());
    }
    EXPECT_EQ(sides, c.expected) << "declaration: " << c.text;
  }

  TOrvelStyle style;
  // Two keyword indices expand like a two-value shorthand: top and bottom get 4, right and left
  // get 5, all marked important because of the true argument.
  const int32_t indices[] = {4, 5};
  style.SetBoxSideKeywords(osid_border_top_style, indices, true);
  // With three colors the left side copies the right side's transparent. currentcolor stays
  // symbolic in the dump.
  const TOrvelWebColor colors[] = {TOrvelWebColor::Black(), TOrvelWebColor::Transparent(),
                                   TOrvelWebColor::CurrentColor()};
  style.SetBoxSideColors(osid_border_top_color, colors, false);
  EXPECT_EQ(DumpStyle(style),
            "border-top-style: keyword 4 !; border-right-style: keyword 5 !; border-bottom-style: keyword 4 !; "
            "border-left-style: keyword 5 !; border-top-color: color rgba(0,0,0,255); border-right-color: color "
            "rgba(0,0,0,0); border-bottom-color: color currentcolor; border-left-color: color rgba(0,0,0,0)");
}

// inherit, in any letter case, reaches every longhand of a shorthand and carries its importance.
// currentcolor on color becomes inherit but stays a color on background-color. initial, unset, and
// inherit mixed with other values are all refused.
TEST(Style, InheritReachesTheLonghandsOfAShorthand) {
  EXPECT_EQ(DumpDeclarations("margin: INHERIT"),
            "margin-top: inherit; margin-right: inherit; margin-bottom: inherit; margin-left: inherit");
  EXPECT_EQ(DumpDeclarations("border-color: inherit !important"),
            "border-top-color: inherit !; border-right-color: inherit !; border-bottom-color: inherit !; "
            "border-left-color: inherit !");
  EXPECT_EQ(DumpDeclarations("width: inherit; --x: inherit"), "width: inherit; --x: inherit");
  EXPECT_EQ(DumpDeclarations("color: currentcolor"), "color: inherit");
  EXPECT_EQ(DumpDeclarations("background-color: currentColor"), "background-color: color currentcolor");
  EXPECT_EQ(DumpDeclarations("width: initial; height: unset; margin: inherit 1px"), "");
}

// Alias names are mapped to their target property before the value grammar runs, and an inherit
// given to an alias lands on the target too. An empty value is dropped, and keywords match in any
// case. The oversized z-index still replaces 1e3. A custom property with an empty name, or with an
// unmatched closing parenthesis, is refused. An important custom property keeps the flag, and
// !important stays out of its tokens.
TEST(Style, PropertyRulesBeforeTheGrammar) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"word-wrap: break-word", "overflow-wrap: keyword 1"},
      {"word-wrap: inherit", "overflow-wrap: inherit"},
      {"overflow-y: scroll", "overflow: keyword 2"},
      {"overflow-x: hidden; overflow-x: inherit", ""},
      {"font-variant-caps: titling-caps", "font-variant: keyword 1"},
      {"grid-row-gap: 2px", "row-gap: length 2px"},
      {"width: ; display: FLEX", "display: keyword 16"},
      {"width: 2fr; width: 1em", "width: length 1em"},  // fr is refused outside grid track lists
      {"width: -5px; width: auto auto", ""},
      {"z-index: 1e3; z-index: 99999999999999999999999999999999999999999", "z-index: length 2.14748e+09"},
      {"unknown-property: 1px", ""},
      {"--Main: 1px; --main: 2px", "--main: tokens [2px]"},
      {"--gap: 1px 2px; --empty: ; --: 1px", "--gap: tokens [1px 2px]; --empty: tokens []"},
      {"--x: a ) b; --y: a !important", "--y: tokens [a] !"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpDeclarations(c.text), c.expected) << "declarations: " << c.text;
}

TEST(Style, DeclarationsOfARuleBlockLoseTheirWhitespace) {
  // kCssBuildComponentValues makes the tokenizer group nested blocks, so the rule's block has
  // children to hand to ParseDeclarations.
  const TOrvelCssTokenList sheet =
      TokenizeCss("a { margin : 1px  2px ;color:RED !important; --x: a  b ( c  d ); width: calc( 1px + 2px ) } ",
                  kCssBuildComponentValues);
  const TOrvelCssRawRuleList rules = ParseCssRules(sheet, true);
  ASSERT_EQ(rules.size(), 1u);
  TOrvelStyle style;
  // Whitespace around the colon and inside values is dropped. calc(1px + 2px) needs no metrics, so
  // it is folded to 3px at parse time.
  style.ParseDeclarations(rules[0]->Block.Children(), "");
  EXPECT_EQ(DumpStyle(style),
            "margin-top: length 1px; margin-right: length 2px; margin-bottom: length 1px; margin-left: length 2px; "
            "color: color rgba(255,0,0,255) !; width: length 3px; --x: tokens [a b (c d)]");
  // The stored custom tokens hold no whitespace tokens, and the parenthesized part stays one
  // nested block.
  EXPECT_EQ(DumpTokens(style.GetProperty(InternName("--x")).Tokens()), "ident(a) ident(b) (ident(c) ident(d))");
}

TEST(Style, LookupsClearAndValueSemantics) {
  TOrvelStyle style;
  // An absent property answers pvkNone and is never important.
  EXPECT_EQ(style.GetProperty(osid_width).Kind(), pvkNone);
  EXPECT_FALSE(style.GetProperty(osid_width).Important());
  style.ParseDeclarationsText("--t: a b; width: 1px", "");

  TOrvelStyle copy = style;  // values are copied; the raw tokens are shared, immutable
  // Only style changes: copy still holds the earlier width.
  style.AddProperty(osid_width, "2px", "", false);
  EXPECT_EQ(DumpStyle(copy), "width: length 1px; --t: tokens [a b]");
  EXPECT_EQ(DumpStyle(style), "width: length 2px; --t: tokens [a b]");

  style.Clear();
  EXPECT_TRUE(style.IsEmpty());
  EXPECT_EQ(DumpStyle(style), "");
  EXPECT_EQ(DumpStyle(copy), "width: length 1px; --t: tokens [a b]");

  // Readers of another kind answer zero or empty.
  TOrvelPropertyValue value;
  value.SetNumber(0.5F, true);
  EXPECT_EQ(value.Keyword(), 0);
  EXPECT_TRUE(value.Text().empty());
  EXPECT_TRUE(value.LengthList().empty());
  EXPECT_TRUE(value.Tokens().empty());
  EXPECT_EQ(value.Number(), 0.5F);
  // Setting another kind replaces the number and its importance, so Number then answers 0.
  value.SetLengthList({TOrvelCssLength::Create(1, cssUnitsPx), TOrvelCssLength::CreateKeyword(3)}, false);
  EXPECT_EQ(value.Kind(), pvkLengthList);
  EXPECT_FALSE(value.Important());
  EXPECT_EQ(value.LengthList().size(), 2u);
  EXPECT_EQ(value.Number(), 0);
  value.Clear();
  EXPECT_EQ(value.Kind(), pvkNone);
}

// Only values that own nothing may be dropped without their destructor: every kind that holds a
// list, a text or tokens is destroyed (the leak check of the test run sees what is not).
TEST(Style, ValuesThatOwnMemoryAreAlwaysDestroyed) {
  // HoldsPlainPayload must be true exactly for kinds that own no memory, meaning none, inherit,
  // keyword, length, number and color. Strings of 40 characters exceed the small-string buffer of
  // common standard libraries, so they need heap memory.
  struct Case {
    const char* name;
    void (*set)(TOrvelPropertyValue&);
    bool plain;
  };
  const Case cases[] = {
      {"none", [](TOrvelPropertyValue&) {}, true},
      {"inherit", [](TOrvelPropertyValue& v) { v.SetInherit(false); }, true},
      {"keyword", [](TOrvelPropertyValue& v) { v.SetKeyword(3, false); }, true},
      {"length", [](TOrvelPropertyValue& v) { v.SetLength(TOrvelCssLength::Create(2, cssUnitsPx), false); }, true},
      {"number", [](TOrvelPropertyValue& v) { v.SetNumber(0.5F, false); }, true},
      {"color", [](TOrvelPropertyValue& v) { v.SetColor(TOrvelWebColor::Black(), true); }, true},
      {"string", [](TOrvelPropertyValue& v) { v.SetString(std::string(40, 'x'), false); }, false},
      {"int list", [](TOrvelPropertyValue& v) { v.SetIntList({1, 2, 3}, false); }, false},
      {"length list", [](TOrvelPropertyValue& v) { v.SetLengthList({TOrvelCssLength::Create(1, cssUnitsPx)}, false); },
       false},
      {"string list", [](TOrvelPropertyValue& v) { v.SetStringList({std::string(40, 'y')}, false); }, false},
      {"size list", [](TOrvelPropertyValue& v) { v.SetSizeList({TOrvelCssSize()}, false); }, false},
  };
  for (const Case& c : cases) {
    TOrvelPropertyValue value;
    c.set(value);
    EXPECT_EQ(value.HoldsPlainPayload(), c.plain) << c.name;
  }
  // Blocks holding every kind, emptied by clearing, by a merge that replaces values and by going
  // out of scope.
  const std::string_view text =
      "content: 'a long enough text to need memory of its own'; counter-reset: first 1 second 2; color: red;"
      "background-position: 1px 2px, 3px 4px; background-size: 1px 2px, cover; width: 3px; --custom: a b c;"
      "background-repeat: repeat-x, no-repeat; width: calc(1em + var(--custom))";
  // The same block is emptied in three ways: cleared explicitly, replaced by a merge, and dropped
  // when it goes out of scope at the end of the test.
  TOrvelStyle cleared, replaced, dropped;
  for (TOrvelStyle* style : {&cleared, &replaced, &dropped}) style->ParseDeclarationsText(text, "");
  cleared.Clear();
  TOrvelStyle other;
  other.ParseDeclarationsText("content: 'another text long enough to need memory'; --custom: d", "");
  replaced.MergeFrom(other);
  // After the merge, the replaced content text must no longer appear in the block.
  EXPECT_EQ(DumpStyle(replaced).find("a long enough text"), std::string::npos);
}

// Copies of a value read one list or text (the cascade copies a rule's values into every element it
// matches); setting a value gives it a payload of its own, and the others keep theirs.
TEST(Style, CopiesOfAValueShareItsListsAndTexts) {
  struct Case {
    const char* name;
    void (*set)(TOrvelPropertyValue&);
    // Each payload accessor returns the data pointer, so sharing is checked by comparing
    // addresses.
    const void* (*payload)(const TOrvelPropertyValue&);
  };
  const Case cases[] = {
      {"string", [](TOrvelPropertyValue& v) { v.SetString(std::string(40, 'x'), false); },
       [](const TOrvelPropertyValue& v) -> const void* { return v.Text().data(); }},
      {"int list", [](TOrvelPropertyValue& v) { v.SetIntList({1, 2, 3}, false); },
       [](const TOrvelPropertyValue& v) -> const void* { return v.IntList().data(); }},
      {"length list", [](TOrvelPropertyValue& v) { v.SetLengthList({TOrvelCssLength::Create(1, cssUnitsPx)}, true); },
       [](const TOrvelPropertyValue& v) -> const void* { return v.LengthList().data(); }},
      {"string list", [](TOrvelPropertyValue& v) { v.SetStringList({std::string(40, 'y'), "2"}, false); },
       [](const TOrvelPropertyValue& v) -> const void* { return v.StringList().data(); }},
      {"size list", [](TOrvelPropertyValue& v) { v.SetSizeList({TOrvelCssSize(), TOrvelCssSize()}, false); },
       [](const TOrvelPropertyValue& v) -> const void* { return v.SizeList().data(); }},
  };
  for (const Case& c : cases) {
    // The original lives on the heap so that it can be destroyed mid-case, before the copy is read
    // again.
    auto original = std::make_unique<TOrvelPropertyValue>();
    c.set(*original);
    const void* payload = c.payload(*original);
    TOrvelPropertyValue copy = *original;
    TOrvelPropertyValue assigned;
    assigned = copy;
    // Both copy construction and assignment must point at the original's payload.
    EXPECT_EQ(c.payload(copy), payload) << c.name;
    EXPECT_EQ(c.payload(assigned), payload) << c.name;
    EXPECT_EQ(copy.Important(), original->Important()) << c.name;
    // Setting assigned anew must give it a fresh payload, which leaves copy's untouched.
    c.set(assigned);
    EXPECT_NE(c.payload(assigned), payload) << c.name << ": set anew";
    original.reset();
    EXPECT_EQ(c.payload(copy), payload) << c.name << ": the copy keeps the payload when the original goes";
    EXPECT_EQ(copy.Kind(), assigned.Kind()) << c.name;
  }
  // Copied blocks read the same text, and the copy outlives its source.
  auto sheet = std::make_unique<TOrvelStyle>();
  sheet->ParseDeclarationsText("content: 'a long enough text to need memory of its own'; counter-reset: a 1 b 2", "");
  TOrvelStyle element;
  element.MergeFrom(*sheet);
  // The merge shares the content text: both blocks read the same address.
  EXPECT_EQ(element.GetProperty(osid_content).Text().data(), sheet->GetProperty(osid_content).Text().data());
  sheet.reset();
  EXPECT_EQ(DumpStyle(element).find("a long enough text") != std::string::npos, true) << DumpStyle(element);
}

// Values whose calc needs em, ex or vw are stored as raw tokens marked deferred. A plain 2em stays
// a length, because it needs no resolving here. The margin shorthand keeps its raw value under
// margin itself.
TEST(Style, DeferredCalcWaitsForMetrics) {
  TOrvelStyle style;
  style.ParseDeclarationsText("width: calc(2em + 1px); height: calc(1ex); margin: calc(1vw) 0; min-width: 2em", "");
  EXPECT_EQ(DumpStyle(style),
            "margin: tokens [calc(1vw) 0] deferred; width: tokens [calc(2em + 1px)] deferred; height: tokens "
            "[calc(1ex)] deferred; min-width: length 2em");

  // Fields left unset stay zero, which includes the x-height used by ex.
  TOrvelCalcMetrics metrics;
  metrics.FontSize = 20;
  metrics.ViewportWidth = 500;
  // 2em + 1px with a font size of 20 gives 2 × 20 + 1 = 41px.
  style.ResolveDeferredCalc(osid_width, metrics);
  EXPECT_EQ(DescribeValue(style.GetProperty(osid_width)), "length 41px");
  // The metrics are installed only during resolution, so none remain current afterwards.
  EXPECT_EQ(CurrentCalcMetrics(), nullptr);

  // Resolving the margin gives 1vw of a 500 viewport, 5px, on top and bottom and 0px on right and
  // left, from the two-value expansion.
  style.ResolveAllDeferredCalc(metrics);
  // An x-height of 0 leaves the raw value; a shorthand's raw value stays beside its longhands.
  EXPECT_EQ(DumpStyle(style),
            "margin: tokens [calc(1vw) 0] deferred; margin-top: length 5px; margin-right: length 0px; "
            "margin-bottom: length 5px; margin-left: length 0px; width: length 41px; height: tokens [calc(1ex)] "
            "deferred; min-width: length 2em");
}

// A value that waits for metrics is found by the resolution in any block it reaches: merged alone,
// merged among several blocks, into a block that held values before, or in a copy.
TEST(Style, DeferredCalcIsResolvedWhereverItIsMerged) {
  TOrvelStyle deferred, plain, other;
  deferred.ParseDeclarationsText("width: calc(2em + 1px)", "");
  plain.ParseDeclarationsText("height: 1px", "");
  other.ParseDeclarationsText("color: red", "");
  TOrvelCalcMetrics metrics;
  metrics.FontSize = 20;
  // The block is taken by value, so resolving works on a copy and leaves each merged block as it
  // was for later checks.
  const auto resolvedWidth = [&](TOrvelStyle style) {
    style.ResolveAllDeferredCalc(metrics);
    return DescribeValue(style.GetProperty(osid_width));
  };
  TOrvelStyle alone;
  alone.MergeFrom(deferred);
  TOrvelStyle afterValues = plain;
  afterValues.MergeFrom(deferred);
  const TOrvelStyle* several[] = {&plain, &deferred, &other};
  TOrvelStyle amongSeveral;
  amongSeveral.MergeFrom(several);
  TOrvelStyle intoHolder = other;
  intoHolder.MergeFrom(several);
  // The source block itself is checked beside every block it was merged into; each must resolve 2
  // × 20 + 1 to 41px.
  for (const TOrvelStyle* style : {&deferred, &alone, &afterValues, &amongSeveral, &intoHolder})
    EXPECT_EQ(resolvedWidth(*style), "length 41px") << DumpStyle(*style);

  // After clearing, only height is merged back, so no deferred width remains and the width answers
  // none.
  TOrvelStyle cleared = amongSeveral;
  cleared.Clear();
  cleared.MergeFrom(plain);
  EXPECT_EQ(resolvedWidth(cleared), "none");
}

}  // namespace
}  // namespace orvel
