#pragma once
// Orvel.CanvasImages: the images a drawing canvas keeps behind its image handles, pictures of pixels
// and SVG documents alike. The Direct2D and raster canvases keep theirs the same way and differ only
// in how they draw a picture, so each derives its own record from TOrvelCanvasImage and keeps the
// records in a TOrvelCanvasImageTable. (It lives beside the SVG image because a record may hold one.)
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/paint/Canvas.h"
#include "engine/svg/SvgImage.h"

namespace orvel {

// What every canvas image holds: pixels given to the canvas or drawn offscreen (premultiplied BGRA,
// rows of 4 x Width bytes without padding), or an SVG document drawn as vectors.
struct TOrvelCanvasImage {
  std::vector<uint8_t> Pixels;
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::unique_ptr<TOrvelSvgImage> Svg;
};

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

}  // namespace orvel
