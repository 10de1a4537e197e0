/*
 * Reads file and resource bytes for the host, either from disk or from in-memory maps. Both memory
 * readers go through CopyKept, which copies the stored bytes or clears the output and answers
 * false.
 */
#include "engine/view/HostFiles.h"

#include "engine/base/StrUtils.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

// The bytes kept under key, as the readers answer: the bytes and true, or none and false.
bool CopyKept(const std::map<std::string, std::string, std::less<>>& kept, std::string_view key, std::string& bytes) {
  const auto found = kept.find(key);
  if (found == kept.end()) {
    bytes.clear();
    return false;
  }
  bytes = found->second;
  return true;
}

}  // namespace

bool TOrvelDiskFileReader::ReadFile(std::string_view path, std::string& bytes) {
  try {
    // A failed read comes back as false with empty bytes, so no EFileError reaches the caller.
    bytes = platform::ReadFileBytes(path);
    return true;
  } catch (const platform::EFileError&) {
    bytes.clear();
    return false;
  }
}

bool TOrvelMemoryFileReader::ReadFile(std::string_view path, std::string& bytes) {
  return CopyKept(FFiles, path, bytes);
}

void TOrvelMemoryResourceReader::AddResource(std::string_view name, std::string_view bytes) {
  // Names are lower-cased both here and on lookup, so "Logo" and "LOGO" reach one entry; adding a
  // name again replaces its bytes.
  FResources[AsciiLowerCase(name)] = bytes;
}

bool TOrvelMemoryResourceReader::ReadResource(std::string_view name, std::string& bytes) {
  return CopyKept(FResources, AsciiLowerCase(name), bytes);
}

}  // namespace orvel
