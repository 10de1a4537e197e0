#pragma once
// The input of the TOML parser benchmark, shared with the per-byte cost driver
// (tools/bench-instructions): settings-like tables, long arrays, strings with escapes.
#include <cstddef>
#include <cstdio>
#include <string>

namespace tomllib {

// A document of at least targetBytes bytes; the same text on every call.
inline std::string GenerateTomlDocument(size_t targetBytes) {
  std::string out;
  out.reserve(targetBytes + 4096);
  out += "title = \"generated settings\"\ninterval = 3600\n\n";
  char buffer[512];
  for (int i = 0; out.size() < targetBytes; ++i) {
    std::snprintf(buffer, sizeof buffer,
                  "[section_%06d]\n"
                  "name = \"Package \\\"%d\\\"\\tby Korvane \\u00E9\\U0001F600 line\\nnext\"\n"
                  "path = 'C:\\Program Files\\Korvane\\%d'\n"
                  "interval = %d\nratio = %d.125\nlarge = 1_000_%03d\nenabled = %s\n"
                  "when = 1979-05-27T07:%02d:00Z\n"
                  "window = { left = %d, top = -%d, width = 800, height = 600, state = \"normal\" }\n",
                  i, i, i, i * 7, i % 100, i % 1000, i % 2 ? "true" : "false", i % 60, i % 1920, i % 1080);
    out += buffer;
    out += "numbers = [";
    for (int k = 0; k < 40; ++k) {
      std::snprintf(buffer, sizeof buffer, "%s%d", k ? ", " : "", (i * 31 + k * 17) % 100000);
      out += buffer;
    }
    out += "]\nwords = [\n";
    for (int k = 0; k < 8; ++k) {
      std::snprintf(buffer, sizeof buffer, "  \"word %d-%d\", # comment\n", i, k);
      out += buffer;
    }
    out += "]\n";
    std::snprintf(buffer, sizeof buffer,
                  "[[section_%06d.items]]\nid = \"Korvane.Item%d\"\nscope = 'machine'\n"
                  "[[section_%06d.items]]\nid = \"Korvane.Item%d\"\npin = \"1.2.%d\"\n\n",
                  i, i, i, i + 1, i % 10);
    out += buffer;
  }
  return out;
}

}  // namespace tomllib
