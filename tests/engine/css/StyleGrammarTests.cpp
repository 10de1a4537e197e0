// The grammar of each kind of property: one table per family, each row a declaration block and
// what the block then holds ("" when the value is refused and nothing is stored).
#include "engine/base/StringId.h"
#include "engine/css/CssKeywords.h"
#include "engine/css/Style.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvel {
namespace {

// Each keyword property accepts exactly one identifier, matched without regard to case:
// "Flow-Root" is accepted. A second word, a dimension or a quoted string leaves the block empty.
TEST(StyleGrammar, Keywords) {
  const TBlockCase cases[] = {
      {"display: inline-grid", "display: keyword 19"},
      {"display: Flow-Root", "display: keyword 20"},
      {"display: flex block", ""},
      {"display: 1px", ""},
      {"display: \"block\"", ""},
      {"text-align: -webkit-center", "text-align: keyword 4"},
      {"vertical-align: 10px", ""},  // keywords only
      {"font-variant: all-small-caps", "font-variant: keyword 1"},
      {"list-style-type: upper-roman", "list-style-type: keyword 20"},
      {"border-left-style: outset", "border-left-style: keyword 9"},
      {"justify-content: space-evenly", "justify-content: keyword 10"},
      {"overflow-wrap: anywhere", "overflow-wrap: keyword 2"},
      {"position: initial; float: unset", ""},  // only flex names initial
  };
  ExpectBlocks(cases);
}

// The numbers after "length" are stored values with their unit. A bare 0 becomes 0px for most
// properties, but any other unitless number is refused except where a plain number is part of the
// grammar, as for line-height and z-index.
TEST(StyleGrammar, Lengths) {
  // Whether a sign or a keyword is allowed depends on the property. "-5px" is refused for width
  // and padding-left but kept for top and text-indent, and auto is kept for width and margin-left
  // but refused for max-width and padding-left.
  const TBlockCase cases[] = {
      {"width: auto", "width: length keyword 0"},
      {"width: 0", "width: length 0px"},
      {"width: -5px", ""},
      {"width: auto auto", ""},
      {"width: 5", ""},
      {"min-height: max-content", "min-height: length keyword 3"},
      {"max-width: none", "max-width: length keyword 0"},
      {"max-width: auto", ""},
      {"top: -2em", "top: length -2em"},
      {"margin-left: auto", "margin-left: length keyword 0"},
      {"padding-left: -1px", ""},
      {"padding-left: auto", ""},
      {"text-indent: -10%", "text-indent: length -10%"},
      {"line-height: 1.5", "line-height: length 1.5"},  // a plain number keeps unit none
      {"line-height: normal", "line-height: length keyword 0"},
      {"line-height: -1", ""},
      {"font-size: larger", "font-size: length keyword 8"},
      {"font-size: 12pt", "font-size: length 12pt"},
      {"text-decoration-thickness: from-font", "text-decoration-thickness: length keyword 1"},
      {"flex-basis: content", "flex-basis: length keyword 1"},
      {"column-gap: normal", "column-gap: length keyword 0"},
      {"z-index: 3", "z-index: length 3"},
      {"z-index: auto", "z-index: length keyword 0"},
      {"z-index: 0", "z-index: length 0px"},
      {"z-index: 2.5", ""},
      {"z-index: 3px", ""},
      // Saturated integers stay where a stacking level converts to an Int32 without fault.
      {"z-index: 99999999999999999999", "z-index: length 2.14748e+09"},
      {"z-index: -99999999999999999999", "z-index: length -2.14748e+09"},
  };
  ExpectBlocks(cases);
  // A fresh style for one parse, so the check below reads only this block's z-index.
  TOrvelStyle style;
  // The literal is far past any Int32 value, so this shows the clamp does not depend on how large
  // the overflow is.
  style.ParseDeclarationsText("z-index: 9999999999999999999999999999999999999999", "");
  // The dump prints only the rounded 2.14748e+09, so the exact stored magnitude is compared after
  // a cast to int64_t. 2147483520 is 2^31 − 128, below the Int32 maximum of 2147483647.
  EXPECT_EQ(static_cast<int64_t>(style.GetProperty(osid_z_index).Length().Value()), 2147483520);
}

// Box-side shorthands expand in the usual CSS order. One value goes to all four sides; two values
// give top and bottom, then right and left. With three values left copies right, so "red #00f
// currentcolor" gives left rgba(0,0,255,255). More than four values, or a token the longhand
// refuses, leaves the block empty.
TEST(StyleGrammar, BoxSidesGapsAndCorners) {
  // gap keeps only its first two values: "1px 2px 3px 4px" stores row-gap 1px and column-gap 2px.
  const TBlockCase cases[] = {
      {"gap: 1px", "row-gap: length 1px; column-gap: length 1px"},
      {"gap: normal 2%", "row-gap: length keyword 0; column-gap: length 2%"},
      {"gap: 1px 2px 3px 4px", "row-gap: length 1px; column-gap: length 2px"},
      {"grid-gap: 1px -2px", ""},
      {"border-width: thin medium thick 0",
       "border-top-width: length 1px; border-right-width: length 3px; border-bottom-width: length 5px; "
       "border-left-width: length 0px"},
      {"border-width: 2", ""},  // of plain numbers only 0
      {"border-width: 1px 1px 1px 1px 1px", ""},
      {"border-style: solid dashed",
       "border-top-style: keyword 4; border-right-style: keyword 3; border-bottom-style: keyword 4; "
       "border-left-style: keyword 3"},
      {"border-style: solid wavy", ""},
      {"border-color: red #00f currentcolor",
       "border-top-color: color rgba(255,0,0,255); border-right-color: color rgba(0,0,255,255); "
       "border-bottom-color: color currentcolor; border-left-color: color rgba(0,0,255,255)"},
      {"border-top-width: thick", "border-top-width: length 5px"},
      {"border-top-width: 10%", ""},
      {"border-top-left-radius: 1px 2px", "border-top-left-radius-x: length 1px; border-top-left-radius-y: length 2px"},
      {"border-bottom-left-radius: 5%",
       "border-bottom-left-radius-x: length 5%; border-bottom-left-radius-y: length 5%"},
      {"border-top-right-radius: 1px 2px 3px", ""},
      {"border-radius-y: 1px 2px",
       "border-top-left-radius-y: length 1px; border-top-right-radius-y: length 2px; "
       "border-bottom-right-radius-y: length 1px; border-bottom-left-radius-y: length 2px"},
      {"border-spacing: 2px", "-orvel-border-spacing-x: length 2px; -orvel-border-spacing-y: length 2px"},
      {"border-spacing: 1px 2em", "-orvel-border-spacing-x: length 1px; -orvel-border-spacing-y: length 2em"},
      {"border-spacing: 10%", ""},
      {"border-spacing: -1px", ""},
      // The engine's own longhands cannot be declared.
      {"-orvel-border-spacing-x: 1px; border-top-left-radius-x: 1px; background-position-x: 0", ""},
  };
  // A corner radius with one value copies it to both axes, and border-spacing does the same.
  // border-radius-y is declarable and spreads over the four -y corners like the box sides, while
  // the -x and -y corner longhands themselves are not.
  ExpectBlocks(cases);
}

// Colours are stored as rgba with 0–255 channels or as the word currentcolor. For color itself,
// currentcolor is stored as inherit.
TEST(StyleGrammar, Colors) {
  // In "#0f08" each hex digit is doubled, so 8 becomes 0x88, which is 136 for alpha. auto is
  // accepted only by the decoration and emphasis colours, where it becomes currentcolor, and AUTO
  // shows it is matched without case.
  const TBlockCase cases[] = {
      {"color: currentcolor", "color: inherit"},
      {"color: auto", ""},
      {"background-color: currentcolor", "background-color: color currentcolor"},
      {"border-left-color: #0f08", "border-left-color: color rgba(0,255,0,136)"},
      {"text-decoration-color: auto", "text-decoration-color: color currentcolor"},
      {"text-emphasis-color: AUTO", "text-emphasis-color: color currentcolor"},
      {"background-color: red blue", ""},
  };
  ExpectBlocks(cases);
}

// Family lists are stored as one string, with names joined by commas and no spaces. Unquoted words
// of one name are joined by single spaces. A quoted name is written back in quotes only when it
// holds a comma or a quote, with inner quotes doubled. An empty quoted name alone stays as "", but
// as the first of several it is stored empty.
TEST(StyleGrammar, StringsAndFamilies) {
  // A CSS-wide keyword inside a list, a trailing comma, a dimension, or "Default" among the words
  // refuses the whole value.
  const TBlockCase cases[] = {
      {"font-family: \"Segoe UI\", Arial, sans-serif", "font-family: string Segoe UI,Arial,sans-serif"},
      {"font-family: Times New Roman", "font-family: string Times New Roman"},
      {"font-family: inherit", "font-family: inherit"},  // the word is tested first
      {"font-family: Arial, initial", ""},
      {"font-family: Arial,", ""},
      {"font-family: Arial Default", ""},
      {"font-family: Arial, 12px", ""},
      {"font-family: \"a,b\", \"say \\\"hi\\\"\"", "font-family: string \"a,b\",\"say \"\"hi\"\"\""},
      {"font-family: \"\"", "font-family: string \"\""},
      {"font-family: \"\", Arial", "font-family: string ,Arial"},
      {"font-weight: bolder", "font-weight: length keyword 2"},
      {"font-weight: 650.5", "font-weight: length 650.5"},
      {"font-weight: 1001", ""},
      {"font-weight: 0", ""},
      {"font-weight: 500px", ""},
      {"content: \"a\" counter(item) attr(x)", "content: string \"a\" counter(item) attr(x)"},
      {"cursor: pointer", "cursor: string pointer"},
      {"fill: rgb(1, 2, 3)", "fill: string rgb(1 , 2 , 3)"},
      {"counter-reset: item 3 other", "counter-reset: strings [item 3 other]"},
  };
  // font-weight is kept as a number only inside the range shown: 0 and 1001 are refused and 650.5
  // is kept. The token rows show values stored as text, re-joined from their tokens: "rgb(1, 2,
  // 3)" becomes "rgb(1 , 2 , 3)".
  ExpectBlocks(cases);
  // The spaces inside url( ) are trimmed, and the block's base URL is stored beside the image in
  // list-style-image-baseurl.
  EXPECT_EQ(DumpDeclarations("list-style-image: url( a.png )", "http://x/"),
            "list-style-image: string a.png; list-style-image-baseurl: string http://x/");
  // None, matched without case, stores an empty image string, yet the base URL "b" is still
  // stored.
  EXPECT_EQ(DumpDeclarations("list-style-image: None", "b"),
            "list-style-image: string ; list-style-image-baseurl: string b");
  // Two urls are refused, and the baseurl companion cannot be declared directly, so nothing at all
  // is stored.
  EXPECT_EQ(DumpDeclarations("list-style-image: url(a) url(b); list-style-image-baseurl: x"), "");
}

// flex-grow and flex-shrink refuse negatives and units. opacity is clamped into 0..1 instead of
// refused. aspect-ratio stores one number: 16 / 9 gives 1.77778. A zero on either side, or a
// missing slash between two numbers, is refused.
TEST(StyleGrammar, Numbers) {
  // order is stored as a keyword holding the integer. 1.0 and 1e3 are refused even though their
  // values are whole, so the token must be written as an integer.
  const TBlockCase cases[] = {
      {"flex-grow: 2.5", "flex-grow: number 2.5"},
      {"flex-shrink: 0", "flex-shrink: number 0"},
      {"flex-grow: -1", ""},
      {"flex-shrink: 1px", ""},
      {"opacity: 1.7", "opacity: number 1"},
      {"opacity: -0.5", "opacity: number 0"},
      {"opacity: 50%", ""},  // percentages are refused
      {"aspect-ratio: 16 / 9", "aspect-ratio: number 1.77778"},
      {"aspect-ratio: 2", "aspect-ratio: number 2"},
      {"aspect-ratio: 0", ""},
      {"aspect-ratio: 1 / 0", ""},
      {"aspect-ratio: 16 9", ""},
      {"aspect-ratio: 1e30 / 1e-30", ""},  // no finite ratio
      {"order: -2", "order: keyword -2"},
      {"order: 1.0", ""},
      {"order: 1e3", ""},
      // Huge integers are clamped into the Int32 range, never converted blindly.
      {"order: 99999999999999999999", "order: keyword 2147483647"},
      {"order: -99999999999999999999", "order: keyword -2147483648"},
  };
  ExpectBlocks(cases);
}

// safe or unsafe may only come before a position such as center or flex-end, never after it, and
// never before baseline or stretch. first or last pairs only with baseline, in either order:
// "baseline first" gives the same 259 as first baseline would under the 3 + last scheme.
TEST(StyleGrammar, Alignment) {
  // auto is accepted by align-self and justify-self but refused for align-items, and left is
  // refused for align-self.
  const TBlockCase cases[] = {
      {"align-self: safe center", "align-self: keyword 2052"},  // 4 + safe
      {"align-self: unsafe flex-end", "align-self: keyword 1034"},
      {"justify-items: last baseline", "justify-items: keyword 515"},  // 3 + last
      {"justify-items: baseline first", "justify-items: keyword 259"},
      {"align-items: stretch", "align-items: keyword 2"},
      {"align-items: auto", ""},
      {"align-self: auto", "align-self: keyword 0"},
      {"justify-self: AUTO", "justify-self: keyword 0"},
      {"align-self: safe baseline", ""},
      {"align-self: first center", ""},
      {"align-self: safe stretch", ""},
      {"align-self: center safe", ""},
      {"align-self: safe center end", ""},
      {"align-self: 1px", ""},
      {"align-self: left", ""},
  };
  ExpectBlocks(cases);
}

// repeat() is expanded inline: repeat(3, 1fr 10px) stores six entries. A fractional count is
// truncated, so repeat(2.9, …) repeats twice. Each minmax() is stored as a keyword entry of 32766
// followed by its two bounds, and arguments after the second are dropped. A count of 0, an
// auto-fill count, an empty argument, or a nested repeat() refuses the value.
TEST(StyleGrammar, GridTemplatesAndLines) {
  // "1px repeat(5000, 1px 1px)" is 1 + 5000 × 2 = 10001 tracks, one past the limit, so it is
  // refused. Counts of 1e9 and 1e39 are refused without being expanded.
  const TBlockCase cases[] = {
      {"grid-template-columns: none", "grid-template-columns: length keyword 0"},
      {"grid-template-rows: repeat(3, 1fr 10px)", "grid-template-rows: lengths [1fr 10px 1fr 10px 1fr 10px]"},
      {"grid-template-rows: 20% minmax(100px, 1fr) auto",
       "grid-template-rows: lengths [20% keyword 32766 100px 1fr keyword 0]"},
      {"grid-template-rows: repeat(2.9, minmax(min-content, max-content))",
       "grid-template-rows: lengths [keyword 32766 keyword 1 keyword 2 keyword 32766 keyword 1 keyword 2]"},
      {"grid-template-rows: none 1px", ""},
      {"grid-template-rows: -1px", ""},
      {"grid-template-rows: repeat(0, 1px)", ""},
      {"grid-template-rows: repeat(auto-fill, minmax(200px, 1fr))", ""},
      {"grid-template-rows: repeat(, 1px)", ""},
      {"grid-template-rows: repeat(2,)", ""},
      {"grid-template-rows: repeat(2, 1px, 2px)", ""},
      {"grid-template-rows: minmax(1px)", ""},
      {"grid-template-rows: minmax(1px, 2px, 3px)", "grid-template-rows: lengths [keyword 32766 1px 2px]"},
      {"grid-template-rows: repeat(2, repeat(2, 1px))", ""},
      // The track limit: 10,000 tracks in all, repeat() included; more is refused.
      {"grid-template-rows: 1px repeat(5000, 1px 1px)", ""},
      {"grid-template-rows: repeat(10001, 1px)", ""},
      {"grid-template-rows: repeat(1e9, 1px)", ""},
      {"grid-template-rows: repeat(1e39, 1px)", ""},
      {"grid-column-start: span 2", "grid-column-start: length -2"},
      {"grid-row-end: 3", "grid-row-end: length 3"},
      {"grid-row-end: AUTO", "grid-row-end: length keyword 0"},
      {"grid-row-end: 0", ""},
      {"grid-row-end: -1", ""},
      {"grid-row-end: 2.0", ""},
      {"grid-row-end: span", ""},
      {"grid-row-end: span 0", ""},
      {"grid-row-end: 2 span", ""},
      // Line numbers and spans are clamped to 10,000.
      {"grid-row-start: 123456789", "grid-row-start: length 10000"},
      {"grid-row-start: span 99999999999999999999", "grid-row-start: length -10000"},
  };
  // Line placement stores a span as a negative length: "span 2" is −2. 0, negative lines,
  // decimals, a bare span, span 0 and a number written before span are refused.
  ExpectBlocks(cases);

  // Both values land exactly on the limit. 5000 × 2 = 10000 columns, and 1 + 3333 × 3 = 10000
  // rows, so both are kept in full.
  TOrvelStyle style;
  style.ParseDeclarationsText(
      "grid-template-columns: repeat(5000, 1px 1px); grid-template-rows: 1px repeat(3333, 1px 2px 3px)", "");
  // LengthList().size() counts entries after repeat() is expanded, so it must be exactly 10000,
  // not 1 or 2.
  EXPECT_EQ(style.GetProperty(osid_grid_template_columns).LengthList().size(), 10000u);
  EXPECT_EQ(style.GetProperty(osid_grid_template_rows).LengthList().size(), 10000u);
}

// The table shows underline as 1, overline as 2 and line-through as 4, so "underline line-through"
// gives 1 | 4 = 5. Repeating a word sets the same bit again.
TEST(StyleGrammar, BitSets) {
  // Each declaration of a bit-set property replaces the earlier set, not merges with it. underline
  // followed by a declaration of only blink leaves 0, because the later set is stored even when
  // empty.
  const TBlockCase cases[] = {
      {"text-decoration-line: underline line-through", "text-decoration-line: keyword 5"},
      {"text-decoration-line: none", "text-decoration-line: keyword 0"},
      {"text-decoration-line: OVERLINE overline", "text-decoration-line: keyword 2"},
      // Words outside the list set nothing, other tokens are skipped, and the set is always stored.
      {"text-decoration-line: underline; text-decoration-line: blink", "text-decoration-line: keyword 0"},
      {"text-decoration-line: underline; text-decoration-line: overline blink", "text-decoration-line: keyword 2"},
      {"text-decoration-line: underline blink", "text-decoration-line: keyword 1"},
      {"text-decoration-line: underline 2px", "text-decoration-line: keyword 1"},  // never a line
      {"text-decoration-line: 4 \"overline\" line-through", "text-decoration-line: keyword 4"},
      {"text-emphasis-position: under left", "text-emphasis-position: keyword 3"},
      {"text-emphasis-position: right bogus 3", "text-emphasis-position: keyword 4"},
  };
  // For text-emphasis-position, under with left gives 3 and right alone gives 4. The words bogus
  // and 3 are skipped without refusing the value.
  ExpectBlocks(cases);

  // "over" is bit 31 of an unsigned set, kept in the keyword's 32 bits.
  TOrvelStyle style;
  // over and right both set bits, so the stored set is the OR of the two constants.
  style.ParseDeclarationsText("text-emphasis-position: over right", "");
  // The cast to uint32_t compares the keyword's 32 bits against the unsigned constants, so bit 31
  // is read as 2147483648.
  EXPECT_EQ(static_cast<uint32_t>(style.GetProperty(osid_text_emphasis_position).Keyword()),
            kTextEmphasisOver | kTextEmphasisRight);
  // 2147483652 is 2^31 + 4, so the constants themselves are pinned. A change to the bit layout
  // fails here, not only in the parser.
  EXPECT_EQ(kTextEmphasisOver | kTextEmphasisRight, 2147483652U);
}

}  // namespace
}  // namespace orvel
