#include "engine/paint/raster/RasterFonts.h"
// (RasterFonts.h first: it brings FreeType's header, which these need before them.)
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>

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

// How fontconfig says a face is drawn: embedded bitmaps or outlines, hinting, antialiasing.
struct TRendering {
  bool EmbeddedBitmaps = true;
  cairo_hint_style_t HintStyle = CAIRO_HINT_STYLE_SLIGHT;
  cairo_antialias_t Antialias = CAIRO_ANTIALIAS_GRAY;
};

TRendering PatternRendering(FcPattern* pattern) {
  TRendering rendering;
  FcBool flag = FcTrue;
  if (FcPatternGetBool(pattern, FC_EMBEDDED_BITMAP, 0, &flag) == FcResultMatch) rendering.EmbeddedBitmaps = flag;
  if (FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &flag) == FcResultMatch && !flag) {
    rendering.Antialias = CAIRO_ANTIALIAS_NONE;
  }
  int style = FC_HINT_SLIGHT;
  FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &style);
  if (FcPatternGetBool(pattern, FC_HINTING, 0, &flag) == FcResultMatch && !flag) style = FC_HINT_NONE;
  switch (style) {
    case FC_HINT_NONE:
      rendering.HintStyle = CAIRO_HINT_STYLE_NONE;
      break;
    case FC_HINT_MEDIUM:
      rendering.HintStyle = CAIRO_HINT_STYLE_MEDIUM;
      break;
    case FC_HINT_FULL:
      rendering.HintStyle = CAIRO_HINT_STYLE_FULL;
      break;
    default:
      rendering.HintStyle = CAIRO_HINT_STYLE_SLIGHT;
      break;
  }
  return rendering;
}

// A cairo face over the FreeType face, which it closes when it goes; null when it cannot be made
// (the face is closed then too).
std::shared_ptr<TOrvelRasterFace> WrapFace(FT_Face ftFace, std::shared_ptr<std::string> bytes, bool bold, bool italic,
                                           const TRendering& rendering) {
  auto keeper = std::make_unique<TFaceKeeper>(TFaceKeeper{ftFace, std::move(bytes)});
  // The bitmaps that some faces carry for small sizes are drawn where fontconfig allows them, as
  // browsers draw them; the glyphs are placed by the outlines' advances either way.
  TCairoFontFace cairoFace(
      cairo_ft_font_face_create_for_ft_face(ftFace, rendering.EmbeddedBitmaps ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP));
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
  face->HintStyle = rendering.HintStyle;
  face->Antialias = rendering.Antialias;
  face->EmbeddedBitmaps = rendering.EmbeddedBitmaps;
  // Shaping in font units: positions are scaled to the size exactly, without hinting.
  hb_face_t* shaperFace = hb_ft_face_create_referenced(ftFace);
  face->Shaper = hb_font_create(shaperFace);
  hb_face_destroy(shaperFace);
  const int unitsPerEm = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 1000;
  hb_font_set_scale(face->Shaper, unitsPerEm, unitsPerEm);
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

// The configuration's best font for the pattern, asked for in the weight (1 to 1000) and style; the
// pattern takes the weight, the style and the configuration's defaults. Null when none matches.
FcPattern* MatchFont(FcConfig* config, FcPattern* pattern, int32_t weight, bool italic) {
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  return FcFontMatch(config, pattern, &result);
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

std::shared_ptr<TOrvelRasterFace> TOrvelRasterFontLibrary::OpenFile(FcPattern* match, int32_t weight, bool italic) {
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  const bool bold = NeedsBold(weight, PatternWeight(match));
  const bool slant = italic && !PatternItalic(match);
  const auto key = std::make_tuple(std::string(reinterpret_cast<const char*>(file)), index, bold, slant);
  if (const auto found = FFiles.find(key); found != FFiles.end()) return found->second;
  FT_Face ftFace = nullptr;
  std::shared_ptr<TOrvelRasterFace> face;
  if (FT_New_Face(FLibrary, reinterpret_cast<const char*>(file), index, &ftFace) == 0) {
    face = WrapFace(ftFace, nullptr, bold, slant, PatternRendering(match));
  }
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
      face = WrapFace(ftFace, best->Bytes, bold, slant, TRendering());
    }
    FWebFaces.emplace(key, face);
    return face;
  }

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPattern* match = MatchFont(FConfig, pattern, weight, italic);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  std::shared_ptr<TOrvelRasterFace> face = OpenFile(match, weight, italic);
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
  FcPattern* match = MatchFont(FConfig, pattern, std::clamp(weight, 1, 1000), italic);
  FcCharSet* matched = nullptr;
  if (match != nullptr && FcPatternGetCharSet(match, FC_CHARSET, 0, &matched) == FcResultMatch &&
      FcCharSetHasChar(matched, codePoint)) {
    face = OpenFile(match, std::clamp(weight, 1, 1000), italic).get();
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
                                                 bool smallCaps, int32_t weight, bool italic, bool shape) {
  // The code points in runs of one face and size: small capitals where the text is lower case, and
  // the characters the face has no glyph for from a face that has one.
  struct TRun {
    TOrvelRasterFace* Face;
    float Size;
    std::vector<uint32_t> Text;
  };
  std::vector<TRun> runs;
  const auto smallSize = static_cast<float>(kSmallCapsScale * size);
  const std::string bytes(text);
  for (int32_t pos = 1; static_cast<size_t>(pos) <= bytes.size();) {
    uint32_t c = DecodeUtf8CodePoint(bytes, pos);
    float glyphSize = size;
    if (smallCaps && UpperCase(c) != c) {
      c = UpperCase(c);
      glyphSize = smallSize;
    }
    TOrvelRasterFace* glyphFace = &face;
    if (c > 0x20 && FT_Get_Char_Index(face.Face, c) == 0) {
      if (TOrvelRasterFace* fallback = FallbackFace(c, weight, italic)) glyphFace = fallback;
    }
    if (runs.empty() || runs.back().Face != glyphFace || runs.back().Size != glyphSize) {
      runs.push_back({glyphFace, glyphSize, {}});
    }
    runs.back().Text.push_back(c);
  }

  TOrvelRasterLine line;
  for (const TRun& run : runs) {
    FT_Face ftFace = run.Face->Face;
    const double perUnit = ftFace->units_per_EM > 0 ? static_cast<double>(run.Size) / ftFace->units_per_EM
                                                    : static_cast<double>(run.Size) / 1000;
    if (!shape) {
      // The nominal glyphs at their own advances: no shaping, no kerning.
      for (const uint32_t c : run.Text) {
        const FT_UInt index = FT_Get_Char_Index(ftFace, c);
        line.Glyphs.push_back({run.Face, run.Size, index, line.Width});
        FT_Fixed advance = 0;
        if (FT_Get_Advance(ftFace, index, FT_LOAD_NO_SCALE, &advance) == 0) line.Width += advance * perUnit;
      }
      continue;
    }
    // Shaped as the text engines of the program and the browsers shape a line: the face's
    // substitutions and positioning (kerning) applied, left to right.
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, run.Text.data(), static_cast<int>(run.Text.size()), 0,
                        static_cast<int>(run.Text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(run.Face->Shaper, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned int i = 0; i < count; ++i) {
      line.Glyphs.push_back({run.Face, run.Size, infos[i].codepoint, line.Width + positions[i].x_offset * perUnit});
      line.Width += positions[i].x_advance * perUnit;
    }
    hb_buffer_destroy(buffer);
  }
  return line;
}

}  // namespace orvel
