/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page calls in two passes: the first
 * measures, the second fills a string of exactly that size.
 */
#include "platform/core/Encoding.h"

#include <windows.h>

namespace platform {

std::wstring Utf8ToWide(std::string_view text) {
  // An empty input returns at once, since the Win32 calls treat a zero length as an error.
  if (text.empty()) return {};
  // The length is given explicitly, so the count is of characters for these bytes alone, with no
  // terminator.
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
  return result;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                      nullptr);
  return result;
}

}  // namespace platform
