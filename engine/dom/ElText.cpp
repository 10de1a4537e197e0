#include "engine/dom/ElText.h"

namespace orvel {

TOrvelElText::TOrvelElText(std::string_view text, TOrvelDocument* document) : TOrvelElement(document), Text(text) {
  Css->Display = dispInlineText;
}

}  // namespace orvel
