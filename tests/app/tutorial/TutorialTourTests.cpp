// The tour over pages shown in the view core on the recording canvas: the classes and texts each
// step sets, the arrows and the buttons (clicked as the view raises its element click), the
// contract's errors, and the window's size for a page's height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tutorial/TutorialTour.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "platform/core/Files.h"
#include "tests/engine/view/ViewCoreTestSupport.h"

namespace korvane {
namespace {

using orvel::TOrvelElement;
using platform::gui::Rect;
using platform::gui::Size;

// Three steps with both buttons and the progress span. The next button starts with the text "x"
// and the tour replaces it, and only the previous button's class is checked, never its text.
constexpr char kThreeSteps[] =
    "<html><body>"
    "<section class=step><p>Eins</p></section>"
    "<section class=step><p>Zwei</p></section>"
    "<section class=step><p>Drei</p></section>"
    "<div id=previous-button>zur&uuml;ck</div><div id=next-button>x</div>"
    "<span id=progress></span></body></html>";

// What the page shows of the tour.
struct TShown {
  std::vector<std::string> Steps;  // each step's class
  std::string Previous;            // the class of "previous-button"
  std::string Next;                // the text of "next-button"
  std::string Progress;            // the text of "progress"
  // The defaulted comparison checks all four fields, so one EXPECT_EQ checks everything the page
  // shows.
  bool operator==(const TShown&) const = default;
};

// Lets gtest print a TShown when a comparison fails, as {steps: "step active" "step", previous
// "disabled", next "weiter", progress "1 / 3"}.
std::ostream& operator<<(std::ostream& out, const TShown& shown) {
  out << "{steps:";
  for (const std::string& step : shown.Steps) out << " \"" << step << "\"";
  return out << ", previous \"" << shown.Previous << "\", next \"" << shown.Next << "\", progress \"" << shown.Progress
             << "\"}";
}

class TutorialTour : public orvel::TViewCoreTest {
 protected:
  // The real document of the page in the view, with the tour bound as the window binds it.
  void Load(const std::string& html) {
    // This must be set before LoadHtml so the page is parsed into a real document tied to the
    // view's container.
    Core->MakeDocument = [this](std::string_view text) {
      return orvel::TOrvelDocument::CreateFromHtml(text, &Core->GetContainer(), "", "");
    };
    Core->LoadHtml(html, "");
    // The tour fetches the document through this call each time it needs one, so it always sees
    // the page loaded last.
    Tour.GetDocument = [this] { return Core->GetDocument(); };
    Tour.OnScrollToTop = [this] { Core->SetScrollY(0); };
    Tour.OnTourEnd = [this] { ++TourEnds; };
    // The bool the tour returns is what Click returns: true means the tour handled the click,
    // false means the click goes on to the parent.
    Core->OnElementClick = [this](TOrvelElement* el) { return Tour.HtmlViewElementClick(el); };
  }

  // Shown dereferences the result without a check, so a page read through Shown must have all
  // three ids.
  TOrvelElement* ById(const char* id) { return Core->GetDocument()->GetElementById(id); }

  // The element click the view raises for a click on the element.
  bool Click(TOrvelElement* element) { return Core->GetContainer().ElementClick(element); }

  TShown Shown() {
    TShown shown;
    for (TOrvelElement* step : Core->GetDocument()->QuerySelectorAll("section")) {
      shown.Steps.push_back(step->GetAttribute("class", "<none>"));
    }
    shown.Previous = ById("previous-button")->GetAttribute("class", "<none>");
    shown.Next = ById("next-button")->GetTextContent();
    shown.Progress = ById("progress")->GetTextContent();
    return shown;
  }

  TTutorialTour Tour;
  int TourEnds = 0;
};

// RenderStep has to run before anything is shown. The first step gets "active", the last keeps
// "final", the previous button is "disabled" only on step 1, the next button reads "los geht's"
// only on the last step, and progress is "current / count".
TEST_F(TutorialTour, ThreeStepsShowTheirClassesTextsAndProgress) {
  Load(kThreeSteps);
  Tour.RenderStep();
  EXPECT_EQ(Tour.StepCount, 3);
  EXPECT_EQ(Shown(), (TShown{{"step active", "step", "step final"}, "disabled", "weiter", "1 / 3"}));
  Tour.Step(+1);
  EXPECT_EQ(Shown(), (TShown{{"step", "step active", "step final"}, "", "weiter", "2 / 3"}));
  Tour.Step(+1);
  EXPECT_EQ(Shown(), (TShown{{"step", "step", "step final active"}, "", "los geht's", "3 / 3"}));
  // Restart puts CurrentStep back to 0 and renders again, so the first step's state comes back in
  // full.
  Tour.Restart();
  EXPECT_EQ(Tour.CurrentStep, 0);
  EXPECT_EQ(Shown(), (TShown{{"step active", "step", "step final"}, "disabled", "weiter", "1 / 3"}));
}

// A single step is both first and last, so it is final and active with the previous button
// disabled. One click on next ends the tour.
TEST_F(TutorialTour, OneStepIsFinalAndItsNextButtonEndsTheTourAtOnce) {
  Load("<section class=step>Alles</section><p id=previous-button></p><p id=next-button></p><p id=progress></p>");
  Tour.RenderStep();
  EXPECT_EQ(Shown(), (TShown{{"step final active"}, "disabled", "los geht's", "1 / 1"}));
  EXPECT_TRUE(Click(ById("next-button")));
  EXPECT_EQ(TourEnds, 1);
}

// Arrow keys clamp at the ends. Four presses of right from step 0 stop at index 2, and a key never
// ends the tour.
TEST_F(TutorialTour, ArrowsMoveWithoutWrappingAtEitherEnd) {
  Load(kThreeSteps);
  Tour.RenderStep();
  Tour.KeyDown(kTutorialKeyLeft);
  EXPECT_EQ(Tour.CurrentStep, 0) << "left on the first step";
  for (int i = 0; i < 4; ++i) Tour.KeyDown(kTutorialKeyRight);
  EXPECT_EQ(Tour.CurrentStep, 2) << "right past the last step";
  EXPECT_EQ(Shown().Progress, "3 / 3");
  EXPECT_EQ(TourEnds, 0) << "only the next button ends the tour";
  Tour.KeyDown(kTutorialKeyLeft);
  Tour.KeyDown(65);  // another key: nothing
  EXPECT_EQ(Shown().Progress, "2 / 3");
}

// The scroll position is set to 50 before a click so the test can see the click reset it to 0.
TEST_F(TutorialTour, ButtonClicksNavigateAndEveryClickScrollsToTheTop) {
  Load(kThreeSteps);
  Tour.RenderStep();
  TOrvelElement* next = ById("next-button");
  TOrvelElement* previous = ById("previous-button");

  Core->SetScrollY(50);
  EXPECT_TRUE(Click(next));
  EXPECT_EQ(Tour.CurrentStep, 1);
  EXPECT_EQ(Core->GetScrollY(), 0);
  EXPECT_TRUE(Click(previous));
  EXPECT_TRUE(Click(previous)) << "previous on the first step is handled and does nothing";
  EXPECT_EQ(Tour.CurrentStep, 0);

  // A click on something else is offered to the parent, after scrolling to the top.
  Core->SetScrollY(50);
  // The first p in kThreeSteps is "Eins" inside the first section. It is not a button, so the tour
  // returns false, yet the scroll is still reset.
  TOrvelElement* paragraph = Core->GetDocument()->QuerySelectorAll("p").front();
  EXPECT_FALSE(Click(paragraph));
  EXPECT_EQ(Core->GetScrollY(), 0);
  // So is a click on the text inside a button (its text node): its parent, the button, then takes it.
  ASSERT_EQ(next->GetChildren().size(), 1u);
  EXPECT_FALSE(Click(next->GetChildren().front()));
  EXPECT_EQ(Tour.CurrentStep, 0);
  // A null element is not handled and does not fail.
  EXPECT_FALSE(Click(nullptr));

  // From step 0, two clicks on next reach the last step, index 2. Only a third click, on the last
  // step, ends the tour.
  EXPECT_TRUE(Click(next));
  EXPECT_TRUE(Click(next));
  EXPECT_EQ(TourEnds, 0);
  EXPECT_TRUE(Click(next)) << "next on the last step";
  EXPECT_EQ(TourEnds, 1);
  EXPECT_EQ(Tour.CurrentStep, 2) << "the step stays until the next showing restarts the tour";
}

// Each case renders a fresh tour. With no page, its GetDocument is never bound.
TEST_F(TutorialTour, PagesThatBreakTheContractRaiseTheirError) {
  struct TCase {
    const char* Page;  // nullptr: no document
    int32_t CurrentStep;
    const char* Error;
  };
  const TCase cases[] = {
      {nullptr, 0, "Orvel could not load tutorial file"},
      {"<p id=previous-button></p><p id=next-button></p><p id=progress></p>", 0, "Invalid count of tutorial steps: 0."},
      {"<section class=step></section><section class=step></section>"
       "<p id=previous-button></p><p id=next-button></p><p id=progress></p>",
       2, "Invalid count of tutorial steps: 2."},
      {"<section class=step></section><p id=previous-button></p><p id=next-button></p>", 0,
       "Tutorial navigation is incomplete."},
      {"<section class=step></section><p id=next-button></p><p id=progress></p>", 0,
       "Tutorial navigation is incomplete."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Page != nullptr ? c.Page : "(no document)");
    TTutorialTour tour;
    if (c.Page != nullptr) {
      Load(c.Page);
      // Load binds the fixture's Tour as well, but only this fresh tour is rendered here.
      tour.GetDocument = [this] { return Core->GetDocument(); };
    }
    // CurrentStep is set by hand. In the third case, index 2 with only two steps fails, and the
    // error reports the step count.
    tour.CurrentStep = c.CurrentStep;
    try {
      tour.RenderStep();
      // ADD_FAILURE, not FAIL, so the loop still checks the remaining cases.
      ADD_FAILURE() << "no error, expected \"" << c.Error << "\"";
    } catch (const ETutorialError& error) {
      EXPECT_STREQ(error.what(), c.Error);
    }
  }
}

// Five presses of right from the first step reach the sixth step, the last, so its final state can
// be compared.
TEST_F(TutorialTour, TheShippedPageKeepsTheContract) {
  const std::string path = LocateTutorialPage(std::string(KORVANE_SOURCE_DIR) + "/dist/");
  Core->MakeDocument = [this](std::string_view text) {
    return orvel::TOrvelDocument::CreateFromHtml(text, &Core->GetContainer(), "", "");
  };
  Load(platform::ReadFileBytes(path));
  Tour.RenderStep();
  ASSERT_EQ(Tour.StepCount, 6);
  for (int step = 1; step < 6; ++step) Tour.KeyDown(kTutorialKeyRight);
  EXPECT_EQ(Shown(),
            (TShown{{"step", "step", "step", "step", "step", "step final active"}, "", "los geht's", "6 / 6"}));
}

// LocateTutorialPage appends "docs/tutorial.html" to the folder and puts that full path in its
// EFileError.
TEST(TutorialPage, AMissingPageIsReportedWithItsPath) {
  const std::string folder = ::testing::TempDir() + "no-tutorial-here/";
  try {
    LocateTutorialPage(folder);
    ADD_FAILURE() << "no error";
  } catch (const platform::EFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Tutorial file could not be found: " + folder + "docs/tutorial.html");
  }
}

// The frame is the window size minus the client size: 1017 - 1001 = 16 wide and 739 - 700 = 39
// high. The page height is scaled by dpi / 96: 300 CSS px at 120 dpi is 375, plus 39 gives 414,
// centred at (1040 - 414) / 2 = 313. Heights are capped at the work area height minus 40, as in
// 400 - 40 = 360 or 1040 - 40 = 1000. A window wider than the work area takes the work area's left
// edge and width. 300.5 rounds to 300. A height equal to the current one, or no content at all,
// gives nullopt.
TEST(TutorialAutoSize, TheWindowTakesThePagesHeightAtItsResolutionWithinTheWorkArea) {
  struct TCase {
    const char* What;
    Rect Window;
    Size Client;
    Rect WorkArea;
    int PixelsPerInch;
    float ContentHeight;
    std::optional<Rect> Expected;
  };
  // A frame of 16 x 39 pixels around the client area.
  const TCase cases[] = {
      {"300 CSS px at 120 dpi",
       {100, 100, 1017, 739},
       {1001, 700},
       {0, 0, 1920, 1040},
       120,
       300,
       Rect{(1920 - 1017) / 2, (1040 - 414) / 2, 1017, 375 + 39}},
      {"a work area lower than the page",
       {100, 100, 1017, 739},
       {1001, 700},
       {0, 0, 1920, 400},
       120,
       300,
       Rect{(1920 - 1017) / 2, (400 - 360) / 2, 1017, 400 - 39 - 40 + 39}},
      {"a work area narrower than the window",
       {0, 0, 817, 660},
       {801, 621},
       {10, 20, 700, 900},
       96,
       455,
       Rect{10, 20 + (900 - 494) / 2, 700, 455 + 39}},
      {"halves to even",
       {0, 0, 817, 660},
       {801, 621},
       {0, 0, 1920, 1040},
       96,
       300.5f,
       Rect{(1920 - 817) / 2, (1040 - 339) / 2, 817, 300 + 39}},
      {"unchanged", {0, 0, 817, 494}, {801, 455}, {0, 0, 1920, 1040}, 96, 455, std::nullopt},
      {"no content", {0, 0, 817, 494}, {801, 455}, {0, 0, 1920, 1040}, 96, 0, std::nullopt},
      // Pages whose height in device pixels lies beyond the int range get the work area's height.
      {"taller than the int range",
       {0, 0, 817, 494},
       {801, 455},
       {0, 0, 1920, 1040},
       96,
       3e9f,
       Rect{(1920 - 817) / 2, 0 + 40 / 2, 817, 1040 - 40}},
      {"beyond the int range only at its resolution",
       {0, 0, 817, 494},
       {801, 455},
       {0, 0, 1920, 1040},
       480,
       1e9f,
       Rect{(1920 - 817) / 2, 0 + 40 / 2, 817, 1040 - 40}},
      {"the largest float",
       {0, 0, 817, 494},
       {801, 455},
       {0, 0, 1920, 1040},
       96,
       3.4e38f,
       Rect{(1920 - 817) / 2, 0 + 40 / 2, 817, 1040 - 40}},
  };
  for (const TCase& c : cases) {
    const std::optional<Rect> bounds =
        TutorialAutoSizeBounds(c.Window, c.Client, c.WorkArea, c.PixelsPerInch, c.ContentHeight);
    // Checked with ASSERT so that an empty result is never dereferenced below.
    ASSERT_EQ(bounds.has_value(), c.Expected.has_value()) << c.What;
    if (!bounds) continue;
    EXPECT_EQ(*bounds, *c.Expected) << c.What << ": got " << bounds->left << ", " << bounds->top << ", "
                                    << bounds->width << " x " << bounds->height;
  }
}

}  // namespace
}  // namespace korvane
