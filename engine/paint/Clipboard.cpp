/*
 * Sends the clipboard calls to the clipboard set through SetCurrentClipboard or, while none is
 * set, to the system one, which is made on the first call that needs it and kept until the program
 * ends.
 */
#include "engine/paint/Clipboard.h"

namespace orvel {
namespace {

TOrvelClipboard* CurrentClipboard = nullptr;  // set by SetCurrentClipboard; not owned

TOrvelClipboard& SystemClipboard() {
  static const std::unique_ptr<TOrvelClipboard> system = CreateSystemClipboard();
  return *system;
}

TOrvelClipboard& UsedClipboard() { return CurrentClipboard != nullptr ? *CurrentClipboard : SystemClipboard(); }

}  // namespace

TOrvelClipboard* SetCurrentClipboard(TOrvelClipboard* clipboard) {
  TOrvelClipboard* previous = CurrentClipboard;
  CurrentClipboard = clipboard;
  return previous;
}

std::string GetClipboardText() { return UsedClipboard().GetText(); }

void SetClipboardText(std::string_view text) { UsedClipboard().SetText(text); }

}  // namespace orvel
