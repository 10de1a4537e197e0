#pragma once
// The fake helper's path for tests that start it, as the program under test has to name it: the
// build's path, which under Wine becomes a Windows path on drive Z:. The test target defines
// KORVANE_FAKE_HELPER as $<TARGET_FILE:fake-helper> and depends on that target.
#include <string>

namespace korvane::tools {

inline std::string FakeHelperPath() {
  std::string path = KORVANE_FAKE_HELPER;
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') {
    for (char& c : path) c = c == '/' ? '\\' : c;
    path = "Z:" + path;
  }
#endif
  return path;
}

}  // namespace korvane::tools
