// Pages whose shared computed values once read inputs their sharing key did not hold, pages whose
// hovers once repainted a box in the stacking order of the last layout, and a page whose SVG's
// reach, measured by one frame, could make the ink of later layouts differ: each is run through
// the differential check (engine/testing/differential/DifferentialCheck.h), which compares the page with the
// caches on against the same page with them off and against a fresh page in the same state, after
// changes and hovers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The page's first style element (which takes no id).
TOrvelElement& StyleElement(const TOrvelDocument& document) {
  for (const auto& node : document.Elements) {
    if (node->GetTagName() == "style") return *node;
  }
  std::abort();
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
      {"a closed details element around a comment that opens",
       "<details><summary id=s>S</summary><!-- c --><p>x</p></details>",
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

// Alike elements match their rules for ::before and ::after once, and alike pseudo elements go
// through a sheet once: the others repeat those answers and make their own content. Each page mixes
// twins with elements whose key, rules, attributes or counters differ.
TEST(CachedAnswers, TwinPseudoElementsMakeWhatEachWouldMakeAlone) {
  struct TCase {
    const char* Name;
    const char* Html;
  };
  const TCase cases[] = {
      {"content none after content, and content again after none",
       "<style>p::before{content:'a'} p.n::before{content:none} p.n.m::before{content:'b';color:red}"
       "p::after{content:'z'} .n::after{content:none}</style>"
       "<p>1</p><p class=n>2</p><p>3</p><p class='n m'>4</p><p class=n>5</p><p class='n m'>6</p>"},
      {"bare rules for the pseudo elements between the owners' rules",
       "<style>::before{color:green;content:'g'} p::before{content:'p'} *::after{margin-left:3px}"
       "p.x::after{content:'x'} ::after{content:'q'} *{padding-left:1px}</style>"
       "<p>a</p><p class=x>b</p><p>c</p><p class=x>d</p><div>e</div><div>f</div>"},
      {"counters and attributes read by each twin",
       "<style>p{counter-increment:n} p::before{content:counter(n) '.' attr(title)}"
       "p::after{content:counters(n,'-') ' ' attr(data-x);counter-increment:n 2}</style>"
       "<p title=t1>a</p><p>b</p><p title=t3 data-x=y>c</p><div><p>d</p><p title=t5>e</p></div>"},
      {"rules for the pseudo elements under media that does not apply",
       "<style>p::after{content:'a'} @media print{p::after{content:'P';color:red} p::before{content:'B'}}"
       "@media screen{p.s::after{color:blue}}</style>"
       "<p>1</p><p class=s>2</p><p>3</p><p class=s>4</p>"},
      {"important content and a hover on the pseudo elements",
       "<style>p::before{content:'i' !important} p.x::before{content:'o'} p:hover::after{content:'+'}"
       "p::after{content:'-'} .x:hover::before{content:'h' !important}</style>"
       "<p>a</p><p class=x>b</p><p>c</p><p class=x>d</p>"},
      {"pseudo elements the user agent made before the author's rules",
       "<style>summary::before{color:red} details[open] summary::before{content:'O'} summary::after{content:'A'}"
       "</style><details><summary>s</summary>x</details><details open><summary>t</summary>y</details>"
       "<details><summary>u</summary>z</details>"},
      {"images and words with escapes as content",
       "<style>p::before{content:url(a.png) ' \\41 b'} p.w::before{content:'one two'} p::after{content:''}"
       "</style><p>a</p><p class=w>b</p><p>c</p><p class=w>d</p>"},
  };
  for (const TCase& c : cases) {
    const TOrvelCheckPage page{c.Name, std::string("<!DOCTYPE html>") + c.Html, nullptr, {}};
    const TOrvelCheckResult result = CheckPage(page);
    EXPECT_TRUE(result.Differences.empty()) << c.Name << Joined(result.Differences);
  }
}

// The cascade answers an element from the key that answered the element before it (its tag, id and
// classes), and the sharing from the few keys that found a block last. Runs of one key broken by
// keys like it, and keys whose block goes after a change and that come back after another, give
// what fresh pages give.
TEST(CachedAnswers, KeysThatAnsweredLastAnswerAsTheirTables) {
  TOrvelCheckPage page{
      "runs of keys",
      "<!DOCTYPE html><style>.a{width:10px;height:5px}.b{width:20px;height:6px}.a.b{height:7px}"
      "p:hover{color:red}p.a::after{content:'x'}</style><div id=x class=a></div><div id=y class=b></div>"
      "<p class=a>1</p><p class='a b'>2</p><p class=a>3</p><p class='b a'>4</p><p class=b>5</p>"
      "<p class='a a'>6</p><p class=a id=z>7</p><p class=a>8</p><span id=t>t</span>",
      nullptr,
      {}};
  // Each change also changes a text, so that its batch ends with a refresh.
  const auto change = [](const char* id, const char* classes, const char* text) {
    return [=](TOrvelDocument& document) {
      document.GetElementById(id)->SetAttribute("class", classes);
      document.SetElementText(document.GetElementById("t"), text);
    };
  };
  page.Changes = {change("x", "b", "u"), change("y", "a", "v"), change("z", "b", "w")};
  const TOrvelCheckResult result = CheckPage(page);
  EXPECT_TRUE(result.Differences.empty()) << Joined(result.Differences);
}

// An inline SVG's reach past its view box is measured in the first frame whose area its box misses,
// and kept; the ink that each later layout, refresh and hover works out is still the ink of a page
// that has drawn nothing (the check reads the ink before a page's first frame, and after frames
// that measured).
TEST(CachedAnswers, AnSvgsMeasuredReachLeavesTheInkOfAFreshPage) {
  const TOrvelCheckPage page{"an svg below the first screen drawing up into it",
                             "<!DOCTYPE html><style>p:hover{color:red}</style><p>a</p><div style='height:620px'></div>"
                             "<svg width=100 height=20 viewBox='0 0 100 20'><rect y='-100' width='50' height='140'/>"
                             "<text y='-30'>up</text></svg><p>b</p>",
                             nullptr,
                             {}};
  const TOrvelCheckResult result = CheckPage(page);
  EXPECT_TRUE(result.Differences.empty()) << Joined(result.Differences);
}

// A table lays a cell out, answers its layout again and aligns its content once more in the same
// height: the content stays where the first alignment put it, to the bit, as in a page laid out
// with every cache off, which aligns it once (the ink, read relative to the cell, shows the last
// bit that the boxes' page positions round away).
TEST(CachedAnswers, ACellAlignedAgainInTheSameHeightStaysWhereItWas) {
  struct TCase {
    const char* Name;
    const char* Html;
  };
  const TCase cases[] = {
      {"lines in a cell of a table in a cell",
       "<style>td{border:1px solid}</style><table><td><table><td style='padding:2%'>wrapping longer lorem</td>"
       "</table></td></table>"},
      {"lines in a cell of a table in a grid item",
       "<div style='display:grid;grid-template-columns:1fr 2fr'><table style='width:120px'><td></td>"
       "<td style='width:120px;padding:2%;border:1px solid'>text text</td></table></div>"},
      {"blocks in a cell of a table in a grid item",
       "<div style='display:grid'><table><td style='width:53px'><div style='float:right'><table></table></div>"
       "<div style='display:grid'>word </div>xy text text hh</td><td style='padding:2%'><div style='display:flex'>"
       "<div style='padding:2%'>i hh</div>gg wrapping </div>wrapping</td></table></div>"},
  };
  for (const TCase& c : cases) {
    const TOrvelCheckResult result = CheckPage({c.Name, std::string("<!DOCTYPE html>") + c.Html, nullptr, {}});
    EXPECT_TRUE(result.Differences.empty()) << c.Name << ": " << c.Html << Joined(result.Differences);
  }
}

// A block that shares its parent's formatting context and whose first child's margin collapses
// through its top is laid out again in the same document layout (a truly fresh layout lays its
// inline-block out at every question): its content starts where the first layout started it, with
// the floats inside at the heights that layout summed, not from where its margins moved it, which
// would put the line below the float a rounding step lower (96.00001 px for 96). Beside a float
// before it, it starts where its margins put it in every layout.
TEST(CachedAnswers, ABlockLaidOutAgainStartsItsContentAsItsFirstLayoutDid) {
  struct TCase {
    const char* Name;
    const char* Html;
  };
  const TCase cases[] = {
      {"a float in a block whose margins collapse through its parent's top, in an inline-block",
       "<div style='display:inline-block'><div style='display:inline-block;width:40%'><div><div style='margin:4%'>"
       "text gg a xy<div>xy wrapping bbbbbbbb text bbbbbbbb<span style='float:right'>hh</span></div>a word gg "
       "longer</div></div></div></div>"},
      {"the same beside a float before it",
       "<div style='display:inline-block'><div style='display:inline-block;width:40%'><div style='float:left;"
       "width:4px;height:1px'></div><div><div style='margin:4%'>text gg a xy<div>xy wrapping bbbbbbbb text "
       "bbbbbbbb<span style='float:right'>hh</span></div>a word gg longer</div></div></div></div>"},
  };
  for (const TCase& c : cases) {
    const TOrvelCheckResult result = CheckPage({c.Name, std::string("<!DOCTYPE html>") + c.Html, nullptr, {}});
    EXPECT_TRUE(result.Differences.empty()) << c.Name << ": " << c.Html << Joined(result.Differences);
  }
}

// A refresh after the page's style texts changed (a style element's media, a link to another sheet)
// frees the author's sheet and parses the new texts: the new rules may stand where freed ones stood.
// Nothing the cascade kept from before (the interned lists of matched rules, the sharing keys that
// name them) may take a new rule for the old one at its address, however many times the page is
// refreshed, with or without new texts: the page shows what a fresh page in its final state shows.
// (Freed memory is handed out again at once only where the allocator keeps no quarantine, as in the
// product's build: these pages differed there.)
TEST(CachedAnswers, RulesAtTheAddressesOfFreedRulesAreNoneOfThem) {
  const std::vector<std::string> rules = {
      ".c{width:13px;height:3px;display:block}",       "p.b{width:130px;height:3px;display:block}",
      "span{width:4px;height:3px;display:block}",      ".a{width:208px;height:3px;display:block}",
      ".a + .b{width:173px;height:3px;display:block}", "div .a{width:82px;height:3px;display:block}"};
  constexpr const char* kBody =
      "<div><span id=e0 class=\"a\">t</span><p id=e1 class=\"c\">t</p><p id=e2 class=\"b\">t</p>"
      "<p id=e3 class=\"b\">t</p><p id=e4 class=\"c\">t</p></div>";
  // The rules from the one at first on, and round to those before it: where a freed rule's memory
  // goes to depends on the order in which the rules are made and freed.
  const auto rotated = [&](size_t first) {
    std::string css;
    for (size_t i = 0; i < rules.size(); ++i) css += rules[(first + i) % rules.size()] + " ";
    return css;
  };
  using TChanges = std::vector<std::function<void(TOrvelDocument&)>>;
  // Each change ends its batch with a refresh (a fresh page in the final state is styled once).
  const auto refreshed = [](size_t times) {
    return TChanges(times, [](TOrvelDocument& document) { document.Changed(); });
  };
  // The style element's media, another one that holds at each refresh: its sheet is made anew.
  const auto remedia = [](size_t times) {
    TChanges changes;
    for (size_t i = 1; i <= times; ++i) {
      changes.push_back([media = i % 2 == 0 ? "all" : "screen"](TOrvelDocument& document) {
        StyleElement(document).SetAttribute("media", media);
        document.Changed();
      });
    }
    return changes;
  };
  const auto swapSheets = [](std::initializer_list<const char*> hrefs) {
    TChanges changes;
    for (const char* href : hrefs) {
      changes.push_back([href](TOrvelDocument& document) {
        document.GetElementById("l")->SetAttribute("href", href);
        document.Changed();
      });
    }
    return changes;
  };
  const auto sheets = [&](TOrvelTestContainer& host) {
    for (size_t first = 0; first < rules.size(); ++first) host.AddCss(std::to_string(first) + ".css", rotated(first));
  };
  struct TCase {
    std::string Name;
    std::string Html;
    TChanges Changes;
  };
  std::vector<TCase> cases;
  for (size_t first = 0; first < rules.size(); ++first) {
    cases.push_back({"the rules rotated by " + std::to_string(first) + ", refreshed 12 times",
                     "<style>" + rotated(first) + "</style>" + kBody, refreshed(12)});
  }
  cases.push_back({"the style element's media changed at each of 12 refreshes",
                   "<style>" + rotated(1) + "</style>" + kBody, remedia(12)});
  const std::string linked = std::string("<link id=l rel=stylesheet href=0.css>") + kBody;
  cases.push_back({"a linked sheet swapped for the same rules in another order", linked, swapSheets({"3.css"})});
  cases.push_back(
      {"a linked sheet swapped to and fro", linked, swapSheets({"1.css", "4.css", "0.css", "2.css", "5.css"})});
  for (const TCase& c : cases) {
    const TOrvelCheckPage page{c.Name, "<!DOCTYPE html>" + c.Html, sheets, c.Changes};
    const TOrvelCheckResult result = CheckPage(page);
    EXPECT_TRUE(result.Differences.empty()) << c.Name << "\n" << c.Html << Joined(result.Differences);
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

// A hover that changes what the render tree is built from (a display, a float, the generated
// content, a list's numbering, a table's spacing) builds the tree anew before the next layout:
// the page then shows what a fresh page loaded with the element hovered shows, at every hover the
// check makes, and again after the pointer leaves.
TEST(HoverRebuild, AHoverThatChangesTheBoxTreeShowsWhatAFreshPageShows) {
  struct TCase {
    const char* Name;
    const char* Html;
  };
  const TCase cases[] = {
      {"a menu that opens", "<style>ul ul{display:none} li:hover > ul{display:block}</style>"
                            "<ul><li id=h>Menu<ul><li>one<li>two</ul><li>next</ul>"},
      {"a sibling taken away", "<style>#h:hover + div{display:none}</style><p id=h>a</p><div>b</div><p>c</p>"},
      {"generated content given, beside a recolouring",
       "<style>#h:hover::before{content:\"X\"} p:hover{color:red}</style><p id=h>a</p><p>b</p>"},
      {"generated content given alone", "<style>#h:hover::after{content:\"Y\";display:block}</style><p id=h>a</p>"},
      {"generated content taken away",
       "<style>#h::before{content:\"X\"} #h:hover::before{content:none}</style><p id=h>a</p><p>b</p>"},
      {"generated content changed", "<style>#h::before{content:\"X\"} #h:hover::before{content:\"long\"}</style>"
                                    "<p id=h>a</p>"},
      {"an inline box made a float beside blocks",
       "<style>#h:hover{float:left}</style><div id=d><span id=h>a</span><div>b</div></div>"},
      {"an absolute box made static", "<style>#h{position:absolute} #h:hover{position:static}</style>"
                                      "<div><span id=h>a</span><div>b</div></div>"},
      {"a list numbered", "<style>li{list-style-type:none} ol:hover li{list-style-type:upper-roman}</style>"
                          "<ol id=h><li>a<li>b</ol>"},
      {"a table's spacing", "<style>table:hover{border-spacing:9px}</style><table id=h><tr><td>a<td>b</table>"},
      {"an inline child made a block", "<style>#h:hover > i{display:block}</style><p id=h>a<i>b</i>c</p>"},
  };
  RegisterLayoutClasses();
  for (const TCase& c : cases) {
    const std::string html = std::string("<!DOCTYPE html>") + c.Html;
    const TOrvelCheckResult result = CheckPage({c.Name, html, nullptr, {}});
    EXPECT_GT(result.Compared, 0u) << c.Name;
    EXPECT_TRUE(result.Differences.empty()) << c.Name << Joined(result.Differences);

    // Hovered, the element keeps its hover through the rebuild, and the boxes it brings are there.
    TOrvelTestContainer host;
    std::unique_ptr<TOrvelDocument> document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
    document->Layout(800);
    TOrvelElement* hovered = document->GetElementById("h");
    ASSERT_NE(hovered, nullptr) << c.Name;
    EXPECT_TRUE(document->HoverElement(hovered)) << c.Name;
    EXPECT_TRUE(document->BoxTreeWanted) << c.Name;
    EXPECT_TRUE(document->LayoutWanted) << c.Name;
    document->Layout(800);
    EXPECT_FALSE(document->BoxTreeWanted) << c.Name;
    EXPECT_EQ(document->Hovered, hovered) << c.Name;
    EXPECT_FALSE(document->HoverElement(hovered)) << c.Name;
  }
}

// The rebuild frees the generated and anonymous nodes of the last tree: hover and press on one of
// them move to its nearest element of the page's own, which held them already; focus stays.
TEST(HoverRebuild, InteractionOnNodesThatGoMovesToThePagesOwnElements) {
  const std::string html =
      "<!DOCTYPE html><style>#h::before{content:\"B\"} #h:hover::after{content:\"A\"}"
      " input:focus{display:none}</style><p id=h>a</p><input id=i><span>s</span>";
  RegisterLayoutClasses();
  TOrvelTestContainer host;
  std::unique_ptr<TOrvelDocument> document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
  document->Layout(800);
  TOrvelElement* owner = document->GetElementById("h");
  TOrvelElement* input = document->GetElementById("i");
  TOrvelElement* before = owner->GetChildren().front();
  ASSERT_TRUE(before->IsPseudoElement());
  document->SetFocusedElement(input);
  EXPECT_TRUE(document->BoxTreeWanted);
  EXPECT_TRUE(document->HoverElement(before));
  before->OnLButtonDown();
  document->Pressed = before;
  document->Layout(800);
  EXPECT_EQ(document->Hovered, owner);
  EXPECT_EQ(document->Pressed, owner);
  EXPECT_EQ(document->GetFocusedElement(), input);
  EXPECT_NE(owner->GetChildren().front(), before);  // made anew
  ASSERT_NE(owner->AsHtmlTag()->GetAfterElement(false), nullptr);
  // The focused field has no box now; the pointer leaving takes the ::after away again.
  EXPECT_TRUE(input->GetRenderItems().empty());
  EXPECT_TRUE(document->OnMouseLeave());
  document->Layout(800);
  EXPECT_EQ(owner->AsHtmlTag()->GetAfterElement(false), nullptr);
  EXPECT_EQ(document->Hovered, nullptr);
  EXPECT_EQ(document->GetFocusedElement(), input);
}

// A sizing layout may hand a box the answer of another of its layouts than the one its subtree
// stands from, which is sound only while the box is laid out again, or given its latest answer,
// before its document layout ends. The check reports a box still holding such an answer: the fresh
// layout keeps answers to the very same question too, and a subtree that no layout of the box left
// could look alike in both.
TEST(CachedAnswers, ABoxLeftHoldingAnotherLayoutsAnswerIsADifference) {
  const TOrvelCheckPage page{"inline block", "<p>a <span id=s style='display:inline-block'>b c d</span> e</p>"};
  for (const bool caches : {true, false}) {
    std::optional<TOrvelCachesOff> off;
    if (!caches) off.emplace();
    RegisterLayoutClasses();
    TOrvelTestContainer host;
    host.SetViewport(800, 600);
    std::unique_ptr<TOrvelDocument> document = TOrvelDocument::CreateFromHtml(page.Html, &host, "", "");
    document->Layout(800);
    TOrvelRenderItem& box = *document->GetElementById("s")->GetRenderItems().front();
    // Two measures in rooms the layout did not ask, then the first again: its answer is taken, and
    // the subtree stands as the second left it.
    const auto measure = [&box](float room) {
      TOrvelContainingBlock question;
      question.Width = TOrvelSizeValue::Create(room, skAuto);
      question.InnerWidth = question.Width;
      question.SizeMode = TOrvelContainingBlock::kMeasuring;
      box.MeasuringLayout(question, nullptr, false);
    };
    measure(21);
    measure(13);
    EXPECT_FALSE(box.HoldsAnotherLayoutsAnswer()) << "caches " << caches;
    measure(21);
    EXPECT_TRUE(box.HoldsAnotherLayoutsAnswer()) << "caches " << caches;
    off.reset();
    TOrvelHistoryCheck check(page, *document, host);
    const std::optional<std::string> difference = check.Difference(TOrvelPageState{});
    ASSERT_TRUE(difference.has_value()) << "caches " << caches;
    EXPECT_NE(difference->find("holds the answer of another layout"), std::string::npos) << *difference;
    // The next document layout lays the box out again.
    document->Layout(800);
    EXPECT_FALSE(box.HoldsAnotherLayoutsAnswer()) << "caches " << caches;
    EXPECT_EQ(check.Difference(TOrvelPageState{}), std::nullopt) << "caches " << caches;
  }
}

}  // namespace
}  // namespace orvel
