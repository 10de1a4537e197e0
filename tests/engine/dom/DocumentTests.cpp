// The document's building from HTML: the user-agent sheet, the tag factory, text splitting, the
// style sheets of the page and the services of the computed values.
#include "engine/dom/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/base/StringId.h"
#include "engine/dom/ElAnchor.h"
#include "engine/dom/ElDetails.h"
#include "engine/dom/ElImage.h"
#include "engine/dom/ElInput.h"
#include "engine/dom/ElMisc.h"
#include "engine/dom/ElSvg.h"
#include "engine/dom/ElTable.h"
#include "engine/dom/ElText.h"
#include "engine/dom/ElTextInput.h"
#include "engine/dom/UserAgentSheet.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// The first registered node with the tag name (for the nodes that queries do not match).
TOrvelElement* FindByTag(const TOrvelDocument& document, std::string_view tag) {
  // The scan goes through Elements in registration order and stops at the first match. Callers
  // such as the user-agent test dereference the result without a check, so the markup must contain
  // the tag.
  for (const auto& element : document.Elements) {
    if (element->GetTagName() == tag) return element.get();
  }
  return nullptr;
}

// Every node in the tree below and including root.
void CollectTree(const TOrvelElement* root, std::unordered_set<const TOrvelElement*>& nodes) {
  // Only GetChildren is followed, so a node reachable just through GetParent is not collected.
  // NodesOutsideTheTree tells those nodes apart by walking upwards instead.
  nodes.insert(root);
  for (const TOrvelElement* child : root->GetChildren()) CollectTree(child, nodes);
}

// The registered nodes that are not in the tree, by debug name.
std::string NodesOutsideTheTree(const TOrvelDocument& document) {
  std::unordered_set<const TOrvelElement*> tree;
  // Without a root the set stays empty, so every registered element that is not an anonymous box
  // is reported.
  if (document.Root != nullptr) CollectTree(document.Root, tree);
  std::string outside;
  for (const auto& element : document.Elements) {
    // The elements of anonymous boxes hang below an element of the tree without being its child.
    const TOrvelElement* above = element->GetParent();
    while (above != nullptr && !tree.contains(above)) above = above->GetParent();
    // A node counts as an anonymous box only when all three hold: some ancestor lies in the tree,
    // the node is an HTML tag, and that tag reports IsAnonymous. A stray text node under a tree
    // element still fails the second or third test and is reported.
    const bool anonymousBox =
        above != nullptr && element->AsHtmlTag() != nullptr && element->AsHtmlTag()->IsAnonymous();
    // Each name ends with a semicolon, so an empty result means every registered node was found in
    // the tree or below it. The tests compare against "".
    if (!tree.contains(element.get()) && !anonymousBox) outside += element->GetDebugName() + ";";
  }
  return outside;
}

// A node that counts the ends of its life.
class TCountedNode : public TOrvelElement {
 public:
  // The node belongs to no document. Gone is held by reference, so the counter must outlive every
  // node that is built with it.
  explicit TCountedNode(int& gone) : TOrvelElement(nullptr), Gone(gone) {}
  // Each destruction adds one, so a node deleted twice shows up as a count above the expected
  // total.
  ~TCountedNode() override { ++Gone; }
  int& Gone;
};

// The document's lists own their nodes by plain handles: moving between lists keeps the order,
// clearing or dropping the end deletes, the list's end deletes what it still holds, and an owner
// that ended the nodes itself forgets them.
TEST(NodeList, OwnsItsNodesThroughPlainHandles) {
  // The counter sits outside the inner block so the last check can read it after both lists have
  // been destroyed.
  int gone = 0;
  {
    TOrvelNodeList list;
    TOrvelNodeList out;
    std::vector<const TOrvelElement*> made;
    for (int i = 0; i < 6; ++i) {
      // The made vector keeps the raw addresses so the nodes can be identified after they move
      // between lists.
      list.push_back(std::make_unique<TCountedNode>(gone));
      made.push_back(list.back().get());
    }
    // The choice picks made[1] and made[3]. The rest keep their order 0, 2, 4, 5 and the chosen
    // nodes arrive in out in their old order; nothing is deleted, so gone stays 0.
    list.MoveTo(out, [&](const TOrvelElement& node) { return &node == made[1] || &node == made[3]; });
    ASSERT_EQ(list.size(), 4u);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(gone, 0);
    const std::vector<const TOrvelElement*> kept = {list[0].get(), list[1].get(), list[2].get(), list[3].get()};
    EXPECT_EQ(kept, (std::vector<const TOrvelElement*>{made[0], made[2], made[4], made[5]}));
    EXPECT_EQ(out.front().get(), made[1]);
    EXPECT_EQ(out.back().get(), made[3]);

    // The list holds four nodes, so cutting from index 3 deletes only made[5]: gone becomes 1 and
    // the size 3.
    list.DeleteFrom(3);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(list.size(), 3u);
    // A start past the end deletes nothing and leaves the size at 3.
    list.DeleteFrom(7);
    EXPECT_EQ(list.size(), 3u) << "nothing past the end";
    // Clearing out deletes its two nodes, made[1] and made[3], so gone rises from 1 to 3.
    out.clear();
    EXPECT_EQ(gone, 3);
    EXPECT_TRUE(out.empty());

    // A null handle is not stored, so the size stays 3.
    list.push_back(nullptr);
    EXPECT_EQ(list.size(), 3u) << "null is not taken";

    TOrvelNodeList ended;
    ended.push_back(std::make_unique<TCountedNode>(gone));
    // The node is deleted by hand here. Forget then drops the handle without deleting it; without
    // that call, ended's destruction would delete the node a second time and push the final count
    // to 8.
    for (const TOrvelOwnedNode node : ended) delete node.get();
    ended.Forget();
    EXPECT_EQ(gone, 4);
  }
  // At the block's end the three nodes still in list are deleted (4 + 3 = 7). Out is empty and
  // ended has been forgotten, so neither adds to the count.
  EXPECT_EQ(gone, 7) << "the list's end deleted the nodes it still held, and no node twice";
}

// The handles of the list as iterating forwards gives them, checked against indexing, walking
// backwards, walking block by block and iterator arithmetic.
std::vector<const TOrvelElement*> Handles(const TOrvelNodeList& list) {
  // The forward walk is the reference that every other way of walking is compared against.
  std::vector<const TOrvelElement*> forwards;
  for (const TOrvelOwnedNode node : list) forwards.push_back(node.get());
  std::vector<const TOrvelElement*> backwards;
  // Inserting each handle at the front turns the reverse walk back into forward order, so the two
  // vectors can be compared directly.
  for (auto it = list.rbegin(); it != list.rend(); ++it) backwards.insert(backwards.begin(), it->get());
  EXPECT_EQ(backwards, forwards) << "walked backwards";
  std::vector<const TOrvelElement*> visited;
  list.ForEach([&](const TOrvelOwnedNode node) { visited.push_back(node.get()); });
  EXPECT_EQ(visited, forwards) << "walked block by block";
  EXPECT_EQ(forwards.size(), list.size());
  // The iterators must support subtraction, and the distance from begin to end must equal size().
  EXPECT_EQ(static_cast<size_t>(list.end() - list.begin()), list.size());
  for (size_t i = 0; i < forwards.size(); ++i) {
    // Both operator[] and iterator indexing are checked. The loop stops at the first mismatch so
    // one fault does not report thousands of failures.
    if (list[i].get() != forwards[i] || list.begin()[static_cast<std::ptrdiff_t>(i)].get() != forwards[i]) {
      ADD_FAILURE() << "index " << i << " of " << forwards.size();
      break;
    }
  }
  if (!forwards.empty()) {
    EXPECT_EQ(list.front().get(), forwards.front());
    EXPECT_EQ(list.back().get(), forwards.back());
  }
  // The handles are returned so callers can compare them with their own models. Failures raised in
  // here show up under the caller's SCOPED_TRACE.
  return forwards;
}

// The lists keep their handles in blocks: whatever the lengths, on either side of where the first
// block stops growing and the next blocks begin, the lists answer as plain arrays of the same
// handles would, and every node ends once.
TEST(NodeList, AnswersAsAPlainArrayAcrossItsBlocks) {
  constexpr size_t kBlock = TOrvelNodeList::kBlockSize;
  // The lengths cover an empty list, a single node, both sides of 16, both sides of kBlock, and a
  // list that spans more than three blocks.
  const size_t kLengths[] = {0, 1, 16, 17, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 5};
  for (const size_t length : kLengths) {
    // Every failure in this iteration is labelled with the length under test.
    SCOPED_TRACE(length);
    int gone = 0;
    {
      TOrvelNodeList list;
      TOrvelNodeList out;
      std::vector<const TOrvelElement*> model;
      for (size_t i = 0; i < length; ++i) {
        list.push_back(std::make_unique<TCountedNode>(gone));
        model.push_back(list.back().get());
      }
      EXPECT_EQ(Handles(list), model);
      // For an empty list the predicate never matches, so find_if returns end and the distance is
      // 0. Otherwise the last node is found at index length - 1.
      const auto found = std::find_if(list.begin(), list.end(), [&](const TOrvelOwnedNode& node) {
        return length > 0 && node.get() == model.back();
      });
      EXPECT_EQ(static_cast<size_t>(found - list.begin()), length == 0 ? 0 : length - 1);

      // Every third node moves out, past the end of what out already holds.
      out.push_back(std::make_unique<TCountedNode>(gone));
      // The out list already holds one node, so the moved nodes must appear after it.
      std::vector<const TOrvelElement*> outModel = {out.back().get()};
      std::vector<const TOrvelElement*> kept;
      // Indices with i % 3 == 1 are moved out. For length 6 that is indices 1 and 4, while 0, 2, 3
      // and 5 stay in list.
      for (size_t i = 0; i < model.size(); ++i) (i % 3 == 1 ? outModel : kept).push_back(model[i]);
      // The set skips outModel's first entry because that node was already in out before the move.
      std::unordered_set<const TOrvelElement*> moving(outModel.begin() + 1, outModel.end());
      // Membership in the set decides which nodes move.
      list.MoveTo(out, [&](const TOrvelElement& node) { return moving.contains(&node); });
      EXPECT_EQ(Handles(list), kept);
      EXPECT_EQ(Handles(out), outModel);
      EXPECT_EQ(gone, 0);

      // The end dropped across a block's edge, then the room taken again.
      const size_t cut = kept.size() > kBlock ? kBlock - 2 : kept.size() / 2;
      list.DeleteFrom(cut);
      // No node has ended before this point, so gone equals exactly the number of nodes cut.
      EXPECT_EQ(gone, static_cast<int>(kept.size() - cut));
      kept.resize(cut);
      // Five new nodes take back the room past the cut and are appended to the kept model.
      for (int i = 0; i < 5; ++i) {
        list.push_back(std::make_unique<TCountedNode>(gone));
        kept.push_back(list.back().get());
      }
      EXPECT_EQ(Handles(list), kept);

      // A choice that fails half-way leaves each node in exactly one list.
      size_t asked = 0;
      // The first calls pick every second node; once the call count passes half of kept.size(),
      // the choice throws. With length 0, kept holds 5, so call 1 answers false, call 2 answers
      // true, and call 3 throws.
      const auto failing = [&](const TOrvelElement&) {
        if (++asked > kept.size() / 2) throw std::runtime_error("no");
        return asked % 2 == 0;
      };
      // MoveTo must let the exception pass through to the caller.
      EXPECT_THROW(list.MoveTo(out, failing), std::runtime_error);
      std::vector<const TOrvelElement*> both = Handles(list);
      const std::vector<const TOrvelElement*> outNow = Handles(out);
      // The total number of nodes across both lists must not change, whatever moved before the
      // throw.
      EXPECT_EQ(outNow.size() + both.size(), outModel.size() + kept.size());
      both.insert(both.end(), outNow.begin(), outNow.end());
      // A set built from both lists has as many entries as the lists together only if no handle
      // appears in both.
      const std::unordered_set<const TOrvelElement*> distinct(both.begin(), both.end());
      EXPECT_EQ(distinct.size(), both.size()) << "no node in two places";
    }
    // The count is the length plus the node first pushed into out plus the five refills. All of
    // them must have ended exactly once by the block's end.
    EXPECT_EQ(gone, static_cast<int>(length) + 6) << "every node ended once";
  }
}

// The byte count and the rule count are pinned, so any edit to the built-in sheet text must update
// both numbers here.
TEST(UserAgentSheet, OneLineOf89RulesIn5654Bytes) {
  EXPECT_EQ(kUserAgentCss.size(), 5654u);
  EXPECT_EQ(kUserAgentCss.find('\n'), std::string_view::npos);
  EXPECT_TRUE(kUserAgentCss.starts_with("html {  display: block;  color: black;}head {  display: none}"));
  EXPECT_TRUE(kUserAgentCss.ends_with(R"(details[open] > summary::before {  content: "\25BE ";})"));
  TOrvelStylesheet sheet;
  // The sheet is parsed on its own, with no document, to count its rules.
  sheet.ParseText(kUserAgentCss, "", false, nullptr, true);
  // Each rule of the text yields one entry in Styles, giving the 89 of the test's name.
  EXPECT_EQ(sheet.Styles.size(), 89u);
}

TEST(UserAgentSheet, HtmlBlockElementsAsABrowserShowsThem) {
  TTestDocument page(
      "<!DOCTYPE html><main id=main>m</main><search id=search>s</search>"
      "<figure id=figure><figcaption id=figcaption>c</figcaption></figure><address id=address>a</address>"
      "<details id=details><summary id=summary>s</summary>x</details><dialog id=closed>c</dialog>"
      "<dialog id=open open>o</dialog><fieldset id=fieldset><legend id=legend>l</legend>f</fieldset>");
  // Each case names a query and gives the expected display, left margin and left padding.
  struct TCase {
    const char* Query;
    uint8_t Display;
    float MarginLeft, PaddingLeft;
  };
  // Figure expects a 40 px left margin, fieldset 2 px margin and 12 px padding, a dialog 16 px
  // padding whether open or closed, and legend 2 px padding.
  const TCase cases[] = {
      {"#main", dispBlock, 0, 0},       {"#search", dispBlock, 0, 0},  {"#figure", dispBlock, 40, 0},
      {"#figcaption", dispBlock, 0, 0}, {"#address", dispBlock, 0, 0}, {"#details", dispBlock, 0, 0},
      {"#closed", dispNone, 0, 16},     {"#open", dispBlock, 0, 16},   {"#fieldset", dispBlock, 2, 12},
      {"#legend", dispBlock, 0, 2},
  };
  for (const TCase& c : cases) {
    const TOrvelCssProperties& css = page.Css(c.Query);
    EXPECT_EQ(css.Display, c.Display) << c.Query;
    // A keyword margin, such as auto, counts as 0 here so that it can be compared with a number.
    EXPECT_EQ(css.MarginLeft.IsKeyword() ? 0 : css.MarginLeft.Value(), c.MarginLeft) << c.Query;
    EXPECT_EQ(css.PaddingLeft.Value(), c.PaddingLeft) << c.Query;
  }
  EXPECT_EQ(page.Css("#address").FontStyle, 1) << "italic";
  // An open dialog stands out of the flow, centred between the edges of its containing block.
  const TOrvelCssProperties& dialog = page.Css("#open");
  // The open dialog is absolute with left and right at 0 and auto side margins, which centres it;
  // it also has a 3 px top border.
  EXPECT_EQ(dialog.Position, posAbsolute);
  EXPECT_TRUE(dialog.MarginLeft.IsKeyword() && dialog.MarginRight.IsKeyword()) << "margin: auto";
  EXPECT_EQ(dialog.Left.Value(), 0);
  EXPECT_EQ(dialog.Right.Value(), 0);
  EXPECT_EQ(dialog.Borders.Top.Width.Value(), 3);
}

TEST(UserAgentSheet, DefaultPresentationOfAPage) {
  TTestDocument page(
      "<!DOCTYPE html><html><head><title>T</title><style>b {}</style><script>x()</script></head><body>"
      "<input type=hidden id=hidden><input type=checkbox id=check><input type=radio id=radio>"
      "<ul id=l1><li>a<ul id=l2><li>b<ul id=l3><li>c</ul></ul></ul><h1 id=h>H</h1>"
      "<dl id=d1><dd><dl id=d2><dd><ol id=o1></ol></dl></dl><menu><li><dir id=r1></dir></menu></body></html>");
  // The root and the body are blocks, and the body has an 8 px margin on each side that is
  // checked.
  EXPECT_EQ(page.Css("html").Display, dispBlock);
  EXPECT_EQ(page.Css("body").Display, dispBlock);
  EXPECT_EQ(page.Css("body").MarginLeft.Value(), 8);
  EXPECT_EQ(page.Css("body").MarginTop.Value(), 8);
  EXPECT_EQ(page.Css("head").Display, dispNone);
  EXPECT_EQ(page.Css("title").Display, dispNone);
  // The style element is reached through FindByTag because queries do not match it.
  EXPECT_EQ(FindByTag(*page.Document, "style")->GetCss()->Display, dispNone);
  // A script yields no render item at all.
  EXPECT_EQ(FindByTag(*page.Document, "script")->CreateRenderItem(nullptr), nullptr);
  EXPECT_EQ(page.Css("#hidden").Display, dispNone);
  constexpr uint8_t kMiddle = 5;
  EXPECT_EQ(page.Css("#check").VerticalAlign, kMiddle);
  EXPECT_EQ(page.Css("#radio").VerticalAlign, kMiddle);
  // The list marker changes with nesting depth: disc, then circle, then square.
  EXPECT_EQ(page.Css("#l1").ListStyleType, lstDisc);
  EXPECT_EQ(page.Css("#l2").ListStyleType, lstCircle);
  EXPECT_EQ(page.Css("#l3").ListStyleType, lstSquare);
  // Lists of every kind nested in lists of every kind have no vertical margins.
  for (const char* nested : {"#l2", "#d2", "#o1", "#r1"}) {
    EXPECT_EQ(page.Css(nested).MarginTop.Value(), 0) << nested;
    EXPECT_EQ(page.Css(nested).MarginBottom.Value(), 0) << nested;
  }
  EXPECT_EQ(page.Css("#d1").MarginTop.Value(), 16) << "a list that is not nested keeps its margins";
  // An h1 gets a 32 px font size and a weight of 700.
  EXPECT_EQ(page.Css("#h").GetFontSize(), 32);
  EXPECT_EQ(page.Css("#h").FontWeight.Value(), 700);
}

TEST(Building, OnlyElementsAreTopLevelAndTheLastOneIsTheRoot) {
  // Comments come both before the doctype and after the closing html tag.
  TTestDocument page("<!-- before --><!DOCTYPE html><html><body><p>x</p></body></html><!-- after -->");
  ASSERT_NE(page.Document->Root, nullptr);
  EXPECT_EQ(page.Document->Root->GetTagName(), "html");
  // The root is the first element registered, because registration follows parse order.
  EXPECT_EQ(page.Document->Elements.front().get(), page.Document->Root) << "registered in parse order";
  // Comments never enter the document's element list, wherever they stand.
  for (const auto& element : page.Document->Elements) EXPECT_FALSE(element->IsComment());
  // A doctype is present, so the document is not in quirks mode.
  EXPECT_EQ(page.Document->QuirksMode, 0);

  // Even markup holding just a comment gets three elements, because the parser creates html, head
  // and body.
  EXPECT_EQ(TTestDocument("<!-- only -->").Document->Elements.size(), 3u) << "the parser makes html, head, body";
  // A document constructed with nullptr has no root, and a query on it finds nothing.
  TOrvelDocument nothing(nullptr);
  EXPECT_EQ(nothing.Root, nullptr);
  EXPECT_EQ(nothing.QuerySelectorAll("*").size(), 0u);
}

TEST(Building, TextIsSplitThroughTheHostExceptInScripts) {
  // Each whitespace character becomes its own space node. So "a  b\tc" splits into a, space,
  // space, b, tab, c.
  TTestDocument page("<p id=p>a  b\tc</p><script>var a = 1;</script><div id=d> </div>");
  EXPECT_EQ(ChildNames(page.Find("#p")),
            "text: \"a\" | space: \" \" | space: \" \" | text: \"b\" | space: \"\\t\" | text: \"c\"");
  // The script keeps its text in its Text member instead of in a child node.
  auto* script = dynamic_cast<TOrvelElScript*>(FindByTag(*page.Document, "script"));
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->Text, "var a = 1;");
  // The script's text node must not remain registered outside the tree.
  EXPECT_EQ(NodesOutsideTheTree(*page.Document), "") << "the script's text was taken, not left behind";

  // With the third argument false, text is not split: the run stays one text node, and a lone
  // space still becomes a space node.
  TTestDocument bare("<p id=p>a  b</p><div id=d> </div>", "", false);
  EXPECT_EQ(ChildNames(bare.Find("#p")), "text: \"a  b\"");
  EXPECT_EQ(ChildNames(bare.Find("#d")), "space: \" \"");
}

TEST(TagFactory, TheClassByTagAndInputType) {
  struct TCase {
    const char* Markup;
    const char* Tag;
    std::type_index Class;
  };
  // Input types match without regard to case, and a missing type gives a text input. Hidden and
  // date fall back to the plain tag class, and th shares TOrvelElTd. The parser supplies tbody and
  // body, which the cases look up by tag.
  const TCase cases[] = {
      {"<input type=TEXT>", "input", typeid(TOrvelElTextInput)},
      {"<input>", "input", typeid(TOrvelElTextInput)},
      {"<input type=number>", "input", typeid(TOrvelElTextInput)},
      {"<input type=hidden>", "input", typeid(TOrvelHtmlTag)},
      {"<input type=date>", "input", typeid(TOrvelHtmlTag)},
      {"<input type=CheckBox>", "input", typeid(TOrvelElCheckbox)},
      {"<input type=radio>", "input", typeid(TOrvelElRadio)},
      {"<input type=reset>", "input", typeid(TOrvelElInputButton)},
      {"<table><tr><td>x</td></tr></table>", "td", typeid(TOrvelElTd)},
      {"<table><tr><th>x</th></tr></table>", "th", typeid(TOrvelElTd)},
      {"<table><tr><td>x</td></tr></table>", "tr", typeid(TOrvelElTr)},
      {"<table><tr><td>x</td></tr></table>", "table", typeid(TOrvelElTable)},
      {"<table><tr><td>x</td></tr></table>", "tbody", typeid(TOrvelHtmlTag)},
      {"<br>", "br", typeid(TOrvelElBreak)},
      {"<p>", "p", typeid(TOrvelElPara)},
      {"<img>", "img", typeid(TOrvelElImage)},
      {"<link>", "link", typeid(TOrvelElLink)},
      {"<title>t</title>", "title", typeid(TOrvelElTitle)},
      {"<a>", "a", typeid(TOrvelElAnchor)},
      {"<style></style>", "style", typeid(TOrvelElStyle)},
      {"<base>", "base", typeid(TOrvelElBase)},
      {"<p>", "body", typeid(TOrvelElBody)},
      {"<hr>", "hr", typeid(TOrvelElHr)},
      {"<svg></svg>", "svg", typeid(TOrvelElSvg)},
      {"<div>", "div", typeid(TOrvelElDiv)},
      {"<script></script>", "script", typeid(TOrvelElScript)},
      {"<font>", "font", typeid(TOrvelElFont)},
      {"<ol>", "ol", typeid(TOrvelElOl)},
      {"<ul>", "ul", typeid(TOrvelElUl)},
      {"<details>", "details", typeid(TOrvelElDetails)},
      {"<summary>", "summary", typeid(TOrvelElSummary)},
      {"<label>", "label", typeid(TOrvelElLabel)},
      {"<button>", "button", typeid(TOrvelElButton)},
      {"<textarea></textarea>", "textarea", typeid(TOrvelElTextArea)},
      {"<span>", "span", typeid(TOrvelHtmlTag)},
  };
  for (const TCase& c : cases) {
    TTestDocument page(c.Markup);
    const TOrvelElement* element = FindByTag(*page.Document, c.Tag);
    ASSERT_NE(element, nullptr) << c.Markup;
    // typeid on a dereferenced polymorphic element gives its dynamic type, so the exact class must
    // match; a base class does not pass.
    EXPECT_EQ(std::type_index(typeid(*element)), c.Class) << c.Markup << " " << c.Tag;
    EXPECT_EQ(element->GetTagName(), c.Tag);
  }
}

TEST(TagFactory, InsideSvgOnlyStyleKeepsItsClassAndInsideMathMLNothingDoes) {
  TTestDocument page(
      "<!DOCTYPE html><title>Page</title><p id=p>t</p><b id=b>u</b>"
      "<svg><title>svg title</title><style>p { color: red }</style><a href=x>l</a><font>f</font></svg>"
      "<math><title>math title</title><style>b { color: blue }</style></math>");
  // The caption comes from the page's own title; the title inside the SVG does not set it.
  EXPECT_EQ(page.Host.Caption, "Page") << "an SVG title is no caption";
  // The style sheet inside the SVG turns the page's p red, so it counts as an author sheet.
  EXPECT_EQ(page.Css("#p").Color, TOrvelWebColor::Create(255, 0, 0, 255)) << "an SVG style sheet applies";
  // The style element inside MathML adds no sheet, so the b stays black.
  EXPECT_EQ(page.Css("#b").Color, TOrvelWebColor::Black()) << "a MathML style element is none";
  // Only the SVG's style element contributes style text.
  ASSERT_EQ(page.Document->CssTexts.size(), 1u);
  const TOrvelElement* svg = FindByTag(*page.Document, "svg");
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(std::type_index(typeid(*svg)), std::type_index(typeid(TOrvelElSvg)));
  // The four children are title, style, a and font, in markup order.
  ASSERT_EQ(svg->GetChildren().size(), 4u);
  for (const TOrvelElement* child : svg->GetChildren()) {
    // Inside SVG only style keeps its own class; every other child is a plain tag.
    const std::type_index expected(child->GetTagName() == "style" ? typeid(TOrvelElStyle) : typeid(TOrvelHtmlTag));
    EXPECT_EQ(std::type_index(typeid(*child)), expected) << child->GetTagName();
  }
  EXPECT_TRUE(page.Host.AnchorClicks.empty());
  // Child 2 is the SVG a. Clicking it must not report an anchor click to the host.
  svg->GetChildren()[2]->AsHtmlTag()->OnClick();
  EXPECT_TRUE(page.Host.AnchorClicks.empty()) << "an SVG a is no link of the page";
}

TEST(TagFactory, WhatTheTreeBuilderPutsIntoATableStaysInTheTree) {
  // The table's content mixes white space, style, script, form, a hidden input, a template and a
  // comment.
  TTestDocument page(
      "<!DOCTYPE html><table id=t> <style>td { color: red }</style><script>s()</script><form id=f></form>"
      "<input type=hidden id=h><template id=tp><b>x</b></template><tr><td id=c>x</td></tr> <!-- c --> </table>");
  EXPECT_EQ(page.Css("#c").Color, TOrvelWebColor::Create(255, 0, 0, 255)) << "the table's style sheet applies";
  const TOrvelElement* table = page.Find("#t");
  // The hidden input, the form, the template and the style all keep the table as their parent.
  EXPECT_EQ(page.Document->GetElementById("h")->GetParent(), table);
  EXPECT_EQ(page.Document->GetElementById("f")->GetParent(), table);
  EXPECT_EQ(page.Document->GetElementById("tp")->GetParent(), table);
  EXPECT_EQ(FindByTag(*page.Document, "style")->GetParent(), table);
  // The white space and the comment that the table refused must not remain registered anywhere.
  EXPECT_EQ(NodesOutsideTheTree(*page.Document), "") << "white space and comments the table refused are gone";
  // The style element is also the table's child, as checked above, yet it is not among these four
  // matches.
  EXPECT_EQ(page.Document->QuerySelectorAll("#t > *").size(), 4u);  // form, input, template, tbody
}

TEST(Building, QuirksModeTablesTakeTheMediumFontSize) {
  // Without a doctype the page is in quirks mode. The body sets 24 px, which the standard page
  // passes down to the cell.
  const char* body = "<html><body style='font-size: 24px'><table><tr><td id=c>x</td></tr></table></body></html>";
  // In quirks mode the cell takes 16 px instead of the body's 24.
  TTestDocument quirks(body);
  EXPECT_EQ(quirks.Document->QuirksMode, 1);
  EXPECT_EQ(quirks.Css("#c").GetFontSize(), 16);
  TTestDocument standard(std::string("<!DOCTYPE html>") + body);
  EXPECT_EQ(standard.Document->QuirksMode, 0);
  EXPECT_EQ(standard.Css("#c").GetFontSize(), 24);
}

TEST(Building, UserAgentAndUserSheets) {
  TTestBoxClasses classes;
  TOrvelTestContainer host;
  const char* html = "<!DOCTYPE html><style>p { color: red; margin-left: 3px }</style><p id=p>x</p>";
  // The third argument replaces the user-agent text and the fourth is the user sheet. Here the
  // user rule's blue wins over the author's red, while the author's 3 px margin stays.
  const auto custom = TOrvelDocument::CreateFromHtml(html, &host, "p { display: block }", "p { color: blue }");
  const TOrvelCssProperties& p = *custom->GetElementById("p")->GetCss();
  EXPECT_EQ(p.Display, dispBlock);
  EXPECT_EQ(p.Color, TOrvelWebColor::Create(0, 0, 255, 255)) << "user rules come after author rules";
  EXPECT_EQ(p.MarginLeft.Value(), 3);
  // The lambda takes the root's last child, which is the body the parser made.
  const auto body = [](const TOrvelDocument& document) { return document.Root->GetChildren().back()->GetCss(); };
  // The given user-agent text has no body rule, so the body stays inline. The built-in sheet makes
  // it a block.
  EXPECT_EQ(body(*custom)->Display, dispInline) << "the given user-agent text replaces the built-in one";
  // Empty strings select the built-in user-agent sheet and leave the user sheet with no selectors.
  const auto plain = TOrvelDocument::CreateFromHtml(html, &host, "", "");
  EXPECT_EQ(body(*plain)->Display, dispBlock);
  EXPECT_TRUE(plain->UserSheet.Selectors.empty());
}

TEST(Building, TheBuiltInUserAgentSheetIsParsedOncePerProcess) {
  TTestBoxClasses classes;
  TOrvelTestContainer host;
  const char* standard = "<!DOCTYPE html><table><tr><td id=c>x</table>";
  const char* quirks = "<table><tr><td id=c>x</table>";
  // Two documents with the same doctype point at the same shared sheet, and neither owns a copy.
  const auto first = TOrvelDocument::CreateFromHtml(standard, &host, "", "");
  const auto second = TOrvelDocument::CreateFromHtml(standard, &host, "", "");
  EXPECT_EQ(first->UserAgentSheet, &BuiltInUserAgentSheet(false));
  EXPECT_EQ(second->UserAgentSheet, first->UserAgentSheet) << "one sheet for every document";
  EXPECT_EQ(first->OwnUserAgentSheet, nullptr);
  EXPECT_TRUE(first->UserAgentSheet->MediaListLists.empty()) << "nothing of it depends on a document's medium";

  // A quirks document uses the quirks variant, which adds exactly one rule.
  const auto quirky = TOrvelDocument::CreateFromHtml(quirks, &host, "", "");
  EXPECT_EQ(quirky->UserAgentSheet, &BuiltInUserAgentSheet(true));
  EXPECT_EQ(quirky->UserAgentSheet->Styles.size(), first->UserAgentSheet->Styles.size() + 1)
      << "the quirks-mode table rule follows the built-in rules";

  // A caller's own text is parsed into a sheet that the document owns. It holds the caller's rule
  // plus the quirks-mode table rule, so two styles.
  const auto custom = TOrvelDocument::CreateFromHtml(quirks, &host, "td { display: table-cell }", "");
  ASSERT_NE(custom->OwnUserAgentSheet, nullptr);
  EXPECT_EQ(custom->UserAgentSheet, custom->OwnUserAgentSheet.get()) << "a caller's own text is the document's";
  EXPECT_EQ(custom->UserAgentSheet->Styles.size(), 2u) << "its rule and the quirks-mode table rule";
}

TEST(Building, AuthorSheetsOfStyleAndLinkElements) {
  TTestBoxClasses classes;
  TOrvelTestContainer host;
  // The host serves these texts for the matching link addresses.
  host.AddCss("narrow.css", "p { color: red }");
  host.AddCss("css/fonts.css", "@font-face { font-family: X; src: url(x.ttf) } div { color: blue }");
  const char* html =
      "<!DOCTYPE html><link rel=StyleSheet href=narrow.css media='(max-width: 600px)'>"
      "<link rel=stylesheet href=css/fonts.css><link rel=icon href=i.png><link rel=stylesheet href=missing.css>"
      "<style media=print>b { color: green }</style><style media='(max-width: 600px)'>div { width: 10px }</style>"
      "<base href=http://h/><title>Hello  world</title><p id=p>x</p><div id=d><b id=b>y</b></div>";
  const auto document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
  // The four texts are narrow.css, css/fonts.css, the print style and the max-width style;
  // missing.css yields no text. The base URL is the directory of the link's href.
  ASSERT_EQ(document->CssTexts.size(), 4u);
  EXPECT_EQ(document->CssTexts[0].Media, "(max-width: 600px)");
  EXPECT_EQ(document->CssTexts[1].BaseUrl, "css/");
  EXPECT_EQ(document->CssTexts[2].Media, "print");
  // Both the icon link and the stylesheet whose text could not be had are passed back to the host.
  EXPECT_EQ(host.HandledLinks.size(), 2u) << "the icon and the sheet that could not be had";
  // The caption keeps the title's double space exactly as written.
  EXPECT_EQ(host.Caption, "Hello  world");
  EXPECT_EQ(host.BaseUrl, "http://h/");
  // At the default 800 px width the narrow rules stay off and print rules never apply on screen.
  // So b inherits the div's blue, and the div's width stays a keyword.
  EXPECT_EQ(document->GetElementById("d")->GetCss()->Color.B, 255);
  EXPECT_EQ(document->GetElementById("b")->GetCss()->Color.B, 255) << "the div's blue: print rules stay off screen";
  EXPECT_EQ(document->GetElementById("p")->GetCss()->Color, TOrvelWebColor::Black()) << "800 px wide";
  EXPECT_TRUE(document->GetElementById("d")->GetCss()->Width.IsKeyword()) << "800 px wide";
  // The font face from fonts.css keeps that sheet's base URL.
  ASSERT_EQ(document->FontFaces.Entries.size(), 1u);
  EXPECT_EQ(document->FontFaces.Entries[0]->BaseUrl, "css/");

  // UpdateMedia reports false while nothing has changed. After the viewport narrows to 500 px it
  // reports true, and Refresh then applies the narrow rules.
  EXPECT_FALSE(document->UpdateMedia());
  host.SetViewport(500, 400);
  EXPECT_TRUE(document->UpdateMedia());
  document->Refresh();
  EXPECT_EQ(document->GetElementById("p")->GetCss()->Color.R, 255);
  EXPECT_EQ(document->GetElementById("d")->GetCss()->Width.Value(), 10) << "a style element's media, evaluated again";
  EXPECT_EQ(document->GetElementById("b")->GetCss()->Color.B, 255);
  // Once the change has been taken in, a second call reports false again.
  EXPECT_FALSE(document->UpdateMedia());
  // The texts are collected anew on the rebuild, not appended, so the count stays 4.
  EXPECT_EQ(document->CssTexts.size(), 4u) << "collected again, not added to";
  // The rebuild adds no second copy of the font face.
  EXPECT_EQ(document->FontFaces.Entries.size(), 1u) << "the faces of the first build stay";
}

TEST(DocumentServices, LengthsInPixels) {
  TTestDocument page("<p>x</p>");
  // The metrics give a 16 px font, an 8 px x-height and a 7 px average character width.
  TOrvelFontMetrics metrics;
  metrics.Size = 16;
  metrics.XHeight = 8;
  metrics.AvgCharWidth = 7;
  const TOrvelDocument& document = *page.Document;
  struct TCase {
    TOrvelCssLength Length;
    float Pixels;
  };
  // Worked values: 2em is 2×16=32, 2ex is 2×8=16, 2ch is 2×7=14, and 2rem is 2×16=32. Viewport
  // units follow an 800×600 view: 50vmin is 300, 50vmax is 400, 10vw is 80 and 10cqh is 60. 25% of
  // 200 is 50, 12pt is 12×96/72=16, 1in is 96, and a keyword gives 0.
  const TCase cases[] = {
      {TOrvelCssLength::Create(2, cssUnitsEm), 32},
      {TOrvelCssLength::Create(2, cssUnitsEx), 16},
      {TOrvelCssLength::Create(2, cssUnitsCh), 14},
      {TOrvelCssLength::Create(2, cssUnitsRem), 32},
      {TOrvelCssLength::Create(50, cssUnitsVmin), 300},
      {TOrvelCssLength::Create(50, cssUnitsVmax), 400},
      {TOrvelCssLength::Create(10, cssUnitsVw), 80},
      {TOrvelCssLength::Create(10, cssUnitsCqh), 60},
      {TOrvelCssLength::Create(25, cssUnitsPercentage), 50},
      {TOrvelCssLength::Create(12, cssUnitsPt), 16},
      {TOrvelCssLength::Create(1, cssUnitsIn), 96},
      {TOrvelCssLength::Create(7, cssUnitsPx), 7},
      {TOrvelCssLength::CreateKeyword(0), 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(document.ToPixels(c.Length, metrics, 200), c.Pixels) << int(c.Length.Units()) << " " << c.Length.Value();

  // A document without a root still converts absolute units and takes 16 px as the rem base.
  TOrvelDocument bare(nullptr);
  EXPECT_EQ(bare.ToPixels(TOrvelCssLength::Create(1, cssUnitsIn), metrics, 0), 96);
  EXPECT_EQ(bare.ToPixels(TOrvelCssLength::Create(2, cssUnitsRem), metrics, 0), 32) << "16 without a root";
}

TEST(DocumentServices, FontsThroughTheCache) {
  TTestDocument page("<p>x</p>");
  TOrvelDocument& document = *page.Document;
  // Building the page may already have filled the cache, so growth is measured from this count.
  const size_t cached = document.FontCache.size();
  TOrvelFontDescription description;
  description.Family = "serif";
  TOrvelFontMetrics metrics;
  metrics.Size = 5;
  // A size of 0 yields handle 0, resets metrics.Size to 0 and adds nothing to the cache.
  EXPECT_EQ(document.GetFont(description, metrics), 0u);
  EXPECT_EQ(metrics.Size, 0);
  EXPECT_EQ(document.FontCache.size(), cached) << "size 0 does not touch the cache";
  description.Size = 77;
  // A real size creates a handle and fills in the metrics. A repeat request returns the same
  // handle and the cache grows by only one entry.
  const TOrvelFontHandle font = document.GetFont(description, metrics);
  EXPECT_NE(font, 0u);
  EXPECT_EQ(metrics.Size, 77);
  EXPECT_EQ(document.GetFont(description, metrics), font);
  EXPECT_EQ(document.FontCache.size(), cached + 1);

  TOrvelDocument bare(nullptr);
  // Without a host no font is made, yet the failed lookup is still stored in the cache.
  EXPECT_EQ(bare.GetFont(description, metrics), 0u);
  EXPECT_EQ(bare.FontCache.size(), 1u) << "kept also without a font";
}

TEST(DocumentServices, LanguagesOfLang) {
  TTestDocument page("<!DOCTYPE html><p id=p>x</p>");
  TOrvelDocument& document = *page.Document;
  // With no language set, nothing matches.
  EXPECT_FALSE(document.MatchLang("de"));
  document.Language = "de-DE";
  document.SecondLanguage = "en";
  // Matching ignores case and accepts the primary subtag of either language. "d" and "de-" are not
  // whole subtags and fail, and the second language matches "EN". An empty tag matches nothing.
  const std::pair<const char*, bool> cases[] = {{"de", true}, {"DE-de", true}, {"d", false}, {"de-", false},
                                                {"EN", true}, {"fr", false},   {"", false}};
  for (const auto& [lang, matches] : cases) EXPECT_EQ(document.MatchLang(lang), matches) << lang;
}

TEST(DocumentServices, LangSelectorsFollowTheDocumentsLanguages) {
  // The page starts black because the document has no language.
  TTestDocument page("<!DOCTYPE html><style>p:lang(de) { color: red }</style><p id=p>x</p>");
  EXPECT_EQ(page.Css("#p").Color, TOrvelWebColor::Black());
  page.Document->Language = "de-AT";
  // Refresh recomputes the styles, so the new language makes :lang(de) match "de-AT" and the
  // paragraph turns red.
  page.Document->Refresh();
  EXPECT_EQ(page.Css("#p").Color.R, 255);
}

}  // namespace
}  // namespace orvel
