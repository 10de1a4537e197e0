#pragma once
// Conversions between the UTF-8 text used everywhere inside the program and the UTF-16 text of
// the Win32 API. Only the Windows build has them: nothing platform-neutral needs wide strings.
#ifdef _WIN32
#include <string>
#include <string_view>

namespace platform {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

}  // namespace platform
#endif
