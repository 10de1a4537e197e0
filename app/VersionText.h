#pragma once
// The program version as the About window shows it.
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// What the About window shows when the program file has no readable version resource.
inline constexpr char kUnknownVersion[] = "Unbekannt";

// The two 32-bit words of a file version: major.minor in the most significant one,
// release.build in the least significant one, each part 16 bits.
struct TFileVersion {
  uint32_t MostSignificant = 0;
  uint32_t LeastSignificant = 0;
};

// "major.minor.release" (the build is not shown: 0.2.5.0 gives "0.2.5"); kUnknownVersion
// without a version.
std::string VersionText(const std::optional<TFileVersion>& version);

// Every "[VERSION]" in the text replaced by the version.
std::string WithVersion(std::string text, const std::string& version);

}  // namespace korvane
