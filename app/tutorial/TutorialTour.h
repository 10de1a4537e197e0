#pragma once
// The help window's tour without the window: which step of the tutorial page is shown, how the
// page is told (the classes and texts its contract names), the navigation by the page's two buttons
// and the arrow keys, and the arithmetic that fits the window to the page. The tutorial window
// drives one tour; tests drive it on pages of their own.
//
// The page contract: the steps are the elements matching "section.step", in document order (at
// least one); elements with the ids "previous-button", "next-button" and "progress" exist. The
// tour sets each step's class to "step", "step active", "step final" or "step final active", the
// class of "previous-button" to "disabled" on the first step (else empty), the text of
// "next-button" to "weiter" ("los geht's" on the last step) and the text of "progress" to
// "N / COUNT". Showing only the active step and the look of a disabled button are the page's own.
//
// GUI thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/Layout.h"

namespace orvel {
class TOrvelDocument;
class TOrvelElement;
}  // namespace orvel

namespace korvane {

// Resource strings of the tutorial window.
inline constexpr char stutorialnextbutton[] = "weiter";
inline constexpr char stutorialclosebutton[] = "los geht's";

// Virtual key codes of the arrows that move through the tour.
inline constexpr uint16_t kTutorialKeyLeft = 37;
inline constexpr uint16_t kTutorialKeyRight = 39;

// A page that is not there or breaks the contract.
class ETutorialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tutorial page beside the program: programFolder + docs + tutorial.html. Raises
// platform::EFileError "Tutorial file could not be found: PATH" when no file is there.
std::string LocateTutorialPage(const std::string& programFolder);

class TTutorialTour {
 public:
  // What the tour uses of its window; each may stay unbound (no document, nothing to do).
  std::function<orvel::TOrvelDocument*()> GetDocument;  // the view's current document
  std::function<void()> OnScrollToTop;                  // the view scrolls to 0
  std::function<void()> OnTourEnd;                      // "next" on the last step

  int32_t CurrentStep = 0;  // 0-based index of the step shown
  int32_t StepCount = 0;    // number of steps the last RenderStep found

  // Shows CurrentStep on the page in one batch of changes. Raises ETutorialError "Orvel could not
  // load tutorial file" without a document, "Invalid count of tutorial steps: N." without steps or
  // with CurrentStep past them, and "Tutorial navigation is incomplete." without one of the three
  // ids; the batch is closed in every case.
  void RenderStep();
  // Every showing starts at the first step.
  void Restart();
  // Moves by delta when the step exists (no wrap-around); otherwise nothing.
  void Step(int32_t delta);
  // Left and right arrows step back and forth; the key goes on either way.
  void KeyDown(uint16_t key);
  // The view's element click: the buttons navigate (next on the last step ends the tour) and answer
  // true; any other element answers false so its parent is offered the click. Every element click
  // scrolls the view to the top; a null element does nothing.
  bool HtmlViewElementClick(orvel::TOrvelElement* El);

 private:
  // The changes of RenderStep inside the document's batch.
  void ShowStep(orvel::TOrvelDocument& document, const std::vector<orvel::TOrvelElement*>& steps,
                orvel::TOrvelElement& previous, orvel::TOrvelElement& next, orvel::TOrvelElement& progress) const;
};

// The window's new bounds so that its client area holds the page: the width stays (unless the work
// area is narrower), the height becomes the page's at zoom 1 (contentHeight CSS pixels at
// pixelsPerInch), at most the work area's height less the frame and 40 pixels; centred in the work
// area. Nothing when the page has no height or the size would not change.
std::optional<platform::gui::Rect> TutorialAutoSizeBounds(const platform::gui::Rect& window,
                                                          const platform::gui::Size& client,
                                                          const platform::gui::Rect& workArea, int pixelsPerInch,
                                                          float contentHeight);

}  // namespace korvane
