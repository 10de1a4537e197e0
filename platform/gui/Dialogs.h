#pragma once
// Message dialogs in the language of the layer's texts (button captions and titles come from
// the translation catalogue).
#include <cstdint>
#include <string_view>

namespace platform::gui {

enum class DialogKind : uint8_t { Error, Warning, Information, Confirmation };
enum class DialogButtons : uint8_t { Ok, YesNo };
enum class DialogResult : uint8_t { Ok, Yes, No, Cancel };

// Shows the text and waits for the answer; the message loop keeps running meanwhile (timers
// tick, synchronised calls are serviced). Closing the dialog otherwise answers Cancel (Yes/No) or
// Ok (OK).
DialogResult MessageDialog(std::string_view text, DialogKind kind, DialogButtons buttons);

}  // namespace platform::gui
