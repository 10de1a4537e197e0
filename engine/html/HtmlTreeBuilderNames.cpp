#include "engine/html/HtmlTreeBuilderNames.h"

#include <iterator>

namespace orvel::html_names {
namespace {

constexpr std::string_view kPredefinedNames[] = {
#define ORVEL_STRING_ID(identifier, text) text,
#include "engine/base/StringIdNames.inc"
#undef ORVEL_STRING_ID
};
static_assert(std::size(kPredefinedNames) == kPredefinedNameCount);

constexpr uint32_t HashName(std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Open addressing over the predefined names, built by the compiler: under half the slots are
// used, so a lookup mostly probes one slot and compares one name.
constexpr size_t kSlots = 1024;
struct TSlots {
  int16_t Ids[kSlots];
};
constexpr TSlots kSlotsOfNames = [] {
  TSlots slots{};
  for (int16_t& id : slots.Ids) id = -1;
  for (int16_t id = 0; id < kPredefinedNameCount; ++id) {
    size_t slot = HashName(kPredefinedNames[id]) & (kSlots - 1);
    while (slots.Ids[slot] >= 0) slot = (slot + 1) & (kSlots - 1);
    slots.Ids[slot] = id;
  }
  return slots;
}();

}  // namespace

int32_t TagNameId(std::string_view name) {
  for (size_t slot = HashName(name) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
    const int16_t id = kSlotsOfNames.Ids[slot];
    if (id < 0) return InternName(name);
    if (kPredefinedNames[id] == name) return id;
  }
}

std::string_view TagName(int32_t id) {
  return id >= 0 && id < kPredefinedNameCount ? kPredefinedNames[id] : std::string_view(NameOfId(id));
}

}  // namespace orvel::html_names
