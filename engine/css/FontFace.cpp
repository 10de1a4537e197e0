#include "engine/css/FontFace.h"

#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"
#include "engine/css/CssValueReaders.h"

#include <charconv>
#include <cmath>

namespace orvel {
namespace {

// The font-weight descriptor from its first token: normal, bold, or a weight from 1 to 1000 (a
// number rounded halves to even, or a text holding a decimal integer); anything else leaves the
// weight alone.
void ReadWeight(TOrvelCssToken first, int32_t& weight) {
  const std::string_view text = first.Value();
  if (LowerEquals(text, "normal")) {
    weight = 400;
    return;
  }
  if (LowerEquals(text, "bold")) {
    weight = 700;
    return;
  }
  double value = 0;
  if (first.Kind() == ctkNumber) {
    value = std::nearbyint(first.Number());
  } else {
    int32_t integer = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (error == std::errc() && end == text.data() + text.size()) value = integer;
  }
  if (value >= 1 && value <= 1000) weight = static_cast<int32_t>(value);
}

// Big-endian reads at a 64-bit offset that the caller has checked against the size.
uint32_t ReadU16(const uint8_t* data, uint64_t at) { return (uint32_t{data[at]} << 8) | data[at + 1]; }
uint32_t ReadU32(const uint8_t* data, uint64_t at) { return (ReadU16(data, at) << 16) | ReadU16(data, at + 2); }

}  // namespace

std::string_view StripQuotes(std::string_view text) {
  if (text.size() > 1 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

void ParseFontFaceSrc(TOrvelCssTokenSpan value, std::vector<TOrvelFontFaceSrc>& sources) {
  size_t i = 0;
  while (i < value.size()) {
    const TOrvelCssToken token = value[i++];
    std::string_view url;
    if (token.Kind() == ctkUrl) {
      url = token.Value();
    } else if (IsCssFunction(token, "url") && !token.Children().empty()) {
      url = StripQuotes(token.Children()[0].Value());
    } else {
      continue;  // local(), stray tokens
    }
    TOrvelFontFaceSrc source{std::string(url), {}};
    while (i < value.size() && value[i].Kind() == ctkWhitespace) ++i;
    if (i < value.size() && IsCssFunction(value[i], "format") && !value[i].Children().empty()) {
      source.Format = AsciiLowerCase(StripQuotes(value[i].Children()[0].Value()));
      ++i;
    }
    // An empty url would resolve to the style sheet itself, which is no font.
    if (!source.Url.empty()) sources.push_back(std::move(source));
    while (i < value.size() && value[i].Kind() != ',') ++i;
    ++i;
  }
}

std::unique_ptr<TOrvelFontFaceEntry> ParseFontFaceRule(TOrvelCssTokenSpan contents, std::string_view baseUrl) {
  TOrvelCssRawDeclarationList declarations;
  TOrvelCssRawRuleList nested;  // nested rules mean nothing here
  ParseCssDeclarations(contents, declarations, nested);
  auto entry = std::make_unique<TOrvelFontFaceEntry>();
  entry->BaseUrl = baseUrl;
  for (const TOrvelCssRawDeclaration& declaration : declarations) {
    const TOrvelCssTokenSpan value = declaration.Value;
    if (declaration.Name == "src") {
      entry->Sources.clear();
      ParseFontFaceSrc(value, entry->Sources);
      continue;
    }
    if (value.empty()) continue;
    const TOrvelCssToken first = value[0];
    if (declaration.Name == "font-family") {
      // Only the first token counts: an unquoted name of several words keeps its first word.
      entry->Family = StripQuotes(first.Value());
    } else if (declaration.Name == "font-weight") {
      ReadWeight(first, entry->Weight);
    } else if (declaration.Name == "font-style") {
      entry->Italic = LowerEquals(first.Value(), "italic") || LowerEquals(first.Value(), "oblique");
    }
  }
  if (entry->Family.empty() || entry->Sources.empty()) return nullptr;
  return entry;
}

std::string ReadFontFamilyName(const uint8_t* data, size_t size) {
  // Every offset is 64-bit and checked against the size before anything at it is read.
  const uint64_t end = size;
  if (data == nullptr || end < 12) return {};
  const uint32_t tableCount = ReadU16(data, 4);
  uint64_t nameTable = 0;
  bool found = false;
  for (uint32_t t = 0; t < tableCount && !found; ++t) {
    const uint64_t record = 12 + uint64_t{t} * 16;
    if (record + 16 > end) return {};
    if (data[record] == 'n' && data[record + 1] == 'a' && data[record + 2] == 'm' && data[record + 3] == 'e') {
      nameTable = ReadU32(data, record + 8);
      found = true;
    }
  }
  if (!found || nameTable + 6 > end) return {};
  const uint32_t recordCount = ReadU16(data, nameTable + 2);
  const uint64_t storage = nameTable + ReadU16(data, nameTable + 4);
  std::string name;
  bool macintoshName = false;
  for (uint32_t r = 0; r < recordCount; ++r) {
    const uint64_t record = nameTable + 6 + uint64_t{r} * 12;
    if (record + 12 > end) break;
    const uint32_t platform = ReadU16(data, record);
    const uint32_t encoding = ReadU16(data, record + 2);
    const uint32_t nameId = ReadU16(data, record + 6);
    const uint64_t length = ReadU16(data, record + 8);
    const uint64_t start = storage + ReadU16(data, record + 10);
    if (nameId != 1 || start + length > end) continue;
    if (platform == 3 && encoding == 1) {
      // UTF-16BE; the low byte of each unit stands for the character.
      name.clear();
      for (uint64_t i = 1; i < length; i += 2) AppendUtf8CodePoint(name, data[start + i]);
      return name;
    }
    if (platform == 1 && encoding == 0 && !macintoshName) {
      // Macintosh Roman, taken byte for byte; a later Windows record still wins.
      for (uint64_t i = 0; i < length; ++i) AppendUtf8CodePoint(name, data[start + i]);
      macintoshName = true;
    }
  }
  return name;
}

}  // namespace orvel
