#pragma once
// File services on UTF-8 path names, the same on Windows and POSIX.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A filesystem path from UTF-8 text (on Windows std::string would be read in the ANSI code page).
std::filesystem::path PathFromUtf8(std::string_view path);
std::string PathToUtf8(const std::filesystem::path& path);

// The folder part of a path with its trailing delimiter ("C:\\a\\b.exe" gives "C:\\a\\"); empty when
// the path names no folder.
std::string FolderOfPath(std::string_view path);
// base + the platform's path delimiter (unless base ends in one or is empty) + piece.
std::string JoinPath(std::string_view base, std::string_view piece);

bool FileExists(std::string_view path);  // a regular file, links followed
bool DirectoryExists(std::string_view path);
void CreateDirectories(std::string_view path);  // throws EFileError

// Reads the whole file; throws EFileError with the path in the message.
std::string ReadFileBytes(std::string_view path);
// The size of the regular file the path names (links followed); nothing for a folder, a device, a
// pipe or a path that names nothing.
std::optional<uint64_t> RegularFileSize(std::string_view path);
// Reads the whole regular file of at most maxBytes bytes (at most that many, should it grow while
// it is read); throws EFileError, having read nothing, for a larger file or anything else (a
// folder, a device, a pipe, a path that names nothing).
std::string ReadRegularFileBytes(std::string_view path, uint64_t maxBytes);

// Writes the bytes to the file (made, or emptied first) and flushes them to disk. Throws
// EFileError, having removed what was written.
void WriteFileDurably(std::string_view path, std::string_view bytes);

// Renames `from` over `to` in one step, so `to` is at every moment either its old file or the new
// one. A target that another process holds open for a moment (a virus scanner, an editor) is
// tried again for up to a second. False when it still fails; both files are then as they were.
bool RenameOver(std::string_view from, std::string_view to);

// Replaces the file's contents so that a crash at any moment leaves either the old or the new
// file: the bytes go to a temporary file in the same folder (WriteFileDurably), which is renamed
// over the target (RenameOver). Throws EFileError.
void WriteFileAtomic(std::string_view path, std::string_view bytes);

// Test seam: the step at which WriteFileAtomic stops as if the process had died there.
enum class AtomicWriteStep { None, AfterPartialWrite, BeforeRename };
void SetAtomicWriteFailurePointForTesting(AtomicWriteStep step);

}  // namespace platform
