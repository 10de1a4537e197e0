#pragma once
// Text cut at the outer level, outside quotes, brackets, braces and parentheses: the declarations of
// a style attribute, the rules of a style sheet. The differential check swaps sheets by their rules;
// the page reducer takes rules and declarations away one at a time.
#include <algorithm>
#include <string_view>
#include <vector>

namespace orvel {

// The pieces of text between separators at the outer level. A piece keeps its separator; a closing
// brace given as closing also ends a piece where it leaves the outer level again (the rules of a
// style sheet: SplitOuter(sheet, ';', '}')).
inline std::vector<std::string_view> SplitOuter(std::string_view text, char separator, char closing = 0) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') depth = std::max(depth - 1, 0);
    if ((depth == 0 && c == separator) || (closing != 0 && c == closing && depth == 0)) {
      pieces.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace orvel
