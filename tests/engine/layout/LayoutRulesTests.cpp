// The layout's rules on the small cases that state their numbers: whole documents (the built-in
// user-agent sheet, text split into words, the fixed-metric test host) laid out at 800 px with the
// body's margin 0 and lines of 10px, one case a row. Where the layout's rule differs from a browser's,
// the row gives the layout's numbers and says so.
//
// Rules tested in tables elsewhere: auto margins and -webkit- alignment (BlockLayoutTests), picture
// and form-control sizes (InlineLayoutTests), the queries on floats (FormattingContextTests), and line
// boxes on items of fixed size (LineBoxTests).
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/testing/bounds/LayoutBounds.h"
#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/steps/HostSteps.h"

#include "tests/engine/layout/DocumentTestPage.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace orvel {
namespace {

// One row of a rule table: CheckCases builds a page from body and css, finds the element with id
// and compares its border box with box as text. For example, the max-width row puts #b, of
// automatic width and 10 px high, in a 500 px #p. With the body's margin 0, #b stands at 0 0 and
// its width is cut to 200, so box is "0 0 200 10".
struct TRuleCase {
  // Printed with every failure of the row. It names the rule and the numbers it expects, and says
  // in brackets where a browser would give another number; nothing but the messages reads it.
  const char* rule;
  // Markup of the page, handed to TDocumentPage as its first argument; the ids in it are what Get
  // looks up.
  const char* body;
  // Rules added after CheckCases's base sheet; coming later, they win over it at equal
  // specificity. Many rows leave it empty and style their elements inline instead.
  const char* css;
  // The element whose box is compared. A missing id fails the ASSERT in CheckCases, which returns
  // from it, so the rows after it in the same table go unchecked.
  const char* id;
  // Compared as a string with PageBoxText, so the numbers must be written as it writes them.
  // Margins lie outside these numbers: after #w's 1 px top border, #a ends at 11, and margins of
  // 20 and 30 collapse to 30, so #b stands at y 41.
  const char* box;  // the element's border box in the page, "x y width height"
};

// Placement, positioned boxes and block boxes.
const TRuleCase kBlockCases[] = {
    {"a percentage height in a parent of automatic height stays automatic", "<div id=p><div id=b></div></div>",
     "#p { width: 500px } #b { height: 50% }", "b", "0 0 500 0"},
    {"left 10 and right 10 with an automatic width leave 280 of a 300 px padding box",
     "<div id=p><div id=a>x</div></div>",
     "#p { position: relative; width: 300px; height: 50px } #a { position: absolute; left: 10px; right: 10px }", "a",
     "10 0 280 10"},
    {"width 100 with left and right 0 and auto margins is centred in 300 px", "<div id=p><div id=a></div></div>",
     "#p { position: relative; width: 300px; height: 50px } "
     "#a { position: absolute; left: 0; right: 0; width: 100px; height: 10px; margin: 0 auto }",
     "a", "100 0 100 10"},
    {"... in 50 px the left margin is 0 and the right one negative", "<div id=p><div id=a></div></div>",
     "#p { position: relative; width: 50px; height: 50px } "
     "#a { position: absolute; left: 0; right: 0; width: 100px; height: 10px; margin: 0 auto }",
     "a", "0 0 100 10"},
    {"with top, bottom and height set a negative free space splits into the auto margins",
     "<div id=p><div id=a></div></div>",
     "#p { position: relative; width: 300px; height: 100px } "
     "#a { position: absolute; top: 0; bottom: 0; left: 0; width: 10px; height: 150px; margin: auto 0 }",
     "a", "0 -25 10 150"},
    {"an absolutely positioned box with every offset auto stays at its static position",
     "<div id=p><div id=s></div><div id=a></div></div>",
     "#p { position: relative } #s { height: 30px } #a { position: absolute; width: 10px; height: 10px }", "a",
     "0 30 10 10"},
    {"a static parent passes its absolutely positioned child to the positioned grandparent's padding box",
     "<div id=g><div id=m><div id=a></div></div></div>",
     "#g { position: relative; padding: 5px; width: 200px; height: 50px } #m { margin-left: 20px; height: 10px } "
     "#a { position: absolute; left: 10px; top: 10px; width: 10px; height: 10px }",
     "a", "10 10 10 10"},
    {"a fixed box counts from the viewport", "<div style='height: 2000px'><div id=a></div></div>",
     "#a { position: fixed; right: 0; bottom: 0; width: 10px; height: 10px }", "a", "790 590 10 10"},
    {"a percentage max-width with left and right set counts from the containing block",
     "<div id=p><div id=a></div></div>",
     "#p { position: relative; width: 300px; height: 50px } "
     "#a { position: absolute; left: 0; right: 0; max-width: 50%; height: 10px }",
     "a", "0 0 150 10"},
    {"fit-content takes the content's 120 px in 500", "<div id=p><div id=b><div id=c></div></div></div>",
     "#p { width: 500px } #b { width: fit-content } #c { width: 120px; height: 10px }", "b", "0 0 120 10"},
    {"max-width 200 bounds an automatic width in 500", "<div id=p><div id=b></div></div>",
     "#p { width: 500px } #b { max-width: 200px; height: 10px }", "b", "0 0 200 10"},
    {"min-width wins over max-width", "<div id=p><div id=b></div></div>",
     "#p { width: 500px } #b { min-width: 300px; max-width: 200px; height: 10px }", "b", "0 0 300 10"},
    {"aspect-ratio 2 makes a 300 px block 150 high", "<div id=b></div>", "#b { width: 300px; aspect-ratio: 2 }", "b",
     "0 0 300 150"},
    {"an empty list item is one line high", "<ul><li id=l></li></ul>", "ul { margin: 0 }", "l", "40 0 760 10"},
    {"a left float that does not fit beside the earlier ones goes down to where the band is wide enough",
     "<div id=w><div id=f1></div><div id=f2></div></div>",
     "#w { width: 300px } #f1 { float: left; width: 200px; height: 50px } "
     "#f2 { float: left; width: 200px; height: 20px }",
     "f2", "0 50 200 20"},
};

// Margins, floats and boxes that avoid them in a block formatting context.
const TRuleCase kBlockContextCases[] = {
    {"sibling margins 20 and 30 leave the boxes 30 apart", "<div id=w><div id=a></div><div id=b></div></div>",
     "#w { border-top: 1px solid } #a, #b { height: 10px } #a { margin-bottom: 20px } #b { margin-top: 30px }", "b",
     "0 41 800 10"},
    {"... 20 and -10 leave them 10 apart", "<div id=w><div id=a></div><div id=b></div></div>",
     "#w { border-top: 1px solid } #a, #b { height: 10px } #a { margin-bottom: 20px } #b { margin-top: -10px }", "b",
     "0 21 800 10"},
    {"a first child's top margin of 25 becomes its parent's", "<div id=p><div id=c></div></div>",
     "body { border-top: 1px solid } #p { margin-top: 10px } #c { margin-top: 25px; height: 10px }", "c",
     "0 26 800 10"},
    {"... unless the parent has a top border", "<div id=p><div id=c></div></div>",
     "body { border-top: 1px solid } #p { margin-top: 10px; border-top: 1px solid } "
     "#c { margin-top: 25px; height: 10px }",
     "c", "0 37 800 10"},
    {"a negative top margin does not collapse with its parent's (the browser's would put the child at 5)",
     "<div id=p><div id=c></div></div>", "#p { margin-top: 10px } #c { margin-top: -5px; height: 10px }", "c",
     "0 5 800 10"},
    {"... and the parent stays where its own margin puts it", "<div id=p><div id=c></div></div>",
     "#p { margin-top: 10px } #c { margin-top: -5px; height: 10px }", "p", "0 10 800 5"},
    {"paragraphs with margins 16 around an empty box with margins 10 and 40 are 16 apart (the browser's 40)",
     "<div id=w><p id=a>a</p><div style='margin: 10px 0 40px'></div><p id=b>b</p></div>",
     "#w { border: 1px solid } p { margin: 16px 0 }", "b", "1 43 798 10"},
    {"an empty box that establishes a formatting context lets margins through too (the browser's 40)",
     "<div id=w><p id=a>a</p><div style='margin: 10px 0 40px; overflow: hidden'></div><p id=b>b</p></div>",
     "#w { border: 1px solid } p { margin: 16px 0 }", "b", "1 43 798 10"},
    {"... so does an empty table (the browser's 40)",
     "<div id=w><p id=a>a</p><table style='margin: 10px 0 40px'></table><p id=b>b</p></div>",
     "#w { border: 1px solid } p { margin: 16px 0 } table { border-spacing: 0 }", "b", "1 43 798 10"},
    {"the last child's bottom margin of 30 leaves its parent", "<div id=p><div id=c></div></div><div id=n></div>",
     "#c { margin-bottom: 30px; height: 10px } #n { height: 10px }", "n", "0 40 800 10"},
    {"... but not a parent of fixed height 100", "<div id=p><div id=c></div></div><div id=n></div>",
     "#p { height: 100px } #c { margin-bottom: 30px; height: 10px } #n { height: 10px }", "n", "0 100 800 10"},
    {"a formatting-context root beside a 200 px left float starts at 200 whatever its left margin (the browser's "
     "230)",
     "<div id=f></div><div id=b></div>",
     "#f { float: left; width: 200px; height: 50px } #b { overflow: hidden; height: 20px; margin-left: 230px }", "b",
     "200 0 370 20"},
    {"... and is 200 px narrower than without the float", "<div id=f></div><div id=b></div>",
     "#f { float: left; width: 200px; height: 50px } #b { overflow: hidden; height: 20px }", "b", "200 0 600 20"},
    {"... and goes below it when it is wider than the band", "<div id=f></div><div id=b></div>",
     "#f { float: left; width: 200px; height: 50px } #b { overflow: hidden; height: 20px; width: 700px }", "b",
     "0 50 700 20"},
    {"a table of automatic width takes the 250 px its content needs in 600",
     "<div id=w><table id=t><tr><td>"
     "<div style='width: 250px; height: 10px'></div></td></tr></table></div>",
     "#w { width: 600px } table { border-spacing: 0 } td { padding: 0 }", "t", "0 0 250 10"},
    {"an absolutely positioned child does not move the next sibling",
     "<div id=a></div><div style='position: absolute; height: 30px'></div><div id=b></div>", "#a, #b { height: 10px }",
     "b", "0 10 800 10"},
    {"vertical-align middle moves a cell's 40 px of content 30 px down in 100",
     "<table><tr><td style='height: 100px; vertical-align: middle'><div id=c></div></td></tr></table>",
     "table { border-spacing: 0 } td { padding: 0 } #c { width: 10px; height: 40px }", "c", "0 30 10 40"},
    {"... and bottom 60",
     "<table><tr><td style='height: 100px; vertical-align: bottom'><div id=c></div></td></tr></table>",
     "table { border-spacing: 0 } td { padding: 0 } #c { width: 10px; height: 40px }", "c", "0 60 10 40"},
    {"... a child's top margin counts twice, in its top and its height",
     "<table><tr><td style='height: 100px; vertical-align: middle'><div id=c></div></td></tr></table>",
     "table { border-spacing: 0 } td { padding: 0 } #c { width: 10px; height: 30px; margin-top: 10px }", "c",
     "0 35 10 30"},
    {"clear left moves a box at 50 below left floats ending at 120",
     "<div id=f></div><div style='height: 50px'></div><div id=c></div>",
     "#f { float: left; width: 10px; height: 120px } #c { clear: left; height: 10px }", "c", "0 120 800 10"},
    {"... and leaves a box at 150 where it is", "<div id=f></div><div style='height: 150px'></div><div id=c></div>",
     "#f { float: left; width: 10px; height: 120px } #c { clear: left; height: 10px }", "c", "0 150 800 10"},
    {"a float does not start above an earlier float that clears its side",
     "<div id=w><div id=a></div><div id=b></div><div id=c></div></div>",
     "#w { width: 300px } #a { float: right; width: 200px; height: 30px } "
     "#b { float: right; clear: right; width: 50px; height: 10px } #c { float: right; width: 50px; height: 10px }",
     "c", "200 30 50 10"},
    {"... nor above any earlier float: it would lie over one that went down for want of room",
     "<div id=w><div id=a></div><div id=b></div><div id=c></div></div>",
     "#w { width: 700px } #a { float: left; width: 100px; height: 50px } "
     "#b { float: right; width: 650px; height: 20px } #c { float: left; width: 200px; height: 100px }",
     "c", "0 70 200 100"},
    {"a float's bottom edge does not cover the band below it",
     "<div id=f></div><div style='height: 20px'></div><div id=o></div>",
     "#f { float: left; width: 100px; height: 20px } #o { overflow: hidden; height: 10px }", "o", "0 20 800 10"},
    {"two left floats of 100 and 50 px make a float around them 150 px wide",
     "<div id=f><div style='float: left; width: 100px; height: 10px'></div>"
     "<div style='float: left; width: 50px; height: 10px'></div></div>",
     "#f { float: left }", "f", "0 0 150 10"},
    {"a left float and a right float make a float around them as wide as the wider (the browser's 120)",
     "<div id=f><div style='float: left; width: 70px; height: 10px'></div>"
     "<div style='float: right; width: 50px; height: 10px'></div></div>",
     "#f { float: left }", "f", "0 0 70 20"},
};

// Inline formatting contexts, lines and their finishing.
const TRuleCase kInlineCases[] = {
    {"text-indent 2em starts the first line beside a 100 px float at 120",
     "<div style='width: 300px; text-indent: 2em'><div style='float: left; width: 100px; height: 50px'></div>"
     "<span id=a>aaaaaaaaaaaaaaaaa</span> <span id=b>bb</span></div>",
     "", "a", "120 0 170 10"},
    {"... and the second line at 100",
     "<div style='width: 300px; text-indent: 2em'><div style='float: left; width: 100px; height: 50px'></div>"
     "<span id=a>aaaaaaaaaaaaaaaaa</span> <span id=b>bb</span></div>",
     "", "b", "100 10 20 10"},
    {"an inside list marker indents the first line by the font size",
     "<ul style='list-style-position: inside; padding: 0'><li><span id=a>aa</span></li></ul>", "ul { margin: 0 }", "a",
     "10 0 20 10"},
    {"an inline-block too wide beside a float goes down to where the floats leave room",
     "<div style='width: 300px'><div style='float: left; width: 200px; height: 30px'></div>"
     "<span id=ib style='display: inline-block'>aaaaaaaaaaaaaaa</span></div>",
     "", "ib", "0 30 150 10"},
    {"a word wider than the box gets a line of its own below the floats",
     "<div style='width: 100px'><div style='float: left; width: 50px; height: 30px'></div>"
     "<span id=w>aaaaaaaaaaaa</span> <span id=b>b</span></div>",
     "", "w", "0 30 120 10"},
    {"vertical-align middle moves a cell's 40 px of lines 30 px down in 100",
     "<table><tr><td style='height: 100px; vertical-align: middle'><span id=t>a</span><br>b<br>c<br>d</td></tr>"
     "</table>",
     "table { border-spacing: 0 } td { padding: 0 }", "t", "0 30 10 10"},
    {"a float met in the middle of a line goes to the line's top (the browser puts it below the line)",
     "<div style='width: 100px'>aaaa bbbb<span id=f style='float: left; width: 20px; height: 10px'></span> cc</div>",
     "", "f", "0 0 20 10"},
    {"... and the line flows again beside and below it, \"bbbb\" on the second line",
     "<div style='width: 100px'>aaaa <span id=b>bbbb</span><span style='float: left; width: 20px; height: 10px'>"
     "</span> cc</div>",
     "", "b", "0 10 40 10"},
    {"text-align center moves a line with 40 px to spare 20 px right",
     "<div style='width: 100px; text-align: center'><span id=t>aaaaaa</span></div>", "", "t", "20 0 60 10"},
    {"text-align right ends the line at the right edge",
     "<div style='width: 100px; text-align: right'><span id=t>aaaaaa</span></div>", "", "t", "40 0 60 10"},
    {"line-height 30px centres 18 px text in its line",
     "<div style='line-height: 30px; font-size: 18px'>"
     "<span id=t>a</span></div>",
     "", "t", "0 6 18 18"},
    {"an inline-block higher than the text's line makes the line taller",
     "<div id=w><span>aa</span> <span style='display: inline-block; height: 30px; width: 10px'></span></div>", "", "w",
     "0 0 800 32"},
    {"an inline-block stands on its last line, also when it clips its overflow (the browser: on its margin "
     "bottom)",
     "<div id=w><span id=t>aa</span> <span style='display: inline-block; overflow: hidden; height: 20px'>x<br>y"
     "</span></div>",
     "", "t", "0 10 20 10"},
    {"boxes aligned bottom with different baselines make the line as high as their extents together",
     "<div id=w><span style='display: inline-block; vertical-align: bottom; width: 10px; height: 40px'></span>"
     "<span style='display: inline-block; vertical-align: bottom; width: 10px; margin-bottom: 5px'>x</span></div>",
     "", "w", "0 0 800 47"},
};

// Every box within reach. A measure of the content's widest lays lines out in a room of a million
// pixels, a sizing mode that no length takes as its base: percentages count from the real room the
// measure stands in (a flex item's paddings from its container's width, a table's percentage
// columns from the table's), and what would fill the room (a flex line's free space) is nothing.
// Proportions are shared from sums that cannot blow up, a table's answer holds the table, and a box
// that shrinks around content wider than its room grows no further to the left than its room's start
// (a right float) or the scrolling box's start (a box positioned against the right). No size is
// negative, no automatic margin of a flex item either, a table grows past its room only as far as its
// columns' narrowest content needs, and a table's content grows the page's extent. Each case once
// threw a box out by the room's order, into another box, past the page's left or top edge or past its
// extent; 800 px, the test font of 16 px.
struct TReachCase {
  // Shown with each failure, with " (caches off)" after it on the second pass, followed by the
  // body on its own line.
  const char* rule;
  // Laid out with only body { margin: 0 } over the user-agent sheet, so text keeps the test host's
  // default font: each glyph is 16 px wide and high. For example, "abc" makes the auto-margin item
  // in the 20 px flex row 48 wide.
  const char* body;
  // Checked in order, each by its id. A case may list none and rest on its content size and the
  // bounds and reach checks alone, as the inline-block inside an inline box does.
  std::vector<std::pair<const char*, const char*>> boxes;  // id, border box in the page "x y w h"
  // Compared with the document's ContentWidth and ContentHeight written with %g; null skips the
  // comparison. The flex row of 20 px whose item is 50 high expects "800 50", so the item's
  // overflow at the bottom counts in the extent.
  const char* content = nullptr;                           // the page's content size "w h", where it matters
  // Both the host's viewport width, with a height of 600, and the width the document is laid out
  // at. At 157, a box at left 73% starts at 114.61, and its word "wrapping" (8 glyphs of 16) ends
  // at 114.61 + 128 = 242.61, the content width that row expects.
  float width = 800;                                       // of the view the page is laid out in
};

// Rows checked by EveryBoxWithinReach, each with caches on and off. The row with cells of 99% and
// 1% shows the narrowest-content bound: the second cell's ten glyphs need 160 px plus 1 px
// paddings, 162. So it runs from 636 to 798, and the table stays 800 wide rather than reaching the
// 16200 px that 1% holding 162 would ask.
const TReachCase kReachCases[] = {
    {"a table's percentage column that leaves no share, in an inline-block in a flex item that does not shrink: "
     "the table fills the container's width, not the measuring room",
     "<div style='display:flex'><div id=x style='flex-shrink:0'><div id=b style='display:inline-block'><table id=t>"
     "<tr><td>a</td><td style='width:100%'>b</td></tr></table></div></div></div>",
     {{"x", "0 0 800 22"}, {"b", "0 0 800 22"}, {"t", "0 0 800 22"}}},
    {"... in an item of flex none",
     "<div style='display:flex'><div id=x style='flex:none'><div style='display:inline-block'><table id=t>"
     "<tr><td>a</td><td style='width:100%'>b</td></tr></table></div></div></div>",
     {{"x", "0 0 800 22"}, {"t", "0 0 800 22"}}},
    {"... with a float in place of the inline-block",
     "<div style='display:flex'><div id=x style='flex-shrink:0'><div style='float:left'><table id=t>"
     "<tr><td>a</td><td style='width:100%'>b</td></tr></table></div></div></div>",
     {{"x", "0 0 800 22"}, {"t", "0 0 800 22"}}},
    {"... with an inline grid in place of the inline-block, whose track holds the table's maxima",
     "<div style='display:flex'><div id=x style='flex-shrink:0'><div style='display:inline-grid'><table id=t>"
     "<tr><td>a</td><td style='width:100%'>b</td></tr></table></div></div></div>",
     {{"x", "0 0 800 22"}, {"t", "0 0 42 22"}}},
    {"... with columns of 84% and 38%",
     "<div style='display:flex'><div id=x style='flex-shrink:0'><div style='display:inline-block'><table id=t>"
     "<tr><td>a</td><td style='width:84%'>b</td><td style='width:38%'>c</td></tr></table></div></div></div>",
     {{"x", "0 0 800 22"}, {"t", "0 0 800 22"}}},
    {"a flex item's percentage paddings count from its container's real width in the container's measure",
     "<div id=c style='display:flex'><div id=b style='display:flex;flex-shrink:0'><div id=i "
     "style='flex:2 1 134px;padding:6%'></div></div></div>",
     {{"c", "0 0 800 27.6"}, {"b", "0 0 230 27.6"}, {"i", "0 0 230 27.6"}}},
    {"... in a column, where no flex-shrink is needed: the item stays inside its container",
     "<div id=c style='display:flex;flex-direction:column'><div style='display:flex'><div id=d "
     "style='display:flex'><div id=i style='flex:2 1 134px;padding:6%'></div></div></div></div>",
     {{"c", "0 0 800 27.6"}, {"d", "0 0 230 27.6"}, {"i", "0 0 230 27.6"}}},
    {"cells of 0% under a cell that spans them share the table's width by sums that cannot blow up",
     "<table id=t><tr><td id=a style='width:0%'></td><td id=b style='width:0%'>b c</td></tr><tr>"
     "<td colspan=2>wide</td></tr></table>",
     {{"t", "0 0 800 42"}, {"a", "2 2 4 18"}, {"b", "8 2 790 18"}}},
    {"a right float around a word wider than its containing block stops at the block's start, and the word "
     "overflows it to the right",
     "<div style='width:800px'><div id=f style='float:right'><span id=w>"
     "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww</span></div></div>",
     {{"f", "0 0 800 16"}, {"w", "0 0 1008 16"}}},
    {"... and so does a box positioned against the right whose containing block starts at the page's left edge",
     "<div style='position:relative;width:800px;height:20px'><div id=a style='position:absolute;top:0;right:0'>"
     "<span id=w>wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww</span></div></div>",
     {{"a", "0 0 800 16"}, {"w", "0 0 1008 16"}}},
    {"a table too narrow for its percentage columns: the flex item sized to it holds it, and the next item "
     "follows it",
     "<div style='display:flex'><div id=x><table id=t><tr><td></td><td style='width:84%'></td>"
     "<td style='width:38%'></td></tr></table></div><div id=y>y</div></div>",
     {{"x", "0 0 14 16"}, {"t", "0 0 14 6"}, {"y", "14 0 16 16"}}},
    {"a table's content grows the page's extent as any box's does: a word wider than its cell",
     "<table id=t><tr><td><div style='width:100px'><span id=w>"
     "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww</span></div></td></tr></table>",
     {{"t", "0 0 106 22"}, {"w", "3 3 960 16"}},
     "963 22"},
    {"... and a box positioned in a cell past the page's width",
     "<table><tr><td>x<div id=a style='position:absolute;left:900px'>abs</div></td></tr></table>",
     {{"a", "900 19 0 16"}},
     "948 35"},
    {"a flex item wider than its column takes no negative automatic margin: it overflows the line on the right",
     "<div style='display:flex;flex-direction:column;width:100px'><div id=i style='margin-left:auto;width:150px'>"
     "abc</div></div>",
     {{"i", "0 0 150 16"}}},
    {"... with automatic margins on both sides",
     "<div style='display:flex;flex-direction:column;width:100px'><div id=i style='margin:0 auto;width:150px'>"
     "abc</div></div>",
     {{"i", "0 0 150 16"}}},
    {"... and one taller than its row overflows it at the bottom",
     "<div style='display:flex;height:20px'><div id=j style='margin-top:auto;height:50px'>abc</div></div>",
     {{"j", "0 0 48 50"}},
     "800 50"},
    {"a width that resolves negative is 0 before its children are laid out: their percentages are of nothing",
     "<div id=d style='width:calc(10% - 266px)'><p id=p style='margin:12%'>cccccccc</p></div>",
     {{"d", "0 0 0 16"}, {"p", "0 0 0 16"}}},
    {"... a percentage padding of nothing leaves the child no negative width",
     "<div style='width:calc(10% - 266px)'><p id=q style='margin:0;padding-left:10%'>cccccccc</p></div>",
     {{"q", "0 0 0 16"}}},
    {"... nor does a maximum width that resolves negative",
     "<div style='max-width:calc(10% - 266px)'><p id=q style='margin:0;padding-left:10%'>cccccccc</p></div>",
     {{"q", "0 0 0 16"}}},
    {"... nor a border-box width narrower than its paddings",
     "<div style='box-sizing:border-box;width:10px;padding:0 20px'><p id=q style='margin:0;padding-left:10%'>c</p>"
     "</div>",
     {{"q", "20 0 0 16"}}},
    {"... and a maximum height that resolves negative leaves the box 0 high, the next box below it",
     "<div style='height:100px'><div id=h style='max-height:calc(10% - 50px)'>a</div><div id=n>n</div></div>",
     {{"h", "0 0 800 0"}, {"n", "0 0 800 16"}}},
    {"... a padding that resolves negative is 0: the content starts at the box's start",
     "<div style='width:100px'><div style='padding-left:calc(10% - 50px)'><span id=s>x</span></div></div>",
     {{"s", "0 0 16 16"}}},
    {"... a box positioned between offsets nearer than its paddings has a content height of 0",
     "<div style='position:relative;height:10px'><div id=a style='position:absolute;top:0;bottom:0;"
     "padding:20px 0'>x</div></div>",
     {{"a", "0 0 16 40"}}},
    {"... a grid column whose length resolves negative is 0 wide: the next starts at the grid's start",
     "<div style='display:grid;grid-template-columns:calc(10% - 100px) 100px'><div>a</div><div id=b>b</div></div>",
     {{"b", "0 0 100 16"}}},
    {"... and a grid row likewise",
     "<div style='display:grid;grid-template-rows:calc(10px - 50px) 20px;height:100px'><div>a</div><div id=b>b"
     "</div></div>",
     {{"b", "0 0 16 20"}}},
    {"... a column flex container's border-box height below its paddings leaves its items no negative room",
     "<div style='display:flex;flex-direction:column;box-sizing:border-box;height:10px;padding:20px 0;"
     "justify-content:flex-end'><div id=a>a</div></div>",
     {{"a", "0 20 800 16"}}},
    {"... a picture's maximum width that resolves negative leaves it 0 wide and high",
     "<svg id=s width=100 height=50 style='max-width:calc(10% - 100px)'></svg>",
     {{"s", "0 0 0 0"}}},
    {"... and a form control's border-box height below its paddings leaves no negative content height",
     "<input id=i style='box-sizing:border-box;height:4px;padding:10px'>",
     {{"i", "0 0 340 20"}}},
    {"a table of automatic width grows past its room only as far as its columns' narrowest content needs, "
     "never by a small percentage",
     "<table id=t><tr><td id=a style='width:99%'></td><td id=b style='width:1%'>wwwwwwwwww</td></tr></table>",
     {{"t", "0 0 800 22"}, {"a", "2 2 632 18"}, {"b", "636 2 162 18"}},
     "800 22"},
    {"... nor by a tiny one",
     "<table id=t><tr><td id=a style='width:99.9999%'></td><td id=b style='width:0.0001%'>wwwwwwwwww</td></tr></table>",
     {{"t", "0 0 800 22"}, {"a", "2 2 632 18"}, {"b", "636 2 162 18"}},
     "800 22"},
    {"a table whose cell's width mixes a percentage with a length keeps within the flex item sized to it",
     "<div style='display:flex'><div id=x><table id=t><tr><td style='width:calc(50% + 20px)'>a</td></tr></table>"
     "</div><div id=y style='flex:none;width:790px'>y</div></div>",
     {{"x", "0 0 22 22"}, {"t", "0 0 22 22"}, {"y", "22 0 790 22"}}},
    {"a heading's mark positioned against the right of a box of no width holds its text, growing to the left",
     "<h3 style='position:relative;font-size:28px;line-height:30px;margin:0'>Windows vs. POSIX<span "
     "style='position:absolute;display:block;top:0;right:0'><a id=m style='position:absolute;top:0;right:0;"
     "padding:0 3px'>#</a></span></h3>",
     {{"m", "766 0 34 30"}},
     "800 30"},
    {"... and a box positioned against the right of another holds its text, growing to the left past its "
     "containing block's start",
     "<div style='position:relative;margin-left:300px;width:300px;height:50px'><div id=b1 "
     "style='position:absolute;right:0;top:0'><div id=b2 style='position:absolute;right:100%;top:0;"
     "white-space:nowrap'>left of it</div>cc</div></div>",
     {{"b1", "568 0 32 16"}, {"b2", "408 0 160 16"}}},
    {"... as far as the page's left edge, past which its word overflows it on the right",
     "<div style='position:relative;margin-left:50px;width:100px;height:20px'><div id=a "
     "style='position:absolute;top:0;right:0'><span id=w>wwwwwwwwww</span></div></div>",
     {{"a", "0 0 150 16"}, {"w", "0 0 160 16"}}},
    {"... or as far as the content edge of the box that scrolls it, which cuts off what stands in its paddings",
     "<div style='overflow:auto;margin-left:20px;padding-left:30px;width:300px'><div style='position:relative;"
     "margin-left:50px;width:100px;height:20px'><div id=a style='position:absolute;top:0;right:0'><span id=w>"
     "wwwwwwwwwwww</span></div></div></div>",
     {{"a", "50 0 150 16"}, {"w", "50 0 192 16"}}},
    {"a replaced box of its own width positioned against the right of a narrower containing block stands no "
     "further left than the page's left edge, past which it overflows to the right",
     "<div style='position:relative;margin-left:100px;width:82px'><input id=i style='position:absolute;right:0'>"
     "</div>",
     {{"i", "0 0 320 16"}},
     "800 16"},
    {"... or than the content edge of the box that scrolls it",
     "<div style='overflow:auto;margin-left:20px;padding-left:30px;width:300px'><div style='position:relative;"
     "margin-left:50px;width:100px;height:20px'><input id=i style='position:absolute;top:0;right:0'></div></div>",
     {{"i", "50 0 320 16"}}},
    {"a box positioned against the right whose paddings alone are wider than it may grow starts at the page's "
     "left edge, its word overflowing it to the right",
     "<div style='position:relative;width:17px'><div id=a style='position:absolute;right:15px;padding:0 3px'>"
     "<span id=w>wwwwwwwwwwwwwwwwwwww</span></div></div>",
     {{"a", "0 0 6 16"}, {"w", "3 0 320 16"}}},
    {"... and a right float of automatic width in a room narrower than its paddings starts at the room's start",
     "<div style='margin-left:20px;width:5px'><div id=f style='float:right;padding:0 4px'><span id=w>wwww</span>"
     "</div></div>",
     {{"f", "20 0 8 16"}, {"w", "24 0 64 16"}}},
    {"... where nested in right floats shrunk around it, however narrow they leave it",
     "<div style='float:left'><div style='float:right'><div><div id=f style='float:right;padding:0 4px'>"
     "<span id=w>wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww</span></div></div></div></div>",
     {{"f", "0 0 8 16"}, {"w", "4 0 944 16"}}},
    {"... while one of a stated minimum width stands against the room's right edge",
     "<div style='margin-left:20px;width:5px'><div id=f style='float:right;min-width:1px;padding:0 4px'>"
     "<span id=w>wwww</span></div></div>",
     {{"f", "16 0 9 16"}}},
    {"a word whose pieces stand in different inline boxes, beginning a line beside a float where it does not fit, "
     "goes down below the float as one word does",
     "<div style='display:flex'><div id=a style='width:128px'><div style='float:left;width:55px'>of</div>*<b id=b>"
     "lines</b></div><div id=c>c</div></div>",
     {{"a", "0 0 128 32"}, {"b", "16 16 80 16"}, {"c", "128 0 16 32"}}},
    {"a flex container beside a float, whose content cannot wrap in the band the float leaves, goes down below the "
     "float to where the band holds it, no longer overflowing into the item beside its own",
     "<div style='display:flex'><div id=i><div style='float:left;width:63%;height:27px'></div><div id=x "
     "style='display:flex'>text</div></div><div id=a>a</div></div>",
     {{"i", "0 0 64 43"}, {"x", "0 27 64 16"}, {"a", "64 0 16 43"}}},
    {"... a box of its own formatting context in a table cell, no longer overflowing into the next cell",
     "<table style='width:89%'><td id=c><div style='float:left'>longer xy wrapping gg</div><div id=x "
     "style='display:flow-root'>bbbbbbbb</div></td><td id=d>wrapping longer</td></table>",
     {{"c", "2 2 464 34"}, {"x", "3 19 462 16"}, {"d", "468 2 242 34"}}},
    {"... a column flex container, whose items stretch to the band the float leaves",
     "<table style='width:41%'><td><div style='float:left'>i bbbbbbbb a</div><div id=x style='display:flex;"
     "flex-direction:column'>wrapping</div></td><td id=d></td></table>",
     {{"x", "3 19 318 16"}, {"d", "324 2 2 34"}}},
    {"... one that clips its overflow stays beside the float, its content cut off at its edge",
     "<div style='display:flex'><div id=i><div style='float:left;width:63%;height:27px'></div><div id=x "
     "style='display:flex;overflow:hidden'>text</div></div><div id=a>a</div></div>",
     {{"i", "0 0 64 27"}, {"x", "40.32 0 23.68 16"}, {"a", "64 0 16 27"}}},
    {"a spanning cell's minimum leaves a column's maximum below its minimum: the columns take their maxima, "
     "which hold the cell together",
     "<table id=t style='border-spacing:0;font-size:10px;line-height:10px'><tr><td colspan=2>"
     "xxxxxxxxxxxxxxxxxxxx</td><td>y</td></tr><tr><td id=c>c</td><td id=d>dd dd dd</td><td>e</td></tr></table>",
     {{"t", "0 0 214 24"}}},
    {"with collapsed borders a row whose only cell spans on below it has no height of its own and overlaps the "
     "next row by nothing: the next row's cells start no higher than it, and the spanning cell holds its content",
     "<style>td{border:1px solid}</style><table id=t style='border-collapse:collapse'><tr><td>a<td>b<td id=c>c"
     "</tr><tr><td id=d colspan=3 rowspan=2>ddd</tr><tr><td id=e>e</tr></table>",
     {{"t", "0 0 77 39"}, {"c", "38 0 20 20"}, {"d", "0 19 58 20"}, {"e", "57 19 20 20"}}},
    {"... and a column whose only cell spans on past it, 0 wide, likewise; the table holds the columns after it",
     "<style>td{border:1px solid}</style><table id=t style='border-collapse:collapse'><tr><td colspan=3>a</td>"
     "<td id=b rowspan=2>b</td></tr><tr><td>c</td><td id=d>d</td><td id=e colspan=2>e</td></tr></table>",
     {{"t", "0 0 58 39"}, {"b", "38 0 20 39"}, {"d", "19 19 20 20"}, {"e", "38 19 20 20"}}},
    {"a right float's narrowest content counts in the narrowest of the cell around it, as a left float's does",
     "<table><tr><td id=a><span id=f style='float:right'>word</span></td><td id=b style='width:100%'></td></tr>"
     "</table>",
     {{"a", "2 2 66 18"}, {"f", "3 3 64 16"}, {"b", "70 2 728 18"}}},
    {"... and of an inline-block around it in a narrower room",
     "<div style='width:30px'><div id=i style='display:inline-block'><span id=f style='float:right'>word</span>"
     "</div></div>",
     {{"i", "0 0 64 16"}, {"f", "0 0 64 16"}}},
    {"a box positioned absolutely inside an inline box grows the page's scroll extent by its word",
     "<span><b id=b style='position:absolute;left:73%'>wrapping</b></span>",
     {{"b", "114.61 0 42.39 16"}},
     "242.61 16",
     157},
    {"... and an inline block's content wider than it, on a line inside an inline box",
     "<span><span style='display:inline-block;width:10px'>wwwwwwwwwwww</span></span>",
     {},
     "192 16",
     157},
    {"the lines of a wrapping flex container of a stated height are as tall as their items: the next line starts "
     "past them",
     "<div id=c style='display:flex;flex-wrap:wrap;width:100px;height:30px'><div id=a>longer text a longer</div>"
     "<div id=b>of</div></div>",
     {{"c", "0 0 100 30"}, {"a", "0 0 100 48"}, {"b", "0 48 32 16"}},
     "800 64"},
    {"... while the line of a single-line one is its content box's height, of a border-box height too: an item "
     "taller than it is centred on it",
     "<div style='display:flex;box-sizing:border-box;height:40px;padding:10px 0;align-items:center'><div id=a>"
     "a<br>b</div></div>",
     {{"a", "0 4 16 32"}}},
    {"an item of a column flex container with a flex basis holds its content, a percentage padding inside it "
     "counted, where its minimum height is automatic",
     "<div style='display:flex;flex-direction:column'><div id=a style='flex-basis:34px'><div style='padding:6%'>"
     "</div>a</div><div id=b>hh</div></div>",
     {{"a", "0 0 800 112"}, {"b", "0 112 800 16"}}},
    {"a column flex container's single line is as wide as the container, not as its widest item: a row inside "
     "it wraps its text within the cell",
     "<table><tr><td id=c><div style='display:flex;flex-direction:column'><div id=i style='display:flex'>"
     "wrapping xy</div></div></td><td id=d>wrapping</td></tr></table>",
     {{"c", "2 2 130 34"}, {"i", "3 3 128 32"}, {"d", "134 2 130 34"}},
     nullptr,
     157},
    {"... and as wide as its content box where its border-box width holds paddings",
     "<div style='display:flex;flex-direction:column;box-sizing:border-box;width:100px;padding:0 20px'><div id=i>"
     "ww ww ww ww</div></div>",
     {{"i", "20 0 60 64"}}},
    {"a row flex container in a cell of a stated width narrower than its content wraps its text: the cell takes "
     "the row's narrowest, not its widest",
     "<table><tr><td id=c style='width:58px'><div id=f style='display:flex'>longer wrapping</div></td></tr></table>",
     {{"c", "2 2 130 34"}, {"f", "3 3 128 32"}}},
    {"... and a column flex container in such a cell is as wide as its item's word, which the cell holds beside "
     "its neighbour",
     "<table><tr><td id=c style='width:20px'><div id=f style='display:flex;flex-direction:column'><span id=i>gg"
     "</span></div></td><td id=d>d</td></tr></table>",
     {{"c", "2 2 34 18"}, {"f", "3 3 32 16"}, {"i", "3 3 32 16"}, {"d", "38 2 18 18"}}},
    {"... or as its item's own width, past the container's max-width",
     "<table><tr><td id=c style='width:20px'><div id=f style='display:flex;flex-direction:column;max-width:10px'>"
     "<span id=i style='width:50px'>g</span></div></td><td id=d>d</td></tr></table>",
     {{"c", "2 2 52 18"}, {"f", "3 3 10 16"}, {"i", "3 3 50 16"}, {"d", "56 2 18 18"}}},
    {"a table whose cell's width mixes a percentage with a length takes it of the page's room, not of the "
     "measuring room, in a flex item that does not shrink",
     "<div style='display:flex'><div id=x style='flex-shrink:0'><table id=t><tr><td style='width:calc(75% + 2px)'>"
     "</td></tr></table></div></div>",
     {{"x", "0 0 464 6"}, {"t", "0 0 275 6"}},
     "800 6"},
    {"a replaced box of its own width between both offsets, wider than the room, with automatic margins keeps its "
     "left edge at its offset",
     "<div style='position:relative;width:100px;height:30px'><input id=i size=40 style='position:absolute;left:0;"
     "right:0;margin:auto'></div><div style='position:relative;width:100px;height:30px'><input id=j size=40 "
     "style='position:absolute;left:5px;right:0;margin-left:auto'></div>",
     {{"i", "0 0 640 16"}, {"j", "5 30 640 16"}}},
    {"... in a row flex container in a column one",
     "<div style='display:flex;flex-direction:column'><div id=x style='display:flex'><table id=t><tr>"
     "<td style='width:calc(75% + 2px)'></td></tr></table></div></div>",
     {{"x", "0 0 800 6"}, {"t", "0 0 608 6"}},
     "800 6"},
    {"a percentage height inside an item of a column flex container whose height comes from its items counts as "
     "unset, as the item's content was measured: the item holds its content and the next item starts past it",
     "<div style='display:flex;flex-direction:column'><div id=a><div id=h style='height:50%'></div>"
     "<div style='height:58px'></div></div><div id=b>hh</div></div>",
     {{"a", "0 0 800 58"}, {"h", "0 0 800 0"}, {"b", "0 58 800 16"}},
     "800 74"},
    {"... a percentage less a length too, which the item's measured height would make a fraction of a pixel",
     "<div style='display:flex;flex-direction:column'><div id=a><div id=h style='height:calc(47% - 34px)'></div>"
     "<div style='height:58px'></div>hh</div><div id=b>bbbbbbbb</div></div>",
     {{"a", "0 0 800 74"}, {"h", "0 0 800 0"}, {"b", "0 74 800 16"}}},
    {"... and inside an item of a column container that is itself such an item",
     "<div style='display:flex;flex-direction:column'><div id=a style='display:flex;flex-direction:column'><div>"
     "<div id=h style='height:50%'></div><div style='height:58px'></div></div></div><div id=b>hh</div></div>",
     {{"a", "0 0 800 58"}, {"h", "0 0 800 0"}, {"b", "0 58 800 16"}}},
    {"... while it counts from the item's flexed height in a column of a stated height, and from the item's own "
     "stated height in one whose height comes from its items",
     "<div style='display:flex;flex-direction:column;height:100px'><div style='flex:1'><div id=h "
     "style='height:50%'></div></div></div><div style='display:flex;flex-direction:column'><div id=c "
     "style='height:40px'><div id=k style='height:50%'></div></div><div id=d style='min-height:40px'><div id=m "
     "style='height:50%'></div>x</div></div>",
     {{"h", "0 0 800 50"}, {"k", "0 100 800 20"}, {"m", "0 140 800 0"}, {"d", "0 140 800 40"}}},
};

// Each case's boxes (and content size), with the caches on and off; and no box of it beyond the bounds
// invariant or out of the reach check's reach.
TEST(LayoutRules, EveryBoxWithinReach) {
  // Each case runs twice against the same expected numbers, first with the caches and then without
  // them. A result that only the caches give, or only their absence gives, fails one of the
  // passes.
  for (const TReachCase& c : kReachCases) {
    for (const bool caches : {true, false}) {
      // Held in an optional so that a TOrvelCachesOff exists only in the second pass. It is made
      // before the page and outlives it, since locals are destroyed in reverse order.
      std::optional<TOrvelCachesOff> off;
      if (!caches) off.emplace();
      // A fresh host per pass. Its viewport is set before the page is built, because the host is
      // moved into the page and not reached again here.
      auto host = std::make_unique<TOrvelTestContainer>();
      host->SetViewport(c.width, 600);
      // Built with TLayout::No and then laid out once at the case's width, so the layout width is
      // the same as the viewport's.
      TDocumentPage page(c.body, "body { margin: 0 }", TDocumentPage::TLayout::No, std::move(host));
      page.Document->Layout(c.width);
      // The prefix of every message of this pass: the rule, whether caches were off, and the body
      // on its own line.
      const std::string where = std::string(c.rule) + (caches ? "" : " (caches off)") + "\n  " + c.body;
      for (const auto& [id, box] : c.boxes) {
        // A missing id fails the ASSERT, which ends the whole test and skips every later box, pass
        // and case. A mistyped id therefore shows only as the first failure.
        const TOrvelElement* element = page.Get(id);
        ASSERT_NE(element, nullptr) << where;
        // PageBoxText gives the border box in page coordinates, matching the row's "x y w h".
        // Fractions appear where they arise: 6% paddings of 230 give 13.8 each, 27.6 high, and a
        // 63% float in 64 px leaves its neighbour 40.32 to 64.
        EXPECT_EQ(PageBoxText(*element), box) << id << ": " << where;
      }
      if (c.content != nullptr) {
        char content[64];
        // %g keeps at most six significant digits and drops trailing zeros. A float such as
        // 242.61, cast to double, prints as "242.61" without its representation error, and 800
        // prints as "800".
        std::snprintf(content, sizeof content, "%g %g", static_cast<double>(page.Document->ContentWidth),
                      static_cast<double>(page.Document->ContentHeight));
        EXPECT_EQ(std::string(content), c.content) << "content size: " << where;
      }
      // Both checks run on every case, whether or not it lists boxes or a content size. Each gives
      // "" when it finds nothing, and otherwise its text becomes the failure.
      EXPECT_EQ(LayoutBeyondBounds(*page.Document, c.width), "") << where;
      // The reach check reports through Finding and is given the same width the page was laid out
      // at, so it judges against the same room.
      EXPECT_EQ(CheckLayoutReach(*page.Document, c.width).Finding, "") << where;
    }
  }
}

// What decides where these boxes stand reads boxes around them: a box positioned against the right
// how far its containing block stands from the scrolling box's start, a table's extent its cells'
// content, a table the widths of its columns. A page changed under it (a hover moving the containing
// block, a cell widened, sizes set to what resolves negative, a tiny percentage) and laid out again,
// at its widths and narrowed, equals the page loaded afresh in that state.
TEST(LayoutRules, ReachAfterAChangeEqualsAFreshPage) {
  // One page holding a box of each kind the reach cases exercise: #a against the right of #c,
  // whose margin-left the hover on #h turns from 50 to 10, and cell #t with a hover rule for its
  // div. Flex item #i and boxes #d, #p and #b get the reach cases' styles by attr steps. Then come
  // another hover, the view narrowed to 320, and back to 800: eleven steps in all.
  const TOrvelCheckPage page(
      "boxes within reach, changed",
      "<!DOCTYPE html><style>body{margin:0}#c{position:relative;margin-left:50px;width:100px;height:20px}"
      "#h:hover~#c{margin-left:10px}#a{position:absolute;top:0;right:0}#t:hover div{width:900px}</style>"
      "<p id=h>h</p><div id=c><div id=a>wwwwwwwwww</div></div><table><tr><td id=t><div style='width:10px'>"
      "wwwwwwwwwwwwwwwwwwww</div></td></tr></table><div style='display:flex;flex-direction:column;width:100px'>"
      "<div id=i style='margin-left:auto;width:50px'>abc</div></div><div id=d><p id=p>cccc</p></div>"
      "<table><tr><td style='width:99%'></td><td id=b style='width:50%'>wwwwwwwwww</td></tr></table>",
      {}, {},
      ParseHostSteps("hover h; hover t; leave; attr i style \"margin-left:auto;width:150px\"; "
                     "attr d style \"width:calc(10% - 266px)\"; attr p style \"padding-left:10%\"; "
                     "attr b style \"width:0.0001%\"; hover h; width 320; leave; width 800"));
  // Options for CheckPage: the defaults, with Hover turned off and the count of step states to
  // compare raised to the number of steps.
  TOrvelCheckOptions options;
  options.Hover = false;
  options.MostStepStates = page.Steps.size();  // every state
  // Replays the steps and compares the layout after each with the page loaded afresh in that
  // state. Differences lists what did not match, and StepsRun how many steps were carried out.
  const TOrvelCheckResult result = CheckPage(page, options);
  // Each difference is its own failure, so one run lists every state and box that differ instead
  // of stopping at the first.
  for (const std::string& difference : result.Differences) ADD_FAILURE() << difference;
  // A step whose target matched nothing leaves StepsRun short of eleven. This keeps a mistyped id
  // from leaving a state unchecked while Differences stays empty.
  EXPECT_EQ(result.StepsRun, page.Steps.size()) << "a step pointed at nothing";
}

// Lays out one page per row and compares the row's element with its expected box. table names the
// table in every message, and count is the number of rows, taken with std::size by the callers.
void CheckCases(const char* table, const TRuleCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const TRuleCase& c = cases[i];
    TDocumentPage page(c.body, std::string("html { font-size: 10px; line-height: 10px } body { margin: 0 } ") + c.css);
    const TOrvelElement* element = page.Get(c.id);
    // An ASSERT in a void helper returns from it, so a row whose id is missing ends its table
    // there; the test that called it is marked failed.
    ASSERT_NE(element, nullptr) << table << ": " << c.rule;
    // The message carries the table, the rule, the body and the css, so a failing row can be found
    // and rebuilt by hand.
    EXPECT_EQ(PageBoxText(*element), c.box) << table << ": " << c.rule << "\n  " << c.body << "\n  " << c.css;
  }
}

// Each table has its own test, so a failure in one leaves the others run and reported. In this
// table, a 100 px absolute box between left 0 and right 0 in 300 px with auto margins gets (300 -
// 100) / 2 on each side, standing at x 100.
TEST(LayoutRules, BlocksAndPositionedBoxes) { CheckCases("blocks", kBlockCases, std::size(kBlockCases)); }

// Rows where margins collapse, floats take room and formatting-context roots avoid floats. Rule
// texts mark in brackets where the layout's number is not a browser's, as the 16 px gap where a
// browser's would be 40.
TEST(LayoutRules, MarginsAndFloatsInABlockFormattingContext) {
  CheckCases("block formatting context", kBlockContextCases, std::size(kBlockContextCases));
}

// Rows on lines beside floats, alignment and line heights. With line-height 30 and an 18 px font,
// 12 px is shared above and below, so the span stands at y 6, 18 by 18.
TEST(LayoutRules, LinesAndTheirFinishing) { CheckCases("lines", kInlineCases, std::size(kInlineCases)); }

// The base sheet's 10 px font and line make each glyph a 10 by 10 box, which gives the ends and
// heights the numbers below use.
TEST(LayoutRules, NearestTextWeighsTheVerticalDistance) {
  // From (5010, 11): "a" ends 1 px above and 5000 px to the left (1 x 10000 + 5000), "b" ends 2 px above,
  // level with the point (20000): "a" is the nearer.
  TDocumentPage page("<span id=a>a</span><span id=b style='position: absolute; left: 5000px; top: -1px'>b</span>",
                     "html { font-size: 10px; line-height: 10px } body { margin: 0 }");
  // NearestTextElement answers with the text itself, so the parent span is what carries the id
  // that IdOf reads.
  EXPECT_EQ(IdOf(page.Document->RootItem->NearestTextElement(5010, 11)->GetParent()), "a");
  // Of two runs as near (5 px to either side, level), the earlier one wins.
  TDocumentPage twins(
      "<span id=b style='position: absolute; left: 100px'>b</span>"
      "<span id=c style='position: absolute; left: 120px'>c</span>",
      "html { font-size: 10px; line-height: 10px } body { margin: 0 }");
  // "b" covers 100 to 110 and "c" 120 to 130, both on the line from 0 to 10. So x 115 is 5 px from
  // each and y 5 lies within both; "b" is first in the document.
  EXPECT_EQ(IdOf(twins.Document->RootItem->NearestTextElement(115, 5)->GetParent()), "b");
}

}  // namespace
}  // namespace orvel
