// The WebP library bound on Windows: loaded by full path from the program's folder.
#include <windows.h>

#include <algorithm>

#include "engine/paint/d2d/WebP.h"
#include "platform/core/Encoding.h"
#include "platform/core/Environment.h"

namespace orvel {
namespace {

// The module-level binding: written once, on first use.
struct TWebPBinding {
  bool IsLoaded = false;     // the load was tried
  bool IsAvailable = false;  // loaded, with all three functions
  void* Module = nullptr;
  TOrvelWebPFunctions Functions;
};

TWebPBinding& Binding() {
  static TWebPBinding binding;
  return binding;
}

template <class TFunction>
void Find(HMODULE module, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void* BindWebPLibrary(const std::string& folder, TOrvelWebPFunctions& functions) {
  functions = TOrvelWebPFunctions();
  // Only a full path names one file: a bare name would search the current folder and the path.
  if (folder.empty()) return nullptr;
  constexpr DWORD kFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
  HMODULE module = nullptr;
  // A damaged file is no library: the loader must not ask the user about it.
  DWORD previousMode = 0;
  const bool modeSet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  for (const char* name : {"libwebp64.dll", "libwebp.dll"}) {
    std::wstring path = platform::Utf8ToWide(folder + name);
    std::replace(path.begin(), path.end(), L'/', L'\\');  // the loader takes back slashes only
    module = LoadLibraryExW(path.c_str(), nullptr, kFlags);
    if (module != nullptr) break;
  }
  if (modeSet) SetThreadErrorMode(previousMode, nullptr);
  if (module == nullptr) return nullptr;
  Find(module, "WebPGetInfo", functions.GetInfo);
  Find(module, "WebPDecodeBGRA", functions.DecodeBGRA);
  Find(module, "WebPFree", functions.Free);
  if (!functions.IsComplete()) {
    functions = TOrvelWebPFunctions();
    FreeLibrary(module);
    return nullptr;
  }
  return module;
}

void LoadWebPLibrary() {
  TWebPBinding& binding = Binding();
  if (binding.IsLoaded) return;
  binding.IsLoaded = true;
  const std::string program = platform::ProgramFilePath();
  const size_t delimiter = program.find_last_of("\\/");
  if (delimiter == std::string::npos) return;
  binding.Module = BindWebPLibrary(program.substr(0, delimiter + 1), binding.Functions);
  binding.IsAvailable = binding.Module != nullptr;
}

bool IsWebPAvailable() {
  LoadWebPLibrary();
  return Binding().IsAvailable;
}

bool DecodeWebP(const uint8_t* data, size_t size, int32_t& width, int32_t& height, uint8_t*& pixels) {
  if (!IsWebPAvailable()) {
    width = height = 0;
    pixels = nullptr;
    return false;
  }
  return DecodeWebPWith(Binding().Functions, data, size, width, height, pixels);
}

void FreeWebPPixels(uint8_t* pixels) {
  if (pixels != nullptr && Binding().IsAvailable) Binding().Functions.Free(pixels);
}

TOrvelWebPDecoder WebPDecoder() { return {DecodeWebP, FreeWebPPixels}; }

}  // namespace orvel
