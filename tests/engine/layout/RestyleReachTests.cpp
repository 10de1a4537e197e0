// A change of page state restyles and lays out everything it can reach: the focus moving, the view
// resized, a hover. Each case ends in the page that is loaded in the final state from the start
// (with every cache off), compared box by box: every box's element (anonymous ones included) with
// its computed values and its border box, and the content size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElText.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/FontDescription.h"
#include "engine/testing/differential/ComputedValuesText.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tools/layout-dump/LayoutDump.h"

namespace orvel {
namespace {

struct TPage {
  std::unique_ptr<TOrvelTestContainer> Host;  // first: the document goes before its host
  std::unique_ptr<TOrvelDocument> Document;

  TOrvelElement* Get(std::string_view id) const { return Document->GetElementById(id); }
};

std::string Html(std::string_view css, std::string_view body) {
  return "<!DOCTYPE html><html><head><style>" + std::string(css) + "</style></head><body>" + std::string(body) +
         "</body></html>";
}

// The page loaded and laid out in a view of width x height.
TPage Load(std::string_view css, std::string_view body, float width, float height = 600) {
  RegisterLayoutClasses();
  TPage page{std::make_unique<TOrvelTestContainer>(), nullptr};
  page.Host->SetViewport(width, height);
  page.Document = TOrvelDocument::CreateFromHtml(Html(css, body), page.Host.get(), "", "");
  page.Document->Layout(width);
  return page;
}

// The page loaded in a state from the start: state gives it to the document before it is styled.
TPage LoadInState(std::string_view css, std::string_view body, float width, float height,
                  const std::function<void(TOrvelDocument&)>& state) {
  RegisterLayoutClasses();
  const TOrvelCachesOff cachesOff;
  TPage page{std::make_unique<TOrvelTestContainer>(), nullptr};
  page.Host->SetViewport(width, height);
  page.Document = TOrvelDocument::CreateUnstyled(Html(css, body), page.Host.get(), "", "");
  if (state) state(*page.Document);
  page.Document->StyleAndBuild();
  page.Document->Layout(width);
  return page;
}

std::string BoxText(const TOrvelRenderItem& box) {
  const std::optional<TOrvelPosition> border = ElementPageBox(*box.Element);
  if (!border) return "no box";
  char text[96];
  std::snprintf(text, sizeof text, "%.6g %.6g %.6g %.6g", border->X, border->Y, border->Width, border->Height);
  return text;
}

// The values of every box's element in tree order (one line per value, an anonymous element's
// too), then the boxes' border boxes (with the text of words), then the content size: a difference
// of values shows first.
std::vector<std::string> PageLines(const TPage& page) {
  std::vector<std::string> lines;
  std::vector<std::string> boxes;
  const auto fontName = [&](TOrvelFontHandle font) {
    const TOrvelFontDescription* description = page.Host->Canvas().FontDescription(font);
    return description != nullptr ? description->CacheKey() : std::string("no font");
  };
  const std::function<void(const TOrvelRenderItem&, const std::string&)> walk = [&](const TOrvelRenderItem& box,
                                                                                    const std::string& path) {
    const TOrvelElement& element = *box.Element;
    const auto* tag = element.AsHtmlTag();
    std::string name = element.GetIdAtom() != -1 ? "#" + element.GetAttribute("id", "") : element.GetTagName();
    if (tag != nullptr && tag->IsAnonymous()) name = "anonymous";
    if (tag == nullptr) name = "text";
    const std::string at = path + "/" + name;
    const auto* word = dynamic_cast<const TOrvelElText*>(&element);
    boxes.push_back(at + ": " + BoxText(box) +
                    (word != nullptr ? " \"" + std::string(word->DisplayedText()) + "\"" : ""));
    if (tag != nullptr) {
      const std::string values = ComputedValuesText(*element.GetCss(), fontName);
      for (size_t start = 0; start < values.size();) {
        const size_t end = std::min(values.find('\n', start), values.size());
        lines.push_back(at + " " + values.substr(start, end - start));
        start = end + 1;
      }
    }
    for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) walk(*child, at);
  };
  if (const TOrvelRenderItem* root = page.Document->GetRootRenderItem()) walk(*root, "");
  lines.insert(lines.end(), boxes.begin(), boxes.end());
  lines.push_back("content " + std::to_string(page.Document->ContentWidth) + " x " +
                  std::to_string(page.Document->GetContentHeight()));
  return lines;
}

// "" when the pages show the same, else the first line that differs.
std::string Difference(const TPage& expected, const TPage& actual) {
  const std::vector<std::string> e = PageLines(expected);
  const std::vector<std::string> a = PageLines(actual);
  for (size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string want = i < e.size() ? e[i] : "(nothing)";
    const std::string got = i < a.size() ? a[i] : "(nothing)";
    if (want != got) return "expected " + want + "\n     got " + got;
  }
  return "";
}

// A page of the tables below: its sheet and body.
struct TCase {
  const char* Name;
  const char* Css;
  const char* Body;
};

// The page with "h" hovered and laid out is the page loaded with "h" hovered; once the pointer
// left, it is the page loaded.
void CheckHoverAndLeave(const std::string& css, const std::string& body) {
  SCOPED_TRACE(css + "  " + body);
  TPage page = Load(css, body, 800);
  page.Document->HoverElement(page.Get("h"));
  page.Document->Layout(800);
  const TPage hovered = LoadInState(
      css, body, 800, 600, [](TOrvelDocument& document) { document.HoverElement(document.GetElementById("h")); });
  EXPECT_EQ(Difference(hovered, page), "") << "hovered";
  page.Document->HoverElement(nullptr);
  page.Document->Layout(800);
  EXPECT_EQ(Difference(LoadInState(css, body, 800, 600, nullptr), page), "") << "left";
}

// --- The focus ---

// A rule that tests :focus on one element styles others: its later siblings, their subtrees. Each
// page focuses "i" (a text field), and is compared focused, and once more after the blur.
TEST(RestyleReach, FocusRestylesWhatItsRulesReach) {
  const TCase cases[] = {
      {"the next sibling", "input:focus + span{padding-left:9px}", "<p><input id=i><span id=s>s</span></p>"},
      {"a later sibling", "input:focus ~ b{padding-left:9px}", "<p><input id=i><span>s</span><b id=b>b</b></p>"},
      {"inside a later sibling", "input:focus ~ div span{font-size:30px}",
       "<div><input id=i><div>x</div><div><p><span id=s>deep</span></p></div></div>"},
      {"a sibling's generated content", "input:focus + span::after{content:'focused'}",
       "<p><input id=i><span id=s>s</span></p>"},
      {"a sibling chosen by :is()", "span:is(input:focus + *){display:block;height:40px}",
       "<p><input id=i><span id=s>s</span></p>"},
      {"a sibling no longer matched by :not()", "input:not(:focus) + span{margin-left:20px}",
       "<p><input id=i><span id=s>s</span></p>"},
      {"the field's own values, no other element's", "input:focus{width:300px}", "<p><input id=i><span>s</span></p>"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    SCOPED_TRACE(std::string(test.Css) + "  " + test.Body);
    TPage page = Load(test.Css, test.Body, 800);
    page.Document->SetFocusedElement(page.Get("i"));
    page.Document->Layout(800);
    const TPage focused = LoadInState(test.Css, test.Body, 800, 600, [](TOrvelDocument& document) {
      document.GetElementById("i")->SetPseudoClass(osid_focus, true);
    });
    EXPECT_EQ(Difference(focused, page), "") << "focused";

    page.Document->SetFocusedElement(nullptr);
    page.Document->Layout(800);
    EXPECT_EQ(Difference(LoadInState(test.Css, test.Body, 800, 600, nullptr), page), "") << "blurred";
  }
}

// --- A resize ---

// Values that read the viewport's size (viewport units, container-query units measured against
// the viewport) are computed again when the view changes size, whether or not a media condition
// flips. Each page is loaded in a view of 800 x 600, resized to 320 x 480 and laid out.
TEST(RestyleReach, AResizeRecomputesWhatReadsTheViewport) {
  const TCase cases[] = {
      {"a font size in cqw and a width in vw", "",
       "<p id=p style='font-size:4cqw'>x</p><div id=d style='width:50vw;height:5px'></div>"},
      {"a height in vh", "#d{height:10vh}", "<div id=d>x</div><p>after</p>"},
      {"a margin in vmin, a padding in vmax", "#d{margin-left:10vmin;padding-top:5vmax}", "<div id=d>x</div>"},
      {"calc() with vw", "#d{width:calc(20vw + 10px);height:4px}", "<div id=d></div>"},
      {"calc() with vw in a font size", "#d{font-size:calc(2vw + 2px)}", "<div id=d>text</div>"},
      {"a line height in vh", "#d{line-height:5vh}", "<div id=d>a<br>b</div>"},
      {"inherited from a font size in vw", "#d{font-size:3vw}", "<div id=d><p id=p>child</p><span>x</span></div>"},
      {"cqw in a container whose width is in vw", "#c{width:50vw} #p{font-size:10cqw}",
       "<div id=c><section><p id=p>nested</p></section></div>"},
      {"a var() holding vw", "#d{--w:40vw;width:var(--w);height:3px}", "<div id=d></div>"},
      {"an anonymous box around text beside a vw block", "#d{font-size:4vw}", "<div id=d>text<p>block</p></div>"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    SCOPED_TRACE(std::string(test.Css) + "  " + test.Body);
    TPage page = Load(test.Css, test.Body, 800, 600);
    page.Host->SetViewport(320, 480);
    page.Document->ViewportResized();
    page.Document->Layout(320);
    EXPECT_EQ(Difference(LoadInState(test.Css, test.Body, 320, 480, nullptr), page), "");
  }
}

// A page whose values read no viewport size is not restyled by a resize; one that has some restyles
// those elements (and what is below them) alone.
TEST(RestyleReach, AResizeRestylesOnlyWhatReadsTheViewport) {
  struct TCountCase {
    const char* Name;
    const char* Body;
    uint64_t Restyled;  // elements computed again
  };
  const TCountCase cases[] = {
      {"percentages, em and px", "<p style='width:50%'>x</p><div style='font-size:2em;width:300px'>y</div>", 0},
      {"one block in vw among others", "<p>a</p><div id=d style='width:50vw'>x<b>y</b></div><p>b</p>", 2},
  };
  for (const TCountCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TPage page = Load("", test.Body, 800, 600);
    page.Host->SetViewport(320, 480);
    const uint64_t before = OrvelWork.ComputedValues + OrvelWork.SharedValues;
    EXPECT_EQ(page.Document->ViewportResized(), test.Restyled > 0);
    EXPECT_EQ(OrvelWork.ComputedValues + OrvelWork.SharedValues - before, test.Restyled);
    page.Document->Layout(320);
    EXPECT_EQ(Difference(LoadInState("", test.Body, 320, 480, nullptr), page), "");
  }
}

// --- Boxes whose elements the page does not name ---

// The elements of anonymous boxes take their values from their parents: a restyle of the parent
// computes theirs again. Each page hovers "h", then the pointer leaves.
TEST(RestyleReach, AnonymousBoxesFollowTheirParentsRestyle) {
  const TCase cases[] = {
      {"the block around inline content beside a block",
       ".inh{font-size:16px;line-height:1.5} .inh:hover{font-size:24px} .inh > *{font-size:12px}",
       "<div class=inh id=h><div>iota</div><span>eta</span></div>"},
      {"the block around text in a flex container", "#h{display:flex;line-height:1.5} #h:hover{font-size:30px}",
       "<div id=h>text<b style='font-size:10px'>b</b></div>"},
      {"the cell around text in a table", "#h{display:table} #h:hover{font-size:30px;line-height:2}",
       "<div id=h>text</div>"},
      {"the row and cell around a cell-less row's text", "#h{display:table-row} #h:hover{line-height:50px}",
       "<div id=h><span>text</span></div>"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    CheckHoverAndLeave(test.Css, test.Body);
  }
}

// --- Tables ---

// A table copies what its grid is built from (the cells' widths, heights and borders, the rows'
// heights, its spacing) when its boxes are made: a restyle of any of it reaches the next layout.
// Each page hovers "h", then the pointer leaves.
TEST(RestyleReach, ATableLaysOutTheValuesARestyleGaveItsParts) {
  const TCase cases[] = {
      {"a cell's width", "td:hover{width:300px}", "<table id=t><tr><td id=h>t</table>"},
      {"a row's height", "tr:hover{height:90px}", "<table id=t><tr id=h><td>t</td><td>u</td></tr></table>"},
      {"a cell's height", "#h:hover{height:70px}", "<table id=t><tr><td id=h>t</td><td>u</td></tr></table>"},
      {"a column given its width by a cell", "#h:hover{width:10px} td{width:200px}",
       "<table id=t><tr><td id=h>t</td><td>u</td></tr><tr><td>v</td><td>w</td></tr></table>"},
      {"a collapsed border", "table{border-collapse:collapse} #h:hover{border:9px solid}",
       "<table id=t><tr><td id=h>t</td><td>u</td></tr></table>"},
      {"collapsed borders made thinner",
       "table{border-collapse:collapse} td{border:6px solid} #h:hover{border-width:2px}",
       "<table id=t><tr><td>a</td><td>b</td></tr><tr><td>c</td><td id=h>d</td></tr></table>"},
      {"the table's border spacing", "#h:hover{border-spacing:20px 7px}",
       "<table id=h><tr><td>t</td><td>u</td></tr></table>"},
      {"borders collapsed", "td{border:4px solid} #h:hover{border-collapse:collapse}",
       "<table id=h><tr><td>t</td><td>u</td></tr></table>"},
      {"a width given a col element's column", "#h:hover{width:120px}",
       "<table id=t><colgroup><col width=50></colgroup><tr><td id=h>t</td><td>u</td></tr></table>"},
      {"a cell's width in anonymous table boxes", "#h:hover{width:200px}",
       "<div id=h style='display:table-cell'>t</div><div style='display:table-cell'>u</div>"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    CheckHoverAndLeave(test.Css, test.Body);
  }
}

// Counters are counted while the rules are applied: a hover that gives a rule setting counters
// counts them afresh, and generated content shows the new numbers. Each page hovers "h", then the
// pointer leaves.
TEST(RestyleReach, GeneratedContentCountsWithTheCountersARestyleSets) {
  const char* const kCounted = "li{counter-increment:n} li::before{content:counter(n)} ";
  const TCase cases[] = {
      {"a reset given", "ul{counter-reset:n} ul:hover{counter-reset:n 7}", "<ul id=h><li>a<li>b<li>c</ul>"},
      {"an increment given", "#h:hover{counter-increment:n 50}", "<ul><li>a<li id=h>b<li>c</ul>"},
      {"a reset no longer given", "ul:not(:hover){counter-reset:n 30}", "<ul id=h><li>a<li>b</ul>"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    CheckHoverAndLeave(kCounted + std::string(test.Css), test.Body);
  }
}

}  // namespace
}  // namespace orvel
