// Check boxes, radio buttons, labels and buttons: their sizes, clicks, groups, labels and drawing.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/StringId.h"
#include "engine/dom/ElInput.h"
#include "tests/engine/dom/ControlTestSupport.h"

namespace orvel {
namespace {

bool HasPseudo(const TOrvelHtmlTag& element, int32_t id) { return HasPseudoClass(element, id); }

// The 40px font does not change the content size: both kinds report 16 by 16, and the 500 offered
// does not stretch them.
TEST(CheckableControls, AreSixteenBySixteenWhateverTheirFont) {
  TControlPage page("<p style='font-size:40px'><input type=checkbox id=c><input type=radio id=r>");
  for (const char* query : {"#c", "#r"}) {
    const TOrvelSize size = page.Get<TOrvelElCheckable>(query).GetContentSize(500);
    EXPECT_EQ(size.Width, 16) << query;
    EXPECT_EQ(size.Height, 16) << query;
  }
}

// The mere presence of an attribute counts, so checked='' checks the box, and the type is matched
// without regard to case, so CHECKBOX still builds a checkbox. The debug name writes the type in
// lower case and lists checked but not disabled, as b's name shows.
TEST(CheckableControls, AttributesSetTheStateAndThePseudoClasses) {
  TControlPage page("<input type=checkbox id=a checked=''><input type=radio id=b disabled><input type=CHECKBOX id=c>");
  const auto& a = page.Get<TOrvelElCheckbox>("#a");
  const auto& b = page.Get<TOrvelElRadio>("#b");
  EXPECT_TRUE(a.IsChecked());
  EXPECT_TRUE(HasPseudo(a, osid_checked));
  EXPECT_FALSE(b.IsChecked());
  EXPECT_TRUE(b.IsDisabled());
  EXPECT_EQ(a.GetDebugName(), "input type=\"checkbox\" checked");
  EXPECT_EQ(b.GetDebugName(), "input type=\"radio\"");
  EXPECT_EQ(page.Get<TOrvelElCheckbox>("#c").GetDebugName(), "input type=\"checkbox\"");
}

// Two clicks on an enabled box check it and then uncheck it, with :checked following each time.
// The disabled box keeps its state, yet the host still records its click, first for the box and
// then for the enclosing div. More ancestors may follow, so only a lower bound on the count is
// asserted.
TEST(CheckableControls, ClicksToggleAndBubbleAndADisabledControlBubblesUnchanged) {
  TControlPage page("<div id=d><input type=checkbox id=c><input type=checkbox id=off disabled></div>");
  auto& box = page.Get<TOrvelElCheckbox>("#c");
  auto& off = page.Get<TOrvelElCheckbox>("#off");
  TOrvelElement* div = page.Document->QuerySelectorAll("#d").front();

  box.OnClick();
  EXPECT_TRUE(box.IsChecked());
  EXPECT_TRUE(HasPseudo(box, osid_checked));
  box.OnClick();
  EXPECT_FALSE(box.IsChecked());
  EXPECT_FALSE(HasPseudo(box, osid_checked));
  EXPECT_FALSE(IsCheckableClickActive()) << "the flag is cleared once the click has bubbled";

  // Emptied so that the earlier clicks on the enabled box cannot satisfy the assertions below.
  page.Host.ElementClicks.clear();
  off.OnClick();
  EXPECT_FALSE(off.IsChecked());
  ASSERT_GE(page.Host.ElementClicks.size(), 2U) << "the disabled box's click still reaches the host and the ancestors";
  EXPECT_EQ(page.Host.ElementClicks[0], &off);
  EXPECT_EQ(page.Host.ElementClicks[1], div);
}

// Names are compared exactly and across the whole document, not per form. a and b share g although
// they sit in different forms, while G, being upper case, and h each form groups of their own.
TEST(RadioButtons, GroupByExactNameAcrossTheWholeDocument) {
  TControlPage page(
      "<form><input type=radio name=g id=a checked><input type=radio name=G id=upper checked></form>"
      "<form><input type=radio name=g id=b><input type=radio id=anon><input type=radio name=h id=h checked>"
      "<input type=radio name=g id=off disabled></form>");
  auto& a = page.Get<TOrvelElRadio>("#a");
  auto& b = page.Get<TOrvelElRadio>("#b");
  auto& upper = page.Get<TOrvelElRadio>("#upper");
  auto& h = page.Get<TOrvelElRadio>("#h");
  auto& anon = page.Get<TOrvelElRadio>("#anon");
  auto& off = page.Get<TOrvelElRadio>("#off");

  b.OnClick();  // the other form's "g"; "G" differs in case
  EXPECT_TRUE(b.IsChecked());
  EXPECT_FALSE(a.IsChecked());
  EXPECT_FALSE(HasPseudo(a, osid_checked));
  EXPECT_TRUE(upper.IsChecked());
  EXPECT_TRUE(h.IsChecked());

  b.OnClick();  // already checked: nothing changes
  EXPECT_TRUE(b.IsChecked());
  off.OnClick();  // disabled
  EXPECT_FALSE(off.IsChecked());
  // The disabled click leaves b, the checked member of its group, untouched.
  EXPECT_TRUE(b.IsChecked());

  anon.OnClick();  // without a name every other radio button goes
  EXPECT_TRUE(anon.IsChecked());
  for (const TOrvelElRadio* other : {&a, &b, &upper, &h})
    EXPECT_FALSE(other->IsChecked()) << other->GetAttribute("id", "");
}

// A click that bubbles up from a control through its label toggles it once, not twice. A click on
// the label itself toggles the control the label resolves to.
TEST(Labels, ToggleTheirControlOnceAndFollowFor) {
  TControlPage page(
      "<label id=l1><span>x</span><input type=checkbox id=inner></label>"
      "<label id=l2 for=target>t</label><input type=checkbox id=target>"
      "<label id=l3 for=nothing><input type=radio id=radio></label>"
      "<label id=l4 for=text>t</label><input id=text>");
  auto& inner = page.Get<TOrvelElCheckbox>("#inner");
  inner.OnClick();  // bubbles through its label, which leaves it alone
  EXPECT_TRUE(inner.IsChecked());
  page.Get<TOrvelElLabel>("#l1").OnClick();  // a click on the label's own text
  EXPECT_FALSE(inner.IsChecked());

  page.Get<TOrvelElLabel>("#l2").OnClick();
  EXPECT_TRUE(page.Get<TOrvelElCheckbox>("#target").IsChecked());
  page.Get<TOrvelElLabel>("#l3").OnClick();  // "for" names nothing: the control inside
  EXPECT_TRUE(page.Get<TOrvelElRadio>("#radio").IsChecked());
  // Emptied so that only l4's click can make the record non-empty.
  page.Host.ElementClicks.clear();
  page.Get<TOrvelElLabel>("#l4").OnClick();  // any other target is left alone; the click goes on
  EXPECT_FALSE(page.Host.ElementClicks.empty());
}

// Clicks set the state here. A hover pseudo-class, a style pass and a document refresh then run in
// turn, and none of them may bring back the attributes' original state or drop :checked.
TEST(CheckableControls, KeepTheirStateThroughRestylesAndRefreshes) {
  TControlPage page("<input type=checkbox id=c><input type=radio id=r checked name=n><input type=radio id=s name=n>");
  auto& box = page.Get<TOrvelElCheckbox>("#c");
  box.OnClick();
  page.Get<TOrvelElRadio>("#s").OnClick();
  box.SetPseudoClass(osid_hover, true);
  box.ReapplyStyles();
  page.Document->Refresh();
  EXPECT_TRUE(box.IsChecked());
  EXPECT_TRUE(HasPseudo(box, osid_checked));
  EXPECT_FALSE(page.Get<TOrvelElRadio>("#r").IsChecked())
      << "the attribute no longer checks a radio the user moved away from";
  EXPECT_TRUE(page.Get<TOrvelElRadio>("#s").IsChecked());
}

// Submit and reset get their default text, with the type matched without regard to case, unless a
// value attribute is present, even an empty one. The content of a button element is trimmed and
// text-transform is applied. For example, Submit measures 6 × 13 = 78 wide and 13 high.
TEST(Buttons, LabelsFromContentValueAndType) {
  struct TCase {
    const char* Html;
    const char* Label;
    float Chars;  // characters of the label that is measured: "Button" when it is empty
  };
  const TCase cases[] = {
      {"<input type=submit id=b>", "Submit", 6},
      {"<input type=RESET id=b>", "Reset", 5},
      {"<input type=button id=b>", "", 6},
      {"<input type=submit value='' id=b>", "", 6},
      {"<input type=reset value=Go id=b>", "Go", 2},
      {"<button id=b>\n  Send \t</button>", "Send", 4},
      {"<button id=b style='text-transform:uppercase'>ok</button>", "OK", 2},
  };
  for (const TCase& c : cases) {
    TControlPage page(c.Html);
    auto& button = page.Get<TOrvelElButton>("#b");
    EXPECT_EQ(button.GetLabel(), c.Label) << c.Html;
    // The font of 13.333 px is made at 13 px: every character 13 px wide.
    const float em = button.GetCss()->FontMetrics.Height;
    EXPECT_EQ(em, 13) << c.Html;
    const TOrvelSize size = button.GetContentSize(500);
    EXPECT_EQ(size.Width, c.Chars * em) << c.Html;
    EXPECT_EQ(size.Height, em) << c.Html;
  }
}

// Unlike a disabled checkbox, whose click still bubbles, a disabled button's OnClick returns false
// and records nothing with the host. An enabled button records three entries, and the first is the
// button itself.
TEST(Buttons, ADisabledButtonSwallowsItsClick) {
  TControlPage page("<div><button id=on>a</button><button id=off disabled>b</button></div>");
  page.Get<TOrvelElButton>("#on").OnClick();
  ASSERT_EQ(page.Host.ElementClicks.size(), 3U) << "the button, the div and the body";
  EXPECT_EQ(page.Host.ElementClicks[0], &page.Get<TOrvelElButton>("#on"));
  page.Host.ElementClicks.clear();
  EXPECT_FALSE(page.Get<TOrvelElButton>("#off").OnClick());
  EXPECT_TRUE(page.Host.ElementClicks.empty());
}

// The 16 by 16 box is drawn from a 24-unit design scaled by 2/3. The outer fill at unit 2.5 with
// size 19 lands at 10 + 2.5 × 2/3 = 11.667 with size 12.667, radius 4 becomes 2.667, and the inner
// fill sits one unit further in with size 17. Only the checked box gets the mark, a polyline
// through units (7,12), (10,15) and (17,8) whose width of 2 becomes 1.333. Being disabled changes
// the fill colors.
TEST(ControlDrawing, CheckBoxOnTheTwentyFourUnitGrid) {
  TControlPage page("<input type=checkbox id=c><input type=checkbox id=d checked disabled>");
  const std::string radii = "radii 2.667 2.667 2.667 2.667 2.667 2.667 2.667 2.667";
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#c"), {10, 20, 16, 16})),
            "FillRoundRect 11.667 21.667 12.667 12.667 " + radii +
                " #A0A0A0FF\n"
                "FillRoundRect 12.333 22.333 11.333 11.333 " +
                radii + " #C0C0C0FF\n");
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#d"), {10, 20, 16, 16})),
            "FillRoundRect 11.667 21.667 12.667 12.667 " + radii +
                " #787878FF\n"
                "FillRoundRect 12.333 22.333 11.333 11.333 " +
                radii +
                " #8C8C8CFF\n"
                "DrawPolyline [14.667 28, 16.667 30, 21.333 25.333] #FFFFFFFF width 1.333\n");
}

// At 24 by 24 the scale is 1, so the grid units appear unchanged: the rim at 2.5 with size 19, the
// inner circle at 3.5 with size 17, and the dot from 8 to 16.
TEST(ControlDrawing, RadioButtonCircles) {
  TControlPage page("<input type=radio id=r checked>");
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#r"), {0, 0, 24, 24})),
            "FillEllipse 2.5 2.5 19 19 #0061A9FF\n"
            "FillEllipse 3.5 3.5 17 17 #0070C9FF\n"
            "FillEllipse 8 8 8 8 #FFFFFFFF\n");
}

// The paddings put 14 on the left and right and 4 on the top and bottom. The content rect
// 14,4,20,10 therefore gives a frame of 48 by 18 at the origin, with the inner fill inset by 1.
TEST(ControlDrawing, ButtonsPlainHoveredStyledAndDisabled) {
  TControlPage page(
      "<style>#styled { background: rgb(1, 2, 3) }</style>"
      "<button id=plain style='font-size:10px'>ab</button><button id=styled style='font-size:10px'></button>"
      "<input type=button id=off disabled style='font-size:10px'>");
  const TOrvelMargins paddings{14, 14, 4, 4};
  auto& plain = page.Get<TOrvelElButton>("#plain");
  EXPECT_EQ(Joined(page.Draw(plain, {14, 4, 20, 10}, paddings)),
            "FillRoundRect 0 0 48 18 radii 2 2 2 2 2 2 2 2 #B9B9B9FF\n"
            "FillRoundRect 1 1 46 16 radii 2 2 2 2 2 2 2 2 #EFEFEFFF\n"
            "DrawText \"ab\" font 2 #000000FF 14 4 48 18\n");
  // Hovering changes only the outer frame's color, so only the first command is compared.
  plain.SetPseudoClass(osid_hover, true);
  EXPECT_EQ(page.Draw(plain, {14, 4, 20, 10}, paddings)[0], "FillRoundRect 0 0 48 18 radii 2 2 2 2 2 2 2 2 #AAAAAAFF");
  // Only the author's background paints it: no frame of its own and no "Button" for the empty label.
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#styled"), {14, 4, 20, 10}, paddings)),
            "SaveState\nClipRect 0 0 48 18 radii 0\nFillRoundRect 0 0 48 18 radii 0 #010203FF\nRestoreState\n");
  // The disabled input has an empty label yet draws Button in its own text color. Its 60-wide
  // content makes the frame 60 + 28 = 88 wide.
  const std::vector<std::string> off = page.Draw(page.Get<TOrvelElement>("#off"), {14, 4, 60, 10}, paddings);
  EXPECT_EQ(Joined(off),
            "FillRoundRect 0 0 88 18 radii 2 2 2 2 2 2 2 2 #CECECEFF\n"
            "FillRoundRect 1 1 86 16 radii 2 2 2 2 2 2 2 2 #EFEFEFFF\n"
            "DrawText \"Button\" font 2 #A9A9A9FF 14 4 88 18\n");
}

// With a host that has no canvas, no control draws anything, whether checked or not and including
// the text input.
TEST(ControlDrawing, NothingOfTheirOwnWithoutTheHostsCanvas) {
  TControlPage<TCanvaslessHost> page(
      "<input type=checkbox id=c checked><input type=radio id=r><button id=b>x</button><input id=t value=v>");
  for (const char* query : {"#c", "#r", "#b", "#t"})
    EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>(query), {0, 0, 40, 20})), "") << query;
}

}  // namespace
}  // namespace orvel
