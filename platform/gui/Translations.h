#pragma once
// Translations of user-visible texts, read from gettext catalogues (.po files): the GUI layer's
// own texts (dialog buttons and captions) come from the catalogue that ships in the "languages"
// folder beside the program, loaded once at start-up.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::gui {

class ETranslationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One catalogue: translations found by context key (msgctxt) or by source text (msgid).
class TranslationCatalogue {
 public:
  // Reads the text of a .po file. Entries marked fuzzy, entries with an empty translation and the
  // header entry are left out. Throws ETranslationError with the line number on malformed text.
  static TranslationCatalogue Parse(std::string_view text);

  // The translation of the entry whose context is `key`, else of the entry whose source text is
  // `source`, else `source` itself.
  std::string Translate(std::string_view key, std::string_view source) const;
  size_t Count() const { return byKey_.size() + bySource_.size(); }

 private:
  std::unordered_map<std::string, std::string> byKey_;     // msgctxt -> msgstr
  std::unordered_map<std::string, std::string> bySource_;  // msgid -> msgstr, for entries without context
};

// Largest catalogue file read; a bigger one is refused as malformed.
inline constexpr size_t kMaxCatalogueBytes = 4 * 1024 * 1024;

// The layer's own texts.
enum class GuiText {
  Ok,
  Cancel,
  Yes,
  No,
  Close,
  ErrorCaption,         // title of error dialogs
  WarningCaption,       // title of warning dialogs
  InformationCaption,   // title of information dialogs
  ConfirmationCaption,  // title of questions
};

// The text in the current language: the loaded translation or the built-in English text.
std::string GuiTextOf(GuiText text);

// The context key of a text in the catalogue, e.g. "guitexts.yes".
std::string_view GuiTextKey(GuiText text);

// The catalogue name of the layer's own texts: the file is "<name>.<language>.po".
inline constexpr std::string_view kGuiCatalogueName = "guitexts";

// Loads "<folder>/<catalogue>.<language>.po" as the translation of the layer's texts. A missing
// or malformed file leaves the English texts in place and answers false (the reason is logged).
bool LoadGuiTranslation(std::string_view folder, std::string_view catalogue, std::string_view language);

// Back to the built-in English texts (tests).
void ResetGuiTranslation();

}  // namespace platform::gui
