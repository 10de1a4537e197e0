// The raster canvas's images (PNG pictures, pixels given to it, SVG documents), free-form paths with
// their fills, strokes and clips, lines, polylines, ellipses and rectangles, and drawing into
// offscreen pictures that become images.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/base/StrUtils.h"
#include "engine/paint/RasterImage.h"
#include "engine/paint/raster/RasterInternal.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

// cairo reads a PNG from memory through this.
struct TByteReader {
  // The bytes cairo has not read yet; each successful read drops the bytes it handed over from the
  // front.
  std::string_view Bytes;
};

// Called by cairo for each chunk it wants. When fewer bytes remain than asked, a truncated PNG
// becomes a read error instead of a read past the end of the data.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<TByteReader*>(closure);
  if (reader->Bytes.size() < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->Bytes.data(), length);
  reader->Bytes.remove_prefix(length);
  return CAIRO_STATUS_SUCCESS;
}

// The pattern that draws the picture with its pixel (0, 0) at (x, y) and one pixel sx by sy units.
TCairoPattern PicturePattern(cairo_surface_t* surface, double x, double y, double sx, double sy) {
  // The placement maps picture pixels to user space. For x=10 and sx=2, pixel 2 lands at 14.
  TCairoPattern pattern(cairo_pattern_create_for_surface(surface));
  cairo_matrix_t placement;
  cairo_matrix_init_translate(&placement, x, y);
  cairo_matrix_scale(&placement, sx, sy);
  // cairo's pattern matrix maps user space to pattern space, so the placement is inverted. A zero
  // scale (sx or sy of 0) cannot be inverted and yields a null pattern, which every caller checks.
  if (cairo_matrix_invert(&placement) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_pattern_set_matrix(pattern.get(), &placement);
  // Linear interpolation, as Direct2D samples bitmaps.
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);
  return pattern;
}

// NaN and both infinities fail; the pair passes only when each value is finite.
bool IsFinite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

// Wraps Pixels in place as premultiplied ARGB32 with a stride of Width*4, with no copy, because
// cairo draws straight from the given buffer. The surface must not outlive the picture's Pixels,
// or be used after they are resized.
TCairoSurface TOrvelRasterPicture::Surface() {
  return TCairoSurface(cairo_image_surface_create_for_data(Pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(Width),
                                                           static_cast<int>(Height), static_cast<int>(Width) * 4));
}

TOrvelImageHandle TOrvelRasterCanvas::LoadImageFile(std::string_view fileName) {
  const std::string name(fileName);
  // The extension test ignores case, so "Logo.SVG" goes to the SVG loader. Any other file is read
  // with a size cap, and a file error gives handle 0.
  if (AsciiLowerCase(fileName).ends_with(".svg")) return FImages.AddSvg(LoadSvgImageFile(*this, FSvgNesting, name));
  std::string bytes;
  try {
    bytes = platform::ReadRegularFileBytes(name, kMaxPictureFileBytes);
  } catch (const platform::EFileError&) {
    return 0;
  }
  return LoadImageBytes(bytes);
}

TOrvelImageHandle TOrvelRasterCanvas::LoadImageStream(std::string_view bytes) {
  // A picture larger than the canvas keeps is refused before its pixels are decoded.
  uint32_t declaredWidth = 0;
  uint32_t declaredHeight = 0;
  // Only the PNG header is read here, so oversized or undeclared dimensions are refused before
  // cairo allocates anything.
  if (!ReadPngSize(bytes, declaredWidth, declaredHeight) || !IsPictureSizeAllowed(declaredWidth, declaredHeight)) {
    return 0;
  }
  // The reader works on its own view, so the caller's bytes stay untouched while the decoder
  // consumes the copy.
  TByteReader reader{bytes};
  TCairoSurface decoded(cairo_image_surface_create_from_png_stream(ReadBytes, &reader));
  if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) return 0;
  // Whatever the PNG's own format, the picture keeps premultiplied 32-bit pixels.
  const int width = cairo_image_surface_get_width(decoded.get());
  const int height = cairo_image_surface_get_height(decoded.get());
  // A new ARGB32 surface of the decoded size receives the picture, whatever format the decoder
  // chose (RGB24 for an opaque PNG, for example).
  TCairoSurface converted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(converted.get()) != CAIRO_STATUS_SUCCESS) return 0;
  {
    TCairoContext cr(cairo_create(converted.get()));
    cairo_set_source_surface(cr.get(), decoded.get(), 0, 0);
    // SOURCE replaces the destination pixels instead of blending over them, so alpha is copied
    // exactly.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  // Pending drawing must reach memory before the raw data pointer is read.
  cairo_surface_flush(converted.get());
  // CreateImage copies the rows, so the converted surface can be freed when this returns.
  return CreateImage(width, height, cairo_image_surface_get_data(converted.get()),
                     cairo_image_surface_get_stride(converted.get()));
}

TOrvelImageHandle TOrvelRasterCanvas::CreateImage(int32_t width, int32_t height, const uint8_t* pixels,
                                                  int32_t stride) {
  // Only the upper bound is checked here; AddCopy receives the sizes and stride as given.
  if (width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  return FImages.AddCopy(width, height, pixels, stride);
}

TOrvelImageHandle TOrvelRasterCanvas::AdoptImage(TOrvelPixels&& pixels) {
  if (pixels.Width > kMaxPictureSide || pixels.Height > kMaxPictureSide) return 0;
  return FImages.AddPixels(std::move(pixels));
}

void TOrvelRasterCanvas::ReleaseImage(TOrvelImageHandle image) { FImages.Release(image); }

void TOrvelRasterCanvas::GetImageSize(TOrvelImageHandle image, float& width, float& height) {
  FImages.GetSize(image, width, height);
}

bool TOrvelRasterCanvas::GetImageAspectRatio(TOrvelImageHandle image, float& ratio) {
  return FImages.GetSvgAspectRatio(image, ratio) || TOrvelCanvas::GetImageAspectRatio(image, ratio);
}

TOrvelImageHandle TOrvelRasterCanvas::LoadSvgImage(std::string_view data) {
  return FImages.AddSvg(TOrvelSvgImage::Load(*this, data));
}

void TOrvelRasterCanvas::DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) {
  TOrvelRasterTarget& target = Current();
  TOrvelRasterPicture* record = FImages.Find(image);
  if (record == nullptr || !target.Drawable()) return;
  // Vector pictures skip the snapping and pattern below; the nesting helper draws them at the
  // unsnapped box.
  if (record->Svg) return FSvgNesting.Draw(*record->Svg, x, y, w, h);
  if (record->Pixels.empty()) return;
  const TOrvelEdgeRect box = Snap(x, y, w, h);
  const double width = box.Right - box.Left;
  const double height = box.Bottom - box.Top;
  // Written as !(v > 0), so a NaN width or height from the snapped box also stops here.
  if (!(width > 0) || !(height > 0)) return;
  const TCairoSurface surface = record->Surface();
  const TCairoPattern pattern =
      PicturePattern(surface.get(), box.Left, box.Top, width / record->Width, height / record->Height);
  if (!pattern) return;
  // The edge pixels continue to the box's edges rather than fading out.
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  cairo_rectangle(cr, box.Left, box.Top, width, height);
  cairo_set_source(cr, pattern.get());
  cairo_fill(cr);
}

void TOrvelRasterCanvas::DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH,
                                        float areaX, float areaY, float areaW, float areaH) {
  TOrvelRasterTarget& target = Current();
  TOrvelRasterPicture* record = FImages.Find(image);
  // Vectors are rendered once into a picture to repeat, or else tile by tile, cut at the tiles.
  if (record != nullptr && record->Svg) {
    // SVG tiling is dispatched before the drawable and size checks, which the SVG tile helper
    // handles for itself.
    return DrawSvgTiles(*this, FImages, image, x, y, tileW, tileH, areaX, areaY, areaW, areaH);
  }
  // Non-positive or NaN tile sizes would give a zero or invalid scale, so they end here, as does a
  // non-finite origin.
  if (record == nullptr || !target.Drawable() || record->Pixels.empty() || !(tileW > 0) || !(tileH > 0) ||
      !IsFinite(x, y)) {
    return;
  }
  // One tile is the picture scaled to tileW x tileH with its corner at (x, y); the pattern repeats it.
  const TCairoSurface surface = record->Surface();
  // A 64x64 picture with 32x32 tiles gives a scale of 0.5, and REPEAT then copies that tile across
  // the plane from (x, y).
  const TCairoPattern pattern = PicturePattern(surface.get(), x, y, tileW / static_cast<double>(record->Width),
                                               tileH / static_cast<double>(record->Height));
  if (!pattern) return;
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  // Only the area to fill is snapped; the tile grid keeps its exact origin.
  const TOrvelEdgeRect area = Snap(areaX, areaY, areaW, areaH);
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  cairo_rectangle(cr, area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
  cairo_set_source(cr, pattern.get());
  cairo_fill(cr);
}

// Offscreen pictures.

bool TOrvelRasterCanvas::BeginOffscreen(int32_t width, int32_t height) {
  // Nesting is capped; beyond kMaxOffscreenDepth the call fails and nothing is pushed.
  if (FOffscreen.size() >= kMaxOffscreenDepth) return false;
  std::unique_ptr<TOrvelRasterTarget> target = TOrvelRasterTarget::Create(width, height);
  if (!target) return false;
  // Drawing state is set up on the new target before it joins the stack, so a failed creation
  // leaves the stack as it was.
  StartDrawing(*target, 1);
  FOffscreen.push_back(std::move(target));
  return true;
}

std::unique_ptr<TOrvelRasterTarget> TOrvelRasterCanvas::FinishOffscreen() {
  // Requires at least one offscreen target; EndOffscreen checks that before calling. UnwindAll
  // runs on the target after it leaves the stack.
  std::unique_ptr<TOrvelRasterTarget> target = std::move(FOffscreen.back());
  FOffscreen.pop_back();
  UnwindAll(*target);
  return target;
}

TOrvelImageHandle TOrvelRasterCanvas::EndOffscreen() {
  if (FOffscreen.empty()) return 0;
  const std::unique_ptr<TOrvelRasterTarget> target = FinishOffscreen();
  // The target's pixels become a new image, and the target itself is destroyed when this returns.
  return FImages.AddPixels(target->ReadPixels());
}

// Paths.

void TOrvelRasterCanvas::BeginPath() { Current().Path.Begin(); }

void TOrvelRasterCanvas::MoveTo(float x, float y) { Current().Path.MoveTo(x, y); }

void TOrvelRasterCanvas::LineTo(float x, float y) { Current().Path.LineTo(x, y); }

void TOrvelRasterCanvas::BezierTo(float x1, float y1, float x2, float y2, float x, float y) {
  Current().Path.BezierTo(x1, y1, x2, y2, x, y);
}

void TOrvelRasterCanvas::ClosePath() { Current().Path.Close(); }

void TOrvelRasterCanvas::DiscardPath() { Current().Path.Clear(); }

// Replays the recorded commands into cairo's path and clears the recorder. Move and Line each use
// one point, Bezier three and Close none. For Move, Bezier, Close, the move takes point 0 and the
// curve points 1 to 3. Returns false only when no path is open.
bool TOrvelRasterCanvas::TakePath() {
  TOrvelRasterTarget& target = Current();
  TOrvelPathRecorder& path = target.Path;
  if (!path.IsOpen()) return false;
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  const std::span<const TOrvelPoint> points = path.Points();
  // A point that is not a number makes no geometry at all, as a figure cannot be built with it.
  const bool finite =
      std::all_of(points.begin(), points.end(), [](const TOrvelPoint& p) { return IsFinite(p.X, p.Y); });
  size_t next = 0;
  // With any non-finite point the command list is empty, so cairo's path stays empty, yet the
  // recorder is still cleared and true returned. A fill then paints nothing, and a clip clips
  // everything away.
  for (const TOrvelPathCommand command : finite ? path.Commands() : std::span<const TOrvelPathCommand>()) {
    switch (command) {
      case TOrvelPathCommand::Move:
        cairo_move_to(cr, points[next].X, points[next].Y);
        ++next;
        break;
      case TOrvelPathCommand::Line:
        cairo_line_to(cr, points[next].X, points[next].Y);
        ++next;
        break;
      case TOrvelPathCommand::Bezier:
        cairo_curve_to(cr, points[next].X, points[next].Y, points[next + 1].X, points[next + 1].Y, points[next + 2].X,
                       points[next + 2].Y);
        next += 3;
        break;
      case TOrvelPathCommand::Close:
        cairo_close_path(cr);
        break;
    }
  }
  path.Clear();
  return true;
}

TOrvelRasterTarget* TOrvelRasterCanvas::TakePathToPaint() {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return nullptr;
  const bool drawable = target.Drawable();
  // TakePath runs first in the &&, so the recorded path is consumed even when the target cannot be
  // drawn on.
  return TakePath() && drawable ? &target : nullptr;
}

void TOrvelRasterCanvas::FillPath(const TOrvelWebColor& color, uint8_t fillRule) {
  FillAndStrokePath(color, TOrvelWebColor::Transparent(), 0, fillRule);
}

void TOrvelRasterCanvas::StrokePath(const TOrvelWebColor& color, float width) {
  FillAndStrokePath(TOrvelWebColor::Transparent(), color, width, kFillRuleNonZero);
}

void TOrvelRasterCanvas::FillAndStrokePath(const TOrvelWebColor& fillColor, const TOrvelWebColor& strokeColor,
                                           float width, uint8_t fillRule) {
  TOrvelRasterTarget* target = TakePathToPaint();
  if (target == nullptr) return;
  cairo_t* cr = target->Cr.get();
  if (fillColor.A != 0) {
    cairo_set_fill_rule(cr, ToCairoFillRule(fillRule));
    SetColor(cr, fillColor);
    // The preserved path is reused by the stroke below; a fully transparent fill is skipped.
    cairo_fill_preserve(cr);
  }
  if (strokeColor.A != 0) {
    const TOrvelStrokeStyle style = PathStrokeStyle(FLineCap, FLineJoin, FDashArray, FDashOffset, width);
    SetColor(cr, strokeColor);
    Stroke(width, &style);
  }
  // Drops the path kept by fill_preserve or the stroke, so the next drawing starts empty.
  cairo_new_path(cr);
}

void TOrvelRasterCanvas::ClipToPath(uint8_t fillRule) {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  // Read before TakePath replays the path.
  const bool singular = target.Singular;
  cairo_t* cr = target.Cr.get();
  // The save is undone at once when no path is open. Otherwise it stays and is recorded as a
  // PathClip push, so popping that state restores the clip.
  cairo_save(cr);
  if (!TakePath()) {
    cairo_restore(cr);
    return;
  }
  // Under a transform that flattens everything the clip leaves nothing.
  if (singular) cairo_new_path(cr);
  cairo_set_fill_rule(cr, ToCairoFillRule(fillRule));
  cairo_clip(cr);
  target.States.Pushed(TOrvelPushKind::PathClip);
}

// Shapes.

bool TOrvelRasterCanvas::AddEllipsePath(float x, float y, float w, float h, const TOrvelWebColor& color) {
  TOrvelRasterTarget& target = Current();
  // False means nothing is to be painted: a transparent color, a non-positive or NaN size, or a
  // target that cannot be drawn.
  if (!target.Drawable() || color.A == 0 || !(w > 0) || !(h > 0)) return false;
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  cairo_save(cr);
  // A unit circle is scaled into the box. For x=10 and w=20 the centre is at 20 and the horizontal
  // radius is 10.
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);  // a stroke's pen keeps the user space's shape
  SetColor(cr, color);
  return true;
}

void TOrvelRasterCanvas::FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& color) {
  // The fill uses the path and color that AddEllipsePath left on the context.
  if (AddEllipsePath(x, y, w, h, color)) cairo_fill(Current().Cr.get());
}

void TOrvelRasterCanvas::StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& color, float width) {
  if (AddEllipsePath(x, y, w, h, color)) Stroke(width, nullptr);
}

void TOrvelRasterCanvas::StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& color, float width) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable() || color.A == 0) return;
  // The rectangle's edges are snapped as images are, before stroking.
  const TOrvelEdgeRect box = Snap(x, y, w, h);
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  cairo_rectangle(cr, box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
  SetColor(cr, color);
  Stroke(width, nullptr);
}

void TOrvelRasterCanvas::DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                                  uint8_t style) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable() || color.A == 0 || !IsFinite(x1, y1) || !IsFinite(x2, y2)) return;
  // An empty result means a solid line; otherwise its dashes are passed to Stroke.
  const std::optional<TOrvelStrokeStyle> dashes = LineStrokeStyle(style);
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  SetColor(cr, color);
  Stroke(width, dashes ? &*dashes : nullptr);
}

void TOrvelRasterCanvas::DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& color, float width) {
  TOrvelRasterTarget& target = Current();
  // A polyline needs at least two points to have a segment; any non-finite point drops the whole
  // line.
  if (!target.Drawable() || color.A == 0 || points.size() < 2) return;
  if (!std::all_of(points.begin(), points.end(), [](const TOrvelPoint& p) { return IsFinite(p.X, p.Y); })) return;
  cairo_t* cr = target.Cr.get();
  cairo_new_path(cr);
  cairo_move_to(cr, points.front().X, points.front().Y);
  // The first point was the move; each later point adds one segment.
  for (const TOrvelPoint& point : points.subspan(1)) cairo_line_to(cr, point.X, point.Y);
  const TOrvelStrokeStyle style = PolylineStrokeStyle();
  SetColor(cr, color);
  Stroke(width, &style);
}

}  // namespace orvel
