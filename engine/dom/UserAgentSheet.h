#pragma once
// The built-in user-agent style sheet: the default presentation of HTML elements. A document parses
// it into its user-agent sheet whenever its caller gives no user-agent text of its own, and the view
// offers the same text as its default user-agent CSS.
#include <string_view>

namespace orvel {

// 89 rules in one line.
extern const std::string_view kUserAgentCss;

}  // namespace orvel
