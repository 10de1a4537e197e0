// SVG images on the Direct2D canvas: an SVG document loaded into the SVG renderer, which draws it on
// this canvas as vectors whenever the image is drawn.
#include "engine/paint/d2d/D2DInternal.h"
// (D2DInternal.h first: it includes the Windows headers and takes their macros away.)

namespace orvel {

TOrvelImageHandle TOrvelD2DCanvas::RegisterSvgImage(std::unique_ptr<TOrvelSvgImage> svg) {
  if (!svg) return 0;
  auto image = std::make_unique<TOrvelD2DImage>();
  image->Width = svg->Width;
  image->Height = svg->Height;
  image->Svg = std::move(svg);
  return RegisterImage(std::move(image));
}

TOrvelImageHandle TOrvelD2DCanvas::LoadSvgImage(std::string_view data) {
  return RegisterSvgImage(TOrvelSvgImage::Load(*this, data));
}

TOrvelImageHandle TOrvelD2DCanvas::LoadSvgFile(const std::string& fileName) {
  return RegisterSvgImage(LoadSvgImageFile(*this, FSvgNesting, fileName));
}

bool TOrvelD2DCanvas::GetImageAspectRatio(TOrvelImageHandle image, float& ratio) {
  const TOrvelD2DImage* record = FindImage(image);
  if (record == nullptr || !record->Svg || !record->Svg->HasAspectRatio || !(record->Svg->AspectRatio > 0)) {
    return TOrvelCanvas::GetImageAspectRatio(image, ratio);
  }
  ratio = record->Svg->AspectRatio;
  return true;
}

void TOrvelD2DCanvas::DrawSvgImage(TOrvelD2DImage& image, float x, float y, float w, float h) {
  FSvgNesting.Draw(*image.Svg, x, y, w, h);
}

}  // namespace orvel
