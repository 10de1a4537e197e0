#pragma once
// Named and numeric character references of HTML: the data behind "&name;" and "&#n;" and the
// lookups the tokenizer makes while it reads a reference. The matching itself (longest match,
// the attribute-value rule) belongs to the tokenizer.
#include <cstdint>
#include <string_view>

namespace orvel {

// What a reference stands for: one code point, or two (Second is 0 for a single one).
struct TOrvelEntityData {
  uint32_t First = 0;
  uint32_t Second = 0;
};

// The longest name of the table, ";" not counted; no longer candidate can match.
inline constexpr size_t kMaxEntityNameLength = 31;

// True and the code points when name (without "&" and ";") is a named reference; case-sensitive.
bool LookupNamedEntity(std::string_view name, TOrvelEntityData& data);

// True when name is also recognised without its terminating ";" (the 106 legacy names).
bool IsLegacyEntityName(std::string_view name);

// The value of a numeric reference after repair: 0x80..0x9F through the Windows-1252 table,
// 0, surrogates and values above 0x10FFFF to U+FFFD, everything else unchanged.
uint32_t FixNumericCharRef(uint32_t value);

}  // namespace orvel
