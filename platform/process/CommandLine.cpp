#include "platform/process/CommandLine.h"

namespace platform {

std::string QuoteWindowsArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are halved by the split, and the quote needs one of its own.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote would escape it: double them.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

std::string BuildWindowsCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line;
  line.push_back('"');
  line.append(program);
  line.push_back('"');
  for (const std::string& argument : arguments) {
    line.push_back(' ');
    line += QuoteWindowsArgument(argument);
  }
  return line;
}

}  // namespace platform
