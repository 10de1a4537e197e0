/*
 * Formats a file version for display and inserts it into texts.
 */
#include "app/VersionText.h"

#include "platform/log/Format.h"

namespace korvane {

std::string VersionText(const std::optional<TFileVersion>& version) {
  if (!version) return kUnknownVersion;
  return platform::FormatText("%d.%d.%d", version->MostSignificant >> 16, version->MostSignificant & 0xFFFF,
                              version->LeastSignificant >> 16);
}

std::string WithVersion(std::string text, const std::string& version) {
  static constexpr std::string_view kPlaceholder = "[VERSION]";
  // The search continues after the inserted version, so a version that contains the placeholder is
  // not replaced again.
  for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + version.size()))
    text.replace(at, kPlaceholder.size(), version);
  return text;
}

}  // namespace korvane
