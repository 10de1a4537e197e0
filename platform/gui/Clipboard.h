#pragma once
// The system clipboard's Unicode text, as UTF-8.
#include <string>
#include <string_view>

namespace platform::gui {

// Empty when the clipboard holds no text or cannot be opened.
std::string ClipboardText();
// Replaces the clipboard's contents by the text; false when the clipboard cannot be opened.
bool SetClipboardText(std::string_view text);

}  // namespace platform::gui
