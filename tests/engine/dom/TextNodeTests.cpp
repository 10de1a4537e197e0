// Word and space nodes: the displayed text, measuring and drawing.
#include "engine/dom/ElText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// A word or space node appended to the element and styled.
TOrvelElText* AddText(TOrvelDocument& document, TOrvelElement* parent, std::string_view text, bool space) {
  // The conditional picks a TOrvelElSpace when space is set and a plain word otherwise, and both
  // are held as TOrvelElText so one path appends and styles either kind.
  std::unique_ptr<TOrvelElText> node =
      space ? std::make_unique<TOrvelElSpace>(text, &document) : std::make_unique<TOrvelElText>(text, &document);
  // The document takes the node by move and returns a pointer to the stored element, which is cast
  // back so the tests can reach the text-node members.
  auto* made = static_cast<TOrvelElText*>(document.AddElement(std::move(node)));
  parent->AppendChild(made);
  // Styles are computed only after the node sits under the p, so the white-space and
  // text-transform the tests set on the p reach this node.
  made->ComputeStyles(true);
  return made;
}

// Each row traces one rule at 16 px per code point: a word's tab under "normal" becomes four
// spaces, so "a    b" is 6 points and 96 wide. "a\nb\r" under "normal" drops both breaks to "ab",
// 32 wide, while "nowrap" keeps all four points, 64 wide. A space node collapses to one 16 px
// space, except a pre-line, pre or pre-wrap "\n", which is a 0 x 0 line break.
TEST(TextNodes, DisplayedTextUnderEveryWhiteSpaceValue) {
  struct TCase {
    const char* WhiteSpace;
    bool Space;
    const char* Raw;
    const char* Displayed;
    // Collapsible is checked against IsWhiteSpace, and it holds only for space nodes under
    // white-space values that collapse.
    bool Collapsible, LineBreak;
    float Width, Height;  // 16 px per code point, 16 px high
  };
  const TCase cases[] = {
      {"normal", false, "a\tb", "a    b", false, false, 96, 16},
      {"pre", false, "a\tb", "a    b", false, false, 96, 16},
      {"normal", false, "a\nb\r", "ab", false, false, 32, 16},
      {"nowrap", false, "a\nb\r", "a\nb\r", false, false, 64, 16},
      {"pre-line", false, "a\nb", "a\nb", false, false, 48, 16},
      {"normal", true, "\t", " ", true, false, 16, 16},
      {"nowrap", true, "\n", " ", true, false, 16, 16},
      {"pre-line", true, "\t", " ", true, false, 16, 16},
      {"pre-line", true, "\n", " ", true, true, 0, 0},
      {"pre", true, "\t", "    ", false, false, 64, 16},
      {"pre-wrap", true, "\t", "    ", false, false, 64, 16},
      {"pre", true, "\n", "\n", false, true, 0, 0},
      {"pre-wrap", true, "\n", "\n", false, true, 0, 0},
      {"pre-wrap", true, "\r", "\r", false, false, 16, 16},
  };
  for (const TCase& c : cases) {
    // A fresh page per row means no node's style is left over from the white-space of another row.
    TTestDocument page(std::string("<p style='white-space: ") + c.WhiteSpace + "'>x</p>");
    TOrvelElText* node = AddText(*page.Document, page.Find("p"), c.Raw, c.Space);
    const std::string context = std::string(c.WhiteSpace) + (c.Space ? " space " : " word ") + node->GetDebugName();
    EXPECT_EQ(node->DisplayedText(), c.Displayed) << context;
    // GetText returns the displayed text, while GetTextContent below keeps the raw text it was
    // made with.
    EXPECT_EQ(node->GetText(), c.Displayed) << context;
    EXPECT_EQ(node->IsWhiteSpace(), c.Collapsible) << context;
    EXPECT_EQ(node->IsLineBreak(), c.LineBreak) << context;
    // The 1000 px limit is wider than any row, so each width is the full text's width.
    EXPECT_EQ(node->GetContentSize(1000).Width, c.Width) << context;
    EXPECT_EQ(node->GetContentSize(1000).Height, c.Height) << context;
    EXPECT_EQ(node->GetTextContent(), c.Raw) << context;
    EXPECT_EQ(node->GetCss()->Display, dispInlineText);
  }
}

// Uppercase is applied before tabs are expanded, so "a\tb" becomes "A\tB" and then "A    B". A
// space node under "normal" still collapses its tab to one space.
TEST(TextNodes, TextTransformComesBeforeTabsAndTheContentStaysRaw) {
  TTestDocument page("<p style='text-transform: uppercase'>x</p>");
  TOrvelElText* node = AddText(*page.Document, page.Find("p"), "a\tb", false);
  EXPECT_EQ(node->DisplayedText(), "A    B");
  EXPECT_EQ(node->GetTextContent(), "a\tb");
  TOrvelElText* space = AddText(*page.Document, page.Find("p"), "\t", true);
  EXPECT_EQ(space->DisplayedText(), " ");
}

TEST(TextNodes, WithoutHostOrFontNothingIsMeasured) {
  // With the last argument false, the word is expected to keep a zero size and not paint white
  // space.
  TTestDocument bare("<p>abc</p>", "", false);
  const auto* word = static_cast<const TOrvelElText*>(bare.Find("p")->GetChildren().front());
  EXPECT_EQ(word->Width, 0);
  EXPECT_EQ(word->Height, 0);
  EXPECT_FALSE(word->PaintWhiteSpace);

  // A zero font size also leaves the word at 0 x 0.
  TTestDocument page("<p style='font-size: 0'>abc</p>");
  const auto* sized = static_cast<const TOrvelElText*>(page.Find("p")->GetChildren().front());
  EXPECT_EQ(sized->Width, 0) << "no font of size 0";
  EXPECT_EQ(sized->Height, 0);
}

// The word takes its parent's relative position and offsets, and once the class is cleared and the
// page refreshed it must read static again.
TEST(TextNodes, TextMovesWithARelativelyPositionedParent) {
  TTestDocument page(
      "<!DOCTYPE html><style>.r { position: relative; left: 5px; top: 2px }</style><p id=p class=r>a</p>");
  const TOrvelElement* word = page.Find("#p")->GetChildren().front();
  EXPECT_EQ(word->GetCss()->Position, posRelative);
  EXPECT_EQ(word->GetCss()->Left.Value(), 5);
  EXPECT_EQ(word->GetCss()->Top.Value(), 2);
  page.Tag("#p")->SetAttribute("class", "");
  page.Document->Refresh();
  EXPECT_EQ(word->GetCss()->Position, posStatic) << "not left relative from the build before";
}

// Text children share one values block by pointer, keyed by the values they take from the parent.
// #p holds five children, so indices 1 to 3 are compared with index 0 and the b element at index 4
// is left out. #q has the same values and shares the block, while #r's 20 px font gives it a block
// of its own.
TEST(TextNodes, TheTextChildrenOfOneParentShareOneValuesBlock) {
  TTestDocument page(
      "<!DOCTYPE html><p id=p>two words <b id=b>bold</b></p><p id=q>other</p><p id=r style='font-size: 20px'>big</p>");
  const TOrvelElement::TChildList& words = page.Find("#p")->GetChildren();
  ASSERT_EQ(words.size(), 5u);  // two, space, words, space, b
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(words[i]->GetCss(), words[0]->GetCss()) << i;
  EXPECT_NE(words[0]->GetCss(), page.Find("#p")->GetCss()) << "the parent keeps its own values";
  EXPECT_NE(page.Find("#b")->GetChildren().front()->GetCss(), words[0]->GetCss()) << "another parent, another block";
  EXPECT_EQ(page.Find("#q")->GetChildren().front()->GetCss(), words[0]->GetCss()) << "a twin parent, the same block";
  EXPECT_NE(page.Find("#r")->GetChildren().front()->GetCss(), words[0]->GetCss()) << "other values, another block";
  EXPECT_EQ(words[0]->GetCss()->Display, dispInlineText);
  EXPECT_EQ(words[0]->GetCss()->GetFontSize(), page.Css("#p").GetFontSize());

  TOrvelElement* word = words[0];
  // A node taken out of the tree still reports inline text, and re-appending it under #q moves it
  // to #q's block.
  page.Tag("#p")->RemoveChild(word);
  EXPECT_EQ(word->GetCss()->Display, dispInlineText) << "without a parent";
  page.Tag("#q")->AppendChild(word);
  EXPECT_EQ(word->GetCss(), page.Find("#q")->GetChildren().front()->GetCss()) << "the new parent's block";
}

// Text directly inside closed details has display none. Clicking the summary returns true and
// opens them, and the text gets inline text display and render items back.
TEST(TextNodes, TextDirectlyInsideDetailsShowsAgainWhenTheyOpen) {
  TTestDocument page("<!DOCTYPE html><details id=d><summary id=s>S</summary>text</details>");
  const TOrvelElement* text = page.Find("#d")->GetChildren().back();
  EXPECT_EQ(text->GetCss()->Display, dispNone);
  EXPECT_TRUE(page.Find("#s")->OnClick());
  EXPECT_EQ(text->GetCss()->Display, dispInlineText);
  EXPECT_FALSE(text->GetRenderItems().empty()) << "it has a box again";
}

// A page that goes leaves its word and space nodes in its memory without their destructors only
// when they hold nothing else; every other node is destroyed (the leak check sees what is not).
TEST(TextNodes, OnlyNodesThatHoldNothingElseEndWithTheirMemory) {
  TTestDocument page(
      "<!DOCTYPE html><p id=short>word</p><p id=long>a-word-too-long-to-fit-in-the-string-itself</p>"
      "<p id=upper style='text-transform: uppercase'>word</p><p id=counted>word</p><p id=private>word</p>");
  const auto textOf = [&](std::string_view query) { return page.Find(query)->GetChildren().front(); };
  // A counter on the node gives it something to hold besides its text.
  textOf("#counted")->ResetCounter(InternName("c"), 1);
  // Writing through MutableCss gives the node a values block of its own.
  textOf("#private")->MutableCss().Color = TOrvelWebColor::Black();
  struct TCase {
    const char* Query;
    bool Ends;
  };
  const TCase cases[] = {
      {"#short", true}, {"#long", false}, {"#upper", false}, {"#counted", false}, {"#private", false},
  };
  for (const TCase& c : cases) {
    // Every case node sits in document memory, so only what it holds decides EndsWithItsMemory.
    ASSERT_TRUE(textOf(c.Query)->InDocumentMemory()) << c.Query;
    EXPECT_EQ(textOf(c.Query)->EndsWithItsMemory(), c.Ends) << c.Query;
  }
  // The p element itself is never among the nodes that end with their memory.
  EXPECT_FALSE(page.Find("#short")->EndsWithItsMemory()) << "an element with tag";
}

// A node's text in its two words: the raw text stays what it was made with whatever displayed text
// is set and cleared, texts of up to 15 bytes without a displayed one of their own stay in place, and
// the displayed text may be set from the node's own texts.
TEST(TextNodes, RawAndDisplayedTextsInTwoWords) {
  // The static_assert pins the text at 16 bytes, the two words the comment above speaks of.
  static_assert(sizeof(TOrvelNodeText) == 16);
  const std::string sixteen(16, 'q');
  const std::string fifteen(15, 'p');
  const struct TCase {
    std::string Raw;
    std::string Transformed;
    bool InPlace;  // before a displayed text is set and after it is cleared
  } cases[] = {
      {"", "", true},       {"a", "A", true},           {fifteen, "x", true},
      {sixteen, "", false}, {"tab\t", "tab    ", true}, {sixteen + sixteen, fifteen + fifteen, false},
      {"\n", "", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("raw \"" + c.Raw + "\"");
    TOrvelNodeText text(c.Raw);
    EXPECT_EQ(text.Raw(), c.Raw);
    EXPECT_EQ(text.Displayed(), c.Raw);
    EXPECT_FALSE(text.IsTransformed());
    EXPECT_EQ(text.InPlace(), c.InPlace);
    text.SetTransformed(c.Transformed);
    EXPECT_EQ(text.Raw(), c.Raw);
    EXPECT_EQ(text.Displayed(), c.Transformed);
    // Even an empty transformed text counts as transformed and moves the text out of place.
    EXPECT_TRUE(text.IsTransformed()) << "an empty displayed text is one of its own too";
    EXPECT_FALSE(text.InPlace());
    // Setting the displayed text from the node's own raw text must leave the result equal to that
    // raw text.
    text.SetTransformed(text.Raw());
    EXPECT_EQ(text.Displayed(), c.Raw) << "set from the raw text it holds";
    text.SetTransformed(std::string(text.Displayed()) + "!");
    // substr here is taken from the node's own displayed text. For raw "a" the displayed text goes
    // from "a!" to "!", which equals "a".substr(1) + "!", and an empty raw text ends as "".
    text.SetTransformed(text.Displayed().substr(1));
    EXPECT_EQ(text.Displayed(), c.Raw.empty() ? std::string() : c.Raw.substr(1) + "!")
        << "set from its own displayed text";
    // Clearing restores the raw text as displayed and gives back the in-place state the text had
    // before.
    text.ClearTransformed();
    EXPECT_EQ(text.Raw(), c.Raw);
    EXPECT_EQ(text.Displayed(), c.Raw);
    EXPECT_FALSE(text.IsTransformed());
    EXPECT_EQ(text.InPlace(), c.InPlace);
  }
}

TEST(TextNodes, AWordOutsideADocumentsMemoryNeverEndsWithIt) {
  // Without a document the word is outside any document memory, so it cannot end with it.
  const TOrvelElText word("word", nullptr);
  EXPECT_FALSE(word.InDocumentMemory());
  EXPECT_FALSE(word.EndsWithItsMemory());
}

TEST(TextNodes, DebugNamesEscapeLineBreaksAndTabs) {
  TOrvelDocument document(nullptr);
  // Line breaks and tabs print as backslash escapes after a "text:" or "space:" prefix.
  EXPECT_EQ(TOrvelElText("a\n\r\tb", &document).GetDebugName(), "text: \"a\\n\\r\\tb\"");
  EXPECT_EQ(TOrvelElSpace("\n", &document).GetDebugName(), "space: \"\\n\"");
}

// The drawing of a word node in a box at (10, 20), 16 x 16, with the parent's content box at (5, 5).
std::string DrawWord(std::string_view markup, const TOrvelPosition* clip = nullptr) {
  TTestDocument page(markup);
  TOrvelElement* word = page.Find("#w")->GetChildren().front();
  TOrvelRenderItem item(word);
  // The box at (10, 20) plus the parent's (5, 5) puts the text at (15, 25), and the lines run from
  // x 15 to 15 + 16 = 31.
  item.Pos = TOrvelPosition::Create(10, 20, 16, 16);
  // The log is cleared so that the string returned holds only what this Draw call records.
  page.Host.Canvas().ClearLog();
  word->Draw(0, 5, 5, clip, &item);
  return page.Host.Canvas().LogText();
}

TEST(TextNodes, DrawTheTextAndUnderABlockParentTheDecorationLines) {
  const std::string text =
      DrawWord("<p id=w style='color: red; text-decoration: underline overline line-through'>x</p>");
  EXPECT_NE(text.find("DrawText \"x\" font"), std::string::npos) << text;
  EXPECT_NE(text.find("#FF0000FF 15 25 16 16"), std::string::npos) << text;
  // The underline, overline and line-through lines are matched at the y values the log records for
  // each, all in the text color red.
  EXPECT_NE(text.find("DrawLine 15 39.8 31 39.8 #FF0000FF width 1 style 0"), std::string::npos) << text;
  EXPECT_NE(text.find("DrawLine 15 25 31 25 #FF0000FF width 1 style 0"), std::string::npos) << text;
  EXPECT_NE(text.find("DrawLine 15 31.4 31 31.4 #FF0000FF width 1 style 0"), std::string::npos) << text;

  const std::string colored = DrawWord("<p id=w style='text-decoration: underline wavy blue'>x</p>");
  EXPECT_NE(colored.find("DrawLine 15 39.8 31 39.8 #0000FFFF width 1 style 4"), std::string::npos) << colored;

  const std::string inlineParent = DrawWord("<span id=w style='text-decoration: underline'>x</span>");
  // Under a span no decoration line comes from the word, yet its text is still drawn.
  EXPECT_EQ(inlineParent.find("DrawLine"), std::string::npos) << "an inline parent draws its own lines";
  EXPECT_NE(inlineParent.find("DrawText"), std::string::npos);

  const TOrvelPosition away = TOrvelPosition::Create(100, 100, 10, 10);
  // A clip rectangle that does not meet the box leaves the log empty.
  EXPECT_EQ(DrawWord("<p id=w>x</p>", &away), "") << "outside the clip";
}

}  // namespace
}  // namespace orvel
