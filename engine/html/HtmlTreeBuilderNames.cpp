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

// Tag names are short: a plain loop compares them faster than a call to memcmp.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Known names differ enough in their length and first, middle and last bytes for a table under a
// quarter full, and these take a few instructions where a hash over every byte takes a loop.
uint32_t HashName(std::string_view name) {
  const size_t size = name.size();
  if (size == 0) return 0;
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(name[i])); };
  uint32_t hash = static_cast<uint32_t>(size) * 0x9E3779B1u;
  hash ^= byte(0) * 0x85EBCA6Bu ^ byte(size - 1) * 0xC2B2AE35u ^ byte(size / 2) * 0x27D4EB2Fu;
  return hash ^ (hash >> 15);
}

// Open addressing over the known names, under a quarter full, so a lookup mostly probes one slot
// and compares one name.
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
    for (size_t slot = HashName(name) & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
      if (Ids[slot] < 0 || SameBytes(Names[slot], name)) return Ids[slot];
    }
  }

 private:
  static constexpr size_t kSlots = 2048;
  void Add(std::string_view name, int32_t id) {
    size_t slot = HashName(name) & (kSlots - 1);
    while (Ids[slot] >= 0) slot = (slot + 1) & (kSlots - 1);
    Names[slot] = name;
    Ids[slot] = id;
  }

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
