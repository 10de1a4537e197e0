/*
 * Turns a box's CSS background into layers that the container paints: the image layers in list
 * order, then one colour layer at the index equal to the image count. ComputeLayerGeometry must
 * run first for each index. It fills a TOrvelBackgroundLayer with the border box, radii, clip box
 * and image rectangle, taking each per-layer value from the cyclically repeated property lists.
 * DrawLayer then reads that layer and either hands it straight to the container or, for gradients,
 * builds a linear, radial or conic layer. Each gradient's colour stops are resolved into offsets
 * along its line before it is drawn.
 */
#include "engine/paint/Background.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/StringId.h"
#include "engine/paint/Container.h"

namespace orvel {
namespace {

// Property lists shorter than the image list repeat: with two clip values, layer 3 takes list[1].
// An empty list gives whenEmpty, the property's initial value.
template <class T>
T Cyclic(const std::vector<T>& list, size_t index, const T& whenEmpty) {
  return list.empty() ? whenEmpty : list[index % list.size()];
}

// Callers pass border as the fallback for a clip code they do not recognise, and padding for an
// origin code.
const TOrvelPosition& BoxForCode(int32_t code, const TOrvelPosition& border, const TOrvelPosition& padding,
                                 const TOrvelPosition& content, const TOrvelPosition& otherwise) {
  switch (code) {
    case bbBorderBox:
      return border;
    case bbPaddingBox:
      return padding;
    case bbContentBox:
      return content;
    default:
      return otherwise;
  }
}

bool IsSizeKeyword(const TOrvelCssLength& length, int32_t keyword) {
  return length.IsKeyword() && length.Keyword() == keyword;
}

// A length inside a gradient in pixels: percentages and calc() percent parts of base, every unit
// measured with metrics.
float ResolveGradientLength(const TOrvelCssLength& length, float base, const TOrvelCalcMetrics& metrics) {
  if (length.IsKeyword()) return 0;
  switch (length.Units()) {
    case cssUnitsPercentage:
    case cssUnitsCalc:
      return length.ResolvePercent(base);
    default:
      return metrics.ToPixels(length);
  }
}

// DrawLayer skips image and gradient layers whose rectangle has no positive width and height.
bool HasVisibleArea(const TOrvelPosition& rect) { return rect.Width > 0 && rect.Height > 0; }

// The image size of a url image layer (step by step as the background-size rules give it), or
// the origin size when the image has no usable natural size.
TOrvelSize UrlImageSize(const TOrvelImage& image, const std::string& baseUrl, TOrvelCssSize size, TOrvelContainer* host,
                        float originWidth, float originHeight) {
  TOrvelSize natural;
  bool hasRatio = false;
  float ratio = 0;
  // Without a host, natural stays zero and the layer falls back to the origin size below.
  if (host) host->GetImageSizeEx(image.Url, baseUrl, natural, hasRatio, ratio);
  // An image that reports only a ratio, with both sizes auto, is sized as contain with a natural
  // size of ratio by 1. Example: ratio 2 in a 100×100 origin gives 100×50.
  if (hasRatio && ratio > 0 && IsSizeKeyword(size.Width, bszAuto) && IsSizeKeyword(size.Height, bszAuto)) {
    size.Width = size.Height = TOrvelCssLength::CreateKeyword(bszContain);
    natural = TOrvelSize::Create(ratio, 1);
  }
  const float w = natural.Width;
  const float h = natural.Height;
  // A zero natural dimension leaves no ratio to scale by, so the image fills the origin box.
  if (w == 0 || h == 0) return TOrvelSize::Create(originWidth, originHeight);
  const float r = w / h;
  const float heightAtOriginWidth = originWidth * h / w;
  // Cover scales the image until it covers both sides. Example: natural 200×100, origin 100×100:
  // heightAtOriginWidth = 50, which is less than 100, so the result is 100·2 × 100 = 200×100.
  if (IsSizeKeyword(size.Width, bszCover)) {
    return originHeight <= heightAtOriginWidth ? TOrvelSize::Create(originWidth, heightAtOriginWidth)
                                               : TOrvelSize::Create(originHeight * r, originHeight);
  }
  // Contain keeps the whole image inside. With the same numbers, 50 is not more than 100, so the
  // result is 100×50.
  if (IsSizeKeyword(size.Width, bszContain)) {
    return heightAtOriginWidth > originHeight ? TOrvelSize::Create(originHeight * r, originHeight)
                                              : TOrvelSize::Create(originWidth, heightAtOriginWidth);
  }
  // An auto width follows the stated height through the ratio. With both auto, the natural size is
  // kept.
  if (size.Width.IsKeyword()) {
    if (size.Height.IsKeyword()) return natural;
    const float height = size.Height.ResolvePercent(originHeight);
    return TOrvelSize::Create(height * r, height);
  }
  const float width = size.Width.ResolvePercent(originWidth);
  // A stated width with an auto height keeps the natural ratio.
  return TOrvelSize::Create(width, size.Height.IsKeyword() ? width * h / w : size.Height.ResolvePercent(originHeight));
}

float Degrees(double radians) { return static_cast<float>(radians * 180 / std::numbers::pi); }

// The layer with the gradient's interpolation and its stops resolved, or null when they do not resolve.
template <class TLayer>
std::unique_ptr<TLayer> WithResolvedStops(std::unique_ptr<TLayer> layer, const TOrvelGradient& gradient, float length,
                                          const TOrvelWebColor& currentColor, const TOrvelCalcMetrics& metrics) {
  layer->ColorSpace = gradient.ColorSpace;
  layer->HueMethod = gradient.HueMethod;
  // A null result makes DrawLayer paint nothing for this layer.
  if (!ResolveColorStops(*layer, length, gradient.TypeId, gradient.Stops, currentColor, metrics)) return nullptr;
  return layer;
}

}  // namespace

// Copies the images deeply, one new TOrvelImage per entry carrying its kind, URL and a copy of its
// gradient. Null entries stay null so that image indices still line up with the per-layer lists.
TOrvelBackground::TOrvelBackground(const TOrvelBackground& other)
    : BaseUrl(other.BaseUrl),
      Color(other.Color),
      Attachment(other.Attachment),
      PositionX(other.PositionX),
      PositionY(other.PositionY),
      Size(other.Size),
      Repeat(other.Repeat),
      Clip(other.Clip),
      Origin(other.Origin) {
  Images.reserve(other.Images.size());
  for (const std::unique_ptr<TOrvelImage>& image : other.Images) {
    if (image == nullptr) {
      Images.emplace_back();
      continue;
    }
    auto copy = std::make_unique<TOrvelImage>();
    copy->Kind = image->Kind;
    copy->Url = image->Url;
    if (image->Gradient != nullptr) copy->Gradient = std::make_unique<TOrvelGradient>(*image->Gradient);
    Images.push_back(std::move(copy));
  }
}

TOrvelBackground& TOrvelBackground::operator=(const TOrvelBackground& other) {
  if (this != &other) *this = TOrvelBackground(other);
  return *this;
}

bool TOrvelBackground::operator==(const TOrvelBackground& other) const {
  return Images.empty() && other.Images.empty() && BaseUrl == other.BaseUrl && Color == other.Color &&
         Attachment == other.Attachment && PositionX == other.PositionX && PositionY == other.PositionY &&
         Size == other.Size && Repeat == other.Repeat && Clip == other.Clip && Origin == other.Origin;
}

// Empty when the colour's alpha is 0 and each image layer reports none; no images counts as all
// none.
bool TOrvelBackground::IsEmpty() const {
  return Color.A == 0 && std::all_of(Images.begin(), Images.end(), [](const auto& image) { return image->IsNone(); });
}

int32_t TOrvelBackground::LayerCount() const {
  // Example: two images and a red colour give 3 layers, where 0 and 1 are the images and 2 is the
  // colour.
  return static_cast<int32_t>(Images.size()) + (Color == TOrvelWebColor::Transparent() ? 0 : 1);
}

TOrvelBackgroundLayerKind TOrvelBackground::LayerKind(int32_t index) const {
  // The colour index is reported even when LayerCount leaves the colour out; negative indices and
  // indices past it are none.
  if (index < 0) return blkNone;
  if (static_cast<size_t>(index) == Images.size()) return blkColor;
  if (static_cast<size_t>(index) > Images.size()) return blkNone;
  const TOrvelImage& image = *Images[static_cast<size_t>(index)];
  if (image.Kind == ikUrl) return blkImage;
  // A gradient image without a gradient object, or of any other kind, has nothing to draw.
  if (image.Kind != ikGradient || !image.Gradient) return blkNone;
  if (image.Gradient->IsLinear()) return blkLinearGradient;
  if (image.Gradient->IsRadial()) return blkRadialGradient;
  if (image.Gradient->IsConic()) return blkConicGradient;
  return blkNone;
}

const TOrvelGradient* TOrvelBackground::GradientAt(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= Images.size()) return nullptr;
  const TOrvelImage& image = *Images[static_cast<size_t>(index)];
  return image.Kind == ikGradient ? image.Gradient.get() : nullptr;
}

bool TOrvelBackground::ComputeLayerGeometry(int32_t index, const TOrvelBackgroundBox& box, TOrvelContainer* host,
                                            TOrvelBackgroundLayer& layer) const {
  layer.Clear();
  if (index < 0 || index >= LayerCount()) return false;
  const TOrvelPosition& content = box.ContentBox;
  // The padding and border boxes grow outward from the content box; corner radii resolve against
  // the border box's size.
  TOrvelPosition padding = content;
  padding.Inflate(box.Paddings);
  TOrvelPosition border = padding;
  border.Inflate(box.Borders);
  layer.BorderBox = border;
  box.Radii.ToPixels(border.Width, border.Height, layer.Radii);
  layer.IsRoot = box.IsRoot;

  const size_t imageCount = Images.size();
  if (static_cast<size_t>(index) == imageCount) {  // the colour layer clips like the bottom image
    // The colour layer uses the clip value of the last image layer through the same cycling.
    // Example: 3 images with clip list [padding-box, content-box] take index 2, so padding-box.
    const int32_t clip = Cyclic(Clip, imageCount > 0 ? imageCount - 1 : 0, kInitialClip);
    layer.ClipBox = BoxForCode(clip, border, padding, content, border);
    return true;
  }

  const auto i = static_cast<size_t>(index);
  layer.Attachment = static_cast<uint8_t>(Cyclic(Attachment, i, kInitialAttachment));
  layer.Repeat = static_cast<uint8_t>(Cyclic(Repeat, i, kInitialRepeat));
  layer.ClipBox = BoxForCode(Cyclic(Clip, i, kInitialClip), border, padding, content, border);
  const TOrvelPosition& origin = BoxForCode(Cyclic(Origin, i, kInitialOrigin), border, padding, content, padding);
  const TOrvelCssSize size = Cyclic(Size, i, InitialSize());
  const TOrvelCssLength positionX = Cyclic(PositionX, i, InitialPosition());
  const TOrvelCssLength positionY = Cyclic(PositionY, i, InitialPosition());

  const TOrvelImage& image = *Images[i];
  // A gradient without a stated size fills the origin box; only stated, non-keyword size parts
  // replace its dimensions.
  TOrvelSize imageSize = TOrvelSize::Create(origin.Width, origin.Height);
  if (image.Kind == ikUrl) {
    imageSize = UrlImageSize(image, BaseUrl, size, host, origin.Width, origin.Height);
  } else if (image.Kind == ikGradient) {
    if (!size.Width.IsKeyword()) imageSize.Width = size.Width.ResolvePercent(origin.Width);
    if (!size.Height.IsKeyword()) imageSize.Height = size.Height.ResolvePercent(origin.Height);
  }
  // Position percentages resolve against the room left over (origin size minus image size), so
  // 100% aligns the far edges. Example: origin width 300, image 100, 50% gives 100, which centres
  // the image.
  layer.ImageRect = TOrvelPosition::Create(origin.X + positionX.ResolvePercent(origin.Width - imageSize.Width),
                                           origin.Y + positionY.ResolvePercent(origin.Height - imageSize.Height),
                                           imageSize.Width, imageSize.Height);
  return true;
}

std::unique_ptr<TOrvelLinearGradientLayer> TOrvelBackground::CreateLinearGradientLayer(
    int32_t index, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& currentColor,
    const TOrvelCalcMetrics& metrics) const {
  const TOrvelGradient* gradient = GradientAt(index);
  if (!gradient || !gradient->IsLinear()) return nullptr;
  const TOrvelPosition& rect = layer.ImageRect;
  float angle = gradient->Angle;
  if (gradient->SideFlags != 0) {
    // Towards a corner: the angle at which the 50% line runs through the other two corners.
    const double w = (gradient->SideFlags & gsfBottom) ? -rect.Width : rect.Width;
    const double h = (gradient->SideFlags & gsfLeft) ? -rect.Height : rect.Height;
    angle = 90 - Degrees(std::atan2(w, h));
  }
  auto result = std::make_unique<TOrvelLinearGradientLayer>();
  // End points come back relative to the rectangle and are then moved by its origin. Their
  // distance is the length that pixel stop positions are divided by.
  LinearGradientEndPoints(angle, TOrvelSize::Create(rect.Width, rect.Height), result->StartPoint, result->EndPoint);
  result->StartPoint = TOrvelPoint::Create(result->StartPoint.X + rect.X, result->StartPoint.Y + rect.Y);
  result->EndPoint = TOrvelPoint::Create(result->EndPoint.X + rect.X, result->EndPoint.Y + rect.Y);
  const float length = PointDistance(result->StartPoint, result->EndPoint);
  return WithResolvedStops(std::move(result), *gradient, length, currentColor, metrics);
}

std::unique_ptr<TOrvelRadialGradientLayer> TOrvelBackground::CreateRadialGradientLayer(
    int32_t index, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& currentColor,
    const TOrvelCalcMetrics& metrics) const {
  const TOrvelGradient* gradient = GradientAt(index);
  if (!gradient || !gradient->IsRadial()) return nullptr;
  const TOrvelPosition& rect = layer.ImageRect;
  auto result = std::make_unique<TOrvelRadialGradientLayer>();
  const TOrvelPoint center = GradientCenter(*gradient, rect, metrics);
  result->Center = center;

  // Distances from the centre to each side; the centre may lie outside the rectangle, hence the
  // absolute values.
  const float left = std::fabs(center.X - rect.X);
  const float right = std::fabs(rect.Right() - center.X);
  const float top = std::fabs(center.Y - rect.Y);
  const float bottom = std::fabs(rect.Bottom() - center.Y);
  const float nearX = std::min(left, right), farX = std::max(left, right);
  const float nearY = std::min(top, bottom), farY = std::max(top, bottom);
  const bool circle = gradient->Shape == gshCircle;
  auto both = [](float radius) { return TOrvelSize::Create(radius, radius); };
  // A circle reaches the chosen corner. An ellipse keeps the ratio of its side distances and
  // passes through that corner.
  auto throughCorner = [&](bool farthest, float ratio) {
    const TOrvelPoint corner = CornerOffset(center, rect, farthest);
    return circle ? both(PointDistance(TOrvelPoint(), corner)) : EllipseRadiiThroughPoint(corner, ratio);
  };
  TOrvelSize radii;
  switch (gradient->Extent) {
    case gexClosestCorner:
      // A nearY of 0 makes the ratio infinite, and EllipseRadiiThroughPoint then returns zero
      // radii.
      radii = throughCorner(false, nearX / nearY);
      break;
    case gexClosestSide:
      radii = circle ? both(std::min(nearX, nearY)) : TOrvelSize::Create(nearX, nearY);
      break;
    case gexFarthestSide:
      radii = circle ? both(std::max(farX, farY)) : TOrvelSize::Create(farX, farY);
      break;
    default:  // farthest-corner
      radii = throughCorner(true, farX / farY);
      break;
  }
  result->RadiusX = radii.Width;
  result->RadiusY = radii.Height;
  // Stated radii replace the extent's. A circle's single radius is copied to Y; for an ellipse, Y
  // resolves against the height.
  if (!gradient->RadiusX.IsKeyword()) {
    result->RadiusX = ResolveGradientLength(gradient->RadiusX, rect.Width, metrics);
    if (circle) result->RadiusY = result->RadiusX;
  }
  if (!gradient->RadiusY.IsKeyword()) result->RadiusY = ResolveGradientLength(gradient->RadiusY, rect.Height, metrics);
  // Stop positions are measured along the horizontal radius.
  const float length = result->RadiusX;
  return WithResolvedStops(std::move(result), *gradient, length, currentColor, metrics);
}

std::unique_ptr<TOrvelConicGradientLayer> TOrvelBackground::CreateConicGradientLayer(
    int32_t index, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& currentColor,
    const TOrvelCalcMetrics& metrics) const {
  const TOrvelGradient* gradient = GradientAt(index);
  if (!gradient || !gradient->IsConic()) return nullptr;
  auto result = std::make_unique<TOrvelConicGradientLayer>();
  result->Center = GradientCenter(*gradient, layer.ImageRect, metrics);
  result->Angle = gradient->FromAngle;
  // The radius reaches the farthest corner of the image rectangle.
  result->Radius = PointDistance(TOrvelPoint(), CornerOffset(result->Center, layer.ImageRect, true));
  return WithResolvedStops(std::move(result), *gradient, 0, currentColor, metrics);  // conic stops are angles
}

void TOrvelBackground::DrawLayer(TOrvelDC dc, int32_t index, const TOrvelBackgroundLayer& layer, TOrvelContainer& host,
                                 const TOrvelWebColor& currentColor, const TOrvelCalcMetrics& metrics) const {
  const TOrvelBackgroundLayerKind kind = LayerKind(index);
  // The colour layer is drawn before the area check, since ComputeLayerGeometry sets no image
  // rectangle for it.
  if (kind == blkColor) {
    host.DrawBackgroundColor(dc, layer, Color);
    return;
  }
  if (kind == blkNone || !HasVisibleArea(layer.ImageRect)) return;
  switch (kind) {
    case blkImage:
      host.DrawBackgroundImage(dc, layer, Images[static_cast<size_t>(index)]->Url, BaseUrl);
      break;
    case blkLinearGradient:
      if (auto gradient = CreateLinearGradientLayer(index, layer, currentColor, metrics)) {
        host.DrawLinearGradient(dc, layer, *gradient);
      }
      break;
    case blkRadialGradient:
      if (auto gradient = CreateRadialGradientLayer(index, layer, currentColor, metrics)) {
        host.DrawRadialGradient(dc, layer, *gradient);
      }
      break;
    case blkConicGradient:
      if (auto gradient = CreateConicGradientLayer(index, layer, currentColor, metrics)) {
        host.DrawConicGradient(dc, layer, *gradient);
      }
      break;
    default:
      break;
  }
}

// Turns a stop position into a fraction of the gradient line. Example: calc(50% + 20px) on a 200px
// line gives 0.5 + 20/200 = 0.6, and 25% gives 0.25. On a zero-length line, a calc becomes 0 and
// other units stay in raw pixels.
float LengthToGradientOffset(const TOrvelCssLength& length, float gradientLength, const TOrvelCalcMetrics& metrics) {
  if (length.IsKeyword()) return 0;
  switch (length.Units()) {
    case cssUnitsCalc:
      return gradientLength == 0 ? 0 : length.CalcPercent() / 100 + length.Value() / gradientLength;
    case cssUnitsPercentage:
      return length.Value() / 100;
    default: {
      const float pixels = metrics.ToPixels(length);
      return gradientLength == 0 ? pixels : pixels / gradientLength;
    }
  }
}

bool ResolveColorStops(TOrvelGradientBase& layer, float gradientLength, int32_t typeId,
                       const std::vector<TOrvelGradientColorStop>& stops, const TOrvelWebColor& currentColor,
                       const TOrvelCalcMetrics& metrics) {
  bool repeating = false;
  // Only the six gradient type ids resolve; any other makes the layer undrawable.
  switch (typeId) {
    case osid_repeating_linear_gradient:
    case osid_repeating_radial_gradient:
    case osid_repeating_conic_gradient:
      repeating = true;
      break;
    case osid_linear_gradient:
    case osid_radial_gradient:
    case osid_conic_gradient:
      break;
    default:
      return false;
  }

  TOrvelColorPoints& points = layer.Points;
  points.clear();
  int unplaced = 0;
  for (const TOrvelGradientColorStop& stop : stops) {
    // A stop without a position or angle gets a placeholder of 0, filled in below. An angle
    // becomes a fraction of a turn, so 90° gives 0.25.
    const float offset = stop.HasPosition ? LengthToGradientOffset(stop.Position, gradientLength, metrics)
                         : stop.HasAngle  ? stop.Angle / 360
                                          : 0;
    if (stop.IsHint) {
      // A hint sets HintValue on the colour point before it instead of adding a point.
      if (points.empty()) continue;  // a hint before the first colour has nothing to bend
      points.back().HintValue = offset;
      points.back().IsHint = true;
      continue;
    }
    points.push_back(TOrvelColorPoint::Create(offset, stop.Color.IsCurrentColor ? currentColor : stop.Color));
    // The first stop is left out of the count, because 0 is already its right offset.
    if (!stop.HasPosition && !stop.HasAngle && points.size() > 1) ++unplaced;
  }
  if (points.empty()) return false;

  // The ends.
  if (repeating) {
    if (points.back().Offset == 0) {
      points.back().Offset = 1;
      --unplaced;
    }
  } else {
    if (points.front().Offset != 0) points.insert(points.begin(), TOrvelColorPoint::Create(0, points.front().Color));
    if (points.back().Offset < 1) {
      if (points.back().Offset == 0) {
        points.back().Offset = 1;
        --unplaced;
      } else {
        points.push_back(TOrvelColorPoint::Create(1, points.back().Color));
      }
    }
  }

  // Runs of points at 0 after the first are spread evenly between their neighbours.
  if (unplaced > 0) {
    size_t i = 1;
    while (i < points.size()) {
      if (points[i].Offset != 0) {
        ++i;
        continue;
      }
      const size_t runStart = i;
      while (i < points.size() && points[i].Offset == 0) ++i;
      const float a = points[runStart - 1].Offset;
      // A run that reaches the end has no right neighbour, so each point in it takes the offset
      // before it.
      const float b = i < points.size() ? points[i].Offset : a;
      const auto count = static_cast<float>(i - runStart);
      for (size_t k = runStart; k < i; ++k) {
        points[k].Offset = a + static_cast<float>(k - runStart + 1) * (b - a) / (count + 1);
      }
    }
  }

  // Hints are expanded first; transparent stops are split only when some colour has alpha 0;
  // repeating stops are expanded last.
  ExpandTransitionHints(points);
  if (std::any_of(points.begin(), points.end(), [](const TOrvelColorPoint& point) { return point.Color.A == 0; })) {
    layer.SplitTransparentStops();
  }
  if (repeating) ExpandRepeatingStops(points);
  return true;
}

void LinearGradientEndPoints(float angle, const TOrvelSize& boxSize, TOrvelPoint& start, TOrvelPoint& end) {
  const float w = boxSize.Width;
  const float h = boxSize.Height;
  // fmod keeps the sign of a negative angle, so 360 is added. A tiny negative remainder can round
  // up to exactly 360, which the next line maps back to 0.
  double a = std::fmod(static_cast<double>(angle), 360.0);
  if (a < 0) a += 360;
  if (a >= 360) a = 0;
  // The axis angles are set exactly: 0° runs from the bottom edge to the top, and 90° from left to
  // right.
  if (a == 0) {
    start = TOrvelPoint::Create(0, h);
    end = TOrvelPoint::Create(0, 0);
  } else if (a == 90) {
    start = TOrvelPoint::Create(0, 0);
    end = TOrvelPoint::Create(w, 0);
  } else if (a == 180) {
    start = TOrvelPoint::Create(0, 0);
    end = TOrvelPoint::Create(0, h);
  } else if (a == 270) {
    start = TOrvelPoint::Create(w, 0);
    end = TOrvelPoint::Create(0, 0);
  } else {
    // With y pointing up and the centre at the origin: the line y = s x in the gradient's direction
    // meets the perpendicular (slope -1/s) through the corner that lies in that direction.
    const double s = std::tan((90 - a) * std::numbers::pi / 180);
    const double cornerX = a < 180 ? w / 2.0 : -w / 2.0;
    const double cornerY = (a < 90 || a >= 270) ? h / 2.0 : -h / 2.0;
    // Example: 45° on 100×100 gives s = 1 and the corner (50, 50), so px = py = 50. The end is
    // (100, 0) and the start is (0, 100).
    const double px = (cornerX + s * cornerY) / (s * s + 1);
    const double py = s * px;
    end = TOrvelPoint::Create(static_cast<float>(w / 2.0 + px), static_cast<float>(h / 2.0 - py));
    start = TOrvelPoint::Create(static_cast<float>(w / 2.0 - px), static_cast<float>(h / 2.0 + py));
  }
}

float PointDistance(const TOrvelPoint& a, const TOrvelPoint& b) {
  // The difference is taken in double before squaring.
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Solves x²/(ratio·ry)² + y²/ry² = 1 for ry. Example: offset (40, 30) with ratio 2 gives x = 20
// and ry = √(400 + 900) ≈ 36.06, so the radii are about 72.1 by 36.06.
TOrvelSize EllipseRadiiThroughPoint(const TOrvelPoint& offset, float ratio) {
  if (ratio == 0 || !std::isfinite(ratio)) return {};
  const double x = offset.X / static_cast<double>(ratio);
  const double ry = std::sqrt(x * x + static_cast<double>(offset.Y) * offset.Y);
  return TOrvelSize::Create(static_cast<float>(ratio * ry), static_cast<float>(ry));
}

TOrvelPoint CornerOffset(const TOrvelPoint& center, const TOrvelPosition& box, bool farthest) {
  const TOrvelPoint corners[] = {
      {box.X, box.Y}, {box.Right(), box.Y}, {box.Right(), box.Bottom()}, {box.X, box.Bottom()}};
  // Comparisons are strict, so on a tie the earlier corner in the order top-left, top-right,
  // bottom-right, bottom-left wins. The result is the corner's offset from the centre.
  TOrvelPoint best = corners[0];
  float bestDistance = PointDistance(center, best);
  for (const TOrvelPoint& corner : corners) {
    const float distance = PointDistance(center, corner);
    if (farthest ? distance > bestDistance : distance < bestDistance) {
      best = corner;
      bestDistance = distance;
    }
  }
  return TOrvelPoint::Create(best.X - center.X, best.Y - center.Y);
}

TOrvelPoint GradientCenter(const TOrvelGradient& gradient, const TOrvelPosition& box,
                           const TOrvelCalcMetrics& metrics) {
  const int32_t flags = gradient.SideFlags;
  float x = box.X + box.Width / 2;
  // A side keyword wins over a length, and a centre flag keeps the default centre even when a
  // length is also flagged. Lengths count from the box's left and top edges.
  if (flags & gsfLeft) {
    x = box.X;
  } else if (flags & gsfRight) {
    x = box.Right();
  } else if (!(flags & gsfCenterX) && (flags & gsfLengthX)) {
    x = box.X + ResolveGradientLength(gradient.PositionX, box.Width, metrics);
  }
  float y = box.Y + box.Height / 2;
  if (flags & gsfTop) {
    y = box.Y;
  } else if (flags & gsfBottom) {
    y = box.Bottom();
  } else if (!(flags & gsfCenterY) && (flags & gsfLengthY)) {
    y = box.Y + ResolveGradientLength(gradient.PositionY, box.Height, metrics);
  }
  return TOrvelPoint::Create(x, y);
}

}  // namespace orvel
