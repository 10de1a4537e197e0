#pragma once
// A canvas for tests and tools that draws nothing and writes every call as one line of text, so a
// test compares what was painted with a list of lines. Its fonts have the metrics of the layout
// test font, and its images are kept in memory as BGRA pixels.
//
// Numbers are rounded to 1e-3 and printed without trailing zeros ("12.8", "-100", "0.333");
// colours print as #RRGGBBAA; texts in double quotes with \" \\ \n \t escapes; handles as
// "font N" and "image N"; radii as "radii 0" or all eight. Lines, by operation:
//   SetSize 800 600 1                          BeginDraw 0 / EndDraw
//   SaveState / RestoreState                   PushOpacity 0.5 / PopOpacity
//   PushMask image 2 0 0 10 10 / PopMask       PushBlendMode 3 (answers false)
//   SetLineStyle 1 2 / SetLineDash [4 2] 0 / ClearLineDash
//   ClipRect 0 0 100 50 radii 0                FillRect 0 0 10 10 #FF0000FF
//   FillRoundRect 0 0 10 10 radii 2 2 2 2 2 2 2 2 #FF0000FF
//   FillLinearGradient 0 0 100 50 radii 0 line 0 25 100 25 points [0 #FF0000FF, 1 #0000FFFF]
//   FillRadialGradient 0 0 100 50 radii 0 center 50 25 radius 70.711 35.355 points [...]
//   FillConicGradient 0 0 100 50 radii 0 center 50 25 angle 90 radius 55.902 points [...]
//     (a gradient in bounding-box units adds "bbox A B C D E F" after its geometry; a list of
//     points that layers share (TOrvelGradientBase::SharedPoints) is written in full the first
//     time a log shows it, as "points shared 1 [0 #FF0000FF, ...]", and after that only as
//     "points shared 1": thousands of repeated stops are not copied once per shape)
//   DrawBorders 0 0 100 50 left 1 solid #000000FF top ... right ... bottom ... radii 0 root 0
//   CreateFont "serif" 16 weight 400 style 0 variant 0 -> font 1     ReleaseFont font 1
//   DrawText "Hello" font 1 #000000FF 0 0 1000000 16
//   StrokeText "Hi" font 1 #000000FF width 1 at 0 12.8
//   LoadImageFile "a.png" -> image 2           CreateImage 10 10 -> image 3
//   ReleaseImage image 3                       DrawImage image 3 0 0 10 10
//   BeginOffscreen 10 10 -> true               EndOffscreen -> image 4
//   FillEllipse 0 0 10 10 #..  StrokeEllipse 0 0 10 10 #.. width 1  StrokeRect 0 0 10 10 #.. width 1
//   DrawLine 0 0 10 0 #000000FF width 1 style 3   DrawPolyline [0 0, 10 10] #000000FF width 1
//   BeginPath  MoveTo 1 2  LineTo 3 4  BezierTo 1 2 3 4 5 6  ClosePath
//   FillPath #.. rule 1   StrokePath #.. width 2   FillAndStrokePath #.. #.. width 2 rule 0
//   ClipToPath rule 0     Transform 1 0 0 1 10 20   SetScale 2
//   MeasureText "abc" font 1 -> 48             (only after SetLogMeasurements(true))
// The operations whose base body calls other operations (DrawTextAtBaseline, DrawImageTiled,
// DiscardPath, the path gradients, LoadWebPFile) are not overridden: the log shows the calls the
// base makes, except that tiles smaller than a unit square (more tiles than the area has pixels at
// scale 1), or more than kMostTilesWritten tiles, are written as one line, as the drawing canvases
// fill the area once whatever the tiles:
//   DrawImageTiled image 1 0 0 0.1 0.1 area 0 0 10 10
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/TextStore.h"
#include "engine/paint/Canvas.h"

namespace orvel {

// An image held in memory: Width x Height pixels of premultiplied BGRA, rows without padding.
struct TOrvelTestImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;  // 4 x Width x Height bytes
  float Ratio = 0;              // above 0: an intrinsic aspect ratio of its own, as an SVG image has

  // Every pixel of the colour (premultiplied here).
  static TOrvelTestImage Solid(int32_t width, int32_t height, const TOrvelWebColor& color);
};

// The lines a recording canvas wrote, in order. Their bytes are copied into blocks the log owns,
// which never move, rather than into a string each: a frame writes thousands of lines, and the log
// then fills and goes as a few blocks of memory, not one per line. A line reads as a view into the
// log, valid until the log is cleared.
class TOrvelCanvasLog {
 public:
  using value_type = std::string_view;
  using size_type = size_t;
  using const_iterator = std::vector<std::string_view>::const_iterator;
  using iterator = const_iterator;

  TOrvelCanvasLog() = default;
  // A copy keeps its lines in blocks of its own.
  TOrvelCanvasLog(const TOrvelCanvasLog& other) {
    for (const std::string_view line : other) push_back(line);
  }
  TOrvelCanvasLog& operator=(const TOrvelCanvasLog& other) {
    if (this != &other) TOrvelCanvasLog(other).swap(*this);
    return *this;
  }
  TOrvelCanvasLog(TOrvelCanvasLog&& other) noexcept { swap(other); }
  TOrvelCanvasLog& operator=(TOrvelCanvasLog&& other) noexcept {
    TOrvelCanvasLog(std::move(other)).swap(*this);
    return *this;
  }
  void swap(TOrvelCanvasLog& other) noexcept {
    FLines.swap(other.FLines);
    FText.swap(other.FText);
  }

  size_t size() const { return FLines.size(); }
  bool empty() const { return FLines.empty(); }
  std::string_view operator[](size_t index) const { return FLines[index]; }
  std::string_view front() const { return FLines.front(); }
  std::string_view back() const { return FLines.back(); }
  const_iterator begin() const { return FLines.begin(); }
  const_iterator end() const { return FLines.end(); }

  void push_back(std::string_view line) { FLines.push_back(FText.Keep(line)); }
  void clear() {
    FLines.clear();
    FText.Clear();
  }
  // The lines as strings of their own, for a test that keeps or compares them.
  std::vector<std::string> Lines() const { return std::vector<std::string>(FLines.begin(), FLines.end()); }
  operator std::vector<std::string>() const { return Lines(); }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const TOrvelCanvasLog& log, const std::vector<std::string>& lines) {
    return std::equal(log.begin(), log.end(), lines.begin(), lines.end());
  }

 private:
  // Blocks double from the first size up to the largest.
  static constexpr size_t kFirstBlockBytes = 1024;
  static constexpr size_t kBlockBytes = 16384;

  std::vector<std::string_view> FLines;  // into FText
  TOrvelTextStore<kFirstBlockBytes, kBlockBytes> FText;
};

class TOrvelRecordingCanvas : public TOrvelCanvas {
 public:
  // The most tiles of one DrawImageTiled the log writes one by one.
  static constexpr double kMostTilesWritten = 1024;
  // The metrics of every font of size px: advance 1 em per code point, ascent 0.8 em, descent
  // 0.2 em, x-height 0.8 em, no line gap.
  static TOrvelFontMetrics FixedMetrics(float size);
  // A number, a colour and a text as the log writes them.
  static std::string FormatNumber(float value);
  static std::string FormatColor(const TOrvelWebColor& color);
  static std::string FormatText(std::string_view text);
  // Whether a log line makes, releases or measures with a font or an image instead of drawing: a
  // canvas makes those when first asked for them, which another page or frame may ask at another
  // time.
  static bool IsResourceLine(std::string_view line);

  const TOrvelCanvasLog& Log() const { return FLog; }
  std::string LogText() const;  // the lines joined with "\n"
  // The lines so far; the log starts empty again (and shows shared points in full again).
  std::vector<std::string> TakeLog();
  void ClearLog();
  // The shared points the log calls "shared Id"; null for an id it has not shown.
  const TOrvelColorPoints* SharedPoints(int32_t id) const;
  // MeasureText is not logged unless asked for (layout measures a lot); it is always counted.
  void SetLogMeasurements(bool log) { FLogMeasurements = log; }
  int32_t MeasureTextCalls() const { return FMeasureTextCalls; }

  // Files that LoadImageFile finds; any other name fails.
  void AddImageFile(std::string_view fileName, TOrvelTestImage image) {
    FImageFiles[std::string(fileName)] = std::move(image);
  }
  // The image behind a handle; null for 0 or a released one.
  const TOrvelTestImage* Image(TOrvelImageHandle image) const;
  // The description a font was made for; null for 0 or a released one.
  const TOrvelFontDescription* FontDescription(TOrvelFontHandle font) const;
  size_t LiveFontCount() const { return FFonts.size(); }
  size_t LiveImageCount() const { return FImages.size(); }
  // SaveState calls not yet restored.
  int32_t StateDepth() const { return FStateDepth; }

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
  bool PushBlendMode(uint8_t mode) override;
  void PopBlendMode() override;
  void SetLineStyle(uint8_t cap, uint8_t join) override;
  void SetLineDash(std::span<const float> dashes, float offset) override;
  void ClearLineDash() override;
  void ClipRect(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) override;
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
  TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) override;
  void DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x, float y, float w,
                float h) override;
  void StrokeText(std::string_view text, TOrvelFontHandle font, const TOrvelFontMetrics& metrics,
                  const TOrvelWebColor& color, float width, float x, float baseline) override;
  // trunc(points x 96 / 72), as the product's canvas converts.
  float PointsToPixels(float points) override;
  TOrvelImageHandle LoadImageFile(std::string_view fileName) override;
  TOrvelImageHandle CreateImage(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) override;
  void ReleaseImage(TOrvelImageHandle image) override;
  void GetImageSize(TOrvelImageHandle image, float& width, float& height) override;
  bool GetImageAspectRatio(TOrvelImageHandle image, float& ratio) override;
  void DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) override;
  void DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX, float areaY,
                      float areaW, float areaH) override;
  // An offscreen target becomes a transparent image of its size; they do not nest.
  bool BeginOffscreen(int32_t width, int32_t height) override;
  TOrvelImageHandle EndOffscreen() override;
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
  void ClipToPath(uint8_t fillRule) override;
  void Transform(float a, float b, float c, float d, float e, float f) override;
  void SetSize(int32_t width, int32_t height, float scale) override;
  void SetScale(float scale) override;

 protected:
  // Appends one line; canvases derived for a test log their own operations with it.
  void Record(std::string_view line) { FLog.push_back(line); }

 private:
  struct TFont {
    TOrvelFontDescription Description;
    TOrvelFontMetrics Metrics;
  };

  TOrvelImageHandle AddImage(TOrvelTestImage image);

  // How a gradient's points are written: the list, or the mark of a shared list alone.
  std::string FormatPoints(const TOrvelGradientBase& gradient);

  TOrvelCanvasLog FLog;
  // The shared point lists the log shows, by address, with the ids it calls them by. Holding
  // them keeps an address from being reused for another list while the log names it.
  struct TSharedPoints {
    int32_t Id = 0;
    std::shared_ptr<const TOrvelColorPoints> Points;
  };
  std::map<const TOrvelColorPoints*, TSharedPoints> FSharedPoints;
  int32_t FNextSharedPoints = 1;  // ids never repeat, even across logs
  bool FLogMeasurements = false;
  int32_t FMeasureTextCalls = 0;
  int32_t FStateDepth = 0;
  // The sizes of the open offscreen pictures, innermost last: they nest as deep as the program's
  // canvases let them, so that the renderers under test do the work they do there.
  std::vector<std::pair<int32_t, int32_t>> FOffscreen;
  uint64_t FNextHandle = 1;  // fonts and images share one counter, so handles never repeat
  std::map<TOrvelFontHandle, TFont> FFonts;
  std::map<TOrvelImageHandle, TOrvelTestImage> FImages;
  std::map<std::string, TOrvelTestImage, std::less<>> FImageFiles;
};

}  // namespace orvel
