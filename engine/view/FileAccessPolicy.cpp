#include "engine/view/FileAccessPolicy.h"

#include <algorithm>
#include <array>

#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

// Names that Windows opens as devices in every folder, whatever extension follows them.
bool IsReservedDeviceName(std::string_view name) {
  std::string stem = AsciiLowerCase(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  if (stem.size() < 4 || (!stem.starts_with("com") && !stem.starts_with("lpt"))) return false;
  const std::string_view number = std::string_view(stem).substr(3);
  // A digit, or the superscripts one, two and three, which Windows takes for digits here.
  static constexpr std::array<std::string_view, 3> kSuperscripts{"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
         std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

}  // namespace

void TOrvelFileAccessPolicy::SetRootFolder(std::string_view folder) {
  FRootFolder = folder;
  if (!Normalize(folder, FRoot)) FRoot.clear();
}

bool TOrvelFileAccessPolicy::Allows(std::string_view path) const {
  std::vector<std::string> names;
  return !FRoot.empty() && Normalize(path, names) && names.size() > FRoot.size() &&
         std::equal(FRoot.begin(), FRoot.end(), names.begin());
}

bool TOrvelFileAccessPolicy::IsAcceptedName(std::string_view name) const {
  if (FStyle == TOrvelPathStyle::Posix) return true;
  // Windows drops trailing dots and blanks ("a.png." opens "a.png", "..." climbs like "..").
  return name.back() != '.' && name.back() != ' ' && name.find(':') == std::string_view::npos &&
         !IsReservedDeviceName(name);
}

bool TOrvelFileAccessPolicy::Normalize(std::string_view path, std::vector<std::string>& names) const {
  names.clear();
  if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    return false;
  }
  const bool windows = FStyle == TOrvelPathStyle::Windows;
  auto isDelimiter = [windows](char c) { return c == '/' || (windows && c == '\\'); };
  // Two delimiters at the start name another computer or a device.
  if (path.size() >= 2 && isDelimiter(path[0]) && isDelimiter(path[1])) return false;
  std::string_view rest;
  if (windows) {
    // A drive and its root folder: "C:\". "C:a" (the current folder of drive C) and "\a" (the
    // root of the current drive) depend on the process's state and are refused.
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && isDelimiter(path[2]);
    if (!drive) return false;
    names.push_back(AsciiLowerCase(path.substr(0, 2)));
    rest = path.substr(3);
  } else {
    if (path.empty() || path[0] != '/') return false;
    rest = path.substr(1);
  }
  while (!rest.empty()) {
    const auto end = std::find_if(rest.begin(), rest.end(), isDelimiter);
    const std::string_view name = rest.substr(0, static_cast<size_t>(end - rest.begin()));
    rest.remove_prefix(end == rest.end() ? rest.size() : name.size() + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Above the root (past the drive on Windows) is outside every tree.
      if (names.size() <= (windows ? 1u : 0u)) return false;
      names.pop_back();
      continue;
    }
    if (!IsAcceptedName(name)) return false;
    names.push_back(windows ? AsciiLowerCase(name) : std::string(name));
  }
  return true;
}

}  // namespace orvel
