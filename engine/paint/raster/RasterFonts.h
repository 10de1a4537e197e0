#pragma once
// The faces of the raster canvas: FreeType faces found through fontconfig (with a configuration of
// the caller's choice) and web fonts added from memory, shared by every font made of them, and the
// glyphs of a line of text laid out with the faces' unhinted advances. A character the face has no
// glyph for is taken from the face fontconfig names for it, as the program's text engine falls back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/paint/raster/RasterInternal.h"

namespace orvel {

// One glyph of a laid-out line.
struct TOrvelRasterGlyph {
  TOrvelRasterFace* Face = nullptr;  // owned by the font library
  float Size = 0;                    // pixels per em
  uint32_t Index = 0;                // in Face
  double X = 0;                      // the pen position, from the line's start
};

struct TOrvelRasterLine {
  std::vector<TOrvelRasterGlyph> Glyphs;
  double Width = 0;  // the pen's end
};

class TOrvelRasterFontLibrary {
 public:
  // The configuration in configFile, or the system's when it is empty; raises std::runtime_error
  // when it cannot be loaded or FreeType cannot start.
  explicit TOrvelRasterFontLibrary(const std::string& configFile);
  ~TOrvelRasterFontLibrary();
  TOrvelRasterFontLibrary(const TOrvelRasterFontLibrary&) = delete;
  TOrvelRasterFontLibrary& operator=(const TOrvelRasterFontLibrary&) = delete;

  // True for a web font's family or a family the configuration lists a face of (compared without
  // regard to case, as font families are).
  bool FamilyExists(std::string_view family) const;
  // The face for the family, weight (1 to 1000) and style: a web font of that family first, else
  // the face fontconfig chooses. A face lighter than asked (by 200 or more, asked 600 or more) is
  // emboldened and an upright face where italic was asked is slanted. Null when there is no face
  // at all.
  std::shared_ptr<TOrvelRasterFace> Face(const std::string& family, int32_t weight, bool italic);
  // A face with a glyph for the code point, to stand in for a face without one; null when there is
  // none.
  TOrvelRasterFace* FallbackFace(uint32_t codePoint, int32_t weight, bool italic);

  bool AddWebFont(const void* data, size_t size, uint64_t& handle);
  void RemoveWebFont(uint64_t handle);

  // The line of text in the face at the size (small capitals, when asked, as capitals at 0.8 of the
  // size where the text has lower-case letters), placed by the faces' unhinted advances. Shaped, it
  // takes the faces' substitutions and kerning; otherwise it is each code point's nominal glyph.
  TOrvelRasterLine LayOut(std::string_view text, TOrvelRasterFace& face, float size, bool smallCaps, int32_t weight,
                          bool italic, bool shape);

 private:
  // The face of fontconfig's match for a weight and style, emboldened or slanted where the match
  // lacks them, drawn as the match says; made once per file and kept.
  std::shared_ptr<TOrvelRasterFace> OpenFile(FcPattern* match, int32_t weight, bool italic);

  struct TWebFont {
    uint64_t Handle = 0;
    std::string Family;
    std::shared_ptr<std::string> Bytes;
    int32_t Weight = 400;
    bool Italic = false;
  };

  FT_Library FLibrary = nullptr;
  FcConfig* FConfig = nullptr;
  std::vector<TWebFont> FWebFonts;
  uint64_t FLastWebFont = 0;
  std::map<std::tuple<std::string, int32_t, bool, bool>, std::shared_ptr<TOrvelRasterFace>> FFiles;
  std::map<std::tuple<uint64_t, bool, bool>, std::shared_ptr<TOrvelRasterFace>> FWebFaces;
  std::map<std::tuple<uint32_t, int32_t, bool>, TOrvelRasterFace*> FFallbacks;  // null: none
};

}  // namespace orvel
