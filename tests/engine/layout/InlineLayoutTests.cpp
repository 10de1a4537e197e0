// The inline formatting context on whole pages: text flowing into lines beside floats, white space
// in its five modes, inline boxes with their fragments and relative offsets, and the image and input
// boxes, with the fixed-metric font (every character 1 em wide, 10 px here, lines 10 px high).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/layout/RenderImage.h"
#include "engine/layout/RenderInline.h"
#include "tests/engine/layout/InlineTestSupport.h"

namespace orvel {
namespace {

std::string Page(std::string_view body) {
  return "<!DOCTYPE html><style>html { font-size: 10px; line-height: 10px } body { margin: 0 }</style><body>" +
         std::string(body);
}

// The render item of the n-th text node (0-based) of the element.
TOrvelRenderItem& TextRun(TInlinePage& page, std::string_view id, size_t n) {
  return *page.ById(id)->GetChildren().at(n)->GetRenderItem();
}

TEST(InlineLayout, WordsBreakOnlyWhereTheyFit) {
  TInlinePage page(
      Page("<div id=d style='width: 100px'><span id=a>aaa</span> <span id=b>bbb</span> "
           "<span id=c>ccc</span></div>"));
  EXPECT_EQ(page.BoxText("d"), "0 0 100 20");
  EXPECT_EQ(page.BoxText("a"), "0 0 30 10");
  EXPECT_EQ(page.BoxText("b"), "40 0 30 10");
  EXPECT_EQ(page.BoxText("c"), "0 10 30 10");
}

TEST(InlineLayout, NoBreakWhereAnElementStartsOrEndsInsideAWord) {
  struct TCase {
    const char* body;  // in a box 100 px wide
    const char* box;   // of #s
    const char* next;  // of #n
  };
  const TCase cases[] = {
      // The comma after a link goes to the next line with the link, and the link's start with them.
      {"aaaa b <a id=s style='padding-left: 5px'>li</a><span id=n>,</span>", "0 10 25 10", "25 10 10 10"},
      // The end of a box that began earlier: the box goes on over two lines.
      {"aaaa <b id=s>bb li</b><span id=n>,</span>", "0 0 70 20", "20 10 10 10"},
      // A box that ends at the break ends on the first line (with its space: trimming stops at its end).
      {"aaaa <b id=s>bb </b><i>li</i><span id=n>,</span>", "50 0 30 10", "20 10 10 10"},
      // A word that began the line has no earlier break: it stays and overflows.
      {"<span id=s>aaaaaaa</span><span id=n>bbbbbbb</span>", "0 0 70 10", "70 0 70 10"},
      // Ideographs of one text are words of their own with a break between any two.
      {"<span id=s>aaaaaaaaa\u4E2D\u6587</span><span id=n>x</span>", "0 0 100 20", "10 10 10 10"},
      // White space between the two is a break: the word before it stays.
      {"aaaa <span id=s>bb</span> <span id=n>cccccc</span>", "50 0 20 10", "0 10 60 10"},
      // Text on both sides of a comment is one word: it goes to the next line whole.
      {"aaaaaa <span id=s>bb<!-- c -->cc</span><span id=n>x</span>", "0 10 40 10", "40 10 10 10"},
      // So are the strings of generated content: no break between them.
      {"<style>#s::after { content: 'b' 'b' }</style>aaaaaaa <span id=s>bb</span><span id=n>x</span>",
       "0 10 40 10", "40 10 10 10"},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page(std::string("<div style='width: 100px'>") + c.body + "</div>"));
    EXPECT_EQ(page.BoxText("s"), c.box) << c.body;
    EXPECT_EQ(page.BoxText("n"), c.next) << c.body;
  }
}

TEST(InlineLayout, WhiteSpaceCollapsesAcrossInlineBoxBoundaries) {
  // A word, a space, the start of a span, a space and a word: the second space goes.
  TInlinePage page(Page("<div id=d>aa <span id=s> bb</span></div>"));
  EXPECT_FALSE(TextRun(page, "d", 1).Collapsed);
  EXPECT_TRUE(TextRun(page, "s", 0).Collapsed);
  EXPECT_EQ(page.BoxText("s"), "30 0 20 10");
  // Under pre both stay.
  TInlinePage pre(Page("<div id=d style='white-space: pre'>aa <span id=s> bb</span></div>"));
  EXPECT_FALSE(TextRun(pre, "s", 0).Collapsed);
  EXPECT_EQ(pre.BoxText("s"), "30 0 30 10");
  // White space at the start of the content and after a br collapses.
  TInlinePage lead(Page("<div id=d> <span id=a>aa</span><br> <span id=b>bb</span></div>"));
  EXPECT_TRUE(TextRun(lead, "d", 0).Collapsed);
  EXPECT_TRUE(TextRun(lead, "d", 3).Collapsed);
  EXPECT_EQ(lead.BoxText("a"), "0 0 20 10");
  EXPECT_EQ(lead.BoxText("b"), "0 10 20 10");
}

TEST(InlineLayout, WhiteSpaceModes) {
  struct TCase {
    const char* whiteSpace;
    const char* span;  // the box of the span around the last word
    float height;
  };
  // "aa  bb", two line feeds, "cc  dd" in 50 px.
  const TCase cases[] = {
      // Spaces and line feeds collapse into one space each; lines wrap.
      {"normal", "30 10 20 10", 20},
      // One line.
      {"nowrap", "90 0 20 10", 10},
      // Every space stays, line feeds break, nothing wraps.
      {"pre", "40 20 20 10", 30},
      // Spaces collapse, line feeds break, lines wrap.
      {"pre-line", "30 20 20 10", 30},
      // Spaces stay and may hang past the edge, line feeds break, words wrap.
      {"pre-wrap", "0 40 20 10", 50},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page("<div id=d style='width: 50px; white-space: " + std::string(c.whiteSpace) +
                          "'>aa  bb\n\ncc  <span id=s>dd</span></div>"));
    EXPECT_EQ(page.BoxText("s"), c.span) << "white-space: " << c.whiteSpace;
    EXPECT_EQ(page.Box("d").Height, c.height) << "white-space: " << c.whiteSpace;
  }
}

TEST(InlineLayout, WhiteSpaceOverflowingTheLineEndsNoLine) {
  // A space that no longer fits stays at the end of its line (and is trimmed there): a break after it
  // ends that line, not an empty one below it.
  struct TCase {
    const char* style;  // of the box
    const char* body;
    float height;
    const char* next;  // the box of #n
  };
  const TCase cases[] = {
      {"width: 40px", "aaaa <br><span id=n>bb</span>", 20, "0 10 20 10"},
      {"width: 45px", "aaaa  <br><span id=n>bb</span>", 20, "0 10 20 10"},
      {"width: 40px; text-align: right", "aaaa <br><span id=n>bb</span>", 20, "20 10 20 10"},
      {"width: 40px; white-space: pre-line", "aaaa \n<span id=n>bb</span>", 20, "0 10 20 10"},
      {"float: left", "aaaa <br><span id=n>bb</span>", 20, "0 10 20 10"},
      // Without a break the next word goes to the next line as before.
      {"width: 40px", "aaaa <span id=n>bb</span>", 20, "0 10 20 10"},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page(std::string("<div id=d style='") + c.style + "'>" + c.body + "</div>"));
    EXPECT_EQ(page.Box("d").Height, c.height) << c.style << " " << c.body;
    EXPECT_EQ(page.BoxText("n"), c.next) << c.style << " " << c.body;
  }
}

TEST(InlineLayout, AnInlineBlockWiderThanTheLineBreaksOnlyWhereLinesWrap) {
  // An 80 px inline-block in a 60 px box. Where lines do not wrap it stays on its line and overflows
  // it; as the first content of a line that holds only the start of an inline box it stays there
  // too, without an empty line above it; after content on a line that wraps it goes to the next.
  struct TCase {
    const char* style;  // of the box
    const char* body;
    float height;     // of the box
    const char* box;  // of the inline-block #b
  };
  const char* const ib = "<span id=b style='display: inline-block; width: 80px; height: 10px'></span>";
  const TCase cases[] = {
      {"", "<span>%s</span>", 12, "0 0 80 10"},
      {"", "<span style='padding-left: 5px'>%s</span>", 12, "5 0 80 10"},
      {"white-space: nowrap", "aa %s", 12, "30 0 80 10"},
      {"white-space: nowrap", "aa%s", 12, "20 0 80 10"},
      {"white-space: pre", "aa %s", 12, "30 0 80 10"},
      {"", "aa %s bb", 32, "0 10 80 10"},
  };
  for (const TCase& c : cases) {
    char body[256];
    std::snprintf(body, sizeof body, c.body, ib);
    TInlinePage page(Page(std::string("<div id=d style='width: 60px; line-height: 10px; ") + c.style + "'>" + body +
                          "</div>"));
    EXPECT_EQ(page.Box("d").Height, c.height) << c.style << " " << body;
    EXPECT_EQ(page.BoxText("b"), c.box) << c.style << " " << body;
  }
}

TEST(InlineLayout, AFloatMetOnAFullLineGoesToItsTop) {
  // A float met on a line goes to the top of that line however full it is, and the line flows again
  // beside it: a line the text fills but for its last space keeps its words there and the next word
  // goes below; text that no longer fits beside the float goes below it, leaving the line beside it
  // empty.
  struct TCase {
    const char* side;
    const char* body;  // in a box 100 px wide; %s is the float
    const char* floatBox;
    const char* next;  // the box of #n
  };
  const TCase cases[] = {
      {"right", "aaaaaaaaa %s<span id=n>bb</span>", "90 0 10 10", "0 10 20 10"},
      {"left", "aaaaaaaaa %s<span id=n>bb</span>", "0 0 10 10", "0 10 20 10"},
      {"right", "aaaa aaaa %s<span id=n>bb</span>", "90 0 10 10", "0 10 20 10"},
      {"left", "aaaa aaaa %s<span id=n>bb</span>", "0 0 10 10", "0 10 20 10"},
      {"right", "aaaaaaaaa <span id=n style='padding-left: 5px'>%sbb</span>", "90 0 10 10", "0 10 25 10"},
      {"right", "aaaaaaaaaa %s<span id=n>bb</span>", "90 0 10 10", "0 20 20 10"},
      {"left", "aaaaaaaaaa %s<span id=n>bb</span>", "0 0 10 10", "0 20 20 10"},
  };
  for (const TCase& c : cases) {
    const std::string floatTag =
        std::string("<span id=f style='float: ") + c.side + "; width: 10px; height: 10px'></span>";
    char body[256];
    std::snprintf(body, sizeof body, c.body, floatTag.c_str());
    TInlinePage page(Page(std::string("<div style='width: 100px; line-height: 10px'>") + body + "</div>"));
    EXPECT_EQ(page.BoxText("f"), c.floatBox) << body;
    EXPECT_EQ(page.BoxText("n"), c.next) << body;
  }
}

TEST(InlineLayout, TooWideWordsGoBelowTheFloatsOnALineOfTheirOwn) {
  // The word is wider than the whole box: it goes below the float, also when a span starts before
  // it, and overflows; the next word starts a new line.
  TInlinePage page(
      Page("<div id=d style='width: 100px'><div style='float: left; width: 50px; height: 30px'></div>"
           "<span id=w>aaaaaaaaaaaa</span> <span id=b>b</span></div>"));
  EXPECT_EQ(page.BoxText("w"), "0 30 120 10");
  EXPECT_EQ(page.BoxText("b"), "0 40 10 10");
}

TEST(InlineLayout, FloatInTheMiddleReflowsItsLine) {
  // A float met on a line goes to the top of that line, and the line flows again beside it and below
  // it, whether the room left on the line holds the float or not.
  TInlinePage fits(
      Page("<div id=d style='width: 100px'><span id=a>aaaa</span> "
           "<span id=f style='float: left; width: 40px; height: 20px'></span><span id=c>cc</span></div>"));
  EXPECT_EQ(fits.BoxText("f"), "0 0 40 20");
  EXPECT_EQ(fits.BoxText("a"), "40 0 40 10");
  EXPECT_EQ(fits.BoxText("c"), "40 10 20 10");
  TInlinePage below(
      Page("<div id=d style='width: 100px'><span id=a>aaaa</span> bbbb "
           "<span id=f style='float: left; width: 60px; height: 20px'></span><span id=c>cc</span></div>"));
  EXPECT_EQ(below.BoxText("f"), "0 0 60 20");
  EXPECT_EQ(below.BoxText("a"), "60 0 40 10");
  EXPECT_EQ(below.BoxText("c"), "0 20 20 10");
  EXPECT_EQ(below.BoxText("d"), "0 0 100 30");
  // So does a line ended by a break: its text moves beside the float, which stays above the break.
  TInlinePage afterBreak(
      Page("<div id=d style='width: 100px'><span id=a>aaaa</span><br>"
           "<span id=f style='float: left; width: 20px; height: 10px'></span><span id=c>cc</span></div>"));
  EXPECT_EQ(afterBreak.BoxText("a"), "20 0 40 10");
  EXPECT_EQ(afterBreak.BoxText("f"), "0 0 20 10");
  EXPECT_EQ(afterBreak.BoxText("c"), "0 10 20 10");
}

TEST(InlineLayout, AnUnbreakableLineMovesWholeBesideEachFloat) {
  // Floats between the words of a line that may not break, each placed at the line's top: a float
  // the line's words fit beside narrows the line, one they do not sends the line, all its words
  // along, to where its first word fits beside the floats (here below the 50 px one), the words
  // keeping their places on it.
  for (const char* whiteSpace : {"nowrap", "pre"}) {
    TInlinePage page(Page("<div id=d style='width: 100px; white-space: " + std::string(whiteSpace) +
                          "'><span id=a>aa</span> <i style='float: left; width: 10px; height: 10px'></i>"
                          "<span id=b>bb</span> <i style='float: right; width: 30px; height: 30px'></i>"
                          "<span id=c>cc</span> <i style='float: left; width: 50px; height: 20px'></i></div>"));
    EXPECT_EQ(page.BoxText("a"), "0 20 20 10") << whiteSpace;
    EXPECT_EQ(page.BoxText("b"), "30 20 20 10") << whiteSpace;
    EXPECT_EQ(page.BoxText("c"), "60 20 20 10") << whiteSpace;
    EXPECT_EQ(page.BoxText("d"), "0 0 100 30") << whiteSpace;
  }
}

TEST(InlineLayout, FirstLineIndents) {
  // text-indent on top of a left float, on the first line only.
  TInlinePage indent(
      Page("<div style='width: 300px; text-indent: 2em'><div style='float: left; width: 100px; "
           "height: 50px'></div><span id=a>aaaaaaaaaaaaaaaaa</span> <span id=b>bb</span></div>"));
  EXPECT_EQ(indent.BoxText("a"), "120 0 170 10");
  EXPECT_EQ(indent.BoxText("b"), "100 10 20 10");
  // An inside list marker takes a font size on the list item's first line, not on later blocks.
  TInlinePage list(
      Page("<ul style='list-style-position: inside; padding: 0; margin: 0'><li><span id=a>aa</span>"
           "</li><li><p style='margin: 0'><span id=p1>bb</span></p><p style='margin: 0'><span id=p2>cc"
           "</span></p></li></ul>"));
  EXPECT_EQ(list.BoxText("a"), "10 0 20 10");
  EXPECT_EQ(list.BoxText("p1"), "10 10 20 10");
  EXPECT_EQ(list.BoxText("p2"), "0 20 20 10");
}

TEST(InlineLayout, IndentOnlyOnTheElementsFirstLine) {
  // Text around a block child goes into blocks of its own that inherit the indent; only the one that
  // holds the element's first line is indented. The block child is an element of its own and indents
  // its first line.
  TInlinePage page(
      Page("<div style='width: 200px; text-indent: 30px'><span id=a>aa</span><div style='width: 150px'>"
           "<span id=b>bb</span></div><span id=c>cc</span><div></div><span id=d>dd</span></div>"));
  EXPECT_EQ(page.BoxText("a"), "30 0 20 10");
  EXPECT_EQ(page.BoxText("b"), "30 10 20 10");
  EXPECT_EQ(page.BoxText("c"), "0 20 20 10");
  EXPECT_EQ(page.BoxText("d"), "0 30 20 10");
}

// A box that shrinks to fit measures its content with a percentage indent at nothing, then indents
// by the percentage of the width it found.
TEST(InlineLayout, PercentageIndentInBoxesThatShrinkToFit) {
  struct TCase {
    const char* body;  // in a box 300 px wide
    const char* box;   // of #b
    const char* text;  // of #t
  };
  const TCase cases[] = {
      // 10% of 70 moves "aaaa" 7 px in, and "bb" no longer fits beside it.
      {"<div id=b style='float: left; text-indent: 10%'><span id=t>aaaa</span> bb</div>", "0 0 70 20", "7 0 40 10"},
      {"<span id=b style='display: inline-block; text-indent: 30%'><span id=t>aaaa</span></span>", "0 0 40 10",
       "12 0 40 10"},
      {"<div style='display: flex'><div id=b style='text-indent: 10%'><span id=t>aaaa</span></div></div>", "0 0 40 10",
       "4 0 40 10"},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page(std::string("<div style='width: 300px'>") + c.body + "</div>"));
    EXPECT_EQ(page.BoxText("b"), c.box) << c.body;
    EXPECT_EQ(page.BoxText("t"), c.text) << c.body;
  }
}

TEST(InlineLayout, AtomicInlinesTooWideBesideAFloatGoDown) {
  // Moved to where the floats leave room, and laid out there again: an auto width still shrinks to
  // the content.
  struct TCase {
    const char* block;
    const char* box;
  };
  const TCase cases[] = {
      {"<span id=b style='display: inline-block; width: 100px; height: 10px'></span>", "0 20 100 10"},
      {"<span id=b style='display: inline-block'>aaaaaaaaaaaaa</span>", "0 20 130 10"},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page("<div style='width: 200px'><div style='float: left; width: 120px; height: 20px'></div>" +
                          std::string(c.block) + "</div>"));
    EXPECT_EQ(page.BoxText("b"), c.box) << c.block;
  }
}

TEST(InlineLayout, AnInlineTableThatClipsItsOverflowTakesItsContentsWidths) {
  // Sized from its content's measures like an inline block: laid out in the room first, its
  // percentage columns took the room's shares and filled the line.
  TInlinePage page(Page(
      "<div style='width: 400px'><span id=b style='display: inline-table; overflow: hidden'>"
      "<span style='display: table-row'><span style='display: table-cell; width: 25%'>aa</span>"
      "<span style='display: table-cell; width: 75%'>bbbb</span></span></span></div>"));
  EXPECT_EQ(page.BoxText("b"), "0 0 80 10");
}

TEST(InlineLayout, LastLines) {
  // A last line of collapsed white space and markers goes; one of a br stays.
  TInlinePage markers(Page("<div id=d style='width: 40px'>aaaa <span> </span></div>"));
  EXPECT_EQ(markers.Box("d").Height, 10);
  TInlinePage breaks(Page("<div id=d>aa<br><br></div>"));
  EXPECT_EQ(breaks.Box("d").Height, 20);
  // Empty content: no lines.
  TInlinePage empty(Page("<div style='border: 1px solid'><div id=d style='margin: 3px; padding: 2px'></div></div>"));
  TOrvelRenderItem& box = empty.Item("d");
  EXPECT_EQ(box.Pos.Height, 0);
  EXPECT_EQ(box.FirstBaseline(), 7);
  EXPECT_EQ(box.LastBaseline(), 10);
}

TEST(InlineLayout, ABreakThatEndsItsLineStandsWhereTheAlignedContentEnds) {
  // The break is taken off the end of its line, yet keeps a place there: after the last content
  // the line kept (not after the white space it dropped), moved by the line's alignment.
  struct TCase {
    const char* style;  // of the box, 100 px wide
    const char* body;
    float x;  // of #r
  };
  const TCase cases[] = {
      {"", "aaa<br id=r>bb", 30},
      {"", "aaa <br id=r>bb", 30},
      {"", "aaa   <br id=r>bb", 30},
      {"text-align: right", "aaa<br id=r>bb", 100},
      {"text-align: right", "aaa <br id=r>bb", 100},
      {"text-align: center", "aaaa<br id=r>bb", 70},
      {"text-align: center", "<span>aa bb</span> <br id=r>bb", 75},
      {"text-align: right; padding-left: 20px", "aa<br id=r>bb", 100},
      // Alone on its line.
      {"", "aa<br><br id=r>bb", 0},
      {"text-align: right", "aa<br><br id=r>bb", 100},
      {"text-align: center", "aa<br><br id=r>bb", 50},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page(std::string("<div style='width: 100px; ") + c.style + "'>" + c.body + "</div>"));
    EXPECT_EQ(page.Item("r").Pos.X, c.x) << c.style << " " << c.body;
  }
}

TEST(InlineLayout, ABreakThatEndsItsLineStandsOnItsBaseline) {
  // The break taken off the end of its line stands on that line's baseline, also when a larger font
  // or the break's own line-height would put the line's top elsewhere.
  struct TCase {
    const char* style;  // of the box
    const char* body;
    float y;  // of #r: the line's baseline
  };
  const TCase cases[] = {
      {"", "aa<br id=r>bb", 8},
      {"line-height: normal", "<span style='font-size: 20px'>A</span><br id=r>bb", 16},
      {"line-height: 30px", "aa<br id=r>bb", 18},
      {"", "aa<br id=r style='line-height: 30px'>bb", 8},
      {"line-height: normal", "aa<br>bb <span style='font-size: 20px'>A</span><br id=r>cc", 26},
      // A line of only an inline-block aligned top has its baseline at its top: the break's font
      // stays inside the line.
      {"line-height: normal",
       "aa<br><span style='display: inline-block; width: 10px; height: 18px; vertical-align: top'></span>"
       "<br id=r>bb",
       18},
      {"line-height: 14px",
       "aa<br><span style='display: inline-block; width: 10px; height: 18px; vertical-align: top'></span>"
       "<br id=r>bb",
       24},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page(std::string("<div style='width: 200px; ") + c.style + "'>" + c.body + "</div>"));
    EXPECT_EQ(page.Item("r").Pos.Y, c.y) << c.style << " " << c.body;
  }
}

TEST(InlineLayout, ABreakAloneOnTheLastLineStandsOnItsBaseline) {
  // The last line keeps its break; with nothing else on the line the break still stands where the
  // line's alignment puts content, on the baseline of the block's font centred in the line.
  struct TCase {
    const char* style;  // of the box, 100 px wide
    const char* body;
    float x, y;  // of #r: its left and its baseline
  };
  const TCase cases[] = {
      {"", "<br id=r>", 0, 8},
      {"", "aa<br><br id=r>", 0, 18},
      {"text-align: right", "aa<br><br id=r>", 100, 18},
      {"text-align: center", "aa<br><br id=r>", 50, 18},
      {"line-height: 30px", "<br id=r>", 0, 18},
      {"font-size: 20px; line-height: 30px", "<br id=r>", 0, 21},
      // A smaller font of its own does not move it off the block's baseline.
      {"font-size: 20px; line-height: 20px", "<span style='font-size: 10px'><br id=r></span>", 0, 16},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page(std::string("<div style='width: 100px; ") + c.style + "'>" + c.body + "</div>"));
    EXPECT_EQ(page.Item("r").Pos.X, c.x) << c.style << " " << c.body;
    EXPECT_EQ(page.Item("r").Pos.Y, c.y) << c.style << " " << c.body;
  }
}

TEST(InlineLayout, BreakClearsFloats) {
  TInlinePage page(
      Page("<div style='width: 100px'><div style='float: left; width: 30px; height: 25px'></div>"
           "<span id=a>aa</span><br style='clear: left'><span id=b>bb</span></div>"));
  EXPECT_EQ(page.BoxText("a"), "30 0 20 10");
  EXPECT_EQ(page.BoxText("b"), "0 25 20 10");
  // A break that clears ends the line also when nothing is on it yet: the space that did not fit
  // beside the float started the line and collapsed there.
  TInlinePage first(
      Page("<div style='width: 100px'><div style='float: left; width: 30px; height: 25px'></div>"
           "aaaaaaa <br style='clear: left'><span id=b>bb</span></div>"));
  EXPECT_EQ(first.BoxText("b"), "0 25 20 10");
}

TEST(InlineLayout, ContentMovesDownForVerticalAlign) {
  struct TCase {
    const char* align;
    float top;
  };
  // 40 px of lines in a box 100 px high.
  const TCase cases[] = {{"middle", 60}, {"bottom", 90}, {"top", 30}};
  for (const TCase& c : cases) {
    TInlinePage page(Page("<div id=d style='height: 100px; vertical-align: " + std::string(c.align) +
                          "'>aa<br>bb<br>cc<br><span id=s>dd</span></div>"));
    page.Item("d").AlignContentVertically();
    EXPECT_EQ(page.Box("s").Y, c.top) << "vertical-align: " << c.align;
    EXPECT_EQ(TextRun(page, "s", 0).Pos.Y, c.top) << "vertical-align: " << c.align;
  }
}

TEST(InlineLayout, InlineBoxSpanningLinesHasAFragmentPerLine) {
  // The padding only where the span starts and ends; the lines' trailing spaces are left out.
  TInlinePage page(
      Page("<div style='width: 100px'>aa <span id=s style='padding: 0 5px'>bbb ccc ddd eee fff "
           "ggg</span></div>"));
  std::vector<TOrvelPosition> rects;
  page.Item("s").GetFragmentRects(rects);
  ASSERT_EQ(rects.size(), 4U);
  EXPECT_EQ(TInlinePage::RectText(rects[0]), "30 0 35 10");
  EXPECT_EQ(TInlinePage::RectText(rects[1]), "0 10 70 10");
  EXPECT_EQ(TInlinePage::RectText(rects[2]), "0 20 70 10");
  EXPECT_EQ(TInlinePage::RectText(rects[3]), "0 30 35 10");
}

TEST(InlineLayout, NestedBoxesGoOnInOrderAndFinishedLinesKeepOnlyContent) {
  // Three boxes open at the end of the first line go on in the second, the outermost first, each
  // ending where its own end marker is; the finished lines let go of their items, markers and all,
  // and keep the boxes of their content in order (without the space trimmed off the first line's
  // end), in no more room than they take.
  TInlinePage page(
      Page("<div id=d style='width: 100px'>aa <span id=a><span id=b><span id=c>bbb ccc ddd</span> e</span> "
           "f</span></div>"));
  const std::pair<const char*, const char*> expected[] = {
      {"a", "0 10 70 10"}, {"b", "0 10 50 10"}, {"c", "0 10 30 10"}};
  for (const auto& [id, second] : expected) {
    std::vector<TOrvelPosition> rects;
    page.Item(id).GetFragmentRects(rects);
    ASSERT_EQ(rects.size(), 2U) << id;
    EXPECT_EQ(TInlinePage::RectText(rects[0]), "30 0 70 10") << id;
    EXPECT_EQ(TInlinePage::RectText(rects[1]), second) << id;
  }
  const auto* context = dynamic_cast<const TOrvelRenderInlineContext*>(&page.Item("d"));
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->Lines.size(), 2U);
  const char* const contents[] = {"aa| |bbb| |ccc", "ddd| |e| |f"};
  for (size_t i = 0; i < 2; ++i) {
    const TOrvelLineBox& line = *context->Lines[i];
    EXPECT_TRUE(line.Items.empty());
    std::string content;
    for (const TOrvelRenderItem* box : line.Placed()) content += (content.empty() ? "" : "|") + box->Element->GetText();
    EXPECT_EQ(content, contents[i]) << "line " << i;
    EXPECT_EQ(line.Placed().capacity(), line.Placed().size());
  }
}

TEST(InlineLayout, NestedBoxesThatAddNothingReadTheFragmentsOfTheLastOne) {
  // a > b > c around text over two lines. Boxes without sides, offsets, alignment or a font of their
  // own, each the only child of the one before, go on the lines without markers and read the
  // fragments of the last of them; anything of its own in a box ends the run there.
  struct Case {
    const char* name;
    const char* b;      // the style of span b
    const char* block;  // the style of the block
    const char* a;      // a's and b's fragment source: "c" for c, "-" for none
    const char* bSource;
  };
  const Case cases[] = {
      {"plain", "", "", "c", "c"},
      {"b has padding", "padding-left: 1px", "", "-", "-"},
      {"b has a border", "border-bottom: 1px solid", "", "-", "-"},
      {"b is offset", "position: relative", "", "-", "-"},
      {"b is raised", "vertical-align: super", "", "-", "-"},
      {"b has its own line height", "line-height: 30px", "", "-", "c"},
      {"justified lines", "", "text-align: justify", "-", "-"},
  };
  for (const Case& c : cases) {
    TInlinePage page(Page(std::string("<div id=d style='width: 100px; ") + c.block +
                          "'>aa <span id=a><span id=b style='" + c.b +
                          "'><span id=c>bbb ccc <i>ddd</i></span></span></span> ee</div>"));
    const auto source = [&page](const char* id) -> std::string {
      const auto* box = dynamic_cast<const TOrvelRenderInline*>(&page.Item(id));
      if (box == nullptr) return "not an inline box";
      return box->FragmentSource() == nullptr ? "-" : box->FragmentSource()->Element->GetAttribute("id", "");
    };
    EXPECT_EQ(source("a"), c.a) << c.name;
    EXPECT_EQ(source("b"), c.bSource) << c.name;
    EXPECT_EQ(source("c"), "-") << c.name;
    if (std::string(c.name) != "plain") continue;
    for (const char* id : {"a", "b", "c"}) {
      std::vector<TOrvelPosition> rects;
      page.Item(id).GetFragmentRects(rects);
      ASSERT_EQ(rects.size(), 2U) << id;
      EXPECT_EQ(TInlinePage::RectText(rects[0]), "30 0 70 10") << id;
      EXPECT_EQ(TInlinePage::RectText(rects[1]), "0 10 30 10") << id;
    }
  }
}

TEST(InlineLayout, FragmentsAreMarginBoxes) {
  // Painting takes the margins off again: the border box holds the text with its padding.
  TInlinePage page(Page("<p style='margin: 0'>aa<span id=m style='margin: 20px 15px; padding: 0 2px'>bb</span></p>"));
  std::vector<TOrvelPosition> rects;
  page.Item("m").GetFragmentRects(rects);
  ASSERT_EQ(rects.size(), 1U);
  EXPECT_EQ(TInlinePage::RectText(rects[0]), "20 -20 54 50");
  EXPECT_EQ(page.BoxText("m"), "35 0 24 10");
}

TEST(InlineLayout, RelativeInlineBoxMovesOnceAndAgainOnTheNextLayout) {
  TInlinePage page(
      Page("<p style='margin: 0'>aa <span id=r style='position: relative; top: -5px; left: "
           "3px'>bb</span></p>"));
  // Text runs that carry their element's position and offsets still move only with it.
  TOrvelElement& run = *page.ById("r")->GetChildren().front();
  const TOrvelCssProperties& span = *page.ById("r")->GetCss();
  run.MutableCss().Position = span.Position;
  run.MutableCss().Top = span.Top;
  run.MutableCss().Left = span.Left;
  for (int layout = 0; layout < 2; ++layout) {
    page.Layout(800);
    EXPECT_EQ(page.BoxText("r"), "33 -5 20 10") << "layout " << layout;
    const TOrvelRenderItem& item = *run.GetRenderItem();
    const TOrvelPoint origin = TInlinePage::ParentOrigin(item);
    EXPECT_EQ(origin.X + item.Pos.X, 33) << "layout " << layout;
    EXPECT_EQ(origin.Y + item.Pos.Y, -5) << "layout " << layout;
  }
}

TEST(InlineLayout, InlineBoxesInARelativeOneMoveWithIt) {
  TInlinePage page(
      Page("<p style='margin: 0'><span style='position: relative; left: 10px; top: 2px'>a<span "
           "id=n style='position: relative; left: 1px'>b</span></span></p>"));
  EXPECT_EQ(page.BoxText("n"), "21 2 10 10");
}

TEST(InlineLayout, ImageSizes) {
  struct TCase {
    const char* style;
    const char* box;
  };
  // A 200 x 100 image in a box 300 px wide of auto height.
  const TCase cases[] = {
      {"", "0 0 200 100"},
      {"max-width: 100px", "0 0 100 50"},
      {"max-height: 40px", "0 0 80 40"},
      // A percentage of an automatic height sets no maximum.
      {"max-height: 10%", "0 0 200 100"},
      {"width: 80px; height: 30px; max-height: 10%", "0 0 80 30"},
      {"height: 50px", "0 0 100 50"},
      {"width: 50%", "0 0 150 75"},
      {"width: 80px; height: 50%", "0 0 80 40"},
      {"width: 30px; height: 90px", "0 0 30 90"},
      {"width: 300px; max-width: 120px", "0 0 120 60"},
      {"margin: 5px; padding: 1px; border: 2px solid", "5 5 206 106"},
  };
  for (const TCase& c : cases) {
    TInlinePage page(Page("<div style='width: 300px'><img id=i data-width=200 data-height=100 style='" +
                          std::string(c.style) + "'></div>"));
    EXPECT_EQ(page.BoxText("i"), c.box) << c.style;
  }
  // An image of no intrinsic width keeps width 0 with a height alone.
  TInlinePage zero(Page("<img id=i data-width=0 data-height=100 style='height: 30px'>"));
  EXPECT_EQ(zero.Box("i").Width, 0);
  // Its line height is the outer height of its intrinsic size, whatever CSS makes of it.
  TInlinePage lineHeight(Page("<img id=i data-width=200 data-height=100 style='height: 50px; margin: 5px'>"));
  EXPECT_EQ(lineHeight.ById("i")->GetCss()->ComputedLineHeight, 110);
  // Twins of other intrinsic sizes share their computed values until layout gives each its own.
  TInlinePage twins(Page("<img id=a data-width=200 data-height=100><img id=b data-width=20 data-height=10>"));
  EXPECT_EQ(twins.ById("a")->GetCss()->ComputedLineHeight, 100);
  EXPECT_EQ(twins.ById("b")->GetCss()->ComputedLineHeight, 10);
}

TEST(InlineLayout, InputSizes) {
  // A border-box width less padding and border; no CSS size: the control's own size.
  TInlinePage page(
      Page("<input id=a data-width=60 data-height=20 style='width: 200px; box-sizing: border-box; "
           "padding: 4px; border: 1px solid'><input id=b data-width=60 data-height=20>"));
  EXPECT_EQ(page.Item("a").Pos.Width, 190);
  EXPECT_EQ(page.Item("a").Pos.Height, 20);
  // Both sit on the baseline: the bottom of their border boxes.
  EXPECT_EQ(page.BoxText("b"), "200 10 60 20");
}

TEST(InlineBox, ShiftVerticallyMovesFragmentsAndTextRuns) {
  TInlinePage page(Page("<div style='width: 30px'><span id=s>aa bb</span></div>"));
  TOrvelRenderItem& span = page.Item("s");
  TOrvelRenderItem& run = TextRun(page, "s", 0);
  span.ShiftVertically(5);
  run.ShiftVertically(5);
  std::vector<TOrvelPosition> rects;
  span.GetFragmentRects(rects);
  ASSERT_EQ(rects.size(), 2U);
  EXPECT_EQ(rects[0].Y, 5);
  EXPECT_EQ(rects[1].Y, 15);
  EXPECT_EQ(span.Pos.Y, 0) << "an inline box's Pos holds only its relative offset";
  EXPECT_EQ(run.Pos.Y, 5);
}

TEST(ScrollView, ExtentBeyondTheBox) {
  TOrvelScrollView view(TOrvelPosition::Create(0, 0, 100, 50), {300, 80});
  EXPECT_EQ(view.MaxScrollX(), 200);
  EXPECT_EQ(view.MaxScrollY(), 30);
  EXPECT_EQ(view.ScrollX(), 0);
  view.Update(TOrvelPosition::Create(0, 0, 100, 50), {60, 20});
  EXPECT_EQ(view.MaxScrollX(), 0);
  EXPECT_EQ(view.MaxScrollY(), 0);
  EXPECT_EQ(view.ScrollY(), 0);
}

}  // namespace
}  // namespace orvel
