#pragma once
// Orvel.CanvasImages: the images a drawing canvas keeps behind its image handles, pictures of pixels
// and SVG documents alike. The Direct2D and raster canvases keep theirs the same way and differ only
// in how they draw a picture, so each derives its own record from TOrvelCanvasImage and keeps the
// records in a TOrvelCanvasImageTable. (It lives beside the SVG image because a record may hold one.)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/paint/Canvas.h"
#include "engine/svg/SvgImage.h"

namespace orvel {

// A picture of an SVG image rendered at one size in device pixels, to repeat as a bitmap.
struct TOrvelSvgTilePicture {
  int32_t Width = 0;
  int32_t Height = 0;
  TOrvelImageHandle Image = 0;  // a pixel image of the same canvas, released with the SVG image
};

// What every canvas image holds: pixels given to the canvas or drawn offscreen (premultiplied BGRA,
// rows of 4 x Width bytes without padding), or an SVG document drawn as vectors.
struct TOrvelCanvasImage {
  std::vector<uint8_t> Pixels;
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::unique_ptr<TOrvelSvgImage> Svg;
  // The pictures an SVG image was tiled with, the latest last (a few sizes at most).
  std::vector<TOrvelSvgTilePicture> TilePictures;
};

// An SVG image tiled over more tiles than this is rendered once into a picture that is repeated;
// fewer tiles are each drawn as vectors, clipped to the tile as the picture is.
inline constexpr int64_t kSvgTilesDrawnAsVectors = 4;
// The sizes of tile pictures an SVG image keeps; a new size beyond them replaces the oldest.
inline constexpr size_t kSvgTilePictureSizes = 4;
// A tile picture is at most this many device pixels on each side; a larger tile is drawn as vectors.
inline constexpr int32_t kSvgMaxTilePictureSide = 4096;

// The records of a canvas by handle. Handles count up from 1 and are never given out twice.
template <class TRecord>
class TOrvelCanvasImageTable {
 public:
  // The record behind a handle; null for 0 or a released one.
  TRecord* Find(TOrvelImageHandle image) const {
    const auto found = FRecords.find(image);
    return found == FRecords.end() ? nullptr : found->second.get();
  }

  TOrvelImageHandle Add(std::unique_ptr<TRecord> record) {
    const TOrvelImageHandle handle = ++FLast;
    FRecords.emplace(handle, std::move(record));
    return handle;
  }

  // A record of the SVG image, as large as its document; 0 for none.
  TOrvelImageHandle AddSvg(std::unique_ptr<TOrvelSvgImage> svg) {
    if (!svg) return 0;
    auto record = std::make_unique<TRecord>();
    record->Width = svg->Width;
    record->Height = svg->Height;
    record->Svg = std::move(svg);
    return Add(std::move(record));
  }

  // A record of a copy of width x height pixels whose rows start stride bytes apart; 0 without
  // pixels, for a size of 0 or less, or for rows closer together than a row is long.
  TOrvelImageHandle AddCopy(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) {
    if (width <= 0 || height <= 0 || pixels == nullptr || stride < static_cast<int64_t>(width) * 4) return 0;
    return AddPixels(CopyPixelRows(pixels, width, height, stride));
  }

  // A record that takes the pixels over (what an offscreen drawing left); 0 when there are none.
  TOrvelImageHandle AddPixels(TOrvelPixels pixels) {
    if (pixels.Bgra.empty()) return 0;
    auto record = std::make_unique<TRecord>();
    record->Width = static_cast<uint32_t>(pixels.Width);
    record->Height = static_cast<uint32_t>(pixels.Height);
    record->Pixels = std::move(pixels.Bgra);
    return Add(std::move(record));
  }

  void Release(TOrvelImageHandle image) {
    // The record leaves the table before it is destroyed: an SVG image's renderer releases its own
    // images through the canvas, and so through this table, as it goes.
    const auto released = FRecords.extract(image);
    if (released.empty()) return;
    for (const TOrvelSvgTilePicture& picture : released.mapped()->TilePictures) Release(picture.Image);
  }

  // Releases every record one by one, so that an SVG image's own images go the same way. The
  // canvas calls this while it is still whole.
  void ReleaseAll() {
    while (!FRecords.empty()) Release(FRecords.begin()->first);
  }

  // The size in pixels; 0 x 0 for an unknown handle.
  void GetSize(TOrvelImageHandle image, float& width, float& height) const {
    const TRecord* record = Find(image);
    width = record ? static_cast<float>(record->Width) : 0;
    height = record ? static_cast<float>(record->Height) : 0;
  }

  // The ratio of an SVG image's view box when its root gave no width and height; false for any
  // other image, whose ratio is its size's.
  bool GetSvgAspectRatio(TOrvelImageHandle image, float& ratio) const {
    const TRecord* record = Find(image);
    if (record == nullptr || !record->Svg || !record->Svg->HasAspectRatio || !(record->Svg->AspectRatio > 0)) {
      return false;
    }
    ratio = record->Svg->AspectRatio;
    return true;
  }

  // Calls visit(record) for every record.
  template <class TVisitFn>
  void ForEach(TVisitFn visit) {
    for (auto& [handle, record] : FRecords) visit(*record);
  }

 private:
  std::unordered_map<TOrvelImageHandle, std::unique_ptr<TRecord>> FRecords;
  TOrvelImageHandle FLast = 0;
};

// Tiles an SVG image of the table as a bitmap: the document is rendered once at the tile's size in
// device pixels (kept with the image for later tilings at that size) and that picture is repeated
// like any pixel image, so a background of thousands of tiles costs one rendering. False, having
// drawn nothing, when the tiling should draw every tile as vectors: few tiles, a tile larger than
// kSvgMaxTilePictureSide, or a canvas that cannot draw offscreen here.
template <class TRecord>
bool DrawSvgTilesAsPicture(TOrvelCanvas& canvas, TOrvelCanvasImageTable<TRecord>& images, TOrvelImageHandle image,
                           float x, float y, float tileW, float tileH, float areaX, float areaY, float areaW,
                           float areaH) {
  const TRecord* record = images.Find(image);
  if (record == nullptr || !record->Svg || !(tileW > 0) || !(tileH > 0)) return false;
  const double columns = std::ceil((static_cast<double>(areaX) + areaW - x) / tileW) -
                         std::floor((static_cast<double>(areaX) - x) / tileW);
  const double rows = std::ceil((static_cast<double>(areaY) + areaH - y) / tileH) -
                      std::floor((static_cast<double>(areaY) - y) / tileH);
  if (!(columns * rows > static_cast<double>(kSvgTilesDrawnAsVectors))) return false;
  float scaleX = 1;
  float scaleY = 1;
  canvas.GetScale(scaleX, scaleY);
  // Whole device pixels; a size a rounding error above a whole number is that number.
  const double pixelWidth = std::max(1.0, std::ceil(static_cast<double>(tileW) * scaleX - 1e-3));
  const double pixelHeight = std::max(1.0, std::ceil(static_cast<double>(tileH) * scaleY - 1e-3));
  if (!(pixelWidth <= kSvgMaxTilePictureSide && pixelHeight <= kSvgMaxTilePictureSide)) return false;
  const auto width = static_cast<int32_t>(pixelWidth);
  const auto height = static_cast<int32_t>(pixelHeight);

  TOrvelImageHandle picture = 0;
  for (const TOrvelSvgTilePicture& kept : record->TilePictures) {
    if (kept.Width == width && kept.Height == height) picture = kept.Image;
  }
  if (picture == 0) {
    if (!canvas.BeginOffscreen(width, height)) return false;
    try {
      canvas.DrawImage(image, 0, 0, static_cast<float>(width), static_cast<float>(height));
    } catch (...) {
      canvas.ReleaseImage(canvas.EndOffscreen());
      throw;
    }
    picture = canvas.EndOffscreen();
    if (picture == 0) return false;
    // Found again: the rendering may have loaded images into the table.
    TRecord* kept = images.Find(image);
    if (kept == nullptr) {
      canvas.ReleaseImage(picture);
      return false;
    }
    if (kept->TilePictures.size() >= kSvgTilePictureSizes) {
      canvas.ReleaseImage(kept->TilePictures.front().Image);
      kept->TilePictures.erase(kept->TilePictures.begin());
    }
    kept->TilePictures.push_back({width, height, picture});
  }
  canvas.DrawImageTiled(picture, x, y, tileW, tileH, areaX, areaY, areaW, areaH);
  return true;
}

// Tiles an SVG image of the table: as one picture repeated (DrawSvgTilesAsPicture), else tile by
// tile as vectors, each tile clipped to its own rectangle. Either way a drawing that reaches past
// its view box is cut at the edge of its tile, as the picture cuts it, instead of spilling into the
// neighbouring tiles: the pixels do not depend on how many tiles the area holds.
template <class TRecord>
void DrawSvgTiles(TOrvelCanvas& canvas, TOrvelCanvasImageTable<TRecord>& images, TOrvelImageHandle image, float x,
                  float y, float tileW, float tileH, float areaX, float areaY, float areaW, float areaH) {
  if (DrawSvgTilesAsPicture(canvas, images, image, x, y, tileW, tileH, areaX, areaY, areaW, areaH)) return;
  ForEachTile(x, y, tileW, tileH, areaX, areaY, areaW, areaH, TOrvelCanvas::kMaxTilesPerDraw,
              [&](float tileX, float tileY) {
                canvas.SaveState();
                canvas.ClipRect(TOrvelPosition::Create(tileX, tileY, tileW, tileH), TOrvelBorderRadii());
                try {
                  canvas.DrawImage(image, tileX, tileY, tileW, tileH);
                } catch (...) {
                  canvas.RestoreState();
                  throw;
                }
                canvas.RestoreState();
              });
}

}  // namespace orvel
