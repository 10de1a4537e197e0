// The view core's scrolling, overlay scrollbar, keys, pointer, wheel, selection, auto-scrolling,
// fragment jumps and clicks, with documents of the tests' own on the recording canvas.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/layout/RenderTable.h"
#include "tests/engine/view/ViewCoreTestSupport.h"

namespace orvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The thumb's colour at full opacity in canvas notation; the fade test expects the same colour
// with half this alpha.
const char* const kThumb = "#808080A0";

TEST_F(TViewCoreTest, ScrollbarThumbIsSizedByTheShareOfThePageInView) {
  // Thumb top is 2 + (track - thumb) x ScrollY / largest position: in 500, 2 + 471.2 x 40 / 9500 =
  // 3.984; in 200, with track 196 and thumb 16, 2 + 180 x 40 / 9800 = 2.735.
  struct TCase {
    float ViewHeight;
    const char* Thumb;  // FillRoundRect of the thumb after one wheel notch down (ScrollY 40)
  };
  // 10 000 px in 500: track 496, thumb 24.8; in 200: 3.92 raised to 16.
  const TCase cases[] = {
      {500, "FillRoundRect 794 3.984 4 24.8 radii 2 2 2 2 2 2 2 2 #808080A0"},
      {200, "FillRoundRect 794 2.735 4 16 radii 2 2 2 2 2 2 2 2 #808080A0"},
  };
  for (const TCase& c : cases) {
    // Set before ShowPage so the page is shown and measured in this view height.
    ClientHeight = c.ViewHeight;
    ShowPage(10000);
    EXPECT_TRUE(Core->MouseWheel(-120, false, 10, 10));
    EXPECT_EQ(Core->GetScrollY(), 40);
    // The page's 1-by-1 square at its origin moves up 40 with the scroll, and the thumb is painted
    // last, over the page.
    EXPECT_THAT(PaintLines(), ElementsAre("FillRect 0 0 800 " + Num(c.ViewHeight) + " #F0F0F0FF",
                                          "FillRect 0 -40 1 1 #000000FF", c.Thumb));
  }
}

TEST_F(TViewCoreTest, AutoHideScrollbarFadesOutOverTenTicks) {
  ClientHeight = 500;
  ShowPage(10000);
  // With a visible track colour the track shows as its own line, 794 2 4 496: 2 pixels of margin
  // above and below in the 500-pixel view.
  Core->ScrollbarSettings.TrackColor = TOrvelWebColor::Create(0, 0, 0, 100);
  EXPECT_THAT(PaintLines(), ElementsAre("FillRect 0 0 800 500 #F0F0F0FF", "FillRect 0 0 1 1 #000000FF"))
      << "hidden until the first scroll";

  // A 40-pixel key scroll shows the bar at full opacity and starts the fade timer, 50 ms per tick.
  Core->KeyDown(kVkDown, 0, false);
  EXPECT_TRUE(FadeTimer->Enabled());
  EXPECT_EQ(FadeTimer->Interval(), 50u);
  for (int tick = 0; tick < 5; ++tick) FadeTimer->Tick();
  // After five of ten ticks both alphas are halved: the thumb's 0xA0 (160) becomes 0x50 (80) and
  // the track's 100 becomes 0x32 (50).
  EXPECT_THAT(PaintLines(), ElementsAre("FillRect 0 0 800 500 #F0F0F0FF", "FillRect 0 -40 1 1 #000000FF",
                                        "FillRect 794 2 4 496 #00000032",
                                        "FillRoundRect 794 3.984 4 24.8 radii 2 2 2 2 2 2 2 2 #80808050"));
  for (int tick = 0; tick < 5; ++tick) FadeTimer->Tick();
  EXPECT_FALSE(FadeTimer->Enabled()) << "gone on the tenth tick";
  // Only the background and the page remain.
  EXPECT_EQ(PaintLines().size(), 2u);
}

TEST_F(TViewCoreTest, ScrollbarModesAlwaysAndHidden) {
  ShowPage(10000);
  Core->ScrollbarSettings.Mode = sbmAlways;
  // In a 600-pixel view the track is 596 long and the thumb 596 x 600 / 10000 = 35.76, at y 2
  // since nothing has scrolled; sbmAlways paints it without any scroll first.
  EXPECT_EQ(PaintLines().back(), std::string("FillRoundRect 794 2 4 35.76 radii 2 2 2 2 2 2 2 2 ") + kThumb);
  Core->KeyDown(kVkDown, 0, false);
  EXPECT_FALSE(FadeTimer->Enabled()) << "only the auto-hide bar fades";
  Core->ScrollbarSettings.Mode = sbmHidden;
  // sbmHidden paints neither track nor thumb.
  EXPECT_EQ(PaintLines().size(), 2u);
}

TEST_F(TViewCoreTest, KeysScrollWithinThePage) {
  struct TStep {
    uint16_t Key;
    bool Handled;
    float ScrollY;
  };
  // A 10 000-pixel page in a 600-pixel view: the largest position is 9400.
  const TStep steps[] = {
      {kVkDown, true, 40},   {kVkDown, true, 80},  {kVkUp, true, 40},     {kVkPageDown, true, 640},
      {kVkPageUp, true, 40}, {kVkEnd, true, 9400}, {kVkDown, true, 9400}, {kVkHome, true, 0},
      {kVkUp, true, 0},      {37, false, 0},       {39, false, 0},
  };
  // Down and Up move 40, Page Down and Page Up the view's 600, End goes to 9400 and Home to 0;
  // moves past either end are clamped but still handled, while the two other key codes are left
  // unhandled.
  ShowPage(10000);
  for (const TStep& step : steps) {
    EXPECT_EQ(Core->KeyDown(step.Key, 0, false), step.Handled) << "key " << step.Key;
    EXPECT_EQ(Core->GetScrollY(), step.ScrollY) << "key " << step.Key;
  }
  // The Down at 9400, the Up at 0 and the two unhandled keys leave the position where it was and
  // fire no scroll change; the other seven steps each fire one.
  EXPECT_EQ(ScrollChanges, 7) << "one per move";
}

TEST_F(TViewCoreTest, APageShorterThanTheViewNeverScrollsNorShowsTheBar) {
  // 300 pixels in a 600-pixel view: the largest position is 0, so wheel and keys are handled yet
  // move nothing.
  ShowPage(300);
  EXPECT_TRUE(Core->MouseWheel(-360, false, 10, 10));
  EXPECT_TRUE(Core->KeyDown(kVkPageDown, 0, false));
  EXPECT_TRUE(Core->KeyDown(kVkEnd, 0, false));
  EXPECT_EQ(Core->GetScrollY(), 0);
  EXPECT_FALSE(FadeTimer->Enabled()) << "an invisible bar starts no fade";
  EXPECT_EQ(PaintLines().size(), 2u);
  // x 795 lies in the bar's hover zone, which only exists when the bar can show.
  Core->MouseMove(795, 10);
  EXPECT_EQ(PaintLines().size(), 2u) << "no hover zone";
}

TEST_F(TViewCoreTest, PressesInTheBarStripPageOrDragTheThumbAndNeverReachThePage) {
  ShowPage(10000);
  // At 5000 of 9400 the thumb's top is 2 + 560.24 x 5000 / 9400 = 300 and its bottom 335.76; the
  // free track 560.24 is 596 - 35.76.
  Core->SetScrollY(4960);
  Core->MouseWheel(-120, false, 10, 10);  // shows the bar at 5000: thumb 35.76 long at 300
  ClearLogs();

  Core->MouseDown(true, false, 795, 100);  // above the thumb in the 8-pixel strip
  // A press above the thumb pages up by the view height: 5000 - 600.
  EXPECT_EQ(Core->GetScrollY(), 4400);
  Core->MouseDown(true, false, 795, 590);  // below it
  // The thumb is now at 2 + 560.24 x 4400 / 9400 = 264.24, so 590 lies below it and the press
  // pages down 600 again.
  EXPECT_EQ(Core->GetScrollY(), 5000);
  // Strip presses reach neither the page nor the selection.
  EXPECT_THAT(Doc().Calls, IsEmpty());
  EXPECT_EQ(FocusRequests, 2) << "every press takes the focus";

  Core->MouseDown(true, false, 796, 310);  // on the thumb, 10 below its top
  Core->MouseMove(796, 410);               // thumb top 400 of the free track of 560.24
  // The press kept its 10-pixel offset into the thumb, so the thumb's top is 400, that is 398 into
  // the free track past the 2-pixel margin.
  EXPECT_NEAR(Core->GetScrollY(), 398.0f / 560.24f * 9400, 0.01);
  // Thumb positions past either end of the track are clamped to 9400 and 0.
  Core->MouseMove(796, 5000);
  EXPECT_EQ(Core->GetScrollY(), 9400);
  Core->MouseMove(796, -400);
  EXPECT_EQ(Core->GetScrollY(), 0);
  FadeTimer->Tick();
  EXPECT_FALSE(FadeTimer->Enabled()) << "no fade while dragging";
  Core->MouseUp(true, 796, -400);
  EXPECT_TRUE(FadeTimer->Enabled());
  EXPECT_THAT(Doc().Calls, IsEmpty()) << "a drag never selects";

  Core->MouseDown(true, false, 791, 100);  // left of the strip: the page
  // The drag left the position at 0, so page and client coordinates match.
  EXPECT_THAT(Doc().Calls, ElementsAre("OnLButtonDown 791 100 791 100", "StartSelection 791 100"));
}

TEST_F(TViewCoreTest, HoveringTheBarShowsItAndHoldsTheFade) {
  ShowPage(10000);
  // The hover zone covers x 784 to 799 of the 800-pixel view; 783 is outside, and the bar stays
  // hidden.
  Core->MouseMove(783, 300);
  EXPECT_EQ(PaintLines().size(), 2u);
  Core->MouseMove(784, 300);  // the hover zone is 16 pixels wide
  EXPECT_EQ(PaintLines().size(), 3u);
  // A fade running while the pointer is in the zone stops at its next tick, and the thumb stays
  // fully opaque.
  FadeTimer->SetEnabled(true);
  FadeTimer->Tick();
  EXPECT_FALSE(FadeTimer->Enabled());
  EXPECT_EQ(PaintLines().back(), std::string("FillRoundRect 794 2 4 35.76 radii 2 2 2 2 2 2 2 2 ") + kThumb);

  Core->MouseDown(true, false, 784, 300);  // the press zone is only 8 wide
  EXPECT_THAT(Doc().Calls, testing::Contains("OnLButtonDown 784 300 784 300"));
  Core->MouseUp(true, 784, 300);
  Core->MouseMove(700, 300);
  EXPECT_TRUE(FadeTimer->Enabled()) << "leaving the zone starts the fade";
  Core->MouseMove(790, 300);
  Core->MouseLeave();
  EXPECT_TRUE(FadeTimer->Enabled()) << "leaving the view starts it too";
}

TEST_F(TViewCoreTest, WheelScrollsFortyPixelsPerNotchUnlessAnElementTakesIt) {
  ShowPage(10000);
  Core->MouseWheel(-120, false, 30, 40);
  Core->MouseWheel(-60, false, 30, 40);
  EXPECT_EQ(Core->GetScrollY(), 60);
  Core->SetScrollY(100.5f);
  Doc().WheelHandled = true;
  Doc().Calls.clear();
  Invalidations = 0;
  // The page y sent is 40 + 100: the 100.5 position rounded half to even, plus the pointer's 40.
  EXPECT_TRUE(Core->MouseWheel(-120, false, 30, 40));
  EXPECT_THAT(Doc().Calls, ElementsAre("OnMouseWheel 30 140 -120")) << "page y with the position rounded to even";
  EXPECT_EQ(Core->GetScrollY(), 100.5f);
  EXPECT_EQ(Invalidations, 1);
}

// A fake element with one render item of its own (no element, so no computed values are needed).
TOrvelRenderItem* AddTarget(TFakeDocument& document, std::string_view name, std::unique_ptr<TOrvelRenderItem>& root) {
  TOrvelElement* element = document.AddElement(std::make_unique<TFakeElement>(&document, false, false));
  // Named maps a fragment's name to its element, and the anchor click looks the name up there.
  document.Named[std::string(name)] = element;
  auto item = std::make_unique<TOrvelRenderItem>(nullptr);
  // Linking the box to the element lets the fragment jump read the box's position.
  element->AddRenderItem(item.get());
  TOrvelRenderItem* raw = item.get();
  // The parent owns the box; the returned pointer lives as long as the parent, so callers set
  // Pos.Y through it afterwards.
  root->AddChild(std::move(item));
  return raw;
}

TEST_F(TViewCoreTest, FragmentLinksJumpToTheirTargetAndBlockTheWheelWhileItTurns) {
  std::vector<std::string> anchors;
  Core->OnAnchorClick = [&](std::string_view url) { anchors.emplace_back(url); };
  TFakeDocument& document = ShowPage(10000);
  auto root = std::make_unique<TOrvelRenderItem>(nullptr);
  root->Pos.Y = 8;
  // Positions add up their parents': 8 + 2992 puts part2 at 3000, and 'end' at 9998, past the
  // largest position 9400.
  AddTarget(document, "part2", root)->Pos.Y = 2992;
  AddTarget(document, "end", root)->Pos.Y = 9990;
  // An element with no render item, so a jump to it finds no position.
  document.Named["boxless"] = document.AddElement(std::make_unique<TFakeElement>(&document, false, false));

  TOrvelNativeContainer& host = Core->GetContainer();
  host.AnchorClick("#part2", nullptr);
  EXPECT_EQ(Core->GetScrollY(), 3000);
  host.AnchorClick("#end", nullptr);
  EXPECT_EQ(Core->GetScrollY(), 9400) << "clamped to the largest position";
  host.AnchorClick("#part2", nullptr);
  // A name with no element and an element with no box both leave the position at 3000.
  for (const char* url : {"#missing", "#boxless"}) host.AnchorClick(url, nullptr);
  EXPECT_EQ(Core->GetScrollY(), 3000);
  host.AnchorClick("#", nullptr);
  host.AnchorClick("other.html#part2", nullptr);
  // A '#' with a name is handled in the view even when nothing is found; the bare '#' and a link
  // to another page go to OnAnchorClick.
  EXPECT_THAT(anchors, ElementsAre("#", "other.html#part2"));

  // Wheel events within 200 ms of each other are swallowed however long they go on.
  for (const uint64_t pause : {100, 150, 199, 199}) {
    // Each swallowed event restarts the 200 ms window: 648 ms pass in all, yet no single gap
    // reaches 200.
    Now += pause;
    EXPECT_TRUE(Core->MouseWheel(-120, false, 10, 10));
    EXPECT_EQ(Core->GetScrollY(), 3000) << "after a pause of " << pause;
  }
  // A gap of a full 200 ms lets the wheel scroll again, 40 from 3000.
  Now += 200;
  Core->MouseWheel(-120, false, 10, 10);
  EXPECT_EQ(Core->GetScrollY(), 3040);
}

TEST_F(TViewCoreTest, FragmentTargetInsideATableIsFoundAtItsRealPosition) {
  // Cells are placed relative to the table: the row group's and the row's own positions are not
  // added on the way up (4 + 30 + 100 + 8, not + 5 + 30 more).
  TFakeDocument& document = ShowPage(10000);
  auto root = std::make_unique<TOrvelRenderItem>(nullptr);
  root->Pos.Y = 8;
  auto table = std::make_unique<TOrvelRenderTable>(nullptr);
  table->Pos.Y = 100;
  auto group = std::make_unique<TOrvelRenderTablePart>(nullptr);
  group->Pos.Y = 5;
  auto row = std::make_unique<TOrvelRenderTableRow>(nullptr);
  row->Pos.Y = 30;
  auto cell = std::make_unique<TOrvelRenderItem>(nullptr);
  cell->Pos.Y = 30;
  AddTarget(document, "cell-target", cell)->Pos.Y = 4;
  row->AddChild(std::move(cell));
  group->AddChild(std::move(row));
  table->AddChild(std::move(group));
  root->AddChild(std::move(table));

  Core->GetContainer().AnchorClick("#cell-target", nullptr);
  EXPECT_EQ(Core->GetScrollY(), 142);
}

TEST_F(TViewCoreTest, ClicksReachTheElementClickEvent) {
  TFakeDocument& document = ShowPage(100);
  TOrvelElement* clicked = nullptr;
  TOrvelElement* element = document.AddElement(std::make_unique<TFakeElement>(&document, false, false));
  EXPECT_FALSE(Core->GetContainer().ElementClick(element)) << "unbound: not handled";
  Core->OnElementClick = [&](TOrvelElement* el) {
    clicked = el;
    return true;
  };
  // Once bound, the handler gets the very element clicked, and its true becomes the result.
  EXPECT_TRUE(Core->GetContainer().ElementClick(element));
  EXPECT_EQ(clicked, element);
}

TEST_F(TViewCoreTest, PressMoveAndReleaseSelectTextAtCssPositionsOfThePage) {
  // 1200 x 900 device pixels at 1.5 are an 800 x 600 CSS view.
  DpiScale = 1.5;
  ClientWidth = 1200;
  ClientHeight = 900;
  TFakeDocument& document = ShowPage(2000);
  Core->SetScrollY(100);

  // Device 150, 300 is CSS 100, 200 in the view and y 300 on the page, which is scrolled by 100;
  // each pointer call gives page x and y, then view x and y.
  Core->MouseDown(true, false, 150, 300);
  // 300, 450 is CSS 200, 300, that is page y 400; the drag extends the selection there.
  Core->MouseMove(300, 450);
  Core->MouseUp(true, 300, 450);
  EXPECT_THAT(document.Calls,
              ElementsAre("OnLButtonDown 100 300 100 200", "StartSelection 100 300", "OnMouseOver 200 400 200 300",
                          "ExtendSelection 200 400", "EndSelection", "CancelPress"))
      << "a release that selected text is no click: the press ends without one";

  document.Calls.clear();
  Core->MouseDown(true, false, 151, 3);  // 100.67 and 2 CSS pixels
  // A press and release at one point is a click: the old selection is cleared first, and the
  // release reaches the page as OnLButtonUp.
  Core->MouseUp(true, 151, 3);
  EXPECT_THAT(document.Calls, ElementsAre("OnLButtonDown 101 102 101 2", "ClearSelection", "StartSelection 101 102",
                                          "EndSelection", "OnLButtonUp 101 102 101 2"));

  document.Calls.clear();
  DpiScale = 2;  // halves round to even: 2.5 -> 2, 3.5 -> 4
  // The right button's press reaches nothing.
  Core->MouseDown(false, false, 5, 7);
  // 5 and 7 at scale 2 are 2.5 and 3.5, rounded half to even to 2 and 4, which is page y 104.
  Core->MouseDown(true, false, 5, 7);
  EXPECT_THAT(document.Calls, ElementsAre("OnLButtonDown 2 104 2 4", "StartSelection 2 104"));
}

TEST_F(TViewCoreTest, DoubleClickSelectsAWordAndADragExtendsItWordByWord) {
  TFakeDocument& document = ShowPage(2000);
  // The second argument marks a double press: the word at the point is selected, and moves extend
  // by whole words.
  Core->MouseDown(true, true, 50, 60);
  Core->MouseMove(90, 60);
  Core->MouseUp(true, 90, 60);
  EXPECT_THAT(document.Calls, ElementsAre("OnLButtonDown 50 60 50 60", "SelectWordAt 50 60", "OnMouseOver 90 60 90 60",
                                          "ExtendWordSelection 90 60", "EndSelection", "CancelPress"));

  // A double click beside every word starts no selection.
  document.Calls.clear();
  // The selection is reset and no word lies under the pointer, so the move extends nothing.
  document.Selected = false;
  document.WordUnderPointer = false;
  Core->MouseDown(true, true, 50, 60);
  Core->MouseMove(90, 60);
  EXPECT_THAT(document.Calls,
              ElementsAre("OnLButtonDown 50 60 50 60", "SelectWordAt 50 60", "OnMouseOver 90 60 90 60"));
}

TEST_F(TViewCoreTest, PressesOnImagesAndInTextFieldsStartNoPageSelection) {
  TFakeDocument& document = ShowPage(2000);
  // The document reports this element as pressed; a press on it is passed on but starts no page
  // selection.
  document.Pressed = document.AddElement(std::make_unique<TFakeElement>(&document, false, true));
  Core->MouseDown(true, false, 10, 20);
  EXPECT_THAT(document.Calls, ElementsAre("OnLButtonDown 10 20 10 20"));
  Core->MouseUp(true, 10, 20);

  document.Calls.clear();
  // With a focused element of this kind, a double press reaches it as OnDoubleClick and moves
  // arrive as OnMouseMove rather than as selection.
  document.Focused = document.AddElement(std::make_unique<TFakeElement>(&document, true, false));
  Core->MouseDown(true, true, 10, 20);
  Core->MouseMove(30, 20);
  EXPECT_THAT(document.Calls, ElementsAre("OnLButtonDown 10 20 10 20", "OnDoubleClick", "OnMouseOver 30 20 30 20",
                                          "OnMouseMove 30 20"));
  // The press also shows the caret, restarts its blink once and updates the input method once.
  EXPECT_TRUE(Core->GetContainer().CaretVisible);
  EXPECT_EQ(CaretRestarts, 1);
  EXPECT_EQ(ImeUpdates, 1);
}

TEST_F(TViewCoreTest, KeysForTheFocusTheFocusedFieldSelectionAndCopying) {
  TFakeDocument& document = ShowPage(2000);
  // Tab and Shift+Tab move the focus through the document.
  EXPECT_TRUE(Core->KeyDown(kVkTab, 0, false));
  EXPECT_TRUE(Core->KeyDown(kVkTab, kKeyShift, false));
  // The document sees Ctrl keys first, as key code and modifier bits ('C' as 67, Ctrl as 4); when
  // it does not take them, the view acts on them.
  EXPECT_TRUE(Core->KeyDown('C', kKeyCtrl, true));
  EXPECT_THAT(Copied, IsEmpty()) << "Ctrl+C without a selection copies nothing but is handled";
  EXPECT_TRUE(Core->KeyDown('A', kKeyCtrl, true));
  EXPECT_TRUE(Core->KeyDown('C', kKeyCtrl, true));
  // After SelectAll the copy holds the fake document's selected text.
  EXPECT_THAT(Copied, ElementsAre("selected words"));
  EXPECT_EQ(CaretRestarts, 2);
  EXPECT_THAT(document.Calls, ElementsAre("FocusNext", "FocusPrevious", "OnKeyDown 67 4", "OnKeyDown 65 4", "SelectAll",
                                          "OnKeyDown 67 4"));

  // A focused field takes its keys first, Ctrl+A and Page Down included.
  document.Calls.clear();
  document.KeysHandled = true;
  // Page Down and Ctrl+A go to the field, so the page neither scrolls nor selects.
  EXPECT_TRUE(Core->KeyDown(kVkPageDown, 0, false));
  EXPECT_TRUE(Core->KeyDown('A', kKeyCtrl, true));
  EXPECT_EQ(Core->GetScrollY(), 0);
  EXPECT_THAT(document.Calls, ElementsAre("OnKeyDown 34 0", "OnKeyDown 65 4"));
  EXPECT_EQ(ImeUpdates, 2);

  // Typed text goes only to the document; empty text and text it does not take are unhandled.
  EXPECT_FALSE(Core->KeyPress(""));
  EXPECT_FALSE(Core->KeyPress("x"));
  document.TextHandled = true;
  // Text that is taken updates the input method and restarts the caret blink.
  EXPECT_TRUE(Core->KeyPress("\xC3\xA4"));
  EXPECT_EQ(ImeUpdates, 3);
  EXPECT_EQ(CaretRestarts, 5);
}

TEST_F(TViewCoreTest, KeysWithoutADocumentStillActOnTheView) {
  Core->SetZoom(2);
  // With no document, Tab has nothing to focus and is unhandled, while Ctrl+A and Ctrl+C are still
  // taken.
  EXPECT_FALSE(Core->KeyDown(kVkTab, 0, false));
  EXPECT_TRUE(Core->KeyDown('A', kKeyCtrl, true));
  EXPECT_TRUE(Core->KeyDown('C', kKeyCtrl, true));
  // Ctrl+0 resets the zoom of 2 to 1.
  EXPECT_TRUE(Core->KeyDown('0', kKeyCtrl, true));
  EXPECT_EQ(Core->GetZoom(), 1);
  EXPECT_FALSE(Core->KeyPress("x"));
}

TEST_F(TViewCoreTest, SelectingPastTheBottomEdgeAutoScrollsTwentyPixelsPerTick) {
  TFakeDocument& document = ShowPage(10000);
  Core->MouseDown(true, false, 100, 300);
  Core->MouseMove(100, 300);
  EXPECT_FALSE(AutoScrollTimer->Enabled());
  Core->MouseMove(100, 595);  // within 10 pixels of the bottom
  EXPECT_TRUE(AutoScrollTimer->Enabled());
  EXPECT_EQ(AutoScrollTimer->Interval(), 50u);
  document.Calls.clear();
  // Each tick scrolls 20 and extends the selection to the pointer's page y: 595 + 20 = 615, then
  // 595 + 40 = 635.
  AutoScrollTimer->Tick();
  AutoScrollTimer->Tick();
  EXPECT_EQ(Core->GetScrollY(), 40);
  EXPECT_THAT(document.Calls, ElementsAre("ExtendSelection 100 615", "ExtendSelection 100 635"));

  // Moving 3 pixels or more speeds it up by a step; each tick without movement slows it again.
  Core->MouseMove(110, 596);
  // The 10-pixel move raised the step to 40, so 40 + 40 = 80; the still tick after it drops the
  // step back to 20, giving 100.
  AutoScrollTimer->Tick();
  EXPECT_EQ(Core->GetScrollY(), 80);
  AutoScrollTimer->Tick();
  EXPECT_EQ(Core->GetScrollY(), 100);

  Core->MouseMove(110, 5);  // the top edge
  // At the top edge the step is 20 upward: 100 - 20 = 80.
  AutoScrollTimer->Tick();
  EXPECT_EQ(Core->GetScrollY(), 80);
  Core->MouseMove(110, 300);
  EXPECT_FALSE(AutoScrollTimer->Enabled()) << "away from the edges it stops";

  // At the end of the page it stops by itself.
  Core->SetScrollY(9390);
  // From 9390 the step is cut to the 10 left before 9400; the next tick finds nothing to scroll
  // and stops the timer.
  Core->MouseMove(110, 599);
  AutoScrollTimer->Tick();
  EXPECT_EQ(Core->GetScrollY(), 9400);
  AutoScrollTimer->Tick();
  EXPECT_FALSE(AutoScrollTimer->Enabled());

  // Moving to the edge again restarts it, and releasing the button stops it.
  Core->MouseMove(110, 599);
  Core->MouseUp(true, 110, 599);
  EXPECT_FALSE(AutoScrollTimer->Enabled());
  AutoScrollTimer->SetEnabled(true);
  AutoScrollTimer->Tick();
  EXPECT_FALSE(AutoScrollTimer->Enabled()) << "a tick after the selection ended stops";
}

TEST_F(TViewCoreTest, PointerLeavingTheViewAndTheCursorOfTheElementUnderIt) {
  TFakeDocument& document = ShowPage(10000);
  TOrvelNativeContainer& host = Core->GetContainer();
  // Each move reads the host's Cursor for the element under the pointer; names with no kind of
  // their own, here wait and auto, give Default.
  for (const char* cursor : {"pointer", "text", "crosshair", "move", "wait", "auto"}) {
    host.Cursor = cursor;
    Core->MouseMove(10, 10);
  }
  EXPECT_THAT(Cursors, ElementsAre(TOrvelCursorKind::Pointer, TOrvelCursorKind::Text, TOrvelCursorKind::Crosshair,
                                   TOrvelCursorKind::Move, TOrvelCursorKind::Default, TOrvelCursorKind::Default));

  Core->MouseDown(true, false, 10, 300);
  Core->MouseMove(10, 599);
  EXPECT_TRUE(AutoScrollTimer->Enabled());
  document.Calls.clear();
  Cursors.clear();
  document.PointerChanges = true;
  Invalidations = 0;
  // Leaving the view while selecting near an edge stops the auto-scroll, tells the document,
  // resets the cursor and repaints once because the document reported a pointer change.
  Core->MouseLeave();
  EXPECT_FALSE(AutoScrollTimer->Enabled());
  EXPECT_THAT(document.Calls, ElementsAre("OnMouseLeave"));
  EXPECT_THAT(Cursors, ElementsAre(TOrvelCursorKind::Default));
  EXPECT_EQ(Invalidations, 1);
}

// Another window took the capture while the button was down: its release never comes here.
TEST_F(TViewCoreTest, ALostCaptureEndsThePressTheSelectionAndTheThumbDragWithoutAClick) {
  TFakeDocument& document = ShowPage(10000);
  Core->MouseDown(true, false, 10, 300);
  Core->MouseMove(10, 599);
  EXPECT_TRUE(AutoScrollTimer->Enabled());
  document.Calls.clear();
  document.PointerChanges = true;  // the pressed element was styled :active
  Invalidations = 0;
  // The press ends as EndSelection and CancelPress, never as OnLButtonUp, and the reported pointer
  // change costs one repaint.
  Core->MouseCaptureLost();
  EXPECT_FALSE(AutoScrollTimer->Enabled());
  EXPECT_THAT(document.Calls, ElementsAre("EndSelection", "CancelPress"));
  EXPECT_EQ(Invalidations, 1);
  document.Calls.clear();
  Core->MouseMove(10, 300);
  EXPECT_THAT(document.Calls, ElementsAre("OnMouseOver 10 300 10 300")) << "no longer selecting";

  // A thumb drag ends there too: the pointer moves the page no more, and the bar fades.
  Core->SetScrollY(4960);
  Core->MouseWheel(-120, false, 10, 10);  // shows the bar at 5000: the thumb at 300
  // On the thumb, whose top is at 300, 10 pixels down.
  Core->MouseDown(true, false, 796, 310);
  Core->MouseCaptureLost();
  EXPECT_TRUE(FadeTimer->Enabled());
  document.Calls.clear();
  // The move reaches the page only as hover, at page y 410 + 5000.
  Core->MouseMove(796, 410);
  EXPECT_EQ(Core->GetScrollY(), 5000);
  EXPECT_THAT(document.Calls, ElementsAre("OnMouseOver 796 5410 796 410"));
}

TEST_F(TViewCoreTest, APointerRestyleIsRepaintedAndLaidOutFirstOnlyWhenTheDocumentAsks) {
  TFakeDocument& document = ShowPage(1000);
  document.PointerChanges = true;
  Core->MouseMove(10, 10);  // say, a colour: repainted as laid out
  EXPECT_EQ(Invalidations, 1);
  Core->Paint(0);
  EXPECT_THAT(document.Calls, ElementsAre("OnMouseOver 10 10 10 10", "Draw 0 0 0 clip 0 0 800 600"));
  document.Calls.clear();
  Core->MouseDown(true, false, 10, 20);  // say, a box made relative: in another stacking context
  // The document wants a layout after the press's restyle: the next paint lays out at 800 before
  // drawing, and the one after only draws.
  document.LayoutWanted = true;
  Core->Paint(0);
  Core->Paint(0);
  EXPECT_THAT(document.Calls, ElementsAre("OnLButtonDown 10 20 10 20", "StartSelection 10 20", "Layout 800",
                                          "Draw 0 0 0 clip 0 0 800 600", "Draw 0 0 0 clip 0 0 800 600"));
}

TEST_F(TViewCoreTest, CaretBlinksAndRepaintsOnlyWithAFocusedElement) {
  TFakeDocument& document = ShowPage(100);
  TOrvelNativeContainer& host = Core->GetContainer();
  // No focused element: the tick leaves the caret shown and paints nothing.
  Core->CaretTimerTick();
  EXPECT_TRUE(host.CaretVisible);
  EXPECT_EQ(Invalidations, 0);
  document.Focused = document.AddElement(std::make_unique<TFakeElement>(&document, true, false));
  // With a focused element, each tick flips the caret and repaints.
  Core->CaretTimerTick();
  EXPECT_FALSE(host.CaretVisible);
  EXPECT_EQ(Invalidations, 1);
}

TEST_F(TViewCoreTest, ReloadEndsDraggingSelectingAndAutoScrolling) {
  ShowPage(10000);
  Core->MouseDown(true, false, 10, 300);
  Core->MouseMove(10, 599);
  EXPECT_TRUE(AutoScrollTimer->Enabled());
  // Reload stops the auto-scroll and ends the selection; the page height is then given again, and
  // a paint lays the page out before the pointer moves.
  Core->Reload();
  EXPECT_FALSE(AutoScrollTimer->Enabled());
  Doc().PageHeight = 10000;
  Core->Paint(0);
  Doc().Calls.clear();
  Core->MouseMove(10, 300);
  EXPECT_THAT(Doc().Calls, ElementsAre("OnMouseOver 10 300 10 300")) << "no longer selecting";
}

}  // namespace
}  // namespace orvel
