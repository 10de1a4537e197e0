#pragma once
// C-style "%s"/"%d" formatting with type-checked arguments. The format is always one of the
// program's own literals; outside text only ever travels as an argument, so it can never be read
// as a format. Booleans print as "-1" for true and "0" for false, as the program's log lines do.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform {

class FormatArg {
 public:
  FormatArg(bool value) : value_(value) {}
  template <class Int, std::enable_if_t<std::is_integral_v<Int> && !std::is_same_v<Int, bool> &&
                                            !std::is_same_v<Int, char>, int> = 0>
  FormatArg(Int value) : value_(static_cast<int64_t>(value)) {}
  FormatArg(double value) : value_(value) {}
  FormatArg(std::string_view value) : value_(value) {}
  FormatArg(const std::string& value) : value_(std::string_view(value)) {}
  FormatArg(const char* value) : value_(std::string_view(value ? value : "")) {}

  std::string ToText() const;

 private:
  std::variant<bool, int64_t, double, std::string_view> value_;
};

// Fills "%s", "%d", "%u" and "%%" in order; any argument goes with any of the three. A
// placeholder without an argument stays as written, extra arguments are ignored.
std::string FormatTextV(std::string_view format, std::initializer_list<FormatArg> args);

template <size_t N, class... Args>
std::string FormatText(const char (&format)[N], const Args&... args) {
  return FormatTextV(std::string_view(format, N - 1), {FormatArg(args)...});
}

}  // namespace platform
