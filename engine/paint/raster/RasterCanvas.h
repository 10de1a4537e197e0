#pragma once
// Orvel.Canvas.Raster: the engine's drawing into pixels in memory, on cairo, with FreeType faces
// found through fontconfig for text. Tests and tools use it on Linux to see what the engine paints,
// pixel for pixel (the program draws through the Direct2D canvas). It gives every operation the
// meaning the Direct2D canvas gives it, from the same plans (engine/paint/CanvasGeometry.h): boxes
// snapped to device pixels with the device scale, the border plan, conic gradients as one-degree
// wedges, colour points mixed with premultiplied alpha, images drawn with bilinear sampling, the
// Direct2D miter limit and dash styles, clips and layers undone in the order of the shared saved
// levels. Shapes, clips and masks are antialiased.
//
// Each paint: SetSize (the device-pixel size), SetScale, BeginDraw (the DC is not used: the paint
// goes to a picture of the canvas's own, cleared to transparent), drawing, EndDraw; then ReadBitmap
// or SaveBitmapPng. Drawing between BeginOffscreen and EndOffscreen goes to a picture of its own.
//
// Text: the family list is resolved as the program resolves it (ResolveFontFamily) against the
// families fontconfig lists (and the web fonts added with AddFontData); text is measured with the
// face's unhinted advances and drawn with the same advances, so a line is drawn as wide as it was
// measured. Metrics come from the face's tables as DirectWrite reports them. Not thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/paint/Canvas.h"
#include "engine/paint/CanvasGeometry.h"
#include "engine/paint/CanvasPath.h"
#include "engine/paint/CanvasStateStack.h"
#include "engine/svg/CanvasImages.h"

namespace orvel {

struct TOrvelRasterTarget;     // one picture being drawn on, with its saved levels and path
struct TOrvelRasterFont;       // what a TOrvelFontHandle of this canvas stands for
struct TOrvelRasterPicture;    // what a TOrvelImageHandle of this canvas stands for
struct TOrvelRasterGradients;  // the gradient patterns made lately, for shapes that share one
class TOrvelRasterFontLibrary;

class TOrvelRasterCanvas : public TOrvelCanvas {
 public:
  // The largest picture side in pixels, on screen and offscreen.
  static constexpr int32_t kMaxPictureSide = 16384;

  // Fonts are looked up with the fontconfig configuration in fontConfigFile (a fonts.conf of a
  // test's own, which names exactly the faces it may use), or the system's configuration when it
  // is empty. Raises std::runtime_error when the configuration cannot be loaded.
  explicit TOrvelRasterCanvas(const std::string& fontConfigFile = {});
  ~TOrvelRasterCanvas() override;

  // Starts a paint into a width x height picture; false (and nothing drawn) when it cannot be made.
  // BeginDraw starts one at the size SetSize gave.
  bool BeginDrawBitmap(int32_t width, int32_t height);
  // The pixels of the last paint; empty before the first EndDraw.
  TOrvelPixels ReadBitmap() const { return FPixels; }
  // Saves them as a PNG file (straight alpha); false when there are none or writing failed.
  bool SaveBitmapPng(std::string_view fileName) const;
  // The saved levels and pushes of the picture being drawn on.
  const TOrvelCanvasStateStack& States() const;
  size_t OffscreenDepth() const { return FOffscreen.size(); }

  float MeasureText(std::string_view text, TOrvelFontHandle font) override;
  void ReleaseFont(TOrvelFontHandle font) override;
  void BeginDraw(TOrvelDC dc) override;
  void EndDraw() override;
  void SaveState() override;
  void RestoreState() override;
  void PushOpacity(float opacity) override;
  void PopOpacity() override;
  void PushMask(TOrvelImageHandle image, float x, float y, float w, float h) override;
  void PopMask() override;
  // Rectangular, as on the Direct2D canvas: the radii are not used. Under a rotation the clip is
  // the device rectangle that encloses the turned one.
  void ClipRect(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) override;
  void FillRect(float x, float y, float w, float h, const TOrvelWebColor& color) override;
  void FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                     const TOrvelWebColor& color) override;
  void FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                          const TOrvelLinearGradientLayer& gradient) override;
  void FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                          const TOrvelRadialGradientLayer& gradient) override;
  // Square corners whatever the radii: the wedges are clipped to the box.
  void FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                         const TOrvelConicGradientLayer& gradient) override;
  void DrawBorders(const TOrvelBorders& borders, const TOrvelPosition& rect, bool isRoot) override;

  TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) override;
  // A face in the bytes (TrueType or OpenType), found by the family name its tables give, before
  // any installed face of that name.
  bool AddFontData(const void* data, size_t size, TOrvelFontDataHandle& handle) override;
  void RemoveFontData(TOrvelFontDataHandle handle) override;
  void DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x, float y, float w,
                float h) override;
  void DrawTextAtBaseline(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                          const TOrvelWebColor& color, float x, float baseline) override;
  void StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                  const TOrvelWebColor& color, float width, float x, float baseline) override;
  float PointsToPixels(float points) override;

  // Files named ".svg" (in any case) are SVG images; anything else is read whole and decoded by
  // LoadImageBytes. An SVG file that is being drawn as an image is not loaded again inside itself.
  TOrvelImageHandle LoadImageFile(std::string_view fileName) override;
  TOrvelImageHandle CreateImage(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override;
  TOrvelImageHandle AdoptImage(TOrvelPixels&& pixels) override;
  void ReleaseImage(TOrvelImageHandle image) override;
  void GetImageSize(TOrvelImageHandle image, float& width, float& height) override;
  // An SVG image answers the ratio of its view box when its root gave no width and height.
  bool GetImageAspectRatio(TOrvelImageHandle image, float& ratio) override;
  // A picture is sampled bilinearly into the snapped box; an SVG image is rendered into the box.
  void DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) override;
  // One fill of the snapped area with the picture repeating; an SVG image is rendered tile by tile.
  void DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX, float areaY,
                      float areaW, float areaH) override;
  // PNG pictures.
  TOrvelImageHandle LoadImageStream(std::string_view bytes) override;
  TOrvelImageHandle LoadSvgImage(std::string_view data) override;
  // Offscreen drawing has no device scale: its transform starts as the identity.
  bool BeginOffscreen(int32_t width, int32_t height) override;
  TOrvelImageHandle EndOffscreen() override;
  void GetScale(float& sx, float& sy) override;
  TOrvelMatrix GetTransform() override;

  void FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& color) override;
  void StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& color, float width) override;
  void StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& color, float width) override;
  void DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                uint8_t style) override;
  void DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& color, float width) override;

  void BeginPath() override;
  void MoveTo(float x, float y) override;
  void LineTo(float x, float y) override;
  void BezierTo(float x1, float y1, float x2, float y2, float x, float y) override;
  void ClosePath() override;
  void FillPath(const TOrvelWebColor& color, uint8_t fillRule) override;
  void StrokePath(const TOrvelWebColor& color, float width) override;
  void FillAndStrokePath(const TOrvelWebColor& fillColor, const TOrvelWebColor& strokeColor, float width,
                         uint8_t fillRule) override;
  void DiscardPath() override;
  void ClipToPath(uint8_t fillRule) override;
  void FillPathLinearGradient(const TOrvelLinearGradientLayer& gradient, uint8_t fillRule) override;
  void FillPathRadialGradient(const TOrvelRadialGradientLayer& gradient, uint8_t fillRule) override;
  void StrokePathLinearGradient(const TOrvelLinearGradientLayer& gradient, float width) override;
  void StrokePathRadialGradient(const TOrvelRadialGradientLayer& gradient, float width) override;
  void Transform(float a, float b, float c, float d, float e, float f) override;
  // The scale argument is not used: the device scale comes through SetScale.
  void SetSize(int32_t width, int32_t height, float scale) override;

 private:
  TOrvelRasterTarget& Current();
  const TOrvelRasterTarget& Current() const;
  // Starts drawing on the target: cleared, no saved levels, the scale as base transform.
  void StartDrawing(TOrvelRasterTarget& target, float scale);
  void Undo(TOrvelRasterTarget& target, TOrvelPushKind kind);
  void UnwindAll(TOrvelRasterTarget& target);
  std::unique_ptr<TOrvelRasterTarget> FinishOffscreen();
  TOrvelEdgeRect Snap(float x, float y, float w, float h) const;

  // The outline of a box (rounded when a radius is set, else snapped) as the current cairo path.
  void AddBoxPath(float x, float y, float w, float h, const TOrvelBorderRadii& radii);
  // The ellipse inscribed in the box as the current cairo path, with the colour as source; false
  // (nothing to draw) for a box without area, a transparent colour or a transform that flattens.
  bool AddEllipsePath(float x, float y, float w, float h, const TOrvelWebColor& color);
  // The recorded path as the cairo path; false when none was begun. The record is emptied.
  bool TakePath();
  // The current target, with the recorded path as its cairo path to be filled or stroked and then
  // ended; null when nothing can be painted (no path, no picture, a transform that flattens). The
  // record is emptied either way.
  TOrvelRasterTarget* TakePathToPaint();
  // Strokes the cairo path with the style (Direct2D's defaults without one) and ends it.
  void Stroke(float width, const TOrvelStrokeStyle* style);
  // Makes the style's settings cairo's for the next stroke; false when the width leaves nothing to
  // stroke.
  bool SetStroke(float width, const TOrvelStrokeStyle* style);
  // Fills the box (rounded when a radius is set, else snapped) with the gradient.
  template <class TLayer>
  void FillBoxGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii, const TLayer& gradient);
  template <class TLayer>
  void FillPathGradient(const TLayer& gradient, uint8_t fillRule);
  template <class TLayer>
  void StrokePathGradient(const TLayer& gradient, float width);

  // Text.
  TOrvelRasterFont* FindFont(TOrvelFontHandle font) const;
  // The line of text in the font from x on at the baseline: filled, or its glyphs' outlines
  // stroked with strokeWidth when that is above 0.
  void DrawGlyphs(std::string_view text, const TOrvelRasterFont& font, const TOrvelWebColor& color, float x,
                  float baseline, float strokeWidth);

  std::unique_ptr<TOrvelRasterFontLibrary> FFontLibrary;
  std::unique_ptr<TOrvelRasterTarget> FScreen;                  // the paint's picture
  std::vector<std::unique_ptr<TOrvelRasterTarget>> FOffscreen;  // innermost last
  int32_t FWidth = 800;                                         // device pixels of the next paint
  int32_t FHeight = 600;
  TOrvelPixels FPixels;  // the last paint's

  std::unordered_map<TOrvelFontHandle, std::unique_ptr<TOrvelRasterFont>> FFonts;
  TOrvelFontHandle FLastFont = 0;
  TOrvelCanvasImageTable<TOrvelRasterPicture> FImages;
  TOrvelSvgImageNesting FSvgNesting;  // the SVG images being rendered (owned by FImages)
  std::unique_ptr<TOrvelRasterGradients> FGradients;
};

// The colour points as cairo mixes them (straight colours, with alpha mixed alongside) so that the
// gradient comes out as if mixed with premultiplied alpha, as Direct2D mixes them: a transparent
// point takes the colour of its neighbour on each side (two points where the neighbours differ),
// and a stretch between two alphas that are not 0 and differ is cut into pieces small enough that
// mixing each piece straight stays within two levels of 255.
TOrvelColorPoints PremultipliedMixPoints(const TOrvelColorPoints& points);

}  // namespace orvel
