// Whole pages built into documents, with their computed values checked at a few points: an
// article, a form, nested lists, a table with column groups, and the program's tutorial page
// switched from step to step the way its window does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <typeindex>

#include "engine/dom/Document.h"
#include "engine/dom/ElInput.h"
#include "engine/dom/ElTextInput.h"
#include "engine/dom/HtmlTag.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// Keyword indices of the computed values that these pages check.
enum : uint8_t { kFontStyleItalic = 1, kTextAlignCenter = 2, kVerticalAlignMiddle = 5, kBorderBox = 1 };

TEST(Pages, AnArticle) {
  // The checks below are derived from the style sheet. Body line height is 16 × 1.5 = 24. h1 is
  // 2em of 16 = 32, with margin .5em = 16 and line height 1.5 × 32 = 48. .lead is 1.25em × 16 =
  // 20, so its 1em indent is 20 and em inherits 20.
  TTestDocument page(R"(<!DOCTYPE html><html lang=de><head><title>Artikel</title><style>
    body { font: 16px/1.5 serif; margin: 0 auto; max-width: 600px }
    h1 { font-size: 2em; margin: 0 0 .5em }
    article p { margin: 0 0 1em; text-indent: 1em }
    .lead { font-weight: bold; font-size: 1.25em }
    blockquote { border-left: 4px solid #ccc; padding-left: 12px }
    </style></head><body><article id=art><h1 id=title>Überschrift</h1>
    <p class=lead id=lead>Erster Absatz mit <em id=em>Betonung</em> und <a href="#x" id=link>Link</a>.</p>
    <blockquote id=quote><p>Zitat</p></blockquote>
    <p id=last>Mit <code id=code>code()</code> und <strong id=strong>fett</strong>.</p></article></body></html>)");
  // The title text reaches the host as the window caption.
  EXPECT_EQ(page.Host.Caption, "Artikel");
  const TOrvelCssProperties& body = page.Css("body");
  EXPECT_EQ(body.MaxWidth.Value(), 600);
  // An auto margin stays a keyword rather than becoming a number.
  EXPECT_TRUE(body.MarginLeft.IsKeyword()) << "auto";
  EXPECT_EQ(body.MarginTop.Value(), 0);
  EXPECT_EQ(body.ComputedLineHeight, 24);
  EXPECT_EQ(page.Css("#art").Display, dispBlock);
  EXPECT_EQ(page.Css("#title").GetFontSize(), 32);
  EXPECT_EQ(page.Css("#title").MarginBottom.Value(), 16);
  EXPECT_EQ(page.Css("#title").ComputedLineHeight, 48) << "the factor is inherited, not the pixels";
  EXPECT_EQ(page.Css("#lead").GetFontSize(), 20);
  EXPECT_EQ(page.Css("#lead").FontWeight.Value(), 700);
  EXPECT_EQ(page.Css("#lead").TextIndent.Value(), 20);
  EXPECT_EQ(page.Css("#em").FontStyle, kFontStyleItalic);
  EXPECT_EQ(page.Css("#em").GetFontSize(), 20);
  EXPECT_EQ(page.Css("#link").Color, TOrvelWebColor::Create(0, 0, 255, 255));
  EXPECT_EQ(page.Css("#quote").Borders.Left.Width.Value(), 4);
  EXPECT_EQ(page.Css("#quote").Borders.Left.Color, TOrvelWebColor::Create(0xcc, 0xcc, 0xcc, 255));
  EXPECT_EQ(page.Css("#quote").PaddingLeft.Value(), 12);
  // The page sets no blockquote margin, so the 40 comes from the default rules.
  EXPECT_EQ(page.Css("#quote").MarginLeft.Value(), 40);
  EXPECT_EQ(page.Css("#code").GetFontSize(), 13) << "monospace text is 13 px by default";
  EXPECT_EQ(page.Css("#strong").FontWeight.Value(), 700);
  // The words of the paragraph have their own boxes under the paragraph's.
  const TOrvelElement* lead = page.Find("#lead");
  // The render tree must exist for the checks below: the first word's item is a child of the
  // paragraph's item, and the root item belongs to the root element.
  ASSERT_NE(lead->GetRenderItem(), nullptr);
  EXPECT_EQ(lead->GetChildren().front()->GetRenderItem()->Parent, lead->GetRenderItem());
  EXPECT_EQ(page.Document->RootItem->Element, page.Document->Root);
}

TEST(Pages, AForm) {
  TTestDocument page(R"(<!DOCTYPE html><form id=f action=x><fieldset id=fs><legend id=lg>Daten</legend>
    <label for=n id=l>Name</label> <input id=n name=name type=text value=a> <input type=password id=pw><br>
    <textarea id=ta>t</textarea><input type=checkbox id=cb checked> <input type=radio id=rb>
    <button id=b>OK</button> <input type=submit id=s value=Senden><input type=hidden id=h></fieldset></form>)");
  struct TCase {
    const char* Id;
    std::type_index Class;
  };
  const TCase classes[] = {
      {"#n", typeid(TOrvelElTextInput)},   {"#pw", typeid(TOrvelElTextInput)}, {"#ta", typeid(TOrvelElTextArea)},
      {"#cb", typeid(TOrvelElCheckbox)},   {"#rb", typeid(TOrvelElRadio)},     {"#b", typeid(TOrvelElButton)},
      {"#s", typeid(TOrvelElInputButton)}, {"#l", typeid(TOrvelElLabel)},      {"#h", typeid(TOrvelHtmlTag)}};
  // typeid on the dereferenced pointer gives the dynamic class. Each control's class is chosen by
  // tag and type, and the hidden input stays a plain tag.
  for (const TCase& c : classes) EXPECT_EQ(std::type_index(typeid(*page.Find(c.Id))), c.Class) << c.Id;
  // The lookup falls back to the name attribute, since no element has the id "name".
  EXPECT_EQ(page.Document->GetElementByIdOrName("name"), page.Find("#n"));
  EXPECT_EQ(page.Css("#f").Display, dispBlock);
  const TOrvelCssProperties& fieldset = page.Css("#fs");
  EXPECT_EQ(fieldset.Borders.Top.Width.Value(), 2);
  EXPECT_EQ(fieldset.Borders.Top.Style, bsGroove);
  EXPECT_EQ(fieldset.PaddingTop.Value(), 5.6f);
  EXPECT_EQ(fieldset.PaddingLeft.Value(), 12);
  EXPECT_EQ(page.Css("#lg").PaddingLeft.Value(), 2);
  const TOrvelCssProperties& input = page.Css("#n");
  EXPECT_EQ(input.Display, dispInlineBlock);
  EXPECT_EQ(input.FontFamily, "sans-serif");
  EXPECT_EQ(input.BoxSizing, kBorderBox);
  EXPECT_EQ(input.PaddingLeft.Value(), 4);
  EXPECT_EQ(input.PaddingTop.Value(), 2);
  EXPECT_EQ(input.VerticalAlign, kVerticalAlignMiddle);
  EXPECT_EQ(page.Css("#ta").PaddingTop.Value(), 4);
  EXPECT_EQ(page.Css("#b").GetFontSize(), 13.333f);
  EXPECT_EQ(page.Css("#b").PaddingLeft.Value(), 14);
  EXPECT_EQ(page.Css("#s").PaddingTop.Value(), 4);
  EXPECT_EQ(page.Css("#h").Display, dispNone);
  EXPECT_EQ(page.Css("#cb").VerticalAlign, kVerticalAlignMiddle);
}

TEST(Pages, NestedLists) {
  TTestDocument page(R"(<!DOCTYPE html><ol id=o1 type=A><li id=a1>a<ol id=o2><li>b<ul id=u1><li id=c>c
    <ul id=u2><li>d</ul></ul></ol><li id=a2>e</ol><ul id=u3 style="list-style: square inside"><li>x</ul>
    <dl id=dl><dt id=dt>t<dd id=dd>d</dl><ul id=u4><li><ul id=u6><li>z</ul><ol id=o3><li><ul id=u5><li>y</ul></ol></ul>)");
  struct TCase {
    const char* Id;
    uint8_t Type;
    float MarginTop;
  };
  const TCase cases[] = {{"#o1", 18, 16},       {"#o2", 6, 0},         {"#u1", lstSquare, 0},
                         {"#u2", lstSquare, 0}, {"#u4", lstDisc, 16},  {"#u6", lstCircle, 0},
                         {"#o3", 6, 0},         {"#u5", lstSquare, 0}, {"#u3", lstSquare, 16}};
  for (const TCase& c : cases) {
    // Unordered lists step disc, circle, square by nesting depth, counting list ancestors of
    // either kind. #u5 sits under #u4 and #o3, so it gets square. Top-level lists have a top
    // margin of 16 and nested ones 0, and every list has padding-left 40.
    EXPECT_EQ(page.Css(c.Id).ListStyleType, c.Type) << c.Id;
    EXPECT_EQ(page.Css(c.Id).MarginTop.Value(), c.MarginTop) << c.Id;
    EXPECT_EQ(page.Css(c.Id).PaddingLeft.Value(), 40) << c.Id;
  }
  EXPECT_EQ(page.Css("#a1").Display, dispListItem);
  // Items take ListStyleType from their list, so type=A on #o1 reaches #a1.
  EXPECT_EQ(page.Css("#a1").ListStyleType, 18) << "inherited by the items";
  // The inline style on #u3 sets both the square type and the inside position.
  EXPECT_EQ(page.Css("#u3").ListStylePosition, lspInside);
  EXPECT_EQ(page.Css("#dt").Display, dispBlock);
  EXPECT_EQ(page.Css("#dd").MarginLeft.Value(), 40);
  EXPECT_EQ(page.Css("#dl").MarginBottom.Value(), 16);
}

TEST(Pages, ATableWithColumnGroups) {
  TTestDocument page(R"(<!DOCTYPE html><table id=t border=1 cellpadding=3><caption id=cap>Cap</caption>
    <colgroup id=cg span=2><col id=c1 width=50><col id=c2></colgroup>
    <thead id=th><tr><th id=h1>A<th>B</thead><tbody id=tb><tr id=r1><td id=d1>1<td>2</tr></tbody>
    <tfoot id=tf><tr><td colspan=2>f</td></tr></tfoot></table>)");
  struct TCase {
    const char* Id;
    uint8_t Display;
  };
  const TCase displays[] = {{"#t", dispTable},
                            {"#cap", dispTableCaption},
                            {"#cg", dispTableColumnGroup},
                            {"#c1", dispTableColumn},
                            {"#th", dispTableHeaderGroup},
                            {"#tb", dispTableRowGroup},
                            {"#tf", dispTableFooterGroup},
                            {"#r1", dispTableRow},
                            {"#d1", dispTableCell}};
  // Each table part gets its display from its tag. th is centered and bold, and cellpadding=3 pads
  // the cells.
  for (const TCase& c : displays) EXPECT_EQ(page.Css(c.Id).Display, c.Display) << c.Id;
  EXPECT_EQ(page.Css("#cap").TextAlign, kTextAlignCenter);
  EXPECT_EQ(page.Css("#h1").TextAlign, kTextAlignCenter);
  EXPECT_EQ(page.Css("#h1").FontWeight.Value(), 700);
  const TOrvelCssProperties& cell = page.Css("#d1");
  EXPECT_EQ(cell.PaddingTop.Value(), 3);
  // border=1 gives the cells a 1px inset border and the table an outset one.
  EXPECT_EQ(cell.Borders.Top.Style, bsInset);
  EXPECT_EQ(cell.Borders.Top.Width.Value(), 1);
  EXPECT_EQ(cell.VerticalAlign, kVerticalAlignMiddle) << "through the row from the row group";
  EXPECT_EQ(page.Css("#t").BorderSpacingX.Value(), 2);
  EXPECT_EQ(page.Css("#t").Borders.Top.Style, bsOutset);
  EXPECT_EQ(page.Find("#c1")->GetAttribute("width", ""), "50");
  EXPECT_TRUE(page.Document->TableItems.empty()) << "the fix-up ran and let go of its list";
  // The fix-up empties TableItems once it is done. The last child of the root item is expected to
  // hold the table item first.
  EXPECT_EQ(KindOf(page.Document->RootItem->Children.back()->Children.front()), rikTable) << "body > table";
}

// The tutorial page of the program with its style sheet.
std::string ReadDistFile(std::string_view name) {
  // Reads the whole file. A missing file yields an empty string, which the test catches for the
  // HTML but not for the style sheet.
  std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/dist/docs/" + std::string(name), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Pages, TheTutorialSwitchesStepsInOneRefresh) {
  TTestBoxClasses classes;
  TOrvelTestContainer host;
  // The host serves tutorial.css by name, so the page's link to it resolves without touching disk.
  host.AddCss("tutorial.css", ReadDistFile("tutorial.css"));
  const std::string html = ReadDistFile("tutorial.html");
  ASSERT_FALSE(html.empty());
  const auto document = TOrvelDocument::CreateFromHtml(html, &host, "", "");
  int refreshes = 0;
  // Counting refreshes shows that a batch of changes ends in exactly one refresh.
  document->OnRefreshed = [&](TOrvelDocument&) { ++refreshes; };

  const std::vector<TOrvelElement*> steps = document->QuerySelectorAll("section.step");
  ASSERT_EQ(steps.size(), 6u);
  TOrvelElement* next = document->GetElementById("next-button");
  TOrvelElement* previous = document->GetElementById("previous-button");
  TOrvelElement* progress = document->GetElementById("progress");
  ASSERT_TRUE(next != nullptr && previous != nullptr && progress != nullptr);
  const auto shown = [&] {
    std::string text;
    // Builds one character per step: 'x' for shown, '-' for display none.
    for (size_t i = 0; i < steps.size(); ++i) text += steps[i]->GetCss()->Display == dispNone ? '-' : 'x';
    return text;
  };
  EXPECT_EQ(shown(), "x-----");
  EXPECT_EQ(steps[0]->GetCss()->Display, dispFlex);
  EXPECT_EQ(host.Caption, "Kurzanleitung – Korvane Package Updater");

  // Step 2, as the window does it.
  document->BeginUpdate();
  // The changes go between BeginUpdate and EndUpdate, so none of them refreshes on its own.
  steps[0]->SetAttribute("class", "step");
  steps[1]->SetAttribute("class", "step active");
  previous->SetAttribute("class", "");
  document->SetElementText(progress, "2 / 6");
  document->SetElementText(next, "weiter");
  document->EndUpdate();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(shown(), "-x----");
  EXPECT_EQ(progress->GetTextContent(), "2 / 6");
  // Text and class changes leave selector queries consistent: there are still six steps and
  // exactly one is active.
  EXPECT_EQ(document->QuerySelectorAll("section.step").size(), 6u);
  EXPECT_EQ(document->QuerySelectorAll("section.step.active").size(), 1u);

  // The last step in a narrow window.
  host.SetViewport(600, 500);
  // The narrow viewport is set before the batch, so the refresh in EndUpdate computes the final
  // step with it and switches it from flex to block.
  document->BeginUpdate();
  steps[1]->SetAttribute("class", "step");
  steps[5]->SetAttribute("class", "step final active");
  document->SetElementText(next, "los geht's");
  document->EndUpdate();
  EXPECT_EQ(shown(), "-----x");
  EXPECT_EQ(steps[5]->GetCss()->Display, dispBlock) << "the narrow layout";
  EXPECT_EQ(next->GetTextContent(), "los geht's");
}

}  // namespace
}  // namespace orvel
