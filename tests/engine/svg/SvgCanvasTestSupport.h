/*
 * Test doubles for the SVG renderer's canvas, and a filter for their logs. TSvgTestCanvas adjusts
 * its own depth counters on each push and pop, then passes the call to the recording canvas, so
 * after a walk a test can ask Balanced whether every push was matched. FailOn and FailHere make
 * one chosen draw throw, and the refusal flags make BeginOffscreen and PushBlendMode report
 * failure. TSvgCountingCanvas ignores every canvas call except path clips, path fills and state
 * saves, which it counts. Only cuts a recorded log down to the operations a test names.
 */
#pragma once
// The canvas that the SVG back end's tests draw on: the recording canvas, with the path gradients
// logged as their layers, blend modes that can be accepted, offscreen targets that can be refused,
// image bytes decoded from a table, a failure on demand, and the depth of every push kept.
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/svg/SvgRendererCanvas.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel::testing {

// Flags and tables are public fields that a test sets before the walk, and the depth counters are
// read after it.
class TSvgTestCanvas : public TOrvelRecordingCanvas {
 public:
  // PushBlendMode returns this value, so false tells the renderer the mode was not applied. The
  // base canvas records the push either way.
  bool AcceptBlendModes = false;
  // When set, every BeginOffscreen is logged as refused and returns false without reaching the
  // base canvas.
  bool RefuseOffscreen = false;
  // Refuses an offscreen target inside another, as a canvas that cannot nest them does.
  bool RefuseNestedOffscreen = false;
  // The first call of this operation (DrawImage, FillPath, FillAndStrokePath) throws bad_alloc.
  std::string FailOn;
  // What LoadImageStream decodes: bytes to the image they give.
  std::map<std::string, TOrvelTestImage, std::less<>> Streams;
  // Pushes not yet popped, and the offscreen targets open.
  int OpacityDepth = 0;
  int MaskDepth = 0;
  int BlendDepth = 0;
  int OffscreenDepth = 0;

  // The rule is logged as its raw number, and the gradient is logged through Line or Circle, so a
  // test can check the geometry and the stops the renderer passed.
  void FillPathLinearGradient(const TOrvelLinearGradientLayer& layer, uint8_t rule) override {
    Record("FillPathLinearGradient " + Line(layer) + " rule " + std::to_string(rule));
  }
  void FillPathRadialGradient(const TOrvelRadialGradientLayer& layer, uint8_t rule) override {
    Record("FillPathRadialGradient " + Circle(layer) + " rule " + std::to_string(rule));
  }
  void StrokePathLinearGradient(const TOrvelLinearGradientLayer& layer, float width) override {
    Record("StrokePathLinearGradient " + Line(layer) + " width " + FormatNumber(width));
  }
  void StrokePathRadialGradient(const TOrvelRadialGradientLayer& layer, float width) override {
    Record("StrokePathRadialGradient " + Circle(layer) + " width " + FormatNumber(width));
  }
  // BlendDepth rises only when the push is accepted, so a renderer that pops only after a true
  // return leaves it at zero.
  bool PushBlendMode(uint8_t mode) override {
    TOrvelRecordingCanvas::PushBlendMode(mode);
    if (AcceptBlendModes) ++BlendDepth;
    return AcceptBlendModes;
  }
  // Decrements whether or not the matching push was accepted, so a pop after a refused push leaves
  // BlendDepth at -1 and Balanced false.
  void PopBlendMode() override {
    --BlendDepth;
    TOrvelRecordingCanvas::PopBlendMode();
  }
  void PushOpacity(float opacity) override {
    ++OpacityDepth;
    TOrvelRecordingCanvas::PushOpacity(opacity);
  }
  void PopOpacity() override {
    --OpacityDepth;
    TOrvelRecordingCanvas::PopOpacity();
  }
  void PushMask(TOrvelImageHandle image, float x, float y, float w, float h) override {
    ++MaskDepth;
    TOrvelRecordingCanvas::PushMask(image, x, y, w, h);
  }
  void PopMask() override {
    --MaskDepth;
    TOrvelRecordingCanvas::PopMask();
  }
  // With RefuseNestedOffscreen, the first target opens (depth 1) and a second one opened while it
  // is still open is refused. The depth rises only when the base canvas reports that the target
  // started.
  bool BeginOffscreen(int32_t width, int32_t height) override {
    if (RefuseOffscreen || (RefuseNestedOffscreen && OffscreenDepth > 0)) {
      Record("BeginOffscreen " + std::to_string(width) + " " + std::to_string(height) + " refused");
      return false;
    }
    const bool started = TOrvelRecordingCanvas::BeginOffscreen(width, height);
    if (started) ++OffscreenDepth;
    return started;
  }
  TOrvelImageHandle EndOffscreen() override {
    // Unlike the other pops, this one never drives its counter below zero. The base canvas still
    // sees every call.
    if (OffscreenDepth > 0) --OffscreenDepth;
    return TOrvelRecordingCanvas::EndOffscreen();
  }
  // Streams compares with std::less<>, so the string_view finds its key without building a string.
  // Unknown bytes give handle 0, which is logged like any other handle; known bytes become an
  // image with a row stride of four bytes per pixel.
  TOrvelImageHandle LoadImageStream(std::string_view bytes) override {
    const auto found = Streams.find(bytes);
    const TOrvelImageHandle image = found == Streams.end()
                                        ? 0
                                        : CreateImage(found->second.Width, found->second.Height,
                                                      found->second.Pixels.data(), 4 * found->second.Width);
    Record("LoadImageStream " + FormatText(bytes) + " -> image " + std::to_string(image));
    return image;
  }
  void DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) override {
    FailHere("DrawImage");
    TOrvelRecordingCanvas::DrawImage(image, x, y, w, h);
  }
  void FillPath(const TOrvelWebColor& color, uint8_t rule) override {
    FailHere("FillPath");
    TOrvelRecordingCanvas::FillPath(color, rule);
  }
  void FillAndStrokePath(const TOrvelWebColor& fill, const TOrvelWebColor& stroke, float width, uint8_t rule) override {
    FailHere("FillAndStrokePath");
    TOrvelRecordingCanvas::FillAndStrokePath(fill, stroke, width, rule);
  }

  // Nothing pushed is left open.
  bool Balanced() const {
    return StateDepth() == 0 && OpacityDepth == 0 && MaskDepth == 0 && BlendDepth == 0 && OffscreenDepth == 0;
  }

 private:
  // FailOn is cleared before the throw, so only the first matching call fails and later calls draw
  // normally.
  void FailHere(std::string_view operation) {
    if (FailOn != operation) return;
    FailOn.clear();
    throw std::bad_alloc();
  }
  // When the layer uses the bounding box, the text starts with "bbox" and each
  // BoundingBoxTransform value. The stops follow as offset and color: two stops at 0 and 1 read
  // "points [0 c0, 1 c1]".
  static std::string Points(const TOrvelGradientBase& layer) {
    std::string text;
    if (layer.UsesBoundingBox) {
      text += "bbox";
      for (float value : layer.BoundingBoxTransform) text += " " + FormatNumber(value);
      text += " ";
    }
    text += "points [";
    for (size_t i = 0; i < layer.ColorPoints().size(); ++i) {
      if (i > 0) text += ", ";
      text += FormatNumber(layer.ColorPoints()[i].Offset) + " " + FormatColor(layer.ColorPoints()[i].Color);
    }
    return text + "]";
  }
  static std::string Line(const TOrvelLinearGradientLayer& layer) {
    return "line " + FormatNumber(layer.StartPoint.X) + " " + FormatNumber(layer.StartPoint.Y) + " " +
           FormatNumber(layer.EndPoint.X) + " " + FormatNumber(layer.EndPoint.Y) + " " + Points(layer);
  }
  static std::string Circle(const TOrvelRadialGradientLayer& layer) {
    return "center " + FormatNumber(layer.Center.X) + " " + FormatNumber(layer.Center.Y) + " radius " +
           FormatNumber(layer.RadiusX) + " " + FormatNumber(layer.RadiusY) + " " + Points(layer);
  }
};

// A canvas that draws nothing and logs nothing, for walks too long to log: it counts tile clips
// (path clips) and path fills, and keeps the state depth.
class TSvgCountingCanvas : public TOrvelCanvas {
 public:
  int64_t PathClips = 0;
  int64_t PathFills = 0;
  // SaveState raises this and RestoreState lowers it, so zero after a walk means every save was
  // restored. Every other call does nothing: the ones that return a value give 0, and
  // PointsToPixels passes its input through unchanged.
  int StateDepth = 0;

  void ClipToPath(uint8_t) override { ++PathClips; }
  void FillPath(const TOrvelWebColor&, uint8_t) override { ++PathFills; }
  void SaveState() override { ++StateDepth; }
  void RestoreState() override { --StateDepth; }
  float MeasureText(std::string_view, TOrvelFontHandle) override { return 0; }
  void ReleaseFont(TOrvelFontHandle) override {}
  void BeginDraw(TOrvelDC) override {}
  void EndDraw() override {}
  void ClipRect(const TOrvelPosition&, const TOrvelBorderRadii&) override {}
  void FillRect(float, float, float, float, const TOrvelWebColor&) override {}
  void FillRoundRect(float, float, float, float, const TOrvelBorderRadii&, const TOrvelWebColor&) override {}
  void FillLinearGradient(float, float, float, float, const TOrvelBorderRadii&,
                          const TOrvelLinearGradientLayer&) override {}
  void FillRadialGradient(float, float, float, float, const TOrvelBorderRadii&,
                          const TOrvelRadialGradientLayer&) override {}
  void FillConicGradient(float, float, float, float, const TOrvelBorderRadii&,
                         const TOrvelConicGradientLayer&) override {}
  void DrawBorders(const TOrvelBorders&, const TOrvelPosition&, bool) override {}
  TOrvelFontHandle CreateFont(const TOrvelFontDescription&, TOrvelFontMetrics&) override { return 0; }
  void DrawText(std::string_view, TOrvelFontHandle, const TOrvelWebColor&, float, float, float, float) override {}
  float PointsToPixels(float points) override { return points; }
  TOrvelImageHandle LoadImageFile(std::string_view) override { return 0; }
  TOrvelImageHandle CreateImage(int32_t, int32_t, const uint8_t*, int32_t) override { return 0; }
  void ReleaseImage(TOrvelImageHandle) override {}
  void GetImageSize(TOrvelImageHandle, float& width, float& height) override { width = height = 0; }
  void DrawImage(TOrvelImageHandle, float, float, float, float) override {}
  void FillEllipse(float, float, float, float, const TOrvelWebColor&) override {}
  void StrokeEllipse(float, float, float, float, const TOrvelWebColor&, float) override {}
  void StrokeRect(float, float, float, float, const TOrvelWebColor&, float) override {}
  void DrawLine(float, float, float, float, const TOrvelWebColor&, float, uint8_t) override {}
  void DrawPolyline(std::span<const TOrvelPoint>, const TOrvelWebColor&, float) override {}
};

// The log lines whose operation (the first word) is one of names, joined with line feeds.
inline std::string Only(const std::vector<std::string>& log, std::initializer_list<std::string_view> names) {
  // A line's operation is its text up to the first space, or the whole line when it has no space.
  // Matching lines keep their log order, a name listed twice adds its lines twice, and no match
  // gives an empty string.
  std::string text;
  for (const std::string& line : log) {
    const std::string_view operation = std::string_view(line).substr(0, line.find(' '));
    for (std::string_view name : names) {
      if (operation != name) continue;
      if (!text.empty()) text += '\n';
      text += line;
    }
  }
  return text;
}

}  // namespace orvel::testing
