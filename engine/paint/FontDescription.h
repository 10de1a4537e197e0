#pragma once
// Orvel.FontDescription: the font request that the engine hands to its host and canvas, the key
// under which a document caches the font made for it, and the rules that turn a CSS font-family
// list into the name of an installed Windows face.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/CssLength.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"

namespace orvel {

// Text-decoration-line flags.
inline constexpr int32_t kDecorationUnderline = 1;
inline constexpr int32_t kDecorationOverline = 2;
inline constexpr int32_t kDecorationLineThrough = 4;

// A new description holds what Init sets (DecorationThickness is the plain number 0).
struct TOrvelFontDescription {
  std::string Family;          // the CSS font-family list as computed: names separated by ",", quotes kept
  float Size = 0;              // pixels, a whole number (the computed size rounded half to even)
  uint8_t Style = 0;           // 0 normal, 1 italic
  uint8_t Variant = 0;         // 0 normal, 1 small-caps
  int32_t Weight = 400;        // 100 to 900
  int32_t DecorationLine = 0;  // the kDecoration flags
  TOrvelCssLength DecorationThickness;
  uint8_t DecorationStyle = 0;  // solid, double, dotted, dashed, wavy
  TOrvelWebColor DecorationColor = TOrvelWebColor::CurrentColor();
  std::string EmphasisStyle;  // the text-emphasis-style text
  TOrvelWebColor EmphasisColor = TOrvelWebColor::CurrentColor();
  int32_t EmphasisPosition = 0;  // text-emphasis-position flags

  // Back to the values above; DecorationThickness is left as it is.
  void Init();
  // Family, size, style, variant, weight and emphasis, e.g. "serif:sz=16:st=0:va=0:w=400:ephs=:ephc=
  // 000000FF:ephp=0". The decoration takes no part: descriptions that differ only there share a font.
  std::string CacheKey() const;
};

// A face's design metrics in font units, as its tables give them (DirectWrite's reading).
struct TOrvelDesignMetrics {
  uint32_t UnitsPerEm = 0;  // 0: the face gave none
  int32_t Ascent = 0;       // above the baseline
  int32_t Descent = 0;      // below it, positive
  int32_t LineGap = 0;      // signed
  int32_t XHeight = 0;
};

// The metrics of a font of size pixels made of a face with these design metrics: scaled by size /
// units per em (the line height is ascent + descent + line gap); a face without units per em gets
// a line height of 1.2, an ascent of 0.8 and an x-height of 0.5 times the size. AvgCharWidth is 0.6
// times the size; IsFilled and the script shifts are set.
TOrvelFontMetrics ScaleDesignMetrics(float size, const TOrvelDesignMetrics& design);

// Answers whether a face of that name is installed.
using TOrvelFontExistsFunc = std::function<bool(std::string_view faceName)>;

// The Windows face of a generic family (compared in ASCII lower case), else name itself.
std::string GenericFamilyToFace(std::string_view name);
// The Windows face that stands for a legacy name (compared in ASCII lower case), else empty.
std::string FamilyAlias(std::string_view name);

// The face to use for a font-family list: the first entry (trimmed, one pair of quotes dropped,
// generic names mapped) that fontExists knows, or else the face its legacy alias names; failing
// all, "Segoe UI" when it exists and "Arial" otherwise. Empty entries are skipped unasked.
std::string ResolveFontFamily(std::string_view familyList, const TOrvelFontExistsFunc& fontExists);

// True when the first name of the list, quotes and blanks aside, is "monospace" in any case.
bool IsMonospaceFamily(std::string_view familyList);

}  // namespace orvel
