#pragma once
// Orvel.ExtentCanvas: a canvas that draws nothing and measures how far what is drawn on it reaches:
// the box, in the canvas's own coordinates (the transform of its first level), that every fill,
// stroke, text, image and border drawn on it lies in. A drawing measured on it once can be culled
// by that box wherever it is later drawn for real, with the same calls.
//
// The box may be larger than what a real canvas shows, never smaller: clips and masks are not
// applied, a stroke counts as far as its miter joins or square caps could reach, and text as far as
// the line box it is drawn in and a quarter of its height around it. A picture counts by the box it
// is drawn into (one that draws past its own box, an SVG one, counts by that box too). What is drawn
// offscreen counts only where its picture is drawn.
//
// Fonts, text widths and pictures come from another canvas, which makes them as it does for itself:
// a drawing that keeps fonts and pictures from one rendering to the next may be measured here in
// between and keep drawing with them there. Only the offscreen pictures are this canvas's own, with
// handles counted down from the largest, where the other canvas's count up.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/paint/Canvas.h"

namespace orvel {

class TOrvelExtentCanvas : public TOrvelCanvas {
 public:
  // Fonts, text widths, pixel sizes of points and pictures come from host, which must outlive
  // this canvas.
  explicit TOrvelExtentCanvas(TOrvelCanvas& host) : FHost(host) {}

  // Whether anything was drawn, and the box it covers (Left <= Right, Top <= Bottom).
  bool HasExtent() const { return FHasExtent; }
  TOrvelPosition Extent() const;

  float MeasureText(std::string_view text, TOrvelFontHandle font) override;
  void ReleaseFont(TOrvelFontHandle font) override;
  TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) override;
  float PointsToPixels(float points) override;

  void BeginDraw(TOrvelDC /*dc*/) override {}
  void EndDraw() override {}
  void SaveState() override;
  void RestoreState() override;
  bool PushBlendMode(uint8_t /*mode*/) override { return true; }  // what it blends is drawn all the same
  void ClipRect(const TOrvelPosition& /*rect*/, const TOrvelBorderRadii& /*radii*/) override {}
  void Transform(float a, float b, float c, float d, float e, float f) override;
  void GetScale(float& sx, float& sy) override;
  TOrvelMatrix GetTransform() override { return FTransform; }

  void FillRect(float x, float y, float w, float h, const TOrvelWebColor& color) override;
  void FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                     const TOrvelWebColor& color) override;
  void FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                          const TOrvelLinearGradientLayer& gradient) override;
  void FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                          const TOrvelRadialGradientLayer& gradient) override;
  void FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                         const TOrvelConicGradientLayer& gradient) override;
  void DrawBorders(const TOrvelBorders& borders, const TOrvelPosition& rect, bool isRoot) override;
  void DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x, float y, float w,
                float h) override;
  void StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                  const TOrvelWebColor& color, float width, float x, float baseline) override;
  void FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& color) override;
  void StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& color, float width) override;
  void StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& color, float width) override;
  void DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                uint8_t style) override;
  void DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& color, float width) override;

  TOrvelImageHandle LoadImageFile(std::string_view fileName) override;
  std::string ResolveImageFile(std::string_view reference) override;
  TOrvelImageHandle CreateImage(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override;
  void ReleaseImage(TOrvelImageHandle image) override;
  void GetImageSize(TOrvelImageHandle image, float& width, float& height) override;
  bool GetImageAspectRatio(TOrvelImageHandle image, float& ratio) override;
  void DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) override;
  void DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX, float areaY,
                      float areaW, float areaH) override;
  // The host's whole reading of the bytes (its decoders, not this canvas's).
  TOrvelImageHandle LoadImageStream(std::string_view bytes) override;
  TOrvelImageHandle LoadSvgImage(std::string_view data) override;
  bool BeginOffscreen(int32_t width, int32_t height) override;
  TOrvelImageHandle EndOffscreen() override;

  void BeginPath() override { FPath.clear(); }
  void MoveTo(float x, float y) override { FPath.push_back({x, y}); }
  void LineTo(float x, float y) override { FPath.push_back({x, y}); }
  void BezierTo(float x1, float y1, float x2, float y2, float x, float y) override;
  void FillPath(const TOrvelWebColor& color, uint8_t fillRule) override;
  void StrokePath(const TOrvelWebColor& color, float width) override;
  void FillAndStrokePath(const TOrvelWebColor& fillColor, const TOrvelWebColor& strokeColor, float width,
                         uint8_t fillRule) override;
  void DiscardPath() override { FPath.clear(); }
  void ClipToPath(uint8_t /*fillRule*/) override { FPath.clear(); }
  void FillPathLinearGradient(const TOrvelLinearGradientLayer& gradient, uint8_t fillRule) override;
  void FillPathRadialGradient(const TOrvelRadialGradientLayer& gradient, uint8_t fillRule) override;
  void StrokePathLinearGradient(const TOrvelLinearGradientLayer& gradient, float width) override;
  void StrokePathRadialGradient(const TOrvelRadialGradientLayer& gradient, float width) override;

 private:
  // Grows the extent by the rectangle of the current user space grown by reach on every side.
  void AddRect(float x, float y, float w, float h, float reach = 0);
  // Grows the extent by the path's points grown by reach, and forgets the path.
  void AddPath(float reach);
  // How far a stroke of the width may reach past its path: half the width, times the miter limit
  // where joins may be mitred, or times the root of two for square caps.
  float StrokeReach(float width) const;

  TOrvelCanvas& FHost;
  TOrvelMatrix FTransform;
  std::vector<TOrvelMatrix> FSaved;
  std::vector<TOrvelPoint> FPath;  // the points of the path being built, control points included
  // Offscreen pictures being drawn, each with the transform and saved levels it set aside; nothing
  // drawn while one is open counts.
  struct TOffscreen {
    int32_t Width;
    int32_t Height;
    TOrvelMatrix Transform;
    std::vector<TOrvelMatrix> Saved;
  };
  std::vector<TOffscreen> FOffscreen;
  std::unordered_map<TOrvelImageHandle, TOrvelSize> FOwnImages;  // the offscreen pictures it made
  TOrvelImageHandle FNextOwnImage = std::numeric_limits<TOrvelImageHandle>::max();
  bool FHasExtent = false;
  float FLeft = 0;
  float FTop = 0;
  float FRight = 0;
  float FBottom = 0;
};

}  // namespace orvel
