// Tearing a render tree down in bulk: whatever the page holds (lines, fragments, scroll views, kept
// layout answers, tables, flex and grid containers), nothing stays behind in the document's arena or
// in the thread's arena, and a box made outside the document's arena is freed as usual.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/NodeArena.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/layout/LineBox.h"
#include "engine/layout/RenderInlineContext.h"
#include "tests/engine/layout/DocumentTestPage.h"

namespace orvel {
namespace {

struct TReleaseCase {
  const char* Name;
  const char* Body;
  const char* Css;
};

const TReleaseCase kPages[] = {
    {"lines through nested inline boxes",
     "<p>some <b>bold <i>and italic</i> words</b> that wrap over lines <span style='padding:2px'>boxed</span></p>",
     "p { width: 120px }"},
    {"table with cells of text",
     "<table><tr><td>one two</td><td>three</td></tr><tr><td colspan=2>four five six</td></tr></table>", ""},
    {"flex and grid containers",
     "<div style='display:flex'><span>a b</span><div>c</div></div>"
     "<div style='display:grid;grid-template-columns:50px 50px'><div>d</div><div>e f</div></div>",
     ""},
    {"scrolling, positioned and floated boxes",
     "<div style='overflow:auto;height:20px;position:relative'><p>x y z</p><p>w</p>"
     "<span style='position:absolute;top:0'>abs</span></div><div style='float:left'>fl</div>text",
     ""},
    {"list items, an image and a form control", "<ul><li>one</li><li>two</li></ul><img width=10 height=10><input>", ""},
};

// Every box of the tree, and every line with the lists of its items and boxes, came from the arena.
void ExpectMadeIn(const TOrvelNodeArena& arena, const TOrvelRenderItem& box) {
  EXPECT_TRUE(arena.Holds(&box)) << (box.Element != nullptr ? box.Element->GetDebugName() : "a box");
  if (const auto* inlines = dynamic_cast<const TOrvelRenderInlineContext*>(&box)) {
    for (const auto& line : inlines->Lines) {
      EXPECT_TRUE(arena.Holds(line));
      EXPECT_TRUE(line->Items.Storage() == nullptr || line->Items.StorageFrom(arena));
      EXPECT_TRUE(line->Placed().Storage() == nullptr || line->Placed().StorageFrom(arena));
    }
  }
  for (const auto& child : box.Children) ExpectMadeIn(arena, *child);
}

TEST(RenderTreeRelease, APageTornDownLeavesNothingInItsArenaOrTheThreadsArena) {
  for (const TReleaseCase& page : kPages) {
    SCOPED_TRACE(page.Name);
    const size_t threadBefore = TOrvelNodeArena::Thread().SlotsInUse();
    {
      TDocumentPage built(page.Body, page.Css);
      TOrvelDocument& document = *built.Document;
      ASSERT_NE(document.RootItem, nullptr);
      EXPECT_GT(document.RenderArena.SlotsInUse(), 0u) << "boxes and lines are made in the document's arena";
      ExpectMadeIn(document.RenderArena, *document.RootItem);
      document.Layout(300);  // a second layout remakes the lines in the same arena
      ExpectMadeIn(document.RenderArena, *document.RootItem);
      ReleaseRenderTree(std::move(document.RootItem), document.RenderArena);
      EXPECT_EQ(document.RenderArena.SlotsInUse(), 0u) << "the tree went whole: the arena gave its chunks back";
      EXPECT_LE(document.RenderArena.Chunks(), TOrvelNodeArena::kKeptChunks);
    }
    EXPECT_EQ(TOrvelNodeArena::Thread().SlotsInUse(), threadBefore) << "the boxes' lists in the thread's arena went too";
  }
}

TEST(RenderTreeRelease, ABoxMadeOutsideTheArenaIsFreedAsUsualAndTheRestStillGoesInBulk) {
  // The slots of the thread's arena that the release of the page's tree gives back, with and without
  // two stray boxes in it; and the slots the stray boxes took.
  const auto released = [](bool withStray, size_t& strays) {
    TDocumentPage built("<p id=p>words in a paragraph</p>", "");
    TOrvelDocument& document = *built.Document;
    const size_t before = TOrvelNodeArena::Thread().SlotsInUse();
    if (withStray) {
      // Made with no arena current: in the thread's, and its own children list with it.
      std::unique_ptr<TOrvelRenderItem> stray = CreateRenderItemOfKind(rikInline, *built.Get("p"));
      stray->AddChild(CreateRenderItemOfKind(rikInline, *built.Get("p")));
      EXPECT_FALSE(document.RenderArena.Holds(stray.get()));
      document.RootItem->AddChild(std::move(stray));
    }
    strays = TOrvelNodeArena::Thread().SlotsInUse() - before;
    ReleaseRenderTree(std::move(document.RootItem), document.RenderArena);
    EXPECT_EQ(document.RenderArena.SlotsInUse(), 0u);
    return before + strays - TOrvelNodeArena::Thread().SlotsInUse();
  };
  size_t strays = 0;
  const size_t withoutStray = released(false, strays);
  const size_t withStray = released(true, strays);
  EXPECT_GT(strays, 0u);
  EXPECT_EQ(withStray, withoutStray + strays) << "the stray boxes were deleted one by one";
}

TEST(RenderTreeRelease, RefreshingAPageAgainAndAgainDoesNotGrowItsArena) {
  TDocumentPage built("<table><tr><td>a b c</td></tr></table><p>" + std::string(400, 'w') + " x y</p>", "");
  TOrvelDocument& document = *built.Document;
  document.Refresh();
  document.Layout(800);
  const size_t chunks = document.RenderArena.Chunks();
  const size_t slots = document.RenderArena.SlotsInUse();
  for (int i = 0; i < 5; ++i) {
    document.Refresh();
    document.Layout(800);
  }
  EXPECT_EQ(document.RenderArena.Chunks(), chunks);
  EXPECT_EQ(document.RenderArena.SlotsInUse(), slots);
}

// The block of rare members: made only by the boxes that set one of them, and the same boxes hold
// it after a second layout at another width, a refresh and a layout again.
struct TRareCase {
  const char* Name;
  const char* Body;
  const char* Css;
  const char* Holders;  // the boxes that hold the block, in tree order (IdOf)
};

// The root lays out on its own and keeps its layout answers in every case; so do absolute boxes,
// floats and the boxes a float measures alone. A box whose ink is not its own rectangles grown by
// the rounding of text (a child's reaches past it, an outline, or it cannot be bounded) keeps its
// ink there: the ink of an absolute box, a float or a scrolling box's content reaches past the
// boxes they lie in, and a fixed box's everywhere.
const TRareCase kRareCases[] = {
    {"paragraphs with generated content and inline boxes", "<p id=p>a <b>b <i>c</i></b> d</p><p>e</p>",
     "p::before, p::after { content: 'x' }", "html "},
    {"a positioned box registers with its holder",
     "<div id=cb style='position:relative'><p>t <span id=abs style='position:absolute'>abs</span></p></div>", "",
     "html body cb p abs "},
    {"a child that reaches out of a box of no height", "<div id=o style='height:0'><div id=in>down</div></div>", "",
     "html body o "},
    {"an outline reaches past the box and its parent", "<p id=o style='outline:5px solid'>x</p><p>y</p>", "",
     "html body o "},
    {"a fixed box reaches everywhere", "<div id=f style='position:fixed;top:0'>f</div><p>y</p>", "", "html body f "},
    {"a scrolling box keeps its scroll view", "<div id=s style='overflow:auto;height:10px'>a b c d e f</div>", "",
     "html body s "},
    {"a float keeps its answers", "<div id=f style='float:left'><div id=in>a</div></div>", "", "html body f in "},
};

std::string RareHolders(const TOrvelRenderItem& box) {
  std::string ids;
  if (box.HoldsRareMembers()) ids += IdOf(box.Element) + " ";
  for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) ids += RareHolders(*child);
  return ids;
}

TEST(RenderItemRareMembers, MadeOnlyByTheBoxesThatSetOne) {
  for (const TRareCase& test : kRareCases) {
    SCOPED_TRACE(test.Name);
    TDocumentPage built(test.Body, test.Css);
    TOrvelDocument& document = *built.Document;
    EXPECT_EQ(RareHolders(*document.RootItem), test.Holders) << "after the first layout";
    document.Layout(300);
    EXPECT_EQ(RareHolders(*document.RootItem), test.Holders) << "after a layout at 300 px";
    document.Refresh();
    document.Layout(800);
    EXPECT_EQ(RareHolders(*document.RootItem), test.Holders) << "after a refresh";
  }
}

}  // namespace
}  // namespace orvel
