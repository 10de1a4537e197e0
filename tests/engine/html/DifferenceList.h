#pragma once
// Reads the committed lists, beside the conformance runners, of the cases that this engine
// decides differently on purpose.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// The rows of <folder>/<fileName> (folder from the repository root), each split at its tabs; blank
// lines and lines that start with "#" are skipped. A missing file gives no rows.
inline std::vector<std::vector<std::string>> ReadDifferenceRows(std::string_view fileName,
                                                                std::string_view folder = "tests/engine/html") {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::filesystem::path(KORVANE_SOURCE_DIR) / folder / fileName);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string>& fields = rows.emplace_back();
    std::string field;
    std::istringstream cells(line);
    while (std::getline(cells, field, '\t')) fields.push_back(field);
  }
  return rows;
}

}  // namespace orvel
