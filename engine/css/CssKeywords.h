#pragma once
// Orvel.Style, the two tables that declared values rest on: the keyword list of every
// keyword-valued property (a keyword value is stored as its 0-based index in the list, and the
// computed values read the same indices) and the longhands of every shorthand.
//
// Both are compile-time tables: nothing to build at start-up, nothing to lock.
#include <cstdint>
#include <span>
#include <string_view>

namespace orvel {

class TOrvelCssToken;

// A keyword list: the keywords in index order, lower case. Value parsers define their lists as
// static constexpr std::string_view arrays, which convert to it.
using TOrvelCssKeywordList = std::span<const std::string_view>;

// The 0-based index of the word in the list, the word compared in ASCII lower case (which is an
// ident's keyword text); -1 when it is not there.
int32_t FindCssKeyword(std::string_view word, TOrvelCssKeywordList list);
// The index of an ident token's name in the list; -1 for every other token and for the null token.
int32_t FindCssKeyword(TOrvelCssToken token, TOrvelCssKeywordList list);

// Bit sets stored as keyword values.
// text-decoration-line.
inline constexpr int32_t kTextDecorationUnderline = 1;
inline constexpr int32_t kTextDecorationOverline = 2;
inline constexpr int32_t kTextDecorationLineThrough = 4;
// text-emphasis-position, an unsigned set kept in the Int32 keyword: "over" is its top bit.
inline constexpr uint32_t kTextEmphasisUnder = 1;
inline constexpr uint32_t kTextEmphasisLeft = 2;
inline constexpr uint32_t kTextEmphasisRight = 4;
inline constexpr uint32_t kTextEmphasisOver = 0x80000000U;
// align-items, align-self, justify-items, justify-self: the low byte is the index in the keyword
// list; these bits say first or last (with baseline) and unsafe or safe (with a position).
inline constexpr int32_t kAlignFirst = 256;
inline constexpr int32_t kAlignLast = 512;
inline constexpr int32_t kAlignUnsafe = 1024;
inline constexpr int32_t kAlignSafe = 2048;

// The keyword list of a property id; empty when the property has none.
TOrvelCssKeywordList GetKeywordList(int32_t propertyId);

// The longhand ids of a shorthand id, in their fixed order; empty when the id is no shorthand.
std::span<const int32_t> GetShorthandLonghands(int32_t propertyId);

}  // namespace orvel
