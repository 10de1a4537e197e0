/*
 * Renders one input through a view core that reads its client size and DPI scale from the local
 * width, height and scale through lambdas, so changing those locals changes what the view reports.
 * RenderPage loads the file and then settles the picture size. An SVG takes its own size, or keeps
 * its aspect ratio when only a width is given. A page without a height is painted once in the
 * default view to measure its content, and the view is then resized. SetSize records the device
 * size so that BeginDraw makes a bitmap of exactly that size, which the last paint fills before
 * the PNG is written.
 */
#include "tools/render/PageRender.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/view/HtmlViewCore.h"
#ifdef _WIN32
#include "platform/core/Encoding.h"
#endif

namespace orvel {
namespace {

constexpr float kDefaultWidth = 800;
constexpr float kDefaultHeight = 600;

#ifdef _WIN32
// The full path of a file name as Windows reads it ("/work/a.html" under Wine: "Z:\work\a.html").
std::string FullPath(const std::string& path) {
  const std::wstring wide = platform::Utf8ToWide(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    // When the buffer is too small, GetFullPathNameW returns the size it needs, counting the
    // terminator; otherwise it returns the copied length without it. The loop therefore grows the
    // buffer and tries again until the path fits, and a failure (zero) keeps the path as given.
    const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return platform::WideToUtf8(full);
    }
    full.resize(length);
  }
}

constexpr char kFolderDelimiter = '\\';
#else
std::string FullPath(const std::string& path) { return std::filesystem::absolute(path).lexically_normal().string(); }

constexpr char kFolderDelimiter = '/';
#endif

int32_t DevicePixels(float cssPixels, float scale) {
  // Rounds up so that a fractional size is never cut: 800.5 CSS pixels at scale 1.5 give 1200.75
  // and then 1201 device pixels. The result is clamped to 1..kMaxRenderPixels.
  return std::clamp(static_cast<int32_t>(std::ceil(cssPixels * scale)), 1, kMaxRenderPixels);
}

}  // namespace

void TOrvelBitmapCanvas::SetSize(int32_t width, int32_t height, float scale) {
  FWidth = width;
  FHeight = height;
  TOrvelPictureCanvasBase::SetSize(width, height, scale);
}

void TOrvelBitmapCanvas::BeginDraw(TOrvelDC /*dc*/) {
  if (!BeginDrawBitmap(FWidth, FHeight)) {
    throw std::runtime_error("Cannot make a picture of " + std::to_string(FWidth) + " x " + std::to_string(FHeight) +
                             " pixels");
  }
}

TOrvelPixels RenderPage(const TRenderOptions& options, TOrvelBitmapCanvas& canvas) {
  TOrvelHtmlViewCore view(canvas, TOrvelHostServices::CreateSystem(), std::make_unique<TOrvelManualTimer>(),
                          std::make_unique<TOrvelManualTimer>());
  float width = options.Width.value_or(kDefaultWidth);
  float height = options.Height.value_or(kDefaultHeight);
  const float scale = options.Scale;
  view.OnGetClientWidth = [&] { return width * scale; };
  view.OnGetClientHeight = [&] { return height * scale; };
  view.OnGetDpiScale = [&] { return scale; };
  if (!options.RootFolder.empty()) {
    std::string root = FullPath(options.RootFolder);
    if (!root.ends_with(kFolderDelimiter)) root += kFolderDelimiter;
    view.SetFileRootFolder(root);
  }
  view.LoadFromFile(FullPath(options.Input), "");

  float svgWidth = 0;
  float svgHeight = 0;
  if (view.GetSvgSize(svgWidth, svgHeight)) {
    // An SVG file is fitted into the view: by default the view has the file's own size.
    if (!options.Width) width = svgWidth;
    // Keeps the file's aspect ratio: a 200 x 100 file at width 800 gets height 400.
    if (!options.Height) height = svgHeight * width / svgWidth;
  } else if (!options.Height) {
    // The page laid out in the default view, then shown whole.
    canvas.SetSize(DevicePixels(width, scale), DevicePixels(height, scale), 1);
    view.Paint(0);
    height = std::max(view.GetContentHeight(), 1.0f);
    view.Resize();
  }
  canvas.SetSize(DevicePixels(width, scale), DevicePixels(height, scale), 1);
  view.Paint(0);
  if (!canvas.SaveBitmapPng(options.Output)) throw std::runtime_error("Cannot write " + options.Output);
  return canvas.ReadBitmap();
}

}  // namespace orvel
