/*
 * Implements the byte-level helpers declared in the header: trimming, ASCII case folding and
 * comparison, 1-based position checks, lookup in a delimited list, bracket matching, a splitter
 * that keeps quoted and bracketed regions whole, and numeric prefixes. At and Length carry the
 * 1-based convention that FindMatchingBracket and SplitString use throughout. Positions become
 * 0-based offsets only where a string_view call needs them.
 */
#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

bool Contains(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// 1-based access; the callers keep pos inside s.
char At(std::string_view s, int32_t pos) { return s[static_cast<size_t>(pos) - 1]; }

int32_t Length(std::string_view s) { return static_cast<int32_t>(s.size()); }

std::string LeadingRun(std::string_view s, std::string_view allowed) {
  // When every byte is allowed, end is npos and substr takes all of s. An empty s gives an empty
  // result.
  const size_t end = s.find_first_not_of(allowed);
  return std::string(s.substr(0, end));
}

}  // namespace

std::string TrimChars(std::string_view s, std::string_view chars) {
  const size_t first = s.find_first_not_of(chars);
  // Past this check at least one byte is kept, so last is found and is never below first.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(chars);
  return std::string(s.substr(first, last - first + 1));
}

std::string AsciiLowerCase(std::string_view s) {
  std::string result(s);
  for (char& c : result) c = AsciiLowerChar(c);
  return result;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i])) return false;
  }
  return true;
}

bool LowerEquals(std::string_view s, std::string_view lowerText) {
  if (s.size() != lowerText.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (AsciiLowerChar(s[i]) != lowerText[i]) return false;
  }
  return true;
}

bool HasSubstringAt(std::string_view s, int32_t pos, std::string_view sub) {
  int64_t start = pos;
  // Widened to 64 bits so adding the length cannot overflow. For example, with a 5-byte s and pos
  // -2, start becomes 4 and offset 3, so sub is compared with the last two bytes.
  if (start < 1) start += static_cast<int64_t>(s.size()) + 1;
  if (start < 1) return false;
  const auto offset = static_cast<size_t>(start - 1);
  // offset may equal s.size(), so an empty sub matches one past the end. The length test subtracts
  // rather than adds, so it cannot wrap.
  if (offset > s.size() || sub.size() > s.size() - offset) return false;
  return s.substr(offset, sub.size()) == sub;
}

bool SliceEquals(std::string_view s, int32_t start, int32_t len, std::string_view other) {
  if (len < 0 || static_cast<size_t>(len) != other.size() || start < 1) return false;
  const auto offset = static_cast<size_t>(start) - 1;
  if (offset > s.size() || other.size() > s.size() - offset) return false;
  return s.substr(offset, other.size()) == other;
}

int32_t IndexInList(std::string_view word, std::string_view list, int32_t defaultIndex, char delimiter) {
  if (word.empty() || list.empty()) return defaultIndex;
  int32_t index = 0;
  size_t itemStart = 0;
  // A trailing delimiter moves itemStart to list.size(), which ends the loop without an empty last
  // item. For example, "a;;b" checks "a", "" and "b", and word "b" answers 2.
  while (itemStart < list.size()) {
    size_t itemEnd = list.find(delimiter, itemStart);
    if (itemEnd == std::string_view::npos) itemEnd = list.size();
    if (list.substr(itemStart, itemEnd - itemStart) == word) return index;
    ++index;
    itemStart = itemEnd + 1;
  }
  return defaultIndex;
}

bool InList(std::string_view word, std::string_view list, char delimiter) {
  return IndexInList(word, list, -1, delimiter) >= 0;
}

int32_t FindMatchingBracket(std::string_view s, int32_t start, char open, char close) {
  if (start < 1) return 0;
  // The byte at start is counted too. For example, "(a(b))" from 1 reaches depth 2 at position 3,
  // the close at 5 lowers it to 1, and the close at 6 is answered.
  int64_t depth = 0;
  for (int32_t pos = start; pos <= Length(s); ++pos) {
    const char c = At(s, pos);
    if (c == open) {
      ++depth;
    } else if (c == close) {
      if (depth == 1) return pos;
      --depth;
    }
  }
  return 0;
}

void SplitString(std::string_view s, std::vector<std::string>& items, std::string_view dropDelims,
                 std::string_view keepDelims, std::string_view quotes) {
  if (s.empty() || (dropDelims.empty() && keepDelims.empty())) return;
  std::string scanSet;
  scanSet.append(dropDelims).append(keepDelims).append(quotes);
  const int32_t length = Length(s);

  // The first scan-set byte at or after from, or one past the end.
  auto nextCut = [&](int32_t from) {
    if (from > length) return length + 1;
    // from - 1 turns the 1-based position into an offset, and found + 1 turns it back.
    const size_t found = s.find_first_of(scanSet, static_cast<size_t>(from) - 1);
    return found == std::string_view::npos ? length + 1 : static_cast<int32_t>(found) + 1;
  };

  int32_t pieceStart = 1;
  int32_t cut = nextCut(pieceStart);
  for (;;) {
    // Each quoted region moves the cut strictly forward, so this ends.
    while (cut <= length && Contains(quotes, At(s, cut))) {
      const char quote = At(s, cut);
      int32_t regionEnd = 0;
      if (quote == '(') {
        regionEnd = FindMatchingBracket(s, cut, '(', ')');
      } else if (quote == '[') {
        regionEnd = FindMatchingBracket(s, cut, '[', ']');
      } else if (quote == '{') {
        regionEnd = FindMatchingBracket(s, cut, '{', '}');
      } else {
        // The 0-based offset cut is the byte after the opening quote, so this finds the closing
        // occurrence.
        const size_t found = s.find(quote, static_cast<size_t>(cut));
        regionEnd = found == std::string_view::npos ? 0 : static_cast<int32_t>(found) + 1;
      }
      // An unclosed region puts cut past the end, so the rest of s becomes the last piece.
      cut = regionEnd > 0 ? nextCut(regionEnd + 1) : length + 1;
    }

    // For example, with s "a,b" and dropDelims ",", cut 2 gives the piece "a". Then pieceStart 3
    // and cut 4 give "b", and the loop returns.
    const int32_t pieceEnd = cut <= length ? cut - 1 : length;
    if (pieceEnd >= pieceStart) {
      items.emplace_back(s.substr(static_cast<size_t>(pieceStart) - 1, static_cast<size_t>(pieceEnd - pieceStart + 1)));
    }
    if (cut <= length && Contains(keepDelims, At(s, cut))) items.emplace_back(1, At(s, cut));

    // When cut equals length, the delimiter was the last byte, so no empty piece follows it.
    if (cut >= length) return;
    pieceStart = cut + 1;
    cut = nextCut(pieceStart);
  }
}

std::string LeadingDigits(std::string_view s) { return LeadingRun(s, "0123456789"); }

std::string LeadingNumber(std::string_view s) { return LeadingRun(s, "0123456789."); }

}  // namespace orvel
