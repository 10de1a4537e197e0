#pragma once
// Numbers as the checks write them: the shortest text that reads back as the same float, so that
// two values that differ in their last bit never print alike.
#include <charconv>
#include <string>

namespace orvel {

inline void AppendNumber(std::string& out, float value) {
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

inline std::string NumberText(float value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

}  // namespace orvel
