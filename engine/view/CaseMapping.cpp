/*
 * Maps UTF-8 text to upper or lower case for ASCII and Latin-1 letters. It decodes each code
 * point, passes it through a per-character mapping and re-encodes only the code points that
 * change. The two mappings mirror each other: ASCII and Latin-1 letters differ by 0x20, and U+00FF
 * pairs with U+0178.
 */
#include "engine/view/CaseMapping.h"

#include "engine/base/Utf8.h"

namespace orvel {
namespace {

uint32_t LatinUpper(uint32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  return c == 0xFF ? 0x178 : c;
}

uint32_t LatinLower(uint32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c == 0x178 ? 0xFF : c;
}

template <class TMap>
std::string MapCodePoints(std::string_view text, TMap map) {
  std::string result;
  result.reserve(text.size());
  // pos is 1-based and the decoder moves it past each sequence, so start - 1 is the sequence's
  // byte offset and pos - start is its length in bytes.
  for (int32_t pos = 1; static_cast<size_t>(pos) <= text.size();) {
    const int32_t start = pos;
    const uint32_t c = DecodeUtf8CodePoint(text, pos);
    const uint32_t mapped = map(c);
    // Unmapped bytes are copied as they are, so malformed sequences survive unchanged.
    if (mapped == c) {
      result.append(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(pos - start)));
    } else {
      AppendUtf8CodePoint(result, mapped);
    }
  }
  return result;
}

}  // namespace

std::string TOrvelLatinCaseMapping::ToUpper(std::string_view text) { return MapCodePoints(text, LatinUpper); }

std::string TOrvelLatinCaseMapping::ToLower(std::string_view text) { return MapCodePoints(text, LatinLower); }

}  // namespace orvel
