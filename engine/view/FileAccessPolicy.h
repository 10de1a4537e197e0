#pragma once
// Orvel.FileAccessPolicy: which local files a page may make its host open. The view shows pages
// that ship with the program, so a page reaches files of its own folder tree and nothing else: no
// other folder, and above all no path that names another computer (opening \\server\share makes
// a network connection that hands the user's credentials to that computer).
//
// The decision is taken on the text of the path, the way Windows reads it when the file is opened:
// "." and ".." are applied, and every form whose meaning the text does not show is refused:
// paths of other computers and devices (\\server, \\?\, \\.\), paths relative to the current folder
// or drive, alternate data streams ("a.png:x"), reserved device names (CON, NUL, COM1 ...), names
// that Windows shortens by their trailing dots or blanks, and control characters (a "%00" in a
// reference would otherwise cut the path short where the text goes on).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// How a path is read: Windows paths have drives, both "\" and "/" as delimiters and names that
// compare without regard to ASCII case; POSIX paths start at "/" and compare exactly.
enum class TOrvelPathStyle : uint8_t { Windows, Posix };

#ifdef _WIN32
inline constexpr TOrvelPathStyle kNativePathStyle = TOrvelPathStyle::Windows;
#else
inline constexpr TOrvelPathStyle kNativePathStyle = TOrvelPathStyle::Posix;
#endif

class TOrvelFileAccessPolicy {
 public:
  explicit TOrvelFileAccessPolicy(TOrvelPathStyle style = kNativePathStyle) : FStyle(style) {}

  // The folder whose tree may be opened. A folder that is empty, relative or itself refused
  // allows nothing, which is also the state before the first call.
  void SetRootFolder(std::string_view folder);
  const std::string& RootFolder() const { return FRootFolder; }

  // True when the path names a file inside the root folder's tree.
  bool Allows(std::string_view path) const;

 private:
  // The path's names from its root on (a Windows drive first, in lower case), with "." and ".."
  // applied; false when the path is refused as a whole.
  bool Normalize(std::string_view path, std::vector<std::string>& names) const;
  bool IsAcceptedName(std::string_view name) const;

  TOrvelPathStyle FStyle;
  std::string FRootFolder;         // as set
  std::vector<std::string> FRoot;  // normalized; empty when nothing is allowed
};

}  // namespace orvel
