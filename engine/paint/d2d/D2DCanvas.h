#pragma once
// Orvel.Canvas.D2D: the canvas that puts the engine's drawing on the screen, with Direct2D into a
// render target bound to the window's device context at the start of every paint, DirectWrite for
// text and the Windows Imaging Component for images (WebP through the WebP library beside the
// program, Orvel.WebP). Windows only.
//
// Coordinates arrive in CSS pixels; the device scale (DPI factor x zoom, SetScale before each
// paint) is the target's base transform, and axis-aligned fills, clips, gradient boxes and image
// boxes are snapped to device pixels with it. Nothing here throws: a missing target, a failed
// platform call or empty input draws nothing. COM must be initialised on the thread before the
// canvas is made. GUI thread only.
//
// Each paint: SetSize (the device-pixel size), SetScale, BeginDraw(dc), drawing, EndDraw. Tools and
// tests paint into a bitmap of the canvas's own instead: BeginDrawBitmap(width, height), drawing,
// EndDraw, then ReadBitmap or SaveBitmapPng.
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
#include "engine/paint/d2d/ComPtr.h"
#include "engine/svg/CanvasImages.h"

struct ID2D1Bitmap;
struct ID2D1Brush;
struct ID2D1DCRenderTarget;
struct ID2D1Factory;
struct ID2D1Geometry;
struct ID2D1GradientStopCollection;
struct ID2D1PathGeometry;
struct ID2D1RenderTarget;
struct ID2D1SolidColorBrush;
struct ID2D1StrokeStyle;
struct IDWriteFactory;
struct IDWriteFontCollection;
struct IDWriteFontFile;
struct IDWriteInMemoryFontFileLoader;
struct IDWriteTextLayout;
struct IWICBitmap;
struct IWICBitmapDecoder;
struct IWICImagingFactory;

namespace orvel {

struct TOrvelD2DFont;   // what a TOrvelFontHandle of this canvas stands for
struct TOrvelD2DImage;  // what a TOrvelImageHandle of this canvas stands for

// One render target and what belongs to it: the on-screen target, the bitmap of a tool's paint,
// or one offscreen bitmap. Drawing between BeginOffscreen and EndOffscreen goes to a context of its
// own, so the on-screen target, its brush, its saved levels and its path are untouched by it.
struct TOrvelD2DTarget {
  TOrvelComPtr<ID2D1RenderTarget> Target;
  TOrvelComPtr<ID2D1SolidColorBrush> Brush;  // every solid fill and stroke, recoloured per use
  TOrvelComPtr<IWICBitmap> Bitmap;           // the pixels of a bitmap target; none on screen
  uint64_t Serial = 0;                       // tells targets apart for the images' device bitmaps
  int32_t Width = 0;                         // device pixels
  int32_t Height = 0;
  float SnapScale = 1;  // device pixels per unit of the base transform
  TOrvelCanvasStateStack States;
  TOrvelPathRecorder Path;
};

class TOrvelD2DCanvas : public TOrvelCanvas {
 public:
  TOrvelD2DCanvas();
  ~TOrvelD2DCanvas() override;

  // Drops the on-screen target, its brush and every device bitmap made on it, and makes them anew.
  // Runs when Direct2D reports that the target must be recreated.
  void CreateResources();

  // Starts a paint into a width x height bitmap of the canvas's own, cleared to transparent, with the
  // device scale as base transform; EndDraw ends it. False when the bitmap cannot be made.
  bool BeginDrawBitmap(int32_t width, int32_t height);
  // The pixels of the last BeginDrawBitmap paint; empty when there is none.
  TOrvelPixels ReadBitmap() const;
  // Saves them as a PNG file (straight alpha); false when there is no bitmap or writing failed.
  bool SaveBitmapPng(std::string_view fileName) const;

  // What the last EndDraw of the target answered (an HRESULT; 0 is success).
  int32_t EndDrawResult() const { return FEndDrawResult; }
  // The saved levels and pushes of the target being drawn on.
  const TOrvelCanvasStateStack& States() const { return Current().States; }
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
  // Rectangular: the radii are not used.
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
  bool AddFontData(const void* data, size_t size, TOrvelFontDataHandle& handle) override;
  void RemoveFontData(TOrvelFontDataHandle handle) override;
  void DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x, float y, float w,
                float h) override;
  void DrawTextAtBaseline(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                          const TOrvelWebColor& color, float x, float baseline) override;
  void StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                  const TOrvelWebColor& color, float width, float x, float baseline) override;
  float PointsToPixels(float points) override;

  // Files named ".svg" (in any case) are SVG images; an SVG file that is being drawn as an image is
  // not loaded again inside itself (0), so an SVG naming itself, or files naming each other, end.
  // Any other file is decoded by the imaging component; a file it cannot open (of 12 bytes or more)
  // is read whole and given to LoadImageBytes: WebP through the WebP library, PNM through our reader.
  TOrvelImageHandle LoadImageFile(std::string_view fileName) override;
  TOrvelImageHandle CreateImage(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override;
  TOrvelImageHandle AdoptImage(TOrvelPixels&& pixels) override;
  void ReleaseImage(TOrvelImageHandle image) override;
  // An SVG image answers the ratio of its view box when its root gave no width and height.
  bool GetImageAspectRatio(TOrvelImageHandle image, float& ratio) override;
  void GetImageSize(TOrvelImageHandle image, float& width, float& height) override;
  // An SVG image is rendered into the box, its view box fitted and centred.
  void DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) override;
  // One fill of the area with a wrapping bitmap brush; an SVG image is rendered tile by tile.
  void DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX, float areaY,
                      float areaW, float areaH) override;
  TOrvelImageHandle LoadImageStream(std::string_view bytes) override;
  // An image that draws the SVG document through the SVG renderer on this canvas, with the
  // document's size rounded to whole pixels; 0 when it cannot be loaded.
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

 protected:
  TOrvelD2DTarget& Current() { return FOffscreen.empty() ? *FScreen : *FOffscreen.back(); }
  const TOrvelD2DTarget& Current() const { return FOffscreen.empty() ? *FScreen : *FOffscreen.back(); }
  // The image's device bitmap for the current target, made on first use; null when it cannot be.
  ID2D1Bitmap* DeviceBitmap(TOrvelD2DImage& image);
  // Registers the image with frame 0 of the decoder as its source; 0 when the frame cannot be had.
  TOrvelImageHandle RegisterDecoded(IWICBitmapDecoder* decoder, std::unique_ptr<TOrvelD2DImage> image);
  // The SVG image of a file given by its full path.
  TOrvelImageHandle LoadSvgFile(const std::string& fileName);
  void DrawSvgImage(TOrvelD2DImage& image, float x, float y, float w, float h);

 private:
  // Text: small caps, web fonts.
  TOrvelD2DFont* FindFont(TOrvelFontHandle font) const;
  TOrvelComPtr<IDWriteTextLayout> MakeTextLayout(std::string_view text, const TOrvelD2DFont& font, float maxWidth,
                                                 float maxHeight) const;
  void RebuildWebFontCollection();

  // Targets.
  std::unique_ptr<TOrvelD2DTarget> MakeBitmapTarget(int32_t width, int32_t height);
  void StartDrawing(TOrvelD2DTarget& target, float scale);
  void Undo(TOrvelD2DTarget& target, TOrvelPushKind kind);
  void UnwindAll(TOrvelD2DTarget& target);
  // Ends the innermost offscreen drawing and hands its target back.
  std::unique_ptr<TOrvelD2DTarget> FinishOffscreen();
  void AbandonOffscreen();
  void DropDeviceBitmaps(uint64_t serial);
  void SetBrushColor(const TOrvelWebColor& color);
  TOrvelEdgeRect Snap(float x, float y, float w, float h) const;

  // Geometry and paint.
  TOrvelComPtr<ID2D1PathGeometry> BuildRoundRectPath(float x, float y, float w, float h,
                                                     const TOrvelBorderRadii& radii);
  // Fills the box, its rounded outline when a radius is set, else its snapped rectangle.
  void FillBox(float x, float y, float w, float h, const TOrvelBorderRadii& radii, ID2D1Brush* brush);
  TOrvelComPtr<ID2D1GradientStopCollection> CreateGradientStops(const TOrvelColorPoints& points);
  TOrvelComPtr<ID2D1StrokeStyle> CreateStrokeStyle(const TOrvelStrokeStyle& style);
  TOrvelComPtr<ID2D1StrokeStyle> CreateCurrentStrokeStyle(float width);
  // The recorded path as a geometry with the fill mode of the rule; the path is consumed.
  TOrvelComPtr<ID2D1PathGeometry> TakePath(uint8_t fillRule);
  // The brush of the gradient for painting the area (in the user space); withTransform: a gradient
  // in a bounding box's unit square is carried onto the box. A gradient of more than
  // kMostGradientStops points is painted pixel by pixel into a bitmap over the area
  // (CreateShadedGradientBrush): where Direct2D's gradient brush looks up every pixel's colour
  // through all its stops (as Wine's does), its work grows with the stops times the pixels.
  static constexpr size_t kMostGradientStops = 64;
  template <class TLayer>
  TOrvelComPtr<ID2D1Brush> CreateGradientBrush(const TLayer& gradient, bool withTransform, const TOrvelEdgeRect& area);
  template <class TLayer>
  TOrvelComPtr<ID2D1Brush> CreateShadedGradientBrush(const TLayer& gradient, bool withTransform,
                                                     const TOrvelEdgeRect& area);
  template <class TLayer>
  void FillPathGradient(const TLayer& gradient, uint8_t fillRule);
  template <class TLayer>
  void StrokePathGradient(const TLayer& gradient, float width);

  TOrvelComPtr<ID2D1Factory> FFactory;
  TOrvelComPtr<IDWriteFactory> FWriteFactory;
  TOrvelComPtr<IWICImagingFactory> FImagingFactory;
  TOrvelComPtr<ID2D1DCRenderTarget> FDCTarget;               // also FDCContext.Target
  TOrvelD2DTarget FDCContext;                                // the window's target
  std::unique_ptr<TOrvelD2DTarget> FBitmapContext;           // the bitmap of BeginDrawBitmap
  TOrvelD2DTarget* FScreen = &FDCContext;                    // the one of the two being painted
  std::vector<std::unique_ptr<TOrvelD2DTarget>> FOffscreen;  // innermost last
  uint64_t FLastSerial = 0;
  int32_t FEndDrawResult = 0;

  std::unordered_map<TOrvelFontHandle, std::unique_ptr<TOrvelD2DFont>> FFonts;
  TOrvelFontHandle FLastFont = 0;
  TOrvelCanvasImageTable<TOrvelD2DImage> FImages;
  TOrvelSvgImageNesting FSvgNesting;  // the SVG images being rendered (owned by FImages)

  // Web fonts: the bytes added by AddFontData, in a font collection of their own that is searched
  // before the system's.
  struct TWebFont {
    TOrvelFontDataHandle Handle = 0;
    TOrvelComPtr<IDWriteFontFile> File;
  };
  TOrvelComPtr<IDWriteInMemoryFontFileLoader> FWebFontLoader;  // registered with FWriteFactory
  std::vector<TWebFont> FWebFonts;
  TOrvelComPtr<IDWriteFontCollection> FWebFontCollection;  // null while there are none
  TOrvelFontDataHandle FLastWebFont = 0;
};

}  // namespace orvel
