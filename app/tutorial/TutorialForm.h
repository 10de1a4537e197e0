#pragma once
// The help window: the tutorial page "docs\tutorial.html" beside the program, shown one step at a
// time in an HTML view that fills the window. The page's "previous" and "next" buttons and the Left
// and Right arrows move through the steps; "next" on the last step closes the window and shows the
// update window. After each paint the window fits its height to the page. The window does not
// touch the settings: the start-up sequence and the tray's "Hilfe" decide when it shows.

#include "app/tutorial/TutorialTour.h"
#include "platform/gui/Form.h"
#include "platform/gui/Timer.h"

namespace orvel {
class TOrvelElement;
class TOrvelHtmlView;
}  // namespace orvel

namespace korvane {

inline constexpr char kTutorialFormCaption[] = "Hilfe - Korvane Package Updater";

class TTutorialForm : public platform::gui::Form {
 public:
  TTutorialForm();
  ~TTutorialForm() override;

  // True once the create handler has loaded the page and shown its first step: a window without
  // it (a missing or broken page) has nothing to show.
  bool PageReady() const { return pageReady_; }
  // Shows the window at the first step of the tour. A window without its page raises the tour's
  // error here, to the caller, and stays hidden, where the window's own show would hand the error
  // to the error dialog: "Orvel could not load tutorial file" when there is no page, else the
  // page's fault.
  void ShowTour();

  // Handlers bound to the window's events.
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormDestroy();
  void HtmlViewAfterPaint();
  void ResizeTimerTimer();
  void TutorialKeyDown(WORD& key, platform::gui::ShiftState shift);
  bool HtmlViewElementClick(orvel::TOrvelElement* El);

  void ScrollToTop();
  // The step, its navigation and its errors: the tour's (TTutorialTour).
  void RenderStep() { Tour.RenderStep(); }

  orvel::TOrvelHtmlView* HtmlView = nullptr;  // made by FormCreate; owned by the form
  platform::gui::Timer ResizeTimer;           // one shot, 10 ms after the last paint

 private:
  // The "next" button on the last step: the window closes and the update window comes up.
  void EndTour();

  TTutorialTour Tour;
  bool pageReady_ = false;
};

}  // namespace korvane
