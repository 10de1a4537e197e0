// The differential check's scripts (engine/testing/differential/DifferentialCheck.h): pages whose histories end
// where a fresh page in the same state is, through every kind of step, and a script that names no
// element, which is a difference of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/generators/ScriptedPages.h"
#include "engine/testing/steps/HostSteps.h"

namespace orvel {
namespace {

// The state a history leaves is the document's rules applied to its steps: hover moves, a press
// holds active where the pointer stays, a release and a refresh let go, clicks toggle controls. And
// pages that once ended otherwise than fresh ones: laid out again and again, or changed.
TEST(ScriptedCheck, HistoriesEndAsAFreshPageInTheirState) {
  struct TCase {
    const char* Name;
    const char* Html;
    const char* Script;
  };
  const TCase cases[] = {
      {"hover moving between siblings",
       "<style>#a:hover+p{padding-left:9px}#a:hover~b{color:red}div,p{height:20px;margin:0}</style>"
       "<div id=a>a</div><p id=p>p</p><b id=b>b</b>",
       "hover a; hover p; hover a; leave; hover b; hover a"},
      {"a press that the pointer leaves and comes back to",
       "<style>div:active{padding:5px}p:active+p{margin-top:3px}p{margin:0;height:20px}</style>"
       "<div id=d><p id=p>p</p><p id=q>q</p></div><p id=o>o</p>",
       "press p; hover o; hover q; hover p; release; press q; hover o"},
      {"clicks that open, tick and choose",
       "<style>details[open]>p{padding-left:12px}input:checked+label{font-size:20px}</style>"
       "<details id=d><summary id=s>S</summary><p>x</p></details><input type=checkbox id=c>"
       "<label for=c id=l>tick</label><input type=radio name=r id=r1><input type=radio name=r id=r2 checked>",
       "click s; click l; click r1; click s; click c; click l"},
      {"attributes, texts, removals and refreshes",
       "<style>.x{width:50px}.x+p{color:red}p:nth-child(2n){padding:2px}</style>"
       "<div id=d>d</div><p id=p>p</p><p id=q>q</p><p id=o>o</p>",
       "attr d class x; text p replaced; hover q; remove q; refresh; refresh; attr d class \"\""},
      {"resizes with and without a media condition that flips",
       "<style>@media (max-width:500px){p{display:none}}div{width:50%;height:5px}</style><div id=d></div><p id=p>p</p>",
       "width 320; width 400; hover d; width 800; layout"},
      {"focus and blur", "<style>input:focus{width:30px}</style><p><input id=i><span>s</span></p>",
       "focus i; blur; click i; hover i; leave"},
      // Rows and row groups are never laid out as boxes of their own: their edges too follow the hover.
      {"a hover that pads a table's row groups and rows",
       "<style>#t:hover>*,#t:hover tr{padding:4px 9px}</style><p><table id=t><tr><td id=c>c</td></tr></table></p>",
       "hover c; leave; hover t; refresh; leave"},
      {"a linked sheet swapped", "<link id=l rel=stylesheet href=a.css><i class=ls id=i></i><i class=ls></i>",
       "attr l href b.css; hover i; attr l href none.css; attr l href a.css"},
      // The fresh page holds the text in its markup: a set text wraps and collapses as loaded text.
      {"a set sentence that wraps, and blanks that collapse",
       "<div id=d style='width:60px'>x</div><p id=after>after</p>",
       "text d \"alpha beta gamma delta\"; text d \" \"; text d \"  two  words \"; text after \"a&b <i>\""},
      // The hover moves a from under the pointer: the press lands on b, which the pointer never
      // hovered; the second press, elsewhere, ends the first.
      {"a second press without a release",
       "<style>body{margin:0}#b{position:absolute;top:0;left:0;width:100px;height:50px}"
       "#a{position:relative;width:100px;height:50px}#a:hover{left:300px}:active{padding-top:3px}"
       "#c{margin-top:100px;height:30px}</style><div id=b>b</div><div id=a>a</div><div id=c>c</div>",
       "hover a; press; press c; refresh; hover a; press; capture-lost; hover c; press a; capture-lost"},
      // The pointer over generated content hovers and presses its ::before or ::after element, which
      // the cascade styles as any element: "pre " stands at 8 to 72, "post" from 136.
      {"generated content under the pointer",
       "<style>*:hover{margin-left:4%}*:active{padding-left:3px}p::before{content:'pre '}"
       "p::after{content:'post'}</style><p id=p>text</p>",
       "hover-at 150 30; press; hover-at 20 30; release; press; hover p; leave"},
      {"generated content that its owner's hover takes away",
       "<style>p::after{content:'post'}p:hover::after{content:none}:active{padding-left:3px}</style>"
       "<p id=p>text</p>",
       "hover-at 100 30; press; leave; hover-at 100 30; release; hover p"},
      // A press puts the caret at the pointer, a focus at the end; the scroll follows the caret, and
      // stays when it leaves.
      {"presses and a focus in a text field with a long value",
       "<input id=i value=abcdefghijklmnopqrstuvwxyz0123456789abcdefghijkl><p id=p>p</p>",
       "press i; release; click p; focus i; blur; press i; refresh; layout"},
      // Boxes out of flow inside inline boxes, which no line holds, laid out again and again: a fixed
      // box kept in viewport coordinates, a picture of automatic width that only a layout sizes.
      {"a fixed box inside an inline box", "<span><div id=d style='position:fixed'>moving</div></span>",
       "layout; layout; layout; width 320; width 795; layout"},
      {"an absolute picture anchored to the right inside an inline box",
       "<span><img id=i src=a.png style='position:absolute;right:0'></span>", "layout; width 400; layout"},
      {"a fixed picture and an absolute box inside inline boxes on a later line",
       "<p style='width:60px'>aa bb <b>cc <img src=a.png style='position:fixed;bottom:0'> <i id=i "
       "style='position:relative;left:3px'>dd<span style='position:absolute'>ee ff</span></i></b></p>",
       "layout; hover i; layout; width 320; layout"},
      // A link whose address goes, while a descendant has an id.
      {"a link whose address goes", "<a id=3 href=#><i id></i></a>",
       "attr 3 href \"\"; layout; attr 3 href x; attr 3 href \"\""},
      {"a link with text whose address goes", "<p><a id=a href=#>link <b id=b>bold</b></a></p>",
       "attr a href \"\"; hover b; attr a href #x; leave"},
  };
  for (const TCase& c : cases) {
    const TOrvelCheckPage page(c.Name, std::string("<!DOCTYPE html>") + c.Html, ReadyScriptedPageHost, {},
                               ParseHostSteps(c.Script));
    TOrvelCheckOptions options;
    options.Hover = false;
    options.MostStepStates = page.Steps.size();  // every state
    const TOrvelCheckResult result = CheckPage(page, options);
    for (const std::string& difference : result.Differences)
      ADD_FAILURE() << c.Name << ": " << c.Script << "\n  " << difference;
    EXPECT_EQ(result.StepsRun, page.Steps.size()) << c.Name << ": a step pointed at nothing";
  }
}

TEST(ScriptedCheck, AStepThatNamesNoElementIsADifference) {
  const TOrvelCheckPage page("a missing id", "<!DOCTYPE html><p id=p>p</p>", {}, {},
                             ParseHostSteps("hover p; remove p; hover p"));
  const TOrvelCheckResult result = CheckPage(page);
  EXPECT_EQ(result.Differences,
            std::vector<std::string>{"steps hover p; remove p; hover p: no element has the id \"p\""});
}

}  // namespace
}  // namespace orvel
