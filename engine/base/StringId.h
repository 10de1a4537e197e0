#pragma once
// Orvel.StringId: one process-wide table that maps names to small integer ids and back, so the
// engine compares tag, property, selector and media names as integers.
//
// Every name is folded to ASCII lower case before it is stored; the predefined names have fixed
// ids 0 to 370, the empty name 371 and "*" 372, and names met at run time get the next free id.
// The table only grows and is used on the GUI thread only (no lock).
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

// The predefined names; the ordinal of a member is the id of its name.
enum TOrvelStringId : int32_t {
#define ORVEL_STRING_ID(identifier, text) osid_##identifier,
#include "engine/base/StringIdNames.inc"
#undef ORVEL_STRING_ID
};

inline constexpr int32_t kPredefinedNameCount = 371;
static_assert(osid_monochrome == kPredefinedNameCount - 1, "predefined names must keep their fixed ids");

// Ids that follow the predefined names, the same in every run.
inline constexpr int32_t EmptyNameId = 371;  // "", for "no namespace" and "no type" in selectors
inline constexpr int32_t StarNameId = 372;   // "*", the universal type selector

// The id of the name folded to ASCII lower case; a new name is appended and gets the next id.
// Bytes outside A-Z, UTF-8 sequences included, are kept as they are.
int32_t InternName(std::string_view name);

// The stored (lower-case) name of the id; the empty string for an id that was never given out.
// The reference stays valid until the process ends.
const std::string& NameOfId(int32_t id);

// The number of names in the table (predefined, the two fixed extras, and every name interned).
int32_t NameCount();

}  // namespace orvel
