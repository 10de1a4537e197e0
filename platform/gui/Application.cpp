/*
 * Keeps the single application object in a file-wide pointer and owns the forms as unique_ptrs in
 * creation order. Messages are pumped through Dispatch, which lets each form preview a message
 * before the normal translate and dispatch. Initialize registers the window classes and creates a
 * message-only utility window. That window receives timers, menu commands and the wake-up message
 * that the synchronised-call hook posts. Errors from handlers pass through Guard to
 * HandleException, which logs them and shows at most one error dialog at a time.
 */
#include "platform/gui/Application.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <stdexcept>

#include "platform/core/Environment.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Screen.h"
#include "platform/gui/Translations.h"
#include "platform/log/DebugLog.h"
#include "platform/thread/Thread.h"

namespace platform::gui {

namespace {

// Not owning; the constructor sets it and the destructor clears it.
Application* theApplication = nullptr;  // set while the one application object exists

// Rethrows to reach the message. An exception not derived from std::exception gets a fixed text.
std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace

Application::Application() {
  // A second construction throws before assigning, so the first object stays registered.
  if (theApplication != nullptr) throw std::logic_error("There is already an application object");
  theApplication = this;
}

Application::~Application() {
  // The hook is cleared first because it posts to the utility window destroyed below.
  SetSynchronizeWakeHook({});
  // The forms go in reverse order of creation, so later ones may refer to earlier ones.
  while (!forms_.empty()) {
    // The destroy handler runs while the form is still owned and listed; pop_back then deletes it.
    forms_.back()->RunDestroyHandler();
    forms_.pop_back();
  }
  if (utilityWindow_ != nullptr) DestroyWindow(utilityWindow_);
  // SUCCEEDED also covers S_FALSE (COM already initialised on this thread), which likewise needs a
  // matching CoUninitialize.
  if (comInitialized_) CoUninitialize();
  theApplication = nullptr;
}

Application& Application::Instance() {
  if (theApplication == nullptr) throw std::logic_error("No application object");
  return *theApplication;
}

bool Application::Exists() { return theApplication != nullptr; }

void Application::Initialize() {
  if (initialized_) return;
  // Forms scale their layouts to the system's resolution themselves.
  SetProcessDPIAware();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES |
                                                     ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  detail::RegisterWindowClasses();
  // The HWND_MESSAGE parent makes the window message-only: it is never shown, but it receives
  // posted messages.
  utilityWindow_ = detail::CreateTargetWindow(detail::kUtilityClass, this, 0, 0, "", Rect{}, HWND_MESSAGE);
  HWND wake = utilityWindow_;
  // The lambda captures the window handle by value, not this.
  SetSynchronizeWakeHook([wake] { PostMessageW(wake, detail::kWakeMessage, 0, 0); });
  initialized_ = true;
}

bool Application::LoadTranslation(std::string_view language) {
  std::string folder = ProgramFilePath();
  // Keeps the trailing delimiter, so "C:\app\prog.exe" gives "C:\app\" and then
  // "C:\app\languages". Without any delimiter, npos + 1 wraps to 0 and the whole text is erased,
  // leaving the relative "languages".
  folder.erase(folder.find_last_of("\\/") + 1);
  return LoadGuiTranslation(folder + "languages", kGuiCatalogueName, language);
}

void Application::AdoptForm(std::unique_ptr<Form> form) {
  Form* raw = form.get();
  forms_.push_back(std::move(form));
  // A form adopted after the main form was destroyed also becomes the main form, since DestroyForm
  // resets mainForm_.
  if (mainForm_ == nullptr) mainForm_ = raw;
  // The form is owned before OnCreate runs, so an error in the handler leaves it in forms_.
  if (raw->OnCreate) Guard([&] { raw->OnCreate(); });
}

void Application::DestroyForm(Form* form) {
  auto it = std::find_if(forms_.begin(), forms_.end(), [form](const auto& owned) { return owned.get() == form; });
  if (it == forms_.end()) return;
  if (mainForm_ == form) mainForm_ = nullptr;
  // The form is taken out of the list before its handler runs, so the handler no longer sees it
  // listed and a second DestroyForm on it does nothing. `doomed` deletes it at the end of the
  // scope.
  std::unique_ptr<Form> doomed = std::move(*it);
  forms_.erase(it);
  doomed->RunDestroyHandler();
}

std::vector<Form*> Application::Forms() const {
  std::vector<Form*> forms;
  for (const auto& form : forms_) forms.push_back(form.get());
  return forms;
}

void Application::Dispatch(MSG& message) {
  // Forms are asked in creation order, and the first that answers true consumes the message.
  for (const auto& form : forms_)
    if (form->PreTranslateMessage(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Application::Run() {
  MSG message;
  while (!terminated_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessage answers 0 for WM_QUIT and -1 on an error. Both end the loop and set terminated_,
    // so Terminated reports it.
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

void Application::Terminate() {
  terminated_ = true;
  // Wakes a GetMessage that waits, so Run sees the flag.
  if (utilityWindow_ != nullptr) PostMessageW(utilityWindow_, WM_NULL, 0, 0);
}

void Application::ProcessMessages() {
  MSG message;
  // Drains the queue without waiting. WM_QUIT stops the drain and marks the application
  // terminated, leaving any later messages queued.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

void Application::HandleException(std::exception_ptr error) {
  const std::string text = ErrorText(error);
  DebugLog("Unhandled exception: %s", text);
  // One error dialog at a time: a timer that fails on every tick must not pile them up.
  if (showingError_) return;
  showingError_ = true;
  // A failure while showing the dialog is swallowed, so showingError_ is always cleared again.
  try {
    ShowErrorDialog(text);
  } catch (...) {
  }
  showingError_ = false;
}

int Application::HandleStartupFailure(std::exception_ptr error) {
  const std::string text = ErrorText(error);
  DebugLog("Unhandled exception during start-up: %s", text);
  try {
    // No showingError_ check here, so the start-up error is always offered in a dialog.
    ShowErrorDialog(text);
  } catch (...) {
  }
  return kExitCodeUncaughtError;
}

void Application::ShowErrorDialog(const std::string& text) {
  MessageDialog(text, DialogKind::Error, DialogButtons::Ok);
}

int Application::PixelsPerInch() const {
  // A positive override wins; 0 or a negative value falls back to the screen's value.
  return pixelsPerInchOverride_ > 0 ? pixelsPerInchOverride_ : ScreenPixelsPerInch();
}

LRESULT Application::WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      detail::DispatchTimer(wParam);
      return 0;
    case WM_COMMAND:
      // A WM_COMMAND with notification 0 and no control handle is a menu command. Ids that no menu
      // item claims fall through to DefWindowProcW.
      if (HIWORD(wParam) == 0 && lParam == 0 && detail::DispatchMenuCommand(LOWORD(wParam))) return 0;
      break;
    case detail::kWakeMessage:
      // Guard keeps an error from a queued call from crossing the window procedure.
      Guard([] { ServiceSynchronizedCalls(0); });
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace platform::gui
