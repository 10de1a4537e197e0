// A small child program for the process tests. It works through its arguments in order:
//   args          prints every following argument as one line of hexadecimal UTF-8 bytes
//   out TEXT      writes TEXT to standard output; \r, \n, \t and \\ stand for their bytes
//   err TEXT      the same on standard error
//   sleep MS      waits
//   exit CODE     ends with that exit code
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Environment.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string Unescape(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      bytes.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next);
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

}  // namespace

int main() {
#ifdef _WIN32
  // Bytes as written: no line-end translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args = platform::CommandLineArguments();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& command = args[i];
    if (command == "args") {
      for (size_t j = i + 1; j < args.size(); ++j) {
        for (unsigned char c : args[j]) std::printf("%02x", c);
        std::printf("\n");
      }
      std::fflush(stdout);
      return 0;
    }
    if (i + 1 >= args.size()) return 2;
    const std::string& value = args[++i];
    if (command == "out" || command == "err") {
      std::string bytes = Unescape(value);
      std::FILE* stream = command == "out" ? stdout : stderr;
      std::fwrite(bytes.data(), 1, bytes.size(), stream);
      std::fflush(stream);
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(value)));
    } else if (command == "exit") {
      return std::stoi(value);
    } else {
      return 2;
    }
  }
  return 0;
}
