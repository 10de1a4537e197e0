// The built-in code-page tables against Windows' own conversion, for every byte of every table.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/html/CodePages.h"
#include "platform/core/Encoding.h"

namespace orvel {
namespace {

TEST(CodePagesOnWindows, TablesMatchMultiByteToWideChar) {
  for (std::size_t i = 0; i < kSingleByteCodePageCount; ++i) {
    const TSingleByteCodePage& table = kSingleByteCodePages[i];
    std::string bytes(256, '\0');
    for (int byte = 0; byte < 256; ++byte) bytes[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
    WCHAR wide[256];
    if (MultiByteToWideChar(table.CodePage, 0, bytes.data(), 256, wide, 256) != 256) {
      // Windows lacks some ISO code pages; the conversion then reads them through the table.
      std::string text;
      ASSERT_TRUE(ConvertCodePageToUtf8(bytes, table.CodePage, text)) << table.CodePage;
      EXPECT_EQ(text, SingleByteToUtf8(bytes, table)) << "code page " << table.CodePage;
      continue;
    }
    for (int byte = 0; byte < 256; ++byte) {
      const unsigned expected = byte < 0x80 ? static_cast<unsigned>(byte) : table.UpperHalf[byte - 0x80];
      const unsigned windows = wide[byte];
      // An undefined byte reads as a C1 control, a private-use character or (US-ASCII) a folded
      // ASCII byte on Windows; the table says U+FFFD and the conversion replaces it.
      if (expected == 0xFFFD && windows != 0xFFFD) continue;
      EXPECT_EQ(windows, expected) << "code page " << table.CodePage << " byte 0x" << std::hex << byte;
    }
    std::string text;
    ASSERT_TRUE(ConvertCodePageToUtf8(bytes, table.CodePage, text)) << table.CodePage;
    EXPECT_EQ(text, SingleByteToUtf8(bytes, table)) << "code page " << table.CodePage;
  }
}

TEST(CodePagesOnWindows, AnsiCodePageIsTheSystemOne) {
  EXPECT_EQ(SystemAnsiCodePage(), GetACP());
  EXPECT_EQ(GetAnsiCodePage(), GetACP());
}

}  // namespace
}  // namespace orvel
#endif
