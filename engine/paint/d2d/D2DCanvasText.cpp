// The Direct2D canvas's fonts and text: DirectWrite text formats made from CSS font descriptions,
// their metrics, one-line measuring and drawing (small caps emulated), glyph outlines for SVG
// text strokes, and web fonts added from memory.
#include "engine/paint/d2d/D2DInternal.h"
// (D2DInternal.h first: it includes the Windows headers and takes their macros away.)

#include <algorithm>
#include <cmath>

#include "engine/paint/FontDescription.h"
#include "platform/core/Encoding.h"

namespace orvel {

namespace {

// Lower-case letters in small caps are capitals at this fraction of the font size.
constexpr double kSmallCapsScale = 0.8;
// Room enough for any one line.
constexpr float kMeasureExtent = 100000;
constexpr float kBaselineLineWidth = 1000000;

// The first face of the family in the collection for the weight and style, with its design metrics;
// null when the family is not there or its face reports no design units.
TOrvelComPtr<IDWriteFont> FindFace(IDWriteFontCollection* collection, const std::wstring& family,
                                   DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STYLE style, DWRITE_FONT_METRICS& metrics) {
  metrics = {};
  UINT32 index = 0;
  BOOL exists = FALSE;
  TOrvelComPtr<IDWriteFontFamily> fontFamily;
  TOrvelComPtr<IDWriteFont> font;
  if (collection == nullptr || FAILED(collection->FindFamilyName(family.c_str(), &index, &exists)) || !exists ||
      FAILED(collection->GetFontFamily(index, fontFamily.Out())) ||
      FAILED(fontFamily->GetFirstMatchingFont(weight, DWRITE_FONT_STRETCH_NORMAL, style, font.Out()))) {
    return nullptr;
  }
  font->GetMetrics(&metrics);
  if (metrics.designUnitsPerEm == 0) return nullptr;
  return font;
}

TOrvelFontMetrics ComputeMetrics(float size, const DWRITE_FONT_METRICS& design) {
  return ScaleDesignMetrics(size,
                            {design.designUnitsPerEm, design.ascent, design.descent, design.lineGap, design.xHeight});
}

// The code points of UTF-16 text; a high surrogate takes the unit after it along.
std::vector<UINT32> CodePoints(const std::wstring& text) {
  std::vector<UINT32> points;
  points.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const UINT32 unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      points.push_back((unit - 0xD800) * 1024 + (static_cast<UINT32>(text[i + 1]) - 0xDC00) + 0x10000);
      ++i;
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

}  // namespace

TOrvelD2DFont* TOrvelD2DCanvas::FindFont(TOrvelFontHandle font) const {
  const auto found = FFonts.find(font);
  return found == FFonts.end() ? nullptr : found->second.get();
}

TOrvelFontHandle TOrvelD2DCanvas::CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) {
  if (!FWriteFactory) return 0;
  const auto weight = static_cast<DWRITE_FONT_WEIGHT>(std::clamp(desc.Weight, 1, 950));
  const DWRITE_FONT_STYLE style = desc.Style == 1 ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL;
  TOrvelComPtr<IDWriteFontCollection> system;
  FWriteFactory->GetSystemFontCollection(system.Out(), FALSE);
  // Web fonts first: the family of an @font-face rule wins over an installed face of the same name.
  DWRITE_FONT_METRICS design{};
  auto lookup = [&](const std::wstring& family) -> IDWriteFontCollection* {
    if (FindFace(FWebFontCollection.Get(), family, weight, style, design)) return FWebFontCollection.Get();
    if (FindFace(system.Get(), family, weight, style, design)) return system.Get();
    return nullptr;
  };
  const std::wstring family = platform::Utf8ToWide(ResolveFontFamily(
      desc.Family, [&](std::string_view name) { return lookup(platform::Utf8ToWide(name)) != nullptr; }));
  // A family nobody has (the last fallback face) is still asked for, in the system's collection.
  IDWriteFontCollection* collection = lookup(family);

  auto font = std::make_unique<TOrvelD2DFont>();
  if (FAILED(FWriteFactory->CreateTextFormat(family.c_str(), collection, weight, style, DWRITE_FONT_STRETCH_NORMAL,
                                             desc.Size, L"", font->TextFormat.Out()))) {
    return 0;
  }
  // One line always: the layout breaks lines itself, word by word.
  font->TextFormat->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
  font->SmallCaps = desc.Variant == 1;
  font->Metrics = ComputeMetrics(desc.Size, design);
  metrics = font->Metrics;
  const TOrvelFontHandle handle = ++FLastFont;
  FFonts.emplace(handle, std::move(font));
  return handle;
}

void TOrvelD2DCanvas::ReleaseFont(TOrvelFontHandle font) { FFonts.erase(font); }

TOrvelComPtr<IDWriteTextLayout> TOrvelD2DCanvas::MakeTextLayout(std::string_view text, const TOrvelD2DFont& font,
                                                                float maxWidth, float maxHeight) const {
  TOrvelComPtr<IDWriteTextLayout> layout;
  const std::wstring wide = platform::Utf8ToWide(text);
  if (!font.SmallCaps) {
    FWriteFactory->CreateTextLayout(wide.data(), static_cast<UINT32>(wide.size()), font.TextFormat.Get(), maxWidth,
                                    maxHeight, layout.Out());
    return layout;
  }
  // Capitals throughout; what was lower case becomes smaller capitals, and the line keeps the
  // height and baseline of the full-size font.
  std::wstring upper = wide;
  if (!upper.empty()) CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  if (FAILED(FWriteFactory->CreateTextLayout(upper.data(), static_cast<UINT32>(upper.size()), font.TextFormat.Get(),
                                             maxWidth, maxHeight, layout.Out()))) {
    return nullptr;
  }
  const auto smallSize = static_cast<float>(kSmallCapsScale * font.Metrics.Size);
  for (size_t i = 0; i < wide.size();) {
    if (wide[i] == upper[i]) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < wide.size() && wide[i] != upper[i]) ++i;
    layout->SetFontSize(smallSize, {static_cast<UINT32>(start), static_cast<UINT32>(i - start)});
  }
  layout->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM, font.Metrics.Height, font.Metrics.Ascent);
  return layout;
}

float TOrvelD2DCanvas::MeasureText(std::string_view text, TOrvelFontHandle font) {
  const TOrvelD2DFont* record = FindFont(font);
  if (record == nullptr || !FWriteFactory) return 0;
  const TOrvelComPtr<IDWriteTextLayout> layout = MakeTextLayout(text, *record, kMeasureExtent, kMeasureExtent);
  DWRITE_TEXT_METRICS metrics;
  if (!layout || FAILED(layout->GetMetrics(&metrics))) {
    return static_cast<float>(text.size()) * record->Metrics.AvgCharWidth;
  }
  return metrics.widthIncludingTrailingWhitespace;  // blanks at the end count
}

void TOrvelD2DCanvas::DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x,
                               float y, float w, float h) {
  TOrvelD2DTarget& target = Current();
  const TOrvelD2DFont* record = FindFont(font);
  if (record == nullptr || !target.Target) return;
  const TOrvelComPtr<IDWriteTextLayout> layout = MakeTextLayout(text, *record, w, h);
  if (!layout) return;
  SetBrushColor(color);
  target.Target->DrawTextLayout(D2D1::Point2F(x, y), layout.Get(), target.Brush.Get(), D2D1_DRAW_TEXT_OPTIONS_NONE);
}

void TOrvelD2DCanvas::DrawTextAtBaseline(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                                         const TOrvelWebColor& color, float x, float baseline) {
  TOrvelD2DTarget& target = Current();
  const TOrvelD2DFont* record = FindFont(font);
  if (record == nullptr || !target.Target) return;
  // Small caps as in DrawText, so that the text draws as wide as MeasureText said.
  const TOrvelComPtr<IDWriteTextLayout> layout = MakeTextLayout(text, *record, kBaselineLineWidth, metrics.Height);
  if (!layout) return;
  layout->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM, metrics.Height, metrics.Ascent);
  SetBrushColor(color);
  target.Target->DrawTextLayout(D2D1::Point2F(x, baseline - metrics.Ascent), layout.Get(), target.Brush.Get(),
                                D2D1_DRAW_TEXT_OPTIONS_NONE);
}

void TOrvelD2DCanvas::StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& /*metrics*/,
                                 const TOrvelWebColor& color, float width, float x, float baseline) {
  TOrvelD2DTarget& target = Current();
  const TOrvelD2DFont* record = FindFont(font);
  if (record == nullptr || !target.Target || !(width > 0) || text.empty()) return;
  IDWriteTextFormat* format = record->TextFormat.Get();
  TOrvelComPtr<IDWriteFontCollection> collection;
  std::wstring family(format->GetFontFamilyNameLength() + 1, L'\0');
  if (FAILED(format->GetFontCollection(collection.Out())) ||
      FAILED(format->GetFontFamilyName(family.data(), static_cast<UINT32>(family.size())))) {
    return;
  }
  family.resize(family.size() - 1);
  DWRITE_FONT_METRICS design;
  const TOrvelComPtr<IDWriteFont> face =
      FindFace(collection.Get(), family, format->GetFontWeight(), format->GetFontStyle(), design);
  TOrvelComPtr<IDWriteFontFace> fontFace;
  if (!face || FAILED(face->CreateFontFace(fontFace.Out()))) return;
  // The nominal glyphs: no shaping, no kerning, no fallback to other fonts.
  const std::vector<UINT32> codePoints = CodePoints(platform::Utf8ToWide(text));
  std::vector<UINT16> glyphs(codePoints.size());
  if (glyphs.empty() ||
      FAILED(fontFace->GetGlyphIndices(codePoints.data(), static_cast<UINT32>(codePoints.size()), glyphs.data()))) {
    return;
  }
  const TOrvelComPtr<ID2D1PathGeometry> outline =
      MakePathGeometry(FFactory.Get(), D2D1_FILL_MODE_WINDING, [&](ID2D1GeometrySink* sink) {
        fontFace->GetGlyphRunOutline(format->GetFontSize(), glyphs.data(), nullptr, nullptr,
                                     static_cast<UINT32>(glyphs.size()), FALSE, FALSE, sink);
      });
  if (!outline) return;
  D2D1::Matrix3x2F saved;
  target.Target->GetTransform(&saved);
  target.Target->SetTransform(D2D1::Matrix3x2F::Translation(x, baseline) * saved);
  SetBrushColor(color);
  target.Target->DrawGeometry(outline.Get(), target.Brush.Get(), width);
  target.Target->SetTransform(saved);
}

float TOrvelD2DCanvas::PointsToPixels(float points) { return static_cast<float>(std::trunc(points * 96.0 / 72.0)); }

bool TOrvelD2DCanvas::AddFontData(const void* data, size_t size, TOrvelFontDataHandle& handle) {
  handle = 0;
  const TOrvelComPtr<IDWriteFactory5> factory = QueryAs<IDWriteFactory5>(FWriteFactory.Get());
  if (!factory || data == nullptr || size == 0 || size > UINT32_MAX) return false;
  if (!FWebFontLoader) {
    if (FAILED(factory->CreateInMemoryFontFileLoader(FWebFontLoader.Out()))) return false;
    if (FAILED(FWriteFactory->RegisterFontFileLoader(FWebFontLoader.Get()))) {
      FWebFontLoader.Reset();
      return false;
    }
  }
  // Without an owner object the loader keeps a copy of the bytes.
  TOrvelComPtr<IDWriteFontFile> file;
  BOOL supported = FALSE;
  DWRITE_FONT_FILE_TYPE fileType;
  DWRITE_FONT_FACE_TYPE faceType;
  UINT32 faces = 0;
  if (FAILED(FWebFontLoader->CreateInMemoryFontFileReference(FWriteFactory.Get(), data, static_cast<UINT32>(size),
                                                             nullptr, file.Out())) ||
      FAILED(file->Analyze(&supported, &fileType, &faceType, &faces)) || !supported) {
    return false;
  }
  handle = ++FLastWebFont;
  FWebFonts.push_back({handle, file});
  RebuildWebFontCollection();
  return true;
}

void TOrvelD2DCanvas::RemoveFontData(TOrvelFontDataHandle handle) {
  if (std::erase_if(FWebFonts, [handle](const TWebFont& font) { return font.Handle == handle; }) > 0) {
    RebuildWebFontCollection();
  }
}

void TOrvelD2DCanvas::RebuildWebFontCollection() {
  // Collections cannot change: fonts made before keep the collection they were made in.
  FWebFontCollection.Reset();
  const TOrvelComPtr<IDWriteFactory5> factory = QueryAs<IDWriteFactory5>(FWriteFactory.Get());
  TOrvelComPtr<IDWriteFontSetBuilder1> builder;
  if (!factory || FWebFonts.empty() || FAILED(factory->CreateFontSetBuilder(builder.Out()))) return;
  for (const TWebFont& font : FWebFonts) builder->AddFontFile(font.File.Get());
  TOrvelComPtr<IDWriteFontSet> set;
  TOrvelComPtr<IDWriteFontCollection1> collection;
  if (FAILED(builder->CreateFontSet(set.Out())) ||
      FAILED(factory->CreateFontCollectionFromFontSet(set.Get(), collection.Out()))) {
    return;
  }
  FWebFontCollection = TOrvelComPtr<IDWriteFontCollection>::Share(collection.Get());
}

}  // namespace orvel
