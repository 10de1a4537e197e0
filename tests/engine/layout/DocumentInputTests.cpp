// The document's pointer, keyboard, focus and text-selection operations on laid-out pages of the
// fixed-metric test host (every character 10 px wide and 10 px high at the pages' font).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/layout/DocumentTestPage.h"

namespace orvel {
namespace {

constexpr std::string_view kFont = "html { font: 10px KorvaneBox; line-height: 10px } body { margin: 0 } ";

bool Has(const TOrvelElement* element, int32_t pseudoClass) {
  const std::span<const int32_t> classes = element->AsHtmlTag()->GetPseudoClasses();
  return std::find(classes.begin(), classes.end(), pseudoClass) != classes.end();
}

// The ids of the elements from the list that have the pseudo-class.
std::string WithClass(const TDocumentPage& page, std::initializer_list<const char*> ids, int32_t pseudoClass) {
  std::string result;
  for (const char* id : ids) {
    if (Has(page.Get(id), pseudoClass)) result += std::string(result.empty() ? "" : " ") + id;
  }
  return result;
}

// An element that takes the focus, made by the host for <x-focus>.
class TFocusable : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  bool CanFocus() const override { return true; }
};

class TFocusHost : public TOrvelTestContainer {
 public:
  TOrvelElement* CreateElement(std::string_view tagName, const TOrvelAttributeMap& /*attributes*/,
                               TOrvelDocument* document) override {
    return tagName == "x-focus" ? new TFocusable(document) : nullptr;
  }
};

TEST(DocumentPointer, HoverMovesAlongTheChainOfAncestors) {
  TDocumentPage page("<div id=outer><div id=inner>x</div></div>",
                     std::string(kFont) + "#outer { height: 50px } #inner { height: 20px }");
  TOrvelDocument& document = *page.Document;
  EXPECT_TRUE(document.OnMouseOver(5, 5, 5, 5));
  EXPECT_EQ(WithClass(page, {"outer", "inner"}, osid_hover), "outer inner");
  EXPECT_TRUE(Has(document.Root, osid_hover));

  // Onto the parent: the child alone loses hover.
  page.Host->MouseEvents.clear();
  EXPECT_TRUE(document.OnMouseOver(5, 30, 5, 30));
  EXPECT_EQ(WithClass(page, {"outer", "inner"}, osid_hover), "outer");
  ASSERT_EQ(page.Host->MouseEvents.size(), 2U);
  EXPECT_EQ(IdOf(page.Host->MouseEvents[0].first), "inner");
  EXPECT_EQ(page.Host->MouseEvents[0].second, mekLeave);
  EXPECT_EQ(IdOf(page.Host->MouseEvents[1].first), "outer");
  EXPECT_EQ(page.Host->MouseEvents[1].second, mekEnter);

  // Nothing changes within one element, but the cursor is set on every move.
  const size_t cursors = page.Host->Cursors.size();
  EXPECT_FALSE(document.OnMouseOver(6, 31, 6, 31));
  EXPECT_EQ(page.Host->Cursors.size(), cursors + 1);

  // Back onto the child, whose ancestors are hovered already: only it changes.
  EXPECT_TRUE(document.OnMouseOver(5, 5, 5, 5));
  EXPECT_EQ(WithClass(page, {"outer", "inner"}, osid_hover), "outer inner");

  EXPECT_TRUE(document.OnMouseLeave());
  EXPECT_EQ(WithClass(page, {"outer", "inner"}, osid_hover), "");
  EXPECT_EQ(document.Hovered, nullptr);
}

TEST(DocumentPointer, NestedSpansAreHitAtTheInnermostUnderThePoint) {
  // a and b add nothing to the lines and read c's fragments; the point finds the innermost box that
  // holds it, as it would with fragments of their own.
  TDocumentPage page("<div id=d>aa <span id=a><span id=b><span id=c>bbb ccc</span></span></span> ee</div>",
                     std::string(kFont) + "#d { width: 100px }");
  const struct {
    float X, Y;
    const char* Hit;
  } cases[] = {{5, 5, "d"}, {45, 5, "c"}, {95, 5, "c"}, {5, 15, "d"}, {60, 15, "d"}};
  for (const auto& c : cases) EXPECT_EQ(page.HitAt(c.X, c.Y), c.Hit) << c.X << " " << c.Y;
}

// An element with ::before and ::after leaves the page inside a batch, while the render tree built
// before still shows it: the pointer over that tree reaches the removed element, its pseudo
// elements and their words, which must live until the refresh frees the tree, and no reference into
// them may outlive it.
TEST(DocumentPointer, ARemovedOwnerOfGeneratedContentLivesAsLongAsTheRenderTreeThatShowsIt) {
  const struct {
    float X;
    const char* Hit;   // the element under the point
    const char* Text;  // and its text content
  } cases[] = {{5, "-tag-before [html_tag]", "ab cd"},
               {35, "-tag-before [html_tag]", "ab cd"},
               {55, "p [html_tag]", "ab cdxef"},
               {65, "-tag-after [html_tag]", "ef"}};
  for (const auto& c : cases) {
    TDocumentPage page("<div id=d><p id=p>x</p></div><p id=q>q</p>",
                       std::string(kFont) +
                           "p { margin: 0 } p::before { content: 'ab cd' } p::after { content: 'ef' }"
                           " p:hover::before { color: red } p:hover::after { content: 'gh' }");
    TOrvelDocument& document = *page.Document;
    const auto hovered = [&] {
      return document.Hovered == nullptr ? std::string("none")
                                         : document.Hovered->GetDebugName() + " " + document.Hovered->GetTextContent();
    };
    const std::string expected = std::string(c.Hit) + " " + c.Text;
    document.OnMouseOver(c.X, 5, c.X, 5);
    EXPECT_EQ(hovered(), expected);

    document.BeginUpdate();
    document.SetElementText(page.Get("d"), "gone");
    EXPECT_EQ(hovered(), "none") << expected << ": the reference went with the node";
    // The old tree, hovered, left and hovered again: the removed nodes still answer.
    document.OnMouseOver(c.X, 5, c.X, 5);
    EXPECT_EQ(hovered(), expected);
    document.OnMouseOver(5, 15, 5, 15);
    document.OnMouseOver(c.X, 5, c.X, 5);
    EXPECT_TRUE(Has(page.Get("d"), osid_hover)) << expected << ": the chain up from the removed node";
    document.EndUpdate();

    EXPECT_EQ(hovered(), "none") << expected;
    EXPECT_FALSE(Has(page.Get("d"), osid_hover)) << expected << ": no element of the page stays hovered";
    EXPECT_FALSE(Has(document.Root, osid_hover)) << expected;
    document.Layout(800);
    document.OnMouseOver(5, 5, 5, 5);
    EXPECT_EQ(hovered(), "div [html_tag] gone") << expected;
  }
}

TEST(DocumentPointer, PressAndReleaseMakeAClickOnlyWithinOneElement) {
  TDocumentPage page("<div id=b1>one <span id=w>two</span></div><div id=b2>three</div>",
                     std::string(kFont) + "div { height: 20px }");
  TOrvelDocument& document = *page.Document;
  // Pressed on the first box beside its word, released on the word inside it: a click offered to
  // the word, then its ancestors up to body.
  document.OnLButtonDown(100, 5, 100, 5);
  EXPECT_TRUE(Has(page.Get("b1"), osid_active));
  document.OnLButtonUp(45, 5, 45, 5);
  std::string offered;
  for (const TOrvelElement* element : page.Host->ElementClicks) offered += IdOf(element) + " ";
  EXPECT_EQ(offered, "w b1 body ");
  EXPECT_FALSE(Has(page.Get("b1"), osid_active));

  // Pressed on one box and released on another: neither is clicked, both lose active.
  page.Host->ElementClicks.clear();
  document.OnLButtonDown(5, 5, 5, 5);
  EXPECT_TRUE(document.OnLButtonUp(5, 25, 5, 25));
  EXPECT_TRUE(page.Host->ElementClicks.empty());
  EXPECT_FALSE(Has(page.Get("b1"), osid_active));
  EXPECT_EQ(document.Pressed, nullptr);
}

// A press whose release never came (the window lost the pointer) is ended by the next press, or
// given up without a click: nothing it made active stays so.
TEST(DocumentPointer, APressWithoutItsReleaseEndsWithoutAClick) {
  TDocumentPage page("<section id=s><div id=b1>one</div><div id=b2>two</div></section>",
                     std::string(kFont) + "div { height: 20px }");
  TOrvelDocument& document = *page.Document;
  document.OnLButtonDown(5, 5, 5, 5);
  document.OnLButtonDown(5, 25, 5, 25);
  EXPECT_EQ(WithClass(page, {"b1", "b2", "s"}, osid_active), "b2 s") << "the first press ended";
  EXPECT_EQ(document.Pressed, page.Get("b2"));
  document.Refresh();
  EXPECT_EQ(WithClass(page, {"b1", "b2", "s"}, osid_active), "");

  document.Layout(800);
  document.OnLButtonDown(5, 5, 5, 5);
  EXPECT_TRUE(document.CancelPress());
  EXPECT_EQ(WithClass(page, {"b1", "b2", "s"}, osid_active), "");
  EXPECT_EQ(document.Pressed, nullptr);
  EXPECT_FALSE(document.CancelPress()) << "nothing pressed";
  document.OnLButtonUp(5, 5, 5, 5);
  EXPECT_TRUE(page.Host->ElementClicks.empty()) << "the release that came late clicks nothing";
}

TEST(DocumentFocus, TabAndShiftTabWrapAround) {
  TDocumentPage page("<x-focus id=f1></x-focus><div>x</div><x-focus id=f2></x-focus><x-focus id=f3></x-focus>", kFont,
                     std::make_unique<TFocusHost>());
  TOrvelDocument& document = *page.Document;
  EXPECT_TRUE(document.FocusNext());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "f1");
  EXPECT_TRUE(Has(page.Get("f1"), osid_focus));
  EXPECT_TRUE(document.FocusNext());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "f2");
  EXPECT_FALSE(Has(page.Get("f1"), osid_focus));
  EXPECT_TRUE(document.FocusPrevious());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "f1");
  EXPECT_TRUE(document.FocusPrevious());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "f3");  // around the start
  EXPECT_TRUE(document.FocusNext());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "f1");  // around the end

  // Shift+Tab with nothing focused takes the last one; a press on plain content drops the focus.
  document.OnLButtonDown(5, 200, 5, 200);
  EXPECT_EQ(document.GetFocusedElement(), nullptr);
  EXPECT_TRUE(document.FocusPrevious());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "f3");

  // No text field has the focus: no caret for the input-method window.
  float caretX = 0, caretY = 0, caretHeight = 0;
  EXPECT_FALSE(document.GetCaretPosition(caretX, caretY, caretHeight));

  TDocumentPage none("<div>x</div>", kFont);
  EXPECT_FALSE(none.Document->FocusNext());
  EXPECT_FALSE(none.Document->FocusPrevious());
}

TEST(DocumentFocus, TheCaretOfTheFocusedTextField) {
  TDocumentPage page("<div>x</div><input id=t value=abc>", kFont);
  TOrvelDocument& document = *page.Document;
  ASSERT_TRUE(document.FocusNext());
  EXPECT_EQ(IdOf(document.GetFocusedElement()), "t");
  float x = 0, y = 0, height = 0;
  EXPECT_TRUE(document.GetCaretPosition(x, y, height));
  EXPECT_GT(height, 0);
  EXPECT_GE(y, 10);  // below the first line
}

TEST(DocumentSelection, DraggingEitherWaySelectsTheSameText) {
  TDocumentPage page("<p id=p1>alpha beta</p><p id=p2>gamma delta</p>", std::string(kFont) + "p { margin: 0 }");
  TOrvelDocument& document = *page.Document;
  // From inside "beta" (x 80: after its second letter) into "delta" (x 90: after three letters).
  document.StartSelection(80, 5, 80, 5);
  EXPECT_TRUE(document.ExtendSelection(90, 15, 90, 15));
  document.EndSelection();
  const std::string forward = document.GetSelectedText();
  EXPECT_EQ(forward, "ta\ngamma del");

  document.ClearSelection();
  document.StartSelection(90, 15, 90, 15);
  EXPECT_TRUE(document.ExtendSelection(80, 5, 80, 5));
  EXPECT_FALSE(document.ExtendSelection(80, 5, 80, 5));  // no change
  EXPECT_EQ(document.GetSelectedText(), forward);
  EXPECT_TRUE(document.HasSelection());

  // Below all text the nearest run is taken.
  document.ClearSelection();
  document.StartSelection(0, 0, 0, 0);
  EXPECT_TRUE(document.ExtendSelection(500, 300, 500, 300));
  EXPECT_EQ(document.GetSelectedText(), "alpha beta\ngamma delta");
}

TEST(DocumentSelection, WordsByDoubleClick) {
  TDocumentPage page("<p id=p1>alpha beta gamma</p>", std::string(kFont) + "p { margin: 0 }");
  TOrvelDocument& document = *page.Document;
  EXPECT_FALSE(document.SelectWordAt(55, 5));  // the space between alpha and beta
  EXPECT_FALSE(document.HasSelection());
  EXPECT_TRUE(document.SelectWordAt(70, 5));
  EXPECT_EQ(document.GetSelectedText(), "beta");
  EXPECT_TRUE(document.ExtendWordSelection(5, 5, 5, 5));
  EXPECT_EQ(document.GetSelectedText(), "alpha beta");
  EXPECT_TRUE(document.ExtendWordSelection(125, 5, 125, 5));
  EXPECT_EQ(document.GetSelectedText(), "beta gamma");

  document.SelectAll();
  EXPECT_EQ(document.GetSelectedText(), "alpha beta gamma");
  document.ClearSelection();
  EXPECT_FALSE(document.HasSelection());
  EXPECT_EQ(document.GetSelectedText(), "");
}

TEST(DocumentSelection, TextOffsetsPassOverRowGroupsAndRows) {
  TDocumentPage page("<div id=d>abcdef</div>", kFont);
  TOrvelDocument& document = *page.Document;
  TOrvelElement* word = page.Get("d")->GetChildren().front();
  EXPECT_EQ(document.GetTextOffsetAt(word, 32), 3);
  // A row group and a row between the word and the page move nothing: a cell counts from its
  // table's content box. Here the word's block stands in for a row.
  TOrvelRenderItem& block = *page.Get("d")->GetRenderItem();
  const uint8_t display = block.Css().Display;
  block.Element->MutableCss().Display = dispTableRow;
  block.Pos.X += 50;
  EXPECT_EQ(document.GetTextOffsetAt(word, 32), 3);
  block.Element->MutableCss().Display = display;
  EXPECT_EQ(document.GetTextOffsetAt(word, 82), 3);
}

}  // namespace
}  // namespace orvel
