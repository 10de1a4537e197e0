#include "engine/html/HtmlEntities.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

struct TOrvelEntityTables {
  std::unordered_map<std::string_view, TOrvelEntityData> Named;
  std::unordered_set<std::string_view> Legacy;

  TOrvelEntityTables() {
    Named.reserve(std::size(kNamedEntities));
    for (const TOrvelNamedEntity& entry : kNamedEntities) Named.emplace(entry.Name, entry.Data);
    Legacy.reserve(std::size(kLegacyEntityNames));
    for (std::string_view name : kLegacyEntityNames) Legacy.insert(name);
  }
};

// Built once on first use and kept for the life of the program; read-only afterwards.
const TOrvelEntityTables& Tables() {
  static const TOrvelEntityTables tables;
  return tables;
}

}  // namespace

bool LookupNamedEntity(std::string_view name, TOrvelEntityData& data) {
  const auto& named = Tables().Named;
  auto found = named.find(name);
  if (found == named.end()) return false;
  data = found->second;
  return true;
}

bool IsLegacyEntityName(std::string_view name) { return Tables().Legacy.contains(name); }

uint32_t FixNumericCharRef(uint32_t value) {
  if (value >= 0x80 && value <= 0x9F) return kC1Replacements[value - 0x80];
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return value;
}

void BuildEntityTables() { Tables(); }

}  // namespace orvel
