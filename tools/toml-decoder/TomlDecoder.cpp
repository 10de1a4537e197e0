// Reads TOML from standard input and writes the conformance suite's tagged JSON to standard
// output. A document the parser refuses ends with exit code 1 and the message on standard error.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "toml/TOMLParser.h"
#include "tools/toml-decoder/TaggedJson.h"

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  try {
    auto root = tomllib::ParseTOML(input);
    std::cout << tomllib::ToTaggedJson(*root).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
