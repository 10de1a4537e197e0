#pragma once
// Orvel.StrUtils: byte-level helpers for the ASCII-only syntax of CSS and HTML.
//
// Texts are UTF-8 byte strings; positions are 1-based byte positions. Case folding touches the
// bytes A-Z only, never the locale, so every byte of a multi-byte sequence is left alone.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// HTML white space, the set most callers trim with.
inline constexpr std::string_view kHtmlWhitespace = " \n\r\t\f";

// s without the leading and trailing bytes that occur in chars.
std::string TrimChars(std::string_view s, std::string_view chars);

constexpr char AsciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other byte.
constexpr int32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
std::string AsciiLowerCase(std::string_view s);

// Equal length and equal bytes after folding both.
bool AsciiSameText(std::string_view a, std::string_view b);
// Equal length and s, folded, equals lowerText byte by byte (lowerText is not folded).
bool LowerEquals(std::string_view s, std::string_view lowerText);

// True when sub occurs in s at pos, compared exactly. A pos below 1 counts from the end
// (pos + length + 1); false when pos is then still below 1 or sub would run past the end.
bool HasSubstringAt(std::string_view s, int32_t pos, std::string_view sub);
// True when len equals the length of other and the len bytes of s from start equal other.
// A slice that leaves s answers false.
bool SliceEquals(std::string_view s, int32_t start, int32_t len, std::string_view other);

// The 0-based index of the first item of list (items separated by delimiter) that equals word
// exactly. Empty items between delimiters count; a delimiter at the very end adds no item.
// defaultIndex when word or list is empty or nothing matches.
int32_t IndexInList(std::string_view word, std::string_view list, int32_t defaultIndex = -1, char delimiter = ';');
bool InList(std::string_view word, std::string_view list, char delimiter = ';');

// Scans from start with a depth counter from 0: open raises it; close answers its position when
// the depth is 1, else lowers it (also below 0). 0 when nothing matches or start lies outside s.
int32_t FindMatchingBracket(std::string_view s, int32_t start, char open, char close);

// Cuts s at the bytes of dropDelims and keepDelims and appends the non-empty pieces to items in
// order; a keepDelims byte is appended as a piece of its own, dropDelims bytes vanish. A byte of
// quotes opens a region that is never cut: "(", "[" and "{" up to their matching bracket
// (nesting counted), any other quote byte up to its next occurrence; an unclosed region runs to
// the end. Quotes and brackets stay in the pieces. Nothing happens when s is empty or both
// delimiter sets are.
void SplitString(std::string_view s, std::vector<std::string>& items, std::string_view dropDelims,
                 std::string_view keepDelims, std::string_view quotes);

// The longest prefix of s made of the bytes 0-9.
std::string LeadingDigits(std::string_view s);
// The longest prefix of s made of the bytes 0-9 and "." (several points are accepted).
std::string LeadingNumber(std::string_view s);

// Calls add with each of the text's lines, split at CR, LF or CR LF; a line break at the very end
// starts no further line. Texts end their lines with LF nearly always: memchr finds the next LF, and
// a second one looks for a CR before it only within that line (find_first_of would ask memchr about
// the pair for every byte). The next LF is kept until the lines pass it, so a text without LF is
// still read once.
template <class TAdd>
void ForEachLine(std::string_view text, TAdd add) {
  const char* data = text.data();
  size_t nextLf = 0;
  bool lfKnown = false;
  size_t start = 0;
  while (start < text.size()) {
    if (!lfKnown || nextLf < start) {
      const void* lf = std::memchr(data + start, '\n', text.size() - start);
      nextLf = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) : text.size();
      lfKnown = true;
    }
    const void* cr = std::memchr(data + start, '\r', nextLf - start);
    const size_t end = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : nextLf;
    add(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

}  // namespace orvel
