// SVG images on the Direct2D canvas: an SVG document loaded into the SVG renderer, which draws it on
// this canvas as vectors whenever the image is drawn.
#include "engine/paint/d2d/D2DInternal.h"
// (D2DInternal.h first: it includes the Windows headers and takes their macros away.)

#include <algorithm>
#include <cmath>

#include "engine/base/StrUtils.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

// A size in CSS pixels as whole pixels, halves to even; kept within what an image may measure.
uint32_t WholePixels(float size) {
  constexpr float kLargest = 1 << 24;
  return size > 0 ? static_cast<uint32_t>(std::nearbyint(std::min(size, kLargest))) : 0;
}

}  // namespace

TOrvelImageHandle TOrvelD2DCanvas::LoadSvgImage(std::string_view data) {
  if (data.empty()) return 0;
  auto svg = std::make_unique<TOrvelSvgCanvasRenderer>(*this);
  float width = 0;
  float height = 0;
  if (!svg->Load(data, width, height)) return 0;
  auto image = std::make_unique<TOrvelD2DImage>();
  image->Width = WholePixels(width);
  image->Height = WholePixels(height);
  image->HasAspectRatio = !svg->HasIntrinsicSize;
  image->AspectRatio = svg->AspectRatio();
  image->Svg = std::move(svg);
  return RegisterImage(std::move(image));
}

TOrvelImageHandle TOrvelD2DCanvas::LoadSvgFile(const std::string& fileName) {
  // A file that is being drawn is not drawn again inside itself: the reference draws nothing.
  const bool drawn = std::any_of(FSvgImagesDrawn.begin(), FSvgImagesDrawn.end(),
                                 [&](const TOrvelD2DImage* image) { return AsciiSameText(image->SvgFile, fileName); });
  if (drawn) return 0;
  std::string text;
  try {
    text = platform::ReadFileBytes(fileName);
  } catch (const platform::EFileError&) {
    return 0;
  }
  const TOrvelImageHandle image = LoadSvgImage(text);
  if (TOrvelD2DImage* record = FindImage(image)) record->SvgFile = fileName;
  return image;
}

bool TOrvelD2DCanvas::GetImageAspectRatio(TOrvelImageHandle image, float& ratio) {
  const TOrvelD2DImage* record = FindImage(image);
  if (record == nullptr || !record->Svg || !record->HasAspectRatio || !(record->AspectRatio > 0)) {
    return TOrvelCanvas::GetImageAspectRatio(image, ratio);
  }
  ratio = record->AspectRatio;
  return true;
}

void TOrvelD2DCanvas::DrawSvgImage(TOrvelD2DImage& image, float x, float y, float w, float h) {
  if (FSvgImagesDrawn.size() >= kMaxSvgImageNesting) return;
  FSvgImagesDrawn.push_back(&image);
  try {
    image.Svg->Render(x, y, w, h);
  } catch (...) {
    FSvgImagesDrawn.pop_back();
    throw;
  }
  FSvgImagesDrawn.pop_back();
}

}  // namespace orvel
