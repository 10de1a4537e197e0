#include "engine/paint/raster/RasterFonts.h"
// (RasterFonts.h first: it brings FreeType's header, which these need before them.)
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"
#include "engine/css/FontFace.h"

namespace orvel {
namespace {

// Lower-case letters in small caps are capitals at this fraction of the font size.
constexpr double kSmallCapsScale = 0.8;
// Emboldening starts where a face is this much lighter than asked, for weights from kBoldWeight on.
constexpr int32_t kBoldWeight = 600;
constexpr int32_t kBoldGap = 200;

// One FreeType library for the process: cairo may close a face after the canvas that opened it is
// gone (its font caches keep faces a while), and closing needs the library.
FT_Library SharedLibrary() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) throw std::runtime_error("FreeType cannot start");
    return made;
  }();
  return library;
}

// What a cairo face keeps of its FreeType face, and gives back when cairo lets the face go.
struct TFaceKeeper {
  FT_Face Face = nullptr;
  std::shared_ptr<std::string> Bytes;  // a web font's data, which the face reads from
};

const cairo_user_data_key_t kKeeperKey{};

void ReleaseKeeper(void* data) {
  auto* keeper = static_cast<TFaceKeeper*>(data);
  FT_Done_Face(keeper->Face);
  delete keeper;
}

// A cairo face over the FreeType face, which it closes when it goes; null when it cannot be made
// (the face is closed then too).
std::shared_ptr<TOrvelRasterFace> WrapFace(FT_Face ftFace, std::shared_ptr<std::string> bytes, bool bold,
                                           bool italic) {
  auto keeper = std::make_unique<TFaceKeeper>(TFaceKeeper{ftFace, std::move(bytes)});
  TCairoFontFace cairoFace(cairo_ft_font_face_create_for_ft_face(ftFace, FT_LOAD_DEFAULT));
  if (cairo_font_face_status(cairoFace.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cairoFace.get(), &kKeeperKey, keeper.get(), ReleaseKeeper) !=
          CAIRO_STATUS_SUCCESS) {
    FT_Done_Face(ftFace);
    return nullptr;
  }
  keeper.release();  // the cairo face owns it now
  unsigned int simulations = 0;
  if (bold) simulations |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (italic) simulations |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (simulations != 0) cairo_ft_font_face_set_synthesize(cairoFace.get(), simulations);
  auto face = std::make_shared<TOrvelRasterFace>();
  face->Face = ftFace;
  face->CairoFace = std::move(cairoFace);
  return face;
}

// The OpenType weight of a fontconfig pattern's face.
int32_t PatternWeight(FcPattern* pattern) {
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
  return FcWeightToOpenType(weight);
}

bool PatternItalic(FcPattern* pattern) {
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
  return slant != FC_SLANT_ROMAN;
}

bool NeedsBold(int32_t asked, int32_t face) { return asked >= kBoldWeight && face <= asked - kBoldGap; }

// An upper-case copy of a code point: ASCII and Latin-1 letters (what the pages of the program use).
uint32_t UpperCase(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}

}  // namespace

TOrvelRasterFontLibrary::TOrvelRasterFontLibrary(const std::string& configFile) : FLibrary(SharedLibrary()) {
  if (configFile.empty()) {
    FConfig = FcInitLoadConfigAndFonts();
  } else {
    FConfig = FcConfigCreate();
    if (FConfig != nullptr &&
        (!FcConfigParseAndLoad(FConfig, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
         !FcConfigBuildFonts(FConfig))) {
      FcConfigDestroy(FConfig);
      FConfig = nullptr;
    }
  }
  if (FConfig == nullptr) throw std::runtime_error("Cannot load the font configuration " + configFile);
}

TOrvelRasterFontLibrary::~TOrvelRasterFontLibrary() {
  FFallbacks.clear();
  FFiles.clear();
  FWebFaces.clear();
  FcConfigDestroy(FConfig);
}

bool TOrvelRasterFontLibrary::FamilyExists(std::string_view family) const {
  for (const TWebFont& font : FWebFonts) {
    if (AsciiSameText(font.Family, family)) return true;
  }
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* found = FcFontList(FConfig, pattern, objects);
  const bool exists = found != nullptr && found->nfont > 0;
  if (found != nullptr) FcFontSetDestroy(found);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return exists;
}

std::shared_ptr<TOrvelRasterFace> TOrvelRasterFontLibrary::OpenFile(const std::string& file, int32_t index, bool bold,
                                                                    bool italic) {
  const auto key = std::make_tuple(file, index, bold, italic);
  if (const auto found = FFiles.find(key); found != FFiles.end()) return found->second;
  FT_Face ftFace = nullptr;
  std::shared_ptr<TOrvelRasterFace> face;
  if (FT_New_Face(FLibrary, file.c_str(), index, &ftFace) == 0) face = WrapFace(ftFace, nullptr, bold, italic);
  FFiles.emplace(key, face);
  return face;
}

std::shared_ptr<TOrvelRasterFace> TOrvelRasterFontLibrary::Face(const std::string& family, int32_t weight,
                                                                bool italic) {
  weight = std::clamp(weight, 1, 1000);
  // A web font of the family: the one nearest in style, then in weight.
  const TWebFont* best = nullptr;
  for (const TWebFont& font : FWebFonts) {
    if (!AsciiSameText(font.Family, family)) continue;
    if (best == nullptr || (font.Italic == italic && best->Italic != italic) ||
        (font.Italic == best->Italic && std::abs(font.Weight - weight) < std::abs(best->Weight - weight))) {
      best = &font;
    }
  }
  if (best != nullptr) {
    const bool bold = NeedsBold(weight, best->Weight);
    const bool slant = italic && !best->Italic;
    const auto key = std::make_tuple(best->Handle, bold, slant);
    if (const auto found = FWebFaces.find(key); found != FWebFaces.end()) return found->second;
    FT_Face ftFace = nullptr;
    std::shared_ptr<TOrvelRasterFace> face;
    if (FT_New_Memory_Face(FLibrary, reinterpret_cast<const FT_Byte*>(best->Bytes->data()),
                           static_cast<FT_Long>(best->Bytes->size()), 0, &ftFace) == 0) {
      face = WrapFace(ftFace, best->Bytes, bold, slant);
    }
    FWebFaces.emplace(key, face);
    return face;
  }

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(FConfig, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  std::shared_ptr<TOrvelRasterFace> face;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = OpenFile(reinterpret_cast<const char*>(file), index, NeedsBold(weight, PatternWeight(match)),
                    italic && !PatternItalic(match));
  }
  FcPatternDestroy(match);
  return face;
}

TOrvelRasterFace* TOrvelRasterFontLibrary::FallbackFace(uint32_t codePoint, int32_t weight, bool italic) {
  const auto key = std::make_tuple(codePoint, weight, italic);
  if (const auto found = FFallbacks.find(key); found != FFallbacks.end()) return found->second;
  TOrvelRasterFace* face = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* characters = FcCharSetCreate();
  FcCharSetAddChar(characters, codePoint);
  FcPatternAddCharSet(pattern, FC_CHARSET, characters);
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(FConfig, pattern, &result);
  FcChar8* file = nullptr;
  FcCharSet* matched = nullptr;
  int index = 0;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetCharSet(match, FC_CHARSET, 0, &matched) == FcResultMatch && FcCharSetHasChar(matched, codePoint)) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = OpenFile(reinterpret_cast<const char*>(file), index, NeedsBold(weight, PatternWeight(match)),
                    italic && !PatternItalic(match))
               .get();
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcCharSetDestroy(characters);
  FcPatternDestroy(pattern);
  FFallbacks.emplace(key, face);
  return face;
}

bool TOrvelRasterFontLibrary::AddWebFont(const void* data, size_t size, uint64_t& handle) {
  handle = 0;
  if (data == nullptr || size == 0) return false;
  auto bytes = std::make_shared<std::string>(static_cast<const char*>(data), size);
  FT_Face probe = nullptr;
  if (FT_New_Memory_Face(FLibrary, reinterpret_cast<const FT_Byte*>(bytes->data()), static_cast<FT_Long>(bytes->size()),
                         0, &probe) != 0) {
    return false;
  }
  TWebFont font;
  font.Italic = (probe->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  font.Weight = (probe->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2));
      os2 != nullptr && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) {
    font.Weight = os2->usWeightClass;
  }
  FT_Done_Face(probe);
  font.Family = ReadFontFamilyName(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  if (font.Family.empty()) return false;
  font.Bytes = std::move(bytes);
  font.Handle = handle = ++FLastWebFont;
  FWebFonts.push_back(std::move(font));
  return true;
}

void TOrvelRasterFontLibrary::RemoveWebFont(uint64_t handle) {
  std::erase_if(FWebFonts, [handle](const TWebFont& font) { return font.Handle == handle; });
  std::erase_if(FWebFaces, [handle](const auto& entry) { return std::get<0>(entry.first) == handle; });
}

TOrvelRasterLine TOrvelRasterFontLibrary::LayOut(std::string_view text, TOrvelRasterFace& face, float size,
                                                 bool smallCaps, int32_t weight, bool italic, bool kerning) {
  TOrvelRasterLine line;
  const auto smallSize = static_cast<float>(kSmallCapsScale * size);
  const std::string bytes(text);
  uint32_t previous = 0;
  TOrvelRasterFace* previousFace = nullptr;
  for (int32_t pos = 1; static_cast<size_t>(pos) <= bytes.size();) {
    uint32_t c = DecodeUtf8CodePoint(bytes, pos);
    float glyphSize = size;
    if (smallCaps && UpperCase(c) != c) {
      c = UpperCase(c);
      glyphSize = smallSize;
    }
    TOrvelRasterFace* glyphFace = &face;
    FT_UInt index = FT_Get_Char_Index(face.Face, c);
    if (index == 0 && c > 0x20) {
      if (TOrvelRasterFace* fallback = FallbackFace(c, weight, italic)) {
        glyphFace = fallback;
        index = FT_Get_Char_Index(fallback->Face, c);
      }
    }
    FT_Face ftFace = glyphFace->Face;
    const double perUnit = ftFace->units_per_EM > 0 ? static_cast<double>(glyphSize) / ftFace->units_per_EM : 0;
    if (kerning && glyphFace == previousFace && previous != 0 && FT_HAS_KERNING(ftFace)) {
      FT_Vector kern{0, 0};
      if (FT_Get_Kerning(ftFace, previous, index, FT_KERNING_UNSCALED, &kern) == 0) line.Width += kern.x * perUnit;
    }
    line.Glyphs.push_back({glyphFace, glyphSize, index, line.Width});
    FT_Fixed advance = 0;
    if (FT_Get_Advance(ftFace, index, FT_LOAD_NO_SCALE, &advance) == 0) line.Width += advance * perUnit;
    previous = index;
    previousFace = glyphFace;
  }
  return line;
}

}  // namespace orvel
