#include "platform/gui/Clipboard.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"

namespace platform::gui {

namespace {

// Opening fails while another program holds the clipboard; it is tried a few times. The
// clipboard is opened for the application's utility window: opened for no window, emptying it
// would leave it without owner and make the system refuse new data.
bool OpenClipboardRetrying() {
  HWND owner = Application::Exists() ? Application::Instance().UtilityWindow() : nullptr;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

std::string ClipboardText() {
  if (!OpenClipboardRetrying()) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
      text = WideToUtf8(std::wstring_view(wide, wcsnlen(wide, capacity)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool SetClipboardText(std::string_view text) {
  const std::wstring wide = Utf8ToWide(text);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
  if (memory == nullptr) return false;
  auto* target = static_cast<wchar_t*>(GlobalLock(memory));
  std::memcpy(target, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  if (!OpenClipboardRetrying()) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool stored = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!stored) GlobalFree(memory);
  return stored;
}

}  // namespace platform::gui
