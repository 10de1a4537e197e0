// A page laid out again, repainted after a hover or laid out with the kept answers of its boxes must
// look as the same page does fresh: built in its final state and laid out once, with every cache off.
// Each case is a small page that once differed, with what is done to it before it is compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/paint/FontDescription.h"
#include "tests/engine/layout/DocumentTestPage.h"
#include "tools/layout-dump/LayoutDump.h"

namespace orvel {
namespace {

// What is done to the page before it is compared with the fresh one.
enum class TAction {
  CachesOn,       // laid out once, with the caches on
  LaidOutAgain,   // laid out at the width, at 320 px and at the width again, then once more
  HoverRepaint,   // laid out, then the pointer moves onto the hovered element: painted without layout
  HoverRelayout,  // laid out, the pointer moves onto the hovered element, laid out again
};

struct TFreshCase {
  const char* Name;
  TAction Action;
  float Width;
  const char* Body;
  const char* Css;
  const char* Hovered;   // the element the pointer moves onto (the hover actions)
  const char* Expected;  // boxes of the fresh page, as Boxes writes them
};

const TFreshCase kCases[] = {
    {"a float's percentage paddings in a cell given an exact width", TAction::CachesOn, 300,
     "<table style='width:200px'><tr><td style='max-width:50%'><table style='width:30%'><tr>"
     "<td id=e45 style='float:left;padding:2%'></td></tr></table></td></tr></table>",
     "", nullptr, "e45: 13 13 2.16000009 2.16000009\n"},
    {"a float's percentage top margin in a flex item, both in a float", TAction::CachesOn, 800,
     "<ul id=u style='float:right'><li id=f style='float:right'>dddd</li><li id=i><ul id=e12 style='display:flex'>"
     "<li id=e8 style='float:left;margin-top:5%'></li></ul></li></ul>",
     "", nullptr, "e12: 728 40 64 17.2000008\ne8: 768 41.2000008 0 16\n"},
    {"a percentage top padding in a column of a grid track first laid out in another room", TAction::CachesOn, 800,
     "<div style='display:grid;grid-template-columns:auto 1fr 1fr'>e<div><div style='display:flex;"
     "flex-direction:column'><div id=p style='padding-top:52%'><span id=w>w</span></div></div></div></div>",
     "", nullptr, "p: 24 8 384 215.679993\nw: 24 207.679993 16 16\n"},
    {"a cell's percentage paddings around a width of its own, in a nested table", TAction::CachesOn, 800,
     "<table><tr><td><table id=t><tr><td id=c style='padding:50%;width:57px'></td></tr></table></td></tr></table>",
     "", nullptr, "t: 11 11 61 61\nc: 13 13 57 57\n"},
    {"a float put below a full line, with percentage margins, beside the lines after it", TAction::CachesOn, 800,
     "<table style='float:right'><td><div id=a style='position:absolute'><span style='vertical-align:middle'>w dddd"
     "</span><span id=f style='margin-top:50%;padding-top:51%;float:right'>dddd</span>w a <span id=s>x y x y</span>"
     "</div></td></table>",
     "", nullptr, "s: 789 84.6000061 16 64\n"},
    {"a right float in a growing flex item, in a flex container in a grid item aligned to the end", TAction::CachesOn,
     800,
     "<div style='display:flex'><div style='display:grid'><div style='justify-self:end'><div style='display:flex'>"
     "<div id=i style='flex-grow:1'>text<span id=s style='float:right'>x</span></div></div></div></div></div>",
     "body{margin:0}", nullptr, "i: 0 0 64 32\ns: 48 0 16 16\n"},
    {"the same with a growth factor below 1", TAction::CachesOn, 800,
     "<div style='display:flex'><div style='display:grid'><div style='justify-self:end'><div style='display:flex'>"
     "<div id=i style='flex-grow:0.25'>text<span id=s style='float:right'>x</span></div></div></div></div></div>",
     "body{margin:0}", nullptr, "i: 0 0 64 32\ns: 48 0 16 16\n"},
    {"a cell's words in a table in a grid item aligned to the start, above a narrow cell", TAction::CachesOn, 800,
     "<div style='display:grid'><div style='justify-self:start'><table><tr><td id=c><span id=s>i hh bbbbbbbb</span>"
     "</td></tr><tr><td id=d style='width:34px'></td></tr></table></div></div>",
     "body{margin:0}", nullptr, "c: 2 2 130 34\ns: 3 3 128 32\n"},
    {"a percentage margin inside percentage paddings beside a float, in a grid in a cell", TAction::CachesOn, 800,
     "<table><tr><td><div style='display:grid;grid-template-columns:1fr'><div>aaaaa<table style='border-spacing:5px;"
     "float:left'><tr><td></td></tr></table><div id=e138 style='padding:2%'><div style='margin-top:-3%'>ggggggggggg"
     "</div></div></div></div></td></tr></table>",
     "body{margin:0}", nullptr, "e138: 3 19.0144005 176 17.971199\n"},
    {"cells aligned in the middle, in a table in a grid item aligned to the start", TAction::CachesOn, 800,
     "<div style='display:grid'><div style='justify-self:start'><table><tr><td><span id=c>cc</span></td>"
     "<td id=h>hh<br>bb</td></tr></table></div></div>",
     "body{margin:0}", nullptr, "c: 3 11 32 16\nh: 38 2 34 34\n"},
    // A cell whose kept layout is aligned again in a row of the same height stays where it was: the
    // content's reach is the one its layout left, not one worked back from the moved content.
    {"an inline block with percentage margins among lines aligned in the middle of a nested cell", TAction::CachesOn,
     800,
     "<table><td><table><td><div id=d style='display:inline-block;margin:4%'>a i i</div>xy wrapping</td>"
     "<td style='width:62px'>gg longer bbbbbbbb i</td></table></td></table>",
     "", nullptr, "d: 24.2399998 30 80 16\n"},
    {"a block with a percentage top margin aligned in the middle of a nested cell", TAction::CachesOn, 800,
     "<table><td><table><td><div id=m style='margin-top:-3%'>text</div>longer</td>"
     "<td style='width:39px'>text word gg</td></table></td></table>",
     "", nullptr, "m: 14 20.5600014 96 16\n"},
    {"a left float after lines, beside a right float, in a cell of a grid table (the words go before the table)",
     TAction::CachesOn, 800,
     "<table style='max-width:33px;display:grid'><td><div id=b style='margin-right:-16%'><div style='margin-left:43%'>"
     "<table style='float:right'>bb cccc a bb</table><div style='padding:25px;margin-top:-74%'></div></div>"
     "a eeeeeeeeee cccc dddddd<div id=f style='margin-left:5px;float:left'>a bbeeeeeeeeeecccc</div></div></td>"
     "<td>cccc</td></table>",
     "body{margin:0}", nullptr, "b: 3 44 302.76001 48\nf: 8 60 288 16\n"},
    {"a float inside percentage paddings in a flex cell with percentage paddings", TAction::CachesOn, 800,
     "<table><td style='padding:75%;display:flex'><div id=i style='min-width:38px'><div style='padding:64%'>"
     "<span id=f style='float:left'>a eeeeeeeeee</span></div></div></td></table>",
     "body{margin:0}", nullptr, "i: 146 146 38 56.3199997\n"},
    {"a table after a percentage height in a stretched flex item, its kept answer moved into place", TAction::CachesOn,
     800,
     "eeeeeeeeee eeeeeeeeee adddddd<div style='display:flex;height:13px'><div><div style='height:44%'>dddddd"
     "<span style='padding:9%;display:flex'>dddddd</span></div><table id=t></table></div></div>",
     "body{margin:0}", nullptr, "t: 0 21.7199993 2 2\n"},
    {"a float of a percentage width in a flex item that does not shrink: its base size counts the percentage from "
     "the container's width, never from the measure's unbounded room",
     TAction::CachesOn, 800,
     "<div style='display:flex'><div id=i style='flex-shrink:0'><table id=t style='width:69%;float:left'><tr><td>"
     "</td></tr></table><br></div></div>",
     "", nullptr, "i: 8 8 540.960022 16\nt: 8 8 373.262421 6\n"},
    {"a float around a block of a percentage width, whose measure counts the block by its content", TAction::CachesOn,
     800,
     "<div style='width:300px;font-size:10px'><div id=f style='float:left'><div id=p style='width:50%'>aaaaaaaaaaaa"
     "</div></div></div>",
     "", nullptr, "f: 8 8 120 10\np: 8 8 60 10\n"},
    {"an inline block around a block of a percentage width, which it shrinks to as a float does", TAction::CachesOn,
     800,
     "<div style='width:300px;font-size:10px'><span id=f style='display:inline-block'><div id=p style='width:50%'>"
     "aaaaaaaaaaaa</div></span></div>",
     "", nullptr, "f: 8 8 120 10\np: 8 8 60 10\n"},
    {"an absolutely positioned box around a block of a percentage width, which it shrinks to as a float does",
     TAction::CachesOn, 800,
     "<div style='width:300px;font-size:10px;position:relative'><div id=f style='position:absolute'><div id=p "
     "style='width:50%'>aaaaaaaaaaaa</div></div></div>",
     "", nullptr, "f: 8 8 120 10\np: 8 8 60 10\n"},
    // A kept cell aligned again in a row of another height lands where content shifted once does,
    // not a rounding step off it as content moved by the difference of two shifts may.
    {"a cell's wrapped words aligned again in a row of another height, in a grid item in the middle", TAction::CachesOn,
     800,
     "<div style='display:grid'>longer<div style='justify-self:center'><div style='display:grid;"
     "grid-template-columns:1fr 0.25fr'><div style='display:grid'><table><td>hh xy i</td><td>longer "
     "<span id=w>wrapping</span></td><tr><td></td><td style='width:15%'></td></tr></table></div>bbbbbbbb "
     "</div></div></div>",
     "", nullptr, "w: 14 43 128 16\n"},
    // The cell spanning three columns takes less than its widest where the column of a width of its
    // own keeps 15 px: measured in the room the table answered, it wraps again, and the table
    // answers narrower.
    {"a table whose cell spans a column of a width of its own, in a cell measured in two rooms", TAction::LaidOutAgain,
     800,
     "<table id=o><tr><td id=oc><table id=t><tr><td id=c colspan=3>aaaaaa fff bb</td></tr><tr><td id=d>hhhhhh</td>"
     "<td id=e style='width:13px'></td></tr></table></td></tr></table>",
     "", nullptr, "o: 8 8 127 64\noc: 10 10 123 60\nt: 11 11 121 58\n"},
    {"an absolutely positioned box alone in a cell aligned in the middle", TAction::LaidOutAgain, 800,
     "<table><tr><td id=c1><span id=a style='position:absolute;width:10px;height:10px'></span></td>"
     "<td id=c2 style='height:40px'>x</td></tr></table>",
     "", nullptr, "a: 11 31 10 10\n"},
    // An absolutely positioned box of automatic width keeps the width of its static layout: the one
    // in the final layout of the box it stands in, never one of the rooms that box was measured in.
    {"an absolutely positioned box in a table cell narrower than its content", TAction::LaidOutAgain, 800,
     "<table style='width:120px'><tr><td id=c><div id=a style='position:absolute'>aaaa bbbb cccc dddd</div>"
     "eeee ffff gggg hhhh</td><td>x</td></tr></table>",
     "", nullptr, "a: 11 11 88 64\n"},
    {"an absolutely positioned box in a float measured before its layout", TAction::LaidOutAgain, 800,
     "<div style='width:150px'><div id=f style='float:left'><div id=a style='position:absolute'>aaaa bbbb cccc "
     "dddd</div>eeee ffff gggg hhhh</div></div>",
     "", nullptr, "a: 8 8 150 32\n"},
    {"an absolutely positioned box in a flex item", TAction::LaidOutAgain, 800,
     "<div style='display:flex;width:200px'><div id=i style='flex:1'><div id=a style='position:absolute'>aaaa bbbb "
     "cccc</div>eeee ffff gggg</div><div style='flex:1'>hhhh</div></div>",
     "", nullptr, "a: 8 8 100 48\n"},
    {"an absolutely positioned box in a grid item", TAction::LaidOutAgain, 800,
     "<div style='display:grid;grid-template-columns:1fr 1fr;width:200px'><div id=i><div id=a "
     "style='position:absolute'>aaaa bbbb cccc</div>eeee</div><div>hhhh</div></div>",
     "", nullptr, "a: 8 8 100 48\n"},
    {"an absolutely positioned box inside an inline box", TAction::LaidOutAgain, 800,
     "<div style='width:120px'>aa <span><b id=a style='position:absolute'>aaaa bbbb cccc dddd</b></span> bb</div>", "",
     nullptr, "a: 8 8 120 64\n"},
    {"a cell with a width of its own and percentage paddings", TAction::LaidOutAgain, 800,
     "<table id=t><tr><td id=c style='width:200px;padding:2%'>x</td></tr></table>", "", nullptr,
     "t: 8 8 204 28\nc: 10 10 200 24\n"},
    // A block's content starts where its layouts in this document layout put it, a measure's
    // included: where a layout at another width left it would move the floats inside by a rounding
    // step more.
    {"a float in a list whose percentage margin collapses with an empty paragraph's, in a float", TAction::LaidOutAgain,
     800,
     "<ul style='margin:10px 2%;border:3px solid'><li id=b style='float:left'><ul style='width:230px;margin:5%;"
     "box-sizing:border-box'><p></p>lorem longer longer <li style='float:left'>wrapping wrapping ipsum</li></ul>"
     "<div style='padding:3px;border:3px solid'><div style='width:271px;padding:3px'></div></div></li></ul>",
     "", nullptr, "b: 66.6800003 13 289 112\n"},
    {"an empty block that clears no float before a paragraph", TAction::LaidOutAgain, 800,
     "<div id=d style='margin-top:-10px;clear:left'></div><p id=p>text</p>", "", nullptr,
     "d: 8 6 784 0\np: 8 16 784 16\n"},
    // Row groups and rows take no layout of their own: the table places them, and adds their
    // relative offsets, at each of its layouts, the empty ones as well.
    {"an empty relatively positioned row group", TAction::LaidOutAgain, 800,
     "<table id=t style='border-spacing:0'><tbody id=g style='position:relative;left:30px'></tbody></table>", "",
     nullptr, "t: 8 8 0 0\ng: 38 8 0 0\n"},
    {"relatively positioned row groups without rows before and after one with a row", TAction::LaidOutAgain, 800,
     "<table style='border-spacing:4px;font-size:10px'><tbody id=g style='position:relative;left:30px'></tbody>"
     "<tbody id=b><tr><td style='padding:0'>x</td></tr></tbody><tbody id=h style='position:relative;top:5px'></tbody>"
     "<thead id=e style='position:relative;left:2px'></thead></table>",
     "", nullptr, "g: 42 8 10 0\nb: 12 12 10 10\nh: 12 27 10 0\ne: 14 8 10 0\n"},
    {"a relatively positioned row in a table without cells", TAction::LaidOutAgain, 800,
     "<table style='border-spacing:0'><tr id=r style='position:relative;left:30px;top:4px'></tr></table>", "", nullptr,
     "r: 38 12 0 0\n"},
    {"a relatively positioned row group with a row without cells", TAction::LaidOutAgain, 800,
     "<table style='border-spacing:0'><tbody id=g style='position:relative;left:30px'><tr id=r></tr></tbody></table>",
     "", nullptr, "g: 38 8 0 0\nr: 38 8 0 0\n"},
    {"a box made relative by the hover, and its text", TAction::HoverRepaint, 800,
     "<div id=h>hover here</div><div style='height:1000px'></div><p id=x>moved up</p><p id=y>outlined</p>",
     "#h:hover ~ #x { position: relative; top: -990px; background: yellow } "
     "#h:hover ~ #y { outline: 1200px solid blue }",
     "h", "x: 8 50 784 16\n"},
    {"a top border the hover gives", TAction::HoverRelayout, 800,
     "<div id=h>hover here</div><p id=p>after</p>", "#h:hover { border-top: 10px solid }", "h",
     "h: 8 8 784 26\np: 8 50 784 16\n"},
};

// Every element with an id: its border box, with the content height of the page; then where each
// of its boxes, their pieces on lines and the boxes of its text stand in their parents, which shows
// a last bit that the sum of the page box rounds away.
std::string Boxes(const TOrvelDocument& document) {
  std::string out;
  std::string placed = "in the parents:\n";
  const std::function<void(const TOrvelElement&)> walk = [&](const TOrvelElement& element) {
    if (element.GetIdAtom() != -1) {
      const std::string id = element.GetAttribute("id", "");
      out += id + ":";
      if (const std::optional<TOrvelPosition> box = ElementPageBox(element)) {
        char text[96];
        std::snprintf(text, sizeof text, " %.9g %.9g %.9g %.9g", box->X, box->Y, box->Width, box->Height);
        out += text;
      }
      out += "\n";
      placed += id + ":";
      std::vector<TOrvelPosition> fragments;
      for (TOrvelRenderItem* item : element.GetRenderItems()) {
        char text[64];
        std::snprintf(text, sizeof text, " %.9g %.9g", item->Pos.X, item->Pos.Y);
        placed += text;
        fragments.clear();
        item->GetFragmentRects(fragments);
        for (const TOrvelPosition& fragment : fragments) {
          std::snprintf(text, sizeof text, " (%.9g %.9g)", fragment.X, fragment.Y);
          placed += text;
        }
      }
      for (const TOrvelElement* child : element.GetChildren()) {
        if (!child->IsTextNode()) continue;
        placed += " text";
        for (const TOrvelRenderItem* item : child->GetRenderItems()) {
          char text[64];
          std::snprintf(text, sizeof text, " %.9g %.9g", item->Pos.X, item->Pos.Y);
          placed += text;
        }
      }
      placed += "\n";
    }
    for (const TOrvelElement* child : element.GetChildren()) walk(*child);
  };
  walk(*document.Root);
  return out + "content height " + std::to_string(document.GetContentHeight()) + "\n" + placed;
}

// A line's font handle ("font 4") named by the font's description: a page without caches makes a
// font for every request, under handles of its own.
std::string FontByDescription(const TOrvelRecordingCanvas& canvas, const std::string& line) {
  const size_t at = line.find(" font ");
  if (at == std::string::npos) return line;
  size_t end = at + 6;
  TOrvelFontHandle handle = 0;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') handle = handle * 10 + (line[end++] - '0');
  const TOrvelFontDescription* description = canvas.FontDescription(handle);
  return line.substr(0, at) + " font<" + (description != nullptr ? description->CacheKey() : "?") + ">" +
         line.substr(end);
}

// The canvas calls of painting the view area, sorted: a box that a hover moved without a layout is
// painted in another layer than a fresh page paints it, but where it stands and what it draws are
// the same.
std::string SortedPaint(TDocumentPage& page) {
  page.Host->Canvas().ClearLog();
  const TOrvelPosition view = TOrvelPosition::Create(0, 0, 800, 600);
  page.Document->Draw(0, 0, 0, &view);
  std::vector<std::string> lines = page.Host->Canvas().TakeLog();
  std::erase_if(lines, [](const std::string& line) {
    return line == "SaveState" || line == "RestoreState" || line.starts_with("ClipRect");
  });
  for (std::string& line : lines) line = FontByDescription(page.Host->Canvas(), line);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::string Hits(TDocumentPage& page) {
  std::string out;
  for (float y = 5; y < 120; y += 10) out += page.HitAt(20, y) + " ";
  return out;
}

void Hover(TDocumentPage& page, const char* id) {
  const std::optional<TOrvelPosition> box = ElementPageBox(*page.Get(id));
  ASSERT_TRUE(box.has_value()) << id;
  const float x = box->X + 1;
  const float y = box->Y + 1;
  page.Document->OnMouseOver(x, y, x, y);
}

// The page in its final state, laid out once with every cache off: for the hover cases the hovered
// state holds from the start (its rules apply without the hover).
std::unique_ptr<TDocumentPage> FreshPage(const TFreshCase& test) {
  const TOrvelCachesOff cachesOff;
  std::string css = test.Css;
  for (size_t at = css.find(":hover"); at != std::string::npos; at = css.find(":hover")) css.erase(at, 6);
  auto page = std::make_unique<TDocumentPage>(test.Body, css, TDocumentPage::TLayout::No);
  page->Document->Layout(test.Width);
  return page;
}

TEST(FreshLayout, ARelaidOrRepaintedPageIsTheFreshOne) {
  for (const TFreshCase& test : kCases) {
    SCOPED_TRACE(test.Name);
    const std::unique_ptr<TDocumentPage> fresh = FreshPage(test);
    EXPECT_NE(Boxes(*fresh->Document).find(test.Expected), std::string::npos) << Boxes(*fresh->Document);
    TDocumentPage page(test.Body, test.Css, TDocumentPage::TLayout::No);
    page.Document->Layout(test.Width);
    switch (test.Action) {
      case TAction::CachesOn:
        break;
      case TAction::LaidOutAgain:
        EXPECT_EQ(Boxes(*fresh->Document), Boxes(*page.Document)) << "laid out once";
        page.Document->Layout(320);
        page.Document->Layout(test.Width);
        EXPECT_EQ(Boxes(*fresh->Document), Boxes(*page.Document)) << "after 320 px";
        page.Document->Layout(test.Width);
        break;
      case TAction::HoverRepaint:
        Hover(page, test.Hovered);
        EXPECT_EQ(SortedPaint(*fresh), SortedPaint(page));
        EXPECT_EQ(Hits(*fresh), Hits(page));
        continue;
      case TAction::HoverRelayout:
        Hover(page, test.Hovered);
        page.Document->Layout(test.Width);
        break;
    }
    EXPECT_EQ(Boxes(*fresh->Document), Boxes(*page.Document));
  }
}

// Every box laid out in the page's last layout keeps the answer its element gives now to whether it
// starts a block formatting context; answers how many boxes it checked.
size_t CheckKeptBlockContexts(const TOrvelRenderItem& box) {
  size_t checked = 0;
  if (box.LaidOutInThisLayout()) {
    EXPECT_EQ(box.OwnBlockContext, box.Element->EstablishesBlockContext()) << IdOf(box.Element);
    ++checked;
  }
  for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) checked += CheckKeptBlockContexts(*child);
  return checked;
}

// A box keeps whether it starts a block formatting context for its layout: a restyle between two
// layouts that changes any value the answer reads (a box kept by the restyle, for overflow, or a
// box built anew) gives the fresh page's boxes, and the pointer leaving gives the first page's.
TEST(FreshLayout, AKeptBlockContextAnswerFollowsEveryEdit) {
  struct TEdit {
    const char* Name;
    const char* Css;
  };
  // #h holds a float its own context would contain, and its first child's top margin would stay
  // inside it; #o is its parent.
  const char* body =
      "<div id=o><div id=h><span id=f style='float:left;width:20px;height:50px'></span>"
      "<p id=p style='margin-top:30px'>text</p></div><p id=after>after</p></div>";
  const TEdit edits[] = {
      {"overflow set", "#h:hover { overflow: hidden }"},
      {"overflow cleared", "#h { overflow: hidden } #h:hover { overflow: visible }"},
      {"float", "#h:hover { float: left }"},
      {"position", "#h:hover { position: absolute }"},
      {"display flow-root", "#h:hover { display: flow-root }"},
      {"display inline-block", "#h:hover { display: inline-block }"},
      {"flow-root left", "#h { display: flow-root } #h:hover { display: block }"},
      {"parent made flex", "#o:hover { display: flex }"},
      {"parent made grid", "#o:hover { display: grid }"},
      {"parent no longer flex", "#o { display: flex } #o:hover { display: block }"},
  };
  for (const TEdit& edit : edits) {
    SCOPED_TRACE(edit.Name);
    const TFreshCase test{edit.Name, TAction::HoverRelayout, 800, body, edit.Css, "p", ""};
    const std::unique_ptr<TDocumentPage> fresh = FreshPage(test);
    TDocumentPage page(body, edit.Css, TDocumentPage::TLayout::No);
    page.Document->Layout(800);
    const std::string before = Boxes(*page.Document);
    Hover(page, "p");
    page.Document->Layout(800);
    EXPECT_NE(Boxes(*page.Document), before) << "the edit changes the layout";
    EXPECT_EQ(Boxes(*fresh->Document), Boxes(*page.Document));
    EXPECT_GT(CheckKeptBlockContexts(*page.Document->GetRootRenderItem()), 5u);
    page.Document->OnMouseLeave();
    page.Document->Layout(800);
    EXPECT_EQ(before, Boxes(*page.Document)) << "after the pointer left";
    CheckKeptBlockContexts(*page.Document->GetRootRenderItem());
  }
}

// A change of the root element's attributes that takes its box away (display none), or gives it
// back, leaves what a fresh page with those attributes has: its content size, which the view
// scrolls by, its fixed boxes, and what it paints.
TEST(FreshLayout, ARootThatLosesOrRegainsItsBoxIsTheFreshOne) {
  struct TCase {
    const char* Name;
    const char* Attribute;  // of the root
    const char* Before;     // its value as loaded
    const char* After;      // and as changed
  };
  const TCase cases[] = {
      {"the root's style made display none", "style", "", "display:none"},
      {"the root's class made one that hides it", "class", "wide", "wide gone"},
      {"the root's style no longer display none", "style", "display:none", "color:red"},
  };
  const auto html = [](const TCase& test, const char* value) {
    return std::string("<!DOCTYPE html><html ") + test.Attribute + "='" + value +
           "'><head><style>.gone{display:none} #f{position:fixed;top:0;width:50px;height:50px}"
           " .wide #w{width:2000px}</style></head><body><p>some text</p><div id=w style='height:900px'></div>"
           "<div id=f></div></body></html>";
  };
  // What the view reads of a laid-out page.
  const auto state = [](TDocumentPage& page) {
    const TOrvelDocument& document = *page.Document;
    return "content " + std::to_string(document.ContentWidth) + " x " + std::to_string(document.GetContentHeight()) +
           ", fixed boxes " + std::to_string(document.FixedBoxes.size()) + "\n" + SortedPaint(page);
  };
  RegisterLayoutClasses();
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Name) + ": " + html(test, test.After));
    TDocumentPage fresh("", "", TDocumentPage::TLayout::No);
    fresh.Document = TOrvelDocument::CreateFromHtml(html(test, test.After), fresh.Host.get(), "", "");
    fresh.Document->Layout(800);
    TDocumentPage page("", "", TDocumentPage::TLayout::No);
    page.Document = TOrvelDocument::CreateFromHtml(html(test, test.Before), page.Host.get(), "", "");
    page.Document->Layout(800);
    const std::string before = state(page);
    page.Document->Root->SetAttribute(test.Attribute, test.After);
    page.Document->Refresh();
    page.Document->Layout(800);
    EXPECT_NE(before, state(page)) << "the change shows";
    EXPECT_EQ(state(fresh), state(page));
  }
}

}  // namespace
}  // namespace orvel
