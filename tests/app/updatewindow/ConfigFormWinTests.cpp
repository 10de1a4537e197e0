// The window position memory under Wine: records bound at start-up, captured at shutdown, saved
// to the settings file and applied again after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Config.h"
#include "app/ConfigForm.h"
#include "platform/gui/Application.h"
#include "platform/gui/Screen.h"
#include "tests/app/support/TempFolder.h"
#include "tests/app/updatewindow/WinTestSupport.h"

namespace platform::gui {
void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.left << ", " << rect.top << ", " << rect.width << " x " << rect.height << ")";
}
}  // namespace platform::gui

namespace korvane {
namespace {

using platform::gui::Application;
using platform::gui::FormLayout;
using platform::gui::Rect;
using platform::gui::WindowState;

// A remembering window that captures on every move, as the update window does.
class TCapturingForm : public TConfigForm {
 public:
  explicit TCapturingForm(const FormLayout& layout) : TConfigForm(layout) {
    OnChangeBounds = [this] { UpdateFormConfig(); };
  }
};

// A record on the first monitor, as the settings file would hold it.
void AddRecord(TMainConfig& config, const char* name, const Rect& bounds, bool initialized) {
  auto record = std::make_unique<TFormConfig>();
  record->Name = name;
  record->Left = bounds.left;
  record->Top = bounds.top;
  record->Width = bounds.width;
  record->Height = bounds.height;
  record->MonitorIndex = 0;
  record->Initialized = initialized;
  config.Forms[name] = std::move(record);
}

class PositionMemory : public ::testing::Test {
 protected:
  void TearDown() override { DestroyWindows(); }

  // The three remembering windows of the program, at their layout positions.
  void CreateWindows() {
    Application& application = Application::Instance();
    for (const char* name : {kPackagesUpdateFormName, kAboutFormName, kProjectSelectFormName})
      windows_.push_back(application.CreateForm<TCapturingForm>(FormLayout(name, name, {300, 200}).At(40, 30)));
  }
  void DestroyWindows() {
    for (TConfigForm* window : windows_) Application::Instance().DestroyForm(window);
    windows_.clear();
  }

  std::vector<TConfigForm*> windows_;  // owned by the application
};

TEST_F(PositionMemory, PositionsSurviveARestartThroughTheSettingsFile) {
  testing::TempFolder folder;
  const std::string settingsPath = folder.File("korvanepackageupdater.toml");

  // First run: no records, every window keeps its layout position.
  TMainConfig first;
  CreateWindows();
  const Rect layoutBounds = windows_[0]->Bounds();
  ApplyFormConfigs(first);
  ASSERT_EQ(first.Forms.size(), 3u);
  for (TConfigForm* window : windows_) {
    EXPECT_EQ(window->Bounds(), layoutBounds) << window->Name();
    EXPECT_TRUE(window->FormConfig()->Initialized) << window->Name();
  }

  // The user moves the update window, maximizes the About window and leaves the chooser.
  const Rect moved = {120, 80, 500, 320};
  windows_[0]->SetBounds(moved);
  const Rect aboutNormal = {60, 50, 400, 260};
  windows_[1]->SetBounds(aboutNormal);
  windows_[1]->Show();
  windows_[1]->SetWindowState(WindowState::Maximized);
  ASSERT_TRUE(testing::PumpUntil([&] { return windows_[1]->GetWindowState() == WindowState::Maximized; }));
  windows_[1]->Close();

  CaptureFormConfigs();
  SaveConfig(first, settingsPath);
  DestroyWindows();

  // Second run.
  std::unique_ptr<TMainConfig> second = LoadConfig(settingsPath);
  ASSERT_EQ(second->Forms.size(), 3u);
  EXPECT_EQ(second->Forms.at(kAboutFormName)->WindowState, 2);
  CreateWindows();
  ApplyFormConfigs(*second);
  EXPECT_EQ(windows_[0]->Bounds(), moved);
  EXPECT_EQ(windows_[2]->Bounds(), layoutBounds);
  EXPECT_EQ(windows_[1]->GetWindowState(), WindowState::Maximized);
  windows_[1]->Show();
  EXPECT_EQ(windows_[1]->GetWindowState(), WindowState::Maximized) << "opens maximized";
  EXPECT_EQ(windows_[1]->Bounds(), aboutNormal) << "and restores to its normal place";
  windows_[1]->Hide();
}

TEST_F(PositionMemory, ApplyingIsNotUndoneByTheCapturesOfItsOwnMoves) {
  TMainConfig config;
  AddRecord(config, kPackagesUpdateFormName, {210, 120, 450, 280}, true);

  CreateWindows();
  ApplyFormConfigs(config);
  const Rect monitor = platform::gui::Monitors().at(0).bounds;
  EXPECT_EQ(windows_[0]->Bounds(), (Rect{monitor.left + 210, monitor.top + 120, 450, 280}));
  const TFormConfig& applied = *config.Forms.at(kPackagesUpdateFormName);
  EXPECT_EQ(applied.Left, 210);
  EXPECT_EQ(applied.Width, 450);
}

TEST_F(PositionMemory, ARecordMarkedNotInitializedIsNotAppliedButCapturedAtTheEnd) {
  TMainConfig config;
  AddRecord(config, kAboutFormName, {500, 400, 0, 0}, false);

  CreateWindows();
  const Rect layoutBounds = windows_[1]->Bounds();
  ApplyFormConfigs(config);
  EXPECT_EQ(windows_[1]->Bounds(), layoutBounds);
  CaptureFormConfigs();
  const TFormConfig& captured = *config.Forms.at(kAboutFormName);
  EXPECT_TRUE(captured.Initialized);
  EXPECT_EQ(captured.Width, layoutBounds.width);
  EXPECT_EQ(captured.MonitorIndex, 0);
}

}  // namespace
}  // namespace korvane
