#include "engine/base/WebColor.h"

#include <cstdio>

namespace orvel {

std::string TOrvelWebColor::ToHexString() const {
  char buffer[9];
  if (A != 0) {
    std::snprintf(buffer, sizeof buffer, "%.2X%.2X%.2X%.2X", R, G, B, A);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2X%.2X%.2X", R, G, B);
  }
  return buffer;
}

}  // namespace orvel
