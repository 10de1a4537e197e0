/*
 * Implements the shared parts of TOrvelCanvas: text measurement and caching, image loading, tiled
 * drawing, gradient path fills, and defaults for what a host may not support. Widths are cached in
 * two layers that share the counter FTextWidthCount: a two-slot list of recent short texts and a
 * per-font hash table. Image bytes go first to the stream loader, then to the WebP decoder if they
 * carry the RIFF/WEBP signature, then to the raster reader. Gradient fills clip to the current
 * path and fill a rectangle larger than it. Gradient strokes, font data, aspect ratio and scale
 * only return defaults.
 */
#include "engine/paint/Canvas.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/base/CacheSwitch.h"
#include "engine/base/DataUri.h"
#include "platform/core/Files.h"

namespace orvel {

// A RIFF container whose form type at offset 8 is "WEBP"; fewer than 12 bytes are never taken as
// WebP.
bool IsWebPData(std::string_view bytes) {
  return bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP";
}

// Packs height rows of 4-byte pixels, stride bytes apart in data, into a gapless buffer; with
// width 3 and stride 16 each row keeps 12 bytes and drops 4 of padding. A non-positive size
// returns the default pixels.
TOrvelPixels CopyPixelRows(const uint8_t* data, int32_t width, int32_t height, ptrdiff_t stride) {
  TOrvelPixels pixels;
  if (width <= 0 || height <= 0) return pixels;
  pixels.Width = width;
  pixels.Height = height;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  pixels.Bgra.resize(rowBytes * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(pixels.Bgra.data() + rowBytes * static_cast<size_t>(row), data + stride * row, rowBytes);
  }
  return pixels;
}

// The cached pointer spares a map lookup while texts keep the same font; it is reset wherever its
// table is erased or the cache cleared.
TOrvelCanvas::TTextWidths& TOrvelCanvas::WidthsOfFont(TOrvelFontHandle font) {
  if (FLastWidths == nullptr || FLastWidthsFont != font) {
    FLastWidths = &FTextWidthCache[font];
    FLastWidthsFont = font;
  }
  return *FLastWidths;
}

// Fills the two slots in turn. Font 0 and texts longer than kRecentTextSize are never stored.
void TOrvelCanvas::RecallWidth(std::string_view text, TOrvelFontHandle font, float width) {
  if (font == 0 || text.size() > kRecentTextSize) return;
  TRecentWidth& recent = FRecentWidths[FRecentWidthNext];
  FRecentWidthNext = 1 - FRecentWidthNext;
  recent.Font = font;
  recent.Width = width;
  recent.Size = static_cast<uint8_t>(text.size());
  for (size_t at = 0; at < text.size(); ++at) recent.Text[at] = text[at];
}

// Checks the two recent slots, then the font's hash table, and measures only on a miss. Hits in
// the table and new widths both refresh a recent slot.
float TOrvelCanvas::MeasureTextCached(std::string_view text, TOrvelFontHandle font) {
  if (!OrvelCachesEnabled) return MeasureText(text, font);
  for (size_t i = 0; i < FRecentWidths.size(); ++i) {
    const TRecentWidth& recent = FRecentWidths[i];
    if (recent.Font != font || recent.Size != text.size() || font == 0) continue;
    // Short texts: a plain loop costs less than a call to compare them.
    size_t at = 0;
    while (at < text.size() && recent.Text[at] == text[at]) ++at;
    if (at == text.size()) {
      // If slot 0 matched, the next store goes to slot 1, so the text just hit stays cached.
      FRecentWidthNext = 1 - i;  // the other entry takes the next text
      return recent.Width;
    }
  }
  // The reference may point into a table that ClearTextWidthCache erases below.
  TTextWidths& widths = WidthsOfFont(font);
  const size_t hash = TTextWidths::Hash(text);
  if (const float* found = widths.Find(text, hash)) {
    RecallWidth(text, font, *found);
    return *found;
  }
  const float width = MeasureText(text, font);
  if (FTextWidthCount >= kTextWidthCacheLimit) {
    // Full: start afresh rather than grow without end; the next layout refills what it needs.
    ClearTextWidthCache();
    // After the clear, widths refers to an erased table, so the font's table is fetched again.
    WidthsOfFont(font).Add(text, hash, width);
  } else {
    widths.Add(text, hash, width);
  }
  // After a clear this sets the count to 1, matching the one entry just added.
  ++FTextWidthCount;
  RecallWidth(text, font, width);
  return width;
}

// Drops the font's recent slots and its table before the font is released, so no width measured
// with it is returned for this handle later. The count falls by the table's size.
void TOrvelCanvas::ReleaseFontCached(TOrvelFontHandle font) {
  for (TRecentWidth& recent : FRecentWidths) {
    if (recent.Font == font) recent = {};
  }
  if (auto found = FTextWidthCache.find(font); found != FTextWidthCache.end()) {
    FTextWidthCount -= found->second.size();
    if (FLastWidths == &found->second) FLastWidths = nullptr;
    FTextWidthCache.erase(found);
  }
  ReleaseFont(font);
}

void TOrvelCanvas::ClearTextWidthCache() {
  FRecentWidths.fill({});
  FLastWidths = nullptr;
  FTextWidthCache.clear();
  FTextWidthCount = 0;
}

void TOrvelCanvas::SetLineStyle(uint8_t cap, uint8_t join) {
  FLineCap = cap;
  FLineJoin = join;
}

void TOrvelCanvas::SetLineDash(std::span<const float> dashes, float offset) {
  FDashArray.assign(dashes.begin(), dashes.end());
  FDashOffset = offset;
}

void TOrvelCanvas::ClearLineDash() {
  FDashArray.clear();
  FDashOffset = 0;
}

bool TOrvelCanvas::AddFontData(const void* /*data*/, size_t /*size*/, TOrvelFontDataHandle& handle) {
  handle = 0;
  return false;
}

void TOrvelCanvas::DrawTextAtBaseline(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                                      const TOrvelWebColor& color, float x, float baseline) {
  // The top is the baseline minus the ascent: baseline 20 and ascent 15 give y 5.
  DrawText(text, font, color, x, baseline - metrics.Ascent, 1000000, metrics.Height);
}

bool TOrvelCanvas::GetImageAspectRatio(TOrvelImageHandle /*image*/, float& ratio) {
  ratio = 0;
  return false;
}

void ForEachTile(float x, float y, float tileW, float tileH, float areaX, float areaY, float areaW, float areaH,
                 int64_t maxTiles, const std::function<void(float tileX, float tileY)>& draw) {
  // Non-positive or NaN tile sizes draw nothing.
  if (!(tileW > 0) || !(tileH > 0)) return;
  // Finds the first and end tile indexes that overlap the area, counted from the origin (x, y).
  // With x 10, tile width 20 and area 0 to 50: first is floor(-10/20) = -1 and end is ceil(40/20)
  // = 2, giving tiles at -10, 10 and 30.
  const double firstColumn = std::floor((static_cast<double>(areaX) - x) / tileW);
  const double endColumn = std::ceil((static_cast<double>(areaX) + areaW - x) / tileW);
  const double firstRow = std::floor((static_cast<double>(areaY) - y) / tileH);
  const double endRow = std::ceil((static_cast<double>(areaY) + areaH - y) / tileH);
  const double columns = endColumn - firstColumn;
  const double rows = endRow - firstRow;
  if (!(columns > 0) || !(rows > 0)) return;  // also NaN from an infinite area

  // Counted in integers: a far-away area cannot turn the loop into a float that no longer grows.
  int64_t drawn = 0;
  // drawn counts across all rows, so at most maxTiles tiles are drawn in total.
  for (int64_t row = 0; row < rows && drawn < maxTiles; ++row) {
    const auto tileY = static_cast<float>(y + (firstRow + static_cast<double>(row)) * tileH);
    for (int64_t column = 0; column < columns && drawn < maxTiles; ++column, ++drawn) {
      draw(static_cast<float>(x + (firstColumn + static_cast<double>(column)) * tileW), tileY);
    }
  }
}

void TOrvelCanvas::DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX,
                                  float areaY, float areaW, float areaH) {
  if (image == 0) return;
  ForEachTile(x, y, tileW, tileH, areaX, areaY, areaW, areaH, kMaxTilesPerDraw,
              [&](float tileX, float tileY) { DrawImage(image, tileX, tileY, tileW, tileH); });
}

// Read errors and empty files both give handle 0. Reads are capped at kMaxPictureFileBytes.
TOrvelImageHandle TOrvelCanvas::LoadWebPFile(std::string_view fileName) {
  std::string bytes;
  try {
    bytes = platform::ReadRegularFileBytes(fileName, kMaxPictureFileBytes);
  } catch (const platform::EFileError&) {
    return 0;
  }
  return bytes.empty() ? 0 : DecodeWebPImage(bytes);
}

TOrvelImageHandle TOrvelCanvas::DecodeWebPImage(std::string_view bytes) {
  if (!FWebPDecoder.Decode) return 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  // On success the decoder hands back a buffer with 4 bytes per pixel. The buffer goes to the
  // decoder's Free whether or not CreateImage succeeds.
  if (!FWebPDecoder.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, pixels)) {
    return 0;
  }
  const TOrvelImageHandle image = pixels ? CreateImage(width, height, pixels, 4 * width) : 0;
  if (FWebPDecoder.Free) FWebPDecoder.Free(pixels);
  return image;
}

TOrvelImageHandle TOrvelCanvas::LoadImageBytes(std::string_view bytes) {
  if (bytes.empty()) return 0;
  if (const TOrvelImageHandle image = LoadImageStream(bytes)) return image;
  // Only WebP data reaches the WebP decoder, which loads its library on first use.
  if (IsWebPData(bytes)) {
    if (const TOrvelImageHandle image = DecodeWebPImage(bytes)) return image;
  }
  return ReadRasterImage(bytes);
}

// Without a resolver, a reference that begins with two slashes or backslashes resolves to an empty
// name. Any other reference is returned as it stands.
std::string TOrvelCanvas::ResolveImageFile(std::string_view reference) {
  if (FImageFileResolver) return FImageFileResolver(reference);
  auto slash = [](char c) { return c == '/' || c == '\\'; };
  if (reference.size() >= 2 && slash(reference[0]) && slash(reference[1])) return {};
  return std::string(reference);
}

TOrvelImageHandle TOrvelCanvas::AdoptImage(TOrvelPixels&& pixels) {
  // Any larger width would overflow the stride 4 * Width.
  if (pixels.Width > std::numeric_limits<int32_t>::max() / 4) return 0;  // a stride beyond its field
  return CreateImage(pixels.Width, pixels.Height, pixels.Bgra.data(), 4 * pixels.Width);
}

TOrvelImageHandle TOrvelCanvas::ReadRasterImage(std::string_view bytes) {
  if (!FRasterImageReader) return 0;
  TOrvelRasterImage raster;
  if (!FRasterImageReader(bytes, raster) || raster.Width < 1 || raster.Height < 1) return 0;
  // A reader that reports more pixels than it gave is not trusted with them.
  const auto holdsPixels = [&](size_t values) {
    // Dividing avoids overflow in Width * Height * 4. With width 3 and height 2, 23 values give 23
    // / 4 / 3 = 1 < 2 and are rejected.
    return values / 4 / static_cast<size_t>(raster.Width) >= static_cast<size_t>(raster.Height);
  };
  // Pixels in the canvas's own form are taken over as they are.
  if (!raster.Bgra.empty()) {
    if (!holdsPixels(raster.Bgra.size())) return 0;
    // Trims any values beyond Width * Height pixels.
    raster.Bgra.resize(4 * static_cast<size_t>(raster.Width) * static_cast<size_t>(raster.Height));
    return AdoptImage({raster.Width, raster.Height, std::move(raster.Bgra)});
  }
  if (!holdsPixels(raster.Pixels.size())) return 0;
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0, stride = 0;
  // Pixels in any other form are converted to premultiplied BGRA first.
  if (!ImageToPremultipliedBgra({raster.Width, raster.Height, raster.Pixels.data()}, pixels, width, height, stride)) {
    return 0;
  }
  return CreateImage(width, height, pixels.data(), stride);
}

void TOrvelCanvas::GetScale(float& sx, float& sy) {
  sx = 1;
  sy = 1;
}

void TOrvelCanvas::DiscardPath() { BeginPath(); }

template <class TLayer>
void TOrvelCanvas::FillPathGradient(const TLayer& gradient, uint8_t fillRule) {
  SaveState();
  ClipToPath(fillRule);
  const TOrvelBorderRadii noRadii;
  auto fill = [&](float x, float y, float w, float h) {
    // Any layer type other than the linear one is filled as radial.
    if constexpr (std::is_same_v<TLayer, TOrvelLinearGradientLayer>) {
      FillLinearGradient(x, y, w, h, noRadii, gradient);
    } else {
      FillRadialGradient(x, y, w, h, noRadii, gradient);
    }
  };
  if (gradient.UsesBoundingBox) {
    const float* m = gradient.BoundingBoxTransform;
    // The transform maps the gradient's unit box onto the path's box. The rectangle from -1 to 2
    // covers that box with one box-width to spare on each side.
    Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
    fill(-1, -1, 3, 3);
  } else {
    fill(-1000000, -1000000, 2000000, 2000000);
  }
  RestoreState();
}

void TOrvelCanvas::FillPathLinearGradient(const TOrvelLinearGradientLayer& gradient, uint8_t fillRule) {
  FillPathGradient(gradient, fillRule);
}

void TOrvelCanvas::FillPathRadialGradient(const TOrvelRadialGradientLayer& gradient, uint8_t fillRule) {
  FillPathGradient(gradient, fillRule);
}

// Gradient strokes are not drawn. The path is still discarded so it does not carry into the next
// path.
void TOrvelCanvas::StrokePathLinearGradient(const TOrvelLinearGradientLayer& /*gradient*/, float /*width*/) {
  DiscardPath();
}

void TOrvelCanvas::StrokePathRadialGradient(const TOrvelRadialGradientLayer& /*gradient*/, float /*width*/) {
  DiscardPath();
}

}  // namespace orvel
