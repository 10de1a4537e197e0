// The program file's raw-data resources, read by name.
#include <windows.h>

#include "engine/view/HostFiles.h"
#include "platform/core/Encoding.h"

namespace orvel {
namespace {

class TOrvelWin32ResourceReader : public TOrvelResourceReader {
 public:
  bool ReadResource(std::string_view name, std::string& bytes) override {
    bytes.clear();
    const std::wstring wideName = platform::Utf8ToWide(name);
    // Resources stay mapped as long as the program runs: nothing is freed here.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, wideName.c_str(), RT_RCDATA);
    if (info == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, info);
    if (data == nullptr) return false;
    bytes.assign(static_cast<const char*>(data), size);
    return true;
  }
};

}  // namespace

std::unique_ptr<TOrvelResourceReader> CreateProgramResourceReader() {
  return std::make_unique<TOrvelWin32ResourceReader>();
}

}  // namespace orvel
