// The element base class: defaults, predicates, the render-item factory, counters and the
// pseudo-element factory.
#include "engine/dom/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/dom/ElBeforeAfter.h"
#include "engine/layout/tree/RenderItem.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// Registers a test class for every kind and withdraws them afterwards, so other tests see the
// registry as the engine starts: empty.
class RenderItemFactory : public ::testing::Test {
 private:
  // As a member, it lives exactly as long as the fixture, and gtest builds a new fixture for every
  // TEST_F.
  TTestBoxClasses Classes;
};

TEST_F(RenderItemFactory, DisplayChoosesTheBoxClassAndTableBoxesAreRegistered) {
  struct TCase {
    uint8_t Display;
    TOrvelRenderItemKind Kind;
    bool TableItem;
  };
  // Inline-block, list-item and flow-root use block boxes. Caption and cell are block boxes too,
  // yet each still counts as a table item. Column, column-group, and the header, footer and row
  // groups share rikTablePart. The inline variants of table, flex and grid use the same kind as
  // their block versions.
  const TCase cases[] = {
      {dispBlock, rikBlock, false},
      {dispInline, rikInline, false},
      {dispInlineBlock, rikBlock, false},
      {dispInlineTable, rikTable, true},
      {dispListItem, rikBlock, false},
      {dispTable, rikTable, true},
      {dispTableCaption, rikBlock, true},
      {dispTableCell, rikBlock, true},
      {dispTableColumn, rikTablePart, true},
      {dispTableColumnGroup, rikTablePart, true},
      {dispTableFooterGroup, rikTablePart, true},
      {dispTableHeaderGroup, rikTablePart, true},
      {dispTableRow, rikTableRow, true},
      {dispTableRowGroup, rikTablePart, true},
      {dispInlineText, rikInline, false},
      {dispFlex, rikFlex, false},
      {dispInlineFlex, rikFlex, false},
      {dispGrid, rikGrid, false},
      {dispInlineGrid, rikGrid, false},
      {dispFlowRoot, rikBlock, false},
  };
  for (const TCase& c : cases) {
    // Each case uses a new document, so TableItems starts empty and can hold at most the one item
    // this case creates.
    TOrvelDocument document(nullptr);
    TOrvelHtmlTag element(&document);
    element.MutableCss().Display = c.Display;
    TOrvelRenderItem parent(nullptr);
    // The item records the element and the parent passed in.
    const std::unique_ptr<TOrvelRenderItem> item = element.CreateRenderItem(&parent);
    ASSERT_NE(item, nullptr) << "display " << int(c.Display);
    EXPECT_EQ(KindOf(item), c.Kind) << "display " << int(c.Display);
    EXPECT_EQ(item->Element, &element);
    EXPECT_EQ(item->Parent, &parent);
    EXPECT_EQ(document.TableItems.size(), c.TableItem ? 1u : 0u) << "display " << int(c.Display);
    // Creating a box does not attach it to its element; Prepare does that, as a later test shows.
    EXPECT_TRUE(element.GetRenderItems().empty()) << "preparation registers boxes, not creation";
  }
}

TEST_F(RenderItemFactory, DisplayNoneMakesNoBoxForTheSubtree) {
  TTestPage page("<div id=a><p>x</p><span>y</span></div><div id=b><p>z</p></div>");
  TOrvelHtmlTag* a = page.First("#a");
  a->MutableCss().Display = dispNone;
  // With display none, #a gets no box at all, so its p and span get none either.
  EXPECT_EQ(a->CreateRenderItem(nullptr), nullptr);

  // The children's boxes are made in order, and display none leaves a child out.
  TOrvelHtmlTag* b = page.First("body");
  // #a still has display none from above, so of the body's two divs only #b is expected to get a
  // box.
  b->MutableCss().Display = dispBlock;
  page.First("#b")->MutableCss().Display = dispBlock;
  const std::unique_ptr<TOrvelRenderItem> body = b->CreateRenderItem(nullptr);
  ASSERT_EQ(body->Children.size(), 1u);
  EXPECT_EQ(body->Children[0]->Element, page.First("#b"));
  EXPECT_EQ(body->Children[0]->Parent, body.get());
  ASSERT_EQ(body->Children[0]->Children.size(), 1u);  // the p; its word is one inline box below it
  // The p's one child is the inline box of its text.
  EXPECT_EQ(body->Children[0]->Children[0]->Children.size(), 1u);
  EXPECT_EQ(KindOf(body->Children[0]->Children[0]->Children[0]), rikInline);
}

TEST_F(RenderItemFactory, TheCascadedDisplayChoosesTheBoxes) {
  TTestPage page("<table><tr><td>x</td></tr></table><div style='display: none'><p>y</p></div><span>z</span>");
  // After this cascade, the div's inline style of display none still holds, so the div and its p
  // get no boxes.
  page.Cascade("",
               "html, body, div, p { display: block } table { display: table } tbody { display: table-row-group }"
               "tr { display: table-row } td { display: table-cell }");
  const std::unique_ptr<TOrvelRenderItem> root = page.Root->CreateRenderItem(nullptr);
  const TOrvelRenderItem& body = *root->Children.at(1);  // after the head's box
  ASSERT_EQ(body.Children.size(), 2u);                   // the table and the span, not the div
  EXPECT_EQ(KindOf(body.Children[0]), rikTable);
  EXPECT_EQ(KindOf(body.Children[1]), rikInline);
  EXPECT_EQ(page.Document.TableItems.size(), 4u);                                        // table, tbody, tr, td
  // The cell's box is reached through table, tbody, tr and td, and it is a block.
  EXPECT_EQ(KindOf(body.Children[0]->Children[0]->Children[0]->Children[0]), rikBlock);  // the cell
}

TEST_F(RenderItemFactory, PrepareRegistersEveryBoxWithItsElement) {
  TTestPage page("<div><p>x</p></div>");
  TOrvelHtmlTag* div = page.First("div");
  std::unique_ptr<TOrvelRenderItem> root = div->CreateRenderItem(nullptr);
  // For this tree Prepare returns null.
  EXPECT_EQ(root->Prepare(), nullptr);
  // Prepare registers the boxes on their elements: the div's box is the root, and the p's box is
  // the root's first child.
  EXPECT_EQ(div->GetRenderItem(), root.get());
  EXPECT_EQ(page.First("p")->GetRenderItem(), root->Children[0].get());
  // ClearRenderItems drops the div's registered box, so GetRenderItem goes back to null.
  div->ClearRenderItems();
  EXPECT_EQ(div->GetRenderItem(), nullptr);
}

// With no fixture here, no box class is registered.
TEST(RenderItemRegistry, AnUnregisteredClassIsAnErrorNotAPlainBlock) {
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  element.MutableCss().Display = dispGrid;
  ASSERT_FALSE(IsRenderItemClassRegistered(rikGrid));
  // The grid box throws EOrvelRenderItemClassMissing, with a message naming the grid kind, rather
  // than falling back to a block. FAIL runs only if nothing was thrown.
  try {
    element.CreateRenderItem(nullptr);
    FAIL() << "a grid box without a registered grid class";
  } catch (const EOrvelRenderItemClassMissing& error) {
    EXPECT_STREQ(error.what(), "No render-item class is registered for grid boxes");
  }
}

TEST(Element, BaseDefaultsOfATextNode) {
  TOrvelDocument document(nullptr);
  TOrvelElText text("word", &document);
  // A text node has a tag id and an id atom of -1, and an empty tag name.
  EXPECT_EQ(text.GetTagId(), -1);
  EXPECT_EQ(text.GetIdAtom(), -1);
  EXPECT_EQ(text.GetTagName(), "");
  // Asking a text node for an attribute returns the fallback.
  EXPECT_EQ(text.GetAttribute("id", "fallback"), "fallback");
  // A text node takes no children, not even itself.
  EXPECT_FALSE(text.AppendChild(&text));
  EXPECT_EQ(text.GetTextContent(), "word");
  EXPECT_EQ(text.GetCss()->Display, dispInlineText);
  // With no parent, the text node counts as the root.
  EXPECT_TRUE(text.IsRoot());
}

// A node's boxes in the order they came; the first box takes no memory of its own, more move to an
// array in the thread's arena that a clear keeps for the next ones and that goes with the node.
TEST(Element, RenderItemsKeepTheirOrderAndOneBoxTakesNoMemory) {
  // The arena is per thread. The test measures the change in SlotsInUse from before each count,
  // not an absolute number.
  const TOrvelNodeArena& pool = TOrvelNodeArena::Thread();
  std::vector<std::unique_ptr<TOrvelRenderItem>> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back(std::make_unique<TOrvelRenderItem>(nullptr));
  // The counts cover no boxes, the single box kept inline, and growth past one box into the arena
  // array.
  for (const size_t count : {0u, 1u, 2u, 3u, 5u}) {
    const size_t before = pool.SlotsInUse();
    {
      TOrvelElement element(nullptr);
      // There are two rounds with a clear in between. Round 1 shifts the boxes by one through (i +
      // round) % 5, so for a count of 3 it adds boxes 1, 2 and 3. The reused array must then
      // report that new order.
      for (int round = 0; round < 2; ++round) {
        element.ClearRenderItems();
        for (size_t i = 0; i < count; ++i) element.AddRenderItem(boxes[(i + round) % boxes.size()].get());
        std::vector<TOrvelRenderItem*> expected, seen;
        for (size_t i = 0; i < count; ++i) expected.push_back(boxes[(i + round) % boxes.size()].get());
        for (TOrvelRenderItem* item : element.GetRenderItems()) seen.push_back(item);
        EXPECT_EQ(seen, expected) << count << " boxes, round " << round;
        EXPECT_EQ(element.GetRenderItems().size(), count);
        EXPECT_EQ(element.GetRenderItem(), count > 0 ? expected.front() : nullptr) << count << " boxes";
        // One arena slot is in use for any count above 1; counts of 0 and 1 use none.
        EXPECT_EQ(pool.SlotsInUse() - before, count > 1 ? 1u : 0u) << count << " boxes, round " << round;
      }
      element.ClearRenderItems();
      EXPECT_TRUE(element.GetRenderItems().empty());
      EXPECT_EQ(element.GetRenderItem(), nullptr);
    }
    // The inner scope has ended here, so the element is gone and the slot count is back to before.
    EXPECT_EQ(pool.SlotsInUse(), before) << "the array goes with the node, " << count << " boxes";
  }
}

TEST(Element, PredicatesOnTheComputedDisplay) {
  struct TCase {
    uint8_t Display;
    bool InlineLevel, Atomic, BlockLevel;
  };
  // Table-cell is neither inline-level nor block-level. Inline-block, inline-table, inline-flex
  // and inline-grid are atomic inlines. The inline text display is inline-level but not atomic.
  const TCase cases[] = {
      {dispBlock, false, false, true},      {dispInline, true, false, false},     {dispInlineBlock, true, true, false},
      {dispInlineTable, true, true, false}, {dispListItem, false, false, true},   {dispTable, false, false, true},
      {dispTableCell, false, false, false}, {dispInlineText, true, false, false}, {dispFlex, false, false, true},
      {dispInlineFlex, true, true, false},  {dispGrid, false, false, true},       {dispInlineGrid, true, true, false},
      {dispFlowRoot, false, false, true},   {dispNone, false, false, false},
  };
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  for (const TCase& c : cases) {
    element.MutableCss().Display = c.Display;
    EXPECT_EQ(element.IsInlineLevel(), c.InlineLevel) << int(c.Display);
    EXPECT_EQ(element.IsAtomicInline(), c.Atomic) << int(c.Display);
    EXPECT_EQ(element.IsBlockLevel(), c.BlockLevel) << int(c.Display);
    // With the default position, none is the only display here that leaves the flow.
    EXPECT_EQ(element.IsInFlow(), c.Display != dispNone) << int(c.Display);
  }
  element.MutableCss().Display = dispBlock;
  // Setting Position to 2 takes a block out of the flow and makes it positioned.
  element.MutableCss().Position = 2;
  EXPECT_FALSE(element.IsInFlow());
  EXPECT_TRUE(element.IsPositioned());
}

TEST(Element, EstablishesBlockContext) {
  TTestPage page("<div><p>x</p></div>");
  TOrvelHtmlTag* div = page.First("div");
  TOrvelHtmlTag* p = page.First("p");
  p->MutableCss().Display = dispBlock;
  div->MutableCss().Display = dispBlock;
  // A plain block inside a block does not establish a block context.
  EXPECT_FALSE(p->EstablishesBlockContext());
  div->MutableCss().Display = dispFlex;  // a flex item that is a block
  // The same p does establish one once its parent is a flex container.
  EXPECT_TRUE(p->EstablishesBlockContext());
  div->MutableCss().Display = dispBlock;
  // A nonzero overflow, a left float and inline-block each make the p establish a block context,
  // taken one at a time after the previous one is undone.
  p->MutableCss().Overflow = 1;
  EXPECT_TRUE(p->EstablishesBlockContext());
  p->MutableCss().Overflow = 0;
  p->MutableCss().Float = efLeft;
  EXPECT_TRUE(p->EstablishesBlockContext());
  p->MutableCss().Float = efNone;
  p->MutableCss().Display = dispInlineBlock;
  EXPECT_TRUE(p->EstablishesBlockContext());
  EXPECT_TRUE(page.Root->EstablishesBlockContext());  // the root
}

TEST(Counters, CountersJoinsTheNestedCountersOutermostFirst) {
  TTestPage page("<ol id=outer><li>a</li><li id=x><ol id=inner><li>b</li><li id=deep>c</li></ol></li></ol>");
  const int32_t item = InternName("list-item");
  // The outer ol's counter is set to 2 and the inner ol's to 3; #deep lies inside both.
  page.First("#outer")->ResetCounter(item, 2);
  page.First("#inner")->ResetCounter(item, 3);
  TOrvelHtmlTag* deep = page.First("#deep");
  // The values are joined outermost first. The separator may be bare, in single quotes or in
  // double quotes.
  EXPECT_EQ(deep->GetCountersText(std::vector<std::string>{"list-item", "."}), "2.3");
  EXPECT_EQ(deep->GetCountersText(std::vector<std::string>{"list-item", "'.'"}), "2.3");
  // The style " lower-roman " is trimmed, so 2 and 3 become "ii-iii".
  EXPECT_EQ(deep->GetCountersText(std::vector<std::string>{"list-item", "\"-\"", " lower-roman "}), "ii-iii");
  // An unknown counter gives "0", and a list with no separator gives an empty string.
  EXPECT_EQ(deep->GetCountersText(std::vector<std::string>{"nothing", "."}), "0");
  EXPECT_EQ(deep->GetCountersText(std::vector<std::string>{"list-item"}), "");
  // The inner value of 3 in upper-alpha is "C".
  EXPECT_EQ(deep->GetCounterText("list-item", "upper-alpha"), "C");
  EXPECT_EQ(deep->GetCounterText("nothing", ""), "0");
}

TEST(Counters, CountersFindsACounterOnAnEarlierSibling) {
  TTestPage page("<div><h2 id=a>x</h2><p id=b>y</p></div>");
  const int32_t section = InternName("section");
  page.First("#a")->ResetCounter(section, 4);
  // The counter reset on the earlier sibling h2 is visible to the p that follows.
  EXPECT_EQ(page.First("#b")->GetCountersText(std::vector<std::string>{"section", "."}), "4");
}

TEST(Counters, AnIncrementWithoutCounterOpensItOnTheParent) {
  TTestPage page("<ul><li id=a>x</li><li id=b>y</li></ul>");
  const int32_t n = InternName("n");
  TOrvelHtmlTag* ul = page.First("ul");
  // #a has no counter named n, so the increment opens one on the ul with the increment as its
  // value: 2.
  page.First("#a")->IncrementCounter(n, 2);
  ASSERT_EQ(ul->GetCounters().size(), 1u);
  EXPECT_EQ(ul->GetCounters()[0], TOrvelElement::TCounter(n, 2));
  // #b adds to the same counter on the ul, so 2 + 2 gives 4, and the li itself holds no counter.
  page.First("#b")->IncrementCounter(n, 2);
  EXPECT_EQ(ul->GetCounters()[0].second, 4);
  EXPECT_TRUE(page.First("#a")->GetCounters().empty());
  // The root keeps its own.
  page.Root->IncrementCounter(InternName("top"), 1);
  EXPECT_EQ(page.Root->GetCounters().size(), 1u);
  // Values saturate instead of wrapping.
  ul->ResetCounter(n, 2147483000);
  page.First("#b")->IncrementCounter(n, 2000);
  EXPECT_EQ(ul->GetCounters()[0].second, 2147483647);
}

TEST(Counters, CounterToTextAndListNumbering) {
  struct TCase {
    int32_t Value;
    const char* Style;
    const char* Text;
  };
  // Style names are case-sensitive, so "Lower-Roman" and an unknown or empty style fall back to
  // decimal, as does "disc". In alphabetic styles, 26 is z and 27 is aa; 52 is 2·26, giving a then
  // z. The Greek letters run 24 to a cycle, so 25 is αα. Roman numerals reach 4000 as mmmm, but
  // 100000 falls back to decimal. 0 and -1 give an empty string in alpha and roman.
  // decimal-leading-zero pads 7 to 07 but leaves -5 as it is.
  const TCase cases[] = {
      {7, "lower-roman", "vii"},
      {7, "nonsense", "7"},
      {7, "", "7"},
      {7, "Lower-Roman", "7"},
      {-3, "", "-3"},
      {26, "lower-alpha", "z"},
      {27, "lower-alpha", "aa"},
      {52, "lower-latin", "az"},
      {24, "lower-greek", "ω"},
      {25, "lower-greek", "αα"},
      {14, "lower-roman", "xiv"},
      {1999, "upper-roman", "MCMXCIX"},
      {4000, "lower-roman", "mmmm"},
      {7, "decimal-leading-zero", "07"},
      {-5, "decimal-leading-zero", "-5"},
      {12, "disc", "12"},
      {0, "upper-alpha", ""},
      {-1, "lower-roman", ""},
      {100000, "upper-roman", "100000"},
  };
  for (const TCase& c : cases) EXPECT_EQ(CounterToText(c.Value, c.Style), c.Text) << c.Value << " " << c.Style;
}

TEST(PseudoElements, CreatedThroughTheRegisteredFactoryAndOwnedByTheirOwner) {
  TTestPage page("<p><b>x</b></p><div></div>");
  TOrvelHtmlTag* p = page.First("p");
  // With no factory registered, CreateBefore yields nothing.
  RegisterPseudoElementFactory(nullptr);
  EXPECT_EQ(p->CreateBefore(), nullptr) << "no factory registered";
  RegisterPseudoElementFactory(MakeTestPseudoElement);
  // Passing true makes the getters create the pseudo-elements through the test factory.
  TOrvelElement* before = p->GetBeforeElement(true);
  TOrvelElement* after = p->GetAfterElement(true);
  // CreateBeforeAfterElement is registered before the first ASSERT, so a failed ASSERT cannot
  // leave the test factory in place for later tests. The elements already made remain.
  RegisterPseudoElementFactory(CreateBeforeAfterElement);
  ASSERT_NE(before, nullptr);
  // The before element is the p's first child and the after element its last.
  EXPECT_EQ(p->GetChildren().front(), before);
  EXPECT_EQ(p->GetChildren().back(), after);
  // Passing false only returns an existing pseudo-element; for the div, which has none, it returns
  // null.
  EXPECT_EQ(p->GetBeforeElement(false), before);
  EXPECT_EQ(p->GetAfterElement(false), after);
  EXPECT_TRUE(before->IsPseudoElement());
  EXPECT_EQ(before->GetParent(), p);
  // The two pseudo-elements are the only generated nodes in the document.
  EXPECT_EQ(GeneratedNodes(page.Document).size(), 2u);
  EXPECT_EQ(page.First("div")->GetBeforeElement(false), nullptr);
}

}  // namespace
}  // namespace orvel
