#include "platform/gui/Dialogs.h"

#include <windows.h>

#include <string>

#include "platform/core/Encoding.h"
#include "platform/gui/Translations.h"

namespace platform::gui {

namespace {

// The system's message box labels its buttons in the system's language; a hook renames them
// with the layer's texts the moment the box is activated, before it is drawn.
HHOOK buttonHook = nullptr;  // GUI thread only; set while a box is being opened

LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = buttonHook;
  if (code == HCBT_ACTIVATE) {
    auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (std::wstring(className) == L"#32770") {
      const std::pair<int, GuiText> buttons[] = {
          {IDOK, GuiText::Ok}, {IDCANCEL, GuiText::Cancel}, {IDYES, GuiText::Yes}, {IDNO, GuiText::No}};
      for (const auto& [id, text] : buttons)
        if (GetDlgItem(box, id) != nullptr) SetDlgItemTextW(box, id, Utf8ToWide(GuiTextOf(text)).c_str());
      UnhookWindowsHookEx(buttonHook);
      buttonHook = nullptr;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

GuiText CaptionOf(DialogKind kind) {
  switch (kind) {
    case DialogKind::Error:
      return GuiText::ErrorCaption;
    case DialogKind::Warning:
      return GuiText::WarningCaption;
    case DialogKind::Information:
      return GuiText::InformationCaption;
    case DialogKind::Confirmation:
      break;
  }
  return GuiText::ConfirmationCaption;
}

UINT IconOf(DialogKind kind) {
  switch (kind) {
    case DialogKind::Error:
      return MB_ICONERROR;
    case DialogKind::Warning:
      return MB_ICONWARNING;
    case DialogKind::Information:
      return MB_ICONINFORMATION;
    case DialogKind::Confirmation:
      break;
  }
  return MB_ICONQUESTION;
}

}  // namespace

DialogResult MessageDialog(std::string_view text, DialogKind kind, DialogButtons buttons) {
  // Owned by the active window of this thread, else modal for the whole task (a tray program
  // often has no window on screen).
  HWND owner = GetActiveWindow();
  UINT style = IconOf(kind) | (buttons == DialogButtons::YesNo ? MB_YESNO : MB_OK) | MB_SETFOREGROUND;
  if (owner == nullptr) style |= MB_TASKMODAL;
  if (buttonHook != nullptr) UnhookWindowsHookEx(buttonHook);
  buttonHook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
  const int answer =
      MessageBoxW(owner, Utf8ToWide(text).c_str(), Utf8ToWide(GuiTextOf(CaptionOf(kind))).c_str(), style);
  if (buttonHook != nullptr) {
    UnhookWindowsHookEx(buttonHook);
    buttonHook = nullptr;
  }
  switch (answer) {
    case IDYES:
      return DialogResult::Yes;
    case IDNO:
      return DialogResult::No;
    case IDOK:
      return DialogResult::Ok;
    default:
      return buttons == DialogButtons::Ok ? DialogResult::Ok : DialogResult::Cancel;
  }
}

}  // namespace platform::gui
