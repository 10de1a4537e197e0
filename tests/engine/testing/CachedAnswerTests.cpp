// Pages whose shared computed values once read inputs their sharing key did not hold, and pages
// whose hovers once repainted a box in the stacking order of the last layout: each is run through
// the differential check (engine/testing/DifferentialCheck.h), which compares the page with the
// caches on against the same page with them off and against a fresh page in the same state, after
// changes and hovers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/DifferentialCheck.h"
#include "engine/testing/TestContainer.h"

namespace orvel {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The element with the id clicked, as the view offers a click.
void Click(TOrvelDocument& document, const char* id) { document.GetElementById(id)->OnClick(); }

TEST(CachedAnswers, SharedValuesHoldEveryInputTheirComputationReads) {
  struct TCase {
    const char* Name;
    const char* Html;
    std::function<void(TOrvelDocument&)> Change;  // a change after loading; none when empty
  };
  const TCase cases[] = {
      {"custom properties of the parents (inline)",
       "<style>i{display:block;height:5px;width:var(--w)}</style>"
       "<div style='--w:100px'><i id=x></i></div><div style='--w:200px'><i id=y></i></div>", nullptr},
      {"custom properties of the grandparents (rules)",
       "<style>.a{--w:100px} .b{--w:200px} i{display:block;height:5px;width:var(--w)}</style>"
       "<div class=a><b><i id=x></i></b></div><div class=b><b><i id=y></i></b></div>", nullptr},
      {"a custom property that only a hover changes",
       "<style>div:hover{--w:300px} i{display:block;height:5px;width:var(--w,100px)}</style>"
       "<div id=d><i id=x></i></div><div><i id=y></i></div>", nullptr},
      {"container-query units measuring the grandparents",
       "<style>p{font-size:10cqw}</style>"
       "<div style='width:300px'><b><p id=x>x</p></b></div><div style='width:600px'><b><p id=y>y</p></b></div>", nullptr},
      {"a text field and a plain input under one tag",
       "<style>input{display:inline}</style>"
       "<p><input id=i1><input id=i2 type=range></p><p><input id=i3 type=range><input id=i4></p>", nullptr},
      {"viewport units after the view was resized",
       "<style>p{width:50vw;height:5px}</style><div><p id=p></p></div><span id=s>x</span>",
       [](TOrvelDocument& document) {
         static_cast<TOrvelTestContainer*>(document.GetContainer())->SetViewport(600, 600);
         document.SetElementText(document.GetElementById("s"), "y");
       }},
      {"a closed details element that opens",
       "<style>summary + p{color:red} p:nth-child(3){color:blue}</style>"
       "<details><summary id=s>S</summary> <p id=p>x</p></details>",
       [](TOrvelDocument& document) { Click(document, "s"); }},
      {"a details element that closes",
       "<style>summary + p{color:red} p:nth-child(3){color:blue}</style>"
       "<details open><summary id=s>S</summary> <p id=p>x <b>y</b></p></details>",
       [](TOrvelDocument& document) { Click(document, "s"); }},
      {"a hover around the hidden content of a closed details element",
       "<style>details:hover p{color:red} summary + p{margin:3px}</style>"
       "<details><summary>S</summary> <p id=p>x</p></details>", nullptr},
  };
  for (const TCase& c : cases) {
    TOrvelCheckPage page{c.Name, std::string("<!DOCTYPE html>") + c.Html, nullptr, {}};
    if (c.Change) page.Changes.push_back(c.Change);
    const TOrvelCheckResult result = CheckPage(page);
    EXPECT_TRUE(result.Differences.empty()) << c.Name << Joined(result.Differences);
  }
}

// A hover that moves a box into another stacking context, gives it another place in its context's
// z-index order, shifts it otherwise or changes anything else a layout reads asks the document for a
// layout before the next paint; hovers of colours, outline and background are repainted as they
// stand. Either way the page then paints and hits what a fresh page
// with the hovered state shows.
TEST(HoverRestack, ABoxMovedBetweenStackingContextsOrInTheirOrderOrResizedIsLaidOutAgain) {
  // Two overlapping blocks, #b pulled up over #a; the hover rule is on #a.
  constexpr const char* kBlocks =
      "div{height:20px;background:#ccc} #b{margin-top:-10px;background:#f00} #p{height:auto}";
  struct TCase {
    const char* Name;
    const char* Css;    // beside kBlocks
    bool LayoutWanted;  // after hovering #a
  };
  const TCase cases[] = {
      {"made relative: painted over #b", "#a:hover{position:relative;top:-7px}", true},
      {"relative no more: painted under #b again", "#a{position:relative;top:5px} #a:hover{position:static}", true},
      {"a relative box shifted elsewhere", "#a{position:relative} #a:hover{top:9px}", true},
      // An absolute box has the positioned pass order the lists by z-index: #b then #a before the
      // hover, #a then #b in a fresh page.
      {"a relative box given the z-index of a later sibling",
       "#a,#b{position:relative} #a{z-index:2} #b{z-index:1} #a:hover{z-index:1} #c{position:absolute}", true},
      {"a relative box given a negative z-index", "#a{position:relative} #a:hover{z-index:-1}", true},
      {"the containing block of an absolute child", "#a:hover{position:relative} #c{position:absolute;top:3px}", true},
      {"offsets and a z-index of a static box", "#a:hover{top:9px;left:4px;z-index:3}", false},
      {"colour, background and outline", "#a:hover{color:red;background:#00f;outline:3px solid blue}", false},
      // Drawn over the last layout's boxes, these would overlap the text they push.
      {"a thicker top border", "#a{border-top:1px solid} #a:hover{border-top-width:9px}", true},
      {"more padding", "#a:hover{padding:6px}", true},
      {"a larger font", "#a:hover{font-size:30px}", true},
      {"the colour of a border", "#a{border:2px solid} #a:hover{border-color:red}", false},
  };
  RegisterLayoutClasses();
  for (const TCase& c : cases) {
    const std::string html = std::string("<!DOCTYPE html><style>") + kBlocks + c.Css +
                             "</style><div id=p><div id=a>a<i id=c>c</i></div><div id=b>b</div></div>";
    TOrvelTestContainer host;
    std::unique_ptr<TOrvelDocument> document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
    document->Layout(800);
    ASSERT_FALSE(document->LayoutWanted) << c.Name;
    EXPECT_TRUE(document->HoverElement(document->GetElementById("a"))) << c.Name;
    EXPECT_EQ(document->LayoutWanted, c.LayoutWanted) << c.Name;
    document->Layout(800);
    EXPECT_FALSE(document->LayoutWanted) << c.Name;

    const TOrvelCheckResult result = CheckPage({c.Name, html, nullptr, {}});
    EXPECT_GT(result.Compared, 0u) << c.Name;
    EXPECT_TRUE(result.Differences.empty()) << c.Name << Joined(result.Differences);
  }
}

}  // namespace
}  // namespace orvel
