// Host steps (engine/testing/steps/HostSteps.h): scripts read and written back, each step run on a page as
// the view runs it, and the state a fresh page of the same history is built in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElInput.h"
#include "engine/dom/ElTextInput.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/steps/HostSteps.h"

namespace orvel {
namespace {

// Each case gives a script and the text HostStepsText writes for it. The cases cover spaces
// trimmed around steps, empty steps dropped, an empty quoted value on press dropped, and a missing
// attribute value written as "". They also cover the spaces inside an unquoted text value being
// kept while the trailing ones go, and quotes and backslashes escaped.
TEST(HostSteps, ScriptsAreWrittenBackAsTheyAreRead) {
  struct TCase {
    const char* Script;
    const char* Written;
  };
  const TCase cases[] = {
      {"hover a; hover-at 10 20.5; leave", "hover a; hover-at 10 20.5; leave"},
      {"  press b ;release;click c;focus i;blur  ", "press b; release; click c; focus i; blur"},
      {"press;capture-lost; press \"\"", "press; capture-lost; press"},
      {"attr e1 style \"width:3px;height:4px\"", "attr e1 style \"width:3px;height:4px\""},
      {"attr e1 class", "attr e1 class \"\""},
      {"attr e1 data-x \"\"; text e2 \"\"", "attr e1 data-x \"\"; text e2 \"\""},
      {"text p   two  words  ", "text p \"two  words\""},
      {"text p \"say \\\"hi\\\" \\\\ ;\"", "text p \"say \\\"hi\\\" \\\\ ;\""},
      {";; refresh ;width 320;layout;", "refresh; width 320; layout"},
      {"remove \"odd id\"", "remove \"odd id\""},
  };
  for (const TCase& c : cases) {
    const std::vector<TOrvelHostStep> steps = ParseHostSteps(c.Script);
    EXPECT_EQ(HostStepsText(steps), c.Written) << c.Script;
    // Reading the written text again must give the same text, so the written form is a fixed point
    // and can be stored and read back unchanged.
    EXPECT_EQ(HostStepsText(ParseHostSteps(c.Written)), c.Written) << c.Script;
  }
  // A semicolon inside quotes does not end the step, and an escaped quote comes back unescaped in
  // Value.
  const std::vector<TOrvelHostStep> quoted = ParseHostSteps("text p \"a;b\"; attr q style \"x\\\"y\"");
  ASSERT_EQ(quoted.size(), 2u);
  EXPECT_EQ(quoted[0].Value, "a;b");
  EXPECT_EQ(quoted[1].Id, "q");
  EXPECT_EQ(quoted[1].Name, "style");
  EXPECT_EQ(quoted[1].Value, "x\"y");
}

// An error names the step by its place, counting from 1, and quotes the step's text. The check
// looks for the message as a substring, so a case may give only the start of a longer message, as
// the list of step names is cut here.
TEST(HostSteps, AScriptThatCannotBeReadNamesTheStep) {
  struct TCase {
    const char* Script;
    const char* Message;
  };
  const TCase cases[] = {
      {"hover", "step 1 (\"hover\"): needs an element id"},
      {"refresh; jump x", "step 2 (\"jump x\"): no step is called \"jump\" (the steps: hover, hover-at, "},
      {"hover-at 1", "step 1 (\"hover-at 1\"): needs y"},
      {"hover-at 1 q", "step 1 (\"hover-at 1 q\"): needs y as a number, not \"q\""},
      {"width 0", "step 1 (\"width 0\"): the width must be above 0 and below 1000000"},
      {"width nan", "needs a width as a number, not \"nan\""},
      {"leave now", "step 1 (\"leave now\"): does not take \"now\""},
      {"text e \"open", "step 1 (\"text e \"open\"): a quote is not closed"},
      {"attr e class \"a\" b", "does not take \"b\""},
      {"attr e", "needs an attribute name"},
  };
  for (const TCase& c : cases) {
    // Any exception other than EOrvelHostStepError is not caught here and fails the test on its
    // own.
    try {
      ParseHostSteps(c.Script);
      ADD_FAILURE() << c.Script << ": read without an error";
    } catch (const EOrvelHostStepError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos)
          << c.Script << "\n  expected: " << c.Message << "\n  got:      " << error.what();
    }
  }
}

// A laid-out page with a runner, as the view holds it.
struct TSteppedPage {
  // The host's viewport is set before the document is made from it, and the page is laid out at
  // 800 before the runner is built on it. The runner therefore starts from a laid-out page.
  explicit TSteppedPage(const std::string& html, TOrvelStepLayout layout = TOrvelStepLayout::AsTheView) {
    RegisterLayoutClasses();
    Host.SetViewport(800, 600);
    Document = TOrvelDocument::CreateFromHtml(html, &Host, "", "");
    Document->Layout(800);
    Runner.emplace(*Document, Host, 800, 600, layout);
  }
  // The whole script is parsed before any step runs, so a script that cannot be read throws
  // without changing the page. Run is called before the && so every step runs even after one has
  // returned false. The result is false if any step returned false.
  bool Run(const std::string& script) {
    bool all = true;
    for (const TOrvelHostStep& step : ParseHostSteps(script)) all = Runner->Run(step) && all;
    return all;
  }
  // Has dereferences what Find returns, so it needs an id that exists on an HTML tag.
  TOrvelElement* Find(const char* id) const { return Document->GetElementById(id); }
  bool Has(const char* id, int32_t pseudoClass) const {
    const std::span<const int32_t> classes = Find(id)->AsHtmlTag()->GetPseudoClasses();
    return std::find(classes.begin(), classes.end(), pseudoClass) != classes.end();
  }

  // Declared first so it is destroyed last: the document keeps a pointer to it.
  TOrvelTestContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
  std::optional<TOrvelHostStepRunner> Runner;  // after the document: it goes first
};

// The page has #h red on hover, #b blue while active, and #m hidden below 400px. It also has a
// text field, a span with no box, a details element with its summary, and an unchecked checkbox.
constexpr const char* kPage =
    "<!DOCTYPE html><style>body{margin:0}#h:hover{color:red}#b:active{color:blue}"
    "@media (max-width:400px){#m{display:none}}div{height:20px}</style>"
    "<div id=h>h</div><div id=b>b</div><p id=m>m</p><input id=i><span id=n style='display:none'>n</span>"
    "<details id=d><summary id=s>S</summary>x</details><input type=checkbox id=c>";

TEST(HostSteps, EachStepDrivesTheDocumentAsTheViewDoes) {
  TSteppedPage page(kPage);
  TOrvelDocument& document = *page.Document;
  int refreshes = 0;
  // Gives the refreshes counted since the last call and starts the count again, so each check sees
  // only what the steps just before it did.
  const auto refreshed = [&] {
    const int count = refreshes;
    refreshes = 0;
    return count;
  };
  // The runner is made again only after OnRefreshed is set, so the count sees the refreshes it
  // hands on.
  page.Runner.reset();
  document.OnRefreshed = [&](TOrvelDocument&) { ++refreshes; };
  page.Runner.emplace(document, page.Host, 800, 600, TOrvelStepLayout::AsTheView);  // hands the event on

  ASSERT_TRUE(page.Run("hover h"));
  EXPECT_EQ(document.Hovered, page.Find("h")) << "the pointer at the centre of the box, beside the word";
  EXPECT_EQ(page.Find("h")->GetCss()->Color.R, 255);
  // The press moves the pointer to #b first, which is why #h loses hover while #b becomes active.
  ASSERT_TRUE(page.Run("press b"));
  EXPECT_EQ(document.Pressed, page.Find("b"));
  EXPECT_TRUE(page.Has("b", osid_active));
  EXPECT_FALSE(page.Has("h", osid_hover)) << "the pointer moved to the press";
  EXPECT_EQ(page.Find("b")->GetCss()->Color.B, 255);
  ASSERT_TRUE(page.Run("release"));
  EXPECT_EQ(document.Pressed, nullptr);
  EXPECT_FALSE(page.Has("b", osid_active));
  EXPECT_EQ(document.Hovered, page.Find("b")) << "the pointer stays";
  ASSERT_TRUE(page.Run("press b; capture-lost"));
  EXPECT_EQ(document.Pressed, nullptr) << "the release went to another window";
  EXPECT_FALSE(page.Has("b", osid_active));
  ASSERT_TRUE(page.Run("focus i"));
  EXPECT_EQ(document.GetFocusedElement(), page.Find("i"));
  ASSERT_TRUE(page.Run("blur"));
  EXPECT_EQ(document.GetFocusedElement(), nullptr);
  // Moving, pressing, focusing and blurring change pseudo-classes only and never refresh the page.
  EXPECT_EQ(refreshed(), 0);

  ASSERT_TRUE(page.Run("click s"));
  EXPECT_NE(page.Find("d")->AsHtmlTag()->FindAttribute("open"), nullptr);
  EXPECT_EQ(refreshed(), 1) << "a details element that opens refreshes the page";
  // The checkbox starts unchecked, so one click checks it.
  ASSERT_TRUE(page.Run("click c"));
  EXPECT_TRUE(dynamic_cast<TOrvelElCheckable*>(page.Find("c"))->IsChecked());
  ASSERT_TRUE(page.Run("leave"));
  EXPECT_EQ(document.Hovered, nullptr);

  // 320 is below the 400px of the media condition, so #m is hidden and the page refreshes once.
  // 360 is still below 400, so the next width step only lays out again.
  ASSERT_TRUE(page.Run("width 320"));
  EXPECT_EQ(page.Find("m")->GetCss()->Display, dispNone) << "the media condition flipped: refreshed";
  EXPECT_EQ(refreshed(), 1);
  EXPECT_EQ(page.Host.GetViewport().Width, 320);
  EXPECT_EQ(document.ContentWidth, 320) << "laid out at the new width";
  ASSERT_TRUE(page.Run("width 360"));
  EXPECT_EQ(refreshed(), 0) << "no condition flipped";
  EXPECT_EQ(document.ContentWidth, 360);

  ASSERT_TRUE(page.Run("attr h class x; text b new"));
  EXPECT_EQ(page.Find("h")->GetAttribute("class", ""), "x");
  EXPECT_EQ(page.Find("b")->GetTextContent(), "new");
  EXPECT_EQ(refreshed(), 2) << "each in a batch of its own that refreshes";
  // One refresh is for the removal and one for the refresh step.
  ASSERT_TRUE(page.Run("remove m; refresh"));
  EXPECT_EQ(page.Find("m"), nullptr);
  EXPECT_EQ(refreshed(), 2);

  // An element with no box makes the step fail by returning false, not by throwing.
  EXPECT_FALSE(page.Run("hover n")) << "an element without a box is nothing to point at";
  EXPECT_EQ(document.Hovered, nullptr);
  // These scripts parse; it is running them against ids the page does not have that throws.
  for (const char* script : {"hover gone", "attr gone class x", "remove e0"}) {
    EXPECT_THROW(page.Run(script), EOrvelHostStepError) << script;
  }
  // The root is given an id only so that the remove step can name it.
  document.Root->SetAttribute("id", "root");
  EXPECT_THROW(page.Run("remove root"), EOrvelHostStepError) << "the root cannot be removed";
}

// A hover that moves the element away from the pointer: press ID follows it to where it is shown,
// a press without an id goes down where the pointer stayed, on what the move left there.
TEST(HostSteps, APressLandsOnTheElementWhereTheHoverMovedIt) {
  // #b is out of flow, so both boxes start on the top-left corner; hovering #a shifts it 300px to
  // the right, away from where the pointer went.
  const std::string html =
      "<!DOCTYPE html><style>body{margin:0}#b{position:absolute;top:0;left:0;width:100px;height:50px}"
      "#a{position:relative;width:100px;height:50px}#a:hover{left:300px}</style><div id=b>b</div><div id=a>a</div>";
  // Both layout modes must give the same targets, whether the page is laid out as the view would
  // or after every step.
  for (const TOrvelStepLayout layout : {TOrvelStepLayout::AsTheView, TOrvelStepLayout::EveryStep}) {
    TSteppedPage page(html, layout);
    ASSERT_TRUE(page.Run("press a"));
    EXPECT_EQ(page.Document->Pressed, page.Find("a"));
    EXPECT_EQ(page.Document->Hovered, page.Find("a"));
    ASSERT_TRUE(page.Run("release; leave; hover a; press"));
    EXPECT_EQ(page.Document->Pressed, page.Find("b"));
    EXPECT_EQ(page.Document->Hovered, page.Find("a")) << "the pointer did not move since the hover";
  }
}

TEST(HostSteps, ThePageIsLaidOutWhereTheViewWouldLayItOut) {
  // A colour hover asks for no layout, a width hover does; a resize and a refresh always lay out.
  const std::string html =
      "<!DOCTYPE html><style>body{margin:0}div{height:20px}#c:hover{color:red}#w:hover{width:50px}</style>"
      "<div id=c>c</div><div id=w>w</div>";
  struct TCase {
    TOrvelStepLayout Layout;
    const char* Script;
    int Layouts;
  };
  const TCase cases[] = {
      {TOrvelStepLayout::AsTheView, "hover c", 0},        {TOrvelStepLayout::AsTheView, "hover w", 1},
      {TOrvelStepLayout::AsTheView, "refresh", 1},        {TOrvelStepLayout::AsTheView, "width 700", 1},
      {TOrvelStepLayout::AsTheView, "layout; layout", 2}, {TOrvelStepLayout::EveryStep, "hover c", 1},
      {TOrvelStepLayout::EveryStep, "click c", 3},  // the move, the press and the release
  };
  for (const TCase& c : cases) {
    TSteppedPage page(html, c.Layout);
    // The unsigned difference of generations is the number of layouts the script caused, even if
    // the counter wraps.
    const uint32_t before = page.Document->LayoutGeneration;
    ASSERT_TRUE(page.Run(c.Script));
    EXPECT_EQ(static_cast<int>(page.Document->LayoutGeneration - before), c.Layouts) << c.Script;
  }
}

// The hover, press and focus of the state follow the document's rules from the steps alone: a
// fresh page built in that state shows what the page should, whatever the page's own references
// kept.
TEST(HostSteps, TheStateIsMadeByTheRulesOfTheSteps) {
  const std::string html =
      "<!DOCTYPE html><style>body{margin:0}div,p{height:20px;margin:0}</style>"
      "<div id=a><p id=p>p</p></div><div id=b>b</div><input id=i>"
      "<details id=d><summary id=s>S</summary>x</details><input type=checkbox id=c checked>";
  TSteppedPage page(html);
  const auto path = [&](const char* id) { return PathOfNode(*page.Find(id)); };
  // An empty path names the root; the body is named through the parent of #a.
  const TOrvelNodePath body = PathOfNode(*page.Find("a")->GetParent());
  const TOrvelNodePath root{};

  // The pressed chain is p, a, body, root and the hovered chain is b, body, root. Only body and
  // root lie on both, so only they stay active.
  ASSERT_TRUE(page.Run("press p; hover b"));
  TOrvelPageState state = page.Runner->State();
  EXPECT_EQ(state.Hovered, path("b"));
  EXPECT_EQ(state.Pressed, path("p"));
  // The pressed chain loses active where it leaves the hovered chain.
  EXPECT_EQ(state.Active, (std::vector<TOrvelNodePath>{body, root}));
  EXPECT_EQ(state.Focused, std::nullopt);

  ASSERT_TRUE(page.Run("release; click i"));
  state = page.Runner->State();
  EXPECT_EQ(state.Focused, path("i")) << "a press in a text field focuses it";
  EXPECT_TRUE(state.Active.empty());
  ASSERT_TRUE(page.Run("press b"));
  EXPECT_EQ(page.Runner->State().Focused, std::nullopt) << "a press elsewhere takes the focus away";
  // At 5,5 the pointer is inside #p, which fills the top 20px of #a, so the press takes the whole
  // chain from #p up.
  ASSERT_TRUE(page.Run("hover-at 5 5; press"));
  state = page.Runner->State();
  EXPECT_EQ(state.Pressed, path("p")) << "pressed where the pointer is";
  EXPECT_EQ(state.Active, (std::vector<TOrvelNodePath>{path("p"), path("a"), body, root}))
      << "the press that was held ended first";
  ASSERT_TRUE(page.Run("capture-lost"));
  state = page.Runner->State();
  EXPECT_EQ(state.Pressed, std::nullopt);
  EXPECT_TRUE(state.Active.empty());

  // Replacing the text of #a removes #p, and the refresh that follows drops hover and press. The
  // state keeps the change as one Text change on #a, so a fresh page can make it again.
  ASSERT_TRUE(page.Run("hover p; text a replaced"));
  state = page.Runner->State();
  EXPECT_EQ(state.Hovered, std::nullopt) << "the refresh dropped hover and press";
  EXPECT_EQ(state.Pressed, std::nullopt);
  EXPECT_TRUE(state.Active.empty());
  ASSERT_EQ(state.Changes.size(), 1u);
  EXPECT_EQ(state.Changes[0].Kind, TOrvelNodeChange::TKind::Text);
  EXPECT_EQ(state.Changes[0].Node, path("a"));

  // The checkbox starts checked here, so the click leaves it unchecked. Open and Checked are lists
  // of a path and a flag, searched by the path.
  ASSERT_TRUE(page.Run("click s; click c; width 500"));
  state = page.Runner->State();
  // Finds the entry whose path is the node; the lists are not keyed, so a linear search is used.
  const auto find = [](const auto& list, const TOrvelNodePath& node) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == node; });
  };
  ASSERT_NE(find(state.Open, path("d")), state.Open.end());
  EXPECT_TRUE(find(state.Open, path("d"))->second);
  ASSERT_NE(find(state.Checked, path("c")), state.Checked.end());
  EXPECT_FALSE(find(state.Checked, path("c"))->second);
  EXPECT_EQ(state.Width, 500);
  ASSERT_TRUE(state.Viewport.has_value());
  EXPECT_EQ(state.Viewport->Width, 500);

  // A fresh page built in the state.
  TOrvelTestContainer host;
  // The fresh host takes the state's viewport so that media conditions match the page the state
  // came from.
  host.SetViewport(state.Viewport->Width, state.Viewport->Height);
  std::unique_ptr<TOrvelDocument> fresh = TOrvelDocument::CreateUnstyled(html, &host, "", "");
  // More steps run before the state is taken; the fresh document, made unstyled, gets only this
  // final state.
  ASSERT_TRUE(page.Run("hover b; press b; focus i"));
  state = page.Runner->State();
  // The fresh document is styled in the state before its first layout, so hover, press, focus,
  // text, open and checked all hold at that layout.
  StyleInState(*fresh, state);
  fresh->Layout(state.Width);
  EXPECT_EQ(fresh->GetElementById("a")->GetTextContent(), "replaced");
  EXPECT_NE(fresh->GetElementById("d")->AsHtmlTag()->FindAttribute("open"), nullptr);
  EXPECT_FALSE(dynamic_cast<TOrvelElCheckable*>(fresh->GetElementById("c"))->IsChecked());
  EXPECT_EQ(fresh->Hovered, fresh->GetElementById("b"));
  EXPECT_EQ(fresh->Pressed, fresh->GetElementById("b"));
  EXPECT_EQ(fresh->GetFocusedElement(), fresh->GetElementById("i"));
  for (const int32_t pseudoClass : {osid_hover, osid_active}) {
    const std::span<const int32_t> classes = fresh->GetElementById("b")->AsHtmlTag()->GetPseudoClasses();
    EXPECT_NE(std::find(classes.begin(), classes.end(), pseudoClass), classes.end()) << NameOfId(pseudoClass);
  }
  // No second styling is left waiting after the state was applied.
  EXPECT_FALSE(fresh->UpdatePending) << "styled once, in the state";
}

TEST(HostSteps, PathsNameThePagesOwnNodesWithoutGeneratedContent) {
  TSteppedPage page("<!DOCTYPE html><style>p::before{content:'x'}</style><p id=p>a<b id=b>b</b></p>");
  // #b is the second child of #p, after the text "a", so its last index is 1 whatever the ::before
  // rule adds.
  const TOrvelNodePath path = PathOfNode(*page.Find("b"));
  EXPECT_EQ(NodeAtPath(*page.Document, path), page.Find("b"));
  EXPECT_EQ(path.back(), 1u) << "the ::before element is not counted";
  // A path past the children names no node and gives null.
  EXPECT_EQ(NodeAtPath(*page.Document, {1, 9}), nullptr);
}

// The pointer over generated content hovers and presses the ::before or ::after element: the state
// names it by its owner's place, and a fresh page makes it before it is styled, with its hover.
// A press in a text field leaves its caret at the pointer, which the state carries over.
TEST(HostSteps, TheStateHoldsGeneratedElementsAndTextFieldsAsThePointerLeftThem) {
  const std::string html =
      "<!DOCTYPE html><style>body{margin:0;font:10px KorvaneBox}p{margin:0}p::after{content:'after'}</style>"
      "<p id=p>text</p><input id=i value=abcdefghijklmnopqrstuvwxyz0123456789abcdefghijkl>";
  TSteppedPage page(html);
  // The ::after element exists once the page is styled; the test needs it to compare with what the
  // state names.
  TOrvelElement* after = page.Find("p")->AsHtmlTag()->GetAfterElement(false);
  ASSERT_NE(after, nullptr);
  ASSERT_TRUE(page.Run("hover-at 60 5; press"));
  TOrvelPageState state = page.Runner->State();
  TOrvelNodePath afterPath = PathOfNode(*page.Find("p"));
  // A generated element is named by its owner's path with UINT32_MAX added, not by its place among
  // the children.
  afterPath.push_back(UINT32_MAX);
  EXPECT_EQ(state.Hovered, afterPath);
  EXPECT_EQ(PathOfNode(*after), afterPath);
  EXPECT_EQ(NodeAtPath(*page.Document, afterPath), after);
  EXPECT_EQ(state.Pressed, afterPath);
  ASSERT_FALSE(state.Active.empty());
  EXPECT_EQ(state.Active.front(), afterPath);

  // The field's value is 48 characters, so a caret below 48 shows the press put it at the pointer
  // and not at the end.
  ASSERT_TRUE(page.Run("release; press i"));
  state = page.Runner->State();
  const auto* field = dynamic_cast<const TOrvelElTextBase*>(page.Find("i"));
  ASSERT_NE(field, nullptr);
  // The state holds one entry per text field it carries, pairing the field's path with its caret.
  ASSERT_EQ(state.TextFields.size(), 1u);
  EXPECT_EQ(state.TextFields[0].first, PathOfNode(*page.Find("i")));
  EXPECT_EQ(state.TextFields[0].second.CaretPos, field->GetCaretPos());
  EXPECT_LT(field->GetCaretPos(), 48) << "the caret at the pointer, not at the end";

  // The pointer goes back over the ::after text, so the state taken next hovers the generated
  // element again.
  ASSERT_TRUE(page.Run("hover-at 60 5"));
  state = page.Runner->State();
  TOrvelTestContainer host;
  std::unique_ptr<TOrvelDocument> fresh = TOrvelDocument::CreateUnstyled(html, &host, "", "");
  // StyleInState makes the generated element before styling and hovers it, so the cascade adopts
  // that element instead of making a second one.
  StyleInState(*fresh, state);
  TOrvelElement* freshAfter = fresh->GetElementById("p")->AsHtmlTag()->GetAfterElement(false);
  ASSERT_NE(freshAfter, nullptr);
  EXPECT_EQ(fresh->Hovered, freshAfter);
  EXPECT_EQ(freshAfter->GetChildren().size(), 1u) << "the element the cascade takes as its own, with its content";
  // #p holds its text and the one ::after element, which shows the element was not made twice.
  EXPECT_EQ(fresh->GetElementById("p")->GetChildren().size(), 2u) << "made once, not twice";
  const auto* freshField = dynamic_cast<const TOrvelElTextBase*>(fresh->GetElementById("i"));
  ASSERT_NE(freshField, nullptr);
  // The caret is carried over from the state, and the field keeps the focus the earlier press gave
  // it.
  EXPECT_EQ(freshField->GetCaretPos(), field->GetCaretPos());
  EXPECT_EQ(fresh->GetFocusedElement(), freshField);
}

}  // namespace
}  // namespace orvel
