#pragma once
// Windows command lines. A Windows program receives one command-line string and splits it itself
// (CommandLineToArgvW and the C runtime follow the same rules); these functions build the string
// so that the split gives back exactly the arguments given. Portable, so both builds test them.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument quoted so that the splitting rules give it back unchanged: an empty argument
// becomes "", one with blanks, tabs, line breaks or double quotes is put in double quotes with
// each double quote and the backslashes before it (and before the closing quote) escaped;
// anything else stays as it is.
std::string QuoteWindowsArgument(std::string_view argument);

// The program (in double quotes: the program name is split without escapes, and a path never
// holds a double quote) followed by each quoted argument, separated by single blanks.
std::string BuildWindowsCommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace platform
