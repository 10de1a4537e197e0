#pragma once
// Orvel.FontFace: @font-face rules read into entries that name a font family and the font files
// that provide it, the registry of a document's entries, and the family name stored in loaded
// font data. The author style sheet hands each @font-face block here; the document owns the
// registry; the host loads an entry's data when its family is first asked for and records the
// result in the entry.
#include "engine/css/CssParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

struct TOrvelFontFaceSrc {
  std::string Url;     // as written; a relative URL is resolved against the entry's BaseUrl
  std::string Format;  // the format hint in ASCII lower case; empty when none
};

class TOrvelFontFaceEntry {
 public:
  std::string Family;  // the family name of the rule, quotes removed
  int32_t Weight = 400;
  bool Italic = false;  // font-style was italic or oblique
  std::vector<TOrvelFontFaceSrc> Sources;
  std::string BaseUrl;  // of the style sheet the rule came from

  // Set by the host as it loads the entry.
  bool Loaded = false;       // a source was loaded and registered with the canvas
  bool Attempted = false;    // the host tried and found no usable source
  uint64_t FontHandle = 0;   // the canvas's handle of the registered font data, while Loaded
  std::string LoadedFamily;  // the family name that the loaded data carries (ReadFontFamilyName)
};
using TOrvelFontFaceEntryList = std::vector<std::unique_ptr<TOrvelFontFaceEntry>>;

// A document's entries in the order the rules were read. Releasing loaded font data before the
// registry goes is the document's task.
class TOrvelFontFaceRegistry {
 public:
  TOrvelFontFaceEntryList Entries;
};

// The entry of an @font-face block (its contents as component values); null when the rule gives
// no family or no url source. A later descriptor of the same name replaces an earlier one.
std::unique_ptr<TOrvelFontFaceEntry> ParseFontFaceRule(TOrvelCssTokenSpan contents, std::string_view baseUrl);

// Appends the url sources of a src value, each with its format hint. local() sources, stray
// tokens and urls with an empty text are passed over.
void ParseFontFaceSrc(TOrvelCssTokenSpan value, std::vector<TOrvelFontFaceSrc>& sources);

// The text without one pair of matching outer quotes (both ' or both ") when it is longer than one
// character; otherwise unchanged.
std::string_view StripQuotes(std::string_view text);

// The family name (name id 1) in the name table of OpenType or TrueType font data; the empty
// string when there is none. A Windows Unicode record wins over a Macintosh Roman one; each of its
// characters is taken by its low byte. Every byte of the name is read as the character U+0000 to
// U+00FF, so the result is always UTF-8. The data is untrusted: every offset is checked against
// the size, and a table that points outside the data gives no name.
std::string ReadFontFamilyName(const uint8_t* data, size_t size);

}  // namespace orvel
