#pragma once
// The page renderer behind tools/render: an HTML page or an SVG file drawn through the view core
// and the native host, offscreen, into a PNG. Tests and people use it to look at what the engine
// draws (its command line: RenderArguments.h). On Windows it draws on the Direct2D canvas (COM
// must be initialised on the thread); natively on the raster canvas, which finds its fonts with
// fontconfig (FONTCONFIG_FILE chooses the configuration, as for every fontconfig program).
#include <cstdint>

#include "tools/render/RenderArguments.h"
#ifdef _WIN32
#include "engine/paint/d2d/D2DCanvas.h"
#else
#include "engine/paint/raster/RasterCanvas.h"
#endif

namespace orvel {

#ifdef _WIN32
using TOrvelPictureCanvasBase = TOrvelD2DCanvas;
#else
using TOrvelPictureCanvasBase = TOrvelRasterCanvas;
#endif

// The canvas painting every frame into a picture of its own, of the size the paint asks for.
class TOrvelBitmapCanvas : public TOrvelPictureCanvasBase {
 public:
  using TOrvelPictureCanvasBase::TOrvelPictureCanvasBase;
  void SetSize(int32_t width, int32_t height, float scale) override;
  // Raises std::runtime_error when the picture cannot be made.
  void BeginDraw(TOrvelDC dc) override;

 private:
  int32_t FWidth = 1;
  int32_t FHeight = 1;
};

// Renders the input on the canvas and writes the PNG; the picture's pixels. Raises what loading the
// file raises (a file that cannot be read, binary content) and std::runtime_error when the picture
// cannot be made or written. One canvas serves any number of pages (making one takes a while).
TOrvelPixels RenderPage(const TRenderOptions& options, TOrvelBitmapCanvas& canvas);

}  // namespace orvel
