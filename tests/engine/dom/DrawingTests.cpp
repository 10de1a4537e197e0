// What an element draws of its own box, seen in the calls that reach the test host's recording
// canvas: backgrounds with the canvas background propagated from the body to the root, borders and
// outlines, inline boxes drawn per line fragment with their decoration lines, and list markers.
// The boxes are made by hand: a test box with the rectangles and baselines a layout would give.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// Stand-ins for the element classes of body and img: the body answers IsBody, an img is replaced.
class TTestBody : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  bool IsBody() const override { return true; }
};

class TTestImage : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  bool IsReplaced() const override { return true; }
};

std::unique_ptr<TOrvelHtmlTag> MakeTag(TOrvelDocument& document, std::string_view tagName) {
  if (tagName == "body") return std::make_unique<TTestBody>(&document);
  if (tagName == "img") return std::make_unique<TTestImage>(&document);
  return nullptr;
}

// A box with the fragments, first baseline and caption heights a layout would have given it.
class TTestBox : public TOrvelRenderItem {
 public:
  using TOrvelRenderItem::TOrvelRenderItem;
  std::vector<TOrvelPosition> Fragments;
  float Baseline = NAN;  // NaN: the base's answer
  float TopCaption = 0;
  float BottomCaption = 0;

  void GetFragmentRects(std::vector<TOrvelPosition>& rects) override {
    rects.insert(rects.end(), Fragments.begin(), Fragments.end());
  }
  float FirstBaseline() override { return std::isnan(Baseline) ? TOrvelRenderItem::FirstBaseline() : Baseline; }
  float TopCaptionHeight() override { return TopCaption; }
  float BottomCaptionHeight() override { return BottomCaption; }
};

// A style sheet and what an element of the page it styles draws.
struct TCssCase {
  std::string_view Css;
  std::string_view Drawn;
};

// Every page starts from these rules; the tests add their own.
constexpr std::string_view kBaseCss = "html, body, div, p, table { display: block } li { display: list-item }";

// A page on the test host, its styles computed, its canvas log emptied.
class DrawingTest : public ::testing::Test {
 protected:
  void Load(std::string_view html, std::string_view css) {
    FPage = std::make_unique<TTestPage>(html, &Host, MakeTag);
    FPage->Cascade(std::string(kBaseCss) + " " + std::string(css));
    Host.Canvas().ClearLog();
  }

  TOrvelHtmlTag* El(std::string_view query) { return FPage->First(query); }

  // A box for the element with its content box at pos, its paddings and borders from the
  // element's computed values, as a layout would set them.
  TTestBox& Box(TOrvelElement* element, TOrvelPosition pos, TTestBox* parent = nullptr) {
    auto box = std::make_unique<TTestBox>(element);
    const TOrvelCssProperties& css = *element->GetCss();
    box->Pos = pos;
    box->Paddings = {css.PaddingLeft.Value(), css.PaddingRight.Value(), css.PaddingTop.Value(),
                     css.PaddingBottom.Value()};
    box->Borders = {css.Borders.Left.Width.Value(), css.Borders.Right.Width.Value(), css.Borders.Top.Width.Value(),
                    css.Borders.Bottom.Width.Value()};
    box->Margins = {css.MarginLeft.Value(), css.MarginRight.Value(), css.MarginTop.Value(), css.MarginBottom.Value()};
    TTestBox& made = *box;
    if (parent != nullptr)
      parent->AddChild(std::move(box));
    else
      FBoxes.push_back(std::move(box));
    return made;
  }

  // What the element drew of the box, one line per canvas call.
  std::string Drawn(TOrvelHtmlTag* element, TOrvelRenderItem& box, const TOrvelPosition* clip = nullptr, float x = 0,
                    float y = 0) {
    element->Draw(0, x, y, clip, &box);
    std::string log;
    for (const std::string& line : Host.Canvas().TakeLog()) log += line + "\n";
    return log;
  }

  TOrvelTestContainer Host;

 private:
  std::unique_ptr<TTestPage> FPage;
  std::vector<std::unique_ptr<TTestBox>> FBoxes;
};

// The canvas background (CSS 2.1 section 14.2): a root without a background of its own paints the
// body's over the whole area being drawn, and the body then paints none; a root with its own
// background leaves the body its own.
TEST_F(DrawingTest, RootPaintsTheBodysBackgroundUnlessItHasItsOwn) {
  struct TCase {
    std::string_view Css;
    std::string_view Root;
    std::string_view Body;
  };
  const TCase cases[] = {
      {"body { background: blue }",
       "SaveState\nClipRect 0 0 800 600 radii 0\nFillRoundRect 0 0 800 600 radii 0 #0000FFFF\nRestoreState\n", ""},
      {"html { background: yellow } body { background: blue }",
       "SaveState\nClipRect 0 0 800 600 radii 0\nFillRoundRect 0 0 800 600 radii 0 #FFFF00FF\nRestoreState\n",
       "SaveState\nClipRect 8 8 784 84 radii 0\nFillRoundRect 8 8 784 84 radii 0 #0000FFFF\nRestoreState\n"},
      {"body { background: transparent }", "", ""},
  };
  const TOrvelPosition clip{0, 0, 800, 600};
  for (const TCase& c : cases) {
    Load("<html><body>x</body></html>", c.Css);
    TTestBox& root = Box(El("html"), {0, 0, 800, 100});
    TTestBox& body = Box(El("body"), {8, 8, 784, 84});
    EXPECT_EQ(Drawn(El("html"), root, &clip), c.Root) << c.Css;
    EXPECT_EQ(Drawn(El("body"), body, &clip), c.Body) << c.Css;
  }
}

// An element entirely outside the area being drawn draws nothing; the root paints the area anyway.
TEST_F(DrawingTest, OnlyTheRootDrawsOutsideTheClip) {
  Load("<html><body><div>x</div></body></html>",
       "html { background: #0f0 } div { background: red; border: 1px solid black; outline: 1px solid black }");
  TTestBox& root = Box(El("html"), {0, 0, 800, 100});
  TTestBox& div = Box(El("div"), {0, 0, 800, 20});
  const TOrvelPosition below{0, 1000, 800, 600};
  EXPECT_EQ(Drawn(El("div"), div, &below), "");
  EXPECT_EQ(Drawn(El("html"), root, &below),
            "SaveState\nClipRect 0 1000 800 600 radii 0\nFillRoundRect 0 1000 800 600 radii 0 #00FF00FF\n"
            "RestoreState\n");
  // Without a clip everything is drawn.
  EXPECT_EQ(Drawn(El("div"), div),
            "SaveState\nClipRect -1 -1 802 22 radii 0\nFillRoundRect -1 -1 802 22 radii 0 #FF0000FF\nRestoreState\n"
            "DrawBorders -1 -1 802 22 left 1 solid #000000FF top 1 solid #000000FF right 1 solid #000000FF "
            "bottom 1 solid #000000FF radii 0 root 0\n"
            "DrawBorders -2 -2 804 24 left 1 solid #000000FF top 1 solid #000000FF right 1 solid #000000FF "
            "bottom 1 solid #000000FF radii 0 root 0\n");
}

// The root paints a fixed background image over the whole area being drawn.
TEST_F(DrawingTest, TheRootsFixedImageCoversTheAreaBeingDrawn) {
  Host.AddImage("sky.png", TOrvelTestImage::Solid(10, 10, TOrvelWebColor::Black()));
  Load("<html><body>x</body></html>", "html { background: url(sky.png) no-repeat fixed }");
  TTestBox& root = Box(El("html"), {0, 0, 800, 100});
  const TOrvelPosition clip{0, 300.4f, 800, 600};
  EXPECT_EQ(Drawn(El("html"), root, &clip),
            "SaveState\nClipRect 0 300 800 600 radii 0\nDrawImage image 2 0 300 800 600\nRestoreState\n");
}

// Borders around the border box rounded to whole pixels (the far edges rounded from the unrounded
// values), with the radii resolved against it; outlines around it, grown by their width, unless
// their style is none or hidden or their width 0.
TEST_F(DrawingTest, BordersAndOutlinesAroundTheBorderBox) {
  const TCssCase cases[] = {
      {"div { border: 2px solid red; border-radius: 50%; padding: 3px }",
       "DrawBorders 10 21 110 60 left 2 solid #FF0000FF top 2 solid #FF0000FF right 2 solid #FF0000FF bottom 2 "
       "solid #FF0000FF radii 55 30 55 30 55 30 55 30 root 0\n"},
      {"div { border-left: 4px double blue }",
       "DrawBorders 11 26 104 50 left 4 double #0000FFFF top 0 none #000000FF right 0 none #000000FF bottom 0 "
       "none #000000FF radii 0 root 0\n"},
      {"div { outline: 3px dashed green }",
       "DrawBorders 12 23 106 56 left 3 dashed #008000FF top 3 dashed #008000FF right 3 dashed #008000FF bottom 3 "
       "dashed #008000FF radii 0 root 0\n"},
      {"div { outline: 3px hidden green }", ""},
      {"div { outline: 0 solid green }", ""},
      {"div { outline: 3px none green }", ""},
  };
  for (const TCssCase& c : cases) {
    Load("<html><body><div>x</div></body></html>", c.Css);
    TTestBox& div = Box(El("div"), {10.4f, 20.6f, 100, 50});
    EXPECT_EQ(Drawn(El("div"), div, nullptr, 5, 5), c.Drawn) << c.Css;
  }
  // The root's borders say so.
  Load("<html><body>x</body></html>", "html { border: 1px solid black }");
  TTestBox& root = Box(El("html"), {1, 1, 798, 98});
  EXPECT_EQ(Drawn(El("html"), root),
            "DrawBorders 0 0 800 100 left 1 solid #000000FF top 1 solid #000000FF right 1 solid #000000FF bottom 1 "
            "solid #000000FF radii 0 root 1\n");
}

// A table's captions lie inside its box but outside its background and borders.
TEST_F(DrawingTest, TableCaptionsAreLeftOutOfTheBackgroundAndBorders) {
  Load("<html><body><table></table></body></html>", "table { background: red; border: 1px solid blue }");
  TTestBox& table = Box(El("table"), {1, 1, 200, 100});
  table.TopCaption = 20;
  table.BottomCaption = 10;
  EXPECT_EQ(Drawn(El("table"), table),
            "SaveState\nClipRect 0 20 202 72 radii 0\nFillRoundRect 0 20 202 72 radii 0 #FF0000FF\nRestoreState\n"
            "DrawBorders 0 20 202 72 left 1 solid #0000FFFF top 1 solid #0000FFFF right 1 solid #0000FFFF bottom 1 "
            "solid #0000FFFF radii 0 root 0\n");
}

// An image larger than its box stays where its position puts it and is clipped: its top-left
// corner shows, not its bottom-right one.
TEST_F(DrawingTest, ABackgroundImageLargerThanItsBoxKeepsItsPosition) {
  Host.AddImage("big.png", TOrvelTestImage::Solid(400, 300, TOrvelWebColor::Black()));
  Load("<html><body><div>x</div></body></html>", "div { background: url(big.png) no-repeat }");
  TTestBox& div = Box(El("div"), {10, 10, 100, 100});
  EXPECT_EQ(Drawn(El("div"), div),
            "SaveState\nClipRect 10 10 100 100 radii 0\nDrawImage image 2 10 10 400 300\nRestoreState\n");
}

// An inline box over three lines: the left border, left corners and left padding belong to the first
// fragment, the right ones to the last, top and bottom to every fragment; the background is drawn
// per fragment with the fragment's corners.
TEST_F(DrawingTest, AnInlineBorderOverThreeLines) {
  Load("<html><body><p>a <span>b c d</span></p></body></html>",
       "span { border: 2px solid red; border-radius: 4px; padding: 0 3px; margin: 0 5px; background: #ff0 }");
  TTestBox& span = Box(El("span"), {});
  // Fragments include the margins the line gave them: the left on the first line, the right on the
  // last.
  span.Fragments = {{45, 0, 105, 20}, {0, 20, 150, 20}, {0, 40, 45, 20}};
  const std::string red = "2 solid #FF0000FF";
  const std::string none = "0 none #00000000";
  const std::string fill = "#FFFF00FF\nRestoreState\n";
  EXPECT_EQ(Drawn(El("span"), span, nullptr, 10, 100),
            "SaveState\nClipRect 60 100 100 20 radii 4 4 0 0 0 0 4 4\n"
            "FillRoundRect 60 100 100 20 radii 4 4 0 0 0 0 4 4 " +
                fill + "DrawBorders 60 100 100 20 left " + red + " top " + red + " right " + none + " bottom " + red +
                " radii 4 4 0 0 0 0 4 4 root 0\n"
                "SaveState\nClipRect 10 120 150 20 radii 0\nFillRoundRect 10 120 150 20 radii 0 " +
                fill + "DrawBorders 10 120 150 20 left " + none + " top " + red + " right " + none + " bottom " + red +
                " radii 0 root 0\n"
                "SaveState\nClipRect 10 140 40 20 radii 0 0 4 4 4 4 0 0\n"
                "FillRoundRect 10 140 40 20 radii 0 0 4 4 4 4 0 0 " +
                fill + "DrawBorders 10 140 40 20 left " + none + " top " + red + " right " + red + " bottom " + red +
                " radii 0 0 4 4 4 4 0 0 root 0\n");
  // A fragment outside the clip is skipped.
  const TOrvelPosition clip{0, 125, 800, 10};
  EXPECT_EQ(Drawn(El("span"), span, &clip, 10, 100),
            "SaveState\nClipRect 10 120 150 20 radii 0\nFillRoundRect 10 120 150 20 radii 0 " + fill +
                "DrawBorders 10 120 150 20 left " + none + " top " + red + " right " + none + " bottom " + red +
                " radii 0 root 0\n");
}

// A table row paints its background in the rectangles of its cells, and draws no decoration lines
// across them: its cells' text carries them.
TEST_F(DrawingTest, ATableRowPaintsItsBackgroundPerCell) {
  Load("<html><body><table><tr><td>a</td><td>b</td></tr></table></body></html>",
       "tr { display: table-row; background: #0f0; text-decoration: underline } td { display: table-cell }");
  TTestBox& row = Box(El("tr"), {});
  row.Fragments = {{0, 0, 50, 20}, {52, 0, 50, 20}};
  EXPECT_EQ(Drawn(El("tr"), row),
            "SaveState\nClipRect 0 0 50 20 radii 0\nFillRoundRect 0 0 50 20 radii 0 #00FF00FF\nRestoreState\n"
            "SaveState\nClipRect 52 0 50 20 radii 0\nFillRoundRect 52 0 50 20 radii 0 #00FF00FF\nRestoreState\n");
}

// Decoration lines at heights taken from the font: underline 2 px below the ascent, overline at the
// content box's top, line-through half the x-height above the ascent; in the decoration colour (or
// the text colour), style and order underline, overline, line-through.
TEST_F(DrawingTest, DecorationLinesSitWhereTheFontMetricsPutThem) {
  // Font size 20: ascent 16, x-height 16. The content box starts at y 5 + 1 (border).
  const TCssCase cases[] = {
      {"a { text-decoration: underline }", "DrawLine 10 24 70 24 #000000FF width 1 style 0\n"},
      {"a { text-decoration: overline wavy; color: blue }", "DrawLine 10 6 70 6 #0000FFFF width 1 style 4\n"},
      {"a { text-decoration: line-through red dotted }", "DrawLine 10 14 70 14 #FF0000FF width 1 style 2\n"},
      {"a { text-decoration: underline line-through overline }",
       "DrawLine 10 24 70 24 #000000FF width 1 style 0\nDrawLine 10 6 70 6 #000000FF width 1 style 0\n"
       "DrawLine 10 14 70 14 #000000FF width 1 style 0\n"},
      {"a { text-decoration: none }", ""},
  };
  for (const TCssCase& c : cases) {
    Load("<html><body><p><a>ab</a></p></body></html>",
         std::string("a { font-size: 20px; border-top: 1px solid transparent } ") + std::string(c.Css));
    TTestBox& a = Box(El("a"), {});
    a.Fragments = {{10, 5, 60, 21}};
    const std::string drawn = Drawn(El("a"), a);
    const size_t line = drawn.find("DrawLine");
    EXPECT_EQ(line == std::string::npos ? "" : drawn.substr(line), c.Drawn) << c.Css;
  }
}

// A link's underline stops at the images in it (also inside a nested inline box) and resumes
// after them, at the next item when that starts further right; after a trailing image it does not
// resume, and a link around nothing but an image, white space and comments has no underline at all.
TEST_F(DrawingTest, NoUnderlineBelowAnImage) {
  Load(
      "<html><body><p><a id=mid>ab <b><img></b> cd</a><a id=end>ab <img></a><a id=only> <!--logo--><img> "
      "</a></p></body></html>",
      "a { text-decoration: underline } img { margin: 0 4px }");
  // Font size 16: the underline 12.8 + 2 below the top.
  TOrvelHtmlTag* mid = El("#mid");
  TTestBox& midBox = Box(mid, {});
  midBox.Fragments = {{0, 0, 200, 16}};
  Box(mid->GetChildren()[0], {0, 0, 48, 16}, &midBox);                // "ab "
  TTestBox& b = Box(mid->GetChildren()[1], {}, &midBox);              // b, a box of no size
  Box(mid->GetChildren()[1]->GetChildren()[0], {50, 2, 20, 12}, &b);  // img, margins 46 to 74
  Box(mid->GetChildren()[2], {80, 0, 48, 16}, &midBox);               // " cd", after a gap
  EXPECT_EQ(Drawn(mid, midBox),
            "DrawLine 0 14.8 46 14.8 #000000FF width 1 style 0\nDrawLine 80 14.8 200 14.8 #000000FF width 1 style 0\n");

  TOrvelHtmlTag* end = El("#end");
  TTestBox& endBox = Box(end, {});
  endBox.Fragments = {{0, 0, 100, 16}};
  Box(end->GetChildren()[0], {0, 0, 48, 16}, &endBox);
  Box(end->GetChildren()[1], {52, 2, 20, 12}, &endBox);
  EXPECT_EQ(Drawn(end, endBox), "DrawLine 0 14.8 48 14.8 #000000FF width 1 style 0\n");

  TOrvelHtmlTag* only = El("#only");
  TTestBox& onlyBox = Box(only, {});
  onlyBox.Fragments = {{0, 0, 40, 16}};
  Box(only->GetChildren()[2], {10, 2, 20, 12}, &onlyBox);  // after a space and a comment
  EXPECT_EQ(Drawn(only, onlyBox), "");
}

// Over two lines, each line is decorated from its own items: an image on the second line does not
// interrupt the first. A line on which the box's padding does not lie is decorated to its edge.
TEST_F(DrawingTest, EachLineOfAnInlineBoxIsDecoratedFromItsOwnItems) {
  Load("<html><body><p>x <a>ab <img> cd</a></p></body></html>",
       "a { text-decoration: underline; padding: 0 6px } img { margin: 0 4px }");
  TOrvelHtmlTag* a = El("a");
  TTestBox& box = Box(a, {});
  box.Fragments = {{100, 0, 100, 16}, {0, 16, 100, 16}};
  Box(a->GetChildren()[0], {106, 0, 48, 16}, &box);  // "ab " on the first line
  Box(a->GetChildren()[1], {10, 18, 20, 12}, &box);  // img, margins 6 to 34, on the second
  Box(a->GetChildren()[2], {40, 16, 48, 16}, &box);  // " cd"
  EXPECT_EQ(Drawn(a, box),
            "DrawLine 106 14.8 200 14.8 #000000FF width 1 style 0\n"
            "DrawLine 0 30.8 6 30.8 #000000FF width 1 style 0\nDrawLine 40 30.8 94 30.8 #000000FF width 1 style 0\n");
}

// List markers of an item whose content box is (40, 100, 300, 20), font size 16 (line height 16,
// ascent 12.8, blank 16 wide), first baseline 12.8: bullets a third of the font size, centred on the first line
// and one font size before the content box when outside; numbers in the item's list-style type
// with a ".", standing on the first baseline and ending one blank's width before the content box
// when outside, at the content box's left plus a third of the font size when inside.
TEST_F(DrawingTest, ListMarkers) {
  Host.AddImage("dot.png", TOrvelTestImage::Solid(8, 8, TOrvelWebColor::Black()));
  struct TCase {
    std::string_view Css;
    std::string_view Index;  // the list_index attribute the layout left
    std::string_view Drawn;
  };
  const TCase cases[] = {
      {"list-style: disc", "", "FillEllipse 24 105.333 5.333 5.333 #000000FF\n"},
      {"list-style: circle inside; color: red", "", "StrokeEllipse 40 105.333 5.333 5.333 #FF0000FF width 1\n"},
      {"list-style: square", "", "FillRect 24 105.333 5.333 5.333 #000000FF\n"},
      {"list-style: square; font-size: 30px; line-height: 40px", "", "FillRect 10 115 10 10 #000000FF\n"},
      {"list-style: decimal", "3", "DrawText \"3.\" font F #000000FF -8 100 32 16\n"},
      {"list-style: decimal inside", "3", "DrawText \"3.\" font F #000000FF 13 100 32 16\n"},
      {"list-style: decimal", "12", "DrawText \"12.\" font F #000000FF -24 100 48 16\n"},
      {"list-style: decimal", "x", "DrawText \"0.\" font F #000000FF -8 100 32 16\n"},
      {"list-style: decimal-leading-zero", "7", "DrawText \"07.\" font F #000000FF -24 100 48 16\n"},
      {"list-style: lower-roman", "4", "DrawText \"iv.\" font F #000000FF -24 100 48 16\n"},
      {"list-style: upper-alpha", "28", "DrawText \"AB.\" font F #000000FF -24 100 48 16\n"},
      {"list-style: none", "3", ""},
      // An image marker is the image at its own size, moved left by what it is wider than a bullet.
      {"list-style: disc inside url(dot.png)", "", "DrawImage image 15 37.333 105.333 8 8\n"},
      // An image that is not there leaves the bullet of the type.
      {"list-style: disc inside url(missing.png)", "", "FillEllipse 40 105.333 5.333 5.333 #000000FF\n"},
      // A box that clips its overflow clips its marker to its content box.
      {"list-style: disc inside; overflow: hidden", "",
       "SaveState\nClipRect 40 100 300 20 radii 0\nFillEllipse 40 105.333 5.333 5.333 #000000FF\nRestoreState\n"},
  };
  for (const TCase& c : cases) {
    Load("<html><body><ul><li list_index=\"" + std::string(c.Index) + "\">x</li></ul></body></html>",
         "li { " + std::string(c.Css) + " }");
    TTestBox& li = Box(El("li"), {40, 100, 300, 20});
    li.Baseline = 12.8f;
    std::string expected(c.Drawn);  // "font F" is the item's font
    if (const size_t at = expected.find("font F"); at != std::string::npos)
      expected.replace(at, 6, "font " + std::to_string(El("li")->GetCss()->Font));
    EXPECT_EQ(Drawn(El("li"), li), expected) << c.Css << " list_index " << c.Index;
  }
}

}  // namespace
}  // namespace orvel
