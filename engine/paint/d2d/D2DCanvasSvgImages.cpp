// SVG images on the Direct2D canvas: an SVG document loaded into the SVG renderer, which draws it on
// this canvas as vectors whenever the image is drawn.
#include "engine/paint/d2d/D2DInternal.h"
// (D2DInternal.h first: it includes the Windows headers and takes their macros away.)

namespace orvel {

TOrvelImageHandle TOrvelD2DCanvas::LoadSvgImage(std::string_view data) {
  return FImages.AddSvg(TOrvelSvgImage::Load(*this, data));
}

TOrvelImageHandle TOrvelD2DCanvas::LoadSvgFile(const std::string& fileName) {
  return FImages.AddSvg(LoadSvgImageFile(*this, FSvgNesting, fileName));
}

bool TOrvelD2DCanvas::GetImageAspectRatio(TOrvelImageHandle image, float& ratio) {
  return FImages.GetSvgAspectRatio(image, ratio) || TOrvelCanvas::GetImageAspectRatio(image, ratio);
}

void TOrvelD2DCanvas::DrawSvgImage(TOrvelD2DImage& image, float x, float y, float w, float h) {
  FSvgNesting.Draw(*image.Svg, x, y, w, h);
}

}  // namespace orvel
