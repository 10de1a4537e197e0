#include "engine/html/HtmlTreeBuilderNames.h"

#include <algorithm>
#include <iterator>

namespace orvel::html_names {
namespace {

constexpr std::string_view kPredefinedNames[] = {
#define ORVEL_STRING_ID(identifier, text) text,
#include "engine/base/StringIdNames.inc"
#undef ORVEL_STRING_ID
};
static_assert(std::size(kPredefinedNames) == kPredefinedNameCount);

// Element names of SVG and MathML that are not predefined; their ids are interned once, when the
// table is built.
constexpr std::string_view kMoreTagNames[] = {
    "animate",
    "animatemotion",
    "animatetransform",
    "circle",
    "clippath",
    "defs",
    "ellipse",
    "feblend",
    "fecolormatrix",
    "fecomponenttransfer",
    "fecomposite",
    "feconvolvematrix",
    "fediffuselighting",
    "fedisplacementmap",
    "fedistantlight",
    "fedropshadow",
    "feflood",
    "fefunca",
    "fefuncb",
    "fefuncg",
    "fefuncr",
    "fegaussianblur",
    "feimage",
    "femerge",
    "femergenode",
    "femorphology",
    "feoffset",
    "fepointlight",
    "fespecularlighting",
    "fespotlight",
    "fetile",
    "feturbulence",
    "filter",
    "g",
    "line",
    "lineargradient",
    "marker",
    "mask",
    "metadata",
    "mpath",
    "path",
    "pattern",
    "polygon",
    "polyline",
    "radialgradient",
    "rect",
    "set",
    "stop",
    "switch",
    "symbol",
    "text",
    "textpath",
    "tspan",
    "use",
    "view",
    "slot",
    "semantics",
    "mrow",
    "mfrac",
    "msqrt",
    "mroot",
    "msub",
    "msup",
    "msubsup",
    "munder",
    "mover",
    "munderover",
    "mtable",
    "mtr",
    "mtd",
    "mspace",
    "mstyle",
    "merror",
    "mpadded",
    "mphantom",
    "menclose",
    "mmultiscripts",
    "mprescripts",
};

// The first eight bytes of a name, the first in the lowest byte, zeros after a shorter name. Most
// tag names fit: their key and length tell them apart without a byte loop over the table's copy.
uint64_t NameKey(std::string_view name) {
  uint64_t key = 0;
  const size_t size = std::min<size_t>(name.size(), 8);
  for (size_t i = 0; i < size; ++i) key |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return key;
}

// Whether two names of the same length agree after their first eight bytes. A loop, not memcmp:
// most names have no such bytes, and without a call the lookup saves no registers.
bool SameTail(std::string_view a, std::string_view b) {
  for (size_t i = 8; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Open addressing over the known names on a multiplicative hash of their key and length, under a
// quarter full, so a lookup mostly probes one slot and compares one key.
class TKnownTagNames {
 public:
  // Kept out of line, so that the lookup around the first use does not carry its registers.
  [[gnu::noinline]] TKnownTagNames() {
    std::fill(std::begin(Ids), std::end(Ids), -1);
    for (int32_t id = 0; id < kPredefinedNameCount; ++id) Add(kPredefinedNames[id], id);
    for (std::string_view name : kMoreTagNames) Add(name, InternName(name));
  }

  // The id of name, or -1 when it is not a known name.
  int32_t Find(std::string_view name) const {
    const uint64_t key = NameKey(name);
    for (size_t slot = Slot(key, name.size());; slot = (slot + 1) & (kSlots - 1)) {
      if (Ids[slot] < 0) return -1;
      if (Keys[slot] == key && Names[slot].size() == name.size() && SameTail(Names[slot], name)) return Ids[slot];
    }
  }

 private:
  static constexpr size_t kSlotBits = 11;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  static size_t Slot(uint64_t key, size_t size) {
    return static_cast<size_t>(((key ^ size) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
  }
  void Add(std::string_view name, int32_t id) {
    const uint64_t key = NameKey(name);
    size_t slot = Slot(key, name.size());
    while (Ids[slot] >= 0) slot = (slot + 1) & (kSlots - 1);
    Keys[slot] = key;
    Names[slot] = name;
    Ids[slot] = id;
  }

  uint64_t Keys[kSlots];
  std::string_view Names[kSlots];
  int32_t Ids[kSlots];
};

}  // namespace

int32_t TagNameId(std::string_view name) {
  static const TKnownTagNames known;
  const int32_t id = known.Find(name);
  return id >= 0 ? id : InternName(name);
}

std::string_view TagName(int32_t id) {
  return id >= 0 && id < kPredefinedNameCount ? kPredefinedNames[id] : std::string_view(NameOfId(id));
}

}  // namespace orvel::html_names
