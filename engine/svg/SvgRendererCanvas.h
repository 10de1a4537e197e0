#pragma once
// Orvel.SvgRenderer.Canvas: the SVG renderer on the engine's canvas. It implements the renderer's
// drawing operations on a TOrvelCanvas and decides how SVG paint reaches it: the path it builds is
// recorded with its bounding box (to paint the same geometry twice and to resolve bounding-box
// units), SVG gradients become canvas gradient layers (repeat and reflect of linear gradients by
// repeated colour points), patterns are drawn tile by tile or once into an offscreen tile, text
// runs keep one canvas font, and images are loaded by reference and cached.
//
// Render places a loaded document in a box: the view box fitted whole and centred.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/Canvas.h"
#include "engine/svg/SvgRenderer.h"

namespace orvel {

// The most pattern fills that draw their content inside one another; a deeper one draws only the
// pattern's image, if it has one.
inline constexpr int32_t kSvgMaxPatternDepth = 3;
// The most tiles a pattern fill draws one by one; with more it draws nothing that way.
inline constexpr int64_t kSvgMaxPatternTiles = 100000;
// An offscreen pattern tile is at most this many pixels on each side.
inline constexpr int32_t kSvgMaxPatternTilePixels = 4096;
// The offscreen tiles a rendering keeps for other shapes of their pattern hold at most this many
// pixels; a tile past it is drawn and let go at once.
inline constexpr int64_t kSvgMaxKeptTilePixels = int64_t{1} << 24;
// Pattern fills with more tiles than this render their content once into an offscreen tile.
inline constexpr int64_t kSvgPatternTilesDrawnDirectly = 4;
// Gradient spread emulation repeats the stops at most this many times; beyond the periods made the
// canvas pads.
inline constexpr int32_t kSvgMaxGradientPeriods = 256;
// A repeated period whose stops lie closer together than this many a device pixel is drawn with
// that many points a pixel instead, each the colour its stops average to over its stretch.
inline constexpr double kSvgGradientPointsPerPixel = 2;
// All the repeated gradients of one rendering make at most this many colour points; a gradient that
// would pass it is not drawn. With the period cap and the points a pixel this bounds the work of a
// gradient of any number of stops.
inline constexpr int64_t kSvgSpreadColourPointBudget = 1 << 20;
// The fonts a renderer keeps for its text runs.
inline constexpr size_t kSvgKeptFonts = 8;
// A dashed stroke is split into at most this many dashes and gaps; a shape whose dash pattern would
// make more over the path's length (a tiny pattern or a very long path) is not painted. Each dash is
// a unit of the drawing's work.
inline constexpr double kSvgMaxDashSegments = 100000;

// The colour with its alpha byte times Opacity, formed in 32-bit floating point and rounded to the
// nearest integer, halves to even (255 at 0.5 gives 128); kept within 0 to 255. The other bytes and
// the currentColor flag stay.
TOrvelWebColor SvgColorWithOpacity(TOrvelWebColor Color, float Opacity);

class TOrvelSvgCanvasRenderer : public TOrvelSvgRendererBase {
 public:
  // Draws on canvas, which must outlive the renderer. Nothing is loaded yet: Load comes next.
  explicit TOrvelSvgCanvasRenderer(TOrvelCanvas& canvas) : Canvas(&canvas) {}
  // Releases the font and the cached images through the canvas.
  ~TOrvelSvgCanvasRenderer() override;

  // Draws the loaded document into the box (x, y, width, height) of the canvas: the view box is
  // scaled uniformly to fit and centred, and clipped to unless the root's overflow is visible.
  // Everything happens inside one SaveState of the canvas, restored also when an exception passes.
  void Render(float x, float y, float width, float height);
  // How Render places the drawing in a box of width x height: a point of the user space at (ux, uy)
  // lands at (Dx + (ux - ViewBoxX) x Scale, Dy + (uy - ViewBoxY) x Scale) from the box's corner.
  struct TFit {
    float Scale = 1;
    float Dx = 0;
    float Dy = 0;
  };
  TFit FitInto(float width, float height) const;
  // Where the drawing reaches when it is rendered into a box of the view box's size at (0, 0) (in
  // units of the view box from its corner, past the view box where the drawing goes past it): the
  // document drawn once more on a canvas that only measures (TOrvelExtentCanvas). That canvas loads
  // images and fonts through this renderer's own, so what the renderer keeps of them stays good.
  // False when nothing would be drawn; everywhere from the corner on when the budget cut the
  // measuring drawing short.
  bool MeasureDrawnExtent(TOrvelPosition& extent);

  // The renderer's drawing operations on the canvas.
  void MoveTo(float X, float Y) override;
  void LineTo(float X, float Y) override;
  void CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) override;
  void ClosePath() override;
  // The recorded path is not part of the saved state; what the drawing can show is.
  void SaveState() override;
  void RestoreState() override;
  void Transform(const TOrvelSvgMatrix& M) override;
  // Paints the current path with the state's fill and stroke (colours, gradients, patterns, stroke
  // settings, paint order, blend mode) and consumes it: afterwards the canvas holds no path. Nothing
  // is painted when the drawing's budget cannot pay for the pixels, the dashes and the clip.
  void DrawPath(const TOrvelSvgState& State) override;
  // A layer as large as what can be seen, or as the shape's box when the base gave one (LayerBox).
  bool BeginOpacityLayer(float Opacity) override;
  void EndOpacityLayer() override;
  // Clips with the non-zero rule (clip-rule is not read).
  bool ClipToPath() override;
  // Pushes a canvas mask only when the image loads; the matching EndImageMask pops only that.
  bool BeginImageMask(const std::string& Href, float X, float Y, float Width, float Height) override;
  void EndImageMask() override;
  // A run whose baseline starts at (X, Y), moved by dominant-baseline; letter spacing places each
  // code point on its own; the stroke may go first; decorations follow.
  void DrawTextRun(const std::string& Text, float X, float Y, const TOrvelSvgState& State) override;
  float MeasureText(const std::string& Text, const TOrvelSvgState& State) override;
  // Stretched to the box.
  void DrawImage(const std::string& Href, float X, float Y, float Width, float Height) override;
  void ReleaseImages() override;
  // The inherited reset, then the recorded path is emptied. The font stays.
  void Reset() override;
  // Releases the pattern tiles and the repeated stops of the drawing and renews its budgets.
  void RenderingBoundary() override;

 protected:
  int64_t VisiblePixels() const override { return BoxPixels; }

 public:
  // The path recorder.
  void ExtendBounds(float X, float Y);
  void ClearBounds();
  // Gives the recorded path to the canvas again, to paint the same geometry a second time.
  void ReplayPath();

  // Gradient paint of the current path (consumed; discarded when the server is unusable).
  void FillWithGradient(const TOrvelSvgState& State, bool EvenOdd);
  void StrokeWithGradient(const TOrvelSvgState& State);
  // The gradient's stops as colour points, alpha times Opacity, in a list that every shape of the
  // gradient and opacity shares.
  void AddGradientStops(TOrvelGradientBase& Layer, const TOrvelSvgGradient& Gradient, float Opacity);
  // Sets the layer's end points and colour points so that a repeat or reflect spread covers Box
  // (in the coordinates of P1 and P2, which ToDevice maps onto the device's pixels): the stops are
  // repeated once per period around the middle of the covered range, at most
  // kSvgMaxGradientPeriods times, each period with at most kSvgGradientPointsPerPixel points a
  // pixel; a period narrower than a pixel paints the colour it averages to. Shapes that need the
  // same points hold one shared list (Layer.SharedPoints). Without either spread the points are P1,
  // P2 and the stops once; past the rendering's budget there are none (nothing is painted).
  void AddRepeatedGradientStops(TOrvelLinearGradientLayer& Layer, const TOrvelSvgGradient& Gradient,
                                const TOrvelPoint& P1, const TOrvelPoint& P2, const TOrvelPosition& Box, float Opacity,
                                const TOrvelSvgMatrix& ToDevice);
  // The dashes and gaps the state's dash pattern makes over the recorded path's length: 0 for a
  // solid stroke (no pattern, or one without length), above kSvgMaxDashSegments for too many.
  double DashSegments(const TOrvelSvgState& State) const;
  // Spends what painting the recorded path with the state costs (see DrawPath); False when refused.
  bool PaidToPaint(const TOrvelSvgState& State, bool Fills, double Dashes);
  // The length of the recorded path (a curve counts its control polygon, which is never shorter).
  double RecordedPathLength() const;
  // The gradient's stops as colour points, alpha times Opacity.
  static TOrvelColorPoints StopPoints(const TOrvelSvgGradient& Gradient, float Opacity);
  // Count periods of the points from period First on, squeezed into 0 to 1; odd periods reversed
  // when Reflect.
  static TOrvelColorPoints ExpandSpread(const TOrvelColorPoints& Period, bool Reflect, double First, int32_t Count);
  // The colour of the first stop of the gradient Server names; transparent black when none.
  TOrvelWebColor FirstStopColor(const std::string& Server);

  // Patterns.
  // Fills the current path with the pattern of the state's fill server and consumes the path.
  void FillWithPattern(const TOrvelSvgState& State, bool EvenOdd);
  // Draws the element children of a pattern element, each styled from the root state.
  void RenderPatternContent(const TDOMElement* PatternElement);
  // Replaces the rectangle by the box that encloses its corners mapped by the inverse of M;
  // unchanged when M cannot be inverted.
  static void InverseMapRect(const TOrvelSvgMatrix& M, float& X, float& Y, float& W, float& H);
  // Replaces the rectangle by the box that encloses its corners mapped by M.
  static void MapRect(const TOrvelSvgMatrix& M, float& X, float& Y, float& W, float& H);
  // The rectangle both rectangles cover; no width or height when they do not meet.
  static TOrvelPosition Intersection(const TOrvelPosition& A, const TOrvelPosition& B);

  // Text.
  // Makes Font the font of the state's family, size (within 0.01), weight and style, reusing one
  // that was made before.
  void SelectFont(const TOrvelSvgState& State);
  // Spends what drawing the run in Font costs (its pixels, its glyphs' outlines and the clip around
  // it); False when refused.
  bool PaidToDrawRun(const std::string& Text, float X, float Baseline, const TOrvelSvgState& State);

  // Images.
  // The canvas image an href names (a file, where the canvas resolves it, or a data: URI); 0 when
  // it cannot be loaded. Images are cached, and failures too: an href is loaded once per document.
  TOrvelImageHandle LoadImage(const std::string& Href);
  void ClearImageCache();

 private:
  // The tiles of a pattern fill that cover the filled area: columns and rows from the first ones
  // (tile numbers counted from the tile at the pattern's origin). Held in doubles: a tiny tile
  // far from the origin numbers beyond any integer.
  struct TTileGrid {
    double FirstColumn = 0;
    double FirstRow = 0;
    double Columns = 0;
    double Rows = 0;
    double Count() const { return Columns * Rows; }
    // At least one tile and at most kSvgMaxPatternTiles.
    bool DrawableOneByOne() const { return Columns >= 1 && Rows >= 1 && Count() <= kSvgMaxPatternTiles; }
  };

  // The recorder's content, set aside while a pattern's content is drawn.
  struct TRecordedPath {
    TOrvelSvgPathRecord Entries;
    float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool HasBounds = false;
  };
  enum class TGradientUse : bool { Fill, Stroke };

  TRecordedPath TakeRecordedPath();
  void PutRecordedPath(TRecordedPath&& path);
  // Empties the recorder.
  void ForgetPath();
  // The bounds as left, top, width and height.
  TOrvelPosition BoundsRect() const;
  // The gradient Server names when it can paint the recorded path: it resolves, has two stops or
  // more, and the bounds have a width and a height of 0.001 at least.
  const TOrvelSvgGradient* PaintableGradient(const std::string& Server);
  // Fills (with Rule) or strokes (with Width) the current path with the gradient; discards the path
  // when the gradient cannot paint it.
  void PaintWithGradient(const std::string& Server, float Opacity, TGradientUse Use, uint8_t Rule, float Width);
  // The stroke after a server fill: the recorded geometry again, with the stroke's paint.
  void StrokeAgain(const TOrvelSvgState& State, bool StrokeServer);
  // The pattern's content in every tile of the grid, or once into an offscreen tile.
  void DrawPatternContent(const TOrvelSvgPatternInfo& Pattern, const TOrvelPosition& Tile, const TOrvelPosition& Bounds,
                          const TTileGrid& Grid);
  // Forgets the tiles and the repeated stops made for this rendering, and renews its budgets.
  void ForgetRenderingCaches();
  // The pattern's image placed in every tile of the grid.
  void DrawPatternImage(const TOrvelSvgPatternInfo& Pattern, TOrvelImageHandle Image, const TOrvelPosition& Tile,
                        const TOrvelPosition& Bounds, const TTileGrid& Grid);
  // The canvas's current transform, from user space to the pixels of its target.
  TOrvelSvgMatrix DeviceMatrix();
  // The pixels of the rectangle of the current user space that can be seen (within Visible), and
  // its box on the device (Visible itself when the transform gives no finite box).
  TOrvelPosition DeviceRect(float X, float Y, float Width, float Height);
  double VisiblePixelsOf(const TOrvelPosition& DeviceRect) const;
  // The work of a layer over that rectangle of the device, and of painting it.
  int64_t LayerWork(const TOrvelPosition& DeviceRect) const;
  int64_t PaintWork(const TOrvelPosition& DeviceRect) const;
  // The clip's steps that the canvas spends on one more shape painted under it (see OpenClips).
  int64_t ClipWorkOfPaint();
  // Narrows what can be seen to that rectangle of the device, as a clip to it does.
  void NarrowVisible(const TOrvelPosition& DeviceRect);
  // The box of the recorded path on the device, grown by Reach user units on every side.
  TOrvelPosition RecordedDeviceRect(float Reach);
  // The recorded path is a rectangle along the device's axes.
  bool RecordedPathIsDeviceRectangle();
  // The work of the rows that the recorded path's edges (a curve's control polygon) span on the
  // device within Visible; with Reach above 0 as a stroke of that width outlines them: both sides
  // of every edge, each at least Reach rows high.
  int64_t EdgeRowsWork(float Reach);
  // The same for the outlines of a run of Glyphs glyphs of FontSize whose box on the device is
  // RunBox (see kSvgGlyphOutlineEdges).
  int64_t GlyphEdgeRowsWork(int64_t Glyphs, float FontSize, const TOrvelPosition& RunBox, float Reach);
  // Clips to the box the base gave for the layer or clip about to be made (LayerBox), once.
  void ClipToLayerBox();
  // The part of the pattern's plane that one offscreen picture holds so that it can be repeated
  // over the area the filled shape shows (both in the pattern's space), and its pixel size. Along
  // an axis where the area spans a whole tile or more, the picture is one tile and repeats; along
  // one where it spans less, the picture is just that span, at the same resolution, and is drawn
  // once: a tile larger than what can be seen is never rendered whole, nor shrunk.
  struct TTileWindow {
    TOrvelPosition Rect;
    int32_t PixelWidth = 1;
    int32_t PixelHeight = 1;
    bool WholeColumns = true;  // the picture is one tile wide (else it is the area's span)
    bool WholeRows = true;
  };
  TTileWindow PatternTileWindow(const TOrvelPosition& Tile, const TOrvelPosition& Area);
  // Renders the pattern's content where it falls in the window (each tile under its own clip when
  // the window crosses several) into the canvas's current (offscreen) target.
  void RenderPatternWindow(const TOrvelSvgPatternInfo& Pattern, const TOrvelPosition& Tile,
                           const TOrvelPosition& Bounds, const TTileWindow& Window);
  // Clips to the tile (0, 0)-(Tile.Width, Tile.Height) of the current user space.
  void ClipToTile(const TOrvelPosition& Tile);
  // The transform from the pattern tile's space to its content's.
  void ApplyPatternContentTransform(const TOrvelSvgPatternInfo& Pattern, const TOrvelPosition& Tile,
                                    const TOrvelPosition& Bounds);

  // Not owned; outlives the renderer. Another only while MeasureDrawnExtent draws on it.
  TOrvelCanvas* Canvas;
  // The font of text runs; 0 before the first run and whenever the canvas could make none.
  TOrvelFontHandle Font = 0;
  TOrvelFontMetrics FontMetrics;  // the canvas's metrics of Font
  // The fonts made for text runs, by what makes them differ, the one used last at the end: text of
  // a few sizes or faces in turn (through use elements) takes the font it had. Past
  // kSvgKeptFonts a new one replaces the one used longest ago.
  struct TKeptFont {
    std::string Family;
    float Size = 0;
    int32_t Weight = 0;
    bool Italic = false;
    TOrvelFontHandle Handle = 0;  // never 0: a font the canvas could not make is asked again
    TOrvelFontMetrics Metrics;
  };
  std::vector<TKeptFont> KeptFonts;
  // The bounding box of the recorded path in the user space it was built in; HasBounds is False
  // exactly when the path has no point.
  float BoundsMinX = 0;
  float BoundsMinY = 0;
  float BoundsMaxX = 0;
  float BoundsMaxY = 0;
  bool HasBounds = false;
  // Every image loaded for drawing by its key (the href, or a short key for a long data: URI), 0
  // for one that could not be loaded; the images belong to the canvas and go back through
  // ReleaseImage.
  std::unordered_map<std::string, TOrvelImageHandle> ImageCache;
  // What the current rendering can show, in the pixels of the canvas's target: the box it draws
  // in, or an offscreen pattern tile while one is drawn. A pattern tile is rendered only as far as
  // this shows of it.
  TOrvelPosition DeviceBox{0, 0, kSvgMaxPatternTilePixels, kSvgMaxPatternTilePixels};
  // What the drawing can show now: DeviceBox narrowed by the clips opened since (their boxes), and
  // the clips to paths open on the canvas, innermost last. The canvas clips every shape painted under
  // a clip by the clip's path again: each shape pays for the innermost clip's steps, except the first
  // one after the clip was made, which the clip paid for. Saved and restored with the state.
  struct TOpenClip {
    int64_t Steps = 0;
    bool Prepaid = true;
  };
  struct TVisibleLevel {
    TOrvelPosition Visible;
    size_t OpenClips = 0;
  };
  TOrvelPosition Visible{0, 0, kSvgMaxPatternTilePixels, kSvgMaxPatternTilePixels};
  std::vector<TOpenClip> OpenClips;
  std::vector<TVisibleLevel> VisibleLevels;
  // The pixels of Visible when the rendering began: what its budget follows.
  int64_t BoxPixels = 0;
  // The offscreen tiles made in the current rendering, by pattern, pixel size, tile size and
  // content box: a pattern filling many shapes renders its tile once. The images belong to the
  // canvas and go back through ReleaseImage when the rendering ends.
  std::unordered_map<std::string, TOrvelImageHandle> PatternTiles;
  int64_t KeptTilePixels = 0;  // the pixels of the pictures in PatternTiles
  // The colour points of gradients made in the current rendering, by gradient, periods (or the
  // stops once) and opacity, so that shapes sharing a gradient share its points (the layers hold
  // the lists themselves, so a list outlives the rendering while a canvas keeps it); and what the
  // rendering's budgets still allow.
  std::unordered_map<std::string, std::shared_ptr<const TOrvelColorPoints>> GradientPoints;
  int64_t SpreadPointsLeft = kSvgSpreadColourPointBudget;
  // One entry per open image mask: whether it pushed a canvas mask.
  std::vector<bool> MaskPushed;
  // The path built since it was last consumed (painted, clipped or discarded).
  TOrvelSvgPathRecord PathEntries;
};

}  // namespace orvel
