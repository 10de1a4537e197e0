// The host replacing content that lies under the pointer: the nodes it removes may be hovered or
// pressed themselves, or be the parents of the anonymous and generated nodes the pointer is over.
// Whatever the pointer was over, the page afterwards is the page loaded in its final state with the
// pointer over nothing: no hover or active stays on an element that remains, and no reference
// outlives the nodes it named.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/differential/DifferentialCheck.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

// What the pointer does before the host changes the page.
enum class TPointer { Hover, Press, PressThenMove };

struct TRemovalCase {
  const char* Name;
  const char* Html;
  float X, Y;  // where the pointer goes
  TPointer Pointer;
  const char* Under;     // the debug name of the element the pointer is over
  const char* Replaced;  // the element whose content the host replaces ("body" for the body)
};

// Rules on every pointer state of the ancestors, so that one left behind shows in their values.
constexpr const char* kStateRules =
    "<style>body{margin:0} body:hover{color:red} body:active{background:yellow} div:hover{padding-left:3px}"
    " div:active{border-left:2px solid}</style>";

const TRemovalCase kCases[] = {
    {"the anonymous block around a span, its container's parent given a text",
     "<body style='margin:0'><div id=d style='line-height:50px'><span>a</span><p>b</p></div></body>", 300, 40,
     TPointer::Hover, "anon [html_tag]", "body"},
    {"the anonymous block around a span, pressed, its container's parent given a text",
     "<div id=o><div id=d style='line-height:50px'><span>a</span><p>b</p></div></div>", 300, 40, TPointer::Press,
     "anon [html_tag]", "o"},
    {"a hovered paragraph, its parent given a text", "<div id=d><p id=p style='margin:0'>x</p></div><p>after</p>", 5, 5,
     TPointer::Hover, "p [html_tag]", "d"},
    {"a pressed paragraph, its parent given a text", "<div id=d><p id=p style='margin:0'>x</p></div><p>after</p>", 5, 5,
     TPointer::Press, "p [html_tag]", "d"},
    {"a paragraph pressed, the pointer moved on, its parent given a text",
     "<div id=d><p id=p style='margin:0'>x</p></div><div id=e style='height:50px'></div>", 5, 5,
     TPointer::PressThenMove, "p [html_tag]", "d"},
    {"generated content of a paragraph, its parent given a text",
     "<style>p::before{content:'generated text'}</style><div id=d><p style='margin:0'>x</p></div>", 20, 5,
     TPointer::Hover, "-tag-before [html_tag]", "d"},
    {"an anonymous table cell, its table's parent given a text",
     "<div id=d><div style='display:table'><div style='display:table-row'>cell text</div></div></div>", 20, 5,
     TPointer::Hover, "table_cell [html_tag]", "d"},
};

// Runs the pointer's part of the case on a laid-out page.
void PointAt(TOrvelDocument& document, const TRemovalCase& test) {
  document.Layout(800);
  document.OnMouseOver(test.X, test.Y, test.X, test.Y);
  if (test.Pointer == TPointer::Hover) return;
  document.OnLButtonDown(test.X, test.Y, test.X, test.Y);
  if (test.Pointer == TPointer::PressThenMove) document.OnMouseOver(5, 40, 5, 40);
}

TOrvelElement* Replaced(TOrvelDocument& document, const TRemovalCase& test) {
  const std::vector<TOrvelElement*> body = document.QuerySelectorAll("body");
  return std::string_view(test.Replaced) == "body" ? body.front() : document.GetElementById(test.Replaced);
}

bool HasState(const TOrvelElement& element, int32_t state) {
  const TOrvelHtmlTag* tag = element.AsHtmlTag();
  if (tag == nullptr) return false;
  const std::span<const int32_t> classes = tag->GetPseudoClasses();
  return std::find(classes.begin(), classes.end(), state) != classes.end();
}

// The elements whose hover or active is not that of the chain up from the hovered or the pressed
// element, and the elements of those chains without it, by debug name; empty when the states are
// exactly those of the two chains.
std::string StrayPointerState(const TOrvelDocument& document) {
  std::string out;
  const auto onChain = [](const TOrvelElement* from, const TOrvelElement& element) {
    return from != nullptr && (from == &element || from->HasAncestor(&element));
  };
  document.Elements.ForEach([&](const TOrvelOwnedNode node) {
    for (const auto& [state, from] :
         {std::pair{osid_hover, document.Hovered}, std::pair{osid_active, document.Pressed}}) {
      if (HasState(*node, state) != onChain(from, *node))
        out += node->GetDebugName() + (HasState(*node, state) ? " has " : " lacks ") +
               (state == osid_hover ? "hover " : "active ");
    }
  });
  return out;
}

TEST(RemovalUnderPointer, TheNodesUnderThePointerGoAndThePageIsTheFreshOne) {
  RegisterLayoutClasses();
  for (const TRemovalCase& test : kCases) {
    const std::string html = std::string("<!DOCTYPE html>") + kStateRules + test.Html;
    SCOPED_TRACE(std::string(test.Name) + ": " + html);
    // The pointer is where the case says, and the host replaces the content outside a batch and
    // inside one, where the pointer moves over the old render tree before the batch ends.
    for (const bool batch : {false, true}) {
      TOrvelTestContainer host;
      std::unique_ptr<TOrvelDocument> document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
      PointAt(*document, test);
      const TOrvelElement* under = document->Hovered;
      if (test.Pointer != TPointer::Hover) under = document->Pressed;
      ASSERT_NE(under, nullptr);
      EXPECT_EQ(under->GetDebugName(), test.Under);
      if (batch) document->BeginUpdate();
      document->SetElementText(Replaced(*document, test), "replaced");
      // The removed nodes are left as the pointer leaving them would leave them.
      if (test.Pointer != TPointer::PressThenMove) {
        EXPECT_EQ(document->Hovered, nullptr) << "batch " << batch;
      }
      EXPECT_EQ(document->Pressed, nullptr) << "batch " << batch;
      EXPECT_EQ(StrayPointerState(*document), "") << "batch " << batch;
      if (batch) {
        document->OnMouseOver(test.X, test.Y, test.X, test.Y);
        document->EndUpdate();
      }
      EXPECT_EQ(StrayPointerState(*document), "") << "batch " << batch;
      document->Layout(800);
      // The next move hovers what the new page has there, and nothing else.
      document->OnMouseOver(5, 5, 5, 5);
      EXPECT_EQ(StrayPointerState(*document), "") << "batch " << batch;
      document->OnMouseLeave();
      EXPECT_EQ(StrayPointerState(*document), "") << "batch " << batch;
    }
    // The page after the change against the page loaded with the new text, in every stage of the
    // differential check.
    TOrvelCheckPage page{test.Name, html, nullptr, {}};
    page.Changes.push_back([&test](TOrvelDocument& document) { PointAt(document, test); });
    page.Changes.push_back(
        [&test](TOrvelDocument& document) { document.SetElementText(Replaced(document, test), "replaced"); });
    for (const std::string& difference : CheckPage(page).Differences) ADD_FAILURE() << difference;
  }
}

}  // namespace
}  // namespace orvel
