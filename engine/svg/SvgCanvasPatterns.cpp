// Pattern fills of the canvas back end: the pattern's content drawn in every tile that covers the
// filled shape, or once into an offscreen tile that the canvas repeats; or the pattern's image.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "engine/svg/SvgRendererInternal.h"

namespace orvel {
namespace {

// The pixels an offscreen tile of that length needs at that scale, 1 to kSvgMaxPatternTilePixels.
int32_t TilePixels(float length, float scale) {
  const double pixels = std::ceil(static_cast<double>(length) * scale);
  return pixels >= 1 ? static_cast<int32_t>(std::min<double>(pixels, kSvgMaxPatternTilePixels)) : 1;  // NaN gives 1
}

// Calls draw(x, y) with the top-left corner of every tile of the grid, row by row from the top,
// until it answers false.
template <typename Grid, typename Draw>
void ForEachTile(const Grid& grid, const TOrvelPosition& tile, Draw&& draw) {
  for (double row = 0; row < grid.Rows; ++row) {
    const auto y = static_cast<float>((grid.FirstRow + row) * tile.Height + tile.Y);
    for (double column = 0; column < grid.Columns; ++column) {
      if (!draw(static_cast<float>((grid.FirstColumn + column) * tile.Width + tile.X), y)) return;
    }
  }
}

}  // namespace

void TOrvelSvgCanvasRenderer::FillWithPattern(const TOrvelSvgState& State, bool EvenOdd) {
  TOrvelSvgPatternInfo pattern;
  if (!ResolvePattern(State.FillServer, pattern) || !HasBounds) {
    Canvas.DiscardPath();
    return;
  }
  // The content, unless pattern fills are nested too deeply for it; else the pattern's image.
  const bool drawContent = pattern.HasContent && pattern.ContentElement && PatternDepth < kSvgMaxPatternDepth;
  const TOrvelImageHandle image = drawContent || pattern.ImageHref.empty() ? 0 : LoadImage(pattern.ImageHref);
  TOrvelPosition bounds = BoundsRect();
  const TOrvelPosition tile =
      pattern.UserSpaceOnUse ? TOrvelPosition{pattern.X, pattern.Y, pattern.Width, pattern.Height}
                             : TOrvelPosition{pattern.X * bounds.Width + bounds.X, pattern.Y * bounds.Height + bounds.Y,
                                              pattern.Width * bounds.Width, pattern.Height * bounds.Height};
  // A tile too small to be told from 0 (a tiny fraction of a tiny box) cannot be counted either.
  if ((!drawContent && image == 0) || !(bounds.Width > 0 && bounds.Height > 0) ||
      !(tile.Width > 0 && tile.Height > 0)) {
    Canvas.DiscardPath();
    return;
  }

  Canvas.SaveState();
  TSvgScopeExit restore([this] { Canvas.RestoreState(); });
  Canvas.ClipToPath(EvenOdd ? kFillRuleEvenOdd : kFillRuleNonZero);
  const bool faded = State.FillOpacity < 1;
  if (faded) Canvas.PushOpacity(State.FillOpacity);
  TSvgScopeExit unfade([this, faded] {
    if (faded) Canvas.PopOpacity();
  });
  if (pattern.HasTransform) {
    Transform(pattern.Transform);
    InverseMapRect(pattern.Transform, bounds.X, bounds.Y, bounds.Width, bounds.Height);
  }

  // The tiles that cover the bounds, numbered from the tile at the pattern's origin.
  TTileGrid grid;
  grid.FirstColumn = std::floor((static_cast<double>(bounds.X) - tile.X) / tile.Width);
  grid.FirstRow = std::floor((static_cast<double>(bounds.Y) - tile.Y) / tile.Height);
  grid.Columns = std::ceil((static_cast<double>(bounds.Right()) - tile.X) / tile.Width) - grid.FirstColumn;
  grid.Rows = std::ceil((static_cast<double>(bounds.Bottom()) - tile.Y) / tile.Height) - grid.FirstRow;
  if (drawContent) {
    DrawPatternContent(pattern, tile, bounds, grid);
  } else {
    DrawPatternImage(pattern, image, tile, bounds, grid);
  }
  unfade.Close();
  restore.Close();
}

void TOrvelSvgCanvasRenderer::DrawPatternContent(const TOrvelSvgPatternInfo& Pattern, const TOrvelPosition& Tile,
                                                 const TOrvelPosition& Bounds, const TTileGrid& Grid) {
  // The content builds paths of its own: the shape's recorded path waits until it is done.
  ++PatternDepth;
  TRecordedPath shapePath = TakeRecordedPath();
  TSvgScopeExit leave([&] {
    PutRecordedPath(std::move(shapePath));
    --PatternDepth;
  });

  float scaleX = 1;
  float scaleY = 1;
  Canvas.GetScale(scaleX, scaleY);
  // No more pixels than the tile covers on the device, nor than the rendering's box has: a larger
  // tile cannot be seen whole.
  const int32_t pixelWidth = std::min(TilePixels(Tile.Width, scaleX), ViewportPixelWidth);
  const int32_t pixelHeight = std::min(TilePixels(Tile.Height, scaleY), ViewportPixelHeight);
  if (Grid.Count() > kSvgPatternTilesDrawnDirectly) {
    // The same content at the same pixel size, tile size and content transform draws the same tile.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(Pattern.ContentElement));
    const bool boxContent = Pattern.ContentObjectBoundingBox && !Pattern.HasViewBox;
    for (const float number :
         {static_cast<float>(PatternDepth), static_cast<float>(pixelWidth), static_cast<float>(pixelHeight), Tile.Width,
          Tile.Height, Pattern.HasViewBox ? Pattern.ViewBoxX : 0, Pattern.HasViewBox ? Pattern.ViewBoxY : 0,
          Pattern.HasViewBox ? Pattern.ViewBoxWidth : 0, Pattern.HasViewBox ? Pattern.ViewBoxHeight : 0,
          boxContent ? Bounds.Width : 0, boxContent ? Bounds.Height : 0}) {
      key += ' ' + std::to_string(std::bit_cast<uint32_t>(number));
    }
    TOrvelImageHandle tileImage = 0;
    bool rendered = false;
    if (const auto cached = PatternTiles.find(key); cached != PatternTiles.end()) {
      tileImage = cached->second;
      rendered = true;
    } else if (Canvas.BeginOffscreen(pixelWidth, pixelHeight)) {
      OrvelWork.TilePixels += static_cast<uint64_t>(pixelWidth) * static_cast<uint64_t>(pixelHeight);
      // Rendered once; the canvas repeats the tile over the whole grid.
      try {
        Canvas.Transform(static_cast<float>(pixelWidth) / Tile.Width, 0, 0,
                         static_cast<float>(pixelHeight) / Tile.Height, 0, 0);
        ApplyPatternContentTransform(Pattern, Tile, Bounds);
        RenderPatternContent(Pattern.ContentElement);
      } catch (...) {
        // The canvas goes back to its own target before the states around it are restored.
        try {
          Canvas.ReleaseImage(Canvas.EndOffscreen());
        } catch (...) {  // NOLINT(bugprone-empty-catch): the exception already passing is the one to report
        }
        throw;
      }
      tileImage = Canvas.EndOffscreen();
      // Kept, also when the canvas made no image, so that the tile is not rendered again.
      PatternTiles.emplace(key, tileImage);
      rendered = true;
    }
    if (tileImage != 0) {
      Canvas.DrawImageTiled(tileImage, Tile.X, Tile.Y, Tile.Width, Tile.Height,
                            static_cast<float>(Grid.FirstColumn * Tile.Width + Tile.X),
                            static_cast<float>(Grid.FirstRow * Tile.Height + Tile.Y),
                            static_cast<float>(Grid.Columns * Tile.Width), static_cast<float>(Grid.Rows * Tile.Height));
    }
    // A canvas that cannot make the offscreen tile (or another one inside it) gets every tile drawn.
    if (rendered) {
      leave.Close();
      return;
    }
  }
  if (Grid.DrawableOneByOne()) {
    ForEachTile(Grid, Tile, [&](float x, float y) {
      // Content drawn in tiles counts against the walk's budget of expanded elements; once it is
      // spent, the remaining tiles would draw nothing.
      if (ExpansionSpent()) return false;
      Canvas.SaveState();
      TSvgScopeExit restore([this] { Canvas.RestoreState(); });
      Canvas.Transform(1, 0, 0, 1, x, y);
      Canvas.BeginPath();
      Canvas.MoveTo(0, 0);
      Canvas.LineTo(Tile.Width, 0);
      Canvas.LineTo(Tile.Width, Tile.Height);
      Canvas.LineTo(0, Tile.Height);
      Canvas.ClosePath();
      Canvas.ClipToPath(kFillRuleNonZero);
      ApplyPatternContentTransform(Pattern, Tile, Bounds);
      RenderPatternContent(Pattern.ContentElement);
      restore.Close();
      return true;
    });
  }
  leave.Close();
}

void TOrvelSvgCanvasRenderer::ApplyPatternContentTransform(const TOrvelSvgPatternInfo& Pattern,
                                                           const TOrvelPosition& Tile, const TOrvelPosition& Bounds) {
  if (Pattern.HasViewBox) {
    // The view box stretched onto the tile; no aspect-ratio rule.
    const float sx = Tile.Width / Pattern.ViewBoxWidth;
    const float sy = Tile.Height / Pattern.ViewBoxHeight;
    Canvas.Transform(sx, 0, 0, sy, -Pattern.ViewBoxX * sx, -Pattern.ViewBoxY * sy);
  } else if (Pattern.ContentObjectBoundingBox) {
    Canvas.Transform(Bounds.Width, 0, 0, Bounds.Height, 0, 0);
  }
}

void TOrvelSvgCanvasRenderer::DrawPatternImage(const TOrvelSvgPatternInfo& Pattern, TOrvelImageHandle Image,
                                               const TOrvelPosition& Tile, const TOrvelPosition& Bounds,
                                               const TTileGrid& Grid) {
  // The image's box within the tile.
  TOrvelPosition box;
  if (Pattern.HasViewBox) {
    const float sx = Tile.Width / Pattern.ViewBoxWidth;
    const float sy = Tile.Height / Pattern.ViewBoxHeight;
    box = {(Pattern.ImageX - Pattern.ViewBoxX) * sx, (Pattern.ImageY - Pattern.ViewBoxY) * sy, Pattern.ImageWidth * sx,
           Pattern.ImageHeight * sy};
  } else if (Pattern.ContentObjectBoundingBox) {
    // Fractions of the tile; larger sizes are not read as fractions and leave the box empty.
    if (Pattern.ImageWidth <= 1.01f && Pattern.ImageHeight <= 1.01f) {
      box = {Pattern.ImageX * Tile.Width, Pattern.ImageY * Tile.Height, Pattern.ImageWidth * Tile.Width,
             Pattern.ImageHeight * Tile.Height};
    }
  } else {
    box = {Pattern.ImageX, Pattern.ImageY, Pattern.ImageWidth, Pattern.ImageHeight};
  }
  if (box.Width <= 0 || box.Height <= 0) box = {0, 0, Tile.Width, Tile.Height};

  if (std::fabs(box.X) < 0.001f && std::fabs(box.Y) < 0.001f && std::fabs(box.Width - Tile.Width) < 0.001f &&
      std::fabs(box.Height - Tile.Height) < 0.001f) {
    Canvas.DrawImageTiled(Image, Tile.X, Tile.Y, Tile.Width, Tile.Height, Bounds.X, Bounds.Y, Bounds.Width,
                          Bounds.Height);
  } else if (Grid.DrawableOneByOne()) {
    ForEachTile(Grid, Tile, [&](float x, float y) {
      Canvas.DrawImage(Image, x + box.X, y + box.Y, box.Width, box.Height);
      return true;
    });
  }
}

void TOrvelSvgCanvasRenderer::RenderPatternContent(const TDOMElement* PatternElement) {
  // Styled from the root: the state of the shape that uses the pattern is not inherited.
  RenderChildren(PatternElement, RootState);
}

void TOrvelSvgCanvasRenderer::InverseMapRect(const TOrvelSvgMatrix& M, float& X, float& Y, float& W, float& H) {
  const double det = static_cast<double>(M.A) * M.D - static_cast<double>(M.B) * M.C;
  if (std::fabs(det) < 1e-10) return;
  const double a = M.D / det;
  const double b = -M.B / det;
  const double c = -M.C / det;
  const double d = M.A / det;
  const double e = (static_cast<double>(M.C) * M.F - static_cast<double>(M.D) * M.E) / det;
  const double f = (static_cast<double>(M.B) * M.E - static_cast<double>(M.A) * M.F) / det;
  double minX = a * X + c * Y + e;
  double minY = b * X + d * Y + f;
  double maxX = minX;
  double maxY = minY;
  auto extend = [&](double x, double y) {
    minX = std::min(minX, a * x + c * y + e);
    minY = std::min(minY, b * x + d * y + f);
    maxX = std::max(maxX, a * x + c * y + e);
    maxY = std::max(maxY, b * x + d * y + f);
  };
  extend(static_cast<double>(X) + W, Y);
  extend(X, static_cast<double>(Y) + H);
  extend(static_cast<double>(X) + W, static_cast<double>(Y) + H);
  X = static_cast<float>(minX);
  Y = static_cast<float>(minY);
  W = static_cast<float>(maxX - minX);
  H = static_cast<float>(maxY - minY);
}

}  // namespace orvel
