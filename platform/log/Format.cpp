/*
 * Turns each FormatArg into text and splices the texts into the format in order.
 */
#include "platform/log/Format.h"

#include <charconv>
#include <vector>

namespace platform {

std::string FormatArg::ToText() const {
  if (auto* b = std::get_if<bool>(&value_)) return *b ? "-1" : "0";
  if (auto* i = std::get_if<int64_t>(&value_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&value_)) {
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back as the same double; 64
    // bytes holds any of them.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
    return std::string(buffer, result.ptr);
  }
  return std::string(std::get<std::string_view>(value_));
}

std::string FormatTextV(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    char spec = format[i + 1];
    if (spec == '%') {
      out += '%';
      ++i;
    } else if ((spec == 's' || spec == 'd' || spec == 'u') && next != args.end()) {
      out += next->ToText();
      ++next;
      ++i;
    } else {
      // An unknown spec such as "%x", or one with no argument left, copies the '%' and the next
      // pass copies the letter.
      out += c;
    }
  }
  return out;
}

}  // namespace platform
