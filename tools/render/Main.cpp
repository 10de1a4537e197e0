// render [--width W] [--height H] [--scale S] [--root DIR] IN OUT.png: an HTML page or an SVG file
// drawn by the engine into a PNG (see PageRender.h).
#ifdef _WIN32
#include <objbase.h>
#endif

#include <cstdio>
#include <exception>

#include "platform/core/Environment.h"
#include "tools/render/PageRender.h"

int main() {
#ifdef _WIN32
  const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
#endif
  int result = 0;
  try {
    const orvel::TRenderOptions options = orvel::ParseRenderArguments(platform::CommandLineArguments());
    orvel::TOrvelBitmapCanvas canvas;
    const orvel::TOrvelPixels pixels = orvel::RenderPage(options, canvas);
    std::printf("%s: %d x %d pixels\n", options.Output.c_str(), pixels.Width, pixels.Height);
  } catch (const orvel::ERenderUsage& e) {
    std::fprintf(stderr, "render: %s\nusage: render [--width W] [--height H] [--scale S] [--root DIR] IN OUT.png\n",
                 e.what());
    result = 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render: %s\n", e.what());
    result = 1;
  }
#ifdef _WIN32
  if (initialised) CoUninitialize();
#endif
  return result;
}
