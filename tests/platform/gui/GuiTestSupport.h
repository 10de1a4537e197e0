#pragma once
// Helpers of the Windows GUI tests: paths as the program sees them under Wine, message pumping,
// answering message boxes from inside their modal loop, and screenshots.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Image.h"

namespace platform::gui::testing {

// A host path as a Windows path (Wine maps the host's root to Z:).
std::string HostPath(const std::string& path);
// A file in the test's build folder, where artifacts are kept.
std::string ArtifactPath(const std::string& name);

// Handles window messages until the condition holds or the time is up; answers the condition.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 3000);
void PumpFor(int milliseconds);

struct SeenDialog {
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;  // captions in window order
};

// While it lives, every message box of this thread is recorded and answered with `button`
// (IDOK, IDYES, IDNO...) shortly after it opens.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(int button);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;
  const std::vector<SeenDialog>& Seen() const { return seen_; }

 private:
  static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
  static DialogAnswerer* active_;
  int button_;
  UINT_PTR timer_;
  std::vector<SeenDialog> seen_;
  std::vector<HWND> answered_;
};

// The whole virtual screen, alpha 255.
Bitmap CaptureScreen();

}  // namespace platform::gui::testing
