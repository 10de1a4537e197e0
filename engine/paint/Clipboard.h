#pragma once
// Orvel.Clipboard: the text of the system clipboard, which the text fields read when text is pasted
// and write when it is copied or cut. The engine reaches it only through TOrvelClipboard, so that the
// text fields are tested on any system with a clipboard held in memory; the product uses the one of
// Windows. It sits beside the canvas and host interfaces, below the element classes that use it.
//
// Used on the GUI thread only.
#include <memory>
#include <string>
#include <string_view>

namespace orvel {

class TOrvelClipboard {
 public:
  virtual ~TOrvelClipboard() = default;
  // The text on the clipboard; empty when it holds none or cannot be read.
  virtual std::string GetText() = 0;
  // Puts the text on the clipboard in place of what it held; nothing happens when it cannot be
  // written.
  virtual void SetText(std::string_view text) = 0;
};

// A clipboard of its own, held in memory.
class TOrvelMemoryClipboard : public TOrvelClipboard {
 public:
  std::string GetText() override { return FText; }
  void SetText(std::string_view text) override { FText = text; }

 private:
  std::string FText;
};

// The system's clipboard: the one of Windows; elsewhere a clipboard in memory, as such a system has
// no clipboard of ours to share.
std::unique_ptr<TOrvelClipboard> CreateSystemClipboard();

// Makes clipboard the one that GetClipboardText and SetClipboardText use, and returns the one used
// before (null when none was set); null goes back to the system clipboard. Not owned: the caller
// keeps it alive while it is set.
TOrvelClipboard* SetCurrentClipboard(TOrvelClipboard* clipboard);

// The text on the current clipboard (the system clipboard unless another was set).
std::string GetClipboardText();
// Puts text on the current clipboard.
void SetClipboardText(std::string_view text);

}  // namespace orvel
