// Pattern fills of the canvas back end: the pattern's content drawn in every tile that covers the
// filled shape, or once into an offscreen tile that the canvas repeats; or the pattern's image.
#include <algorithm>
#include <array>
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

// Replaces the rectangle by the box that encloses its corners mapped by x' = m[0] x + m[2] y + m[4],
// y' = m[1] x + m[3] y + m[5] (in double precision).
void MapCorners(const std::array<double, 6>& m, float& x, float& y, float& w, float& h) {
  double minX = m[0] * x + m[2] * y + m[4];
  double minY = m[1] * x + m[3] * y + m[5];
  double maxX = minX;
  double maxY = minY;
  auto extend = [&](double px, double py) {
    minX = std::min(minX, m[0] * px + m[2] * py + m[4]);
    minY = std::min(minY, m[1] * px + m[3] * py + m[5]);
    maxX = std::max(maxX, m[0] * px + m[2] * py + m[4]);
    maxY = std::max(maxY, m[1] * px + m[3] * py + m[5]);
  };
  extend(static_cast<double>(x) + w, y);
  extend(x, static_cast<double>(y) + h);
  extend(static_cast<double>(x) + w, static_cast<double>(y) + h);
  x = static_cast<float>(minX);
  y = static_cast<float>(minY);
  w = static_cast<float>(maxX - minX);
  h = static_cast<float>(maxY - minY);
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
    Canvas->DiscardPath();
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
    Canvas->DiscardPath();
    return;
  }

  // The shape clips the pattern (a layer, with another one to fade it): what can be seen narrows to
  // its box, and what is painted under it is clipped by its path again (the shape's own paint paid
  // for the first time).
  const TOrvelPosition shapeBox = RecordedDeviceRect(0);
  const auto shapeSteps = static_cast<int64_t>(PathEntries.Size());
  const bool faded = State.FillOpacity < 1;
  if (!SpendWork(LayerWork(shapeBox) * (faded ? 2 : 1))) {
    Canvas->DiscardPath();
    return;
  }
  Canvas->SaveState();
  const TOrvelPosition visible = Visible;
  const size_t openClips = OpenClips.size();
  TSvgScopeExit restore([this, visible, openClips] {
    Canvas->RestoreState();
    Visible = visible;
    OpenClips.resize(openClips);
  });
  Canvas->ClipToPath(EvenOdd ? kFillRuleEvenOdd : kFillRuleNonZero);
  NarrowVisible(shapeBox);
  OpenClips.push_back({shapeSteps, false});
  if (faded) Canvas->PushOpacity(State.FillOpacity);
  TSvgScopeExit unfade([this, faded] {
    if (faded) Canvas->PopOpacity();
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

  if (Grid.Count() > kSvgPatternTilesDrawnDirectly) {
    // Only what the rendering can show of the shape needs tiles: the device box brought into the
    // pattern's space (a transform that flattens everything leaves the bounds as they are).
    TOrvelPosition area = Bounds;
    const TOrvelSvgMatrix device = DeviceMatrix();
    if (std::fabs(static_cast<double>(device.A) * device.D - static_cast<double>(device.B) * device.C) >= 1e-10) {
      TOrvelPosition visible = DeviceBox;
      InverseMapRect(device, visible.X, visible.Y, visible.Width, visible.Height);
      area = Intersection(area, visible);
    }
    if (!(area.Width > 0 && area.Height > 0)) {
      leave.Close();
      return;
    }
    const TTileWindow window = PatternTileWindow(Tile, area);
    // The same content in the same window at the same pixel size draws the same picture.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(Pattern.ContentElement));
    const bool boxContent = Pattern.ContentObjectBoundingBox && !Pattern.HasViewBox;
    for (const float number :
         {static_cast<float>(PatternDepth), static_cast<float>(window.PixelWidth),
          static_cast<float>(window.PixelHeight), Tile.Width, Tile.Height, Pattern.HasViewBox ? Pattern.ViewBoxX : 0,
          Pattern.HasViewBox ? Pattern.ViewBoxY : 0, Pattern.HasViewBox ? Pattern.ViewBoxWidth : 0,
          Pattern.HasViewBox ? Pattern.ViewBoxHeight : 0, boxContent ? Bounds.Width : 0, boxContent ? Bounds.Height : 0,
          window.WholeColumns ? -1 : window.Rect.X - Tile.X, window.WholeColumns ? -1 : window.Rect.Width,
          window.WholeRows ? -1 : window.Rect.Y - Tile.Y, window.WholeRows ? -1 : window.Rect.Height}) {
      key += ' ' + std::to_string(std::bit_cast<uint32_t>(number));
    }
    TOrvelImageHandle tileImage = 0;
    bool rendered = false;
    bool keep = true;
    if (const auto cached = PatternTiles.find(key); cached != PatternTiles.end()) {
      tileImage = cached->second;
      rendered = true;
    } else if (!SpendWork(kSvgLayerWork + int64_t{window.PixelWidth} * window.PixelHeight / kSvgLayerPixelsPerUnit)) {
      rendered = true;  // past the budget: nothing is drawn
    } else if (Canvas->BeginOffscreen(window.PixelWidth, window.PixelHeight)) {
      OrvelWork.TilePixels += static_cast<uint64_t>(window.PixelWidth) * static_cast<uint64_t>(window.PixelHeight);
      // Rendered once; the canvas repeats the picture over the area. The picture shows all of itself
      // and holds no clip yet.
      const TOrvelPosition deviceBox = DeviceBox;
      const TOrvelPosition visible = Visible;
      std::vector<TOpenClip> openClips = std::move(OpenClips);
      std::vector<TVisibleLevel> visibleLevels = std::move(VisibleLevels);
      auto back = [&] {
        DeviceBox = deviceBox;
        Visible = visible;
        OpenClips = std::move(openClips);
        VisibleLevels = std::move(visibleLevels);
      };
      try {
        DeviceBox = {0, 0, static_cast<float>(window.PixelWidth), static_cast<float>(window.PixelHeight)};
        Visible = DeviceBox;
        OpenClips.clear();
        VisibleLevels.clear();
        RenderPatternWindow(Pattern, Tile, Bounds, window);
        back();
      } catch (...) {
        back();
        // The canvas goes back to its own target before the states around it are restored.
        try {
          Canvas->ReleaseImage(Canvas->EndOffscreen());
        } catch (...) {  // NOLINT(bugprone-empty-catch): the exception already passing is the one to report
        }
        throw;
      }
      tileImage = Canvas->EndOffscreen();
      // Kept, also when the canvas made no image, so that the tile is not rendered again; while the
      // kept pictures hold few enough pixels.
      const int64_t pixels = int64_t{window.PixelWidth} * window.PixelHeight;
      keep = KeptTilePixels + pixels <= kSvgMaxKeptTilePixels;
      if (keep) {
        KeptTilePixels += pixels;
        PatternTiles.emplace(key, tileImage);
      }
      rendered = true;
    }
    if (tileImage != 0) {
      const TOrvelPosition& rect = window.Rect;
      if (SpendWork(kSvgImageWork + PaintWork(Visible) + ClipWorkOfPaint())) {
        Canvas->DrawImageTiled(tileImage, rect.X, rect.Y, rect.Width, rect.Height, area.X, area.Y, area.Width,
                               area.Height);
      }
      if (!keep) Canvas->ReleaseImage(tileImage);
    }
    // A canvas that cannot make the offscreen tile (or another one inside it) gets every tile drawn.
    if (rendered) {
      leave.Close();
      return;
    }
  }
  if (Grid.DrawableOneByOne()) {
    ForEachTile(Grid, Tile, [&](float x, float y) {
      // Once the budget is spent, the remaining tiles would draw nothing. A tile's clip is a layer of
      // its own under the shape's.
      const TOrvelPosition tileBox = DeviceRect(x, y, Tile.Width, Tile.Height);
      if (!SpendWork(kSvgTileWork + static_cast<int64_t>(VisiblePixelsOf(tileBox) / kSvgLayerPixelsPerUnit))) {
        return false;
      }
      SaveState();
      TSvgScopeExit restore([this] { RestoreState(); });
      Canvas->Transform(1, 0, 0, 1, x, y);
      ClipToTile(Tile);
      NarrowVisible(tileBox);
      ApplyPatternContentTransform(Pattern, Tile, Bounds);
      RenderPatternContent(Pattern.ContentElement);
      restore.Close();
      return true;
    });
  }
  leave.Close();
}

TOrvelSvgMatrix TOrvelSvgCanvasRenderer::DeviceMatrix() {
  const TOrvelMatrix m = Canvas->GetTransform();
  return {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy};
}

TOrvelSvgCanvasRenderer::TTileWindow TOrvelSvgCanvasRenderer::PatternTileWindow(const TOrvelPosition& Tile,
                                                                                const TOrvelPosition& Area) {
  float scaleX = 1;
  float scaleY = 1;
  Canvas->GetScale(scaleX, scaleY);
  TTileWindow window;
  window.WholeColumns = !(Area.Width < Tile.Width);
  window.WholeRows = !(Area.Height < Tile.Height);
  window.Rect = {window.WholeColumns ? Tile.X : Area.X, window.WholeRows ? Tile.Y : Area.Y,
                 window.WholeColumns ? Tile.Width : Area.Width, window.WholeRows ? Tile.Height : Area.Height};
  window.PixelWidth = TilePixels(window.Rect.Width, scaleX);
  window.PixelHeight = TilePixels(window.Rect.Height, scaleY);
  return window;
}

void TOrvelSvgCanvasRenderer::RenderPatternWindow(const TOrvelSvgPatternInfo& Pattern, const TOrvelPosition& Tile,
                                                  const TOrvelPosition& Bounds, const TTileWindow& Window) {
  const TOrvelPosition& rect = Window.Rect;
  Canvas->Transform(static_cast<float>(Window.PixelWidth) / rect.Width, 0, 0,
                    static_cast<float>(Window.PixelHeight) / rect.Height, 0, 0);
  // The tiles the window shows: one along a whole axis, at most two where the window is shorter
  // than a tile.
  const double firstColumn = Window.WholeColumns ? 0 : std::floor((static_cast<double>(rect.X) - Tile.X) / Tile.Width);
  const double lastColumn =
      Window.WholeColumns ? 0 : std::ceil((static_cast<double>(rect.Right()) - Tile.X) / Tile.Width) - 1;
  const double firstRow = Window.WholeRows ? 0 : std::floor((static_cast<double>(rect.Y) - Tile.Y) / Tile.Height);
  const double lastRow =
      Window.WholeRows ? 0 : std::ceil((static_cast<double>(rect.Bottom()) - Tile.Y) / Tile.Height) - 1;
  // A single tile needs no clip of its own: the picture lies within it.
  const bool clipEach = lastColumn > firstColumn || lastRow > firstRow;
  for (double row = firstRow; row <= lastRow; ++row) {
    for (double column = firstColumn; column <= lastColumn; ++column) {
      if (!SpendWork(kSvgTileWork)) return;
      SaveState();
      TSvgScopeExit restore([this] { RestoreState(); });
      const auto dx = static_cast<float>(column * Tile.Width + Tile.X - rect.X);
      const auto dy = static_cast<float>(row * Tile.Height + Tile.Y - rect.Y);
      if (dx != 0 || dy != 0) Canvas->Transform(1, 0, 0, 1, dx, dy);
      if (clipEach) {
        ClipToTile(Tile);
        NarrowVisible(DeviceRect(0, 0, Tile.Width, Tile.Height));
      }
      ApplyPatternContentTransform(Pattern, Tile, Bounds);
      RenderPatternContent(Pattern.ContentElement);
      restore.Close();
    }
  }
}

void TOrvelSvgCanvasRenderer::ClipToTile(const TOrvelPosition& Tile) {
  Canvas->BeginPath();
  Canvas->MoveTo(0, 0);
  Canvas->LineTo(Tile.Width, 0);
  Canvas->LineTo(Tile.Width, Tile.Height);
  Canvas->LineTo(0, Tile.Height);
  Canvas->ClosePath();
  Canvas->ClipToPath(kFillRuleNonZero);
}

void TOrvelSvgCanvasRenderer::ApplyPatternContentTransform(const TOrvelSvgPatternInfo& Pattern,
                                                           const TOrvelPosition& Tile, const TOrvelPosition& Bounds) {
  if (Pattern.HasViewBox) {
    // The view box stretched onto the tile; no aspect-ratio rule.
    const float sx = Tile.Width / Pattern.ViewBoxWidth;
    const float sy = Tile.Height / Pattern.ViewBoxHeight;
    Canvas->Transform(sx, 0, 0, sy, -Pattern.ViewBoxX * sx, -Pattern.ViewBoxY * sy);
  } else if (Pattern.ContentObjectBoundingBox) {
    Canvas->Transform(Bounds.Width, 0, 0, Bounds.Height, 0, 0);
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
    if (SpendWork(kSvgImageWork)) {
      Canvas->DrawImageTiled(Image, Tile.X, Tile.Y, Tile.Width, Tile.Height, Bounds.X, Bounds.Y, Bounds.Width,
                             Bounds.Height);
    }
  } else if (Grid.DrawableOneByOne()) {
    ForEachTile(Grid, Tile, [&](float x, float y) {
      if (!SpendWork(kSvgTileWork)) return false;
      Canvas->DrawImage(Image, x + box.X, y + box.Y, box.Width, box.Height);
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
  MapCorners({M.D / det, -M.B / det, -M.C / det, M.A / det,
              (static_cast<double>(M.C) * M.F - static_cast<double>(M.D) * M.E) / det,
              (static_cast<double>(M.B) * M.E - static_cast<double>(M.A) * M.F) / det},
             X, Y, W, H);
}

void TOrvelSvgCanvasRenderer::MapRect(const TOrvelSvgMatrix& M, float& X, float& Y, float& W, float& H) {
  MapCorners({M.A, M.B, M.C, M.D, M.E, M.F}, X, Y, W, H);
}

}  // namespace orvel
