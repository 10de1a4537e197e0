// The element classes that translate presentational attributes, act on clicks or feed the
// document: tables, anchors, body, font, lists, hr, div, p, br, comments and CDATA.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElTable.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {


// The border styles of the four sides, as "left top right bottom" style codes.
std::string BorderStyles(const TOrvelCssProperties& css) {
  // The parts are joined as left, top, right, bottom, not in the CSS shorthand order of top,
  // right, bottom, left, so every expected string below must list the sides in this order.
  const TOrvelCssBorders& b = css.Borders;
  return std::to_string(b.Left.Style) + " " + std::to_string(b.Top.Style) + " " + std::to_string(b.Right.Style) + " " +
         std::to_string(b.Bottom.Style);
}

TEST(TableAttributes, FrameChoosesTheSidesOfTheTablesBorder) {
  struct TCase {
    const char* Frame;
    const char* Styles;  // left top right bottom; 9 outset, 4 solid, 0 none
  };
  // An empty frame and the unknown "lhs" both keep all four sides outset, as a plain border=1
  // would. "BELOW" shows that the value is matched ignoring case. For "hsides", the result "0 9 0
  // 9" means the top and bottom are outset and the left and right have no border.
  const TCase cases[] = {
      {"", "9 9 9 9"},       {"void", "0 0 0 0"},  {"box", "4 4 4 4"},   {"border", "4 4 4 4"}, {"hsides", "0 9 0 9"},
      {"vsides", "9 0 9 0"}, {"above", "0 9 0 0"}, {"BELOW", "0 0 0 9"}, {"lhs", "9 9 9 9"},
  };
  for (const TCase& c : cases) {
    // The frame value is quoted, so the empty case still gives a well-formed attribute. With
    // border=1, each side that is drawn should get a width of 1.
    TTestDocument page(std::string("<!DOCTYPE html><table id=t border=1 frame='") + c.Frame + "'><tr><td>x</table>");
    EXPECT_EQ(BorderStyles(page.Css("#t")), c.Styles) << "frame " << c.Frame;
    // Styles[2] is the top's code, because the string is "L T R B" with single spaces. For "above"
    // ("0 9 0 0") it is '9', so the top width is 1. For "BELOW" ("0 0 0 9") it is '0', so the top
    // width is 0.
    EXPECT_EQ(page.Css("#t").Borders.Top.Width.Value(), c.Styles[2] == '0' ? 0 : 1) << "frame " << c.Frame;
  }
}

TEST(TableAttributes, BorderRulesAndPaddingReachTheCells) {
  struct TCase {
    const char* Attributes;
    const char* TableStyles;
    float TableWidth;
    const char* CellStyles;
    float CellTopWidth, CellLeftWidth;
    uint8_t Collapse;
  };
  // With border=2, the table is 2 wide but the cells are only 1. The non-numeric border=yes counts
  // as 1. Every rules value except none switches both table and cell to collapse, even groups,
  // which draws no cell borders. For rows the cells get solid tops and bottoms, top width 1 and
  // left width 0. For cols it is the reverse.
  const TCase cases[] = {
      {"", "0 0 0 0", 0, "0 0 0 0", 0, 0, bcSeparate},
      {"border=0", "0 0 0 0", 0, "0 0 0 0", 0, 0, bcSeparate},
      {"border=2", "9 9 9 9", 2, "8 8 8 8", 1, 1, bcSeparate},
      {"border=yes", "9 9 9 9", 1, "8 8 8 8", 1, 1, bcSeparate},
      {"rules=ROWS", "0 0 0 0", 0, "0 4 0 4", 1, 0, bcCollapse},
      {"rules=cols", "0 0 0 0", 0, "4 0 4 0", 0, 1, bcCollapse},
      {"rules=all", "0 0 0 0", 0, "4 4 4 4", 1, 1, bcCollapse},
      {"rules=groups", "0 0 0 0", 0, "0 0 0 0", 0, 0, bcCollapse},
      {"rules=none", "0 0 0 0", 0, "0 0 0 0", 0, 0, bcSeparate},
  };
  for (const TCase& c : cases) {
    // The attributes follow "id=t ", so the empty case yields a table with no attributes besides
    // its id.
    TTestDocument page(std::string("<!DOCTYPE html><table id=t ") + c.Attributes + "><tr><td id=c>x</table>");
    EXPECT_EQ(BorderStyles(page.Css("#t")), c.TableStyles) << c.Attributes;
    EXPECT_EQ(page.Css("#t").Borders.Left.Width.Value(), c.TableWidth) << c.Attributes;
    EXPECT_EQ(BorderStyles(page.Css("#c")), c.CellStyles) << c.Attributes;
    EXPECT_EQ(page.Css("#c").Borders.Top.Width.Value(), c.CellTopWidth) << c.Attributes;
    EXPECT_EQ(page.Css("#c").Borders.Left.Width.Value(), c.CellLeftWidth) << c.Attributes;
    // Both the table and its cell are checked, because the rules cases are expected to set
    // collapse on each of them.
    EXPECT_EQ(page.Css("#t").BorderCollapse, c.Collapse) << c.Attributes;
    EXPECT_EQ(page.Css("#c").BorderCollapse, c.Collapse) << c.Attributes;
  }
}

TEST(TableAttributes, SizesSpacingPaddingAndColours) {
  // The second table carries refused values, width=0 and cellspacing=x. It shows what stays when
  // an attribute does not parse.
  TTestDocument page(
      "<!DOCTYPE html><table id=t width=50% height=40 cellspacing=4 cellpadding=5 bgcolor=red align=CENTER>"
      "<tr id=r height=30 bgcolor=blue><td id=c width=0 height=20% bgcolor=lime>x</table>"
      "<table id=u width=0 cellspacing=x><tr><td id=d>y</table>");
  const TOrvelCssProperties& t = page.Css("#t");
  EXPECT_EQ(t.Width.Units(), cssUnitsPercentage);
  EXPECT_EQ(t.Width.Value(), 50);
  EXPECT_EQ(t.Height.Value(), 40);
  // A single cellspacing value sets the horizontal and the vertical spacing alike.
  EXPECT_EQ(t.BorderSpacingX.Value(), 4);
  EXPECT_EQ(t.BorderSpacingY.Value(), 4);
  // align=CENTER, in upper case, turns both horizontal margins into keywords rather than lengths.
  EXPECT_TRUE(t.MarginLeft.IsKeyword());
  EXPECT_TRUE(t.MarginRight.IsKeyword());
  // Declared returns the declared value as text, with colours written as #rrggbbaa. So red reads
  // as #ff0000ff.
  EXPECT_EQ(Declared(page.Tag("#t"), "background-color"), "#ff0000ff");
  EXPECT_EQ(page.Css("#r").Height.Value(), 30);
  EXPECT_EQ(Declared(page.Tag("#r"), "background-color"), "#0000ffff");
  const TOrvelCssProperties& c = page.Css("#c");
  // The table's cellpadding of 5 lands on its cell; the left and bottom sides are sampled.
  EXPECT_EQ(c.PaddingLeft.Value(), 5);
  EXPECT_EQ(c.PaddingBottom.Value(), 5);
  EXPECT_TRUE(c.Width.IsKeyword()) << "a width of 0 is refused";
  EXPECT_EQ(c.Height.Units(), cssUnitsPercentage);
  EXPECT_EQ(Declared(page.Tag("#c"), "background-color"), "#00ff00ff");
  // With its attributes refused, #u keeps a keyword width, a border spacing of 2, and a cell
  // padding of 1 on #d.
  EXPECT_TRUE(page.Css("#u").Width.IsKeyword());
  EXPECT_EQ(page.Css("#u").BorderSpacingX.Value(), 2) << "the user-agent spacing stays";
  EXPECT_EQ(page.Css("#d").PaddingLeft.Value(), 1);
}

TEST(TableAttributes, CellAlignment) {
  TTestDocument page(
      "<!DOCTYPE html><div style='text-align: right'><table><tr><th id=h>h</th><td id=d valign=top>d</td></tr>"
      "<tr align=right id=r><td id=rd>r</td><td id=own align=center>o</td><th id=rh>p</th></tr></table></div>");
  // A th with no align gets taCenter, while every alignment that comes from an align attribute
  // below is a taWebkit value.
  EXPECT_EQ(page.Css("#h").TextAlign, taCenter) << "a th is centred";
  // The d cell has no align of its own and sits in a row without align, yet it gets taLeft despite
  // the div's text-align of right.
  EXPECT_EQ(page.Css("#d").TextAlign, taLeft) << "whatever the ancestors say";
  EXPECT_EQ(page.Css("#d").VerticalAlign, vaTop);
  EXPECT_EQ(page.Css("#r").TextAlign, taWebkitRight);
  // The row's align reaches both a td and a th in that row.
  EXPECT_EQ(page.Css("#rd").TextAlign, taWebkitRight) << "the row's align";
  EXPECT_EQ(page.Css("#rh").TextAlign, taWebkitRight);
  // When a cell has its own align, it wins over the row's.
  EXPECT_EQ(page.Css("#own").TextAlign, taWebkitCenter) << "the cell's own align first";
}

TEST(TableAttributes, ATableKeepsOnlyItsOwnParts) {
  TTestDocument page("<!DOCTYPE html><p>x</p>");
  TOrvelDocument& document = *page.Document;
  TOrvelElement* table = document.CreateElement("table", {});
  // A tr is refused when appended straight to the table, as are a div and a text input.
  EXPECT_FALSE(table->AppendChild(document.CreateElement("tr", {})));
  EXPECT_FALSE(table->AppendChild(document.CreateElement("div", {})));
  EXPECT_FALSE(table->AppendChild(document.CreateElement("input", {{"type", "text"}})));
  // A hidden input is accepted, and its type matches even though it is written "Hidden".
  EXPECT_TRUE(table->AppendChild(document.CreateElement("input", {{"type", "Hidden"}})));
  for (const char* tag : {"caption", "colgroup", "thead", "tbody", "tfoot", "style", "script", "form", "template"})
    EXPECT_TRUE(table->AppendChild(document.CreateElement(tag, {}))) << tag;
  // The total of 10 is the hidden input plus the nine tags in the loop; the refused children were
  // never added.
  EXPECT_EQ(table->GetChildren().size(), 10u);
}

TEST(Anchors, ClicksGoToTheHostAndNeverBubble) {
  TTestDocument page("<!DOCTYPE html><div id=d><a id=a href=x.html><span id=s>t</span></a><a id=n>no</a></div>");
  TOrvelTestContainer& host = page.Host;
  // Clicking an anchor that has an href reports that href to the host's anchor list and returns
  // true.
  EXPECT_TRUE(page.Find("#a")->OnClick());
  EXPECT_EQ(host.AnchorClicks, std::vector<std::string>{"x.html"});
  EXPECT_TRUE(host.ElementClicks.empty()) << "an anchor is not offered to the element-click callback";

  // A click on the span inside the anchor goes to the element-click callback once, for the span.
  // The anchor then follows its link, and the div above is never offered the click.
  EXPECT_TRUE(page.Find("#s")->OnClick());
  ASSERT_EQ(host.ElementClicks.size(), 1u) << "the span first, then the anchor, and nothing above it";
  EXPECT_EQ(host.ElementClicks[0], page.Find("#s"));
  EXPECT_EQ(host.AnchorClicks.size(), 2u);

  // An anchor without href still returns true from OnClick but reports nothing to the host.
  EXPECT_TRUE(page.Find("#n")->OnClick());
  EXPECT_EQ(host.AnchorClicks.size(), 2u) << "no href, no link";
  EXPECT_EQ(host.ElementClicks.size(), 1u);

  // Once the host's callback returns true, the click counts as handled by the span, so the
  // anchor's link is not followed.
  host.OnElementClick = [](TOrvelElement*) { return true; };
  EXPECT_TRUE(page.Find("#s")->OnClick());
  EXPECT_EQ(host.AnchorClicks.size(), 2u) << "the host handled the span's click";
}

TEST(Anchors, OnlyLinksMatchTheLinkPseudoClass) {
  TTestDocument page("<!DOCTYPE html><a id=a href=x.html>x</a><a id=n name=m>y</a><a id=e href=''>z</a>");
  EXPECT_EQ(page.Css("#a").Color, TOrvelWebColor::Create(0, 0, 255, 255));
  EXPECT_NE(page.Css("#a").TextDecorationLine & 1, 0);
  EXPECT_EQ(page.Css("#a").Cursor, "pointer");
  // A name-only anchor and one with an empty href both style as plain text: black, with no
  // decoration line.
  for (const char* id : {"#n", "#e"}) {
    EXPECT_EQ(page.Css(id).Color, TOrvelWebColor::Black()) << id;
    EXPECT_EQ(page.Css(id).TextDecorationLine, 0) << id;
  }
}

// The link state follows the address through every change: taken away, the anchor looks as one
// loaded without it; given back, as a link again.
TEST(Anchors, AnAddressTakenAwayEndsTheLink) {
  TTestDocument page("<!DOCTYPE html><a id=a href=x.html><i id=i>x</i></a>");
  TOrvelDocument& document = *page.Document;
  // Each change sits between BeginUpdate and EndUpdate, with Changed in between, so the checks
  // that follow read the styles recomputed for the new href.
  const auto setHref = [&](const char* href) {
    document.BeginUpdate();
    page.Find("#a")->SetAttribute("href", href);
    document.Changed();
    document.EndUpdate();
  };
  // An empty href ends the link, as in the previous test.
  setHref("");
  EXPECT_EQ(page.Css("#a").Color, TOrvelWebColor::Black());
  EXPECT_EQ(page.Css("#a").TextDecorationLine, 0);
  // The i inside the anchor takes its colour from the anchor, so it also turns black.
  EXPECT_EQ(page.Css("#i").Color, TOrvelWebColor::Black()) << "inherited from the anchor";
  setHref("y.html");
  EXPECT_EQ(page.Css("#a").Color, TOrvelWebColor::Create(0, 0, 255, 255));
  EXPECT_NE(page.Css("#a").TextDecorationLine & 1, 0);
}

TEST(LegacyElements, FontSizesColoursAndFaces) {
  struct TCase {
    const char* Size;
    const char* Keyword;
  };
  // Each size is compared against the keyword in the case. "+1" and "-1" are relative sizes, and
  // "7" is absolute. Out-of-range values clamp: "+9" gives xx-large and "-9" gives x-small. Values
  // that do not parse, "x" and "+x", give medium. Surrounding spaces are trimmed, so " 2 " gives
  // small.
  const TCase cases[] = {{"+1", "large"},  {"-1", "small"},  {"-2", "x-small"},  {"7", "xx-large"},
                         {"x", "medium"},  {"1", "x-small"}, {"+9", "xx-large"}, {"-9", "x-small"},
                         {"5", "x-large"}, {"+x", "medium"}, {" 2 ", "small"}};
  for (const TCase& c : cases) {
    TTestDocument page(std::string("<!DOCTYPE html><font id=f size='") + c.Size +
                       "'>x</font><span id=r style='font-size: " + c.Keyword + "'>y</span>");
    // The two computed sizes are compared with each other, so the test does not depend on how many
    // pixels each keyword maps to.
    EXPECT_EQ(page.Css("#f").GetFontSize(), page.Css("#r").GetFontSize()) << "size " << c.Size << " " << c.Keyword;
  }
  TTestDocument page("<!DOCTYPE html><font id=f color=red face='Courier New'>x</font>");
  EXPECT_EQ(page.Css("#f").Color.R, 255);
  // The face only has to appear somewhere in FontFamily, because the family may hold more than the
  // face.
  EXPECT_NE(page.Css("#f").FontFamily.find("Courier New"), std::string::npos) << page.Css("#f").FontFamily;
}

TEST(LegacyElements, ListTypesAndAlignment) {
  struct TCase {
    const char* Markup;
    uint8_t Type;
  };
  // For ol, "a" and "A" give different types, so the match is case-sensitive there. The unknown
  // "v" and "B" fall back to the same value as "1". For ul, "SQUARE" matches ignoring case, and
  // the unknown "a" falls back to the same value as "disc".
  const TCase cases[] = {
      {"<ol id=l type=1>", 6},      {"<ol id=l type=a>", 14},   {"<ol id=l type=A>", 18}, {"<ol id=l type=i>", 17},
      {"<ol id=l type=I>", 20},     {"<ol id=l type=v>", 6},    {"<ol id=l type=B>", 6},  {"<ul id=l type=SQUARE>", 3},
      {"<ul id=l type=circle>", 1}, {"<ul id=l type=disc>", 2}, {"<ul id=l type=a>", 2},
  };
  for (const TCase& c : cases) {
    TTestDocument page(std::string("<!DOCTYPE html>") + c.Markup + "<li>x</li>");
    EXPECT_EQ(page.Css("#l").ListStyleType, c.Type) << c.Markup;
  }
  TTestDocument page("<!DOCTYPE html><ol id=o align=right><li>x</ol><ul id=u align=center><li>y</ul>");
  EXPECT_EQ(page.Css("#o").TextAlign, taWebkitRight);
  EXPECT_EQ(page.Css("#u").TextAlign, taWebkitCenter);
}

TEST(LegacyElements, HorizontalRules) {
  TTestDocument page(
      "<!DOCTYPE html><hr id=a size=1 noshade><hr id=b size=5><hr id=c color=red width=50%><hr id=d size=x>");
  const TOrvelCssProperties& a = page.Css("#a");
  // With size=1 and noshade, the height and the bottom border width are 0, and the top border is
  // solid.
  EXPECT_EQ(a.Height.Value(), 0);
  EXPECT_EQ(a.Borders.Bottom.Width.Value(), 0);
  EXPECT_EQ(a.Borders.Top.Style, bsSolid);
  // A size of 5 gives a height of 3 and an inset top border.
  EXPECT_EQ(page.Css("#b").Height.Value(), 3);
  EXPECT_EQ(page.Css("#b").Borders.Top.Style, bsInset);
  const TOrvelCssProperties& c = page.Css("#c");
  // A color attribute makes the borders solid and red, and also declares a red background.
  EXPECT_EQ(c.Borders.Left.Style, bsSolid);
  EXPECT_EQ(c.Borders.Left.Color, TOrvelWebColor::Create(255, 0, 0, 255));
  EXPECT_EQ(Declared(page.Tag("#c"), "background-color"), "#ff0000ff");
  EXPECT_EQ(c.Width.Units(), cssUnitsPercentage);
  // The unparsable size=x leaves a keyword height and a bottom border width of 1.
  EXPECT_TRUE(page.Css("#d").Height.IsKeyword());
  EXPECT_EQ(page.Css("#d").Borders.Bottom.Width.Value(), 1);
}

TEST(LegacyElements, BodyDivParagraphAndBreak) {
  TTestDocument page(
      "<!DOCTYPE html><style>body { overflow: hidden }</style><body bgcolor=yellow text=red>"
      "<div id=d align=center>x</div><p id=p align=RIGHT>y</p><p id=q>z<br id=br></p></body>");
  const TOrvelElement* body = page.Find("body");
  EXPECT_TRUE(body->IsBody());
  EXPECT_EQ(body->GetCss()->Color.R, 255);
  EXPECT_EQ(Declared(body->AsHtmlTag(), "background-color"), "#ffff00ff");
  // The body's overflow stays at 0 even though the sheet sets it to hidden.
  EXPECT_EQ(body->GetCss()->Overflow, 0) << "the root's overflow is visible, so the body's is too";
  EXPECT_EQ(page.Css("#d").TextAlign, taWebkitCenter);
  EXPECT_EQ(page.Css("#p").TextAlign, taWebkitRight);
  // A p without align declares text-align as "none".
  EXPECT_EQ(Declared(page.Tag("#q"), "text-align"), "none");
  EXPECT_TRUE(page.Find("#br")->IsLineBreak());

  // Once html sets overflow auto, the body keeps the nonzero overflow from the sheet.
  TTestDocument scrolled("<!DOCTYPE html><style>html { overflow: auto } body { overflow: hidden }</style><p>x</p>");
  EXPECT_NE(scrolled.Css("body").Overflow, 0);
}

TEST(LegacyElements, CommentsAndCDataCountInTheTextContent) {
  TTestDocument page("<!DOCTYPE html><p id=p>a<!--b-->c</p><svg id=s><desc><![CDATA[d e]]></desc></svg>");
  // The comment's text counts toward the content: "a" + "b" + "c" gives "abc". The CDATA in the
  // svg gives "d e" with its space.
  EXPECT_EQ(page.Find("#p")->GetTextContent(), "abc");
  EXPECT_EQ(page.Find("#s")->GetTextContent(), "d e");
  // Children[1] is the comment between the two text nodes.
  EXPECT_EQ(page.Find("#p")->GetChildren()[1]->CreateRenderItem(nullptr), nullptr) << "a comment makes no box";
}

}  // namespace
}  // namespace orvel
