#pragma once
// Orvel.SvgImage: an SVG document used as an image of a canvas. The canvas keeps one per image
// handle and draws it through the SVG renderer on itself, as vectors, whenever the image is drawn.
// Both canvases (Direct2D and raster) keep their SVG images this way.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/paint/Canvas.h"
#include "engine/svg/SvgRendererCanvas.h"

namespace orvel {

struct TOrvelSvgImage {
  // The loaded document, drawing on the canvas that made the image; it releases its own images and
  // font through that canvas when it goes.
  std::unique_ptr<TOrvelSvgCanvasRenderer> Svg;
  uint32_t Width = 0;  // the document's size, rounded to whole pixels (halves to even)
  uint32_t Height = 0;
  bool HasAspectRatio = false;  // the root gave no width and height: the view box's ratio counts
  float AspectRatio = 0;        // view box width / height; 0 without a view box height
  std::string File;             // the full path it was loaded from; empty for data

  // The document in the bytes, loaded for drawing on canvas; null when it cannot be loaded.
  static std::unique_ptr<TOrvelSvgImage> Load(TOrvelCanvas& canvas, std::string_view data);
};

// The SVG images a canvas is drawing, outermost first. An SVG image that names another draws it
// inside its own rendering; this keeps that nesting bounded and keeps a file from being loaded
// again inside itself, so an SVG naming itself, or files naming each other, end.
class TOrvelSvgImageNesting {
 public:
  // SVG images draw inside SVG images at most this deep; a deeper one draws nothing.
  static constexpr size_t kMaxDepth = 8;

  // True while the file (compared without regard to ASCII case) is being drawn.
  bool IsDrawing(std::string_view file) const;
  // Renders the image into the box, unless the nesting is already kMaxDepth deep.
  void Draw(const TOrvelSvgImage& image, float x, float y, float w, float h);
  size_t Depth() const { return FDrawn.size(); }

 private:
  std::vector<const TOrvelSvgImage*> FDrawn;
};

// The SVG image in the file, unless the nesting is drawing that file already; null when it cannot
// be read or loaded. fileName is the full path.
std::unique_ptr<TOrvelSvgImage> LoadSvgImageFile(TOrvelCanvas& canvas, const TOrvelSvgImageNesting& nesting,
                                                 const std::string& fileName);

}  // namespace orvel
