#include "engine/paint/Clipboard.h"
#include "platform/gui/Clipboard.h"

namespace orvel {
namespace {

// The Windows clipboard's Unicode text, in UTF-8.
class TOrvelWin32Clipboard : public TOrvelClipboard {
 public:
  std::string GetText() override { return platform::gui::ClipboardText(); }
  void SetText(std::string_view text) override { platform::gui::SetClipboardText(text); }
};

}  // namespace

std::unique_ptr<TOrvelClipboard> CreateSystemClipboard() { return std::make_unique<TOrvelWin32Clipboard>(); }

}  // namespace orvel
