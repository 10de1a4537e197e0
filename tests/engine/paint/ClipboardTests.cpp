// The clipboard behind its interface: the routines of the text fields use the clipboard set for
// them, and the system clipboard (the Windows one under Wine, one in memory natively) keeps text.
#include "engine/paint/Clipboard.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(OrvelClipboard, RoutinesUseTheCurrentClipboardThenTheSystemOneAgain) {
  TOrvelMemoryClipboard memory;
  EXPECT_EQ(memory.GetText(), "");
  SetClipboardText("system text");
  TOrvelClipboard* const previous = SetCurrentClipboard(&memory);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(GetClipboardText(), "");
  SetClipboardText(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  EXPECT_EQ(memory.GetText(),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(SetCurrentClipboard(nullptr), &memory);
  EXPECT_EQ(GetClipboardText(), "system text");
}

TEST(OrvelClipboard, SystemClipboardKeepsUnicodeText) {
  const std::unique_ptr<TOrvelClipboard> system = CreateSystemClipboard();
  system->SetText("Zeile 1\r\nZeile 2 \xE2\x82\xAC");
  EXPECT_EQ(system->GetText(), "Zeile 1\r\nZeile 2 \xE2\x82\xAC");
  system->SetText("");
  EXPECT_EQ(system->GetText(), "");
}

}  // namespace
}  // namespace orvel
