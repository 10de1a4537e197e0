/*
 * Builds the tutorial window around one TTutorialTour. The constructor binds the form's events and
 * wires the tour to the HTML view. FormCreate makes the view, loads the page and renders step 0,
 * and sets pageReady_ only when all of that succeeds. Each paint restarts a one-shot timer whose
 * tick fits the window to the page on the monitor nearest the window's centre. Destroy stops the
 * timer and unbinds the tour from the view.
 */
#include "app/tutorial/TutorialForm.h"

#include "app/PackagesUpdateForm.h"
#include "engine/view/HtmlView.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/gui/Screen.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

using platform::gui::Rect;

constexpr uint32_t kResizeDelayMilliseconds = 10;

platform::gui::FormLayout TutorialFormLayout() {
  platform::gui::FormLayout layout("TutorialForm", kTutorialFormCaption);
  layout.bounds = {406, 250, 801, 621};
  return layout.WithBorder(platform::gui::BorderStyle::Dialog, 0)
      .WithPosition(platform::gui::FormPosition::ScreenCenter);
}

}  // namespace

TTutorialForm::TTutorialForm() : platform::gui::Form(TutorialFormLayout()) {
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnResize = [this] { FormResize(); };
  OnDestroy = [this] { FormDestroy(); };
  // Before FormCreate makes the view this returns null, so a render at that point raises the
  // tour's "could not load" error.
  Tour.GetDocument = [this] { return HtmlView != nullptr ? HtmlView->Document() : nullptr; };
  Tour.OnScrollToTop = [this] { ScrollToTop(); };
  Tour.OnTourEnd = [this] { EndTour(); };
}

TTutorialForm::~TTutorialForm() { RunDestroyHandler(); }

void TTutorialForm::FormCreate() {
  Tour.CurrentStep = 0;
  keyPreview = true;
  OnKeyDown = [this](WORD& key, platform::gui::ShiftState shift) { TutorialKeyDown(key, shift); };

  // The kind matters only to controls made from a form's layout.
  HtmlView = Add<orvel::TOrvelHtmlView>(
      platform::gui::ControlLayout(platform::gui::ControlKind::Image, "HtmlView", {0, 0, 400, 300}));
  HtmlView->SetAlign(platform::gui::Align::Client);
  HtmlView->SetBorder(false);
  HtmlView->OnElementClick() = [this](orvel::TOrvelElement* El) { return HtmlViewElementClick(El); };
  HtmlView->OnAfterPaint() = [this] { HtmlViewAfterPaint(); };

  ResizeTimer.SetInterval(kResizeDelayMilliseconds);
  ResizeTimer.SetEnabled(false);
  ResizeTimer.OnTimer = [this] { ResizeTimerTimer(); };

  // A missing page throws out of FormCreate here, and so does a broken one in RenderStep; in both
  // cases pageReady_ stays false.
  const std::string path = LocateTutorialPage(platform::FolderOfPath(platform::ProgramFilePath()));
  HtmlView->LoadFromFile(path, "");
  RenderStep();
  pageReady_ = true;
}

// Every show starts the tour again at step 0.
void TTutorialForm::FormShow() { Tour.Restart(); }

void TTutorialForm::ShowTour() {
  // Without a ready page, Restart throws to the caller before Show, so the window stays hidden.
  // With one, FormShow restarts the tour anyway.
  if (!pageReady_) Tour.Restart();
  Show();
}

void TTutorialForm::FormResize() {
  if (HtmlView != nullptr) HtmlView->Invalidate();
}

void TTutorialForm::FormDestroy() {
  ResizeTimer.SetEnabled(false);
  // The view goes with the form's controls; nothing may reach it from here on.
  Tour.GetDocument = nullptr;
}

void TTutorialForm::HtmlViewAfterPaint() { ResizeTimer.Restart(); }

void TTutorialForm::ResizeTimerTimer() {
  // Disabled first so that each burst of paints leads to one resize.
  ResizeTimer.SetEnabled(false);
  // The negated comparison also rejects a NaN height.
  if (HtmlView == nullptr || !(HtmlView->ContentHeight() > 0)) return;
  const Rect window = Bounds();
  const std::vector<platform::gui::Monitor> monitors = platform::gui::Monitors();
  // The centre uses integer halves: left 406 and width 801 give x = 806.
  const int index =
      platform::gui::MonitorIndexNearestPoint(window.left + window.width / 2, window.top + window.height / 2);
  if (index < 0 || static_cast<size_t>(index) >= monitors.size()) return;
  const platform::gui::Monitor& monitor = monitors[static_cast<size_t>(index)];
  const Rect& work = monitor.workArea;
  platform::DebugLog("Monitor: %d, %d - %d, %d", monitor.bounds.left, monitor.bounds.top, monitor.bounds.Right(),
                     monitor.bounds.Bottom());
  platform::DebugLog("WorkArea: %d, %d - %d, %d", work.left, work.top, work.Right(), work.Bottom());
  platform::DebugLog("Window: %d, %d - %d, %d", window.left, window.top, window.Right(), window.Bottom());
  // An unchanged size yields nothing, so later ticks after a resize settle without moving the
  // window again.
  if (const auto bounds =
          TutorialAutoSizeBounds(window, ClientSize(), work, PixelsPerInch(), HtmlView->ContentHeight()))
    SetBounds(*bounds);
}

void TTutorialForm::TutorialKeyDown(WORD& key, platform::gui::ShiftState /*shift*/) { Tour.KeyDown(key); }

bool TTutorialForm::HtmlViewElementClick(orvel::TOrvelElement* El) { return Tour.HtmlViewElementClick(El); }

void TTutorialForm::ScrollToTop() {
  if (HtmlView != nullptr) HtmlView->ScrollTo(0);
}

void TTutorialForm::EndTour() {
  // The update window is shown and raised only if it exists.
  Close();
  if (PackagesUpdateForm != nullptr) {
    PackagesUpdateForm->Show();
    PackagesUpdateForm->BringToFront();
  }
}

}  // namespace korvane
