/*
 * Turns a CSS font-family list into an installed face name. Each comma-separated entry is trimmed
 * and unquoted, generic names are mapped through one table, and legacy names are tried through a
 * second table, with the caller's fontExists deciding which candidate wins. The same code builds a
 * description's cache key, scales a face's design metrics to a pixel size, and tests whether a
 * list starts with monospace.
 */
#include "engine/paint/FontDescription.h"

#include <charconv>

#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

struct TFaceMapping {
  std::string_view Name;  // lower case
  std::string_view Face;
};

constexpr TFaceMapping kGenericFaces[] = {
    {"monospace", "Consolas"},    {"sans-serif", "Segoe UI"}, {"serif", "Times New Roman"},
    {"cursive", "Comic Sans MS"}, {"fantasy", "Impact"},      {"system-ui", "Segoe UI"},
};

constexpr TFaceMapping kLegacyAliases[] = {
    {"courier", "Courier New"},      {"helvetica", "Arial"},
    {"times", "Times New Roman"},    {"ms sans serif", "Microsoft Sans Serif"},
    {"ms serif", "Times New Roman"},
};

template <size_t N>
const TFaceMapping* FindFace(const TFaceMapping (&table)[N], std::string_view name) {
  for (const TFaceMapping& mapping : table) {
    if (LowerEquals(name, mapping.Name)) return &mapping;
  }
  return nullptr;
}

constexpr std::string_view kBlanks = " \t\n\r\f";

// Shortest decimal text that reads back as the same float: 16 prints as "16", 16.5 as "16.5".
std::string FloatText(float value) {
  char buffer[32];
  // With no precision argument, to_chars writes the shortest round-tripping form, so equal sizes
  // always give equal key text.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void TOrvelFontDescription::Init() {
  // Assigning a default-constructed description would also reset DecorationThickness, so it is
  // saved first and restored afterwards.
  const TOrvelCssLength thickness = DecorationThickness;
  *this = TOrvelFontDescription();
  DecorationThickness = thickness;
}

std::string TOrvelFontDescription::CacheKey() const {
  std::string key = Family;
  key += ":sz=" + FloatText(Size);
  key += ":st=" + std::to_string(Style);
  key += ":va=" + std::to_string(Variant);
  key += ":w=" + std::to_string(Weight);
  key += ":ephs=" + EmphasisStyle;
  key += ":ephc=" + EmphasisColor.ToHexString();
  key += ":ephp=" + std::to_string(EmphasisPosition);
  return key;
}

std::string GenericFamilyToFace(std::string_view name) {
  const TFaceMapping* mapping = FindFace(kGenericFaces, name);
  return std::string(mapping ? mapping->Face : name);
}

std::string FamilyAlias(std::string_view name) {
  const TFaceMapping* mapping = FindFace(kLegacyAliases, name);
  return mapping ? std::string(mapping->Face) : std::string();
}

std::string ResolveFontFamily(std::string_view familyList, const TOrvelFontExistsFunc& fontExists) {
  size_t start = 0;
  // Using <= means the text after the last comma is visited even when it is empty; "a," yields "a"
  // and then "". The loop ends once start passes size.
  while (start <= familyList.size()) {
    size_t comma = familyList.find(',', start);
    if (comma == std::string_view::npos) comma = familyList.size();
    std::string entry = TrimChars(familyList.substr(start, comma - start), kBlanks);
    start = comma + 1;
    // One pair of quotes goes; the closing one is not checked.
    if (entry.size() > 1 && (entry.front() == '"' || entry.front() == '\'')) entry = entry.substr(1, entry.size() - 2);

    const std::string face = GenericFamilyToFace(entry);
    // GenericFamilyToFace hands back unknown names unchanged, so an empty face comes only from an
    // empty entry, as in "a,,b".
    if (face.empty()) continue;
    if (fontExists(face)) return face;
    // The alias is looked up from the mapped face, so a missing "Helvetica" falls back to trying
    // "Arial".
    const std::string alias = FamilyAlias(face);
    if (!alias.empty() && fontExists(alias)) return alias;
  }
  return fontExists("Segoe UI") ? "Segoe UI" : "Arial";
}

TOrvelFontMetrics ScaleDesignMetrics(float size, const TOrvelDesignMetrics& design) {
  TOrvelFontMetrics metrics;
  // A zero UnitsPerEm would divide by zero. Otherwise, at size 16 with 2048 units per em, an
  // Ascent of 1854 scales to 14.484375.
  if (design.UnitsPerEm != 0) {
    const float perUnit = size / static_cast<float>(design.UnitsPerEm);
    metrics.Ascent = static_cast<float>(design.Ascent) * perUnit;
    metrics.Descent = static_cast<float>(design.Descent) * perUnit;
    metrics.Height = static_cast<float>(design.Ascent + design.Descent + design.LineGap) * perUnit;
    metrics.XHeight = static_cast<float>(design.XHeight) * perUnit;
  } else {
    metrics.Height = static_cast<float>(1.2 * size);
    metrics.Ascent = static_cast<float>(0.8 * size);
    // Descent is derived so that Ascent plus Descent equals Height; at 16 px this gives 19.2, 12.8
    // and 12.8 - wait, 19.2 minus 12.8, which is 6.4.
    metrics.Descent = metrics.Height - metrics.Ascent;
    metrics.XHeight = static_cast<float>(0.5 * size);
  }
  metrics.Size = size;
  metrics.AvgCharWidth = static_cast<float>(0.6 * size);
  metrics.IsFilled = true;
  metrics.SetScriptShifts();
  return metrics;
}

bool IsMonospaceFamily(std::string_view familyList) {
  const size_t first = familyList.find_first_not_of(" \t\"'");
  if (first == std::string_view::npos) return false;
  std::string_view name = familyList.substr(first);
  // The name is cut at the first quote or comma, so "\"monospace\", serif" is reduced to monospace
  // before comparing.
  name = name.substr(0, name.find_first_of("\"',"));
  return LowerEquals(TrimChars(name, kBlanks), "monospace");
}

}  // namespace orvel
