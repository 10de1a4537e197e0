/*
 * Paints list markers, background colours, gradients and images onto a TOrvelCanvas, and
 * TOrvelCanvasContainer forwards the engine's drawing calls to its FCanvas through them. Every
 * background layer is drawn inside DrawClipped, so whatever clips the layer adds are undone by the
 * one RestoreState that closes it. Image-based calls fetch their picture through GetImage first,
 * and an image handle of 0 falls back to shapes or to drawing nothing. PushClip and PopClip open
 * and close a canvas state, so they must pair like SaveState and RestoreState.
 */
#include "engine/paint/CanvasContainer.h"

#include <algorithm>
#include <string>

namespace orvel {
namespace {

// Where a cubic Bézier puts its control points to follow a quarter ellipse: this share of the
// radius away from the corner.
constexpr float kCornerControl = 1 - 0.5522848f;

// SaveState, clip to the layer's clip box, draw, RestoreState.
template <class TDraw>
void DrawClipped(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, TDraw draw) {
  // The save comes first so that the clip below, and any clip that draw adds, end at the
  // RestoreState and do not leak into later layers.
  canvas.SaveState();
  canvas.ClipRect(layer.ClipBox, layer.Radii);
  draw();
  canvas.RestoreState();
}

// Clips to the box with rounded corners: along each side, and a cubic Bézier around each corner.
void ClipToRoundedBox(TOrvelCanvas& canvas, const TOrvelPosition& box, const TOrvelBorderRadii& r) {
  // The path runs clockwise, starting just after the top-left corner. With TopRightX 10, the first
  // control point lies 4.48 left of the right edge, which is 5.52 along from where the arc begins.
  const float left = box.X, top = box.Y, right = box.Right(), bottom = box.Bottom();
  canvas.BeginPath();
  canvas.MoveTo(left + r.TopLeftX, top);
  canvas.LineTo(right - r.TopRightX, top);
  canvas.BezierTo(right - kCornerControl * r.TopRightX, top, right, top + kCornerControl * r.TopRightY, right,
                  top + r.TopRightY);
  canvas.LineTo(right, bottom - r.BottomRightY);
  canvas.BezierTo(right, bottom - kCornerControl * r.BottomRightY, right - kCornerControl * r.BottomRightX, bottom,
                  right - r.BottomRightX, bottom);
  canvas.LineTo(left + r.BottomLeftX, bottom);
  canvas.BezierTo(left + kCornerControl * r.BottomLeftX, bottom, left, bottom - kCornerControl * r.BottomLeftY, left,
                  bottom - r.BottomLeftY);
  canvas.LineTo(left, top + r.TopLeftY);
  canvas.BezierTo(left, top + kCornerControl * r.TopLeftY, left + kCornerControl * r.TopLeftX, top, left + r.TopLeftX,
                  top);
  canvas.ClosePath();
  // This clip belongs to the state the caller saved, and it is undone by that caller's
  // RestoreState.
  canvas.ClipToPath(kFillRuleNonZero);
}

}  // namespace

void DrawListMarkerOn(TOrvelCanvas& canvas, const TOrvelListMarker& marker, TOrvelImageHandle image) {
  const TOrvelPosition& pos = marker.Pos;
  if (image != 0) {
    canvas.DrawImage(image, pos.X, pos.Y, pos.Width, pos.Height);
    return;
  }
  // The shape is square and sits at the box's top-left. An 8 x 6 box gives a 6 x 6 disc.
  const float side = std::min(pos.Width, pos.Height);
  switch (marker.MarkerType) {
    case kListMarkerCircle:
      canvas.StrokeEllipse(pos.X, pos.Y, side, side, marker.Color, 1);
      break;
    case kListMarkerDisc:
      canvas.FillEllipse(pos.X, pos.Y, side, side, marker.Color);
      break;
    case kListMarkerSquare:
      canvas.FillRect(pos.X, pos.Y, side, side, marker.Color);
      break;
    default:
      // Every numbering style is drawn in decimal here.
      if (marker.Font != 0) {
        // Index 3 becomes the text "3.". Without a font, the numbered marker is not drawn at all.
        canvas.DrawText(std::to_string(marker.Index) + ".", marker.Font, marker.Color, pos.X, pos.Y, pos.Width,
                        pos.Height);
      }
      break;
  }
}

void DrawBackgroundColorOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& color) {
  // A fully transparent colour returns before any state is saved or clipped.
  if (color.A == 0) return;
  const TOrvelPosition& box = layer.BorderBox;
  DrawClipped(canvas, layer, [&] { canvas.FillRoundRect(box.X, box.Y, box.Width, box.Height, layer.Radii, color); });
}

void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelLinearGradientLayer& gradient) {
  const TOrvelPosition& r = layer.ImageRect;
  DrawClipped(canvas, layer, [&] { canvas.FillLinearGradient(r.X, r.Y, r.Width, r.Height, layer.Radii, gradient); });
}

void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelRadialGradientLayer& gradient) {
  const TOrvelPosition& r = layer.ImageRect;
  DrawClipped(canvas, layer, [&] { canvas.FillRadialGradient(r.X, r.Y, r.Width, r.Height, layer.Radii, gradient); });
}

void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelConicGradientLayer& gradient) {
  const TOrvelPosition& r = layer.ImageRect;
  DrawClipped(canvas, layer, [&] { canvas.FillConicGradient(r.X, r.Y, r.Width, r.Height, layer.Radii, gradient); });
}

void DrawBackgroundImageOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, TOrvelImageHandle image) {
  const TOrvelPosition& rect = layer.ImageRect;
  // Written as !(x > 0), the test also rejects NaN sizes, along with zero and negative ones.
  if (image == 0 || !(rect.Width > 0) || !(rect.Height > 0)) return;
  const bool repeatX = layer.Repeat == brRepeat || layer.Repeat == brRepeatX;
  const bool repeatY = layer.Repeat == brRepeat || layer.Repeat == brRepeatY;
  DrawClipped(canvas, layer, [&] {
    // ClipRect may ignore radii, so rounded corners are also clipped with a path of their own.
    // This matters because an image, unlike FillRoundRect, has no corners of its own.
    if (layer.Radii.IsNonZero()) ClipToRoundedBox(canvas, layer.ClipBox, layer.Radii);
    if (!repeatX && !repeatY) {
      canvas.DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
      return;
    }
    // Tiles over the clip box in the repeated directions, over the image itself in the others; the
    // tiles lie on the grid through the image rectangle.
    TOrvelPosition area = layer.ClipBox;
    if (!repeatX) {
      area.X = rect.X;
      area.Width = rect.Width;
    }
    if (!repeatY) {
      area.Y = rect.Y;
      area.Height = rect.Height;
    }
    // DrawImageTiled also draws tiles left of and above the anchor, and the clip trims the partial
    // ones.
    canvas.DrawImageTiled(image, rect.X, rect.Y, rect.Width, rect.Height, area.X, area.Y, area.Width, area.Height);
  });
}

// The canvas forgets this font's cached widths before releasing it, so a later font with the same
// handle does not pick up stale widths.
void TOrvelCanvasContainer::ReleaseFont(TOrvelFontHandle font) { FCanvas.ReleaseFontCached(font); }

void TOrvelCanvasContainer::RemoveFontData(TOrvelFontDataHandle handle) { FCanvas.RemoveFontData(handle); }

float TOrvelCanvasContainer::TextWidth(std::string_view text, TOrvelFontHandle font) {
  // Repeated texts are answered from the canvas's width cache instead of calling MeasureText
  // again.
  return FCanvas.MeasureTextCached(text, font);
}

void TOrvelCanvasContainer::DrawText(TOrvelDC /*dc*/, std::string_view text, TOrvelFontHandle font,
                                     const TOrvelWebColor& color, const TOrvelPosition& rect) {
  FCanvas.DrawText(text, font, color, rect.X, rect.Y, rect.Width, rect.Height);
}

float TOrvelCanvasContainer::PointsToPixels(float points) { return FCanvas.PointsToPixels(points); }

void TOrvelCanvasContainer::DrawListMarker(TOrvelDC /*dc*/, const TOrvelListMarker& marker) {
  // An empty ImageUrl passes 0, so the marker falls back to its circle, disc, square or number.
  DrawListMarkerOn(FCanvas, marker, marker.ImageUrl.empty() ? 0 : GetImage(marker.ImageUrl, marker.BaseUrl));
}

void TOrvelCanvasContainer::LoadImage(std::string_view url, std::string_view baseUrl, bool /*redraw*/) {
  // The handle is dropped here. The call only asks GetImage to have the picture ready.
  GetImage(url, baseUrl);
}

TOrvelSize TOrvelCanvasContainer::GetImageSize(std::string_view url, std::string_view baseUrl) {
  TOrvelSize size;
  // For an image that cannot be had, the canvas answers 0 x 0.
  FCanvas.GetImageSize(GetImage(url, baseUrl), size.Width, size.Height);
  return size;
}

void TOrvelCanvasContainer::GetImageSizeEx(std::string_view url, std::string_view baseUrl, TOrvelSize& size,
                                           bool& hasRatio, float& ratio) {
  const TOrvelImageHandle image = GetImage(url, baseUrl);
  // The outputs are reset before asking, so a failed lookup leaves a zero size, hasRatio false and
  // ratio 0.
  size = TOrvelSize();
  FCanvas.GetImageSize(image, size.Width, size.Height);
  ratio = 0;
  // GetImageAspectRatio is not asked for a 0 handle.
  hasRatio = image != 0 && FCanvas.GetImageAspectRatio(image, ratio);
}

void TOrvelCanvasContainer::DrawBackgroundImage(TOrvelDC /*dc*/, const TOrvelBackgroundLayer& layer,
                                                std::string_view url, std::string_view baseUrl) {
  DrawBackgroundImageOn(FCanvas, layer, GetImage(url, baseUrl));
}

void TOrvelCanvasContainer::DrawBackgroundColor(TOrvelDC /*dc*/, const TOrvelBackgroundLayer& layer,
                                                const TOrvelWebColor& color) {
  DrawBackgroundColorOn(FCanvas, layer, color);
}

void TOrvelCanvasContainer::DrawLinearGradient(TOrvelDC /*dc*/, const TOrvelBackgroundLayer& layer,
                                               const TOrvelLinearGradientLayer& gradient) {
  DrawGradientOn(FCanvas, layer, gradient);
}

void TOrvelCanvasContainer::DrawRadialGradient(TOrvelDC /*dc*/, const TOrvelBackgroundLayer& layer,
                                               const TOrvelRadialGradientLayer& gradient) {
  DrawGradientOn(FCanvas, layer, gradient);
}

void TOrvelCanvasContainer::DrawConicGradient(TOrvelDC /*dc*/, const TOrvelBackgroundLayer& layer,
                                              const TOrvelConicGradientLayer& gradient) {
  DrawGradientOn(FCanvas, layer, gradient);
}

void TOrvelCanvasContainer::DrawBorders(TOrvelDC /*dc*/, const TOrvelBorders& borders, const TOrvelPosition& rect,
                                        bool isRoot) {
  FCanvas.DrawBorders(borders, rect, isRoot);
}

void TOrvelCanvasContainer::PushOpacity(float opacity) { FCanvas.PushOpacity(opacity); }

void TOrvelCanvasContainer::PopOpacity() { FCanvas.PopOpacity(); }

void TOrvelCanvasContainer::PushClip(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) {
  // The state saved here stays open until PopClip, so every PushClip needs exactly one PopClip.
  FCanvas.SaveState();
  FCanvas.ClipRect(rect, radii);
}

void TOrvelCanvasContainer::PopClip() { FCanvas.RestoreState(); }

void TOrvelCanvasContainer::GetLanguage(std::string& language, std::string& culture) {
  // The answer is always English with no culture, whatever the page declares.
  language = "en";
  culture.clear();
}

TOrvelElement* TOrvelCanvasContainer::CreateElement(std::string_view /*tagName*/,
                                                    const TOrvelAttributeMap& /*attributes*/,
                                                    TOrvelDocument* /*document*/) {
  // Returning null creates no element of its own here.
  return nullptr;
}

void TOrvelCanvasContainer::FillSelection(TOrvelDC /*dc*/, const TOrvelPosition& rect, const TOrvelWebColor& color) {
  // A selection is painted as a plain rectangle in the given colour, without radii or a clip.
  FCanvas.FillRect(rect.X, rect.Y, rect.Width, rect.Height, color);
}

void TOrvelCanvasContainer::DrawDecorationLine(TOrvelDC /*dc*/, float x1, float y1, float x2, float y2,
                                               const TOrvelWebColor& color, float width, uint8_t style) {
  // Any style other than kLineStyleDotted or kLineStyleDashed is drawn solid by the canvas.
  FCanvas.DrawLine(x1, y1, x2, y2, color, width, style);
}

}  // namespace orvel
