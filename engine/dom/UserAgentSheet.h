#pragma once
// The built-in user-agent style sheet: the default presentation of HTML elements. Every document
// whose caller gives no user-agent text of its own reads the one parsed sheet of the process, and
// the view offers the same text as its default user-agent CSS.
#include <memory>
#include <string_view>

namespace orvel {

class TOrvelStylesheet;

// 89 rules in one line.
extern const std::string_view kUserAgentCss;

// The built-in text parsed and sorted, with the quirks-mode table rule after it when quirks is
// set: made on first use, then shared read-only by every document of the process (for its whole
// life). It holds no media conditions, so no document needs to evaluate it.
const TOrvelStylesheet& BuiltInUserAgentSheet(bool quirks);

// A user-agent sheet of the text: parsed, with the quirks-mode table rule after it when quirks is
// set, and sorted.
std::unique_ptr<TOrvelStylesheet> ParseUserAgentSheet(std::string_view text, bool quirks);

}  // namespace orvel
