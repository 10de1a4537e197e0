// The shorthands and the background lists: one table per shorthand, each row a declaration block
// and what the block then holds ("" when the value is refused and nothing is stored).
#include "engine/base/StringId.h"
#include "engine/css/Style.h"
#include "tests/engine/css/CssValueTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvel {
namespace {

// The values of the named properties, "name: value; ..."; "none" for those without one.
std::string Values(std::string_view declarations, std::initializer_list<std::string_view> names) {
  // Each call parses into a fresh style, so no case sees another's values.
  TOrvelStyle style;
  // Parsing with the base "base/" lets the -baseurl companions show which base a url was resolved
  // against.
  style.ParseDeclarationsText(declarations, "base/");
  std::string text;
  // Names are reported in the order given, which is not necessarily the order the parser stores
  // them.
  for (const std::string_view name : names) {
    // The separator goes before every name except the first, giving "a: x; b: y" with no trailing
    // "; ".
    if (!text.empty()) text += "; ";
    // InternName maps the text to the property's id. Properties the block never set are described
    // as "none" by DescribeValue.
    text += std::string(name) + ": " + DescribeValue(style.GetProperty(InternName(name)));
  }
  return text;
}

// A side shorthand takes width, style and colour in any order, at most one of each. An omitted
// width is stored as 3px, the same value medium gives, and an omitted colour as currentcolor. Two
// widths, two styles, two colours or an unknown word refuse the whole shorthand.
TEST(StyleShorthands, Border) {
  const TBlockCase cases[] = {
      {"border-top: 1px solid red",
       "border-top-style: keyword 4; border-top-width: length 1px; border-top-color: color rgba(255,0,0,255)"},
      {"border-left: red dotted",
       "border-left-style: keyword 2; border-left-width: length 3px; "
       "border-left-color: color rgba(255,0,0,255)"},
      {"outline: thick double",
       "outline-width: length 5px; outline-style: keyword 5; outline-color: color currentcolor"},
      {"border: 1px 2px", ""},
      {"border: solid solid", ""},
      {"border: 1px solid red blue", ""},
      {"border-bottom: 1px solid bogus", ""},
  };
  ExpectBlocks(cases);

  // All twelve longhands that "border" writes, side by side, so the checks below show every side
  // gets the same values.
  const std::initializer_list<std::string_view> sides = {
      "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
      "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
      "border-top-color", "border-right-color", "border-bottom-color", "border-left-color"};
  // Only width and style are written, yet the colour of all four sides is still reset to
  // currentcolor.
  EXPECT_EQ(Values("border: 2px dashed", sides),
            "border-top-width: length 2px; border-right-width: length 2px; border-bottom-width: length 2px; "
            "border-left-width: length 2px; border-top-style: keyword 3; border-right-style: keyword 3; "
            "border-bottom-style: keyword 3; border-left-style: keyword 3; border-top-color: color currentcolor; "
            "border-right-color: color currentcolor; border-bottom-color: color currentcolor; border-left-color: "
            "color currentcolor");
  // Omitted parts are reset even here, to 3px and style keyword 0. " !" marks importance, so
  // !important carries to every longhand the shorthand writes, including those it defaulted.
  EXPECT_EQ(Values("border: red !important", {"border-top-width", "border-left-style", "border-bottom-color"}),
            "border-top-width: length 3px !; border-left-style: keyword 0 !; border-bottom-color: color "
            "rgba(255,0,0,255) !");
}

// The x radii before "/" and the y radii after it each expand like box sides over top-left,
// top-right, bottom-right and bottom-left. Without "/" the y radii copy the x radii. "1px 2px 3px
// / 4px" gives x 1 2 3 2 and y 4 4 4 4. A second "/", an empty side of the slash, a negative or a
// fifth value refuses all eight corners.
TEST(StyleShorthands, BorderRadius) {
  const std::initializer_list<std::string_view> corners = {
      "border-top-left-radius-x",     "border-top-right-radius-x",  "border-bottom-right-radius-x",
      "border-bottom-left-radius-x",  "border-top-left-radius-y",   "border-top-right-radius-y",
      "border-bottom-right-radius-y", "border-bottom-left-radius-y"};
  struct RadiusCase {
    std::string_view declarations;
    // An empty expected string means no corner holds a length, so the shorthand was refused.
    std::string_view expected;  // the four -x corners, then the four -y corners
  };
  const RadiusCase cases[] = {
      {"border-radius: 10px / 20px", "10px 10px 10px 10px 20px 20px 20px 20px"},
      {"border-radius: 1px 2px", "1px 2px 1px 2px 1px 2px 1px 2px"},
      {"border-radius: 1px 2px 3px / 4px", "1px 2px 3px 2px 4px 4px 4px 4px"},
      {"border-radius: 1% 2px 3px 4px / 5px 6px", "1% 2px 3px 4px 5px 6px 5px 6px"},
      {"border-radius: 1px / 2px / 3px", ""},
      {"border-radius: / 1px", ""},
      {"border-radius: 1px /", ""},
      {"border-radius: 1px -2px", ""},
      {"border-radius: 1px 2px 3px 4px 5px", ""},
  };
  // Each case gets its own style, so a refused block cannot show corners left by an earlier case.
  for (const RadiusCase& c : cases) {
    TOrvelStyle style;
    style.ParseDeclarationsText(c.declarations, "");
    std::string text;
    for (const std::string_view corner : corners) {
      const TOrvelPropertyValue& value = style.GetProperty(InternName(corner));
      // Only values of kind pvkLength are appended, so a refused shorthand yields empty text
      // instead of eight "none" entries.
      if (value.Kind() == pvkLength) text += (text.empty() ? "" : " ") + DescribeLength(value.Length());
    }
    EXPECT_EQ(text, c.expected) << "declarations: " << c.declarations;
  }
}

// list-style accepts each part at most once. none is placed wherever it still fits: "none square"
// gives square as the type and an empty image, while "url(a.png) none" gives none as the type.
// "none none" fills both the type and the image, so a third none, or any third word beside two
// nones, refuses the shorthand. An omitted position becomes keyword 1 and an omitted type keyword
// 2.
TEST(StyleShorthands, ListStyle) {
  const std::initializer_list<std::string_view> longhands = {"list-style-type", "list-style-position",
                                                             "list-style-image"};
  const TBlockCase cases[] = {
      {"list-style: none", "list-style-type: keyword 0; list-style-position: keyword 1; list-style-image: string "},
      {"list-style: none square",
       "list-style-type: keyword 3; list-style-position: keyword 1; list-style-image: string "},
      {"list-style: none square url(a.png)",
       "list-style-type: none; list-style-position: none; list-style-image: none"},
      {"list-style: url(a.png) none",
       "list-style-type: keyword 0; list-style-position: keyword 1; list-style-image: string a.png"},
      {"list-style: inside", "list-style-type: keyword 2; list-style-position: keyword 0; list-style-image: string "},
      {"list-style: none none",
       "list-style-type: keyword 0; list-style-position: keyword 1; list-style-image: string "},
      {"list-style: none none square", "list-style-type: none; list-style-position: none; list-style-image: none"},
      {"list-style: none none none", "list-style-type: none; list-style-position: none; list-style-image: none"},
      {"list-style: decimal inside url(\"b.png\")",
       "list-style-type: keyword 6; list-style-position: keyword 0; list-style-image: string b.png"},
      {"list-style: disc disc", "list-style-type: none; list-style-position: none; list-style-image: none"},
  };
  // Values reports refused rows as "none" for each longhand, so these rows name all three even
  // when nothing was stored.
  for (const TBlockCase& c : cases) EXPECT_EQ(Values(c.Declarations, longhands), c.Expected) << c.Declarations;
  // The base URL is stored even when the shorthand gives no image.
  EXPECT_EQ(Values("list-style: square", {"list-style-image-baseurl"}), "list-style-image-baseurl: string base/");
}

// Up to three of style, variant and weight may come before the size, then an optional
// "/line-height", then the family. Omitted parts reset to keyword 0. The system font names menu
// and status-bar, quoted or not, set the family to that name and the size to keyword 3.
TEST(StyleShorthands, Font) {
  const std::initializer_list<std::string_view> longhands = {"font-style", "font-variant", "font-weight",
                                                             "font-size",  "line-height",  "font-family"};
  const TBlockCase cases[] = {
      {"font: bold 12px/1.5 Arial",
       "font-style: keyword 0; font-variant: keyword 0; font-weight: length keyword 1; font-size: length 12px; "
       "line-height: length 1.5; font-family: string Arial"},
      {"font: italic small-caps 700 14px serif",
       "font-style: keyword 1; font-variant: keyword 1; font-weight: length 700; font-size: length 14px; "
       "line-height: length keyword 0; font-family: string serif"},
      {"font: menu",
       "font-style: keyword 0; font-variant: keyword 0; font-weight: length keyword 0; font-size: length keyword 3; "
       "line-height: length keyword 0; font-family: string menu"},
      {"font: \"status-bar\"",
       "font-style: keyword 0; font-variant: keyword 0; font-weight: length keyword 0; font-size: length keyword 3; "
       "line-height: length keyword 0; font-family: string status-bar"},
      {"font: normal normal titling-caps large/normal \"Segoe UI\", sans-serif",
       "font-style: keyword 0; font-variant: keyword 1; font-weight: length keyword 0; font-size: length keyword 4; "
       "line-height: length keyword 0; font-family: string Segoe UI,sans-serif"},
      {"font: 10px/-2px a",  // a negative line height is read here
       "font-style: keyword 0; font-variant: keyword 0; font-weight: length keyword 0; font-size: length 10px; "
       "line-height: length -2px; font-family: string a"},
  };
  for (const TBlockCase& c : cases) EXPECT_EQ(Values(c.Declarations, longhands), c.Expected) << c.Declarations;

  // These mirror the accepted forms with one part broken: no family, no size, an empty line height
  // after "/", a repeated part, four parts before the size, an uppercase system name, or a
  // CSS-wide keyword in the family list.
  const TBlockCase refused[] = {
      {"font: 12px", ""},  // no family
      {"font: bold Arial", ""},
      {"font: 12px/ Arial", ""},
      {"font: bold bold 12px Arial", ""},
      {"font: italic bold small-caps normal 12px Arial", ""},  // at most three before the size
      {"font: MENU", ""},                                      // system fonts are compared as written
      {"font: 12px Arial, inherit", ""},
  };
  ExpectBlocks(refused);
}

// text-decoration stores only the longhands it was given a part for: "red blue" stores just a
// colour, and the later colour wins. A lone unknown word still stores an empty line set, which
// replaces an earlier text-decoration-line. text-emphasis joins unquoted style words into one
// string. A single quoted string is stored bare, and several are requoted with inner quotes
// doubled.
TEST(StyleShorthands, TextDecorationAndEmphasis) {
  const TBlockCase cases[] = {
      {"text-decoration: underline red",
       "text-decoration-line: keyword 1; text-decoration-color: color rgba(255,0,0,255)"},
      {"text-decoration: none", "text-decoration-line: keyword 0"},
      {"text-decoration: auto wavy 2px overline",
       "text-decoration-style: keyword 4; text-decoration-line: keyword 2; text-decoration-color: color "
       "currentcolor; text-decoration-thickness: length 2px"},
      {"text-decoration: red blue", "text-decoration-color: color rgba(0,0,255,255)"},  // the later one wins
      // An unknown word sets no line of its own and takes none away.
      {"text-decoration-line: overline; text-decoration: underline blink red",
       "text-decoration-line: keyword 1; text-decoration-color: color rgba(255,0,0,255)"},
      {"text-decoration-line: overline; text-decoration: blink", "text-decoration-line: keyword 0"},
      {"text-emphasis: filled circle red",
       "text-emphasis-style: string filled circle; text-emphasis-color: color rgba(255,0,0,255)"},
      {"text-emphasis: \"x\" auto", "text-emphasis-style: string x; text-emphasis-color: color currentcolor"},
      {"text-emphasis: \"a b\" 'say \"hi\"'", "text-emphasis-style: string \"a b\" \"say \"\"hi\"\"\""},
      {"text-emphasis: blue", "text-emphasis-color: color rgba(0,0,255,255)"},
  };
  ExpectBlocks(cases);
}

// One unitless number is the grow factor, with shrink 1 and basis 0px. One length is the basis,
// with grow and shrink 1. A unitless 0 may be read as the basis: "0 1 2" gives grow 1, shrink 2
// and basis 0px. Negative numbers, two lengths, four values, a keyword with another value, or
// unset refuse all three longhands.
TEST(StyleShorthands, FlexAndFlexFlow) {
  const std::initializer_list<std::string_view> longhands = {"flex-grow", "flex-shrink", "flex-basis"};
  const TBlockCase cases[] = {
      {"flex: 2", "flex-grow: number 2; flex-shrink: number 1; flex-basis: length 0px"},
      {"flex: 30%", "flex-grow: number 1; flex-shrink: number 1; flex-basis: length 30%"},
      {"flex: 1 2 0", "flex-grow: number 1; flex-shrink: number 2; flex-basis: length 0px"},
      {"flex: NONE", "flex-grow: number 0; flex-shrink: number 0; flex-basis: length keyword 0"},
      {"flex: initial", "flex-grow: number 0; flex-shrink: number 1; flex-basis: length keyword 0"},
      {"flex: Auto", "flex-grow: number 1; flex-shrink: number 1; flex-basis: length keyword 0"},
      {"flex: content", "flex-grow: number 1; flex-shrink: number 1; flex-basis: length keyword 1"},
      {"flex: 1 0", "flex-grow: number 1; flex-shrink: number 0; flex-basis: length 0px"},
      {"flex: 3 10px", "flex-grow: number 3; flex-shrink: number 1; flex-basis: length 10px"},
      {"flex: 10px 3", "flex-grow: number 3; flex-shrink: number 1; flex-basis: length 10px"},
      {"flex: 2 3 auto", "flex-grow: number 2; flex-shrink: number 3; flex-basis: length keyword 0"},
      {"flex: 5em 2 3", "flex-grow: number 2; flex-shrink: number 3; flex-basis: length 5em"},
      {"flex: 0 1 2", "flex-grow: number 1; flex-shrink: number 2; flex-basis: length 0px"},
      {"flex: -1", "flex-grow: none; flex-shrink: none; flex-basis: none"},
      {"flex: 1 2 3 4", "flex-grow: none; flex-shrink: none; flex-basis: none"},
      {"flex: 1 -2", "flex-grow: none; flex-shrink: none; flex-basis: none"},
      {"flex: 10px 20px", "flex-grow: none; flex-shrink: none; flex-basis: none"},
      {"flex: initial 1", "flex-grow: none; flex-shrink: none; flex-basis: none"},
      {"flex: unset", "flex-grow: none; flex-shrink: none; flex-basis: none"},
  };
  for (const TBlockCase& c : cases) EXPECT_EQ(Values(c.Declarations, longhands), c.Expected) << c.Declarations;

  // flex-flow takes direction and wrap in either order, resetting the omitted one to keyword 0. A
  // repeated direction or a third token refuses it.
  const TBlockCase flow[] = {
      {"flex-flow: column wrap", "flex-direction: keyword 2; flex-wrap: keyword 1"},
      {"flex-flow: wrap-reverse", "flex-direction: keyword 0; flex-wrap: keyword 2"},
      {"flex-flow: wrap column-reverse", "flex-direction: keyword 3; flex-wrap: keyword 1"},
      {"flex-flow: row row", ""},
      {"flex-flow: row wrap 1px", ""},
  };
  ExpectBlocks(flow);
}

// Each half of the "/" is parsed and stored by itself. A bad half is dropped while the other is
// kept, parts after a second "/" are ignored, and with no "/" the end becomes auto. The last row
// shows an important shorthand keeping both halves over a later normal one.
TEST(StyleShorthands, GridLines) {
  const TBlockCase cases[] = {
      {"grid-column: 2 / span 3", "grid-column-start: length 2; grid-column-end: length -3"},
      {"grid-column: 3", "grid-column-start: length 3; grid-column-end: length keyword 0"},
      {"grid-row: / 4", "grid-row-end: length 4"},
      {"grid-row: 2 /", "grid-row-start: length 2"},
      {"grid-row: span 2 / bogus", "grid-row-start: length -2"},  // each half by itself
      {"grid-row: bogus", "grid-row-end: length keyword 0"},
      {"grid-row: 1 / 2 / 3", "grid-row-start: length 1"},
      {"grid-row: inherit / auto", "grid-row-start: inherit; grid-row-end: length keyword 0"},
      {"grid-column: 1 !important; grid-column: 5 / 6",
       "grid-column-start: length 1 !; grid-column-end: length keyword 0 !"},
  };
  ExpectBlocks(cases);
}

// Layers are separated by commas, and each layer stores one entry in every per-layer list, with
// defaults for what it omits. A colour may appear only in the last layer. A lone center puts both
// positions at 50%, and "right 10px" gives x 100% and y 10px. One box keyword sets both origin and
// clip, while two set origin then clip.
TEST(StyleShorthands, Background) {
  // Without a colour in the last layer, background-color is reset to transparent, rgba(0,0,0,0).
  const TBlockCase cases[] = {
      {"background: red",
       "background-color: color rgba(255,0,0,255); background-image: tokens [none]; background-image-baseurl: string "
       "; background-repeat: ints [0]; background-origin: ints [1]; background-clip: ints [0]; "
       "background-attachment: ints [0]; background-size: sizes [keyword 0/keyword 0]; background-position-x: "
       "lengths [0%]; background-position-y: lengths [0%]"},
      {"background: url(a.png), red url(b.png) no-repeat",
       "background-color: color rgba(255,0,0,255); background-image: tokens [url(a.png) url(b.png)]; "
       "background-image-baseurl: string ; background-repeat: ints [0 3]; background-origin: ints [1 1]; "
       "background-clip: ints [0 0]; background-attachment: ints [0 0]; background-size: sizes [keyword "
       "0/keyword 0 keyword 0/keyword 0]; background-position-x: lengths [0% 0%]; background-position-y: lengths "
       "[0% 0%]"},
      {"background: url(a.png) center / 50% auto",
       "background-color: color rgba(0,0,0,0); background-image: tokens [url(a.png)]; background-image-baseurl: "
       "string ; background-repeat: ints [0]; background-origin: ints [1]; background-clip: ints [0]; "
       "background-attachment: ints [0]; background-size: sizes [50%/keyword 0]; background-position-x: lengths "
       "[50%]; background-position-y: lengths [50%]"},
      {"background: padding-box content-box fixed repeat-y linear-gradient(red, blue) right 10px / cover",
       "background-color: color rgba(0,0,0,0); background-image: tokens [linear-gradient(red , blue)]; "
       "background-image-baseurl: string ; background-repeat: ints [2]; background-origin: ints [1]; "
       "background-clip: ints [2]; background-attachment: ints [1]; background-size: sizes [keyword 1/keyword 1]; "
       "background-position-x: lengths [100%]; background-position-y: lengths [10px]"},
      {"background: content-box, none",
       "background-color: color rgba(0,0,0,0); background-image: tokens [none none]; background-image-baseurl: "
       "string ; background-repeat: ints [0 0]; background-origin: ints [2 1]; background-clip: ints [2 0]; "
       "background-attachment: ints [0 0]; background-size: sizes [keyword 0/keyword 0 keyword 0/keyword 0]; "
       "background-position-x: lengths [0% 0%]; background-position-y: lengths [0% 0%]"},
      {"background: red, url(b.png)", ""},  // a colour outside the last layer
      {"background: center / bogus", ""},
      {"background: red blue", ""},
      {"background: url(a) url(b)", ""},
      {"background: border-box border-box border-box", ""},
      {"background: no-repeat repeat", ""},
      {"background: top 10px", ""},
  };
  // The refused rows include a repeated image, box or repeat keyword, a size after "/" that does
  // not parse, and a vertical keyword followed by a length.
  ExpectBlocks(cases);

  // Only the size, not the whole "/" part, is optional.
  EXPECT_EQ(Values("background: left top / 10px 20px", {"background-size", "background-position-x"}),
            "background-size: sizes [10px/20px]; background-position-x: lengths [0%]");
  // The base URL comes from Values' "base/", stored once beside the whole image list.
  EXPECT_EQ(Values("background: url(a.png)", {"background-image-baseurl"}), "background-image-baseurl: string base/");
  // A trailing comma makes an empty last layer.
  EXPECT_EQ(Values("background: url(a.png),", {"background-image"}), "background-image: tokens [url(a.png) none]");
}

// Each longhand list takes one value per layer. Several values inside one layer, a trailing comma,
// or a value the list does not allow, such as text for clip, refuse it. In positions, a missing
// axis becomes 50%: "10px" gives y 50%, and "bottom" gives x 50% and y 100%. A size with one value
// gets an auto height, keyword 0.
TEST(StyleShorthands, BackgroundLists) {
  const TBlockCase cases[] = {
      {"background-repeat: repeat-x, no-repeat", "background-repeat: ints [1 3]"},
      {"background-repeat: repeat no-repeat", ""},
      {"background-repeat: repeat,", ""},
      {"background-attachment: fixed, scroll", "background-attachment: ints [1 0]"},
      {"background-origin: content-box", "background-origin: ints [2]"},
      {"background-clip: padding-box, text", ""},
      {"background-position: left top, 10px, bottom",
       "background-position-x: lengths [0% 10px 50%]; background-position-y: lengths [0% 50% 100%]"},
      {"background-position: 1px 2px 3px", ""},
      {"background-position: top 10px", ""},
      {"background-size: cover, 10px auto, 50%, auto 2em",
       "background-size: sizes [keyword 1/keyword 1 10px/keyword 0 50%/keyword 0 keyword 0/2em]"},
      {"background-size: cover cover", ""},
      {"background-size: -1px", ""},
  };
  ExpectBlocks(cases);
  // Image entries are kept as raw tokens, so even 3px is stored unchecked.
  EXPECT_EQ(Values("background-image: url(a.png), none, linear-gradient(red, blue), 3px", {"background-image"}),
            "background-image: tokens [url(a.png) none linear-gradient(red , blue) 3px]");
  EXPECT_EQ(Values("background-image: url(a.png)", {"background-image-baseurl"}),
            "background-image-baseurl: string base/");
  // Two images in one layer refuse the declaration, so nothing is dumped.
  EXPECT_EQ(DumpDeclarations("background-image: url(a) url(b)"), "");
}

// Within one block a later declaration wins, shorthand or longhand.
TEST(StyleShorthands, ShorthandAndLonghandInOneBlock) {
  // names lists only the longhands each case checks; the others are not compared.
  struct CascadeCase {
    std::string_view declarations;
    std::initializer_list<std::string_view> names;
    std::string_view expected;
  };
  // A shorthand resets the longhands it omits: background: url(a) returns repeat to 0 after an
  // earlier no-repeat. An earlier !important longhand survives a later normal shorthand. A refused
  // shorthand leaves the earlier longhand as it was.
  const CascadeCase cases[] = {
      {"background: red; background-color: blue", {"background-color"}, "background-color: color rgba(0,0,255,255)"},
      {"background-color: blue; background: red", {"background-color"}, "background-color: color rgba(255,0,0,255)"},
      {"background-repeat: no-repeat; background: url(a)", {"background-repeat"}, "background-repeat: ints [0]"},
      {"border: 1px solid red; border-left-color: blue",
       {"border-left-color", "border-top-color"},
       "border-left-color: color rgba(0,0,255,255); border-top-color: color rgba(255,0,0,255)"},
      {"border-left-color: blue; border: 1px solid red",
       {"border-left-color"},
       "border-left-color: color rgba(255,0,0,255)"},
      {"flex: 1; flex-grow: 3", {"flex-grow", "flex-shrink"}, "flex-grow: number 3; flex-shrink: number 1"},
      {"flex-grow: 3; flex: 1", {"flex-grow"}, "flex-grow: number 1"},
      {"font-size: 20px; font: 12px serif", {"font-size"}, "font-size: length 12px"},
      {"font: 12px serif; font-size: 20px",
       {"font-size", "font-family"},
       "font-size: length 20px; font-family: string serif"},
      {"font-weight: bold !important; font: 12px serif",
       {"font-weight", "font-size"},
       "font-weight: length keyword 1 !; font-size: length 12px"},
      {"list-style-type: square; list-style: bogus", {"list-style-type"}, "list-style-type: keyword 3"},
  };
  // Each case reports only its chosen names, so a reset or kept longhand shows up without dumping
  // the whole block.
  for (const CascadeCase& c : cases) EXPECT_EQ(Values(c.declarations, c.names), c.expected) << c.declarations;
}

}  // namespace
}  // namespace orvel
