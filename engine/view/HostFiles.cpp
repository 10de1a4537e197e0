#include "engine/view/HostFiles.h"

#include "engine/base/StrUtils.h"
#include "platform/core/Files.h"

namespace orvel {

bool TOrvelDiskFileReader::ReadFile(std::string_view path, std::string& bytes) {
  try {
    bytes = platform::ReadFileBytes(path);
    return true;
  } catch (const platform::EFileError&) {
    bytes.clear();
    return false;
  }
}

bool TOrvelMemoryFileReader::ReadFile(std::string_view path, std::string& bytes) {
  const auto found = FFiles.find(path);
  if (found == FFiles.end()) {
    bytes.clear();
    return false;
  }
  bytes = found->second;
  return true;
}

void TOrvelMemoryResourceReader::AddResource(std::string_view name, std::string_view bytes) {
  FResources[AsciiLowerCase(name)] = bytes;
}

bool TOrvelMemoryResourceReader::ReadResource(std::string_view name, std::string& bytes) {
  const auto found = FResources.find(AsciiLowerCase(name));
  if (found == FResources.end()) {
    bytes.clear();
    return false;
  }
  bytes = found->second;
  return true;
}

}  // namespace orvel
