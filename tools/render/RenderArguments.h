#pragma once
// The command line of tools/render:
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

}  // namespace orvel
