#pragma once
// The page renderer behind tools/render: an HTML page or an SVG file drawn through the view core
// and the native host on the Direct2D canvas, offscreen, into a PNG. Tests and people use it to look
// at what the engine draws. Windows only; COM must be initialised on the thread.
//
//   render [--width W] [--height H] [--scale S] [--root DIR] IN OUT.png
//
// W and H are the view's size in CSS pixels. The width is 800 by default (an SVG file: its own
// width). Without a height the picture is as tall as the page laid out in an 800 x 600 view (an SVG
// file: its own height, scaled with the width), at most kMaxRenderPixels device pixels. S is the
// device scale (the DPI factor), 1 by default. The page may read local files from its own folder
// tree, or from DIR's when given (pages that share fonts with their neighbours).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/paint/d2d/D2DCanvas.h"

namespace orvel {

// The largest picture side in device pixels; a taller page is cut off there.
inline constexpr int32_t kMaxRenderPixels = 16384;

struct TRenderOptions {
  std::string Input;
  std::string Output;
  std::optional<float> Width;   // CSS pixels
  std::optional<float> Height;  // CSS pixels
  float Scale = 1;
  std::string RootFolder;  // empty: the page's folder
};

// Raised for arguments that do not make a rendering, with a message for the user.
class ERenderUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options of the command line's arguments (without the program name).
TRenderOptions ParseRenderArguments(const std::vector<std::string>& arguments);

// The Direct2D canvas painting every frame into a bitmap of its own, of the size the paint asks for.
class TOrvelBitmapCanvas : public TOrvelD2DCanvas {
 public:
  void SetSize(int32_t width, int32_t height, float scale) override;
  // Raises std::runtime_error when the bitmap cannot be made.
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
