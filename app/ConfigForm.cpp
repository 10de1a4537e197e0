/*
 * Connects TConfigForm windows to their position records. ApplyFormConfig turns a record into
 * bounds and a window state through PlaceByFormConfig. CaptureFormConfig turns the window back
 * into the record through CaptureIntoFormConfig. Both pass the monitors' origins in the screen's
 * list order, the same order MonitorIndexOf counts in, so a saved index picks that monitor's
 * origin.
 */
#include "app/ConfigForm.h"

#include <optional>
#include <vector>

#include "app/Config.h"
#include "app/FormPlacement.h"
#include "platform/gui/Application.h"
#include "platform/gui/Screen.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

std::vector<TMonitorOrigin> MonitorOrigins() {
  std::vector<TMonitorOrigin> origins;
  for (const platform::gui::Monitor& monitor : platform::gui::Monitors())
    origins.push_back({monitor.bounds.left, monitor.bounds.top});
  return origins;
}

TFormBounds ToFormBounds(const platform::gui::Rect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

}  // namespace

int TConfigForm::MonitorIndexOf(HMONITOR monitor) {
  // This is a linear search over the current monitor list; a handle that is not in the list gives
  // -1.
  if (monitor == nullptr) return -1;
  const std::vector<platform::gui::Monitor> monitors = platform::gui::Monitors();
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].handle == monitor) return static_cast<int>(i);
  return -1;
}

void TConfigForm::SetFormConfig(TFormConfig* config) {
  formConfig_ = config;
  ApplyFormConfig();
}

void TConfigForm::ApplyFormConfig() {
  if (formConfig_ == nullptr) return;
  std::optional<TFormPlacement> placement = PlaceByFormConfig(*formConfig_, ToFormBounds(Bounds()), MonitorOrigins());
  if (!placement) return;
  // Setting the bounds and state raises the window's own events, and the subclasses' handlers call
  // UpdateFormConfig. The flag makes those calls skip capturing, and it is reset on both the
  // normal path and the error path.
  applying_ = true;
  try {
    const TFormBounds& b = placement->Bounds;
    SetBounds({b.Left, b.Top, b.Width, b.Height});
    const int32_t state = placement->WindowState;
    SetWindowState(state == 1   ? platform::gui::WindowState::Minimized
                   : state == 2 ? platform::gui::WindowState::Maximized
                                : platform::gui::WindowState::Normal);
  } catch (...) {
    applying_ = false;
    throw;
  }
  applying_ = false;
}

void TConfigForm::CaptureFormConfig() {
  if (formConfig_ == nullptr) return;
  // MONITOR_DEFAULTTONULL gives no handle for a window that lies on no monitor, so its position is
  // stored as absolute.
  const HMONITOR monitor = MonitorFromWindow(Handle(), MONITOR_DEFAULTTONULL);
  const int32_t monitorIndex = monitor != nullptr ? MonitorIndexOf(monitor) : -1;
  CaptureIntoFormConfig(*formConfig_, Name(), ToFormBounds(Bounds()), static_cast<int32_t>(GetWindowState()),
                        monitorIndex, MonitorOrigins());
}

void TConfigForm::UpdateFormConfig() {
  if (!applying_) CaptureFormConfig();
}

TFormConfig* TConfigForm::GetFormConfig() {
  CaptureFormConfig();
  return formConfig_;
}

void ApplyFormConfigs(TMainConfig& config) {
  for (platform::gui::Form* form : platform::gui::Application::Instance().Forms()) {
    auto* configForm = dynamic_cast<TConfigForm*>(form);
    if (configForm == nullptr) continue;
    // operator[] adds an empty entry for a window the settings do not name. It is filled with a
    // fresh record that is not Initialized, so the first apply keeps the window's layout position.
    std::unique_ptr<TFormConfig>& record = config.Forms[configForm->Name()];
    if (!record) {
      record = std::make_unique<TFormConfig>();
      record->Name = configForm->Name();
    }
    configForm->SetFormConfig(record.get());
  }
}

void CaptureFormConfigs() {
  for (platform::gui::Form* form : platform::gui::Application::Instance().Forms()) {
    auto* configForm = dynamic_cast<TConfigForm*>(form);
    if (configForm == nullptr) continue;
    if (TFormConfig* record = configForm->GetFormConfig()) platform::DebugLog("Captured form config: %s", record->Name);
  }
}

}  // namespace korvane
