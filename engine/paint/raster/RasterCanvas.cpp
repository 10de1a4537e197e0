// The raster canvas: pictures and their life, saved levels with clips and layers, masks, solid and
// rounded fills, gradients, borders and strokes. Text is in RasterCanvasText.cpp; images, paths,
// shapes and offscreen drawing in RasterCanvasImages.cpp.
#include "engine/paint/raster/RasterFonts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "engine/paint/GradientShading.h"

namespace orvel {
namespace {

// The most pieces one stretch between two colour points is cut into for premultiplied mixing.
constexpr int kMaxMixPieces = 32;

cairo_line_cap_t ToCairoCap(TOrvelCapStyle cap) {
  switch (cap) {
    case TOrvelCapStyle::Round:
      return CAIRO_LINE_CAP_ROUND;
    case TOrvelCapStyle::Square:
      return CAIRO_LINE_CAP_SQUARE;
    default:
      return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t ToCairoJoin(TOrvelJoinStyle join) {
  switch (join) {
    case TOrvelJoinStyle::Round:
      return CAIRO_LINE_JOIN_ROUND;
    case TOrvelJoinStyle::Bevel:
      return CAIRO_LINE_JOIN_BEVEL;
    default:
      // cairo's miter turns into a bevel past the limit, as Direct2D's miter-or-bevel does; its
      // plain miter (cut at the limit) has no cairo counterpart and is drawn the same.
      return CAIRO_LINE_JOIN_MITER;
  }
}

// The dash lengths in user units for a stroke of the width; empty for a solid stroke, and for a
// pattern cairo would refuse (a negative length, or nothing but zeros).
std::vector<double> DashLengths(const TOrvelStrokeStyle& style, float width) {
  std::vector<double> dashes;
  switch (style.Dash) {
    case TOrvelDashStyle::Dash:
      dashes = {2.0 * width, 2.0 * width};
      break;
    case TOrvelDashStyle::Dot:
      dashes = {0.0, 2.0 * width};
      break;
    case TOrvelDashStyle::Custom:
      for (const float dash : style.Dashes) dashes.push_back(static_cast<double>(dash) * width);
      break;
    case TOrvelDashStyle::Solid:
      break;
  }
  double total = 0;
  for (const double dash : dashes) {
    if (!(dash >= 0) || !std::isfinite(dash)) return {};
    total += dash;
  }
  if (!(total > 0)) dashes.clear();
  return dashes;
}

// The colour at t between two points, mixed with premultiplied alpha and given back straight.
TOrvelWebColor MixPremultiplied(const TOrvelWebColor& a, const TOrvelWebColor& b, double t) {
  const double alpha = a.A + (static_cast<double>(b.A) - a.A) * t;
  auto channel = [&](uint8_t ca, uint8_t cb) {
    if (!(alpha > 0)) return 0.0;
    const double premultiplied = ca * a.A * (1 - t) + cb * b.A * t;
    return std::clamp(std::nearbyint(premultiplied / alpha), 0.0, 255.0);
  };
  return TOrvelWebColor::Create(static_cast<uint8_t>(channel(a.R, b.R)), static_cast<uint8_t>(channel(a.G, b.G)),
                                static_cast<uint8_t>(channel(a.B, b.B)),
                                static_cast<uint8_t>(std::clamp(std::nearbyint(alpha), 0.0, 255.0)));
}

TOrvelWebColor WithColourOf(TOrvelWebColor color, const TOrvelWebColor& from) {
  color.R = from.R;
  color.G = from.G;
  color.B = from.B;
  return color;
}

// The colour a gradient has at t: mixed between the first pair of neighbouring points that enclose
// it, the first point's before them all and the last point's after them.
TOrvelWebColor ColourAt(const TOrvelColorPoints& points, double t) {
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const TOrvelColorPoint& a = points[i];
    const TOrvelColorPoint& b = points[i + 1];
    if (a.Offset <= t && t <= b.Offset) {
      const double length = static_cast<double>(b.Offset) - a.Offset;
      return length > 0 ? MixPremultiplied(a.Color, b.Color, (t - a.Offset) / length) : b.Color;
    }
  }
  return t < points.front().Offset ? points.front().Color : points.back().Color;
}

// The points cut to the offsets 0 to 1 (cairo clamps offsets, which would move the colours of
// points beyond the ends): the points outside give way to the colours mixed at 0 and at 1.
TOrvelColorPoints CutToUnitRange(const TOrvelColorPoints& points) {
  const bool outside = std::any_of(points.begin(), points.end(),
                                   [](const TOrvelColorPoint& p) { return !(p.Offset >= 0 && p.Offset <= 1); });
  if (!outside || points.empty()) return points;
  TOrvelColorPoints cut;
  cut.push_back(TOrvelColorPoint::Create(0, ColourAt(points, 0)));
  for (const TOrvelColorPoint& point : points) {
    if (point.Offset > 0 && point.Offset < 1) cut.push_back(point);
  }
  cut.push_back(TOrvelColorPoint::Create(1, ColourAt(points, 1)));
  return cut;
}

}  // namespace

TOrvelColorPoints PremultipliedMixPoints(const TOrvelColorPoints& original) {
  const TOrvelColorPoints points = CutToUnitRange(original);
  TOrvelColorPoints mixed;
  if (points.size() < 2) return points;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const TOrvelColorPoint& a = points[i];
    const TOrvelColorPoint& b = points[i + 1];
    // A transparent end of a stretch shows the colour of the other end all along it.
    const TOrvelWebColor from = a.Color.A == 0 ? WithColourOf(a.Color, b.Color) : a.Color;
    const TOrvelWebColor to = b.Color.A == 0 ? WithColourOf(b.Color, a.Color) : b.Color;
    mixed.push_back(TOrvelColorPoint::Create(a.Offset, from));
    // Mixing a piece straight strays from the premultiplied mix by at most a quarter of the
    // piece's alpha step times its colour step: 32 pieces per full alpha step keep that small.
    const int alphaStep = std::abs(static_cast<int>(from.A) - static_cast<int>(to.A));
    const int pieces =
        from.A == 0 || to.A == 0 ? 1 : std::clamp((alphaStep * kMaxMixPieces + 254) / 255, 1, kMaxMixPieces);
    for (int k = 1; k < pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      const auto offset = static_cast<float>(a.Offset + (static_cast<double>(b.Offset) - a.Offset) * t);
      mixed.push_back(TOrvelColorPoint::Create(offset, MixPremultiplied(from, to, t)));
    }
    mixed.push_back(TOrvelColorPoint::Create(b.Offset, to));
  }
  return mixed;
}

// Pictures.

std::unique_ptr<TOrvelRasterTarget> TOrvelRasterTarget::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > TOrvelRasterCanvas::kMaxPictureSide ||
      height > TOrvelRasterCanvas::kMaxPictureSide) {
    return nullptr;
  }
  auto target = std::make_unique<TOrvelRasterTarget>();
  target->Surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(target->Surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  target->Cr.reset(cairo_create(target->Surface.get()));
  if (cairo_status(target->Cr.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  target->Width = width;
  target->Height = height;
  return target;
}

TOrvelPixels TOrvelRasterTarget::ReadPixels() {
  TOrvelPixels pixels;
  if (!Surface) return pixels;
  cairo_surface_flush(Surface.get());
  const unsigned char* data = cairo_image_surface_get_data(Surface.get());
  const int stride = cairo_image_surface_get_stride(Surface.get());
  if (data == nullptr) return pixels;
  // cairo's pixels are 32-bit words of premultiplied ARGB, which little-endian memory holds as BGRA.
  static_assert(std::endian::native == std::endian::little);
  return CopyPixelRows(data, Width, Height, stride);
}

void TOrvelRasterTarget::ApplyMatrix() {
  if (!Cr) return;
  const cairo_matrix_t matrix = ToCairoMatrix(Matrix);
  cairo_matrix_t inverse = matrix;
  const double determinant = matrix.xx * matrix.yy - matrix.yx * matrix.xy;
  Singular = !std::isfinite(matrix.x0) || !std::isfinite(matrix.y0) || !std::isfinite(determinant) ||
             std::fabs(determinant) < 1e-12 || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS;
  if (!Singular) cairo_set_matrix(Cr.get(), &matrix);
}

void AddRoundRectFigure(cairo_t* cr, float x, float y, float w, float h, const TOrvelBorderRadii& radii) {
  const TOrvelRoundRectFigure figure = BuildRoundRectFigure(x, y, w, h, radii);
  cairo_move_to(cr, figure.Start.X, figure.Start.Y);
  for (const TOrvelFigureSegment& segment : figure.Segments) {
    if (segment.IsCurve) {
      cairo_curve_to(cr, segment.Control1.X, segment.Control1.Y, segment.Control2.X, segment.Control2.Y, segment.To.X,
                     segment.To.Y);
    } else {
      cairo_line_to(cr, segment.To.X, segment.To.Y);
    }
  }
  cairo_close_path(cr);
}

TOrvelRasterCanvas::TOrvelRasterCanvas(const std::string& fontConfigFile)
    : FFontLibrary(std::make_unique<TOrvelRasterFontLibrary>(fontConfigFile)),
      FScreen(std::make_unique<TOrvelRasterTarget>()),
      FGradients(std::make_unique<TOrvelRasterGradients>()) {}

TOrvelRasterCanvas::~TOrvelRasterCanvas() {
  // One by one while the canvas is whole: an SVG image releases its images and font through it.
  FImages.ReleaseAll();
  while (!FOffscreen.empty()) FinishOffscreen();
  FFonts.clear();
}

TOrvelRasterTarget& TOrvelRasterCanvas::Current() { return FOffscreen.empty() ? *FScreen : *FOffscreen.back(); }

const TOrvelRasterTarget& TOrvelRasterCanvas::Current() const {
  return FOffscreen.empty() ? *FScreen : *FOffscreen.back();
}

const TOrvelCanvasStateStack& TOrvelRasterCanvas::States() const { return Current().States; }

void TOrvelRasterCanvas::SetSize(int32_t width, int32_t height, float /*scale*/) {
  FWidth = width;
  FHeight = height;
}

void TOrvelRasterCanvas::StartDrawing(TOrvelRasterTarget& target, float scale) {
  target.SnapScale = scale;
  target.Matrix = {scale, 0, 0, scale, 0, 0};
  target.ApplyMatrix();
  cairo_set_antialias(target.Cr.get(), CAIRO_ANTIALIAS_DEFAULT);
}

void TOrvelRasterCanvas::BeginDraw(TOrvelDC /*dc*/) { BeginDrawBitmap(FWidth, FHeight); }

bool TOrvelRasterCanvas::BeginDrawBitmap(int32_t width, int32_t height) {
  while (!FOffscreen.empty()) FinishOffscreen();
  FScreen = TOrvelRasterTarget::Create(width, height);
  if (!FScreen) {
    FScreen = std::make_unique<TOrvelRasterTarget>();
    return false;
  }
  StartDrawing(*FScreen, FScale);
  return true;
}

void TOrvelRasterCanvas::EndDraw() {
  while (!FOffscreen.empty()) FinishOffscreen();
  TOrvelRasterTarget& screen = *FScreen;
  if (!screen.Cr) return;
  // Pushes left open are ended; what was drawn inside them stays.
  UnwindAll(screen);
  screen.Path.Clear();
  FPixels = screen.ReadPixels();
}

bool TOrvelRasterCanvas::SaveBitmapPng(std::string_view fileName) const {
  if (FPixels.Bgra.empty()) return false;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, FPixels.Width);
  if (stride != FPixels.Width * 4) return false;
  // cairo writes the premultiplied pixels as straight alpha; it only reads them here.
  TCairoSurface surface(cairo_image_surface_create_for_data(
      const_cast<uint8_t*>(FPixels.Bgra.data()), CAIRO_FORMAT_ARGB32, FPixels.Width, FPixels.Height, stride));
  return cairo_surface_write_to_png(surface.get(), std::string(fileName).c_str()) == CAIRO_STATUS_SUCCESS;
}

// Saved levels, clips and layers.

void TOrvelRasterCanvas::Undo(TOrvelRasterTarget& target, TOrvelPushKind kind) {
  cairo_t* cr = target.Cr.get();
  switch (kind) {
    case TOrvelPushKind::AxisClip:
    case TOrvelPushKind::PathClip:
      cairo_restore(cr);
      break;
    case TOrvelPushKind::Group: {
      const TOrvelRasterGroup group = std::move(target.Groups.back());
      target.Groups.pop_back();
      // The group's end brings back the state of its push, the transform of the mask included.
      cairo_pop_group_to_source(cr);
      if (group.Mask) {
        cairo_mask(cr, group.Mask.get());
      } else {
        cairo_paint_with_alpha(cr, group.Opacity);
      }
      break;
    }
    case TOrvelPushKind::EmptyGroup:
      break;
  }
}

void TOrvelRasterCanvas::UnwindAll(TOrvelRasterTarget& target) {
  target.States.Clear([&](TOrvelPushKind kind) { Undo(target, kind); });
  target.ApplyMatrix();
}

void TOrvelRasterCanvas::SaveState() {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  target.States.Save(target.Matrix);
}

void TOrvelRasterCanvas::RestoreState() {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  TOrvelMatrix transform;
  if (target.States.Restore([&](TOrvelPushKind kind) { Undo(target, kind); }, transform)) target.Matrix = transform;
  target.ApplyMatrix();
}

void TOrvelRasterCanvas::PushOpacity(float opacity) {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  cairo_push_group(target.Cr.get());
  target.Groups.push_back({std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 0.0f, nullptr});
  target.States.Pushed(TOrvelPushKind::Group);
}

void TOrvelRasterCanvas::PopOpacity() {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  target.States.PopGroup([&](TOrvelPushKind kind) { Undo(target, kind); });
  target.ApplyMatrix();
}

void TOrvelRasterCanvas::PushMask(TOrvelImageHandle image, float x, float y, float w, float h) {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  // A mask that cannot be made still pairs with its PopMask, which then pops nothing of anyone else's.
  const TOrvelRasterPicture* picture = FImages.Find(image);
  if (picture == nullptr || picture->Pixels.empty() || !(w > 0) || !(h > 0) || target.Singular) {
    target.States.Pushed(TOrvelPushKind::EmptyGroup);
    return;
  }
  TOrvelRasterPicture mask;
  mask.Width = picture->Width;
  mask.Height = picture->Height;
  mask.Pixels = picture->Pixels;
  RedToAlphaMask(mask.Pixels);
  const TCairoSurface surface = mask.Surface();
  // The surface copies nothing: the pattern keeps a picture of its own.
  TCairoSurface copy(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(mask.Width), static_cast<int>(mask.Height)));
  {
    TCairoContext cr(cairo_create(copy.get()));
    cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
  }
  TCairoPattern pattern(cairo_pattern_create_for_surface(copy.get()));
  cairo_matrix_t placement;
  cairo_matrix_init_translate(&placement, x, y);
  cairo_matrix_scale(&placement, w / static_cast<double>(mask.Width), h / static_cast<double>(mask.Height));
  if (cairo_matrix_invert(&placement) != CAIRO_STATUS_SUCCESS) {
    target.States.Pushed(TOrvelPushKind::EmptyGroup);
    return;
  }
  cairo_pattern_set_matrix(pattern.get(), &placement);
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_BILINEAR);
  cairo_push_group(target.Cr.get());
  target.Groups.push_back({1, std::move(pattern)});
  target.States.Pushed(TOrvelPushKind::Group);
}

void TOrvelRasterCanvas::PopMask() { PopOpacity(); }

void TOrvelRasterCanvas::ClipRect(const TOrvelPosition& rect, const TOrvelBorderRadii& /*radii*/) {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  // An axis-aligned clip: the device rectangle around the snapped box as the transform places it.
  const TOrvelEdgeRect box = Snap(rect.X, rect.Y, rect.Width, rect.Height);
  const TOrvelMatrix& m = target.Matrix;
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const float px : {box.Left, box.Right}) {
    for (const float py : {box.Top, box.Bottom}) {
      const double dx = static_cast<double>(m.M11) * px + static_cast<double>(m.M21) * py + m.Dx;
      const double dy = static_cast<double>(m.M12) * px + static_cast<double>(m.M22) * py + m.Dy;
      left = std::min(left, dx), right = std::max(right, dx);
      top = std::min(top, dy), bottom = std::max(bottom, dy);
    }
  }
  cairo_t* cr = target.Cr.get();
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  if (std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)) {
    // cairo's coordinates end far inside what a float holds.
    constexpr double kFar = 1e7;
    left = std::clamp(left, -kFar, kFar), right = std::clamp(right, -kFar, kFar);
    top = std::clamp(top, -kFar, kFar), bottom = std::clamp(bottom, -kFar, kFar);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
  }
  cairo_clip(cr);
  target.States.Pushed(TOrvelPushKind::AxisClip);
  target.ApplyMatrix();
}

TOrvelEdgeRect TOrvelRasterCanvas::Snap(float x, float y, float w, float h) const {
  return SnapRect(x, y, w, h, Current().SnapScale);
}

// Fills.

void TOrvelRasterCanvas::AddBoxPath(float x, float y, float w, float h, const TOrvelBorderRadii& radii) {
  cairo_t* cr = Current().Cr.get();
  cairo_new_path(cr);
  if (radii.IsNonZero()) {
    AddRoundRectFigure(cr, x, y, w, h, radii);
    return;
  }
  const TOrvelEdgeRect box = Snap(x, y, w, h);
  cairo_rectangle(cr, box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
}

void TOrvelRasterCanvas::FillRect(float x, float y, float w, float h, const TOrvelWebColor& color) {
  FillRoundRect(x, y, w, h, TOrvelBorderRadii(), color);
}

void TOrvelRasterCanvas::FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                       const TOrvelWebColor& color) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable() || color.A == 0) return;
  AddBoxPath(x, y, w, h, radii);
  SetColor(target.Cr.get(), color);
  cairo_fill(target.Cr.get());
}

namespace {

void AddColorStops(cairo_pattern_t* pattern, const TOrvelColorPoints& points) {
  for (const TOrvelColorPoint& point : PremultipliedMixPoints(points)) {
    const TOrvelWebColor& c = point.Color;
    cairo_pattern_add_color_stop_rgba(pattern, point.Offset, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
  }
}

bool SamePoints(const TOrvelColorPoints& a, const TOrvelColorPoints& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TOrvelColorPoint& p, const TOrvelColorPoint& q) {
    return p.Offset == q.Offset && p.Color == q.Color && p.HintValue == q.HintValue && p.IsHint == q.IsHint;
  });
}

// Gradients of more points than this (after the premultiplied mixing) are painted pixel by pixel
// (GradientShading.h): cairo adds each point of a pattern after a search from the first one, and
// looks a pixel's colour up from the first point whenever the pixel leaves the stretch of points
// the last one was in, so its work grows with the square of the points and with the points times
// the pixels.
constexpr size_t kMostCairoGradientPoints = 256;

bool ShadedByPixels(const TOrvelColorPoints& points) {
  return points.size() > kMostCairoGradientPoints || PremultipliedMixPoints(points).size() > kMostCairoGradientPoints;
}

TCairoPattern SolidPattern(const TOrvelWebColor& color) {
  return TCairoPattern(cairo_pattern_create_rgba(color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0));
}

// The gradient painted pixel by pixel where the cairo path (filled, or stroked with the stroke
// settings already made) meets the clip and the picture, as a pattern of the user space; the last
// colour throughout for a gradient without length or area; null where nothing would show.
template <class TLayer>
TCairoPattern ShadedGradientPattern(const TOrvelRasterTarget& target, const TLayer& gradient, bool withTransform,
                                    bool stroke) {
  cairo_t* cr = target.Cr.get();
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (stroke) {
    cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
  } else {
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  }
  TOrvelPixelRect rect = DevicePixelsOf(target.Matrix, x1, y1, x2, y2, {0, 0, target.Width, target.Height});
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  rect = DevicePixelsOf(target.Matrix, x1, y1, x2, y2, rect);
  TOrvelShadedGradient shaded;
  if (rect.Width <= 0 || rect.Height <= 0 || !MakeShadedGradient(gradient, withTransform, target.Matrix, shaded)) {
    return nullptr;
  }
  TCairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rect.Width, rect.Height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  static_assert(std::endian::native == std::endian::little);  // cairo's ARGB words are BGRA bytes
  if (!ShadeGradient(gradient.ColorPoints(), shaded, rect, cairo_image_surface_get_data(surface.get()),
                     cairo_image_surface_get_stride(surface.get()))) {
    return SolidPattern(gradient.ColorPoints().back().Color);
  }
  cairo_surface_mark_dirty(surface.get());
  TCairoPattern pattern(cairo_pattern_create_for_surface(surface.get()));
  // Each device pixel takes its own pixel of the picture.
  cairo_matrix_t placement = ToCairoMatrix(target.Matrix);
  placement.x0 -= rect.Left;
  placement.y0 -= rect.Top;
  cairo_pattern_set_matrix(pattern.get(), &placement);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  return pattern;
}

// The gradient as a cairo pattern in the user space of its coordinates (null with fewer than two
// points, or for an ellipse without area, which paints its last colour throughout). With
// withTransform a gradient in a bounding box's unit square is carried onto the box. The pattern
// comes from the cache when a gradient of the same points and geometry was made lately.
template <class TLayer>
TCairoPattern MakeGradientPattern(TOrvelRasterGradients& cache, const TLayer& gradient, bool withTransform) {
  const TOrvelColorPoints& points = gradient.ColorPoints();
  if (points.size() < 2) return nullptr;
  constexpr bool linear = std::is_same_v<TLayer, TOrvelLinearGradientLayer>;
  float geometry[4];
  cairo_matrix_t placement;  // from the user space to the pattern's
  cairo_matrix_init_identity(&placement);
  if constexpr (linear) {
    geometry[0] = gradient.StartPoint.X;
    geometry[1] = gradient.StartPoint.Y;
    geometry[2] = gradient.EndPoint.X;
    geometry[3] = gradient.EndPoint.Y;
  } else {
    const double rx = gradient.RadiusX;
    const double ry = gradient.RadiusY;
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) return SolidPattern(points.back().Color);
    geometry[0] = gradient.Center.X;
    geometry[1] = gradient.Center.Y;
    geometry[2] = gradient.RadiusX;
    geometry[3] = gradient.RadiusY;
    // The ellipse is the circle of radius rx stretched vertically to ry.
    const double cy = gradient.Center.Y;
    cairo_matrix_init_translate(&placement, 0, cy);
    cairo_matrix_scale(&placement, 1, rx / ry);
    cairo_matrix_translate(&placement, 0, -cy);
  }
  if (withTransform && gradient.UsesBoundingBox) {
    const float* m = gradient.BoundingBoxTransform;
    cairo_matrix_t box;
    cairo_matrix_init(&box, m[0], m[1], m[2], m[3], m[4], m[5]);
    if (cairo_matrix_invert(&box) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_matrix_multiply(&placement, &box, &placement);
  }
  cairo_pattern_t* pattern = nullptr;
  for (TOrvelRasterGradients::TEntry& entry : cache.Entries) {
    if (!entry.Pattern || entry.Linear != linear || !std::equal(geometry, geometry + 4, entry.Geometry)) continue;
    // A shared list is known by its address without comparing its points.
    if (gradient.SharedPoints && entry.SharedPoints == gradient.SharedPoints) {
      pattern = entry.Pattern.get();
      break;
    }
    if (SamePoints(entry.SharedPoints ? *entry.SharedPoints : entry.Points, points)) {
      // The same points in a new shared list (a drawing makes its lists again): the shapes that
      // follow with that list are then known by its address.
      if (gradient.SharedPoints) {
        entry.SharedPoints = gradient.SharedPoints;
        entry.Points.clear();
      }
      pattern = entry.Pattern.get();
      break;
    }
  }
  if (!pattern) {
    TCairoPattern made(
        linear ? cairo_pattern_create_linear(geometry[0], geometry[1], geometry[2], geometry[3])
               : cairo_pattern_create_radial(geometry[0], geometry[1], 0, geometry[0], geometry[1], geometry[2]));
    AddColorStops(made.get(), points);
    cairo_pattern_set_extend(made.get(), CAIRO_EXTEND_PAD);
    if (cairo_pattern_status(made.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    TOrvelRasterGradients::TEntry& entry = cache.Entries[cache.Next];
    cache.Next = (cache.Next + 1) % TOrvelRasterGradients::kEntries;
    entry.Linear = linear;
    std::copy(geometry, geometry + 4, entry.Geometry);
    entry.SharedPoints = gradient.SharedPoints;
    entry.Points = gradient.SharedPoints ? TOrvelColorPoints() : points;
    entry.Pattern = std::move(made);
    pattern = entry.Pattern.get();
  }
  cairo_pattern_set_matrix(pattern, &placement);
  return TCairoPattern(cairo_pattern_reference(pattern));
}

// What paints the gradient over the cairo path: a cairo gradient, or for many points the gradient
// painted pixel by pixel where the path shows. stroke: the path is to be stroked (with the stroke
// settings already made), else filled.
template <class TLayer>
TCairoPattern GradientSource(TOrvelRasterGradients& cache, const TOrvelRasterTarget& target, const TLayer& gradient,
                             bool withTransform, bool stroke) {
  const TOrvelColorPoints& points = gradient.ColorPoints();
  if (points.size() < 2) return nullptr;
  if (ShadedByPixels(points)) return ShadedGradientPattern(target, gradient, withTransform, stroke);
  return MakeGradientPattern(cache, gradient, withTransform);
}

}  // namespace

template <class TLayer>
void TOrvelRasterCanvas::FillBoxGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                         const TLayer& gradient) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable()) return;
  AddBoxPath(x, y, w, h, radii);
  const TCairoPattern pattern = GradientSource(*FGradients, target, gradient, false, false);
  if (!pattern) {
    cairo_new_path(target.Cr.get());
    return;
  }
  cairo_set_source(target.Cr.get(), pattern.get());
  cairo_fill(target.Cr.get());
}

void TOrvelRasterCanvas::FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                            const TOrvelLinearGradientLayer& gradient) {
  FillBoxGradient(x, y, w, h, radii, gradient);
}

// A rounded box is painted whole; a square one only inside the bounding rectangle of the ending
// ellipse (RadialGradientFillRect).
void TOrvelRasterCanvas::FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                            const TOrvelRadialGradientLayer& gradient) {
  if (radii.IsNonZero()) return FillBoxGradient(x, y, w, h, radii, gradient);
  const TOrvelEdgeRect part = RadialGradientFillRect(x, y, w, h, gradient, Current().SnapScale);
  if (!(part.Right > part.Left) || !(part.Bottom > part.Top)) return;
  FillBoxGradient(part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top, radii, gradient);
}

void TOrvelRasterCanvas::FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                           const TOrvelConicGradientLayer& gradient) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable()) return;
  const std::vector<TOrvelConicWedge> wedges = BuildConicWedges(gradient, x, y, w, h);
  if (wedges.empty()) return;
  SaveState();
  ClipRect(TOrvelPosition::Create(x, y, w, h), radii);
  cairo_t* cr = target.Cr.get();
  // Antialiased wedges would each leave their edges half covered, and the neighbours painted over
  // one another would let the background show through along every edge; aliased ones tile the
  // plane exactly. The box's edge is the clip's.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const TOrvelConicWedge& wedge : wedges) {
    cairo_new_path(cr);
    cairo_move_to(cr, gradient.Center.X, gradient.Center.Y);
    cairo_line_to(cr, wedge.First.X, wedge.First.Y);
    cairo_line_to(cr, wedge.Second.X, wedge.Second.Y);
    cairo_close_path(cr);
    SetColor(cr, wedge.Color);
    cairo_fill(cr);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  RestoreState();
}

void TOrvelRasterCanvas::Stroke(float width, const TOrvelStrokeStyle* style) {
  cairo_t* cr = Current().Cr.get();
  if (SetStroke(width, style)) {
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
}

bool TOrvelRasterCanvas::SetStroke(float width, const TOrvelStrokeStyle* style) {
  cairo_t* cr = Current().Cr.get();
  // A stroke without a style has Direct2D's defaults: flat caps, miter joins, miter limit 10.
  const TOrvelStrokeStyle plain;
  const TOrvelStrokeStyle& s = style != nullptr ? *style : plain;
  cairo_set_line_width(cr, std::isfinite(width) && width > 0 ? width : 0);
  cairo_set_line_cap(cr, ToCairoCap(s.StartCap));
  cairo_set_line_join(cr, ToCairoJoin(s.Join));
  // Both count the limit in the same ratio (miter length to half the width, and from the corner's
  // inner point to its tip over the whole width, are one number).
  cairo_set_miter_limit(cr, std::max(s.MiterLimit, 1.0f));
  const std::vector<double> dashes = DashLengths(s, width);
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()),
                 dashes.empty() ? 0.0 : static_cast<double>(s.DashOffset) * width);
  return width > 0 && std::isfinite(width);
}

void TOrvelRasterCanvas::DrawBorders(const TOrvelBorders& borders, const TOrvelPosition& rect, bool /*isRoot*/) {
  TOrvelRasterTarget& target = Current();
  if (!target.Drawable()) return;
  cairo_t* cr = target.Cr.get();
  const TOrvelBorderPlan plan = PlanBorders(borders, rect);
  if (plan.IsOutline) {
    const TOrvelPosition& box = plan.OutlineBox;
    cairo_new_path(cr);
    AddRoundRectFigure(cr, box.X, box.Y, box.Width, box.Height, plan.OutlineRadii);
    SetColor(cr, plan.OutlineColor);
    Stroke(plan.OutlineWidth, nullptr);
    return;
  }
  for (const TOrvelBorderLine& line : plan.Lines) {
    const std::optional<TOrvelStrokeStyle> style = BorderSideStrokeStyle(line.Style);
    cairo_new_path(cr);
    cairo_move_to(cr, line.From.X, line.From.Y);
    cairo_line_to(cr, line.To.X, line.To.Y);
    SetColor(cr, line.Color);
    Stroke(line.Width, style ? &*style : nullptr);
  }
}

void TOrvelRasterCanvas::Transform(float a, float b, float c, float d, float e, float f) {
  TOrvelRasterTarget& target = Current();
  if (!target.Cr) return;
  // The new matrix applies first, then the transform that was there (in float, as Direct2D keeps it).
  const TOrvelMatrix& m = target.Matrix;
  target.Matrix = {a * m.M11 + b * m.M21, a * m.M12 + b * m.M22,        c * m.M11 + d * m.M21,
                   c * m.M12 + d * m.M22, e * m.M11 + f * m.M21 + m.Dx, e * m.M12 + f * m.M22 + m.Dy};
  target.ApplyMatrix();
}

TOrvelMatrix TOrvelRasterCanvas::GetTransform() { return Current().Matrix; }

void TOrvelRasterCanvas::GetScale(float& sx, float& sy) {
  const TOrvelMatrix& m = Current().Matrix;
  sx = std::sqrt(m.M11 * m.M11 + m.M21 * m.M21);
  sy = std::sqrt(m.M12 * m.M12 + m.M22 * m.M22);
}

// Path fills and strokes with gradients.

template <class TLayer>
void TOrvelRasterCanvas::FillPathGradient(const TLayer& gradient, uint8_t fillRule) {
  TOrvelRasterTarget* target = TakePathToPaint();
  if (target == nullptr) return;
  cairo_t* cr = target->Cr.get();
  cairo_set_fill_rule(cr, ToCairoFillRule(fillRule));
  // A gradient in the unit square of the shape's bounding box carries the transform onto the box.
  if (const TCairoPattern pattern = GradientSource(*FGradients, *target, gradient, true, false)) {
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
  }
  cairo_new_path(cr);
}

template <class TLayer>
void TOrvelRasterCanvas::StrokePathGradient(const TLayer& gradient, float width) {
  TOrvelRasterTarget* target = TakePathToPaint();
  if (target == nullptr) return;
  cairo_t* cr = target->Cr.get();
  const TOrvelStrokeStyle style = PathStrokeStyle(FLineCap, FLineJoin, FDashArray, FDashOffset, width);
  if (SetStroke(width, &style)) {
    if (const TCairoPattern pattern = GradientSource(*FGradients, *target, gradient, false, true)) {
      cairo_set_source(cr, pattern.get());
      cairo_stroke(cr);
    }
  }
  cairo_new_path(cr);
}

void TOrvelRasterCanvas::FillPathLinearGradient(const TOrvelLinearGradientLayer& gradient, uint8_t fillRule) {
  FillPathGradient(gradient, fillRule);
}

void TOrvelRasterCanvas::FillPathRadialGradient(const TOrvelRadialGradientLayer& gradient, uint8_t fillRule) {
  FillPathGradient(gradient, fillRule);
}

void TOrvelRasterCanvas::StrokePathLinearGradient(const TOrvelLinearGradientLayer& gradient, float width) {
  StrokePathGradient(gradient, width);
}

void TOrvelRasterCanvas::StrokePathRadialGradient(const TOrvelRadialGradientLayer& gradient, float width) {
  StrokePathGradient(gradient, width);
}

}  // namespace orvel
