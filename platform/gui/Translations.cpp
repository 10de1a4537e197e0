/*
 * Parses gettext catalogue text line by line into two maps, one by context key and one by source
 * text, and looks texts up in them with the context first. The layer's own texts are a fixed table
 * of keys and English texts indexed by GuiText. GuiTextOf translates them through one catalogue,
 * which LoadGuiTranslation replaces with a freshly parsed file and ResetGuiTranslation empties.
 */
#include "platform/gui/Translations.h"

#include <array>
#include <exception>
#include <optional>

#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"

namespace platform::gui {

namespace {

std::string LineError(const char* what, size_t line) {
  return FormatText("Malformed translation catalogue: %s at line %d", what, line);
}

// The quoted string that starts `rest`, with its escapes resolved.
std::string ReadQuoted(std::string_view rest, size_t line) {
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  // Surrounding blanks and a trailing carriage return are trimmed first, so the text must start
  // and end with a quote, which needs at least two characters.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
    throw ETranslationError(LineError("expected a quoted string", line));
  rest = rest.substr(1, rest.size() - 2);
  std::string out;
  out.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // A bare quote inside is an error: the inner text a\"b becomes a"b, while a"b is refused.
    if (c == '"') throw ETranslationError(LineError("unescaped quote", line));
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last inner character, as in "\", has nothing to escape.
    if (++i == rest.size()) throw ETranslationError(LineError("escape at end of string", line));
    switch (rest[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        throw ETranslationError(LineError("unknown escape", line));
    }
  }
  return out;
}

struct Entry {
  std::optional<std::string> context;
  std::optional<std::string> source;
  std::optional<std::string> translation;
  bool fuzzy = false;
};

}  // namespace

TranslationCatalogue TranslationCatalogue::Parse(std::string_view text) {
  if (text.size() > kMaxCatalogueBytes) throw ETranslationError("Translation catalogue too large");
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TranslationCatalogue catalogue;
  Entry entry;
  std::string* field = nullptr;  // the field that continuation lines extend
  bool nextFuzzy = false;
  std::string ignored;  // plural forms, which no text of ours uses

  // Stores the gathered entry only when its source and translation are non-empty and it is not
  // fuzzy, which leaves out the header entry with its empty msgid. An entry with a context is
  // filed under the context alone and cannot be found by its source text. The entry and the
  // continuation target are then reset.
  auto finish = [&] {
    if (entry.source && entry.translation && !entry.fuzzy && !entry.translation->empty() && !entry.source->empty()) {
      if (entry.context)
        catalogue.byKey_[*entry.context] = *entry.translation;
      else
        catalogue.bySource_[*entry.source] = *entry.translation;
    }
    entry = Entry{};
    field = nullptr;
  };

  size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; in that case the whole rest is consumed and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '#') {
      // A "#," flag line that mentions fuzzy marks the next entry that begins, not the current
      // one.
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) nextFuzzy = true;
      continue;
    }
    if (line.front() == '"') {
      // A continuation string extends the last keyword's text: msgid "" followed by "Hello" gives
      // the source Hello.
      if (field == nullptr) throw ETranslationError(LineError("string without keyword", lineNumber));
      *field += ReadQuoted(line, lineNumber);
      continue;
    }
    const size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
    // A new entry begins with its context, or with its source text when it has no context.
    if (keyword == "msgctxt" || (keyword == "msgid" && (entry.source || !entry.context))) {
      // A msgid right after a msgctxt joins that entry. Only a pending entry is finished, so the
      // file's first keyword finishes nothing.
      if (entry.source || entry.context) finish();
      entry.fuzzy = nextFuzzy;
      nextFuzzy = false;
    }
    if (keyword == "msgctxt") {
      field = &entry.context.emplace(ReadQuoted(rest, lineNumber));
    } else if (keyword == "msgid") {
      field = &entry.source.emplace(ReadQuoted(rest, lineNumber));
    } else if (keyword == "msgid_plural") {
      ignored = ReadQuoted(rest, lineNumber);
      field = &ignored;
    } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
      if (!entry.source) throw ETranslationError(LineError("msgstr without msgid", lineNumber));
      field = &entry.translation.emplace(ReadQuoted(rest, lineNumber));
    } else if (keyword.substr(0, 7) == "msgstr[") {
      ignored = ReadQuoted(rest, lineNumber);
      field = &ignored;
    } else {
      throw ETranslationError(LineError("unknown keyword", lineNumber));
    }
  }
  // The last entry has no following keyword to finish it.
  finish();
  return catalogue;
}

std::string TranslationCatalogue::Translate(std::string_view key, std::string_view source) const {
  // The context lookup wins: when the key "guitexts.yes" is present, its translation is returned
  // whatever source is given.
  if (auto it = byKey_.find(std::string(key)); it != byKey_.end()) return it->second;
  if (auto it = bySource_.find(std::string(source)); it != bySource_.end()) return it->second;
  return std::string(source);
}

namespace {

struct GuiTextInfo {
  std::string_view key;
  std::string_view english;
};

// The order must follow the GuiText enumerators, because each enumerator's value indexes this
// table.
constexpr std::array<GuiTextInfo, 9> kGuiTexts = {{
    {"guitexts.ok", "OK"},
    {"guitexts.cancel", "Cancel"},
    {"guitexts.yes", "&Yes"},
    {"guitexts.no", "&No"},
    {"guitexts.close", "&Close"},
    {"guitexts.error", "Error"},
    {"guitexts.warning", "Warning"},
    {"guitexts.information", "Information"},
    {"guitexts.confirmation", "Confirmation"},
}};

// Only the GUI thread reads and loads it.
TranslationCatalogue& CurrentGuiCatalogue() {
  static TranslationCatalogue catalogue;
  return catalogue;
}

}  // namespace

std::string_view GuiTextKey(GuiText text) { return kGuiTexts.at(static_cast<size_t>(text)).key; }

std::string GuiTextOf(GuiText text) {
  const GuiTextInfo& info = kGuiTexts.at(static_cast<size_t>(text));
  return CurrentGuiCatalogue().Translate(info.key, info.english);
}

bool LoadGuiTranslation(std::string_view folder, std::string_view catalogue, std::string_view language) {
  std::string path(folder);
  // Folder "lang", catalogue "guitexts" and language "de" give "lang/guitexts.de.po"; a separator
  // is added only when the folder lacks one.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += catalogue;
  path += '.';
  path += language;
  path += ".po";
  try {
    // The catalogue is replaced only after the whole file has parsed, so a failed load keeps
    // whichever catalogue was current.
    CurrentGuiCatalogue() = TranslationCatalogue::Parse(ReadFileBytes(path));
    return true;
  } catch (const std::exception& error) {
    DebugLog("Could not load translation \"%s\": %s", path, error.what());
    return false;
  }
}

void ResetGuiTranslation() { CurrentGuiCatalogue() = TranslationCatalogue(); }

}  // namespace platform::gui
