#pragma once
// The window class of the windows that remember where the user left them (the update window, the
// About window and the project chooser): bound to one position record of the settings, it applies
// the record to the window and captures the window into it. The arithmetic is FormPlacement.h's.
#include <windows.h>

#include "platform/gui/Form.h"

namespace korvane {

class TFormConfig;
class TMainConfig;

// The component names under which the windows keep their records ([forms.<name>] in the
// settings file).
inline constexpr const char* kPackagesUpdateFormName = "PackagesUpdateForm";
inline constexpr const char* kAboutFormName = "AboutForm";
inline constexpr const char* kProjectSelectFormName = "ProjectSelectForm";

class TConfigForm : public platform::gui::Form {
 public:
  using Form::Form;

  // The bound record, owned by the settings (TMainConfig::Forms); null until SetFormConfig.
  TFormConfig* FormConfig() const { return formConfig_; }

  // The index of the monitor in the screen's monitor list; -1 for none or an unlisted one.
  static int MonitorIndexOf(HMONITOR monitor);

  // Binds the record and applies it.
  void SetFormConfig(TFormConfig* config);
  // Applies the bound record: a record never taken from a window only becomes Initialized (the
  // window keeps its layout position); otherwise size, position (relative to the remembered
  // monitor when it still exists) and window state.
  void ApplyFormConfig();
  // Writes the window's name, size, state and position into the bound record.
  void CaptureFormConfig();
  // The entry of the subclasses' event handlers: captures, except while a record is being
  // applied (the moves that the apply makes must not overwrite the record it reads).
  void UpdateFormConfig();
  // Captures, then answers the bound record.
  TFormConfig* GetFormConfig();

 private:
  TFormConfig* formConfig_ = nullptr;  // not owned
  bool applying_ = false;
};

// At start-up, once every window exists: binds every TConfigForm of the application, in creation
// order, to the record under its component name (adding a fresh, not Initialized record when the
// settings have none) and applies it.
void ApplyFormConfigs(TMainConfig& config);

// At shutdown, before the settings are saved: captures every TConfigForm of the application.
void CaptureFormConfigs();

}  // namespace korvane
