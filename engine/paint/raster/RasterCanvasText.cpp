// The raster canvas's fonts and text: faces found for CSS font descriptions, their metrics read as
// DirectWrite reads them, one-line measuring and drawing (small caps emulated) with the faces'
// unhinted advances, glyph outlines for SVG text strokes, and web fonts added from memory.
#include "engine/paint/raster/RasterFonts.h"
// (RasterFonts.h first: it brings FreeType's header, which the table header needs before it.)
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/paint/FontDescription.h"

namespace orvel {
namespace {

// The face's design metrics: the typographic ones where the face asks for them (bit 7 of the OS/2
// selection flags), else those of its horizontal header, as DirectWrite and the browsers take them;
// the x-height from OS/2 when it gives one, else from the outline of "x".
TOrvelDesignMetrics DesignMetrics(FT_Face face) {
  TOrvelDesignMetrics design;
  design.UnitsPerEm = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  constexpr FT_UShort kUseTypoMetrics = 1 << 7;
  if (os2 != nullptr && os2->version != 0xFFFF && (os2->fsSelection & kUseTypoMetrics) != 0) {
    design.Ascent = os2->sTypoAscender;
    design.Descent = -os2->sTypoDescender;
    design.LineGap = os2->sTypoLineGap;
  } else if (hhea != nullptr) {
    design.Ascent = hhea->Ascender;
    design.Descent = -hhea->Descender;
    design.LineGap = hhea->Line_Gap;
  } else {
    design.Ascent = face->ascender;
    design.Descent = -face->descender;
    design.LineGap = face->height - face->ascender + face->descender;
  }
  if (os2 != nullptr && os2->version != 0xFFFF && os2->version >= 2 && os2->sxHeight > 0) {
    design.XHeight = os2->sxHeight;
  } else if (const FT_UInt x = FT_Get_Char_Index(face, 'x');
             x != 0 && FT_Load_Glyph(face, x, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
    design.XHeight = static_cast<int32_t>(face->glyph->metrics.horiBearingY);
  }
  return design;
}

// cairo's glyphs of one face and size, drawn or outlined in one call.
void ForEachRun(const TOrvelRasterLine& line, double x, double baseline,
                const std::function<void(const TOrvelRasterGlyph& first, std::vector<cairo_glyph_t>& glyphs)>& run) {
  std::vector<cairo_glyph_t> glyphs;
  const TOrvelRasterGlyph* first = nullptr;
  for (const TOrvelRasterGlyph& glyph : line.Glyphs) {
    if (first != nullptr && (glyph.Face != first->Face || glyph.Size != first->Size)) {
      run(*first, glyphs);
      glyphs.clear();
    }
    if (glyphs.empty()) first = &glyph;
    glyphs.push_back({glyph.Index, x + glyph.X, baseline});
  }
  if (!glyphs.empty()) run(*first, glyphs);
}

// The glyph's face and size, rendered as its face asks; metrics are never hinted (the glyphs are
// placed by the layout's advances).
void SelectFace(cairo_t* cr, const TOrvelRasterGlyph& glyph) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, glyph.Face->Antialias);
  cairo_font_options_set_hint_style(options, glyph.Face->HintStyle);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, glyph.Face->CairoFace.get());
  cairo_set_font_size(cr, glyph.Size);
}

}  // namespace

TOrvelRasterFont* TOrvelRasterCanvas::FindFont(TOrvelFontHandle font) const {
  const auto found = FFonts.find(font);
  return found == FFonts.end() ? nullptr : found->second.get();
}

TOrvelFontHandle TOrvelRasterCanvas::CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) {
  if (!(desc.Size > 0) || !std::isfinite(desc.Size)) return 0;
  const int32_t weight = std::clamp(desc.Weight, 1, 950);
  const bool italic = desc.Style == 1;
  const std::string family =
      ResolveFontFamily(desc.Family, [&](std::string_view name) { return FFontLibrary->FamilyExists(name); });
  // A family nobody has (the last fallback face) still gets the face fontconfig puts in its place.
  std::shared_ptr<TOrvelRasterFace> face = FFontLibrary->Face(family, weight, italic);
  if (!face) return 0;
  auto font = std::make_unique<TOrvelRasterFont>();
  font->Face = std::move(face);
  font->Size = desc.Size;
  font->Weight = weight;
  font->Italic = italic;
  font->SmallCaps = desc.Variant == 1;
  font->Metrics = ScaleDesignMetrics(desc.Size, DesignMetrics(font->Face->Face));
  metrics = font->Metrics;
  const TOrvelFontHandle handle = ++FLastFont;
  FFonts.emplace(handle, std::move(font));
  return handle;
}

void TOrvelRasterCanvas::ReleaseFont(TOrvelFontHandle font) { FFonts.erase(font); }

float TOrvelRasterCanvas::MeasureText(std::string_view text, TOrvelFontHandle font) {
  const TOrvelRasterFont* record = FindFont(font);
  if (record == nullptr) return 0;
  return static_cast<float>(
      FFontLibrary->LayOut(text, *record->Face, record->Size, record->SmallCaps, record->Weight, record->Italic, true)
          .Width);
}

void TOrvelRasterCanvas::DrawGlyphs(std::string_view text, const TOrvelRasterFont& font, const TOrvelWebColor& color,
                                    float x, float baseline, float strokeWidth) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable() || text.empty()) return;
  cairo_t* cr = target.Cr.get();
  // An outline follows the nominal glyphs at their own advances, without kerning.
  const bool outline = strokeWidth > 0;
  const TOrvelRasterLine line =
      FFontLibrary->LayOut(text, *font.Face, font.Size, !outline && font.SmallCaps, font.Weight, font.Italic, !outline);
  cairo_save(cr);
  SetColor(cr, color);
  cairo_new_path(cr);
  ForEachRun(line, x, baseline, [&](const TOrvelRasterGlyph& first, std::vector<cairo_glyph_t>& glyphs) {
    SelectFace(cr, first);
    if (outline) {
      cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    } else if (first.Face->EmbeddedBitmaps && FT_HAS_FIXED_SIZES(first.Face->Face)) {
      cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    } else {
      // The outlines filled where the layout put them: cairo would move each glyph to a whole
      // pixel, up to half a pixel away from where it was measured.
      cairo_new_path(cr);
      cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
      cairo_fill(cr);
    }
  });
  if (outline) Stroke(strokeWidth, nullptr);
  cairo_restore(cr);
}

void TOrvelRasterCanvas::DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x,
                                  float y, float /*w*/, float /*h*/) {
  // The line box's baseline lies the font's ascent below its top; nothing is clipped to the box.
  if (const TOrvelRasterFont* record = FindFont(font)) {
    DrawGlyphs(text, *record, color, x, y + record->Metrics.Ascent, 0);
  }
}

void TOrvelRasterCanvas::DrawTextAtBaseline(std::string_view text, TOrvelFontHandle font,
                                            const TOrvelFontMetrics& /*metrics*/, const TOrvelWebColor& color, float x,
                                            float baseline) {
  if (const TOrvelRasterFont* record = FindFont(font)) DrawGlyphs(text, *record, color, x, baseline, 0);
}

void TOrvelRasterCanvas::StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& /*metrics*/,
                                    const TOrvelWebColor& color, float width, float x, float baseline) {
  const TOrvelRasterFont* record = FindFont(font);
  if (record == nullptr || !(width > 0)) return;
  DrawGlyphs(text, *record, color, x, baseline, width);
}

float TOrvelRasterCanvas::PointsToPixels(float points) { return static_cast<float>(std::trunc(points * 96.0 / 72.0)); }

bool TOrvelRasterCanvas::AddFontData(const void* data, size_t size, TOrvelFontDataHandle& handle) {
  return FFontLibrary->AddWebFont(data, size, handle);
}

void TOrvelRasterCanvas::RemoveFontData(TOrvelFontDataHandle handle) { FFontLibrary->RemoveWebFont(handle); }

}  // namespace orvel
