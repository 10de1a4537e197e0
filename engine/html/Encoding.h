#pragma once
// Orvel.Encoding: turns the raw bytes of a page into UTF-8 text, and tells an SVG document from
// HTML. The order of decisions: a byte-order mark; a charset a meta element declares in the first
// 1024 bytes; UTF-8 when the bytes are strictly valid UTF-8 with at least one multi-byte
// sequence; a statistical guess from byte-pair frequencies; the system's ANSI code page when it
// is one the guess could have given; code page 1252.
//
// Byte offsets into a byte array are 0-based; positions inside the prescan's text are 1-based,
// as in the engine's tokenizers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

inline constexpr std::size_t kCharsetModelCount = 19;
inline constexpr std::size_t kCharsetModelSize = 32768;  // one 4-bit weight for each of 65,536 byte pairs
inline constexpr std::size_t kCharsetModelsSize = kCharsetModelCount * kCharsetModelSize;

// The code page of each model, in model order.
inline constexpr std::array<std::uint32_t, kCharsetModelCount> ModelCodePages = {
    874, 1250, 1250, 1250, 1251, 1251, 1251, 1252, 1252, 1252, 1253, 1254, 1255, 1256, 1257, 1257, 1258, 20866, 21866};

// The page's bytes as UTF-8 text without a byte-order mark. Every byte sequence gives some text:
// sequences that are not valid UTF-8 in text taken as UTF-8 become U+FFFD.
std::string DecodeHtmlBytes(std::string_view bytes);

// True when the first markup of the text, after white space, processing instructions, comments
// and other "<!" declarations, is an svg start tag.
bool IsSvgDocument(std::string_view text);

// The charset label a meta element declares within the first 1024 bytes, lower-cased; empty when none.
std::string PrescanCharset(std::string_view bytes);

// Reads one attribute of a tag from the 1-based pos on; pos stays where reading stopped. False
// when the tag has no further attribute. The name comes lower-cased, the value as written.
bool ReadMetaAttribute(std::string_view text, std::int32_t& pos, std::string& name, std::string& value);

// The charset named after "charset" and "=" in a content attribute value, lower-cased; empty when none.
std::string GetCharsetFromContent(std::string_view content);

// True when the bytes at the 1-based pos equal the lower-case ASCII name, the text's A to Z
// compared as a to z; False when the name would run past the end of the text.
bool MatchBytesNoCase(std::string_view text, std::int32_t pos, std::string_view name);

// The Windows code page of a charset label; 0 for UTF-8 and for labels the table does not list.
std::uint16_t CharsetToCodePage(std::string_view label);

// The strict UTF-8 test: shortest forms only, no surrogates, nothing above U+10FFFF, no
// sequence cut by the end. hasMultibyte tells whether a multi-byte sequence was accepted.
bool IsValidUtf8(std::string_view bytes, bool& hasMultibyte);

// The statistical guess over the first 8,192 bytes; 0 when there is none.
std::uint16_t DetectCodePage(std::string_view bytes);

// The 19 models, inflated on first use and kept for the life of the program.
const std::vector<std::uint8_t>& LoadCharsetModels();

// The weight (0 to 15) of the byte pair (first, second) in a model.
inline std::uint8_t CharsetModelWeight(const std::vector<std::uint8_t>& models, std::size_t model,
                                       std::uint32_t pairIndex) {
  const std::uint8_t packed = models[model * kCharsetModelSize + pairIndex / 2];
  return static_cast<std::uint8_t>(pairIndex % 2 == 0 ? packed >> 4 : packed & 0x0F);
}

// count bytes from start taken as UTF-16 code units (an odd last byte is dropped); unpaired
// surrogates become U+FFFD.
std::string Utf16LEToUtf8(std::string_view bytes, std::size_t start, std::size_t count);
std::string Utf16BEToUtf8(std::string_view bytes, std::size_t start, std::size_t count);

// The whole byte array read in codePage. A code page the platform cannot read leaves the bytes
// as they are, with invalid UTF-8 replaced.
std::string CodePageToUtf8(std::string_view bytes, std::uint16_t codePage);

// The bytes as they are, except that every sequence that is not valid UTF-8 becomes U+FFFD (one
// for each byte that starts no valid sequence); valid text comes back unchanged.
std::string CopyBytesToString(std::string_view bytes, std::size_t start, std::size_t count);

}  // namespace orvel
