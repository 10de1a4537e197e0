#pragma once
// Orvel.Canvas: the engine's abstract drawing surface. Everything the engine paints goes through
// it: the host forwards its drawing to one canvas, the SVG renderer and the form controls draw on
// it directly. The base class keeps a bounded per-font cache of measured text widths, the stroke
// settings of paths and the device scale, and gives default bodies to the optional operations.
//
// Coordinates are float CSS pixels in the current user space (the current transform applies);
// colours have straight (not premultiplied) alpha. Calling order: SetSize, BeginDraw, drawing,
// EndDraw. SaveState/RestoreState nest and pair, and so do the opacity, mask and blend-mode
// pushes and pops. A path is built with BeginPath, MoveTo, LineTo, BezierTo, ClosePath and
// consumed by exactly one fill, stroke, clip or discard. BeginOffscreen/EndOffscreen pair and nest
// at most kMaxOffscreenDepth deep. Used on the GUI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Borders.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/CanvasStateStack.h"
#include "engine/paint/FontDescription.h"
#include "engine/paint/GradientLayer.h"
#include "engine/paint/Handles.h"
#include "engine/paint/RasterImage.h"
#include "engine/paint/TextWidths.h"

namespace orvel {

// Decodes WebP bytes into width x height premultiplied BGRA pixels, 4 bytes each, rows without
// padding. Sets pixels to null and the sizes to 0 first; false when the data cannot be decoded.
// The pixels belong to the decoder and go back through Free.
struct TOrvelWebPDecoder {
  std::function<bool(const uint8_t* data, size_t size, int32_t& width, int32_t& height, uint8_t*& pixels)> Decode;
  std::function<void(uint8_t* pixels)> Free;
};

// Whether the bytes start as a WebP file does: "RIFF", four bytes of size, "WEBP".
bool IsWebPData(std::string_view bytes);

// What a canvas painted into memory: premultiplied BGRA pixels, rows of 4 x Width bytes without
// padding.
struct TOrvelPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bgra;
};

// The width x height pixels (4 bytes each) of a picture whose rows start stride bytes apart from
// data, copied without the rows' padding. The caller has checked that the rows are there to read.
TOrvelPixels CopyPixelRows(const uint8_t* data, int32_t width, int32_t height, ptrdiff_t stride);

// Calls draw(tileX, tileY) for every whole tile of tileW x tileH on the grid through (x, y) that
// touches the area, tiles left of and above the anchor included, row by row from the top, at most
// maxTiles of them. Nothing for a tile size that is not above 0 or an area that is not finite.
void ForEachTile(float x, float y, float tileW, float tileH, float areaX, float areaY, float areaW, float areaH,
                 int64_t maxTiles, const std::function<void(float tileX, float tileY)>& draw);

// Fill rules of FillPath, FillAndStrokePath, ClipToPath and the path gradients.
inline constexpr uint8_t kFillRuleNonZero = 0;
inline constexpr uint8_t kFillRuleEvenOdd = 1;  // any other value is non-zero
// TOrvelCanvas::DrawLine styles (any other value is solid).
inline constexpr uint8_t kLineStyleDotted = 2;
inline constexpr uint8_t kLineStyleDashed = 3;

class TOrvelCanvas {
 public:
  // The text-width cache holds at most this many widths over all fonts; it is emptied when full.
  static constexpr size_t kTextWidthCacheLimit = 65536;
  // DrawImageTiled draws at most this many tiles per call, row by row from the top.
  static constexpr int64_t kMaxTilesPerDraw = 65536;
  // Offscreen drawing nests (a pattern inside a pattern) at most this deep.
  static constexpr size_t kMaxOffscreenDepth = 16;

  TOrvelCanvas() = default;
  virtual ~TOrvelCanvas() = default;
  TOrvelCanvas(const TOrvelCanvas&) = delete;
  TOrvelCanvas& operator=(const TOrvelCanvas&) = delete;

  // Text measurement is the hottest call of layout: every caller measures through here, and
  // repeated texts are answered from the cache without reaching MeasureText. Texts are keyed
  // exactly (case-sensitive).
  float MeasureTextCached(std::string_view text, TOrvelFontHandle font);
  // Forgets the font's widths, then ReleaseFont; every caller releases fonts this way.
  void ReleaseFontCached(TOrvelFontHandle font);
  void ClearTextWidthCache();

  float Scale() const { return FScale; }  // device scale: DPI factor x zoom, 1 at creation
  uint8_t LineCap() const { return FLineCap; }
  uint8_t LineJoin() const { return FLineJoin; }
  const std::vector<float>& DashArray() const { return FDashArray; }  // empty: solid
  float DashOffset() const { return FDashOffset; }

  // The WebP decoder of LoadWebPFile and LoadImageBytes; without one no WebP picture loads.
  void SetWebPDecoder(TOrvelWebPDecoder decoder) { FWebPDecoder = std::move(decoder); }
  // The last-resort readers of LoadImageBytes. By default our PNM reader: the other raster formats
  // of pages (PNG, JPEG, BMP, GIF, TIFF) are the platform decoder's, which LoadImageStream tried.
  void SetRasterImageReader(TOrvelRasterImageReader reader) { FRasterImageReader = std::move(reader); }
  // An image from encoded bytes (a decoded data: URI, a fetched or resource picture, a file the
  // platform decoder could not open): LoadImageStream; else, for WebP data, the WebP decoder;
  // else the raster image readers' pixels. 0 when none of them can decode the bytes.
  TOrvelImageHandle LoadImageBytes(std::string_view bytes);

  // Where the images that SVG documents drawn on this canvas name as files are opened (the SVG
  // pictures a page shows, inline, as its images or as the page itself, all draw on its canvas):
  // the resolver answers the file for a reference, or empty for none. The view's host resolves a
  // reference against the page's folder and answers only what its file access policy allows.
  using TOrvelImageFileResolver = std::function<std::string(std::string_view reference)>;
  void SetImageFileResolver(TOrvelImageFileResolver resolver) { FImageFileResolver = std::move(resolver); }
  // The file to open with LoadImageFile for the reference; empty for none. Without a resolver the
  // reference as written, unless it names another computer (\\server\share, //server/share):
  // opening that would make a network connection, which pictures never make on their own.
  virtual std::string ResolveImageFile(std::string_view reference);

  // The width of the text as one line in the font, trailing blanks included; 0 for no font.
  virtual float MeasureText(std::string_view text, TOrvelFontHandle font) = 0;
  virtual void ReleaseFont(TOrvelFontHandle font) = 0;  // nothing for 0

  virtual void BeginDraw(TOrvelDC dc) = 0;  // into the device context, at the size given by SetSize
  virtual void EndDraw() = 0;
  // Pushes the transform; the clips and layers made until the matching RestoreState are undone by it.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  virtual void PushOpacity(float /*opacity*/) {}
  virtual void PopOpacity() {}
  // Masks what follows by the image stretched over the box (luminance from its red channel).
  virtual void PushMask(TOrvelImageHandle /*image*/, float /*x*/, float /*y*/, float /*w*/, float /*h*/) {}
  virtual void PopMask() {}
  // A blend-mode group for SVG mix-blend-mode; pop only after true. The base supports none.
  virtual bool PushBlendMode(uint8_t /*mode*/) { return false; }
  virtual void PopBlendMode() {}
  // The stroke settings of later path strokes; they persist until changed and are not part of the
  // saved state. SetLineStyle(0, 0) resets cap and join.
  virtual void SetLineStyle(uint8_t cap, uint8_t join);
  virtual void SetLineDash(std::span<const float> dashes, float offset);
  virtual void ClearLineDash();

  // Intersects the clip with the rectangle (an implementation may ignore the radii); undone by
  // RestoreState.
  virtual void ClipRect(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) = 0;
  virtual void FillRect(float x, float y, float w, float h, const TOrvelWebColor& color) = 0;
  // Elliptic corners; a plain rectangle when no radius is set.
  virtual void FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                             const TOrvelWebColor& color) = 0;
  virtual void FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                  const TOrvelLinearGradientLayer& gradient) = 0;
  // A box with a rounded corner is filled whole; one with square corners only where it meets the
  // bounding rectangle of the ending ellipse (RadialGradientFillRect), the rest left as it was.
  virtual void FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                  const TOrvelRadialGradientLayer& gradient) = 0;
  virtual void FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                 const TOrvelConicGradientLayer& gradient) = 0;
  // The four sides of the border box rect, with their styles, colours and radii.
  virtual void DrawBorders(const TOrvelBorders& borders, const TOrvelPosition& rect, bool isRoot) = 0;

  // A font for the description (family resolved with ResolveFontFamily) and its metrics (IsFilled
  // set, script shifts set); 0 when no font could be made.
  virtual TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) = 0;
  // Makes downloaded font bytes usable under their family name. The base accepts none.
  virtual bool AddFontData(const void* data, size_t size, TOrvelFontDataHandle& handle);
  virtual void RemoveFontData(TOrvelFontDataHandle /*handle*/) {}
  // One line with its line box's top-left at (x, y).
  virtual void DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x, float y,
                        float w, float h) = 0;
  // One line whose baseline lies at baseline. The base draws the line box metrics.Ascent above it
  // with a width of 1000000.
  virtual void DrawTextAtBaseline(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                                  const TOrvelWebColor& color, float x, float baseline);
  // Strokes the glyph outlines (SVG text stroke). The base draws nothing.
  virtual void StrokeText(std::string_view /*text*/, TOrvelFontHandle /*font*/, const TOrvelFontMetrics& /*metrics*/,
                          const TOrvelWebColor& /*color*/, float /*width*/, float /*x*/, float /*baseline*/) {}
  virtual float PointsToPixels(float points) = 0;

  // Decodes an image file (SVG by its ".svg" extension); 0 on failure.
  virtual TOrvelImageHandle LoadImageFile(std::string_view fileName) = 0;
  // An image from rows of premultiplied BGRA bytes stride bytes apart; the pixels are copied.
  virtual TOrvelImageHandle CreateImage(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) = 0;
  // An image that takes the pixels over where the canvas can keep them as they are (a large
  // decoded picture is then not copied); the base copies them through CreateImage.
  virtual TOrvelImageHandle AdoptImage(TOrvelPixels&& pixels);
  virtual void ReleaseImage(TOrvelImageHandle image) = 0;  // nothing for 0
  // The intrinsic size in pixels; 0 x 0 for 0.
  virtual void GetImageSize(TOrvelImageHandle image, float& width, float& height) = 0;
  // True, with the ratio, when the image has an intrinsic aspect ratio of its own (SVG). The base
  // answers false with ratio 0.
  virtual bool GetImageAspectRatio(TOrvelImageHandle image, float& ratio);
  virtual void DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) = 0;
  // Repeats the image with one tile of tileW x tileH anchored at (x, y) over the area. The base
  // draws every whole tile that touches the area with DrawImage, tiles left of and above the
  // anchor included, row by row from the top, at most kMaxTilesPerDraw; the caller clips.
  virtual void DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX,
                              float areaY, float areaW, float areaH);
  // Decodes an image from bytes; 0 when it cannot. The base decodes nothing.
  virtual TOrvelImageHandle LoadImageStream(std::string_view /*bytes*/) { return 0; }
  // Reads the file whole and decodes it with the WebP decoder into CreateImage; 0 for a missing or
  // empty file, without a decoder, or when decoding fails.
  virtual TOrvelImageHandle LoadWebPFile(std::string_view fileName);
  // An image that draws the SVG document as vectors. The base makes none.
  virtual TOrvelImageHandle LoadSvgImage(std::string_view /*data*/) { return 0; }
  // Redirects drawing into a new transparent offscreen image of that pixel size; true when it could.
  virtual bool BeginOffscreen(int32_t /*width*/, int32_t /*height*/) { return false; }
  virtual TOrvelImageHandle EndOffscreen() { return 0; }
  // The scale factors of the current transform. The base answers 1 and 1.
  virtual void GetScale(float& sx, float& sy);
  // The current transform, from user space to the target's pixels. The base answers the identity.
  virtual TOrvelMatrix GetTransform() { return {}; }

  virtual void FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& color) = 0;
  virtual void StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& color, float width) = 0;
  virtual void StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& color, float width) = 0;
  // style: kLineStyleDotted, kLineStyleDashed, or solid.
  virtual void DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                        uint8_t style) = 0;
  // An open polyline with round joins and caps.
  virtual void DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& color, float width) = 0;

  virtual void BeginPath() {}  // an unfinished path is dropped
  virtual void MoveTo(float /*x*/, float /*y*/) {}
  virtual void LineTo(float /*x*/, float /*y*/) {}
  virtual void BezierTo(float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/, float /*x*/, float /*y*/) {}
  virtual void ClosePath() {}
  virtual void FillPath(const TOrvelWebColor& /*color*/, uint8_t /*fillRule*/) {}
  // With the stroke settings above.
  virtual void StrokePath(const TOrvelWebColor& /*color*/, float /*width*/) {}
  virtual void FillAndStrokePath(const TOrvelWebColor& /*fillColor*/, const TOrvelWebColor& /*strokeColor*/,
                                 float /*width*/, uint8_t /*fillRule*/) {}
  virtual void DiscardPath();  // the base starts a new path
  // Intersects the clip with the path; undone by RestoreState.
  virtual void ClipToPath(uint8_t /*fillRule*/) {}
  // Fills the path with the gradient. The base clips to the path and fills a large rectangle (or
  // the unit square around a bounding-box gradient) inside SaveState/RestoreState.
  virtual void FillPathLinearGradient(const TOrvelLinearGradientLayer& gradient, uint8_t fillRule);
  virtual void FillPathRadialGradient(const TOrvelRadialGradientLayer& gradient, uint8_t fillRule);
  // Strokes the path with the gradient. The base discards the path.
  virtual void StrokePathLinearGradient(const TOrvelLinearGradientLayer& gradient, float width);
  virtual void StrokePathRadialGradient(const TOrvelRadialGradientLayer& gradient, float width);
  // Puts x' = a x + c y + e, y' = b x + d y + f before the current transform.
  virtual void Transform(float /*a*/, float /*b*/, float /*c*/, float /*d*/, float /*e*/, float /*f*/) {}
  // The pixel size of the target for the next BeginDraw.
  virtual void SetSize(int32_t /*width*/, int32_t /*height*/, float /*scale*/) {}
  virtual void SetScale(float scale) { FScale = scale; }

 protected:
  // The stroke settings, read by implementations.
  uint8_t FLineCap = 0;
  uint8_t FLineJoin = 0;
  std::vector<float> FDashArray;
  float FDashOffset = 0;
  float FScale = 1;

 private:
  using TTextWidths = TOrvelTextWidths;

  // Fills the gradient over the path's clip: the bounding box's unit space or a huge rectangle.
  template <class TLayer>
  void FillPathGradient(const TLayer& gradient, uint8_t fillRule);

  // WebP bytes through the decoder into CreateImage; 0 without a decoder or when it fails.
  TOrvelImageHandle DecodeWebPImage(std::string_view bytes);
  // The raster readers' picture through CreateImage; 0 when they cannot read the bytes.
  TOrvelImageHandle ReadRasterImage(std::string_view bytes);

  // The widths of one font, found through the per-font table once and kept while the same font
  // measures again (a run of text measures in one font); null when none is kept. The table's entries
  // stay where they are as it grows, so the pointer holds until the entry is erased.
  TTextWidths& WidthsOfFont(TOrvelFontHandle font);

  // Remembers the width of a short text just found or measured, for the next MeasureTextCached.
  void RecallWidth(std::string_view text, TOrvelFontHandle font, float width);

  std::unordered_map<TOrvelFontHandle, TTextWidths> FTextWidthCache;
  // The last short texts measured, each with its font and the width the tables hold for them,
  // asked before the tables: prose measures a space between every two words, all in one font, and
  // alike generated words follow each other; telling them from these costs a comparison instead of
  // a hash. An entry goes when the tables let go of its width.
  static constexpr size_t kRecentTextSize = 14;
  struct TRecentWidth {
    TOrvelFontHandle Font = 0;  // 0 for an empty entry
    float Width = 0;
    uint8_t Size = 0;
    std::array<char, kRecentTextSize> Text{};
  };
  std::array<TRecentWidth, 2> FRecentWidths{};
  size_t FRecentWidthNext = 0;  // the entry that was used longer ago
  TOrvelFontHandle FLastWidthsFont = 0;
  TTextWidths* FLastWidths = nullptr;
  size_t FTextWidthCount = 0;  // widths over all fonts
  TOrvelWebPDecoder FWebPDecoder;
  TOrvelRasterImageReader FRasterImageReader = ReadPnmPicture;
  TOrvelImageFileResolver FImageFileResolver;
};

}  // namespace orvel
