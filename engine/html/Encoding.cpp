/*
 * Decides how a page's bytes read and turns them into UTF-8. DecodeHtmlBytes checks for a
 * byte-order mark, runs the 1-based meta prescan and maps its label through CharsetToCodePage.
 * Only when no label was found does it test for UTF-8 and then fall back to DetectCodePage's
 * byte-pair guess against charset models, which are inflated once from built-in zlib data.
 * Code-page text goes through the platform's ConvertCodePageToUtf8. Text taken as UTF-8 goes
 * through CopyBytesToString, which replaces invalid sequences.
 */
#include "engine/html/Encoding.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"
#include "engine/html/CharsetModelData.h"
#include "engine/html/CodePages.h"

namespace orvel {

namespace {

constexpr std::size_t kPrescanWindow = 1024;
constexpr std::size_t kDetectWindow = 8192;
constexpr std::size_t kMinimumDetectLength = 8;
constexpr double kMinimumScore = 0.01;

bool IsPrescanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The byte at the 1-based pos; the caller keeps pos inside the text.
char At(std::string_view text, std::int32_t pos) { return text[static_cast<std::size_t>(pos) - 1]; }

std::int32_t Length(std::string_view text) { return static_cast<std::int32_t>(text.size()); }

// The 1-based position of the first needle at or after from; 0 when none.
std::int32_t FindFrom(std::string_view text, std::string_view needle, std::int32_t from) {
  if (from < 1 || from > Length(text)) return 0;
  const std::size_t found = text.find(needle, static_cast<std::size_t>(from) - 1);
  return found == std::string_view::npos ? 0 : static_cast<std::int32_t>(found) + 1;
}

// Decodes the code point at the 0-based offset at (inside bytes) through the engine's strict
// decoder; length gets the bytes it takes. Only the four bytes a sequence can span are handed
// over, so texts of any size work with the decoder's 32-bit positions.
std::uint32_t DecodeAt(std::string_view bytes, std::size_t at, std::size_t& length) {
  std::int32_t pos = 1;
  // pos starts at 1 and comes back one past the decoded sequence, so pos - 1 is its byte count;
  // near the end the slice is simply shorter than four bytes.
  const std::uint32_t codePoint = DecodeUtf8CodePoint(bytes.substr(at, 4), pos);
  length = static_cast<std::size_t>(pos - 1);
  return codePoint;
}

// A replacement character that took one byte is a decoding failure; a real U+FFFD takes three.
bool IsDecodingFailure(std::uint32_t codePoint, std::size_t length) {
  return codePoint == kReplacementCharacter && length == 1;
}

std::string Utf16ToUtf8(std::string_view bytes, std::size_t start, std::size_t count, bool bigEndian) {
  start = std::min(start, bytes.size());
  count = std::min(count, bytes.size() - start);
  const std::size_t units = count / 2;
  auto unitAt = [&](std::size_t index) -> std::uint32_t {
    const auto first = static_cast<unsigned char>(bytes[start + 2 * index]);
    const auto second = static_cast<unsigned char>(bytes[start + 2 * index + 1]);
    return bigEndian ? first * 256u + second : second * 256u + first;
  };
  std::string text;
  text.reserve(units * 3 / 2);
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t unit = unitAt(i);
    // A high surrogate joins only with an immediately following low one; for example D83D then
    // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and i skips the low unit.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      const std::uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8CodePoint(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) unit = kReplacementCharacter;  // a surrogate without its pair
    AppendUtf8CodePoint(text, unit);
  }
  return text;
}

std::vector<std::uint8_t> InflateCharsetModels() {
  std::vector<std::uint8_t> models(kCharsetModelsSize);
  uLongf size = static_cast<uLongf>(models.size());
  const int status = uncompress(models.data(), &size, kCharsetModelsZlib, static_cast<uLong>(kCharsetModelsZlibSize));
  if (status != Z_OK || size != models.size()) {
    throw std::runtime_error("The built-in charset models do not inflate to their full size");
  }
  return models;
}

}  // namespace

std::string DecodeHtmlBytes(std::string_view bytes) {
  const std::size_t n = bytes.size();
  // The UTF-8 mark is stripped and the rest is still checked, so invalid sequences after it become
  // U+FFFD.
  if (n >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return CopyBytesToString(bytes, 3, n - 3);
  if (n >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return Utf16LEToUtf8(bytes, 2, n - 2);
  if (n >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return Utf16BEToUtf8(bytes, 2, n - 2);

  const std::string label = PrescanCharset(bytes);
  std::uint16_t codePage = CharsetToCodePage(label);
  // Only a missing label leads to guessing: a utf-8 label and a label the table lacks both give 0
  // with a non-empty label, so those pages are read as UTF-8.
  if (codePage == 0 && label.empty()) {
    bool hasMultibyte = false;
    // Valid UTF-8 needs no repair: the bytes are the text.
    if (IsValidUtf8(bytes, hasMultibyte) && hasMultibyte) return std::string(bytes);
    codePage = DetectCodePage(bytes);
    if (codePage == 0) {
      // The system's code page serves when it is one the guess could have given.
      const std::uint16_t ansi = GetAnsiCodePage();
      // For example a system code page of 932 is not among the model code pages, so 1252 is used
      // instead.
      const bool usable = std::find(ModelCodePages.begin(), ModelCodePages.end(), ansi) != ModelCodePages.end();
      codePage = usable ? ansi : 1252;
    }
  }
  if (codePage != 0) return CodePageToUtf8(bytes, codePage);
  return CopyBytesToString(bytes, 0, n);
}

bool IsSvgDocument(std::string_view text) {
  if (text.size() < 4) return false;
  // p is 0-based here; each pass moves it past at least two bytes, so the walk ends.
  std::size_t p = 0;
  auto pastNext = [&](std::string_view needle, std::size_t from) {
    const std::size_t found = text.find(needle, from);
    return found == std::string_view::npos ? text.size() : found + needle.size();
  };
  while (p < text.size()) {
    while (p < text.size() && static_cast<unsigned char>(text[p]) <= 0x20) ++p;
    if (p + 4 <= text.size() && text[p] == '<' && AsciiLowerChar(text[p + 1]) == 's' &&
        AsciiLowerChar(text[p + 2]) == 'v' && AsciiLowerChar(text[p + 3]) == 'g') {
      return true;
    }
    // Text that is not markup, or a lone '<' at the end, means the first element is not svg.
    if (p + 2 > text.size() || text[p] != '<') return false;
    if (text[p + 1] == '?') {
      // An unclosed instruction, comment or declaration sends p to the end, so the loop stops and
      // the answer is false.
      p = pastNext("?>", p + 2);
    } else if (text.substr(p, 4) == "<!--") {
      p = pastNext("-->", p + 4);
    } else if (text[p + 1] == '!') {
      p = pastNext(">", p + 2);
    } else {
      return false;
    }
  }
  return false;
}

std::string PrescanCharset(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, std::min(bytes.size(), kPrescanWindow));
  const std::int32_t length = Length(text);
  std::int32_t j = 1;
  while (j <= length) {
    if (MatchBytesNoCase(text, j, "<!--")) {
      const std::int32_t close = FindFrom(text, "-->", j + 4);
      // Past "-->" when it closes; an unclosed comment moves j to the last three bytes, which are
      // then scanned one by one.
      j = close != 0 ? close + 3 : length - 2;
      continue;
    }
    // The byte after "meta" must be white space or '/', so <metadata> is skipped like any other
    // tag; j + 5 <= length keeps that read inside the window.
    if (At(text, j) == '<' && MatchBytesNoCase(text, j + 1, "meta") && j + 5 <= length &&
        (IsPrescanSpace(At(text, j + 5)) || At(text, j + 5) == '/')) {
      std::string charset;
      bool pragmaSaysContentType = false;
      bool needsPragma = true;
      std::int32_t pos = j + 5;
      std::string name;
      std::string value;
      while (ReadMetaAttribute(text, pos, name, value)) {
        if (name == "http-equiv") {
          pragmaSaysContentType = AsciiLowerCase(value) == "content-type";
        } else if (name == "content") {
          if (charset.empty()) charset = GetCharsetFromContent(value);
        } else if (name == "charset") {
          charset = AsciiLowerCase(value);
          needsPragma = false;
        }
      }
      // For example <meta content="text/html; charset=koi8-r"> without http-equiv="Content-Type"
      // is ignored and the scan goes on past its '>'.
      if (!charset.empty() && (!needsPragma || pragmaSaysContentType)) return charset;
      // ReadMetaAttribute stops at '>' or the end, so this finds the tag's own close; a tag with
      // no '>' in the window ends the prescan.
      const std::int32_t close = FindFrom(text, ">", pos);
      if (close == 0) break;
      j = close + 1;
      continue;
    }
    if (At(text, j) == '<' && j + 1 <= length) {
      const char next = At(text, j + 1);
      // Other tags, declarations and instructions are skipped whole to their first '>', so their
      // insides are not scanned for meta.
      if (next == '!' || next == '/' || next == '?' || IsAsciiLetter(next)) {
        const std::int32_t close = FindFrom(text, ">", j + 2);
        if (close == 0) break;
        j = close + 1;
        continue;
      }
    }
    ++j;
  }
  return {};
}

bool ReadMetaAttribute(std::string_view text, std::int32_t& pos, std::string& name, std::string& value) {
  const std::int32_t length = Length(text);
  name.clear();
  value.clear();
  if (pos < 1) pos = 1;
  while (pos <= length && (IsPrescanSpace(At(text, pos)) || At(text, pos) == '/')) ++pos;
  if (pos > length || At(text, pos) == '>') return false;

  const std::int32_t nameStart = pos;
  while (pos <= length && At(text, pos) != '=' && At(text, pos) != '>' && !IsPrescanSpace(At(text, pos))) ++pos;
  // The name loop stops at once only on '=', so a stray '=' with no name ends the attribute list.
  if (pos == nameStart) return false;
  name =
      AsciiLowerCase(text.substr(static_cast<std::size_t>(nameStart) - 1, static_cast<std::size_t>(pos - nameStart)));

  while (pos <= length && IsPrescanSpace(At(text, pos))) ++pos;
  // An attribute without '=' is complete with an empty value, and pos is left at the next name.
  if (pos > length || At(text, pos) != '=') return true;
  ++pos;
  while (pos <= length && IsPrescanSpace(At(text, pos))) ++pos;
  if (pos > length) return true;
  const char quote = At(text, pos);
  std::int32_t valueStart = pos;
  // A quoted value runs to the matching quote, or to the end of the window when never closed.
  if (quote == '"' || quote == '\'') {
    valueStart = ++pos;
    while (pos <= length && At(text, pos) != quote) ++pos;
    value =
        std::string(text.substr(static_cast<std::size_t>(valueStart) - 1, static_cast<std::size_t>(pos - valueStart)));
    if (pos <= length) ++pos;  // the closing quote
    return true;
  }
  while (pos <= length && !IsPrescanSpace(At(text, pos)) && At(text, pos) != '>') ++pos;
  value =
      std::string(text.substr(static_cast<std::size_t>(valueStart) - 1, static_cast<std::size_t>(pos - valueStart)));
  return true;
}

std::string GetCharsetFromContent(std::string_view content) {
  const std::int32_t length = Length(content);
  std::int32_t i = 1;
  bool found = false;
  // Only spaces are skipped around '='. For example "text/html; charset = 'koi8-r'" gives koi8-r,
  // and in "charsetx; charset=utf-8" the first match has no '=', so the search goes on and gives
  // utf-8.
  while (i + 7 <= length) {
    if (!MatchBytesNoCase(content, i, "charset")) {
      ++i;
      continue;
    }
    i += 7;
    while (i <= length && At(content, i) == ' ') ++i;
    if (i <= length && At(content, i) == '=') {
      ++i;
      found = true;
      break;
    }
  }
  if (!found) return {};
  while (i <= length && At(content, i) == ' ') ++i;
  if (i > length) return {};
  const char quote = At(content, i);
  std::int32_t start = i;
  if (quote == '"' || quote == '\'') {
    start = ++i;
    while (i <= length && At(content, i) != quote) ++i;
  } else {
    while (i <= length && At(content, i) != ' ' && At(content, i) != ';') ++i;
  }
  return AsciiLowerCase(content.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(i - start)));
}

bool MatchBytesNoCase(std::string_view text, std::int32_t pos, std::string_view name) {
  if (pos < 1 || static_cast<std::size_t>(pos) - 1 + name.size() > text.size()) return false;
  return LowerEquals(text.substr(static_cast<std::size_t>(pos) - 1, name.size()), name);
}

std::uint16_t CharsetToCodePage(std::string_view label) {
  struct TCharsetLabel {
    std::string_view Label;
    std::uint16_t CodePage;
  };
  static constexpr TCharsetLabel kLabels[] = {
      {"utf-8", 0},           {"utf8", 0},
      {"windows-1250", 1250}, {"cp1250", 1250},
      {"windows-1251", 1251}, {"cp1251", 1251},
      {"windows-1252", 1252}, {"cp1252", 1252},
      {"windows-1253", 1253}, {"cp1253", 1253},
      {"windows-1254", 1254}, {"cp1254", 1254},
      {"windows-1255", 1255}, {"cp1255", 1255},
      {"windows-1256", 1256}, {"cp1256", 1256},
      {"windows-1257", 1257}, {"cp1257", 1257},
      {"windows-1258", 1258}, {"cp1258", 1258},
      {"iso-8859-1", 28591},  {"latin1", 28591},
      {"iso-8859-2", 28592},  {"iso-8859-3", 28593},
      {"iso-8859-4", 28594},  {"iso-8859-5", 28595},
      {"iso-8859-6", 28596},  {"iso-8859-7", 28597},
      {"iso-8859-8", 28598},  {"iso-8859-9", 28599},
      {"iso-8859-10", 28600}, {"iso-8859-13", 28603},
      {"iso-8859-14", 28604}, {"iso-8859-15", 28605},
      {"koi8-r", 20866},      {"koi8-u", 21866},
      {"us-ascii", 20127},    {"ascii", 20127},
      {"shift_jis", 932},     {"shift-jis", 932},
      {"euc-jp", 20932},      {"gb2312", 936},
      {"gbk", 936},           {"gb18030", 936},
      {"euc-kr", 949},        {"big5", 950},
      {"tis-620", 874},
  };
  // Labels compare lower-cased, so "UTF-8" and "Shift_JIS" match; for example "gbk" gives 936 and
  // an unlisted label gives 0 like utf-8.
  const std::string lower = AsciiLowerCase(label);
  for (const TCharsetLabel& row : kLabels) {
    if (row.Label == lower) return row.CodePage;
  }
  return 0;
}

bool IsValidUtf8(std::string_view bytes, bool& hasMultibyte) {
  hasMultibyte = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Pages are mostly ASCII: eight bytes without a high bit pass at once.
    if (at + 8 <= bytes.size()) {
      std::uint64_t word = 0;
      // memcpy reads the eight bytes with no alignment requirement; the mask tests the high bit of
      // every byte whatever the byte order.
      std::memcpy(&word, bytes.data() + at, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        at += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    const std::uint32_t codePoint = DecodeAt(bytes, at, length);
    // A genuine U+FFFD in the text decodes with length 3 and passes; only a one-byte replacement
    // rejects.
    if (IsDecodingFailure(codePoint, length)) return false;
    hasMultibyte = true;
    at += length;
  }
  return true;
}

std::uint16_t DetectCodePage(std::string_view bytes) {
  if (bytes.size() < kMinimumDetectLength) return 0;
  const std::vector<std::uint8_t>& models = LoadCharsetModels();
  const std::string_view window = bytes.substr(0, std::min(bytes.size(), kDetectWindow));

  // One counter for each byte pair, indexed first * 256 + second; pairs of two ASCII bytes are
  // left out.
  std::vector<std::uint32_t> counts(65536, 0);
  std::vector<std::uint32_t> pairs;  // distinct pair indices, in order of first occurrence
  for (std::size_t k = 0; k + 1 < window.size(); ++k) {
    const auto first = static_cast<unsigned char>(window[k]);
    const auto second = static_cast<unsigned char>(window[k + 1]);
    if (first < 0x80 && second < 0x80) continue;
    const std::uint32_t index = first * 256u + second;
    // pairs lists each counted index once, so the scoring loops walk only the pairs present
    // instead of all 65,536.
    if (counts[index]++ == 0) pairs.push_back(index);
  }
  if (pairs.empty()) return 0;

  std::uint64_t squares = 0;
  for (std::uint32_t index : pairs) squares += std::uint64_t{counts[index]} * counts[index];
  const double norm = std::sqrt(static_cast<double>(squares));
  if (norm == 0.0) return 0;

  double bestScore = 0.0;
  std::size_t bestModel = 0;
  // A model's score is the cosine between its weights and the counts, the weight length taken over
  // the page's pairs only; for example one pair seen 3 times with weight 5 gives 15 / (5 * 3) = 1.
  for (std::size_t model = 0; model < kCharsetModelCount; ++model) {
    std::uint64_t dot = 0;
    std::uint64_t weightSquares = 0;
    for (std::uint32_t index : pairs) {
      const std::uint32_t weight = CharsetModelWeight(models, model, index);
      if (weight == 0) continue;
      dot += std::uint64_t{weight} * counts[index];
      weightSquares += weight * weight;
    }
    if (dot < 1 || weightSquares < 1) continue;
    const double score = static_cast<double>(dot) / (std::sqrt(static_cast<double>(weightSquares)) * norm);
    if (score > bestScore) {
      bestScore = score;
      bestModel = model;
    }
  }
  if (bestScore < kMinimumScore) return 0;
  // Several models share a code page, as the three for 1250 do, so the winner is reported by code
  // page.
  return static_cast<std::uint16_t>(ModelCodePages[bestModel]);
}

const std::vector<std::uint8_t>& LoadCharsetModels() {
  // A function-local static is built once, even with concurrent first calls; if inflating throws,
  // the next call tries again.
  static const std::vector<std::uint8_t> models = InflateCharsetModels();
  return models;
}

std::string Utf16LEToUtf8(std::string_view bytes, std::size_t start, std::size_t count) {
  return Utf16ToUtf8(bytes, start, count, false);
}

std::string Utf16BEToUtf8(std::string_view bytes, std::size_t start, std::size_t count) {
  return Utf16ToUtf8(bytes, start, count, true);
}

std::string CodePageToUtf8(std::string_view bytes, std::uint16_t codePage) {
  std::string text;
  if (ConvertCodePageToUtf8(bytes, codePage, text)) return text;
  // When ConvertCodePageToUtf8 fails the bytes are read as UTF-8, with invalid sequences replaced.
  return CopyBytesToString(bytes, 0, bytes.size());
}

std::string CopyBytesToString(std::string_view bytes, std::size_t start, std::size_t count) {
  start = std::min(start, bytes.size());
  const std::string_view part = bytes.substr(start, count);
  bool hasMultibyte = false;
  // Valid text is copied unchanged; otherwise every code point is decoded again, and each byte
  // that starts no valid sequence comes back as U+FFFD.
  if (IsValidUtf8(part, hasMultibyte)) return std::string(part);
  std::string text;
  text.reserve(part.size() + 16);
  std::size_t at = 0;
  while (at < part.size()) {
    std::size_t length = 0;
    AppendUtf8CodePoint(text, DecodeAt(part, at, length));
    at += length;
  }
  return text;
}

}  // namespace orvel
