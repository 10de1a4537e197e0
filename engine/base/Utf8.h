#pragma once
// Orvel.Utf8: walking and building UTF-8 text one code point at a time.
//
// Positions are 1-based byte positions, as in the engine's tokenizers.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at pos; pos moves past it. When pos lies outside the text the result
// is 0 and pos stays. A well-formed sequence (shortest form, no surrogate, at most U+10FFFF) is
// decoded whole; any other byte gives U+FFFD and consumes that byte alone, so a broken sequence
// never swallows the ASCII bytes that follow it (the "<" of the next tag, say).
uint32_t DecodeUtf8CodePoint(std::string_view s, int32_t& pos);

// Moves pos back to the lead byte of the code point before it: pos decreases while the byte there
// is a continuation byte (10xxxxxx), never below 1. Unchanged when pos is 1 or less.
void StepBackUtf8CodePoint(std::string_view s, int32_t& pos);

// Appends the shortest UTF-8 form of c; surrogates (D800 to DFFF) and values above 10FFFF append
// nothing.
void AppendUtf8CodePoint(std::string& s, uint32_t c);

}  // namespace orvel
