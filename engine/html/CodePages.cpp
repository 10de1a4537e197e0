/*
 * Looks up the built-in single-byte code page tables, widens a table's upper half to UTF-8, and
 * gives the ANSI code page, which a test can override. The platform files call the first two and
 * supply SystemAnsiCodePage.
 */
#include "engine/html/CodePages.h"

#include "engine/base/Utf8.h"

namespace orvel {

namespace {

// Zero means no override is set, so GetAnsiCodePage asks the system.
std::uint16_t ansiCodePageForTesting = 0;

}  // namespace

const TSingleByteCodePage* FindSingleByteCodePage(std::uint16_t codePage) {
  for (std::size_t i = 0; i < kSingleByteCodePageCount; ++i) {
    if (kSingleByteCodePages[i].CodePage == codePage) return &kSingleByteCodePages[i];
  }
  return nullptr;
}

std::string SingleByteToUtf8(std::string_view bytes, const TSingleByteCodePage& table) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      AppendUtf8CodePoint(text, table.UpperHalf[byte - 0x80]);
    }
  }
  return text;
}

std::uint16_t GetAnsiCodePage() { return ansiCodePageForTesting != 0 ? ansiCodePageForTesting : SystemAnsiCodePage(); }

void SetAnsiCodePageForTesting(std::uint16_t codePage) { ansiCodePageForTesting = codePage; }

}  // namespace orvel
