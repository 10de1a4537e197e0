// Line boxes on items of fixed size: the fit test, white space, trimming, text-align and
// justification, vertical-align and line height, and the markers of inline boxes. The items' elements
// carry computed values set by hand; fonts have the metrics of the layout test font (ascent 0.8 em,
// descent 0.2 em, x-height 0.8 em).
#include "engine/layout/LineBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/RenderInline.h"

namespace orvel {
namespace {

TOrvelFontMetrics Font(float size) {
  TOrvelFontMetrics font;
  font.Size = font.Height = size;
  font.Ascent = font.XHeight = 0.8f * size;
  font.Descent = 0.2f * size;
  font.SetScriptShifts();
  return font;
}

const TOrvelCssLength kNormal = TOrvelCssLength::CreateKeyword(0);

// A node of fixed size: a word, a white-space character, a line feed or a br.
class TFixedNode : public TOrvelElement {
 public:
  enum TKind { Word, Space, LineFeed, Break, Box };
  TFixedNode(TOrvelDocument* document, TKind kind) : TOrvelElement(document), Kind(kind) {}
  TKind Kind;
  bool IsSpace() const override { return Kind == Space || Kind == LineFeed; }
  bool IsWhiteSpace() const override {
    const uint8_t ws = GetCss()->WhiteSpace;
    return IsSpace() && (ws == wsNormal || ws == wsNowrap || ws == wsPreLine);
  }
  bool IsLineBreak() const override {
    const uint8_t ws = GetCss()->WhiteSpace;
    return Kind == Break || (Kind == LineFeed && ws != wsNormal && ws != wsNowrap);
  }
};

// Elements and boxes made by hand, and a line to put them on.
class LineBoxTest : public ::testing::Test {
 protected:
  TOrvelDocument Document{nullptr};
  std::vector<std::unique_ptr<TOrvelRenderItem>> Boxes;
  TOrvelContainingBlock Cb;

  TFixedNode& Node(TFixedNode::TKind kind, uint8_t display, float fontSize) {
    auto* node = static_cast<TFixedNode*>(Document.AddElement(std::make_unique<TFixedNode>(&Document, kind)));
    TOrvelCssProperties& css = node->MutableCss();
    css.Display = display;
    css.FontMetrics = Font(fontSize);
    css.LineHeight = kNormal;
    css.ComputedLineHeight = fontSize;
    return *node;
  }
  template <class TBox>
  TOrvelRenderItem& Own(TOrvelElement& element) {
    Boxes.push_back(std::make_unique<TBox>(&element));
    return *Boxes.back();
  }
  // A text run of n characters (n em wide); a space run.
  TOrvelRenderItem& Run(TFixedNode::TKind kind, float width, float fontSize = 10, uint8_t whiteSpace = wsNormal) {
    TFixedNode& node = Node(kind, dispInlineText, fontSize);
    node.MutableCss().WhiteSpace = whiteSpace;
    TOrvelRenderItem& run = Own<TOrvelRenderInline>(node);
    run.Pos.Width = width;
    run.Pos.Height = fontSize;
    return run;
  }
  TOrvelRenderItem& Word(float width, float fontSize = 10) { return Run(TFixedNode::Word, width, fontSize); }
  TOrvelRenderItem& Space(float width = 10, uint8_t whiteSpace = wsNormal) {
    return Run(TFixedNode::Space, width, 10, whiteSpace);
  }
  // A br: an empty atomic inline that breaks the line.
  TOrvelRenderItem& Br(TOrvelElementClear clear = ecNone) {
    TFixedNode& node = Node(TFixedNode::Break, dispInlineBlock, 10);
    node.MutableCss().Clear = clear;
    return Own<TOrvelRenderItem>(node);
  }
  // An inline-block of that border-box size with that vertical-align; its baseline is its bottom.
  TOrvelRenderItem& InlineBlock(float width, float height, uint8_t verticalAlign = vaBaseline, float marginTop = 0) {
    TFixedNode& node = Node(TFixedNode::Box, dispInlineBlock, 10);
    node.MutableCss().VerticalAlign = verticalAlign;
    TOrvelRenderItem& box = Own<TOrvelRenderItem>(node);
    box.Pos.Width = width;
    box.Pos.Height = height;
    box.Margins.Top = marginTop;
    return box;
  }
  // An inline box with padding on both sides.
  TOrvelRenderItem& Span(float fontSize = 10, uint8_t verticalAlign = vaBaseline, float padding = 0) {
    TFixedNode& node = Node(TFixedNode::Box, dispInline, fontSize);
    node.MutableCss().VerticalAlign = verticalAlign;
    TOrvelRenderItem& span = Own<TOrvelRenderInline>(node);
    span.Paddings = {padding, padding, padding, padding};
    return span;
  }

  static void Add(TOrvelLineBox& line, TOrvelRenderItem& item) { line.AddItem(TOrvelLineBoxItem(&item)); }
  static void Start(TOrvelLineBox& line, TOrvelRenderItem& span) { line.AddItem(TOrvelLbiStart(&span)); }
  static void End(TOrvelLineBox& line, TOrvelRenderItem& span) { line.AddItem(TOrvelLbiEnd(&span)); }

  // The margin-box left and top of every item, "x,y" separated by spaces.
  static std::string Places(const TOrvelLineBox& line) {
    std::string text;
    for (const auto& item : line.Items) {
      char place[48];
      std::snprintf(place, sizeof place, "%s%g,%g", text.empty() ? "" : " ", static_cast<double>(item.Left()),
                    static_cast<double>(item.Top()));
      text += place;
    }
    return text;
  }
  static std::string Rect(const TOrvelPosition& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", static_cast<double>(r.X), static_cast<double>(r.Y),
                  static_cast<double>(r.Width), static_cast<double>(r.Height));
    return text;
  }
  static std::string Fragments(TOrvelRenderItem& box) {
    std::vector<TOrvelPosition> rects;
    box.GetFragmentRects(rects);
    std::string text;
    for (const TOrvelPosition& rect : rects) text += (text.empty() ? "" : " | ") + Rect(rect);
    return text;
  }
};

// A line at the top on a build of its own, as an inline layout builds its lines.
struct TTestLine : TOrvelLineBuild, TOrvelLineBox {
  TTestLine(float left, float right, const TOrvelCssLength& lineHeight, float lineHeightPx,
            const TOrvelFontMetrics& strutFont, uint8_t textAlign, bool quirksMode)
      : TOrvelLineBuild(lineHeight, lineHeightPx, strutFont, textAlign, quirksMode),
        TOrvelLineBox(0, left, right, *this) {}
};

TTestLine MakeLine(float left, float right, uint8_t textAlign = taLeft, bool quirks = false) {
  return TTestLine(left, right, kNormal, 10, Font(10), textAlign, quirks);
}

TEST_F(LineBoxTest, FitTestAllowsHalfAPixelOfOverflow) {
  struct TCase {
    float width;
    uint8_t whiteSpace;
    bool space;
    bool fits;
  };
  // 60 px used of 100.
  const TCase cases[] = {
      {40, wsNormal, false, true},  {40.5f, wsNormal, false, true}, {40.51f, wsNormal, false, false},
      {500, wsNowrap, false, true}, {500, wsPre, false, true},      {41, wsPreWrap, false, false},
      {500, wsPreWrap, true, true}, {41, wsPreLine, false, false},
      // White space that collapses fits past the edge: it is trimmed off the line's end.
      {41, wsNormal, true, true},   {41, wsPreLine, true, true},
  };
  for (const TCase& c : cases) {
    TTestLine line = MakeLine(0, 100);
    Add(line, Word(60));
    TOrvelRenderItem& item = c.space ? Space(c.width, c.whiteSpace) : Word(c.width);
    const TOrvelLineBoxItem candidate(&item);
    EXPECT_EQ(line.CanFit(candidate, c.whiteSpace), c.fits)
        << "width " << c.width << " white-space " << int(c.whiteSpace) << " space " << c.space;
  }
}

TEST_F(LineBoxTest, FitTestOfMarkersBreaksAndBlocks) {
  TTestLine line = MakeLine(0, 100);
  const TOrvelLineBoxItem word(&Word(10));
  const TOrvelLbiStart marker(&Span(10, vaBaseline, 5));
  const TOrvelLineBoxItem brClearLeft(&Br(ecLeft));
  const TOrvelLineBoxItem br(&Br());
  // A break that clears starts a new line even on an empty one.
  EXPECT_FALSE(line.CanFit(brClearLeft, wsNormal));
  EXPECT_TRUE(line.CanFit(word, wsNormal));
  Add(line, Word(100));
  // Full: a marker still goes on, a word does not, a break does.
  EXPECT_TRUE(line.CanFit(marker, wsNormal));
  EXPECT_FALSE(line.CanFit(word, wsNormal));
  EXPECT_TRUE(line.CanFit(br, wsNormal));
  TTestLine afterBreak = MakeLine(0, 100);
  Add(afterBreak, Br());
  EXPECT_FALSE(afterBreak.CanFit(word, wsPre)) << "after a line break comes a new line";
  // After a break that cleared floats, the words go on its line.
  TTestLine cleared = MakeLine(0, 100);
  Add(cleared, Br(ecBoth));
  EXPECT_TRUE(cleared.CanFit(word, wsNormal));
  // What is not inline-level never fits.
  TFixedNode& block = Node(TFixedNode::Box, dispBlock, 10);
  const TOrvelLineBoxItem blockItem(&Own<TOrvelRenderItem>(block));
  EXPECT_FALSE(MakeLine(0, 100).CanFit(blockItem, wsNormal));
}

TEST_F(LineBoxTest, WhiteSpaceIsDroppedAtTheStartAndAfterWhiteSpace) {
  TTestLine line = MakeLine(0, 100);
  TOrvelRenderItem& leading = Space();
  Add(line, leading);
  EXPECT_TRUE(leading.Collapsed);
  EXPECT_TRUE(line.Items.empty());
  Add(line, Word(20));
  TOrvelRenderItem& first = Space();
  TOrvelRenderItem& second = Space();
  Add(line, first);
  Add(line, second);
  EXPECT_FALSE(first.Collapsed);
  EXPECT_TRUE(second.Collapsed);
  // A space after the start of an inline box that follows a word stays; the marker took its width.
  TTestLine spanLine = MakeLine(0, 100);
  Add(spanLine, Word(20));
  Start(spanLine, Span(10, vaBaseline, 5));
  TOrvelRenderItem& afterStart = Space();
  Add(spanLine, afterStart);
  EXPECT_FALSE(afterStart.Collapsed);
  EXPECT_EQ(Places(spanLine), "0,0 20,0 25,0");
  EXPECT_EQ(spanLine.UsedWidth, 35);
  // Under pre every space is kept, at the start too.
  TTestLine pre = MakeLine(0, 100);
  Add(pre, Space(10, wsPre));
  Add(pre, Space(10, wsPre));
  EXPECT_EQ(pre.Items.size(), 2U);
}

TEST_F(LineBoxTest, LinePredicates) {
  TTestLine onlyBreak = MakeLine(0, 100);
  Start(onlyBreak, Span());
  Add(onlyBreak, Br());
  EXPECT_TRUE(onlyBreak.IsEmpty());
  EXPECT_TRUE(onlyBreak.HoldsOnlyLineBreaks());
  EXPECT_TRUE(onlyBreak.EndsWithSpace());
  TTestLine markers = MakeLine(0, 100);
  Start(markers, Span());
  EXPECT_TRUE(markers.IsEmpty());
  EXPECT_FALSE(markers.HoldsOnlyLineBreaks());
  EXPECT_EQ(markers.FirstContentItem(), nullptr);
  TTestLine text = MakeLine(0, 100);
  TOrvelRenderItem& word = Word(10);
  Add(text, word);
  Add(text, Br());
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_FALSE(text.HoldsOnlyLineBreaks());
  EXPECT_EQ(text.FirstContentItem(), &word);
}

TEST_F(LineBoxTest, WhatALineKnowsOfItsItemsWhileBuiltIsWhatAFreshLookFinds) {
  // The build takes every item in as the line gets it and catches up after items went; at every step
  // the line answers as a look at its items without the build's memory does. w word, s space (dropped
  // where it would start the line or follow white space), < and > an inline box's start and end,
  // b a br, f a line feed kept as a break (pre-line), k a space kept (pre-wrap), i an inline-block,
  // t the last two items taken off.
  // The fit tests ask them too: of a word, a space, a kept space, a br and an inline box's start.
  // Every item answers what its element is as the element does now.
  using TAnswers =
      std::tuple<bool, TOrvelRenderItem*, TOrvelRenderItem*, bool, bool, bool, bool, bool, bool, bool, bool>;
  const TOrvelLineBoxItem word(&Word(10));
  const TOrvelLineBoxItem space(&Space());
  const TOrvelLineBoxItem keptSpace(&Space(10, wsPreWrap));
  const TOrvelLineBoxItem br(&Br());
  const TOrvelLbiStart start(&Span());
  const auto answers = [&](const TOrvelLineBox& line) {
    return TAnswers(line.IsEmpty(), line.FirstContentItem(), line.LastContentItem(), line.EndsWithSpace(),
                    line.HoldsOnlyText(), line.HoldsOnlyLineBreaks(), line.CanFit(word, wsNormal),
                    line.CanFit(space, wsNormal), line.CanFit(keptSpace, wsPreWrap), line.CanFit(br, wsNormal),
                    line.CanFit(start, wsNormal));
  };
  using TItemFacts = std::tuple<bool, bool, bool, bool, bool>;
  const auto keptFacts = [](const TOrvelLineBoxItem& item) {
    return TItemFacts(item.IsLineBreak(), item.IsCollapsibleSpace(), item.IsSpace(), item.IsText(), item.IsWord());
  };
  const auto freshFacts = [](const TOrvelLineBoxItem& item) {
    if (item.IsMarker()) return TItemFacts(false, false, false, false, false);
    const TOrvelElement& element = *item.RenderItem->Element;
    const bool text = element.GetCss()->Display == dispInlineText;
    return TItemFacts(IsLineBreakItem(*item.RenderItem), IsCollapsibleSpace(*item.RenderItem), element.IsSpace(), text,
                      text && !element.IsSpace() && !element.IsLineBreak());
  };
  for (const std::string ops : {"wsw", "<sw>ssw", "wbw", "<>bs", "wstw", "s<wts", "bt<w>", "w<s>tbs", "wbt", "b<",
                                "wfsw", "kwkk", "<iw>ft", "wki<f"}) {
    TTestLine line = MakeLine(0, 1000);
    TOrvelRenderItem& span = Span();
    for (size_t i = 0; i < ops.size(); ++i) {
      switch (ops[i]) {
        case 'w': Add(line, Word(20)); break;
        case 's': Add(line, Space()); break;
        case '<': Start(line, span); break;
        case '>': End(line, span); break;
        case 'b': Add(line, Br()); break;
        case 'f': Add(line, Run(TFixedNode::LineFeed, 0, 10, wsPreLine)); break;
        case 'k': Add(line, Space(10, wsPreWrap)); break;
        case 'i': Add(line, InlineBlock(10, 10)); break;
        default: line.TakeItemsFrom(line.Items.size() >= 2 ? line.Items.size() - 2 : 0); break;
      }
      const std::string step = ops + " after " + std::to_string(i + 1) + " steps";
      for (const TOrvelLineBoxItem& item : line.Items) EXPECT_EQ(keptFacts(item), freshFacts(item)) << step;
      const TAnswers kept = answers(line);
      const TOrvelCachesOff cachesOff;
      EXPECT_EQ(kept, answers(line)) << step;
    }
  }
}

TEST_F(LineBoxTest, ALineKeepsItsAnswersWhenItsBuildServesAnotherOrGoes) {
  // An inline layout builds all its lines on one build, which remembers facts about the line it
  // serves and a move not yet made to its items. The line before answers the same afresh, with its
  // items where the move put them; so does a line whose build went, and one served again.
  using TAnswers = std::tuple<bool, TOrvelRenderItem*, TOrvelRenderItem*, float, bool, bool, bool>;
  const auto answers = [](const TOrvelLineBox& line) {
    return TAnswers(line.IsEmpty(), line.FirstContentItem(), line.LastContentItem(), line.PreferredWidth(),
                    line.HoldsOnlyText(), line.EndsWithSpace(), line.HoldsOnlyLineBreaks());
  };
  TOrvelRenderItem& span = Span(10, vaBaseline, 2);
  TOrvelRenderItem& word = Word(20);
  TOrvelRenderItem& space = Space();
  const auto fill = [&](TOrvelLineBox& line) {
    Start(line, span);
    Add(line, word);
    Add(line, space);
  };
  TOrvelLineBuild build(kNormal, 10, Font(10), taLeft, false);
  auto first = std::make_unique<TOrvelLineBox>(0, 0, 100, build);
  fill(*first);
  const TAnswers served = answers(*first);
  EXPECT_EQ(served, TAnswers(false, &word, &space, 32, true, true, false));
  first->MoveTo(5, 10, 110);
  EXPECT_EQ(word.Pos.X, 2) << "the move waits for the line's finishing";
  const auto second = std::make_unique<TOrvelLineBox>(20, 0, 100, build);
  EXPECT_TRUE(build.Serves(*second));
  EXPECT_FALSE(build.Serves(*first));
  EXPECT_EQ(answers(*first), served);
  EXPECT_EQ(word.Pos.X, 12) << "the line's move was made when its build moved on";
  EXPECT_EQ(word.Pos.Y, 5);
  build.Serve(*first);
  EXPECT_EQ(answers(*first), served);
  EXPECT_TRUE(answers(*second) == TAnswers(true, nullptr, nullptr, 0, true, false, false));

  std::unique_ptr<TOrvelLineBox> orphan;
  {
    TOrvelLineBuild gone(kNormal, 10, Font(10), taLeft, false);
    orphan = std::make_unique<TOrvelLineBox>(0, 0, 100, gone);
    fill(*orphan);
    orphan->MoveTo(3, 0, 100);
  }
  EXPECT_EQ(answers(*orphan), served);
  EXPECT_EQ(word.Pos.Y, 3);
  orphan->ShiftVertically(1);
  EXPECT_EQ(word.Pos.Y, 4);
}

TEST_F(LineBoxTest, RefitMovesItemsWithTheLeftEdgeAndHandsBackWhatNoLongerFits) {
  TTestLine line = MakeLine(0, 100);
  Add(line, Br(ecLeft));
  TOrvelRenderItem& a = Word(30);
  TOrvelRenderItem& b = Word(30);
  Add(line, a);
  Add(line, b);
  EXPECT_TRUE(line.RefitItems(0, 50).empty()) << "an unchanged left edge moves nothing";
  EXPECT_EQ(line.Right, 100);
  const TOrvelLineItemList removed = line.RefitItems(40, 90);
  ASSERT_EQ(removed.size(), 1U);
  EXPECT_EQ(removed[0].RenderItem, &b);
  EXPECT_EQ(Places(line), "0,0 40,0");
  EXPECT_EQ(line.UsedWidth, 30);
}

TEST_F(LineBoxTest, ShiftVerticallyLeavesEndMarkers) {
  TTestLine line = MakeLine(0, 100);
  TOrvelRenderItem& span = Span();
  Start(line, span);
  Add(line, Word(10));
  End(line, span);
  line.ShiftVertically(7);
  EXPECT_EQ(line.Top, 7);
  EXPECT_EQ(Places(line), "0,7 0,7 10,0");
}

TEST_F(LineBoxTest, ABreakTakenOffTheLineMovesWithIt) {
  // The break that ends a wrapped line is taken off it yet stands at its end: when the finished line
  // moves down (content aligned in a taller box), the break moves along; a line finished again
  // forgets it.
  TTestLine line = MakeLine(0, 100);
  Add(line, Word(20));
  TOrvelRenderItem& br = Br();
  Add(line, br);
  line.Finish(false, Cb);
  ASSERT_TRUE(br.Collapsed);
  const float y = br.Pos.Y;
  line.ShiftVertically(15);
  EXPECT_EQ(br.Pos.Y, y + 15);
  line.Finish(false, Cb);
  const float again = br.Pos.Y;
  line.ShiftVertically(5);
  EXPECT_EQ(br.Pos.Y, again);
}

TEST_F(LineBoxTest, ASettledLineMovesItsBoxesAsTheLineWithItsItemsDid) {
  // A finished line lets go of its items and keeps only the boxes of its content, with or without the
  // markers of an inline box. Moved down afterwards (content aligned in a taller box), every box
  // stands where the same line with its items would put it, the break trimmed off its end too, and
  // the inline box's fragment stays.
  struct TCase {
    const char* label;
    bool isLast;
    bool withBreak;
    bool withBox;
  };
  const TCase cases[] = {{"wrapped, ended by a break", false, true, true},
                         {"wrapped", false, false, true},
                         {"last, keeping its break", true, true, true},
                         {"last", true, false, true},
                         {"wrapped, ended by a break, without markers", false, true, false},
                         {"last, without markers", true, false, false}};
  for (const TCase& c : cases) {
    // The rectangles of the boxes after the line is finished, maybe settled, and moved by 7.
    const auto moved = [&](bool settle, size_t& placed) {
      TTestLine line = MakeLine(0, 100);
      TOrvelRenderItem& span = Span(10, vaBaseline, 2);
      std::vector<TOrvelRenderItem*> boxes = {&Word(20), &span, &Word(30, 20), &Space(), &InlineBlock(10, 15, vaMiddle),
                                              &Space()};
      if (c.withBreak) boxes.push_back(&Br());
      Add(line, *boxes[0]);
      if (c.withBox) Start(line, span);
      Add(line, *boxes[2]);
      if (c.withBox) End(line, span);
      for (size_t i = 3; i < boxes.size(); ++i) Add(line, *boxes[i]);
      line.Finish(c.isLast, Cb);
      if (settle) line.Settle();
      placed = line.Placed().size();
      EXPECT_EQ(line.Items.empty(), settle) << c.label;
      line.ShiftVertically(7);
      std::string text;
      for (TOrvelRenderItem* box : boxes) text += Rect(box->Pos) + (box->Collapsed ? " collapsed" : "") + " | ";
      return text + Fragments(span) + " top " + std::to_string(line.Top);
    };
    size_t unsettledPlaced = 0;
    size_t settledPlaced = 0;
    EXPECT_EQ(moved(true, settledPlaced), moved(false, unsettledPlaced)) << c.label;
    EXPECT_EQ(unsettledPlaced, 0U) << c.label;
    EXPECT_EQ(settledPlaced, c.isLast && c.withBreak ? 6U : 4U) << c.label;
  }
}

TEST_F(LineBoxTest, TheBreakTrimmedOffALineMovesWithItWhateverBuildServesIt) {
  // Finishing takes a break off a wrapped line's end. The build keeps it while it serves the line,
  // the line once no build does; moved down afterwards, the line takes its own break along, once,
  // and not the break of the line its build went on to.
  enum THandOff { hoServed, hoAnother, hoServedAgain, hoGone };
  for (const THandOff handOff : {hoServed, hoAnother, hoServedAgain, hoGone}) {
    TOrvelRenderItem& br = Br();
    TOrvelRenderItem& otherBr = Br();
    auto build = std::make_unique<TOrvelLineBuild>(kNormal, 10, Font(10), taLeft, false);
    auto line = std::make_unique<TOrvelLineBox>(0, 0, 100, *build);
    Add(*line, Word(20));
    Add(*line, br);
    line->Finish(false, Cb);
    ASSERT_TRUE(br.Collapsed);
    const float y = br.Pos.Y;
    std::unique_ptr<TOrvelLineBox> other;
    if (handOff != hoServed) {
      other = std::make_unique<TOrvelLineBox>(10, 0, 100, *build);
      Add(*other, Word(10));
      Add(*other, otherBr);
      other->Finish(false, Cb);
    }
    const float otherY = otherBr.Pos.Y;
    if (handOff == hoServedAgain) build->Serve(*line);
    if (handOff == hoGone) build.reset();
    line->ShiftVertically(7);
    EXPECT_EQ(br.Pos.Y, y + 7) << "hand-off " << handOff;
    EXPECT_EQ(otherBr.Pos.Y, otherY) << "hand-off " << handOff;
    if (other != nullptr) {
      other->ShiftVertically(3);
      EXPECT_EQ(otherBr.Pos.Y, otherY + 3) << "hand-off " << handOff;
      EXPECT_EQ(br.Pos.Y, y + 7) << "hand-off " << handOff;
    }
  }
}

TEST_F(LineBoxTest, TrimmingDropsTrailingWhiteSpaceAndCarriesStartMarkers) {
  // A wrapped line: trailing space and break go, starts of inline boxes move to the next line,
  // outer first.
  TTestLine line = MakeLine(0, 100);
  TOrvelRenderItem& word = Word(20);
  TOrvelRenderItem& space = Space();
  TOrvelRenderItem& outer = Span(10, vaBaseline, 2);
  TOrvelRenderItem& inner = Span(10, vaBaseline, 3);
  Add(line, word);
  Add(line, space);
  Start(line, outer);
  Start(line, inner);
  EXPECT_EQ(line.UsedWidth, 35);
  const TOrvelLineItemList carried = line.Finish(false, Cb);
  ASSERT_EQ(carried.size(), 2U);
  EXPECT_EQ(carried[0].RenderItem, &outer);
  EXPECT_EQ(carried[1].RenderItem, &inner);
  EXPECT_EQ(line.Items.size(), 1U);
  EXPECT_TRUE(space.Collapsed);
  EXPECT_EQ(line.UsedWidth, 20);

  // The last line: white space behind the last word goes, and the end marker after it moves left.
  TTestLine last = MakeLine(0, 100);
  TOrvelRenderItem& span = Span();
  Start(last, span);
  Add(last, Word(20));
  TOrvelRenderItem& lastSpace = Space();
  Add(last, lastSpace);
  End(last, span);
  EXPECT_TRUE(last.Finish(true, Cb).empty());
  EXPECT_TRUE(lastSpace.Collapsed);
  EXPECT_EQ(Places(last), "0,0 0,0 20,0");
  EXPECT_EQ(last.UsedWidth, 20);
  // It keeps a trailing break.
  TTestLine lastBreak = MakeLine(0, 100);
  Add(lastBreak, Word(20));
  TOrvelRenderItem& br = Br();
  Add(lastBreak, br);
  lastBreak.Finish(true, Cb);
  EXPECT_EQ(lastBreak.Items.size(), 2U);
  EXPECT_FALSE(br.Collapsed);
}

TEST_F(LineBoxTest, EmptyLinesTakeTheStrutExceptInQuirksCells) {
  struct TCase {
    bool quirks;
    bool isLast;
    float height;
  };
  const TCase cases[] = {{false, false, 10}, {true, false, 0}, {true, true, 24}};
  for (const TCase& c : cases) {
    TTestLine line = MakeLine(0, 100, taLeft, c.quirks);
    TOrvelRenderItem& br = Br();
    br.Element->MutableCss().ComputedLineHeight = 24;
    Add(line, br);
    line.Finish(c.isLast, Cb);
    EXPECT_EQ(line.Height, c.height) << "quirks " << c.quirks << " last " << c.isLast;
  }
}

TEST_F(LineBoxTest, TextAlign) {
  struct TCase {
    uint8_t align;
    const char* places;
  };
  // Two words and a space, 50 px, on a line from 10 to 110; the trailing space goes.
  const TCase cases[] = {
      {taLeft, "10,0 30,0 40,0"},
      {taWebkitLeft, "10,0 30,0 40,0"},
      {taCenter, "35,0 55,0 65,0"},
      {taWebkitCenter, "35,0 55,0 65,0"},
      {taRight, "60,0 80,0 90,0"},
      {taWebkitRight, "60,0 80,0 90,0"},
      // 50 free of 50 used: more than a quarter, so no justification.
      {taJustify, "10,0 30,0 40,0"},
  };
  for (const TCase& c : cases) {
    TTestLine line = MakeLine(10, 110, c.align);
    Add(line, Word(20));
    Add(line, Space());
    Add(line, Word(20));
    Add(line, Space());
    line.Finish(true, Cb);
    EXPECT_EQ(Places(line), c.places) << "text-align " << int(c.align);
  }
}

TEST_F(LineBoxTest, JustifySpreadsWholePixelsAndEndsAtTheRightEdge) {
  // 300 wide, 280 used: 20 free over 6 gaps of 3.333; item k moves by the whole part of k x gap.
  TTestLine line = MakeLine(0, 300, taJustify);
  for (int i = 0; i < 4; ++i) {
    Add(line, Word(i < 3 ? 60 : 70));
    if (i < 3) Add(line, Space(10));
  }
  EXPECT_EQ(line.UsedWidth, 280);
  line.Finish(true, Cb);
  EXPECT_EQ(Places(line), "0,0 63,0 76,0 140,0 153,0 216,0 230,0");
}

TEST_F(LineBoxTest, PaddedSpanEndingAnAlignedLineKeepsItsRightPadding) {
  for (const uint8_t align : {taRight, taJustify}) {
    TTestLine line = MakeLine(0, 100, align);
    Add(line, Word(40));
    Add(line, Space());
    TOrvelRenderItem& span = Span(10, vaBaseline, 6);
    Start(line, span);
    Add(line, Word(30));
    End(line, span);
    line.Finish(true, Cb);
    // 92 used; the span's border box ends at the line's right edge.
    EXPECT_EQ(Fragments(span), align == taRight ? "58 -6 42 22" : "54 -6 46 22") << "text-align " << int(align);
  }
  // The end marker always fits, so its padding can take the line past its right edge: the line then
  // stays left-aligned and the span keeps its padding beyond the edge.
  TTestLine line = MakeLine(0, 100, taRight);
  Add(line, Word(40));
  Add(line, Space());
  TOrvelRenderItem& span = Span(10, vaBaseline, 6);
  Start(line, span);
  Add(line, Word(44));
  End(line, span);
  line.Finish(true, Cb);
  EXPECT_EQ(line.UsedWidth, 106);
  EXPECT_EQ(Fragments(span), "50 -6 56 22");
}

TEST_F(LineBoxTest, VerticalAlignOfAtomicInlines) {
  struct TCase {
    uint8_t align;
    float height;  // of the line
    float boxTop;  // the inline-block's margin-box top
    float textTop;
  };
  // A 10 px word and a 20 x 30 inline-block with line-height normal.
  const TCase cases[] = {
      {vaBaseline, 32, 0, 22},     // its bottom on the baseline; the line grows above the text
      {vaTop, 30, 0, 0},           // at the line's top
      {vaBottom, 30, 0, 20},       // at the line's bottom
      {vaMiddle, 30, 0, 11},       // its middle half the x-height above the baseline
      {vaTextTop, 30, 0, 0},       // its top at the font's ascent
      {vaTextBottom, 30, 0, 20},   // its bottom at the font's descent
      {vaSub, 30, 0, 20},          // lowered by the sub shift (2)
      {vaSuper, 34.8f, 0, 24.8f},  // raised by the super shift (2.8)
  };
  for (const TCase& c : cases) {
    TTestLine line = MakeLine(0, 200);
    TOrvelRenderItem& word = Word(10);
    TOrvelRenderItem& box = InlineBlock(20, 30, c.align);
    Add(line, word);
    Add(line, box);
    line.Finish(true, Cb);
    EXPECT_FLOAT_EQ(line.Height, c.height) << "vertical-align " << int(c.align);
    EXPECT_FLOAT_EQ(line.Items[1].Top(), c.boxTop) << "vertical-align " << int(c.align);
    EXPECT_FLOAT_EQ(word.Pos.Y, c.textTop) << "vertical-align " << int(c.align);
  }
}

TEST_F(LineBoxTest, ExplicitLineHeightCentresTheText) {
  // line-height 30 with 18 px text: 6 px above and below.
  TTestLine line(0, 200, TOrvelCssLength::Create(30, cssUnitsPx), 30, Font(18), taLeft, false);
  TOrvelRenderItem& word = Word(36, 18);
  word.Element->MutableCss().LineHeight = TOrvelCssLength::Create(30, cssUnitsPx);
  word.Element->MutableCss().ComputedLineHeight = 30;
  Add(line, word);
  line.Finish(true, Cb);
  EXPECT_EQ(line.Height, 30);
  EXPECT_EQ(word.Pos.Y, 6);
  EXPECT_FLOAT_EQ(line.Baseline, 30 - 6 - 14.4f);
  // An inline-block reaching higher than the text grows the line and its shift by the difference.
  TTestLine tall(0, 200, TOrvelCssLength::Create(30, cssUnitsPx), 30, Font(18), taLeft, false);
  TOrvelRenderItem& text = Word(36, 18);
  text.Element->MutableCss().LineHeight = TOrvelCssLength::Create(30, cssUnitsPx);
  Add(tall, text);
  Add(tall, InlineBlock(10, 40));
  tall.Finish(true, Cb);
  // The text's top is 14.4 above the baseline and 6 below the top: the block reaches 40 - 20.4 higher.
  EXPECT_FLOAT_EQ(tall.Height, 30 + 19.6f);
  EXPECT_FLOAT_EQ(text.Pos.Y, 6 + 19.6f);
  EXPECT_FLOAT_EQ(tall.Items[1].Top(), 0);
}

TEST_F(LineBoxTest, BoxesAlignedTopOrBottomKeepTheRestOfTheLineInside) {
  // line-height 10px: a 10 px word, a 20 px inline-block on the baseline (reaching 12 px above the text),
  // and two inline-blocks aligned top and bottom. The taller of those sets the line's height; only a
  // bottom-aligned box taller than the rest of the line pushes the rest down, a shorter one leaves it at
  // the top, and nothing ever reaches above the line's top.
  struct TCase {
    float topBox, bottomBox;  // heights
    float height;             // of the line
    float wordTop, baselineBoxTop, bottomBoxTop;
  };
  const TCase cases[] = {
      {40, 10, 40, 12, 0, 30},  // the top box is the tallest: the line grows below the rest
      {10, 40, 40, 30, 18, 0},  // the bottom box is the tallest: the rest moves down to end on the line's bottom
      {40, 30, 40, 20, 8, 10},  // a bottom box taller than the rest but not the tallest: the rest ends on its bottom
      {10, 10, 22, 12, 0, 12},  // neither is taller than the rest
  };
  const TOrvelCssLength tenPx = TOrvelCssLength::Create(10, cssUnitsPx);
  for (const TCase& c : cases) {
    TTestLine line(0, 300, tenPx, 10, Font(10), taLeft, false);
    TOrvelRenderItem& word = Word(10);
    word.Element->MutableCss().LineHeight = tenPx;
    TOrvelRenderItem& onBaseline = InlineBlock(20, 20);
    TOrvelRenderItem& top = InlineBlock(20, c.topBox, vaTop);
    TOrvelRenderItem& bottom = InlineBlock(20, c.bottomBox, vaBottom);
    for (TOrvelRenderItem* item : {&word, &onBaseline, &top, &bottom}) Add(line, *item);
    line.Finish(true, Cb);
    const std::string label = std::to_string(c.topBox) + " / " + std::to_string(c.bottomBox);
    EXPECT_FLOAT_EQ(line.Height, c.height) << label;
    EXPECT_FLOAT_EQ(word.Pos.Y, c.wordTop) << label;
    EXPECT_FLOAT_EQ(line.Items[1].Top(), c.baselineBoxTop) << label;
    EXPECT_FLOAT_EQ(line.Items[2].Top(), 0) << label;
    EXPECT_FLOAT_EQ(line.Items[3].Top(), c.bottomBoxTop) << label;
    for (const auto& item : line.Items) {
      EXPECT_GE(item.Top(), 0) << label;
      EXPECT_LE(item.Bottom(), line.Height) << label;
    }
  }
}

TEST_F(LineBoxTest, BoxesAlignedTopOrBottomAreMeasuredFromTheBaseline) {
  // A 40 px box (its baseline at its bottom) and a 10 px box with a 5 px bottom margin (its baseline
  // 5 px above its margin box's bottom), both aligned bottom or both top, beside a word: standing on
  // the baseline they reach from 40 above it to 5 below it, so the line is 45 px high where that
  // extent sets it (the line's height without a line-height of its own, and the text that boxes
  // aligned bottom push down, which a line as high as the taller box alone would leave hanging
  // below it); each box goes to the line's edge.
  struct TCase {
    uint8_t align;
    bool explicitLineHeight;
    float height;
    float tallTop;   // the margin-box top of the 40 px box
    float shortTop;  // and of the shorter box
    float wordTop;
  };
  const TCase cases[] = {
      {vaBottom, false, 45, 5, 30, 35},
      {vaBottom, true, 45, 5, 30, 35},
      {vaTop, false, 45, 0, 0, 0},
      {vaTop, true, 40, 0, 0, 0},
  };
  const TOrvelCssLength tenPx = TOrvelCssLength::Create(10, cssUnitsPx);
  for (const TCase& c : cases) {
    TTestLine line(0, 300, c.explicitLineHeight ? tenPx : kNormal, 10, Font(10), taLeft, false);
    TOrvelRenderItem& word = Word(10);
    if (c.explicitLineHeight) word.Element->MutableCss().LineHeight = tenPx;
    TOrvelRenderItem& tall = InlineBlock(20, 40, c.align);
    TOrvelRenderItem& small = InlineBlock(20, 10, c.align);
    small.Margins.Bottom = 5;
    for (TOrvelRenderItem* item : {&word, &tall, &small}) Add(line, *item);
    line.Finish(true, Cb);
    const std::string label = std::string(c.align == vaTop ? "top" : "bottom") + (c.explicitLineHeight ? ", 10px" : "");
    EXPECT_FLOAT_EQ(line.Height, c.height) << label;
    EXPECT_FLOAT_EQ(line.Items[1].Top(), c.tallTop) << label;
    EXPECT_FLOAT_EQ(line.Items[2].Top(), c.shortTop) << label;
    EXPECT_FLOAT_EQ(word.Pos.Y, c.wordTop) << label;
    EXPECT_LE(word.Pos.Y + 10, line.Height) << label << ": the word stays inside its line";
  }
}

TEST_F(LineBoxTest, VerticalAlignOfInlineBoxes) {
  // A 10 px word, then a span holding a 10 px word, with the span's vertical-align.
  struct TCase {
    uint8_t align;
    float height;  // of the line
    float wordTop;
    float spanTextTop;
  };
  const TCase cases[] = {
      {vaBaseline, 10, 0, 0},
      {vaSuper, 12.8f, 2.8f, 0},  // raised by the parent font's super shift: the line grows above
      {vaSub, 12, 0, 2},          // lowered by the sub shift
      {vaTop, 10, 0, 0},          // its highest item at the line's top
      {vaTextBottom, 10, 0, 0},   // the same font: its descent on the parent's
  };
  for (const TCase& c : cases) {
    TTestLine line = MakeLine(0, 200);
    TOrvelRenderItem& word = Word(10);
    TOrvelRenderItem& span = Span(10, c.align);
    TOrvelRenderItem& inner = Word(10);
    Add(line, word);
    Start(line, span);
    Add(line, inner);
    End(line, span);
    line.Finish(true, Cb);
    EXPECT_FLOAT_EQ(line.Height, c.height) << "vertical-align " << int(c.align);
    EXPECT_FLOAT_EQ(word.Pos.Y, c.wordTop) << "vertical-align " << int(c.align);
    EXPECT_FLOAT_EQ(inner.Pos.Y, c.spanTextTop) << "vertical-align " << int(c.align);
  }
}

TEST_F(LineBoxTest, OpenInlineBoxesContinueOnTheNextLine) {
  // A padded span opened on this line and a second one inside it: both get a fragment that ends with
  // the line, and continuation markers come back, outermost first.
  TTestLine line = MakeLine(0, 100);
  TOrvelRenderItem& outer = Span(10, vaBaseline, 4);
  TOrvelRenderItem& inner = Span(10, vaBaseline, 1);
  Add(line, Word(20));
  Start(line, outer);
  Add(line, Word(20));
  Start(line, inner);
  Add(line, Word(20));
  const TOrvelLineItemList carried = line.Finish(false, Cb);
  ASSERT_EQ(carried.size(), 2U);
  EXPECT_EQ(carried[0].Kind(), likContinue);
  EXPECT_EQ(carried[0].RenderItem, &outer);
  EXPECT_EQ(carried[1].RenderItem, &inner);
  EXPECT_EQ(Fragments(outer), "20 -4 45 18");
  EXPECT_EQ(Fragments(inner), "44 -1 21 12");

  // On the next line the continued span has no left padding and ends with its end marker.
  TTestLine next = MakeLine(0, 100);
  next.Top = 10;
  next.AddItem(TOrvelLbiContinue(&outer));
  Add(next, Word(20));
  End(next, outer);
  next.Finish(true, Cb);
  EXPECT_EQ(Fragments(outer), "20 -4 45 18 | 0 6 24 18");
}

}  // namespace
}  // namespace orvel
