/*
 * Converts UTF-8 path text to filesystem paths and back, and builds file reading and writing on
 * those paths. Reads take a whole file into one string: ReadFileBytes grows its buffer when the
 * length is unknown, and ReadRegularFileBytes refuses files above a limit. Writes go through
 * WriteAndSync, which writes, flushes to disk and removes the partial file when it fails.
 * WriteFileAtomic writes a ".tmp" sibling that way and then renames it over the target with
 * RenameOver. A file-wide failure point set by tests makes either step stop early by throwing an
 * error derived from EFileError.
 */
#include "platform/core/Files.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "platform/core/Encoding.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// Read by both WriteAndSync and WriteFileAtomic. It stays None unless a test sets it, and firing
// does not reset it, so every later write stops at the same step until None is set again.
AtomicWriteStep gFailurePoint = AtomicWriteStep::None;

// Derives from EFileError, so callers that catch file errors also catch the simulated interruption
// and handle it like a real failure.
class ETestInterruption : public EFileError {
 public:
  ETestInterruption() : EFileError("write interrupted for testing") {}
};
}  // namespace

std::filesystem::path PathFromUtf8(std::string_view path) {
#ifdef _WIN32
  return std::filesystem::path(Utf8ToWide(path));
#else
  return std::filesystem::path(std::string(path));
#endif
}

std::string PathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
  return WideToUtf8(path.native());
#else
  // On POSIX the native bytes pass through unchanged and are taken to be UTF-8 as they are.
  return path.native();
#endif
}

std::string FolderOfPath(std::string_view path) {
  // Both delimiters count on every platform. For example, "a/b\c.txt" finds '\' at index 3 and
  // gives "a/b\", and "name.txt" gives an empty string.
  size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string JoinPath(std::string_view base, std::string_view piece) {
#ifdef _WIN32
  constexpr char kDelimiter = '\\';
#else
  constexpr char kDelimiter = '/';
#endif
  std::string joined(base);
  // A base that already ends in either delimiter gets none added, so "dir/" and "y" give "dir/y".
  // An empty base gives the piece alone, and the piece is appended unchanged.
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += kDelimiter;
  joined += piece;
  return joined;
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  // The error_code overload makes a path that cannot be examined answer false instead of throwing.
  return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return std::filesystem::is_directory(PathFromUtf8(path), ec);
}

void CreateDirectories(std::string_view path) {
  std::error_code ec;
  std::filesystem::create_directories(PathFromUtf8(path), ec);
  if (ec) throw EFileError("Cannot create folder \"" + std::string(path) + "\": " + ec.message());
}

std::string ReadFileBytes(std::string_view path) {
  // A folder opens as a stream on some systems and fails only when read, with the stream's own
  // exception: every failure here is a file error.
  if (DirectoryExists(path)) throw EFileError("Cannot read file \"" + std::string(path) + "\": it is a folder");
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) throw EFileError("Cannot open file \"" + std::string(path) + "\"");
  std::string bytes;
  try {
    // Read in whole blocks into one buffer of the file's length (a picture of hundreds of
    // megabytes is neither read a character at a time nor held twice while the buffer grows); a
    // file that grows meanwhile, or has no length to ask, is read on in doubling blocks.
    in.seekg(0, std::ios::end);
    // tellg answers -1 for a stream that cannot seek, such as a pipe. That case, like a reported
    // length of 0, falls to the 64 KiB starting block.
    const std::streamoff length = in.tellg();
    // Clears a failbit that the seek may have left on a stream with no length, so the reads below
    // can still run.
    in.clear();
    in.seekg(0, std::ios::beg);
    // The extra byte lets an unchanged file end its first read short. For a 1000-byte file the
    // buffer holds 1001 bytes, read stops at 1000 with eof, gcount is 1000, and the loop body
    // never runs. Without that byte, the full read would succeed and double the buffer to 2000 for
    // nothing.
    bytes.resize(length > 0 ? static_cast<size_t>(length) + 1 : 65536);
    size_t read = 0;
    // read is true only when it filled the whole rest of the buffer. The buffer then doubles and
    // reading goes on after the bytes held: a filled 65536 block gives read = 65536 and a size of
    // 131072, and the next read asks for 65536 more.
    while (in.read(bytes.data() + read, static_cast<std::streamsize>(bytes.size() - read))) {
      read = bytes.size();
      bytes.resize(bytes.size() * 2);
    }
    // gcount is what the last, short read delivered. Added to the bytes from the full passes it
    // gives the total, and the resize drops the unused tail.
    read += static_cast<size_t>(in.gcount());
    bytes.resize(read);
  } catch (const std::ios_base::failure&) {
    throw EFileError("Cannot read file \"" + std::string(path) + "\"");
  }
  // bad() marks a real read error, while an ordinary end of file only sets eof and fail.
  if (in.bad()) throw EFileError("Cannot read file \"" + std::string(path) + "\"");
  return bytes;
}

std::optional<uint64_t> RegularFileSize(std::string_view path) {
  std::error_code ec;
  const std::filesystem::path name = PathFromUtf8(path);
  // is_regular_file follows links. A folder, device, pipe, missing path or any error in asking
  // gives nullopt.
  if (!std::filesystem::is_regular_file(name, ec)) return std::nullopt;
  const uintmax_t size = std::filesystem::file_size(name, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
}

std::string ReadRegularFileBytes(std::string_view path, uint64_t maxBytes) {
  const std::optional<uint64_t> size = RegularFileSize(path);
  if (!size) throw EFileError("Cannot read file \"" + std::string(path) + "\": it is not a file");
  // The size is checked before the file is opened, so nothing is read from a file over the limit.
  // A maxBytes of 0 accepts only an empty file.
  if (*size > maxBytes) {
    throw EFileError("Cannot read file \"" + std::string(path) + "\": it is larger than " + std::to_string(maxBytes) +
                     " bytes");
  }
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) throw EFileError("Cannot open file \"" + std::string(path) + "\"");
  // The buffer is sized from the earlier query, so a file that grew since then is read only up to
  // that size and never beyond maxBytes.
  std::string bytes(static_cast<size_t>(*size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw EFileError("Cannot read file \"" + std::string(path) + "\"");
  // A file cut short meanwhile is what was there.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// AfterPartialWrite stops WriteAndSync after half the bytes; BeforeRename stops WriteFileAtomic
// between the write and the rename.
void SetAtomicWriteFailurePointForTesting(AtomicWriteStep step) { gFailurePoint = step; }

namespace {

// Writes and flushes the bytes to disk; on failure removes the partial file and throws.
void WriteAndSync(const std::filesystem::path& target, std::string_view bytes, std::string_view shownPath) {
#ifdef _WIN32
  // CREATE_ALWAYS makes the file or empties an existing one. Share mode 0 keeps any other handle
  // from opening it while it is written.
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw EFileError("Cannot create file \"" + std::string(shownPath) + "\"");
  auto write = [&](std::string_view part) {
    DWORD written = 0;
    // The whole part is written in one call and counts as success only when every byte was
    // written.
    return WriteFile(file, part.data(), static_cast<DWORD>(part.size()), &written, nullptr) && written == part.size();
  };
  auto close = [&] { CloseHandle(file); };
  auto flush = [&] { return FlushFileBuffers(file) != 0; };
#else
  // O_TRUNC empties an existing file, and 0644 applies to a new one, less the process umask.
  // O_CLOEXEC keeps the descriptor out of child processes.
  int file = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) throw EFileError("Cannot create file \"" + std::string(shownPath) + "\"");
  auto write = [&](std::string_view part) {
    // write may take fewer bytes than asked, so the loop goes on from where the last call stopped.
    // A result of zero or below, an interrupted call included, ends the loop as a failure.
    while (!part.empty()) {
      ssize_t n = ::write(file, part.data(), part.size());
      if (n <= 0) return false;
      part.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  };
  auto close = [&] { ::close(file); };
  auto flush = [&] { return ::fsync(file) == 0; };
#endif
  // Imitates a process dying mid-write: half the bytes are written, nothing is flushed, and the
  // file is left in place rather than removed.
  if (gFailurePoint == AtomicWriteStep::AfterPartialWrite) {
    write(bytes.substr(0, bytes.size() / 2));
    close();
    throw ETestInterruption();
  }
  // The flush runs only after a complete write. The file is closed before it is removed because
  // the handle shares nothing, so the file could not be deleted while it is open.
  bool ok = write(bytes) && flush();
  close();
  if (!ok) {
    std::error_code ec;
    // An error from the removal is ignored. The thrown message names shownPath, the caller's path.
    std::filesystem::remove(target, ec);
    throw EFileError("Cannot write file \"" + std::string(shownPath) + "\"");
  }
}

}  // namespace

void WriteFileDurably(std::string_view path, std::string_view bytes) { WriteAndSync(PathFromUtf8(path), bytes, path); }

bool RenameOver(std::string_view from, std::string_view to) {
  const std::filesystem::path source = PathFromUtf8(from);
  const std::filesystem::path target = PathFromUtf8(to);
#ifdef _WIN32
  // A target that is open without shared delete access cannot be replaced; scanners and editors
  // hold files that way for a moment.
  constexpr auto kPatience = std::chrono::milliseconds(1000);
  constexpr auto kPause = std::chrono::milliseconds(50);
  // A steady clock, so a change of the system clock neither lengthens nor cuts the wait. Only the
  // three held-file errors are retried, about every 50 ms; any other error returns false at once.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move is flushed to disk.
  while (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    if (!held || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPause);
  }
  return true;
#else
  // POSIX renames over an open file; nothing holds a target.
  return std::rename(source.c_str(), target.c_str()) == 0;
#endif
}

void WriteFileAtomic(std::string_view path, std::string_view bytes) {
  // The temporary file sits beside the target, so "a/b.txt" uses "a/b.txt.tmp" and the rename
  // stays in one folder. A ".tmp" left by an earlier interrupted run is emptied and overwritten.
  const std::string temporary = std::string(path) + ".tmp";
  WriteAndSync(PathFromUtf8(temporary), bytes, path);
  // The test stop leaves a complete temporary file beside the untouched old target.
  if (gFailurePoint == AtomicWriteStep::BeforeRename) throw ETestInterruption();
  if (!RenameOver(temporary, path)) {
    std::error_code ec;
    // Removing the temporary file leaves only the old target after a failed replace.
    std::filesystem::remove(PathFromUtf8(temporary), ec);
    throw EFileError("Cannot replace file \"" + std::string(path) + "\"");
  }
}

}  // namespace platform
