// The reach check (engine/testing/bounds/LayoutReach.h): content the page itself carries out of reach
// is a hit of the kind its declarations make; content that no declaration carries out, and boxes of
// a flex line or a table row over each other, are findings; and a word moved out of reach is found
// on every shape of page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

struct TPage {
  explicit TPage(const std::string& body, float width = 800) {
    RegisterLayoutClasses();
    Host.SetViewport(width, 600);
    Document = TOrvelDocument::CreateFromHtml("<!DOCTYPE html><body style='margin:0'>" + body, &Host, "", "");
    Document->Layout(width);
  }
  TOrvelRenderItem& Box(const char* id) const { return *Document->GetElementById(id)->GetRenderItem(); }
  // The first text run of the element.
  TOrvelRenderItem& Run(const char* id) const {
    TOrvelRenderItem* box = &Box(id);
    while (box->Css().Display != dispInlineText) box = box->Children.front().get();
    return *box;
  }

  TOrvelTestContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
};

size_t Hits(const TOrvelReachReport& report, TOrvelReachKind kind) { return report.Excused[static_cast<size_t>(kind)]; }

size_t AllHits(const TOrvelReachReport& report) {
  size_t all = 0;
  for (const uint32_t hits : report.Excused) all += hits;
  return all;
}

// Each page carries a word out of reach, or boxes over each other, by a rule it asks for: a hit of
// that kind and of no other, and no finding.
TEST(LayoutReach, WhatThePageAsksForIsAHitOfItsKind) {
  struct TCase {
    TOrvelReachKind Kind;
    const char* Body;
  };
  const TCase cases[] = {
      {TOrvelReachKind::NegativeMargin, "<p style='margin:0 0 0 -40px'>word</p>"},
      {TOrvelReachKind::NegativeMargin, "<p style='margin:0 0 -60px'>a</p><p style='margin:0'>word</p>"},
      {TOrvelReachKind::NegativeMargin, "<p style='margin:0'><span style='margin-left:-90px'>word</span></p>"},
      {TOrvelReachKind::NegativeMargin,
       "<div style='display:flex'><div style='flex:none;width:40px'>a</div>"
       "<div style='flex:none;width:40px;margin-left:-20px'>b</div></div>"},
      {TOrvelReachKind::Offset, "<p style='margin:0;position:relative;left:-30px'>word</p>"},
      {TOrvelReachKind::Offset, "<div style='position:absolute;top:-10px'>word</div>"},
      {TOrvelReachKind::Offset, "<div style='position:absolute;bottom:0;height:900px'>word</div>"},
      {TOrvelReachKind::TextIndent, "<p style='margin:0;text-indent:-40px'>word</p>"},
      {TOrvelReachKind::Alignment,
       "<div style='display:flex;justify-content:center;width:100px'><div style='flex:none;width:300px'>word</div>"
       "</div>"},
      {TOrvelReachKind::Alignment,
       "<div style='display:flex;flex-direction:column;align-items:flex-end;width:100px'>"
       "<div style='width:300px'>word</div></div>"},
      {TOrvelReachKind::Alignment,
       "<div style='display:grid;grid-template-columns:100px;justify-items:end'><div style='width:300px'>word</div>"
       "</div>"},
      {TOrvelReachKind::Alignment,
       "<div style='display:flex;flex-direction:row-reverse;width:100px'><div style='flex:none;width:300px'>word</div>"
       "</div>"},
      {TOrvelReachKind::StatedSize, "<div style='width:100px'><div style='float:right;width:300px'>word</div></div>"},
      {TOrvelReachKind::StatedSize,
       "<div style='position:relative;width:100px'><div style='position:absolute;right:0;width:300px'>word</div>"
       "</div>"},
      {TOrvelReachKind::StatedSize,
       "<div style='position:relative;width:100px'><div style='position:absolute;left:10px;right:10px;width:300px;"
       "margin-left:auto'>word</div></div>"},
      {TOrvelReachKind::StatedSize,
       "<div style='width:82px'><div style='float:right;width:143px'><input style='position:fixed'></div></div>"},
      {TOrvelReachKind::LineHeight, "<p style='margin:0;font-size:40px;line-height:8px'>word</p>"},
      {TOrvelReachKind::Clipped, "<div style='overflow:hidden;width:50px'><p style='margin-left:90px'>word</p></div>"},
      {TOrvelReachKind::Fixed, "<div style='position:fixed;top:590px'>word</div>"},
      {TOrvelReachKind::CollapsedBorders,
       "<table style='border-collapse:collapse'><tr><td style='border:4px solid'>a</td>"
       "<td style='border:4px solid'>b</td></tr></table>"},
      // The second row's cell spans into the column the cell above holds by its row span.
      {TOrvelReachKind::OverlappingSpans,
       "<table><tr><td>a</td><td rowspan=2>b</td></tr><tr><td colspan=2>word word</td></tr></table>"},
  };
  for (const TCase& c : cases) {
    const TPage page(c.Body);
    const TOrvelReachReport report = CheckLayoutReach(*page.Document, 800);
    EXPECT_EQ(report.Finding, "") << c.Body;
    EXPECT_GT(Hits(report, c.Kind), 0u) << ReachKindName(c.Kind) << ": " << c.Body;
    EXPECT_EQ(AllHits(report), Hits(report, c.Kind)) << ReachKindName(c.Kind) << ": " << c.Body;
  }
}

// A page of sound boxes, as laid out, has no hit; each change below puts a box where no
// declaration of the page carries it, and the finding names it. Where the page asks for part of
// the way out (a negative margin of 10 px), a box carried further is found all the same.
TEST(LayoutReach, WhatNoDeclarationAsksForIsAFinding) {
  struct TCase {
    const char* Name;
    const char* Body;
    void (*Break)(const TPage& page);
    const char* Found;  // a part of the finding
  };
  const TCase cases[] = {
      {"a word left of the page", "<p id=p>a word</p>", [](const TPage& p) { p.Run("p").Pos.X = -30; },
       "text \"a\" at -30 "},
      {"a word above the page", "<p id=p>a word</p>", [](const TPage& p) { p.Box("p").Pos.Y = -40; },
       "/html/body/p#p stands above /html/body"},
      {"a word past the extent", "<p id=p>a word</p>", [](const TPage& p) { p.Run("p").Pos.X = 900; },
       "beyond the extent"},
      {"a word past the bottom", "<p id=p>a word</p>", [](const TPage& p) { p.Run("p").Pos.Y = 700; },
       "beyond the extent"},
      {"further than its negative margin", "<div style='margin-left:-10px'><p id=p style='margin:0'>word</p></div>",
       [](const TPage& p) { p.Box("p").Pos.X = -40; }, "/html/body/div/p#p stands left of /html/body/div"},
      {"a fixed box left of where the flow put it", "<p><input id=i style='position:fixed'></p>",
       [](const TPage& p) { p.Box("i").Pos.X = -40; }, "/html/body/p/input#i stands left of /html/body/p"},
      {"a word left of its scrolling box's area",
       "<div style='overflow:auto;width:100px;margin-left:50px'><p id=p>word</p></div>",
       [](const TPage& p) { p.Run("p").Pos.X = -20; }, "out of its scrolling box's area"},
      {"a flex item over the next",
       "<div style='display:flex'><div id=a style='flex:none;width:50px'>a</div><div style='width:50px'>b</div></div>",
       [](const TPage& p) { p.Box("a").Pos.Width = 80; }, "item /html/body/div/div#a"},
      {"a flex item's content over the next",
       "<div style='display:flex'><div style='flex:none'><div id=a>a</div></div><div>b</div></div>",
       [](const TPage& p) { p.Box("a").Pos.Width = 60; }, "reaching"},
      {"a cell over the next", "<table><tr><td id=a>a</td><td>b</td></tr></table>",
       [](const TPage& p) { p.Box("a").Pos.Width = 40; }, "cell /html/body/table/tbody/tr/td#a"},
      {"a cell over the one below", "<table><tr><td id=a>a</td></tr><tr><td>b</td></tr></table>",
       [](const TPage& p) { p.Box("a").Pos.Height = 40; }, "cell /html/body/table/tbody/tr/td#a"},
      {"a word past its item's stated width into the next item's line",
       "<div style='display:flex;flex-wrap:wrap;width:100px'><div style='width:100px'><p id=p>word</p></div>"
       "<div style='width:100px'>two</div></div>",
       [](const TPage& p) { p.Run("p").Pos.Y = 30; }, "reaching"},
  };
  for (const TCase& c : cases) {
    const TPage page(c.Body);
    ASSERT_EQ(CheckLayoutReach(*page.Document, 800).Finding, "") << c.Name;
    c.Break(page);
    const std::string found = CheckLayoutReach(*page.Document, 800).Finding;
    EXPECT_NE(found.find(c.Found), std::string::npos) << c.Name << ": " << found;
    EXPECT_EQ(found.rfind("reach: ", 0), 0u) << c.Name << ": " << found;
  }
}

// On every shape of page the negative control finds its word moved out of reach each way: a plain
// page, a page of boxes without words, a word in a box that clips, in a scrolling box, in a fixed
// box, a replaced box, a word whose page reaches far, and a page laid out narrow.
TEST(LayoutReach, TheNegativeControlFindsItsWordEverywhere) {
  const char* const bodies[] = {
      "<p>a word</p>",
      "<div style='height:30px'></div><div style='width:40px;height:10px'></div>",
      "",
      "<div style='overflow:hidden;width:60px'><p>a clipped word</p></div>",
      "<div style='overflow:auto;width:60px;height:20px'><p>a scrolled word that is long</p></div>",
      "<div style='position:fixed;top:5px'>fixed</div>",
      "<p>words <input value=field></p>",
      "<div style='width:30000px'>far</div><p>last</p>",
  };
  for (const char* body : bodies) {
    for (const float width : {800.0F, 157.0F}) {
      const TPage page(body, width);
      EXPECT_EQ(CheckLayoutReach(*page.Document, width).Finding, "") << body << " at " << width;
      EXPECT_EQ(ReachControlMissed(*page.Document, width), "") << body << " at " << width;
    }
  }
}

}  // namespace
}  // namespace orvel
