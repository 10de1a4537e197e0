#include "engine/html/HtmlEntities.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace orvel {
namespace {

struct TOrvelNamedEntity {
  std::string_view Name;
  TOrvelEntityData Data;
};

#include "engine/html/HtmlEntitiesTable.inc"

// Replacements for the C1 range 0x80..0x9F: the characters Windows-1252 puts there. The five
// code points that code page leaves undefined map to themselves.
constexpr uint32_t kC1Replacements[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// An index over kNamedEntities built by the compiler: open addressing on a hash of the name in a
// table about a quarter full, so a lookup mostly probes one slot and compares one name, and
// nothing is built when the program runs. Legacy marks the names also recognised without ";".
constexpr uint32_t HashEntityName(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

constexpr size_t kEntitySlots = 8192;
constexpr uint16_t kNoEntity = 0xFFFF;
static_assert(std::size(kNamedEntities) < kEntitySlots / 2 && std::size(kNamedEntities) < kNoEntity);

struct TEntityIndex {
  uint16_t Slots[kEntitySlots];
  bool Legacy[std::size(kNamedEntities)];

  // The index of the entry named name, or kNoEntity.
  constexpr uint16_t Find(std::string_view name) const {
    for (size_t slot = HashEntityName(name) & (kEntitySlots - 1);; slot = (slot + 1) & (kEntitySlots - 1)) {
      const uint16_t entry = Slots[slot];
      if (entry == kNoEntity || kNamedEntities[entry].Name == name) return entry;
    }
  }
};

constexpr TEntityIndex kEntityIndex = [] {
  TEntityIndex index{};
  for (uint16_t& slot : index.Slots) slot = kNoEntity;
  for (size_t entry = 0; entry < std::size(kNamedEntities); ++entry) {
    size_t slot = HashEntityName(kNamedEntities[entry].Name) & (kEntitySlots - 1);
    while (index.Slots[slot] != kNoEntity) slot = (slot + 1) & (kEntitySlots - 1);
    index.Slots[slot] = static_cast<uint16_t>(entry);
  }
  for (std::string_view name : kLegacyEntityNames) index.Legacy[index.Find(name)] = true;
  return index;
}();

}  // namespace

bool LookupNamedEntity(std::string_view name, TOrvelEntityData& data) {
  const uint16_t entry = kEntityIndex.Find(name);
  if (entry == kNoEntity) return false;
  data = kNamedEntities[entry].Data;
  return true;
}

bool IsLegacyEntityName(std::string_view name) {
  const uint16_t entry = kEntityIndex.Find(name);
  return entry != kNoEntity && kEntityIndex.Legacy[entry];
}

uint32_t FixNumericCharRef(uint32_t value) {
  if (value >= 0x80 && value <= 0x9F) return kC1Replacements[value - 0x80];
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return value;
}

}  // namespace orvel
