#pragma once
// Test output for texts whose line ends matter: CR and LF are spelled out, so a failing
// comparison shows where the bytes differ.
#include <string>
#include <string_view>

namespace korvane::testing {

inline std::string ShowLineEnds(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>\n";
    else
      out += c;
  }
  return out;
}

}  // namespace korvane::testing
