/*
 * Tests the gettext-style catalogue parser and the GUI text layer built on it. Parse reads .po
 * text; Translate looks entries up by context and source text and falls back to the source when no
 * usable entry exists, and malformed input raises ETranslationError naming the line. The GuiText
 * tests load the shipped German catalogue from the source tree, check a few texts and every key,
 * then call ResetGuiTranslation so later tests see English again.
 */
#include "platform/gui/Translations.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Files.h"

namespace platform::gui {
namespace {

// A folder of the source tree as the test program sees it (Wine reaches the host's root as Z:).
std::string SourceFolder(const char* relative) {
#ifdef _WIN32
  return std::string("Z:") + KORVANE_SOURCE_DIR + "/" + relative;
#else
  return std::string(KORVANE_SOURCE_DIR) + "/" + relative;
#endif
}

TEST(TranslationCatalogueTest, FindsEntriesByContextThenBySource) {
  // The input covers a header entry, a context-keyed entry, a msgstr continued on a following
  // quoted line, a CRLF blank line, and escaped newlines and quotes.
  const auto catalogue = TranslationCatalogue::Parse(
      "# comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\n"
      "msgctxt \"guitexts.yes\"\n"
      "msgid \"&Yes\"\n"
      "msgstr \"&Ja\"\n"
      "\n"
      "msgid \"Close\"\n"
      "msgstr \"Schlie\xC3\x9F\"\n\"en\"\n"
      "\r\n"
      "msgid \"Split\"\n"
      "msgstr \"\"\n"
      "\"Zeile 1\\n\"\n"
      "\"Zeile \\\"2\\\"\"\n");
  EXPECT_EQ(catalogue.Translate("guitexts.yes", "&Yes"), "&Ja");
  // Close has no context yet is found under an unrelated one by its source text; its two quoted
  // pieces are joined.
  EXPECT_EQ(catalogue.Translate("other.key", "Close"),
            "Schlie\xC3\x9F"
            "en");
  // The escapes inside the quoted pieces become a real newline and real quote characters.
  EXPECT_EQ(catalogue.Translate("", "Split"), "Zeile 1\nZeile \"2\"");
  // An unknown entry gives back the source text unchanged.
  EXPECT_EQ(catalogue.Translate("missing", "Untranslated"), "Untranslated");
  // The header entry (empty msgid) is not a translation of the empty text.
  EXPECT_EQ(catalogue.Translate("", ""), "");
}

TEST(TranslationCatalogueTest, SkipsFuzzyAndEmptyTranslations) {
  const auto catalogue = TranslationCatalogue::Parse(
      "#, fuzzy\n"
      "msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"Fuzzy\"\n\n"
      "msgctxt \"b\"\nmsgid \"B\"\nmsgstr \"\"\n\n"
      "msgctxt \"c\"\nmsgid \"C\"\nmsgstr \"Cee\"\n");
  // A fuzzy entry and one with an empty msgstr both fall back to the source text; the fuzzy flag
  // covers only the entry after it, as the third shows.
  EXPECT_EQ(catalogue.Translate("a", "A"), "A");
  EXPECT_EQ(catalogue.Translate("b", "B"), "B");
  EXPECT_EQ(catalogue.Translate("c", "C"), "Cee");
}

TEST(TranslationCatalogueTest, PluralFormsTakeTheFirst) {
  const auto catalogue = TranslationCatalogue::Parse(
      "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n");
  // Translate takes no count, so a plural entry yields msgstr[0].
  EXPECT_EQ(catalogue.Translate("", "%d file"), "%d Datei");
}

// Each bad input names the line of its fault: an unquoted string, the unknown escape \q, a
// continuation with no keyword, an unknown keyword, a msgstr without msgid, and an unterminated
// quote.
TEST(TranslationCatalogueTest, RejectsMalformedTextWithTheLine) {
  const struct {
    const char* text;
    const char* expectedLine;
  } cases[] = {
      {"msgid \"A\"\nmsgstr Ja\n", "line 2"},
      {"msgid \"A\"\nmsgstr \"J\\qa\"\n", "line 2"},
      {"\"orphan\"\n", "line 1"},
      {"msgid \"A\"\nmsgtext \"x\"\n", "line 2"},
      {"msgstr \"x\"\n", "line 1"},
      {"msgid \"A\nmsgstr \"x\"\n", "line 1"},
  };
  for (const auto& c : cases) {
    // ADD_FAILURE rather than FAIL keeps the loop running through the remaining cases.
    try {
      TranslationCatalogue::Parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ETranslationError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expectedLine), std::string::npos)
          << "input: " << c.text << "\nexpected: " << c.expectedLine << "\nactual: " << error.what();
    }
  }
}

TEST(GuiTextTest, ShippedGermanCatalogueTranslatesEveryText) {
  const std::string folder = SourceFolder("dist/languages");
  ASSERT_TRUE(LoadGuiTranslation(folder, kGuiCatalogueName, "de"));
  EXPECT_EQ(GuiTextOf(GuiText::Yes), "&Ja");
  EXPECT_EQ(GuiTextOf(GuiText::No), "&Nein");
  EXPECT_EQ(GuiTextOf(GuiText::ErrorCaption), "Fehler");
  EXPECT_EQ(GuiTextOf(GuiText::ConfirmationCaption), "Best\xC3\xA4tigung");
  // Every text of the layer has an entry, so none shows in English.
  const auto catalogue = TranslationCatalogue::Parse(ReadFileBytes(folder + "/guitexts.de.po"));
  // The loop covers the enumerator values 0 through ConfirmationCaption.
  for (int text = 0; text <= static_cast<int>(GuiText::ConfirmationCaption); ++text) {
    const auto key = GuiTextKey(static_cast<GuiText>(text));
    // The fallback \x01 matches no real text, so getting it back means the key has no usable
    // entry.
    EXPECT_NE(catalogue.Translate(key, "\x01"), "\x01") << "no German text for " << key;
  }
  // Resetting restores English so tests that run later are not affected by the loaded catalogue.
  ResetGuiTranslation();
  EXPECT_EQ(GuiTextOf(GuiText::Yes), "&Yes");
}

TEST(GuiTextTest, MissingOrBrokenCatalogueKeepsEnglish) {
  // The reset comes first so an earlier load cannot mask the result: a failed load must leave
  // English in place.
  ResetGuiTranslation();
  EXPECT_FALSE(LoadGuiTranslation("/nonexistent-folder", kGuiCatalogueName, "de"));
  EXPECT_EQ(GuiTextOf(GuiText::No), "&No");
}

}  // namespace
}  // namespace platform::gui
