/*
 * Measures drawing without drawing: every fill, stroke, text, border and image call ends in
 * AddRect, directly or through AddPath for built paths and polylines. AddRect maps a rectangle's
 * corners, grown by a reach for stroke width or text overhang, through the current transform and
 * widens the running box. The transform is one matrix with a stack of saved copies; BeginOffscreen
 * sets both aside and nothing counts until the matching EndOffscreen restores them. Fonts, text
 * widths and other pictures pass to the host canvas.
 */
#include "engine/paint/ExtentCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/paint/CanvasGeometry.h"

namespace orvel {
namespace {

// Text may draw past its line box (accents, italic overhangs) by this share of the box's height.
constexpr float kTextOverhang = 0.25f;

// Maps a point through the matrix; with M11 = M22 = 2 and Dx = Dy = 10, (3, 4) goes to (16, 18).
TOrvelPoint Apply(const TOrvelMatrix& m, float x, float y) {
  return {m.M11 * x + m.M21 * y + m.Dx, m.M12 * x + m.M22 * y + m.Dy};
}

}  // namespace

// With nothing drawn the fields are still 0, so this is an empty box at the origin; HasExtent
// tells that apart from a real one.
TOrvelPosition TOrvelExtentCanvas::Extent() const {
  return TOrvelPosition::Create(FLeft, FTop, FRight - FLeft, FBottom - FTop);
}

float TOrvelExtentCanvas::MeasureText(std::string_view text, TOrvelFontHandle font) {
  return FHost.MeasureTextCached(text, font);
}

void TOrvelExtentCanvas::ReleaseFont(TOrvelFontHandle font) { FHost.ReleaseFontCached(font); }

TOrvelFontHandle TOrvelExtentCanvas::CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) {
  return FHost.CreateFont(desc, metrics);
}

float TOrvelExtentCanvas::PointsToPixels(float points) { return FHost.PointsToPixels(points); }

// Only the transform is saved: clips are never applied here, so there is nothing else to restore.
void TOrvelExtentCanvas::SaveState() { FSaved.push_back(FTransform); }

// A restore without a matching save leaves the transform as it is.
void TOrvelExtentCanvas::RestoreState() {
  if (FSaved.empty()) return;
  FTransform = FSaved.back();
  FSaved.pop_back();
}

// Example: with the current transform a translation by (10, 0), Transform(2, 0, 0, 2, 0, 0) gives
// M11 = M22 = 2 and Dx = 10, so (1, 0) is scaled to (2, 0) and then moved to (12, 0).
void TOrvelExtentCanvas::Transform(float a, float b, float c, float d, float e, float f) {
  // (a b c d e f) applies to coordinates first, the current transform after it.
  const TOrvelMatrix& t = FTransform;
  FTransform = {a * t.M11 + b * t.M21, a * t.M12 + b * t.M22,        c * t.M11 + d * t.M21,
                c * t.M12 + d * t.M22, e * t.M11 + f * t.M21 + t.Dx, e * t.M12 + f * t.M22 + t.Dy};
}

// The lengths of the transformed unit axes, so rotation drops out: a 45-degree turn with scale 2
// has M11 = M12 = 1.414, and sx = 2.
void TOrvelExtentCanvas::GetScale(float& sx, float& sy) {
  sx = std::hypot(FTransform.M11, FTransform.M12);
  sy = std::hypot(FTransform.M21, FTransform.M22);
}

// Nothing counts while an offscreen picture is open. min and max allow a negative w or h: x = 10,
// w = -4 spans 6 to 10. Reach is added before the transform, so it scales with it.
void TOrvelExtentCanvas::AddRect(float x, float y, float w, float h, float reach) {
  if (!FOffscreen.empty()) return;
  const float left = std::min(x, x + w) - reach;
  const float right = std::max(x, x + w) + reach;
  const float top = std::min(y, y + h) - reach;
  const float bottom = std::max(y, y + h) + reach;
  // All four corners are mapped, as a rotation or skew can make any of them the extreme one; the
  // first corner ever seen seeds the box.
  for (const TOrvelPoint corner : {Apply(FTransform, left, top), Apply(FTransform, right, top),
                                   Apply(FTransform, left, bottom), Apply(FTransform, right, bottom)}) {
    if (!FHasExtent) {
      FLeft = FRight = corner.X;
      FTop = FBottom = corner.Y;
      FHasExtent = true;
      continue;
    }
    FLeft = std::min(FLeft, corner.X);
    FRight = std::max(FRight, corner.X);
    FTop = std::min(FTop, corner.Y);
    FBottom = std::max(FBottom, corner.Y);
  }
}

// The points' bounding box goes through AddRect, so the transform and the offscreen rule apply to
// paths too; an empty path adds nothing but is still cleared.
void TOrvelExtentCanvas::AddPath(float reach) {
  if (!FPath.empty()) {
    float left = FPath.front().X;
    float right = left;
    float top = FPath.front().Y;
    float bottom = top;
    for (const TOrvelPoint& point : FPath) {
      left = std::min(left, point.X);
      right = std::max(right, point.X);
      top = std::min(top, point.Y);
      bottom = std::max(bottom, point.Y);
    }
    AddRect(left, top, right - left, bottom - top, reach);
  }
  FPath.clear();
}

// Example: width 4 with square caps and no mitred join reaches 2 * 1.414 = 2.83; with both, the
// larger of the miter limit and the root of two is taken. A negative width counts by its size.
float TOrvelExtentCanvas::StrokeReach(float width) const {
  const TOrvelStrokeStyle style = PathStrokeStyle(FLineCap, FLineJoin, {}, 0, width);
  const bool mitred = style.Join == TOrvelJoinStyle::Miter || style.Join == TOrvelJoinStyle::MiterOrBevel;
  const bool square = style.StartCap == TOrvelCapStyle::Square || style.EndCap == TOrvelCapStyle::Square;
  return std::fabs(width) * 0.5f *
         std::max(mitred ? style.MiterLimit : 1.0f, square ? std::numbers::sqrt2_v<float> : 1.0f);
}

void TOrvelExtentCanvas::FillRect(float x, float y, float w, float h, const TOrvelWebColor& /*color*/) {
  AddRect(x, y, w, h);
}

void TOrvelExtentCanvas::FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& /*radii*/,
                                       const TOrvelWebColor& /*color*/) {
  AddRect(x, y, w, h);
}

void TOrvelExtentCanvas::FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& /*radii*/,
                                            const TOrvelLinearGradientLayer& /*gradient*/) {
  AddRect(x, y, w, h);
}

void TOrvelExtentCanvas::FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& /*radii*/,
                                            const TOrvelRadialGradientLayer& /*gradient*/) {
  AddRect(x, y, w, h);
}

void TOrvelExtentCanvas::FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& /*radii*/,
                                           const TOrvelConicGradientLayer& /*gradient*/) {
  AddRect(x, y, w, h);
}

void TOrvelExtentCanvas::DrawBorders(const TOrvelBorders& /*borders*/, const TOrvelPosition& rect, bool /*isRoot*/) {
  AddRect(rect.X, rect.Y, rect.Width, rect.Height);
}

// The w argument is not used: the box is as wide as the measured text, and h = 20 adds 5 on each
// side.
void TOrvelExtentCanvas::DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& /*color*/,
                                  float x, float y, float /*w*/, float h) {
  AddRect(x, y, MeasureTextCached(text, font), h, std::fabs(h) * kTextOverhang);
}

// The line box's top is the baseline less the ascent; the stroke's reach is added to the overhang.
void TOrvelExtentCanvas::StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                                    const TOrvelWebColor& /*color*/, float width, float x, float baseline) {
  AddRect(x, baseline - metrics.Ascent, MeasureTextCached(text, font), metrics.Height,
          std::fabs(metrics.Height) * kTextOverhang + StrokeReach(width));
}

void TOrvelExtentCanvas::FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& /*color*/) {
  AddRect(x, y, w, h);
}

// The outline is centred on the edge, so half the stroke width lies outside it.
void TOrvelExtentCanvas::StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& /*color*/,
                                       float width) {
  AddRect(x, y, w, h, std::fabs(width) * 0.5f);
}

void TOrvelExtentCanvas::StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& /*color*/, float width) {
  AddRect(x, y, w, h, std::fabs(width) * 0.5f);
}

// The segment's bounding box, grown by half the width on every side; the line style does not
// change the reach.
void TOrvelExtentCanvas::DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& /*color*/, float width,
                                  uint8_t /*style*/) {
  AddRect(x1, y1, x2 - x1, y2 - y1, std::fabs(width) * 0.5f);
}

// The points become the path buffer, so AddPath measures them and then clears it.
void TOrvelExtentCanvas::DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& /*color*/,
                                      float width) {
  FPath.assign(points.begin(), points.end());
  AddPath(std::fabs(width) * 0.5f);
}

// Pictures: the host's, but for the offscreen ones; each counts by where it is drawn.

TOrvelImageHandle TOrvelExtentCanvas::LoadImageFile(std::string_view fileName) { return FHost.LoadImageFile(fileName); }

std::string TOrvelExtentCanvas::ResolveImageFile(std::string_view reference) {
  return FHost.ResolveImageFile(reference);
}

TOrvelImageHandle TOrvelExtentCanvas::CreateImage(int32_t width, int32_t height, const uint8_t* pixels,
                                                  int32_t stride) {
  return FHost.CreateImage(width, height, pixels, stride);
}

// A handle among its own offscreen pictures is only forgotten; any other goes back to the host.
void TOrvelExtentCanvas::ReleaseImage(TOrvelImageHandle image) {
  if (FOwnImages.erase(image) == 0) FHost.ReleaseImage(image);
}

// Its own pictures report the offscreen size they were made with.
void TOrvelExtentCanvas::GetImageSize(TOrvelImageHandle image, float& width, float& height) {
  const auto own = FOwnImages.find(image);
  if (own == FOwnImages.end()) return FHost.GetImageSize(image, width, height);
  width = own->second.Width;
  height = own->second.Height;
}

bool TOrvelExtentCanvas::GetImageAspectRatio(TOrvelImageHandle image, float& ratio) {
  if (FOwnImages.contains(image)) return TOrvelCanvas::GetImageAspectRatio(image, ratio);
  return FHost.GetImageAspectRatio(image, ratio);
}

// Handle 0 is no picture and counts nothing.
void TOrvelExtentCanvas::DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) {
  if (image != 0) AddRect(x, y, w, h);
}

// Zero, negative or NaN tile sizes draw nothing. Example: x = 0, tileW = 10, areaX = 15, areaW =
// 12 gives left 10 and right ceil(2.7) * 10 = 30. Sums are in double so large offsets round less.
void TOrvelExtentCanvas::DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH,
                                        float areaX, float areaY, float areaW, float areaH) {
  if (image == 0 || !(tileW > 0) || !(tileH > 0)) return;
  // The whole tiles that touch the area.
  const double left = x + std::floor((static_cast<double>(areaX) - x) / tileW) * tileW;
  const double top = y + std::floor((static_cast<double>(areaY) - y) / tileH) * tileH;
  const double right = x + std::ceil((static_cast<double>(areaX) + areaW - x) / tileW) * tileW;
  const double bottom = y + std::ceil((static_cast<double>(areaY) + areaH - y) / tileH) * tileH;
  AddRect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
          static_cast<float>(bottom - top));
}

TOrvelImageHandle TOrvelExtentCanvas::LoadImageStream(std::string_view bytes) { return FHost.LoadImageBytes(bytes); }

TOrvelImageHandle TOrvelExtentCanvas::LoadSvgImage(std::string_view data) { return FHost.LoadSvgImage(data); }

// Refused once kMaxOffscreenDepth levels are open. The saved levels move into the record, so a
// RestoreState inside the picture cannot pop the levels outside it.
bool TOrvelExtentCanvas::BeginOffscreen(int32_t width, int32_t height) {
  if (FOffscreen.size() >= kMaxOffscreenDepth) return false;
  FOffscreen.push_back({width, height, FTransform, std::move(FSaved)});
  FTransform = {};
  FSaved.clear();
  return true;
}

// Without an open level it returns 0, no picture. Handles count down: the first is the type's
// largest value, the next one less.
TOrvelImageHandle TOrvelExtentCanvas::EndOffscreen() {
  if (FOffscreen.empty()) return 0;
  TOffscreen offscreen = std::move(FOffscreen.back());
  FOffscreen.pop_back();
  FTransform = offscreen.Transform;
  FSaved = std::move(offscreen.Saved);
  const TOrvelImageHandle image = FNextOwnImage--;
  FOwnImages.emplace(image, TOrvelSize{static_cast<float>(offscreen.Width), static_cast<float>(offscreen.Height)});
  return image;
}

// Paths.

void TOrvelExtentCanvas::BezierTo(float x1, float y1, float x2, float y2, float x, float y) {
  // The curve lies within its control points.
  FPath.push_back({x1, y1});
  FPath.push_back({x2, y2});
  FPath.push_back({x, y});
}

void TOrvelExtentCanvas::FillPath(const TOrvelWebColor& /*color*/, uint8_t /*fillRule*/) { AddPath(0); }

void TOrvelExtentCanvas::StrokePath(const TOrvelWebColor& /*color*/, float width) { AddPath(StrokeReach(width)); }

// The stroke's reach already covers the fill inside it.
void TOrvelExtentCanvas::FillAndStrokePath(const TOrvelWebColor& /*fillColor*/, const TOrvelWebColor& /*strokeColor*/,
                                           float width, uint8_t /*fillRule*/) {
  AddPath(StrokeReach(width));
}

void TOrvelExtentCanvas::FillPathLinearGradient(const TOrvelLinearGradientLayer& /*gradient*/, uint8_t /*fillRule*/) {
  AddPath(0);
}

void TOrvelExtentCanvas::FillPathRadialGradient(const TOrvelRadialGradientLayer& /*gradient*/, uint8_t /*fillRule*/) {
  AddPath(0);
}

void TOrvelExtentCanvas::StrokePathLinearGradient(const TOrvelLinearGradientLayer& /*gradient*/, float width) {
  AddPath(StrokeReach(width));
}

void TOrvelExtentCanvas::StrokePathRadialGradient(const TOrvelRadialGradientLayer& /*gradient*/, float width) {
  AddPath(StrokeReach(width));
}

}  // namespace orvel
