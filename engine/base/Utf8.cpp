#include "engine/base/Utf8.h"

namespace orvel {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

uint32_t DecodeUtf8CodePoint(std::string_view s, int32_t& pos) {
  if (pos < 1 || static_cast<size_t>(pos) > s.size()) return 0;
  const size_t at = static_cast<size_t>(pos) - 1;
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }

  // The length and the allowed range of the second byte follow from the lead byte; the ranges
  // leave out overlong forms (E0, F0), surrogates (ED) and values above 10FFFF (F4). C0, C1,
  // F5 to FF and stray continuation bytes start no sequence.
  int length = 0;
  unsigned char secondLow = 0x80;
  unsigned char secondHigh = 0xBF;
  uint32_t value = 0;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    ++pos;
    return kReplacementCharacter;
  }

  if (s.size() - at < static_cast<size_t>(length)) {
    ++pos;
    return kReplacementCharacter;
  }
  for (int i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    const bool valid = i == 1 ? InRange(byte, secondLow, secondHigh) : InRange(byte, 0x80, 0xBF);
    if (!valid) {
      ++pos;
      return kReplacementCharacter;
    }
    value = (value << 6) | (byte & 0x3Fu);
  }
  pos += length;
  return value;
}

void StepBackUtf8CodePoint(std::string_view s, int32_t& pos) {
  // A pos further past the end lands where it would have stepped to; no byte outside is read.
  if (pos > 1 && static_cast<size_t>(pos) > s.size() + 1) pos = static_cast<int32_t>(s.size()) + 1;
  while (pos > 1) {
    --pos;
    if ((static_cast<unsigned char>(s[static_cast<size_t>(pos) - 1]) & 0xC0) != 0x80) break;
  }
}

void AppendUtf8CodePoint(std::string& s, uint32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    if (c >= 0xD800 && c <= 0xDFFF) return;
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace orvel
