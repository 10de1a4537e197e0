#pragma once
// What the sources of the raster canvas share: cairo, FreeType and fontconfig, owning handles for
// their objects, the records behind the canvas's targets, fonts and images, and small conversions.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/paint/raster/RasterCanvas.h"

namespace orvel {

// Owning handles of cairo objects.
struct TCairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};
using TCairoContext = std::unique_ptr<cairo_t, TCairoDeleter>;
using TCairoSurface = std::unique_ptr<cairo_surface_t, TCairoDeleter>;
using TCairoPattern = std::unique_ptr<cairo_pattern_t, TCairoDeleter>;
using TCairoFontFace = std::unique_ptr<cairo_font_face_t, TCairoDeleter>;
using TCairoScaledFont = std::unique_ptr<cairo_scaled_font_t, TCairoDeleter>;

// A layer pushed as a cairo group, and how it is put back when it ends.
struct TOrvelRasterGroup {
  float Opacity = 1;   // an opacity group
  TCairoPattern Mask;  // a mask: its alpha masks the group, in the user space of the push
};

// Gradient patterns made lately with the colour points and geometry they were made of. Cairo takes
// time quadratic in the points to build one, so shapes sharing a gradient of thousands of points
// (a repeated one) take its pattern again; only the placement is set anew for each use.
struct TOrvelRasterGradients {
  struct TEntry {
    bool Linear = true;
    float Geometry[4] = {};  // start and end, or centre and radii
    TOrvelColorPoints Points;
    std::shared_ptr<const TOrvelColorPoints> SharedPoints;  // instead of Points, for a shared list
    TCairoPattern Pattern;
  };
  static constexpr size_t kEntries = 8;
  TEntry Entries[kEntries];
  size_t Next = 0;  // the entry the next new pattern replaces
};

// One picture being drawn on: the paint's, or one offscreen picture.
struct TOrvelRasterTarget {
  TCairoSurface Surface;
  TCairoContext Cr;
  int32_t Width = 0;  // pixels
  int32_t Height = 0;
  float SnapScale = 1;  // device pixels per unit of the base transform
  // The current transform, kept here in the canvas's own precision; cairo gets it only while it can
  // be inverted (cairo refuses a singular one), and nothing is drawn while it cannot.
  TOrvelMatrix Matrix;
  bool Singular = false;
  TOrvelCanvasStateStack States;
  std::vector<TOrvelRasterGroup> Groups;  // the open layers, innermost last
  // One entry per open path clip, innermost last: whether it clips a group of its own (see
  // ClipToPath) rather than cairo's clip.
  std::vector<bool> ClipGroups;
  TOrvelPathRecorder Path;

  // A transparent picture of the size; null when cairo cannot make one.
  static std::unique_ptr<TOrvelRasterTarget> Create(int32_t width, int32_t height);
  // Its pixels, premultiplied BGRA without row padding.
  TOrvelPixels ReadPixels();
  // Makes Matrix cairo's transform (Singular when it cannot be inverted).
  void ApplyMatrix();
  // True when drawing can reach the picture.
  bool Drawable() const { return Cr && !Singular; }
};

// A face: FreeType's, with the cairo face made from it (emboldened or slanted where the font asked
// for a weight or style the face lacks); shared by every font of that face.
struct TOrvelRasterFace {
  FT_Face Face = nullptr;       // lives as long as CairoFace, which closes it (and frees its bytes)
  TCairoFontFace CairoFace;     // over Face
  hb_font_t* Shaper = nullptr;  // HarfBuzz's font of Face (keeping a reference of its own), in font units
  // How fontconfig says the face is rendered (as browsers render it): hinting and antialiasing.
  cairo_hint_style_t HintStyle = CAIRO_HINT_STYLE_SLIGHT;
  cairo_antialias_t Antialias = CAIRO_ANTIALIAS_GRAY;
  bool EmbeddedBitmaps = true;  // the face's own bitmaps are drawn where it has them

  TOrvelRasterFace() = default;
  TOrvelRasterFace(const TOrvelRasterFace&) = delete;
  TOrvelRasterFace& operator=(const TOrvelRasterFace&) = delete;
  ~TOrvelRasterFace() { hb_font_destroy(Shaper); }
};

struct TOrvelRasterFont {
  std::shared_ptr<TOrvelRasterFace> Face;
  float Size = 0;        // pixels per em
  int32_t Weight = 400;  // as asked, for the faces that stand in for missing glyphs
  bool Italic = false;
  bool SmallCaps = false;     // lower-case letters drawn as capitals at 0.8 of the size
  TOrvelFontMetrics Metrics;  // as CreateFont answered them
};

// An image: pixels given or decoded, or an SVG document drawn as vectors.
struct TOrvelRasterPicture : TOrvelCanvasImage {
  // A cairo surface over Pixels (which must not change while it is in use).
  TCairoSurface Surface();
};

inline void SetColor(cairo_t* cr, const TOrvelWebColor& color) {
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
}

inline cairo_fill_rule_t ToCairoFillRule(uint8_t fillRule) {
  return fillRule == kFillRuleEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

inline cairo_matrix_t ToCairoMatrix(const TOrvelMatrix& m) { return {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy}; }

inline TOrvelMatrix FromCairoMatrix(const cairo_matrix_t& m) {
  return {static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
          static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

// The cairo path of a box with elliptic corners (the shared figure).
void AddRoundRectFigure(cairo_t* cr, float x, float y, float w, float h, const TOrvelBorderRadii& radii);

}  // namespace orvel
