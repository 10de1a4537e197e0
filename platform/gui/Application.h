#pragma once
// The application object: initialises the GUI layer, owns the forms, runs the message loop,
// services the worker threads' synchronised calls and shows errors that reach the loop.
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

class Form;

// The exit code of a program whose start-up ended with an error nobody caught.
inline constexpr int kExitCodeUncaughtError = 217;

class Application : private detail::WindowTarget {
 public:
  // One per process, made on the GUI thread; Instance() finds it.
  Application();
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application& Instance();
  static bool Exists();

  // Per-system DPI awareness, common controls 6, COM for the imaging component, the window
  // classes, the hidden utility window and the wake-up of the synchronised-call queue.
  void Initialize();

  // Loads the translation of the layer's own texts (dialog buttons and titles) from the folder
  // "languages" beside the program; false, with English texts kept, when it cannot be read.
  bool LoadTranslation(std::string_view language);

  // Constructs a form owned by the application (the first becomes the main form), then runs its
  // OnCreate handler; an error in the handler goes to the error dialog and the form stays.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = form.get();
    AdoptForm(std::move(form));
    return raw;
  }
  // Destroys a form owned by the application before the application goes.
  void DestroyForm(Form* form);
  // The forms in creation order.
  std::vector<Form*> Forms() const;
  Form* MainForm() const { return mainForm_; }

  // Runs the message loop until Terminate.
  void Run();
  // Makes Run return after the message being handled; also ends waiting loops.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every message that is waiting, then returns.
  void ProcessMessages();

  // Shows the error in the error dialog (and logs it); the program goes on.
  void HandleException(std::exception_ptr error);
  // Runs `action`, sending an error it raises to HandleException. Every handler that the layer
  // calls from a window message runs inside it, so no error crosses a window procedure.
  template <class F>
  void Guard(F&& action) noexcept {
    try {
      action();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }
  // For an error that escaped start-up: logs it, shows the error dialog and answers the exit
  // code kExitCodeUncaughtError, which the caller returns from the program.
  int HandleStartupFailure(std::exception_ptr error);

  // The screen's resolution that forms scale their layouts to.
  int PixelsPerInch() const;
  // Tests: make new forms scale as if the screen had this resolution (0 to stop).
  void SetPixelsPerInchOverride(int pixelsPerInch) { pixelsPerInchOverride_ = pixelsPerInch; }

  // The hidden window that receives timers, menu commands and wake-ups.
  HWND UtilityWindow() const { return utilityWindow_; }

 private:
  void AdoptForm(std::unique_ptr<Form> form);
  // Offers the message to the forms (key preview, dialog keys), else dispatches it.
  void Dispatch(MSG& message);
  // The utility window's messages: timers, menu commands, wake-ups.
  LRESULT WindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowErrorDialog(const std::string& text);

  std::vector<std::unique_ptr<Form>> forms_;  // owned, in creation order
  Form* mainForm_ = nullptr;                  // the first form created; closing it terminates
  HWND utilityWindow_ = nullptr;
  bool initialized_ = false;
  bool comInitialized_ = false;
  bool terminated_ = false;
  bool showingError_ = false;  // an error dialog is open; later errors are only logged meanwhile
  int pixelsPerInchOverride_ = 0;
};

}  // namespace platform::gui
