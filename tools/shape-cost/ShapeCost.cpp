// shape-cost: builds one page of a generated shape (engine/testing/generators/WorkShapes.h) at a size, lays it
// out at 800 px, paints it and hit-tests it where the shape is about that, and prints the engine's
// work counts, then the processor time and the peak resident memory of the whole run (the figures of
// the stress pages: generated-paragraphs 330000, class-rules 10000). Run it under callgrind (or
// /usr/bin/time) at two sizes to see how the cost grows.
//
//   korvane_shape_cost SHAPE SIZE
//   korvane_shape_cost --list
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/WorkShapes.h"

int main(int argc, char** argv) {
  using namespace orvel;
  if (argc == 2 && std::string_view(argv[1]) == "--list") {
    for (const TOrvelWorkShape& shape : WorkShapes())
      std::printf("%.*s\n", static_cast<int>(shape.Name.size()), shape.Name.data());
    return 0;
  }
  int size = 0;
  const std::string_view sizeText = argc == 3 ? argv[2] : "";
  if (argc != 3 || std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size).ec != std::errc() ||
      size <= 0) {
    std::fputs("usage: korvane_shape_cost SHAPE SIZE | --list\n", stderr);
    return 2;
  }
  for (const TOrvelWorkShape& shape : WorkShapes()) {
    if (shape.Name != argv[1]) continue;
    RegisterLayoutClasses();
    TOrvelTestContainer host;
    host.SetViewport(800, 600);
    const std::string page = shape.Make(size);
    const auto document = TOrvelDocument::CreateFromHtml(page, &host, "", "");
    OrvelWork.Reset();
    document->Layout(800);
    if (shape.Paints) document->Draw(0, 0, 0, nullptr);
    if (shape.HitTests) document->OnMouseOver(shape.HitX, shape.HitY, shape.HitX, shape.HitY);
    const TOrvelWorkCounters& work = OrvelWork;
    std::printf(
        "%s %d bytes %zu boxes %llu float-scans %llu line-steps %llu paint-steps %llu hit-steps %llu "
        "grid-cells %llu table-fix-steps %llu colour-points %llu tile-pixels %llu dash-segments %llu ancestor-steps "
        "%llu "
        "height %.0f\n",
        argv[1], size, page.size(), static_cast<unsigned long long>(work.BoxLayouts),
        static_cast<unsigned long long>(work.FloatScans), static_cast<unsigned long long>(work.LineSteps),
        static_cast<unsigned long long>(work.PaintSteps), static_cast<unsigned long long>(work.HitTestSteps),
        static_cast<unsigned long long>(work.GridCells), static_cast<unsigned long long>(work.TableFixSteps),
        static_cast<unsigned long long>(work.ColourPoints), static_cast<unsigned long long>(work.TilePixels),
        static_cast<unsigned long long>(work.DashSegments), static_cast<unsigned long long>(work.AncestorSteps),
        document->GetContentHeight());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    std::printf("processor %.2f s (user %.2f, system %.2f), peak resident %.0f MB\n",
                seconds(usage.ru_utime) + seconds(usage.ru_stime), seconds(usage.ru_utime), seconds(usage.ru_stime),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
  }
  std::fprintf(stderr, "unknown shape %s\n", argv[1]);
  return 2;
}
