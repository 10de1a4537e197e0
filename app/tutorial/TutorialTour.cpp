/*
 * Implements the tour and the window's auto-size arithmetic. RenderStep fetches the document
 * through GetDocument, checks the page contract, and writes the step classes, the button state and
 * the texts inside one BeginUpdate/EndUpdate pair. Step, KeyDown and HtmlViewElementClick move
 * CurrentStep within 0 to StepCount - 1 and render again. StepCount changes only in RenderStep, so
 * before the first render it is 0 and every Step does nothing. TutorialAutoSizeBounds uses only
 * its arguments.
 */
#include "app/tutorial/TutorialTour.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

constexpr char kStepSelector[] = "section.step";
constexpr char kPreviousButtonId[] = "previous-button";
constexpr char kNextButtonId[] = "next-button";
constexpr char kProgressId[] = "progress";
// Room the auto-size leaves between the window and the work area's height.
constexpr int kAutoSizeMargin = 40;

}  // namespace

std::string LocateTutorialPage(const std::string& programFolder) {
  const std::string path = platform::JoinPath(platform::JoinPath(programFolder, "docs"), "tutorial.html");
  if (!platform::FileExists(path)) throw platform::EFileError("Tutorial file could not be found: " + path);
  return path;
}

void TTutorialTour::RenderStep() {
  orvel::TOrvelDocument* document = GetDocument ? GetDocument() : nullptr;
  if (document == nullptr) throw ETutorialError("Orvel could not load tutorial file");
  const std::vector<orvel::TOrvelElement*> steps = document->QuerySelectorAll(kStepSelector);
  const auto count = static_cast<int32_t>(steps.size());
  if (count == 0 || CurrentStep >= count)
    throw ETutorialError("Invalid count of tutorial steps: " + std::to_string(count) + ".");
  // StepCount is stored before the buttons are checked, so a navigation error still leaves the new
  // count.
  StepCount = count;
  orvel::TOrvelElement* previous = document->GetElementById(kPreviousButtonId);
  orvel::TOrvelElement* next = document->GetElementById(kNextButtonId);
  orvel::TOrvelElement* progress = document->GetElementById(kProgressId);
  if (previous == nullptr || next == nullptr || progress == nullptr)
    throw ETutorialError("Tutorial navigation is incomplete.");

  // One refresh for the whole step: a restyle, a layout and a repaint at the end of the batch,
  // which is closed however the changes end.
  document->BeginUpdate();
  try {
    ShowStep(*document, steps, *previous, *next, *progress);
  } catch (...) {
    document->EndUpdate();
    throw;
  }
  document->EndUpdate();
  platform::DebugLog("Tutorial step %d / %d", CurrentStep + 1, count);
}

void TTutorialTour::ShowStep(orvel::TOrvelDocument& document, const std::vector<orvel::TOrvelElement*>& steps,
                             orvel::TOrvelElement& previous, orvel::TOrvelElement& next,
                             orvel::TOrvelElement& progress) const {
  const auto count = static_cast<int32_t>(steps.size());
  const int32_t last = count - 1;
  for (int32_t i = 0; i < count; ++i) {
    const bool active = i == CurrentStep;
    const bool final = i == last;
    // With three steps and CurrentStep 2, the classes become "step", "step" and "step final
    // active".
    steps[static_cast<size_t>(i)]->SetAttribute("class", active && final ? "step final active"
                                                         : active        ? "step active"
                                                         : final         ? "step final"
                                                                         : "step");
  }
  previous.SetAttribute("class", CurrentStep == 0 ? "disabled" : "");
  document.SetElementText(&next, CurrentStep == last ? stutorialclosebutton : stutorialnextbutton);
  document.SetElementText(&progress, std::to_string(CurrentStep + 1) + " / " + std::to_string(count));
}

void TTutorialTour::Restart() {
  CurrentStep = 0;
  RenderStep();
}

void TTutorialTour::Step(int32_t delta) {
  const int32_t step = CurrentStep + delta;
  // No wrap-around: with StepCount 3 and CurrentStep 2, delta +1 gives 3, which is out of range,
  // so nothing changes.
  if (step < 0 || step >= StepCount) return;
  CurrentStep = step;
  RenderStep();
}

void TTutorialTour::KeyDown(uint16_t key) {
  if (key == kTutorialKeyLeft) Step(-1);
  if (key == kTutorialKeyRight) Step(+1);
}

bool TTutorialTour::HtmlViewElementClick(orvel::TOrvelElement* El) {
  if (El == nullptr) return false;
  const std::string id = El->GetAttribute("id", "");
  bool handled = false;
  if (id == kPreviousButtonId) {
    Step(-1);
    handled = true;
  } else if (id == kNextButtonId) {
    // On the last step, "next" only calls OnTourEnd; CurrentStep stays where it is.
    if (CurrentStep == StepCount - 1) {
      if (OnTourEnd) OnTourEnd();
    } else {
      Step(+1);
    }
    handled = true;
  }
  // The scroll runs for any non-null element, handled or not.
  if (OnScrollToTop) OnScrollToTop();
  return handled;
}

std::optional<platform::gui::Rect> TutorialAutoSizeBounds(const platform::gui::Rect& window,
                                                          const platform::gui::Size& client,
                                                          const platform::gui::Rect& workArea, int pixelsPerInch,
                                                          float contentHeight) {
  if (!(contentHeight > 0)) return std::nullopt;
  // The frame is what the window adds around its client area on each axis.
  const int frameWidth = window.width - client.width;
  const int frameHeight = window.height - client.height;
  // The width shrinks only to fit the work area: client 785, work width 1280 and frame 16 keep
  // 785.
  const int clientWidth = std::min(client.width, workArea.width - frameWidth);
  // Page CSS pixels scale by pixelsPerInch / 96: 144 dpi and a height of 500 give 750 device
  // pixels.
  const float pageHeight = std::nearbyint(static_cast<float>(pixelsPerInch) * contentHeight / 96.0f);
  // The work area bounds the height before it becomes an int: a page taller than the int range
  // (or one measured as infinite) gets the work area's height, as any page taller than it does.
  const int mostHeight = workArea.height - frameHeight - kAutoSizeMargin;
  // With a work height of 1040 and a frame of 39, the cap is 1040 - 39 - 40 = 961; a page of 750
  // stays 750, so the window height becomes 789.
  const int clientHeight = pageHeight < static_cast<float>(mostHeight) ? static_cast<int>(pageHeight) : mostHeight;
  const platform::gui::Size size{clientWidth + frameWidth, clientHeight + frameHeight};
  // Returning nothing for an unchanged size stops repeated timer ticks from moving the window.
  if (size.width == window.width && size.height == window.height) return std::nullopt;
  return platform::gui::CentredIn(workArea, size);
}

}  // namespace korvane
