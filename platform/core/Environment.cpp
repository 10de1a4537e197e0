/*
 * Reads an environment variable, the program's own file path and the command-line arguments as
 * UTF-8 text. On Windows it goes through the wide API and converts. Elsewhere it uses getenv,
 * readlink and the /proc/self files.
 */
#include "platform/core/Environment.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "platform/core/Encoding.h"
#else
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#endif

namespace platform {

#ifdef _WIN32

std::optional<std::string> GetEnvironmentValue(std::string_view name) {
  std::wstring wideName = Utf8ToWide(name);
  // Asked with no buffer, the call returns the size with its terminator; 0 means the variable is
  // unset.
  DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  // The second call returns the length without the terminator, so the resize drops it.
  value.resize(length);
  return WideToUtf8(value);
}

std::string ProgramFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length equal to the buffer size means the path was cut short: the buffer doubles (260,
    // 520, ...) and the call is repeated.
    if (length < buffer.size()) {
      buffer.resize(length);
      return WideToUtf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> CommandLineArguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  // Argument 0 is the program itself and is left out, as on the other platforms.
  for (int i = 1; i < count; ++i) result.push_back(WideToUtf8(argv[i]));
  LocalFree(argv);
  return result;
}

#else

std::optional<std::string> GetEnvironmentValue(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string ProgramFilePath() {
  std::string buffer(4096, '\0');
  // readlink writes no terminator and returns -1 on failure, which leaves an empty path.
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  buffer.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return buffer;
}

std::vector<std::string> CommandLineArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  // The arguments are NUL-separated: "prog\0-x\0f\0" gives "prog", "-x" and "f", and dropping the
  // first leaves "-x" and "f".
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> result;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    result.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!result.empty()) result.erase(result.begin());
  return result;
}

#endif

}  // namespace platform
