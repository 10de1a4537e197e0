/*
 * Loads SVG text into a renderer bound to a canvas and wraps it as an image with a whole-pixel
 * size and a view box ratio. Load runs the renderer's own Load and copies what it found into the
 * image. LoadSvgImageFile asks the nesting whether the file is already drawing before reading it.
 * Draw keeps an image on the nesting's stack only while it renders, so IsDrawing sees exactly the
 * chain of images drawing at that moment.
 */
#include "engine/svg/SvgImage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StrUtils.h"
#include "engine/paint/RasterImage.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

// A size in CSS pixels as whole pixels, halves to even; kept within what an image may measure.
uint32_t WholePixels(float size) {
  // 1 << 24 is 16777216, up to which every whole number is exact in a float, so the rounded value
  // fits a uint32_t; NaN and negatives fail size > 0 and give 0. Under the default rounding mode,
  // 2.5 becomes 2 and 3.5 becomes 4.
  constexpr float kLargest = 1 << 24;
  return size > 0 ? static_cast<uint32_t>(std::nearbyint(std::min(size, kLargest))) : 0;
}

}  // namespace

std::unique_ptr<TOrvelSvgImage> TOrvelSvgImage::Load(TOrvelCanvas& canvas, std::string_view data) {
  if (data.empty()) return nullptr;
  auto svg = std::make_unique<TOrvelSvgCanvasRenderer>(canvas);
  float width = 0;
  float height = 0;
  if (!svg->Load(data, width, height)) return nullptr;
  auto image = std::make_unique<TOrvelSvgImage>();
  image->Width = WholePixels(width);
  image->Height = WholePixels(height);
  // True when the root lacked a positive width or height, so the image's size came from the view
  // box or the defaults.
  image->HasAspectRatio = !svg->HasIntrinsicSize;
  image->AspectRatio = svg->AspectRatio();
  image->Svg = std::move(svg);
  return image;
}

bool TOrvelSvgImageNesting::IsDrawing(std::string_view file) const {
  return std::any_of(FDrawn.begin(), FDrawn.end(),
                     [&](const TOrvelSvgImage* image) { return AsciiSameText(image->File, file); });
}

void TOrvelSvgImageNesting::Draw(const TOrvelSvgImage& image, float x, float y, float w, float h) {
  // Checked before pushing, so at most kMaxDepth images are ever on the stack.
  if (FDrawn.size() >= kMaxDepth) return;
  FDrawn.push_back(&image);
  try {
    image.Svg->Render(x, y, w, h);
  } catch (...) {
    // Popped before rethrowing so the stack still matches the images actually drawing.
    FDrawn.pop_back();
    throw;
  }
  FDrawn.pop_back();
}

std::unique_ptr<TOrvelSvgImage> LoadSvgImageFile(TOrvelCanvas& canvas, const TOrvelSvgImageNesting& nesting,
                                                 const std::string& fileName) {
  // A file that is being drawn is not drawn again inside itself: the reference draws nothing.
  if (nesting.IsDrawing(fileName)) return nullptr;
  std::string text;
  try {
    text = platform::ReadRegularFileBytes(fileName, kMaxPictureFileBytes);
  } catch (const platform::EFileError&) {
    return nullptr;
  }
  std::unique_ptr<TOrvelSvgImage> image = TOrvelSvgImage::Load(canvas, text);
  // Set only on success; IsDrawing compares against this path.
  if (image) image->File = fileName;
  return image;
}

}  // namespace orvel
