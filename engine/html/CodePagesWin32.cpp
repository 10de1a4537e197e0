#include <windows.h>

#include <climits>

#include "engine/html/CodePages.h"
#include "platform/core/Encoding.h"

namespace orvel {

bool ConvertCodePageToUtf8(std::string_view bytes, std::uint16_t codePage, std::string& text) {
  const TSingleByteCodePage* table = FindSingleByteCodePage(codePage);
  if (bytes.empty()) {
    text.clear();
    return table != nullptr || IsValidCodePage(codePage);
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) {
    // Windows lacks a few of the ISO code pages a page may declare; the built-in table reads them.
    if (table == nullptr) return false;
    text = SingleByteToUtf8(bytes, *table);
    return true;
  }
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  // Windows gives C1 controls and private-use characters for the bytes a code page leaves
  // undefined; the table marks those bytes, and they read as U+FFFD as in the native build.
  if (table != nullptr && wide.size() == bytes.size()) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte >= 0x80 && table->UpperHalf[byte - 0x80] == 0xFFFD) wide[i] = 0xFFFD;
    }
  }
  text = platform::WideToUtf8(wide);
  return true;
}

std::uint16_t SystemAnsiCodePage() { return static_cast<std::uint16_t>(GetACP()); }

}  // namespace orvel
